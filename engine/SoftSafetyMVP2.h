#pragma once
// The MVP2 output leveller: rings of the reference and processed signals, a periodic level and
// crest comparison that yields a target gain, and the per-sample gain and ceiling state.

#include <cstdint>

namespace onyr
{

/** The MVP2 leveller's settings before the parameters come: both audio paths (the engine's limiter
    core and the in-processor chain) start from these. */
struct SoftSafetyStart
{
    static constexpr int32_t window = 16;
    static constexpr int32_t overlap = 4;
    static constexpr int32_t hop = 12;
    static constexpr float smoother = 0.1f; // the RMS and the peak smoother
    static constexpr float minGainDb = -12.0f;
    static constexpr float maxGainDb = 12.0f;
    static constexpr float ceiling = 1.0f;
    static constexpr float limiterRelease = 0.01f;
    static constexpr float crestCompensation = 0.8f;
    static constexpr float crestBias = 1.0f;
    static constexpr float exploitAmount = 0.0f; // the crest exponent
    static constexpr float deadbandDb = 0.0f;
    static constexpr float holdMs = 0.0f;
    static constexpr int32_t holdSamples = 0;
};

struct SoftSafetyMVP2
{
    static constexpr int kRingCapacity = 4096;

    int32_t window = SoftSafetyStart::window;
    int32_t overlap = SoftSafetyStart::overlap;
    int32_t hop = SoftSafetyStart::hop;
    float rmsSmoother = SoftSafetyStart::smoother;
    float peakSmoother = SoftSafetyStart::smoother;
    float minGainDb = SoftSafetyStart::minGainDb;
    float maxGainDb = SoftSafetyStart::maxGainDb;
    float ceiling = SoftSafetyStart::ceiling;
    float limiterRelease = SoftSafetyStart::limiterRelease;
    float crestComp = SoftSafetyStart::crestCompensation;
    float crestBias = SoftSafetyStart::crestBias;
    float crestExponent = SoftSafetyStart::exploitAmount;
    float deadbandDb = SoftSafetyStart::deadbandDb;
    float holdMs = SoftSafetyStart::holdMs;
    int32_t holdSamples = SoftSafetyStart::holdSamples;
    int32_t referenceMode = 0;
    bool ready = false;
    double sampleRate = 48000.0;
    float ring[4][kRingCapacity] = {};
    int32_t ringLength = kRingCapacity;
    int32_t writePos = 0;
    int32_t sampleCount = 0;
    float targetGainDb = 0.0f;
    float currentGainDb = 0.0f;
    float maxStepDb = 0.0f;
    int32_t holdCounter = 0;
    float smoothedCrestRatio = 1.0f;
    bool smoothingPrimed = false;
    float smoothed[4] = {};
    float ceilingGain[2] = {1.0f, 1.0f};
    float cachedCeilingDb = 0.0f;
    float cachedCeilingKey = 0.0f;
    bool ceilingCacheValid = false;

    /** Analyses the newest window samples of the four rings and may update targetGainDb. */
    void performAnalysis() noexcept;

    /** Clears rings, hold, smoothing and target; settings stay. */
    void clearRuntime() noexcept;
};

} // namespace onyr
