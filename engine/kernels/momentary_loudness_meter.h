#pragma once

#include "engine/kernels/loudness_momentary.h"

namespace ONYR_LoudnessMomentary
{
// Momentary loudness of a stereo float stream: owns one kernel state block and feeds it in
// chunks of at most 512 frames. Used from one thread at a time; allocates nothing after
// construction.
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
    // The kernel's state block, for comparing two meters' states.
    const loudness_momentary_State& getState() const { return state; }

private:
    void rearm();
    void keepReading(double reading);
    // The pairs' meters in one kernel call (each non-live meter re-armed first); false, with no
    // meter measured, where the kernel or the feeds do not allow it.
    static bool measureTogether(const Feed* feeds, int pairs, int numSamples);

    loudness_momentary_State state;
    loudness_momentary_Handle handle;
    double conversion[2 * LDMOM_MAX_FRAMES];
    double sampleRate = 48000.0;
    float lastReading = -100.0f;
    bool live = false;
};
} // namespace ONYR_LoudnessMomentary
