#include "processor/chain/OutputAdaptiveGainProcessor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace
{
inline bool sameBits(float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
} // namespace

namespace OnyrSoftKnee
{
namespace
{
inline float levelDb(float v) noexcept
{
    return 20.0f * std::log10(std::max(v + 1.0e-10f, 1.0e-10f));
}

inline float kneeGain(float yDb, float cDb) noexcept
{
    const float d = yDb - cDb;
    float outDb;
    if (2.0f * d < -0.5f)
        outDb = yDb;
    else if (2.0f * d > 0.5f)
        outDb = cDb;
    else
        outDb = yDb - (d + 0.25f) * (d + 0.25f);
    return std::min(std::pow(10.0f, (outDb - yDb) / 20.0f), 1.0f);
}
} // namespace

float ceilingGain(float y, float c) noexcept
{
    return kneeGain(levelDb(y), levelDb(c));
}

float Ceiling::keepAndGain(float y, float c) noexcept
{
    if (!known || !(c == ceiling))
    {
        known = true;
        ceiling = c;
        ceilingDb = levelDb(c);
        // Below the knee (y more than 0.25 dB under the ceiling) the gain is 10^0 = 1 exactly.
        // The margin of 1e-4 (8.7e-4 dB) is far wider than the rounding of either logarithm, so
        // no magnitude the full form would put inside the knee is taken for one below it.
        const double edge = static_cast<double>(std::max(c + 1.0e-10f, 1.0e-10f)) * std::pow(10.0, -0.25 / 20.0)
                            * (1.0 - 1.0e-4);
        unityBelow = std::isfinite(edge) ? static_cast<float>(edge) : 0.0f;
    }
    if (std::max(y + 1.0e-10f, 1.0e-10f) < unityBelow)
        return 1.0f;
    return kneeGain(levelDb(y), ceilingDb);
}
} // namespace OnyrSoftKnee

void OutputAdaptiveGainProcessor::resetState() noexcept
{
    referenceLevel = {0.0f, 0.0f};
    processedLevel = {0.0f, 0.0f};
    gain = {1.0f, 1.0f};
    ceilingGain = {1.0f, 1.0f};
    targetKept = false;
}

void OutputAdaptiveGainProcessor::processWithAdaptiveGain(const float* const* reference, const float* const* processed,
                                                          float* const* output, int, int) noexcept
{
    if (!enabled || reference == nullptr || processed == nullptr || output == nullptr)
        return;
    const float lo = std::min(gainLimitA, gainLimitB);
    const float hi = std::max(gainLimitA, gainLimitB);
    if (!sameBits(lo, keptLow) || !sameBits(hi, keptHigh))
    {
        targetKept = false;
        keptLow = lo;
        keptHigh = hi;
    }
    for (int c = 0; c < 2; ++c)
    {
        const float a = reference[c][0];
        const float b = processed[c][0];
        const float S = rmsSmoother;
        referenceLevel[(size_t) c] = S * referenceLevel[(size_t) c] + (1.0f - S) * std::fabs(a);
        processedLevel[(size_t) c] = S * processedLevel[(size_t) c] + (1.0f - S) * std::fabs(b);

        const float ka = std::fabs(a) / (std::sqrt(a * a) + 1.0e-10f);
        const float kb = std::fabs(b) / (std::sqrt(b * b) + 1.0e-10f);
        const float r = ka / (kb + 1.0e-10f);
        const float target = (referenceLevel[(size_t) c] / (processedLevel[(size_t) c] + 1.0e-10f))
                             * ((r - 1.0f) * crestCompensation + 1.0f);
        // Equal level trackers (the same signal on both sides) give a target of exactly 1 most
        // of the time: a target the same (bits) as the last, in the same range, has its gain.
        if (!targetKept || !sameBits(target, keptTarget))
        {
            float targetDb = 20.0f * std::log10(std::max(target + 1.0e-10f, 1.0e-10f));
            targetDb = std::clamp(targetDb, lo, hi);
            keptTargetGain = std::pow(10.0f, targetDb / 20.0f);
            keptTarget = target;
            targetKept = true;
        }
        const float targetGain = keptTargetGain;

        gain[(size_t) c] = peakSmoother * gain[(size_t) c] + (1.0f - peakSmoother) * targetGain;
        float y = b * gain[(size_t) c];

        float mag = std::fabs(y);
        if (std::isnan(mag))
            mag = 0.0f;
        const float g = knee.gain(mag, ceiling);
        ceilingGain[(size_t) c] =
            std::min(limiterRelease * ceilingGain[(size_t) c] + (1.0f - limiterRelease) * g, g);
        output[c][0] = y * ceilingGain[(size_t) c];
    }
}

void OutputAdaptiveGainProcessor::processBlock(const float* ref0, const float* ref1, const float* proc0,
                                               const float* proc1, float* out0, float* out1, float* ceiling0,
                                               float* ceiling1, int count) noexcept
{
    if (count <= 0)
        return;
    if (!enabled)
    {
        std::fill(ceiling0, ceiling0 + count, ceilingGain[0]);
        std::fill(ceiling1, ceiling1 + count, ceilingGain[1]);
        return;
    }
    const float lo = std::min(gainLimitA, gainLimitB);
    const float hi = std::max(gainLimitA, gainLimitB);
    if (!sameBits(lo, keptLow) || !sameBits(hi, keptHigh))
    {
        targetKept = false;
        keptLow = lo;
        keptHigh = hi;
    }

    const float S = rmsSmoother;
    const float P = peakSmoother;
    const float crest = crestCompensation;
    const float release = limiterRelease;
    const float c = ceiling;
    const float* refs[2] = {ref0, ref1};
    const float* procs[2] = {proc0, proc1};
    float* outs[2] = {out0, out1};
    float* ceilings[2] = {ceiling0, ceiling1};
    std::array<float, 2> refLevel = referenceLevel, procLevel = processedLevel, g = gain, cg = ceilingGain;
    float target0 = keptTarget, targetGain0 = keptTargetGain;
    bool kept = targetKept;

    // Fed the same rows on both sides with level trackers that agree, the trackers stay equal
    // (the same arithmetic on the same values), so one of them is formed and the other follows.
    auto run = [&](auto sameSignals) noexcept {
        for (int i = 0; i < count; ++i)
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const float a = refs[ch][i];
                const float b = procs[ch][i];
                refLevel[ch] = S * refLevel[ch] + (1.0f - S) * std::fabs(a);
                const float ka = std::fabs(a) / (std::sqrt(a * a) + 1.0e-10f);
                float kb = ka;
                if constexpr (decltype(sameSignals)::value)
                    procLevel[ch] = refLevel[ch];
                else
                {
                    procLevel[ch] = S * procLevel[ch] + (1.0f - S) * std::fabs(b);
                    kb = std::fabs(b) / (std::sqrt(b * b) + 1.0e-10f);
                }
                const float r = ka / (kb + 1.0e-10f);
                const float target = (refLevel[ch] / (procLevel[ch] + 1.0e-10f)) * ((r - 1.0f) * crest + 1.0f);
                if (!kept || !sameBits(target, target0))
                {
                    float targetDb = 20.0f * std::log10(std::max(target + 1.0e-10f, 1.0e-10f));
                    targetDb = std::clamp(targetDb, lo, hi);
                    targetGain0 = std::pow(10.0f, targetDb / 20.0f);
                    target0 = target;
                    kept = true;
                }
                g[ch] = P * g[ch] + (1.0f - P) * targetGain0;
                const float y = b * g[ch];
                float mag = std::fabs(y);
                if (std::isnan(mag))
                    mag = 0.0f;
                const float k = knee.gain(mag, c);
                cg[ch] = std::min(release * cg[ch] + (1.0f - release) * k, k);
                outs[ch][i] = y * cg[ch];
                ceilings[ch][i] = cg[ch];
            }
    };
    if (ref0 == proc0 && ref1 == proc1 && sameBits(referenceLevel[0], processedLevel[0])
        && sameBits(referenceLevel[1], processedLevel[1]))
        run(std::true_type{});
    else
        run(std::false_type{});

    referenceLevel = refLevel;
    processedLevel = procLevel;
    gain = g;
    ceilingGain = cg;
    keptTarget = target0;
    keptTargetGain = targetGain0;
    targetKept = kept;
}
