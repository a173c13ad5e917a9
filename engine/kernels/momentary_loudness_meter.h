#pragma once

#include "engine/kernels/loudness_momentary.h"

namespace ONYR_LoudnessMomentary
{
// Momentary loudness of a stereo float stream: owns one kernel state block and feeds it in
// chunks of at most 512 frames. Used from one thread at a time; allocates nothing after
// construction.
//
// The reading changes only where a 100 ms hop ends, and the kernel's sums do not depend on how
// the stream is split: so a call whose frames end no hop (a host's smallest blocks) keeps them
// back, up to kHeldFrames, and the call that ends a hop (or fills the store) measures them first,
// in order. Every call returns the reading it returned before; the state block lags by the
// frames held (measureHeld brings it up to date).
class MomentaryLoudnessMeter
{
public:
    MomentaryLoudnessMeter();
    ~MomentaryLoudnessMeter();

    MomentaryLoudnessMeter(const MomentaryLoudnessMeter&) = delete;
    MomentaryLoudnessMeter& operator=(const MomentaryLoudnessMeter&) = delete;

    // Takes the rate when it is positive and finite (48000 Hz otherwise), terminates a live
    // state block, re-arms it and resets the reading to -100.
    void prepare(double sampleRate);

    // Terminates a live state block; the reading becomes -100.
    void release();

    // Measures numSamples frames and returns the reading after them (LUFS, -100 for silence and
    // until the first 400 ms window has filled). A null left pointer or numSamples <= 0 returns
    // the last reading without processing; a null right pointer measures the left channel as
    // both channels.
    float processSamples(const float* left, const float* right, int numSamples);

    // a.processSamples(aLeft, aRight, numSamples) and b.processSamples(bLeft, bRight, numSamples),
    // with both meters' channels side by side where the machine allows (a and b distinct).
    static void processPair(MomentaryLoudnessMeter& a, const float* aLeft, const float* aRight,
                            MomentaryLoudnessMeter& b, const float* bLeft, const float* bRight, int numSamples);

    /** One meter's frames for processPairs: a null right pointer measures the left as both. */
    struct Feed
    {
        MomentaryLoudnessMeter* meter = nullptr;
        const float* left = nullptr;
        const float* right = nullptr;
    };

    // processPair for each of `pairs` pairs (feeds 2 p and 2 p + 1 form pair p), up to
    // LDMOM_MAX_PAIRS of them in one pass where the machine allows (every meter distinct), so
    // that their recursions overlap; one pair after another otherwise. Each meter ends as its own
    // processPair call leaves it.
    static void processPairs(const Feed* feeds, int pairs, int numSamples);

    float getLastReading() const { return lastReading; }
    double getSampleRate() const { return sampleRate; }
    bool isLive() const { return live; }
    // The kernel's state block, for comparing two meters' states (with the same frames held).
    const loudness_momentary_State& getState() const { return state; }
    // Frames kept back since the last measurement (see above), and their measurement.
    int heldFrames() const { return held; }
    void measureHeld();

    static constexpr int kHeldFrames = 64;

private:
    void rearm();
    void keepReading(double reading);
    // Whether numSamples more frames may be kept back: the meter is set up for its rate and they
    // end no hop, with room for them.
    bool mayHold(int numSamples) const;
    void hold(const float* left, const float* right, int numSamples);
    void measureNow(const float* left, const float* right, int numSamples);
    // The pairs' meters in one kernel call (each non-live meter re-armed first); false, with no
    // meter measured, where the kernel or the feeds do not allow it.
    static bool measureTogether(const Feed* feeds, int pairs, int numSamples);

    loudness_momentary_State state;
    loudness_momentary_Handle handle;
    double conversion[2 * LDMOM_MAX_FRAMES];
    double sampleRate = 48000.0;
    float lastReading = -100.0f;
    bool live = false;
    float heldLeft[kHeldFrames] = {};
    float heldRight[kHeldFrames] = {};
    int held = 0;
};
} // namespace ONYR_LoudnessMomentary
