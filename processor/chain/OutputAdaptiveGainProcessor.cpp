#include "processor/chain/OutputAdaptiveGainProcessor.h"

#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
inline bool sameBits(float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

using simd::f4;
typedef int32_t i4 __attribute__((vector_size(16)));

/** std::fabs lane by lane (the sign bit cleared). */
inline f4 absOf(f4 v) noexcept
{
    i4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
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
void Ceiling::gains(const float* y, float* out, int n, float c) noexcept
{
    int i = 0;
    // The first magnitude keeps the ceiling when it is new; the rest then meet the kept one.
    if (i < n && !(known && c == ceiling))
    {
        out[i] = gain(y[i], c);
        ++i;
    }
    if (known && c == ceiling)
    {
        // Four magnitudes at a time below the knee (gain exactly 1), each of the others in full.
        const f4 tiny = simd::splat(1.0e-10f), below = simd::splat(unityBelow), one = simd::splat(1.0f);
        for (; i + 4 <= n; i += 4)
        {
            f4 t = simd::load(y + i) + tiny;
            t = t < tiny ? tiny : t;
            const auto unit = t < below;
            if (unit[0] && unit[1] && unit[2] && unit[3])
                simd::store(out + i, one);
            else
                for (int k = i; k < i + 4; ++k)
                    out[k] = gain(y[k], c);
        }
    }
    for (; i < n; ++i)
        out[i] = gain(y[i], c);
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
    float lo, hi;
    settleGainRange(lo, hi);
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

void OutputAdaptiveGainProcessor::settleGainRange(float& lo, float& hi) noexcept
{
    lo = std::min(gainLimitA, gainLimitB);
    hi = std::max(gainLimitA, gainLimitB);
    if (!sameBits(lo, keptLow) || !sameBits(hi, keptHigh))
    {
        targetKept = false;
        keptLow = lo;
        keptHigh = hi;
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
    float lo, hi;
    settleGainRange(lo, hi);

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
    // A run is taken channel by channel in stages: the crest terms (of the samples alone), the
    // level trackers, the targets, then the gains, ceilings and output sample by sample. The
    // channels share only the target's and the ceiling's kept values, which give the same gains
    // in any order, and the last target kept is the last channel's last, as frame by frame.
    auto run = [&](auto sameSignals) noexcept {
        constexpr bool same = decltype(sameSignals)::value;
        constexpr int chunk = 64;
        alignas(16) float crestTerm[chunk], refRow[chunk], procRow[chunk];
        const f4 tiny = simd::splat(1.0e-10f), one = simd::splat(1.0f), crestV = simd::splat(crest);
        for (int start = 0; start < count; start += chunk)
        {
            const int n = std::min(chunk, count - start);
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const float* a = refs[ch] + start;
                const float* b = procs[ch] + start;
                // The crest term of each sample: |a| / (sqrt(a a) + 1e-10) against the same of b.
                int i = 0;
                for (; i + 4 <= n; i += 4)
                {
                    const f4 va = simd::load(a + i);
                    const f4 ka = absOf(va) / (simd::squareRoot(va * va) + tiny);
                    f4 kb = ka;
                    if constexpr (!same)
                    {
                        const f4 vb = simd::load(b + i);
                        kb = absOf(vb) / (simd::squareRoot(vb * vb) + tiny);
                    }
                    simd::store(crestTerm + i, (ka / (kb + tiny) - one) * crestV + one);
                }
                for (; i < n; ++i)
                {
                    const float ka = std::fabs(a[i]) / (std::sqrt(a[i] * a[i]) + 1.0e-10f);
                    const float kb = same ? ka : std::fabs(b[i]) / (std::sqrt(b[i] * b[i]) + 1.0e-10f);
                    crestTerm[i] = (ka / (kb + 1.0e-10f) - 1.0f) * crest + 1.0f;
                }
                // The level trackers.
                float rl = refLevel[ch], pl = procLevel[ch];
                for (i = 0; i < n; ++i)
                {
                    rl = S * rl + (1.0f - S) * std::fabs(a[i]);
                    refRow[i] = rl;
                    if constexpr (!same)
                    {
                        pl = S * pl + (1.0f - S) * std::fabs(b[i]);
                        procRow[i] = pl;
                    }
                }
                refLevel[ch] = rl;
                procLevel[ch] = same ? rl : pl;
                const float* procLevels = same ? refRow : procRow;
                // The targets, in place of the crest terms.
                for (i = 0; i + 4 <= n; i += 4)
                    simd::store(crestTerm + i, (simd::load(refRow + i) / (simd::load(procLevels + i) + tiny))
                                                   * simd::load(crestTerm + i));
                for (; i < n; ++i)
                    crestTerm[i] = (refRow[i] / (procLevels[i] + 1.0e-10f)) * crestTerm[i];
                // The gains, in place of the targets.
                float gc = g[ch];
                for (i = 0; i < n; ++i)
                {
                    const float target = crestTerm[i];
                    if (!kept || !sameBits(target, target0))
                    {
                        float targetDb = 20.0f * std::log10(std::max(target + 1.0e-10f, 1.0e-10f));
                        targetDb = std::clamp(targetDb, lo, hi);
                        targetGain0 = std::pow(10.0f, targetDb / 20.0f);
                        target0 = target;
                        kept = true;
                    }
                    gc = P * gc + (1.0f - P) * targetGain0;
                    crestTerm[i] = gc;
                }
                g[ch] = gc;
                // The gained samples, their magnitudes (NaN as 0) and the ceiling's gains.
                for (i = 0; i + 4 <= n; i += 4)
                {
                    const f4 y = simd::load(b + i) * simd::load(crestTerm + i);
                    simd::store(procRow + i, y);
                    const f4 mag = absOf(y);
                    simd::store(refRow + i, mag == mag ? mag : simd::splat(0.0f));
                }
                for (; i < n; ++i)
                {
                    procRow[i] = b[i] * crestTerm[i];
                    const float mag = std::fabs(procRow[i]);
                    refRow[i] = std::isnan(mag) ? 0.0f : mag;
                }
                knee.gains(refRow, crestTerm, n, c);
                // The ceiling gains, then the output.
                float cgc = cg[ch];
                float* ceilingRow = ceilings[ch] + start;
                for (i = 0; i < n; ++i)
                {
                    const float k = crestTerm[i];
                    cgc = std::min(release * cgc + (1.0f - release) * k, k);
                    ceilingRow[i] = cgc;
                }
                cg[ch] = cgc;
                float* out = outs[ch] + start;
                for (i = 0; i + 4 <= n; i += 4)
                    simd::store(out + i, simd::load(procRow + i) * simd::load(ceilingRow + i));
                for (; i < n; ++i)
                    out[i] = procRow[i] * ceilingRow[i];
            }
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
