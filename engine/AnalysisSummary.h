#pragma once
// The per-pass series of an adaptive gain state and the running average over passes.

#include <cstdint>

namespace onyr
{

struct PassScratch
{
    static constexpr int kCapacity = 2048;

    /** Appends one point while room remains. */
    void push(float gain, float acceleration) noexcept;
    void clear() noexcept;

    float gainSeries[kCapacity] = {};
    float accelerationSeries[kCapacity] = {};
    int32_t count = 0;
    float finalValue = 0.0f;
};

struct AnalysisSummary
{
    static constexpr int kPoints = 256;

    /** Folds one pass into the average: 256 evenly spaced, interpolated points of each series. */
    void foldInPass(const PassScratch& scratch) noexcept;
    void clear() noexcept;

    int64_t sessionId = 0;
    int32_t passCount = 0;
    float gainCurve[kPoints] = {};
    float accelerationCurve[kPoints] = {};
    float meanFinalValue = 0.0f;
};

} // namespace onyr
