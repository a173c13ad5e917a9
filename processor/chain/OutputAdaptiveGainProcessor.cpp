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
        const double edge =
            static_cast<double>(std::max(c + 1.0e-10f, 1.0e-10f)) * std::pow(10.0, -0.25 / 20.0) * (1.0 - 1.0e-4);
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
            if (simd::allLanes(t < below))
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
        ceilingGain[(size_t) c] = std::min(limiterRelease * ceilingGain[(size_t) c] + (1.0f - limiterRelease) * g, g);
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

namespace
{
/** Everything a run of processBlock reads and leaves. */
struct LevelingRun
{
    const float* refs[2];
    const float* procs[2];
    float* outs[2];
    float* ceilings[2];
    int count;
    float S, P, crest, release, c, lo, hi;
    std::array<float, 2> refLevel, procLevel, g, cg;
    float target0, targetGain0;
    bool kept;
    OnyrSoftKnee::Ceiling* ceilingKnee;
};

// Fed the same rows on both sides with level trackers that agree, the trackers stay equal
// (the same arithmetic on the same values), so one of them is formed and the other follows.
// A run is taken in stages: the crest terms of each channel (of the samples alone), then the
// level trackers, targets, gains and gained samples of both channels side by side (lanes 0
// and 1), frame by frame, then each channel's ceiling gains from the knee, then the ceiling
// followers and the output of both channels side by side. Each lane keeps its channel's
// order. The channels share only the target's and the ceiling's kept values, which give the
// same gains in any order, and the last target kept is the last channel's last, as frame by
// frame.
template <bool same>
__attribute__((always_inline)) inline void levelingStages(LevelingRun& run) noexcept
{
    const float* const* refs = run.refs;
    const float* const* procs = run.procs;
    float* const* outs = run.outs;
    float* const* ceilings = run.ceilings;
    const int count = run.count;
    const float S = run.S, P = run.P, crest = run.crest, release = run.release, c = run.c, lo = run.lo, hi = run.hi;
    auto& refLevel = run.refLevel;
    auto& procLevel = run.procLevel;
    auto& g = run.g;
    auto& cg = run.cg;
    auto& target0 = run.target0;
    auto& targetGain0 = run.targetGain0;
    auto& kept = run.kept;
    OnyrSoftKnee::Ceiling& knee = *run.ceilingKnee;
    constexpr int chunk = 64;
    alignas(16) float crestTerm[2][chunk], magnitude[2][chunk], gained[2][chunk], kneeGains[2][chunk];
    // (1 - S) |a| and (1 - S) |b|, the trackers' inputs.
    alignas(16) float refInput[2][chunk], procInput[2][chunk];
    const f4 tiny = simd::splat(1.0e-10f), one = simd::splat(1.0f), crestV = simd::splat(crest);
    const f4 zero = simd::splat(0.0f);
    const f4 smoothing = simd::splat(S), smoothingRest = simd::splat(1.0f - S);
    const f4 peak = simd::splat(P), peakRest = simd::splat(1.0f - P);
    const f4 releaseV = simd::splat(release), releaseRest = simd::splat(1.0f - release);
    f4 rl{refLevel[0], refLevel[1], 0.0f, 0.0f}, pl{procLevel[0], procLevel[1], 0.0f, 0.0f};
    f4 gc{g[0], g[1], 0.0f, 0.0f}, cgc{cg[0], cg[1], 0.0f, 0.0f};
    // The target's gain, kept while the target (bits) stays.
    float keptT = target0, keptGain = targetGain0;
    bool isKept = kept;
    const float low = lo, high = hi;
    f4 keptRest = peakRest * simd::splat(keptGain); // (1 - P) times the kept target's gain
    auto targetGain = [&](float target) noexcept {
        if (!isKept || !sameBits(target, keptT))
        {
            float targetDb = 20.0f * std::log10(std::max(target + 1.0e-10f, 1.0e-10f));
            targetDb = std::clamp(targetDb, low, high);
            keptGain = std::pow(10.0f, targetDb / 20.0f);
            keptT = target;
            isKept = true;
        }
        return keptGain;
    };
    for (int start = 0; start < count; start += chunk)
    {
        const int n = std::min(chunk, count - start);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const float* a = refs[ch] + start;
            const float* b = procs[ch] + start;
            float* term = crestTerm[ch];
            // The crest term of each sample: |a| / (sqrt(a a) + 1e-10) against the same of b.
            int i = 0;
            for (; i + 4 <= n; i += 4)
            {
                const f4 va = simd::load(a + i);
                const f4 ka = simd::absLanes(va) / (simd::squareRoot(va * va) + tiny);
                f4 kb = ka;
                if constexpr (!same)
                {
                    const f4 vb = simd::load(b + i);
                    kb = simd::absLanes(vb) / (simd::squareRoot(vb * vb) + tiny);
                }
                simd::store(term + i, (ka / (kb + tiny) - one) * crestV + one);
                simd::store(refInput[ch] + i, smoothingRest * simd::absLanes(va));
                if constexpr (!same)
                    simd::store(procInput[ch] + i, smoothingRest * simd::absLanes(simd::load(b + i)));
            }
            for (; i < n; ++i)
            {
                const float ka = std::fabs(a[i]) / (std::sqrt(a[i] * a[i]) + 1.0e-10f);
                const float kb = same ? ka : std::fabs(b[i]) / (std::sqrt(b[i] * b[i]) + 1.0e-10f);
                term[i] = (ka / (kb + 1.0e-10f) - 1.0f) * crest + 1.0f;
                refInput[ch][i] = (1.0f - S) * std::fabs(a[i]);
                if constexpr (!same)
                    procInput[ch][i] = (1.0f - S) * std::fabs(b[i]);
            }
        }
        // The level trackers, targets, gains and gained samples (their magnitudes NaN as 0),
        // frame by frame; four frames of each row are loaded and stored at a time, frame k of
        // both channels in lanes 0 and 1 of step k (lanes 2 and 3 carry whatever they hold).
        const float* a0 = refs[0] + start;
        const float* a1 = refs[1] + start;
        const float* b0 = procs[0] + start;
        const float* b1 = procs[1] + start;
        auto step = [&](f4 a, f4 b, f4 aInput, f4 bInput, f4 term, f4& y, f4& m) noexcept {
            rl = smoothing * rl + aInput;
            if constexpr (same)
                b = a;
            else
                pl = smoothing * pl + bInput;
            const f4 target = (rl / ((same ? rl : pl) + tiny)) * term;
            const uint32_t bits0 = std::bit_cast<uint32_t>(target[0]), bits1 = std::bit_cast<uint32_t>(target[1]);
            if (isKept && bits0 == std::bit_cast<uint32_t>(keptT) && bits1 == bits0)
                gc = peak * gc + keptRest; // both channels meet the kept target
            else
            {
                const float t0 = targetGain(target[0]);
                const float t1 = targetGain(target[1]);
                keptRest = peakRest * simd::splat(keptGain);
                gc = peak * gc + peakRest * f4{t0, t1, t1, t1};
            }
            y = b * gc;
            const f4 mag = simd::absLanes(y);
            m = mag == mag ? mag : zero;
        };
        // Two vectors of frames {k, k + 1} (channels 0 and 1 each) into a row of each channel.
        auto deal = [](f4 first, f4 second, float* row0, float* row1) noexcept {
            simd::store(row0, __builtin_shufflevector(first, second, 0, 2, 4, 6));
            simd::store(row1, __builtin_shufflevector(first, second, 1, 3, 5, 7));
        };
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const f4 A0 = simd::load(a0 + i), A1 = simd::load(a1 + i);
            const f4 aLow = __builtin_shufflevector(A0, A1, 0, 4, 1, 5),
                     aHigh = __builtin_shufflevector(A0, A1, 2, 6, 3, 7);
            f4 bLow = aLow, bHigh = aHigh;
            if constexpr (!same)
            {
                const f4 B0 = simd::load(b0 + i), B1 = simd::load(b1 + i);
                bLow = __builtin_shufflevector(B0, B1, 0, 4, 1, 5);
                bHigh = __builtin_shufflevector(B0, B1, 2, 6, 3, 7);
            }
            const f4 I0 = simd::load(refInput[0] + i), I1 = simd::load(refInput[1] + i);
            const f4 iLow = __builtin_shufflevector(I0, I1, 0, 4, 1, 5),
                     iHigh = __builtin_shufflevector(I0, I1, 2, 6, 3, 7);
            f4 jLow = iLow, jHigh = iHigh;
            if constexpr (!same)
            {
                const f4 J0 = simd::load(procInput[0] + i), J1 = simd::load(procInput[1] + i);
                jLow = __builtin_shufflevector(J0, J1, 0, 4, 1, 5);
                jHigh = __builtin_shufflevector(J0, J1, 2, 6, 3, 7);
            }
            const f4 C0 = simd::load(crestTerm[0] + i), C1 = simd::load(crestTerm[1] + i);
            const f4 cLow = __builtin_shufflevector(C0, C1, 0, 4, 1, 5),
                     cHigh = __builtin_shufflevector(C0, C1, 2, 6, 3, 7);
            f4 y0, y1, y2, y3, m0, m1, m2, m3;
            auto upper = [](f4 v) noexcept { return __builtin_shufflevector(v, v, 2, 3, 2, 3); };
            step(aLow, bLow, iLow, jLow, cLow, y0, m0);
            step(upper(aLow), upper(bLow), upper(iLow), upper(jLow), upper(cLow), y1, m1);
            step(aHigh, bHigh, iHigh, jHigh, cHigh, y2, m2);
            step(upper(aHigh), upper(bHigh), upper(iHigh), upper(jHigh), upper(cHigh), y3, m3);
            deal(__builtin_shufflevector(y0, y1, 0, 1, 4, 5), __builtin_shufflevector(y2, y3, 0, 1, 4, 5),
                 gained[0] + i, gained[1] + i);
            deal(__builtin_shufflevector(m0, m1, 0, 1, 4, 5), __builtin_shufflevector(m2, m3, 0, 1, 4, 5),
                 magnitude[0] + i, magnitude[1] + i);
        }
        for (; i < n; ++i)
        {
            f4 y, m;
            step(f4{a0[i], a1[i], 0.0f, 0.0f}, f4{b0[i], b1[i], 0.0f, 0.0f},
                 f4{refInput[0][i], refInput[1][i], 0.0f, 0.0f},
                 same ? f4{} : f4{procInput[0][i], procInput[1][i], 0.0f, 0.0f},
                 f4{crestTerm[0][i], crestTerm[1][i], 0.0f, 0.0f}, y, m);
            gained[0][i] = y[0], gained[1][i] = y[1];
            magnitude[0][i] = m[0], magnitude[1][i] = m[1];
        }
        // The ceiling's gains, channel by channel, then the ceiling followers and the output.
        knee.gains(magnitude[0], kneeGains[0], n, c);
        knee.gains(magnitude[1], kneeGains[1], n, c);
        float* ceiling0Row = ceilings[0] + start;
        float* ceiling1Row = ceilings[1] + start;
        float* out0Row = outs[0] + start;
        float* out1Row = outs[1] + start;
        auto follow = [&](f4 k, f4 x) noexcept {
            const f4 next = releaseV * cgc + releaseRest * k;
            cgc = k < next ? k : next;
            return x * cgc;
        };
        i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const f4 K0 = simd::load(kneeGains[0] + i), K1 = simd::load(kneeGains[1] + i);
            const f4 kLow = __builtin_shufflevector(K0, K1, 0, 4, 1, 5),
                     kHigh = __builtin_shufflevector(K0, K1, 2, 6, 3, 7);
            const f4 Y0 = simd::load(gained[0] + i), Y1 = simd::load(gained[1] + i);
            const f4 yLow = __builtin_shufflevector(Y0, Y1, 0, 4, 1, 5),
                     yHigh = __builtin_shufflevector(Y0, Y1, 2, 6, 3, 7);
            const f4 o0 = follow(kLow, yLow);
            const f4 c0 = cgc;
            const f4 o1 = follow(__builtin_shufflevector(kLow, kLow, 2, 3, 2, 3),
                                 __builtin_shufflevector(yLow, yLow, 2, 3, 2, 3));
            const f4 c1 = cgc;
            const f4 o2 = follow(kHigh, yHigh);
            const f4 c2 = cgc;
            const f4 o3 = follow(__builtin_shufflevector(kHigh, kHigh, 2, 3, 2, 3),
                                 __builtin_shufflevector(yHigh, yHigh, 2, 3, 2, 3));
            const f4 c3 = cgc;
            deal(__builtin_shufflevector(c0, c1, 0, 1, 4, 5), __builtin_shufflevector(c2, c3, 0, 1, 4, 5),
                 ceiling0Row + i, ceiling1Row + i);
            deal(__builtin_shufflevector(o0, o1, 0, 1, 4, 5), __builtin_shufflevector(o2, o3, 0, 1, 4, 5), out0Row + i,
                 out1Row + i);
        }
        for (; i < n; ++i)
        {
            const f4 out =
                follow(f4{kneeGains[0][i], kneeGains[1][i], 0.0f, 0.0f}, f4{gained[0][i], gained[1][i], 0.0f, 0.0f});
            ceiling0Row[i] = cgc[0], ceiling1Row[i] = cgc[1];
            out0Row[i] = out[0], out1Row[i] = out[1];
        }
    }
    target0 = keptT, targetGain0 = keptGain, kept = isKept;
    refLevel = {rl[0], rl[1]};
    procLevel = same ? refLevel : std::array<float, 2>{pl[0], pl[1]};
    g = {gc[0], gc[1]};
    cg = {cgc[0], cgc[1]};
}

