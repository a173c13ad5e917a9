#pragma once
// First-generation adaptive output gain: per-sample one-pole level trackers of a reference and
// the processed signal move a gain toward their ratio (crest-corrected, kept within a dB range),
// followed by a soft-knee ceiling with instant attack and one-pole release.

#include <algorithm>
#include <array>

namespace OnyrSoftKnee
{
/** Gain (at most 1) of the 0.5 dB soft-knee, infinite-ratio ceiling for magnitude y, ceiling c. */
float ceilingGain(float y, float c) noexcept;

/** ceilingGain for a ceiling that seldom changes, with the same results bit for bit: the
    ceiling's level in dB is kept until the ceiling changes, and a magnitude certainly below the
    knee (where the gain is exactly 1) needs no logarithm. */
class Ceiling
{
public:
    float gain(float y, float c) noexcept
    {
        // Inline for the common case: the kept ceiling and a magnitude below its knee.
        if (known && c == ceiling && std::max(y + 1.0e-10f, 1.0e-10f) < unityBelow)
            return 1.0f;
        return keepAndGain(y, c);
    }

    /** gain for each of n magnitudes in turn, their gains to out (not the same memory). */
    void gains(const float* y, float* out, int n, float c) noexcept;

private:
    float keepAndGain(float y, float c) noexcept;

    float ceiling = 0.0f;
    float ceilingDb = 0.0f;
    float unityBelow = 0.0f;
    bool known = false;
};
} // namespace OnyrSoftKnee

class OutputAdaptiveGainProcessor
{
public:
    /** One stereo sample frame; the channel and sample counts are ignored. */
    void processWithAdaptiveGain(const float* const* reference, const float* const* processed, float* const* output,
                                 int numChannels, int numSamples) noexcept;

    /** count frames of processWithAdaptiveGain, frame i on reference {ref0[i], ref1[i]} and
        processed {proc0[i], proc1[i]}, its output to out0[i] and out1[i] and the ceiling gains
        it leaves to ceiling0[i] and ceiling1[i]; the state afterwards is what those calls leave.
        The output may be the processed rows themselves (one channel's rows never overlap the
        other's). Disabled, the output is left as it is and every ceiling gain is the current one. */
    void processBlock(const float* ref0, const float* ref1, const float* proc0, const float* proc1, float* out0,
                      float* out1, float* ceiling0, float* ceiling1, int count) noexcept;

    /** Level trackers to 0, gains and ceiling gains to 1. */
    void resetState() noexcept;

    /** The gain range in dB (the two limits in order); a range other than the kept target's
        drops that target. */
    void settleGainRange(float& lo, float& hi) noexcept;

    float rmsSmoother = 0.9f;
    float peakSmoother = 0.9f;
    float gainLimitA = -20.0f;
    float gainLimitB = 20.0f;
    float ceiling = 0.95f;
    float limiterRelease = 0.99f;
    float crestCompensation = 0.5f;
    std::array<float, 2> referenceLevel{};
    std::array<float, 2> processedLevel{};
    std::array<float, 2> gain{1.0f, 1.0f};
    std::array<float, 2> ceilingGain{1.0f, 1.0f};
    OnyrSoftKnee::Ceiling knee;
    /** The last target's gain in the dB range, kept with the target and range it came from. */
    float keptTarget = 0.0f;
    float keptLow = 0.0f;
    float keptHigh = 0.0f;
    float keptTargetGain = 1.0f;
    bool targetKept = false;
    bool enabled = false;
    int blockSize = 32;
    int overlap = 16;
};
