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

    // Taking over a share at a time. A later level's hop spans many calls, and continueFrom
    // forms in one call the frames of the hops before, each a sum over every segment: at a high
    // rate and a small block that is many blocks' work in one. In its place the new convolver
    // runs its response over the hops the other one finished, from that one's spectra, a hop
    // at a time and a few times faster than they come, in the calls that follow (the other one
    // plays on meanwhile), until it stands where the other one stands: then it has the state of
    // a convolver that had run its response over the whole input, bit for bit, and goes on from
    // there. It is not run meanwhile.

    /** Work units (complex multiply-adds; four floats copied count as one) of taking this
        convolver over at once with continueFrom. */
    long takeOverWork(bool late) const noexcept;
    /** The units a take-over may do in a call of n frames: takeOverPace times what this level
        does on average over as many frames. */
    long takeOverAllowance(int n) const noexcept;
    static constexpr int takeOverPace = 4;

    /** True when this convolver, configured with a new response, can take over from `from`:
        the same hop and transform, and both hold a response. */
    bool canTakeOver(const UniformEngine& from) const noexcept;
    /** Between two calls of `from` (of at most longestCall frames), a later level that can take
        over from it begins to, a share at a time; false, with nothing begun, where it cannot.
        Spectra that from's next call would write over are taken at once. */
    bool beginTakeOver(const UniformEngine& from, int longestCall) noexcept;
    /** After each call of `from` (of at most longestCall frames): does up to `allowance` units
        of the take-over (units not used are kept for the next call; spectra that from's next
        call would write over are taken whatever they cost) and true once it stands where `from`
        stands, which it then does from here on as long as it runs each call `from` runs. Where
        `from` lost spectra before they were taken (a take-over left far behind), it starts from
        silence in step with `from`'s hops, and is done too. Allocates nothing. */
    bool continueTakeOver(const UniformEngine& from, long allowance, int longestCall, RealFFT& fft) noexcept;
    /** True while a take-over is under way: the convolver is not to be run, nor taken over from. */
    bool takingOver = false;

    /** Convolves n samples (nothing for n < 1). input and output may be the same buffer. A
        twin, when given, is a convolver that may have run this hop, or this part of it, already
        (see above). */
    void processSamples(const float* input, float* output, int n, RealFFT& fft, const UniformEngine* twin = nullptr);

    /** Convolves n samples one hop late (a later level of a response cut in levels, whose first
        tap lies one of its hops in: the delay is exactly that offset, so the sum of the levels
        adds none). Each hop is transformed when its last sample arrives, or taken over from a
        twin that finished the same hop (see takeHopFrom); input and output may not overlap. A
        donor, when given, is a later level of any response with this hop and transform that ran
        this call's input before this one: a hop it finished on the same input gives this one
        its spectrum (the transform of the input does not depend on the response). */
    void processLate(const float* input, float* output, int n, RealFFT& fft, const UniformEngine* twin = nullptr,
                     const UniformEngine* donor = nullptr);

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

    /** A later level's hop that ends: the spectrum of its input frame is the donor's of the hop
        it last finished when that hop's input was the same (processLate); false, with nothing
        done, otherwise. */
    bool takeSpectrumOf(const UniformEngine& donor) noexcept;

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
    bool hopTakenInStep = false;    // the hop in progress was taken by takeHopFrom
    bool lastHopTakenWhole = false; // the last finished hop's output frame was the twin's

    // A take-over under way, by hop number (the other convolver's hopsFinished counts them):
    // the hop the new response is run over next, the oldest hop whose spectrum the other one
    // held, the oldest one taken, the next one to take, the hop number of delay-line entry 0,
    // and the units left over from earlier calls.
    int64_t replayHop = 0;
    int64_t firstHeldHop = 0;
    int64_t oldestTakenHop = 0;
    int64_t nextTakenHop = 0;
    int64_t entryZeroHop = 0;
    long takeOverCredit = 0;

private:
    int entryOfHop(int64_t hopNumber) const noexcept;
    int freshHopsAt(int64_t hopNumber) const noexcept;
    bool takeSpectrum(const UniformEngine& from, int64_t hopNumber) noexcept;
    /** Takes the spectra from's next call may write over; false where one was lost already. */
    bool takeSpectraAtRisk(const UniformEngine& from, int longestCall) noexcept;
    void finishReplayedHop(RealFFT& fft) noexcept;
    void standWhere(const UniformEngine& from, bool withHistory) noexcept;
};

} // namespace onyr
