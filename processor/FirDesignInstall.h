#pragma once
// What a correction stage tells when one of its FIR designs goes into force on the audio thread,
// and the worker's word before that: the responses go to whoever stages them (the engine host)
// while the design is still on the worker's side, so that the install on the audio thread hands
// over no samples and scans none.

#include <cstdint>
#include <functional>
#include <vector>

struct FirDesignInstall
{
    /** The design's own number (growing): the tag it was staged with. */
    uint64_t tag = 0;
    /** The staging callback had the responses before the design reached the audio thread. */
    bool staged = false;
    const std::vector<float>* left = nullptr;
    const std::vector<float>* right = nullptr;
    double sampleRate = 0.0;
    int latency = 0;
    int designTagA = -1, designTagB = -1; // what the stage labels its designs with (see each stage)
    /** Seconds until the later of the two responses has died away (-100 dBFS). */
    double decaySeconds = 0.0;
};

/** Worker thread, before a finished FIR design goes to the audio thread: its tag, its left and
    right responses, their rate and the design's latency. */
using FirStagingCallback =
    std::function<void(uint64_t, const std::vector<float>&, const std::vector<float>&, double, int)>;
