#pragma once
// The MVP2 output leveller: rings of the reference and processed signals, a periodic level and
// crest comparison that yields a target gain, and the per-sample gain and ceiling state.

#include <cstdint>

namespace onyr
{

struct SoftSafetyMVP2
{
    static constexpr int kRingCapacity = 4096;

    int32_t window = 16;
    int32_t overlap = 4;
    int32_t hop = 12;
    float rmsSmoother = 0.1f;
    float peakSmoother = 0.1f;
    float minGainDb = -12.0f;
    float maxGainDb = 12.0f;
    float ceiling = 1.0f;
    float limiterRelease = 0.01f;
    float crestComp = 0.8f;
    float crestBias = 1.0f;
    float crestExponent = 0.0f;
    float deadbandDb = 0.0f;
    float holdMs = 0.0f;
    int32_t holdSamples = 0;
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
