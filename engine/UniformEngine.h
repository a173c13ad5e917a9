#pragma once
// One uniformly partitioned convolver: one channel of one level of a FIR stage. Overlap-add with
// hop B and a transform per call, so every output sample is ready in the call that brings its
// input sample (no added latency).
//
// A convolver can take a hop over from a twin that ran the same response over the same input
// frame (the shadow lanes run the engine's hearing correction on the engine's own input): every
// spectrum in the delay line carries a tag naming where it came from, and when the twin's spectra
// of the older segments carry the same tags as this convolver's, its older-segment sum, its new
// spectrum and its output frame are this convolver's, bit for bit. Calls shorter than a hop take
// over in the same way where the twin's last call ended at the same point of the same hop, and a
// call that ends a hop takes the twin's spectrum of it when the twin finished that hop.

#include "engine/RealFFT.h"

#include <cstdint>

namespace onyr
{

struct UniformEngine
{
    static constexpr int maxHop = 8192;
    static constexpr int maxBins = RealFFT::maxSize / 2 + 1;
    static constexpr int delayCapacity = 270000;
    /** Delay lines longer than this keep no tags and take nothing over. */
    static constexpr int taggedEntries = 2048;

    /** Hops up to this one transform four hops at a time (partitions of three hops), longer ones
        two (partitions of one hop). From a hop of 32 on, a transform of two hops costs about half
        as much per sample as one of four, which outweighs the three times as many partitions it
        brings: at a host's small blocks the transforms of the first level, not its products, set
        the cost of a long response. */
    static constexpr int longestFourFoldHop = 16;

    /** Transform size for a hop: 4B up to longestFourFoldHop, else 2B. */
    static int fftSizeForHop(int hop) { return hop <= longestFourFoldHop ? 4 * hop : 2 * hop; }

    /** Sets hop (rounded up to a power of two, at most 8192), segment count and response, and
        clears the engine. A segment count of 0 means no response. */
    void configure(int hopSize, int segmentCount, const float* responseSpectra);

    /** Clears frames, overlap and positions; the delay line counts as silence from here on (its
        entries are read again only once a hop has written them), so a clear costs no more than
        the frames. */
    void clear();

    /** Hops the delay line keeps beyond those the response reads: what a convolver that takes
        over this one's input (continueFrom) needs to form the overlap of the hops before, and a
        later level the output of the hop in progress. */
    static constexpr int carriedHops = 2;

    /** A convolver just configured with a new response goes on from the input another one ran
        (the one whose response it replaces, with the same hop and transform): it takes that
        one's input spectra, the hop in progress and its position, and forms from them its own
        overlap (and as a later level, `late`, the output of the hop in progress), so that from
        here on its output is that of its response run over the whole input, up to the rounding
        and to the input the other one no longer held. False, with nothing taken, when the
        layouts differ or the other one kept no input (no response). Allocates nothing. */
    bool continueFrom(const UniformEngine& from, bool late, RealFFT& fft) noexcept;

    /** The finished hops the response reads (its segments times their spacing; at least 1). */
    int readHops() const noexcept { return segments > 0 ? segments * segmentSpacing : 1; }

    /** Convolves n samples (nothing for n < 1). input and output may be the same buffer. A
        twin, when given, is a convolver that may have run this hop, or this part of it, already
        (see above). */
    void processSamples(const float* input, float* output, int n, RealFFT& fft, const UniformEngine* twin = nullptr);

    /** Convolves n samples one hop late (a later level of a response cut in levels, whose first
        tap lies one of its hops in: the delay is exactly that offset, so the sum of the levels
        adds none). Each hop is transformed when its last sample arrives, or taken over from a
        twin that finished the same hop (see takeHopFrom); input and output may not overlap. */
    void processLate(const float* input, float* output, int n, RealFFT& fft, const UniformEngine* twin = nullptr);

    /** The hop of the later level of a response of `taps` taps whose head runs at headHop: the
        one that makes the two levels cheapest per sample, or 0 where one level over all taps is
        cheaper. Both audio paths cut their corrections with it. */
    static int laterLevelHopFor(int headHop, int taps);

    /** Transforms the input frame into the current delay-line entry and the output frame; with
        newHop the sum of the older segments is rebuilt first. */
    void convolveBlock(RealFFT& fft, bool newHop);

    /** Ends the current hop: clears the input frame, carries the overlap and steps the delay line. */
    void finishHop();

    /** Sets olderSegments from freshHops. */
    void countOlderSegments() noexcept;

    /** A later level (processLate) whose hops no longer end where the twin's do (it skipped
        blocks the twin ran) takes the twin's whole state after the call of n samples the twin
        has just made, when the twin's input of that call is `input`; false (nothing done) when
        the layouts or the input differ. The twin's output of that call is then this one's. */
    bool adoptLateStateOf(const UniformEngine& twin, const float* input, int n);

    /** Before a later level's call of n samples of `input` that its twin has just made, whose
        output of it is twinOutput: a level cleared and not yet run starts its first hop where the
        twin's hop in progress began (the samples before count as silence, which they are), so
        that its hops end where the twin's do and it can take them over; one out of step (it
        skipped calls the twin made) takes the twin's state (adoptLateStateOf) and writes the
        twin's output to output, unless twinOutput is null. True when output holds this call's
        output. */
    bool keepInStepWith(const UniformEngine& twin, const float* input, int n, const float* twinOutput, float* output);

