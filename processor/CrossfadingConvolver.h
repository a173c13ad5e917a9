#pragma once
// One channel of a FIR stage on the audio thread that changes its response without a click: a
// new response takes over with a linear crossfade from what the channel played until then (the
// response in use, or the unfiltered signal), both running on the same input for the length of
// the fade. The responses are owned elsewhere (cut on a design worker and handed over whole);
// the one faded out of must stay alive until isFading() turns false.
//
// Threads: prepare() and drop() with the audio thread stopped; everything else on the audio
// thread, which neither allocates nor waits here.

#include "processor/UniformConvolution.h"

#include <vector>

class CrossfadingConvolver
{
public:
    /** Room for chunks of up to maxBlock samples and a fade of fadeLength samples (0: changes
        at once). Allocates. */
    void prepare(int maxBlock, int fadeLength);

    /** From the next sample on, fades to next (null: the unfiltered signal) from the response in
        use, or, with fromUnfiltered, from the unfiltered signal. A fade still running is ended
        first, at its target. */
    void fadeTo(UniformConvolution* next, bool fromUnfiltered) noexcept;

    /** Ends a running fade at once, at its target. */
    void endFade() noexcept;

    bool isFading() const noexcept { return fading; }
    UniformConvolution* current() const noexcept { return active; }

    /** Filters n samples in place (unchanged without a response and no fade). A chunk whose
        output is not finite becomes silence and both responses forget their history. */
    void process(float* samples, int n) noexcept;

    /** Both responses forget their history; a running fade ends. */
    void reset() noexcept;

    /** Forgets both responses (their owner frees them). */
    void drop() noexcept;

private:
    UniformConvolution* active = nullptr;
    UniformConvolution* previous = nullptr; // faded out of; null fades out of the unfiltered signal
    bool fading = false;
    int fadeLength = 0, fadePosition = 0;
    std::vector<float> scratch; // the input, then the faded-out output, of one chunk
};