#if SIMD_HAS_WIDE_FORMS
// The same with the three-operand forms of 256-bit machines, which spare the register copies;
// the arithmetic is the same instructions' (no fused multiply-add).
SIMD_WIDE void levelingStagesSameWide(LevelingRun& run) noexcept
{
    levelingStages<true>(run);
}

SIMD_WIDE void levelingStagesWide(LevelingRun& run) noexcept
{
    levelingStages<false>(run);
}
#endif
} // namespace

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
    std::array<float, 2> refLevel = referenceLevel, procLevel = processedLevel, g = gain, cg = ceilingGain;
    float target0 = keptTarget, targetGain0 = keptTargetGain;
    bool kept = targetKept;

    LevelingRun run{{ref0, ref1},
                    {proc0, proc1},
                    {out0, out1},
                    {ceiling0, ceiling1},
                    count,
                    S,
                    P,
                    crest,
                    release,
                    c,
                    lo,
                    hi,
                    refLevel,
                    procLevel,
                    g,
                    cg,
                    target0,
                    targetGain0,
                    kept,
                    &knee};
    const bool same = ref0 == proc0 && ref1 == proc1 && sameBits(referenceLevel[0], processedLevel[0])
                      && sameBits(referenceLevel[1], processedLevel[1]);
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        same ? levelingStagesSameWide(run) : levelingStagesWide(run);
    else
#endif
        same ? levelingStages<true>(run) : levelingStages<false>(run);
    refLevel = run.refLevel, procLevel = run.procLevel, g = run.g, cg = run.cg;
    target0 = run.target0, targetGain0 = run.targetGain0, kept = run.kept;

    referenceLevel = refLevel;
    processedLevel = procLevel;
    gain = g;
    ceilingGain = cg;
    keptTarget = target0;
    keptTargetGain = targetGain0;
    targetKept = kept;
}