    /** Rebuilds the sum of the older segments' products for the hop in progress. */
    void sumOlderSegments();
    /** Adds the older segments [from, to) of the hop in progress to its sum, counted from segment
        1 (from 0 the sum starts afresh): the sum then has the bits of one built at once. */
    void sumOlderSegments(int from, int to);
    /** The older segments (those after segment 0) whose input lies after the last clear. */
    int olderSegmentCount() const;

    // Pieces shorter than what is left of a hop (a host's small blocks) skip the transforms: the
    // older segments' sum is transformed back once per hop, at its first piece, and segment 0 runs
    // in the time domain over the hop's input so far; the piece that ends the hop runs the
    // transforms as before, so its spectrum, output frame and overlap are those of whole hops.
    // (UniformEngineHead.cpp.)
    /** True when segment 0 costs less in the time domain than the two transforms, for a piece
        of n samples at the current fill. */
    bool headIsCheaper(int n) const noexcept;
    /** Writes n output samples of the input frame's piece from fill on (the input is in place). */
    void runHeadPiece(float* output, int n, RealFFT& fft) noexcept;

    /** The output frame of the spectrum at the current entry; with newHop the sum of the older
        segments is rebuilt first. */
    void convolveSpectrum(RealFFT& fft, bool newHop);

    /** Runs the hop in the input frame (the whole hop, from its start) with what the twin's last
        hop already computed: its spectrum when the twin's last hop transformed the same frame
        with the same response, and its output frame too when the twin's older spectra are this
        convolver's. False (nothing done) when the twin's last hop was another. */
    bool takeHopFrom(const UniformEngine& twin, RealFFT& fft);

    int32_t hop = 0;
    int32_t fftSize = 0;
    int32_t binCount = 0;
    int32_t segments = 0;
    int32_t delayLength = 0;
    int32_t delayIndex = 0;
    int32_t fill = 0;
    /** Hops finished since the last clear, up to the delay line's length: the entries of those
        ages hold spectra, the older ones count as silence. */
    int32_t freshHops = 0;
    /** Hops between two segments' spectra in the delay line (three with four-hop transforms, one
        with two-hop ones), the log2 of the hop, and the older segments that meet spectra
        (olderSegmentCount, kept as freshHops changes): so that a call divides nothing. */
    int32_t segmentSpacing = 1;
    int32_t hopShift = 0;
    int32_t olderSegments = 0;
    /** Two real transforms of the frame in multiply-add steps (headIsCheaper), set with the size. */
    long transformCost = 0;
    float inputFrame[RealFFT::maxSize];
    float frameReal[maxBins];
    float frameImag[maxBins];
    float olderReal[maxBins];
    float olderImag[maxBins];
    float outputFrame[RealFFT::maxSize];
    float overlap[RealFFT::maxSize];
    float delayLine[delayCapacity];
    const float* response = nullptr;
    // Tag of each delay-line entry's spectrum: 0 for a cleared entry, else a value given once,
    // when the spectrum was transformed, and copied with it when a hop is taken over.
    uint64_t entryTags[taggedEntries];
    uint64_t hopTag = 0;     // tag of the hop in progress when it was taken over, else 0
    float lastFrame[maxHop]; // the input of the last finished hop
    bool lastFrameValid = false;
    float headTaps[maxHop + 64];        // segment 0's first hop of taps, between zeros (UniformEngineHead.cpp)
    float headTapsReversed[maxHop];     // the same, last tap first
    float olderFrame[RealFFT::maxSize]; // the older segments' sum back in the time domain
    float lateFrame[maxHop];            // processLate: the finished hop's output, played during the next one
    bool headReady = false;             // headTaps hold the current response's
    bool headPieces = false;            // a piece of the hop in progress ran in the time domain: no spectrum of it yet
    bool olderFrameReady = false;       // olderFrame holds the hop in progress's older-segment sum
    int32_t olderSegmentsSummed = 0;    // processLate: older segments already in the hop in progress's sum
    bool started = false;               // a call brought input since the last clear
    int32_t lastCall = 0;               // processLate: samples of the last call

    // Hops taken over in step (takeHopFrom): a convolver that took each of its last `streak`
    // finished hops from the same twin, the twin finishing exactly one hop between two takes and
    // changing no tag in bulk meanwhile, holds at ages 1 .. streak the tags the twin holds one age
    // further back; when that covers every older segment, they match without comparing each.
    uint64_t hopsFinished = 0; // finished hops, counted for the convolvers that follow this one
    uint64_t tagEpoch = 0;     // raised by every change of the tags other than a finished hop
    const UniformEngine* streakTwin = nullptr;
    uint64_t streakTwinHops = 0;  // the twin's hopsFinished at the last take
    uint64_t streakTwinEpoch = 0; // the twin's tagEpoch at the last take
    int32_t streak = 0;
    bool hopTakenInStep = false; // the hop in progress was taken by takeHopFrom
};

} // namespace onyr
