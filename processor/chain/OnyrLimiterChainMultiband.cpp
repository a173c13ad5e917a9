// The four-band multiband form of pass 1: band thresholds from the drive-reduction curves and a
// tone tilt, per-kind detectors over the eight band-channels, channel linking and the
// reconstruction of one gain per channel.

#include "processor/chain/OnyrLimiterChain.h"

#include "engine/LimiterPasses.h"
#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
// The natural logarithm of 9. A follower with the coefficient exp(-ln9 / samples) has one ninth of
// its distance left after that many samples, which is also the time it takes from 10 % to 90 % of
// a step.
constexpr double ln9 = 2.1972245773362196;

inline bool finite(float v) noexcept
{
    return std::isfinite(v);
}

// One step of a one-pole follower. The coefficient is the share of the old distance that is kept,
// so 0 jumps straight to x. With the level at 2, x at 1 and a release of 0.9, the new level is 1 +
// 1 * 0.9 = 1.9. A level equal to x takes the release, which changes nothing.
inline void moveFollower(OnyrLimiterChain::EnvelopeFollower& f, float x) noexcept
{
    const float c = x > f.level ? f.attack : f.release;
    f.level = x + (f.level - x) * c;
}

// Reads the reduction r at drive D off a Catmull-Rom curve through six points. The drives in d
// have to ascend. Outside them the end value holds, so the curve does not extrapolate.
float catmullRom(const float* d, const float* r, float D) noexcept
{
    if (D <= d[0])
        return r[0];
    if (D >= d[5])
        return r[5];
    // The first interval that holds D wins. Where two points share a drive, D on that drive is met
    // at the end of the interval before them, t = 1, and gives the first of the two reductions.
    for (int i = 0; i < 5; ++i)
    {
        if (d[i] <= D && D <= d[i + 1])
        {
            const float span = d[i + 1] - d[i];
            const float t = span != 0.0f ? (D - d[i]) / span : 0.0f;
            // The end intervals have no neighbour on one side, so the end point stands in for it.
            // The slopes come from neighbouring reductions alone; uneven spacing of the drives
            // enters only through t.
            const float p0 = r[std::max(i - 1, 0)], p1 = r[i], p2 = r[i + 1], p3 = r[std::min(i + 2, 5)];
            return p1 + t * (0.5f * p2 - 0.5f * p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3)
                   + t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
        }
    }
    // Reached when D is NaN, which fails every comparison above, or when the drives do not ascend
    // and no interval holds D.
    return 0.0f;
}

// The coefficient of a one-pole follower whose distance falls to 1/e in ms milliseconds: 10 ms at
// 48000 Hz are 480 samples, giving exp(-1/480), about 0.9979. A time or rate of zero or below
// gives 0, an immediate jump.
inline float timeCoefficient(float ms, double fs) noexcept
{
    return (ms > 0.0f && fs > 0.0) ? (float) std::exp(-1000.0 / (fs * (double) ms)) : 0.0f;
}

using simd::f4;
// Comparing two f4 gives a vector of this shape with each lane -1 (all bits set) or 0. pick and
// the bitwise combining of masks rely on those two values.
typedef int32_t i4 __attribute__((vector_size(16)));
typedef int32_t i8 __attribute__((vector_size(32))); // in SIMD_WIDE functions only

/** Lane by lane: a where the mask is set, otherwise b. */
inline f4 pick(i4 mask, f4 a, f4 b) noexcept
{
    // The selection works on the bit patterns, so NaN and -0 pass through as they are. Both inputs
    // are already computed when this runs; a caller's division by zero in a lane that is not
    // picked is simply dropped.
    i4 ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const i4 r = (ia & mask) | (ib & ~mask);
    f4 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

/** Every lane of v one value (v is f4, or f8 in SIMD_WIDE functions, into which it is inlined). */
template <typename V>
__attribute__((always_inline)) inline void fillLanes(V& v, float x) noexcept
{
    for (size_t k = 0; k < sizeof v / sizeof x; ++k)
        v[k] = x;
}

/** Lanes that are neither infinite nor NaN. */
inline i4 isFinite(f4 v) noexcept
{
    // An infinity lies beyond the largest float, and NaN fails both comparisons, so both clear
    // their lane.
    const f4 big = simd::splat(std::numeric_limits<float>::max());
    return (v <= big) & (v >= -big);
}

/** sanitiseRatio lane by lane: a ratio that is not finite or below zero becomes +0. */
inline f4 sanitisedRatios(f4 r) noexcept
{
    // A ratio over a threshold of 0 is infinite or NaN and therefore counts as silence here, not
    // as a large overshoot.
    return pick(isFinite(r) & ~(r < 0.0f), r, simd::splat(0.0f));
}

/** The six control points (drive, reduction) of a kind's curve. */
void curvePoints(int kind, const LimiterChainParameters& p, float* d, float* r) noexcept
{
    // The default case serves kindOnyr and every number without a case of its own, in line with
    // the defaults of driveReduction and processMultibandSample. All three have to change together
    // when a kind is added.
    switch (kind)
    {
        case OnyrLimiterChain::kindSimple:
            d[0] = p.simplePoint0Drive, r[0] = p.simplePoint0Reduction, d[1] = p.simplePoint1Drive,
            r[1] = p.simplePoint1Reduction, d[2] = p.simplePoint2Drive, r[2] = p.simplePoint2Reduction;
            d[3] = p.simplePoint3Drive, r[3] = p.simplePoint3Reduction, d[4] = p.simplePoint4Drive,
            r[4] = p.simplePoint4Reduction, d[5] = p.simplePoint5Drive, r[5] = p.simplePoint5Reduction;
            break;
        case OnyrLimiterChain::kindStandard:
            d[0] = p.standardPoint0Drive, r[0] = p.standardPoint0Reduction, d[1] = p.standardPoint1Drive,
            r[1] = p.standardPoint1Reduction, d[2] = p.standardPoint2Drive, r[2] = p.standardPoint2Reduction;
            d[3] = p.standardPoint3Drive, r[3] = p.standardPoint3Reduction, d[4] = p.standardPoint4Drive,
            r[4] = p.standardPoint4Reduction, d[5] = p.standardPoint5Drive, r[5] = p.standardPoint5Reduction;
            break;
        case OnyrLimiterChain::kindEnhanced:
            d[0] = p.enhancedPoint0Drive, r[0] = p.enhancedPoint0Reduction, d[1] = p.enhancedPoint1Drive,
            r[1] = p.enhancedPoint1Reduction, d[2] = p.enhancedPoint2Drive, r[2] = p.enhancedPoint2Reduction;
            d[3] = p.enhancedPoint3Drive, r[3] = p.enhancedPoint3Reduction, d[4] = p.enhancedPoint4Drive,
            r[4] = p.enhancedPoint4Reduction, d[5] = p.enhancedPoint5Drive, r[5] = p.enhancedPoint5Reduction;
            break;
        default:
            d[0] = p.onyrPass1Point0Drive, r[0] = p.onyrPass1Point0Reduction, d[1] = p.onyrPass1Point1Drive,
            r[1] = p.onyrPass1Point1Reduction, d[2] = p.onyrPass1Point2Drive, r[2] = p.onyrPass1Point2Reduction;
            d[3] = p.onyrPass1Point3Drive, r[3] = p.onyrPass1Point3Reduction, d[4] = p.onyrPass1Point4Drive,
            r[4] = p.onyrPass1Point4Reduction, d[5] = p.onyrPass1Point5Drive, r[5] = p.onyrPass1Point5Reduction;
            break;
    }
}

/** The four band levels of a split sample (bands[2b + c]), their sum and the four band thresholds
    side by side: each band's share of the sum raises its threshold over the base. */
inline f4 splitThresholds(const float* bands, const float* tone, float base, float* levels, float& sum) noexcept
{
    // The four bands side by side, left samples in one vector and right in the other; each
    // level is std::max(sqrt(mean square), 1e-6) lane by lane (NaN stays).
    const f4 lower = simd::load(bands);
    const f4 upper = simd::load(bands + 4);
    // Picks every other sample: from L0 R0 L1 R1 and L2 R2 L3 R3 come L0 L1 L2 L3 here and R0 R1
    // R2 R3 below.
    const f4 l = __builtin_shufflevector(lower, upper, 0, 2, 4, 6);
    const f4 rr = __builtin_shufflevector(lower, upper, 1, 3, 5, 7);
    const f4 root = simd::squareRoot((l * l + rr * rr) / simd::splat(2.0f));
    const f4 floor = simd::splat(0.000001f);
    simd::store(levels, root < floor ? floor : root);
    sum = 0.0f;
    for (int b = 0; b < 4; ++b)
        sum += levels[b];
    // Each level is at least 1e-6, so the sum of four passes this test even in silence. The equal
    // shares are left for a NaN sum, which fails the comparison; the thresholds then stay usable
    // for that sample.
    const f4 share = sum > 0.000001f ? simd::load(levels) / simd::splat(sum) : simd::splat(0.25f);
    // A band holding a quarter of the sum gets (0.8 + 0.4 * 0.25) * 0.98 = 0.882 of tone times
    // base. Across shares from 0 to 1 the factor runs from 0.784 to 1.176, so a dominant band is
    // limited later than a quiet one.
    return (simd::splat(0.8f) + simd::splat(0.4f) * share) * simd::load(tone) * simd::splat(base) * simd::splat(0.98f);
}

/** Square roots lane by lane in place, each rounded as std::sqrt rounds it (v is f4, or f8 in
    SIMD_WIDE functions, into which it is inlined, taken as two halves). */
template <typename V>
__attribute__((always_inline)) inline void rootLanes(V& v) noexcept
{
    if constexpr (sizeof(V) == sizeof(f4))
        v = simd::squareRoot(v);
    else
    {
        const f4 lower = simd::squareRoot(__builtin_shufflevector(v, v, 0, 1, 2, 3));
        const f4 upper = simd::squareRoot(__builtin_shufflevector(v, v, 4, 5, 6, 7));
        v = __builtin_shufflevector(lower, upper, 0, 1, 2, 3, 4, 5, 6, 7);
    }
}

/** splitThresholds and the magnitudes of a run of n split samples, four (Wide: eight) samples
    side by side: band-channel j of sample s is band[j][s]; thresholds to theta[b][s], magnitudes
    to mag[j][s]. Each lane is one sample in splitThresholds' order. */
template <bool Wide>
__attribute__((always_inline)) inline void splitThresholdLanes(const float (*band)[64], const float* tone, float base,
                                                               int n, float (*theta)[64], float (*mag)[64]) noexcept
{
    using V = std::conditional_t<Wide, simd::f8, f4>;
    using Bits = std::conditional_t<Wide, i8, i4>;
    constexpr int W = (int) (sizeof(V) / sizeof(float));
    V floor, two, quarter, low, slope, scale, zero;
    fillLanes(floor, 0.000001f), fillLanes(two, 2.0f), fillLanes(quarter, 0.25f), fillLanes(low, 0.8f);
    fillLanes(slope, 0.4f), fillLanes(scale, 0.98f), fillLanes(zero, 0.0f);
    V baseLanes, toneLanes[4];
    fillLanes(baseLanes, base);
    for (int b = 0; b < 4; ++b)
        fillLanes(toneLanes[b], tone[b]);
    Bits magnitudeBits; // every bit but the sign's
    for (int k = 0; k < W; ++k)
        magnitudeBits[k] = 0x7fffffff;
    // Full vectors first, single samples for the rest: with eight lanes, n = 13 gives one pass of
    // eight and five samples on their own.
    int s = 0;
    for (; s + W <= n; s += W)
    {
        V level[4];
        // The sum starts at zero and adds the bands in order 0 to 3, as splitThresholds does.
        // Another order could round differently and make the result depend on where a sample falls
        // in the run.
        V sum = zero;
#pragma GCC unroll 4
        for (int b = 0; b < 4; ++b)
        {
            V l, r;
            simd::loadLanes(l, band[2 * b] + s);
            simd::loadLanes(r, band[2 * b + 1] + s);
            Bits lb, rb;
            std::memcpy(&lb, &l, sizeof lb);
            std::memcpy(&rb, &r, sizeof rb);
            // Clearing the sign bit gives the same result as std::fabs in the remainder loop, NaN
            // included.
            lb &= magnitudeBits, rb &= magnitudeBits;
            std::memcpy(mag[2 * b] + s, &lb, sizeof lb);
            std::memcpy(mag[2 * b + 1] + s, &rb, sizeof rb);
            V root = (l * l + r * r) / two;
            rootLanes(root);
            level[b] = root < floor ? floor : root;
            sum += level[b];
        }
        // floor holds the same 1e-6 that splitThresholds compares its sum with. The test is made
        // per sample, so a NaN in one lane leaves the other samples' shares alone.
        const auto shared = sum > floor;
#pragma GCC unroll 4
        for (int b = 0; b < 4; ++b)
        {
            const V share = shared ? level[b] / sum : quarter;
            // The factors are multiplied in the same order as in splitThresholds. Float
            // multiplication is not associative, so regrouping them could make this loop and the
            // remainder loop differ in the last bit.
            simd::storeLanes(theta[b] + s, (low + slope * share) * toneLanes[b] * baseLanes * scale);
        }
    }
    // The samples that do not fill a vector go one at a time through splitThresholds, gathered
    // from the eight rows into its interleaved layout and dealt back afterwards.
    for (; s < n; ++s)
    {
        alignas(16) float split[8], levels[4], bandTheta[4];
        float sum = 0.0f;
        for (int j = 0; j < 8; ++j)
        {
            split[j] = band[j][s];
            mag[j][s] = std::fabs(split[j]);
        }
        simd::store(bandTheta, splitThresholds(split, tone, base, levels, sum));
        for (int b = 0; b < 4; ++b)
            theta[b][s] = bandTheta[b];
    }
}

#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE void splitThresholdLanesWide(const float (*band)[64], const float* tone, float base, int n,
                                       float (*theta)[64], float (*mag)[64]) noexcept
{
    splitThresholdLanes<true>(band, tone, base, n, theta, mag);
}
#endif

// Chooses the register width at run time; either width gives the same thresholds and magnitudes.
// The rows hold 64 floats, so n must not exceed 64.
inline void splitThresholdRows(const float (*band)[64], const float* tone, float base, int n, float (*theta)[64],
                               float (*mag)[64]) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        splitThresholdLanesWide(band, tone, base, n, theta, mag);
        return;
    }
#endif
    splitThresholdLanes<false>(band, tone, base, n, theta, mag);
}

/** The base of every band threshold: the pass threshold over the drive left after its reduction. */
float thresholdBaseFormula(float passThreshold, float driveGain, float driveReductionScale, int kind, bool mathMode,
                           const LimiterChainParameters& params) noexcept
{
    // Drive in decibels, with a floor of -100 dB that also stands for a gain of zero or below,
    // where the logarithm has no finite value.
    const float D = driveGain > 0.0f ? std::max(20.0f * std::log10(driveGain), -100.0f) : -100.0f;
    const float r = OnyrLimiterChain::driveReduction(kind, D, mathMode, params);
    // The gain left after the reduction. For a gain of 2 (6.02 dB) the Onyr formula reduces by
    // about 0.057, leaving about 1.885, so the base is the pass threshold over 1.885. A negative
    // reduction leaves more than the gain and lowers the base. The floor keeps the divisor
    // positive when the reduction reaches 1 or the gain is 0.
    const float e = std::max(0.001f, (1.0f - r) * driveGain);
    // The two directions have slightly different strengths: a scale of 1 raises the base by 15 %,
    // a scale of -1 lowers it by 14 %.
    const float k = driveReductionScale >= 0.0f ? 0.15f * driveReductionScale : 0.14f * driveReductionScale;
    return (1.0f + k) * passThreshold / e;
}
} // namespace

// Returns the share of the drive gain to take back at D decibels: 0.2 leaves 80 % of the gain, and
// a negative value adds to it. Math mode uses a fixed formula per kind, the other mode the kind's
// six control points. thresholdBaseFormula is where the result takes effect.
float OnyrLimiterChain::driveReduction(int kind, float D, bool mathMode, const LimiterChainParameters& p) noexcept
{
    if (mathMode)
    {
        switch (kind)
        {
            case kindSimple:
                if (D <= 7.0f)
                    return 0.0f;
                if (D <= 10.0f)
                    return 0.02f * (D - 7.0f) * (D - 7.0f);
                return 0.8f * (1.0f - std::exp(-0.18f * (D - 10.0f)));
            case kindStandard:
                if (D <= 3.0f)
                    return 0.0f;
                // Between 3 and 9.6 dB this kind returns small negative values, which lower the
                // threshold. At 6 dB the next branch gives -0.13 * 4 / 10 = -0.052, about 5 % more
                // drive.
                if (D < 5.0f)
                    return -0.08f * (10.0f - D) / 10.0f;
                if (D < 7.8f)
                    return -0.13f * (10.0f - D) / 10.0f;
                if (D < 9.6f)
                    return -0.1f * (10.0f - D) / 10.0f;
                if (D <= 12.0f)
                    return 0.02f * (D - 9.6f) * (D - 9.6f);
                return 0.8f * (1.0f - std::exp(-0.18f * (D - 10.0f)));
            case kindEnhanced:
                if (D <= 3.0f)
                    return -0.07f - D / 30.0f;
                if (D <= 9.0f)
                    return -0.1f - 0.49f * (1.0f - std::exp(-(D - 3.0f) / 2.0f));
                if (D <= 17.0f)
                {
                    // u runs from 0 to 1 across 9 to 17 dB, and the cubic fades the added drive
                    // from -0.49 to nothing: at 13 dB, u = 0.5 gives -0.49 * 0.875, about -0.43.
                    const float u = (D - 9.0f) / 8.0f;
                    return -0.49f * (1.0f - u * u * u);
                }
                // Grows without a limit: 0.5 at 20 dB and past 1 a little above 21.2 dB. From
                // there the drive left would be negative, and the floor of 0.001 in
                // thresholdBaseFormula takes over.
                return 0.5f * ((D - 17.0f) / 3.0f) * ((D - 17.0f) / 3.0f);
            default:
                // Nothing up to 5.42 dB, then a rise that starts from 0 at that point and tends to
                // 0.82.
                if (D <= 5.42f)
                    return 0.0f;
                return 0.82f * (1.0f - std::exp(-0.121f * (D - 5.42f)));
        }
    }

    float d[6], r[6];
    curvePoints(kind, p, d, r);
    return catmullRom(d, r, D);
}

// Returns the cached base while no input has changed. prepareMultibandInputs asks for it on each
// sample, and the formula behind it costs a logarithm and either an exponential or a curve lookup.
float OnyrLimiterChain::thresholdBase(float passThreshold, float driveGain, float driveReductionScale, int kind,
                                      bool mathMode, const LimiterChainParameters& params) noexcept
{
    // The key is every input of the formula, compared bit for bit: the curve's control points
    // count only where the curve is read from them (and stay 0 in the key otherwise).
    auto& c = thresholdBaseCache;
    // Comparing bits instead of values lets a NaN input match itself, so it does not force a new
    // computation on each call. In return 0 and -0 count as different, which costs no more than
    // one extra computation.
    const uint32_t head[5] = {std::bit_cast<uint32_t>(passThreshold), std::bit_cast<uint32_t>(driveGain),
                              std::bit_cast<uint32_t>(driveReductionScale), (uint32_t) kind, mathMode ? 1u : 0u};
    bool hit = c.valid;
    for (size_t i = 0; i < 5 && hit; ++i)
        hit = head[i] == c.key[i];
    float d[6] = {}, r[6] = {};
    if (!mathMode)
        curvePoints(kind, params, d, r);
    // The key has 17 words: the five above, then drive and reduction in turn, the drives at 5, 7 …
    // 15 and the reductions at 6, 8 … 16. This layout has to match the store below.
    for (size_t i = 0; i < 6 && hit; ++i)
        hit = std::bit_cast<uint32_t>(d[i]) == c.key[5 + 2 * i] && std::bit_cast<uint32_t>(r[i]) == c.key[6 + 2 * i];
    if (!hit)
    {
        c.base = thresholdBaseFormula(passThreshold, driveGain, driveReductionScale, kind, mathMode, params);
        for (size_t i = 0; i < 5; ++i)
            c.key[i] = head[i];
        for (size_t i = 0; i < 6; ++i)
        {
            c.key[5 + 2 * i] = std::bit_cast<uint32_t>(d[i]);
            c.key[6 + 2 * i] = std::bit_cast<uint32_t>(r[i]);
        }
        c.valid = true;
    }
    return c.base;
}

// Turns the tone balance into one threshold factor per band, piecewise linear in the balance. A
// larger factor raises a band's threshold, so that band is limited less. prepareMultibandInputs
// and multibandOnyrRun call this before they form thresholds.
void OnyrLimiterChain::updateToneWeights(float toneBalance) noexcept
{
    // The balance is compared with the one the weights were made for, not with the previous
    // call's, so a slow drift still triggers an update once it adds up to more than the tolerance.
    // A NaN balance compares false and keeps weights that are already formed.
    if (!toneCacheValid || std::fabs(toneBalance - toneCacheBalance) > 0.000001f)
    {
        const float t = toneBalance;
        std::array<float, 4> w{1.0f, 1.0f, 1.0f, 1.0f};
        if (t >= 0.0f && t <= 0.3f)
        {
            // Each branch maps its stretch of the balance to u from 0 to 1. A balance of 0.15
            // gives u = 0.5 and the weights 1, 1.6, 1.5, 1.
            const float u = t / 0.3f;
            w = {1.0f, 1.0f + 1.2f * u, 1.0f + u, 1.0f};
        }
        else if (t > 0.3f && t <= 0.6f)
        {
            const float u = (t - 0.3f) / 0.3f;
            w = {1.0f, 2.2f + 0.5f * u, 2.0f + 0.3f * u, 1.0f + 1.5f * u};
        }
        else if (t > 0.6f)
        {
            const float u = (t - 0.6f) / 0.4f;
            w = {1.0f, 2.7f + 0.8f * u, 2.3f + 0.2f * u, 2.5f + u};
        }
        else if (t > -0.3f)
        {
            const float u = -t / 0.3f;
            w = {1.0f + 0.26f * u, 1.0f + 0.42f * u, 1.0f - 0.1f * u, 1.0f - 0.2f * u};
        }
        else if (t > -0.6f)
        {
            const float u = -(t + 0.3f) / 0.3f;
            w = {1.0f + 1.3f * u, 1.0f + 1.36f * u, 1.0f - 0.2f * u, 1.0f - 0.3f * u};
        }
        else
        {
            const float u = -(t + 0.6f) / 0.4f;
            w = {1.0f + 1.68f * u, 1.0f + 0.16f * u, 1.0f - 0.4f * u, 1.0f - 0.6f * u};
        }
        // At a balance of 1, bands 1 and 3 come to 3.5 and are held at 3. The lower limit matters
        // for balances below -1: at -1.4, band 3 would be 1 - 0.6 * 2 = -0.2, and a negative
        // weight would turn its threshold negative.
        for (auto& v : w)
            v = std::clamp(v, 0.1f, 3.0f);
        toneWeights = w;
        toneCacheBalance = toneBalance;
        toneCacheValid = true;
    }
}

// The per-sample front end shared by all kinds: it advances the start-up state, brings tone
// weights and threshold base up to date, splits the sample into bands and leaves the four
// thresholds in bandThresholds, which the detectors read.
OnyrLimiterChain::MultibandInputs OnyrLimiterChain::prepareMultibandInputs(float inL, float inR, float passThreshold,
                                                                           float driveGain, float toneBalance,
                                                                           float driveReductionScale, int kind,
                                                                           bool mathMode,
                                                                           const LimiterChainParameters& params)
{
    // Start-up takes four samples from state 0: the first moves to 1, the second to 2, the third
    // only counts and the fourth reaches 3. This happens before the reconstruction of the same
    // sample, so the fourth is the first to use the weighted reconstruction.
    switch (multibandState)
    {
        case 0:
            multibandState = 1;
            multibandCounter = 0;
            // Forces updateToneWeights below to form the weights anew at the start, even when the
            // balance matches the cached one.
            toneCacheValid = false;
            for (auto& band : bandBuffers)
                if (band.getNumChannels() != 2 || band.getNumSamples() != 1)
                    band.setSize(2, 1);
            break;
        case 1:
            multibandState = 2;
            multibandCounter = 0;
            break;
        case 2:
            // The post-increment compares the old count: 0 on the first visit stays in state 2,
            // and 1 on the second moves on.
            if (multibandCounter++ > 0)
            {
                multibandState = 3;
                multibandCounter = 0;
            }
            break;
        default: break;
    }

    // Has to follow the switch, because state 0 has just dropped the cached weights.
    updateToneWeights(toneBalance);

    const float base = thresholdBase(passThreshold, driveGain, driveReductionScale, kind, mathMode, params);

    // The kind's crossover splits the one stereo sample (the per-sample form of its process).
    MultibandInputs out;
    // The clamp keeps an unexpected kind inside the crossover array. multibandOnyrRun picks its
    // crossover by the same expression, so both paths carry on with the same filter memory.
    crossovers[(size_t) std::clamp(kind, 0, 3)].processSample(inL, inR, out.bandSamples);
    const f4 theta =
        splitThresholds(out.bandSamples.data(), toneWeights.data(), base, out.bandLevels.data(), out.levelSum);
    // The thresholds go to the member as well as into the result; the detectors divide by the
    // member.
    simd::store(bandThresholds.data(), theta);
    simd::store(out.bandThresholds.data(), theta);
    out.toneWeights = toneWeights;
    return out;
}

// Derives attack and release for each band. With attackReleaseScaleNew below 0.5 all four bands
// get the given times. Otherwise each band's times are divided by a factor that grows from band 0
// to band 3, so band 0 moves slowest and band 3 fastest.
OnyrLimiterChain::MultibandTimingParameters
OnyrLimiterChain::calculateMultibandTimingParameters(float attackMs, float releaseMs, float tilt, float amount,
                                                     const LimiterChainParameters& params) const noexcept
{
    MultibandTimingParameters t;
    if (params.attackReleaseScaleNew < 0.5f)
    {
        for (int b = 0; b < 4; ++b)
        {
            t.scale[(size_t) b] = 1.0f;
            t.attackMs[(size_t) b] = attackMs;
            t.releaseMs[(size_t) b] = releaseMs;
            t.attackCoefficient[(size_t) b] = timeCoefficient(attackMs, sampleRate);
            t.releaseCoefficient[(size_t) b] = timeCoefficient(releaseMs, sampleRate);
        }
        return t;
    }
    // With amount and tilt both 1 the factors are 0.55, 0.85, 1.15 and 1.45. A 10 ms attack at
    // full freq_attack_scale then becomes about 18.2 ms in band 0 and 6.9 ms in band 3.
    static constexpr float spread[4] = {-0.3f, -0.1f, 0.1f, 0.3f};
    static constexpr float tiltSpread[4] = {-0.15f, -0.05f, 0.05f, 0.15f};
    const float a = std::clamp(amount, 0.0f, 1.0f);
    const float g = std::clamp(tilt, -1.0f, 1.0f) * a;
    const float fa = std::clamp(params.freq_attack_scale, 0.0f, 1.0f);
    const float fr = std::clamp(params.freq_release_scale, 0.0f, 1.0f);
    for (int b = 0; b < 4; ++b)
    {
        const float s = std::clamp(1.0f + a * spread[b] + g * tiltSpread[b], 0.35f, 1.65f);
        t.scale[(size_t) b] = s;
        // fa blends between no effect and the full factor: at 0 the divisor is 1 and the attack
        // stays as given. Below, fr does the same for the release, so the two can be spread
        // independently.
        t.attackMs[(size_t) b] = attackMs / std::max(0.1f, 1.0f + (s - 1.0f) * fa);
        t.releaseMs[(size_t) b] = releaseMs / std::max(0.1f, 1.0f + (s - 1.0f) * fr);
        t.attackCoefficient[(size_t) b] = timeCoefficient(t.attackMs[(size_t) b], sampleRate);
        t.releaseCoefficient[(size_t) b] = timeCoefficient(t.releaseMs[(size_t) b], sampleRate);
    }
    return t;
}

// Combines one channel's four band gains into a single gain. The weights come from
// updateReconstructionWeights, which must have run before; they add up to 1, so their weighted sum
// is a mean.
float OnyrLimiterChain::calculateReconstructedGR(float g0, float g1, float g2, float g3, int method,
                                                 float power) const noexcept
{
    const float g[4] = {g0, g1, g2, g3};
    // Each method forms only the sums it reads, each in band order.
    auto weighted = [&]() noexcept {
        float W = 0.0f;
        for (int b = 0; b < 4; ++b)
            W += reconstructionWeights[(size_t) b] * g[b];
        return W;
    };
    auto weightedSquares = [&]() noexcept {
        float W2 = 0.0f;
        for (int b = 0; b < 4; ++b)
            W2 += reconstructionWeights[(size_t) b] * g[b] * g[b];
        return W2;
    };
    auto minimum = [&]() noexcept { return std::min({1.0f, g0, g1, g2, g3}); };
    switch (method)
    {
        case 0:
        {
            // Starts from the deepest gain and moves towards the weighted mean by 0.3 for each
            // unit of power above 1. Gains of 0.5, 1, 1, 1 with equal weights have the mean 0.875;
            // a power of 2 gives 0.5 + 0.3 * 0.375 = 0.6125. A power of exactly 1 skips the mean.
            const float m = minimum();
            return power == 1.0f ? m : m + (power - 1.0f) * 0.3f * (weighted() - m);
        }
        // The weighted root mean square. It is never below the weighted mean, so a single deep
        // band pulls this method down less than the plain mean.
        case 2: return std::sqrt(weightedSquares());
        // A fixed blend of mean and minimum: for the gains 0.5, 1, 1, 1 with equal weights, 0.7 *
        // 0.875 + 0.3 * 0.5 = 0.7625.
        case 3: return 0.7f * weighted() + 0.3f * minimum();
        case 4:
        {
            const float W = weighted(), W2 = weightedSquares();
            // The ratio of root mean square to mean, which grows as the band gains spread apart.
            // When all four gains are near 0 the divisor would vanish, so f stays at 1.
            const float f = W * W > 0.000001f ? std::clamp(std::sqrt(W2 / (W * W)), 0.5f, 2.0f) : 1.0f;
            return W * f * 1.05f;
        }
        // Method 1 and every number without a case. multibandOnyrRun computes method 1 inside
        // onyrRowStages and sends the others here, so the sum in both places has to stay the same.
        default: return weighted();
    }
}

// Entry for detectors whose gains may lie outside 0 … 1 or may not be finite: it cleans them up in
// its own copy, then hands them to reconstructUnitGains.
OnyrLimiterChain::StereoGain OnyrLimiterChain::reconstructMultibandOutput(std::array<float, 8> gains,
                                                                          const LimiterChainParameters& params)
{
    // Each gain into 0 … 1, a non-finite one to 1.
    for (size_t h = 0; h < 8; h += 4)
    {
        const f4 g = simd::load(gains.data() + h);
        const f4 clamped = pick(g < 0.0f, simd::splat(0.0f), pick(g > 1.0f, simd::splat(1.0f), g));
        // The finiteness test is applied last, so minus infinity ends as 1 and not as the 0 that
        // the clamp gave it.
        simd::store(gains.data() + h, pick(isFinite(g), clamped, simd::splat(1.0f)));
    }
    return reconstructUnitGains(gains, params);
}

// Forms the four weights of the band gains from tone balance, frequency response and power, and
// recomputes them only when one of these moves by more than 1e-6 from the values last used.
float OnyrLimiterChain::updateReconstructionWeights(const LimiterChainParameters& params) noexcept
{
    const float tb = params.tone_balance, fr = params.frequency_response, p = params.reconstruction_freq_power;
    if (!reconstructionCacheValid || std::fabs(tb - reconstructionBalance) > 0.000001f
        || std::fabs(fr - reconstructionResponse) > 0.000001f || std::fabs(p - reconstructionPower) > 0.000001f)
    {
        std::array<float, 4> q{};
        float sum = 0.0f;
        for (int b = 0; b < 4; ++b)
        {
            const float fb = (float) b;
            // The first factor lowers the higher-numbered bands, the second tilts from 1 + tb at
            // band 0 to 1 - tb at band 3. With tb = 0 and fr and p at 1 the four are 1, 2/3, 1/3
            // and the floor of 0.01.
            q[(size_t) b] = std::max(0.01f, 1.0f - p * fr * fb / 3.0f) * (1.0f + tb - 2.0f * tb * fb / 3.0f);
            sum += q[(size_t) b];
        }
        // Dividing by the sum makes the weights add up to 1, so four band gains of 1 have the mean
        // 1. A sum that is nearly 0 or negative gives equal weights instead of a division.
        for (int b = 0; b < 4; ++b)
            reconstructionWeights[(size_t) b] = sum > 0.000001f ? q[(size_t) b] / sum : 0.25f;
        reconstructionBalance = tb;
        reconstructionResponse = fr;
        reconstructionPower = p;
        reconstructionCacheValid = true;
    }
    // Returns the power as given, not the cached one, since calculateReconstructedGR compares it
    // with 1 exactly.
    return p;
}

// Expects eight gains already in 0 … 1, ordered band by band with left before right, so channel c
// owns entries c, 2 + c, 4 + c and 6 + c. multibandOnyr calls it directly because its gains keep
// that range by construction.
OnyrLimiterChain::StereoGain OnyrLimiterChain::reconstructUnitGains(const std::array<float, 8>& gains,
                                                                    const LimiterChainParameters& params)
{
    if (multibandState == 3)
    {
        const float p = updateReconstructionWeights(params);
        // The conversion drops the fraction, so 2.9 still selects method 2.
        const int method = (int) params.reconstruction_method;
        StereoGain out{};
        for (int c = 0; c < 2; ++c)
            out[(size_t) c] = calculateReconstructedGR(gains[(size_t) c], gains[(size_t) (2 + c)],
                                                       gains[(size_t) (4 + c)], gains[(size_t) (6 + c)], method, p);
        return out;
    }

    // During start-up each channel takes its deepest band gain, whatever method is set. This path
    // neither needs nor updates the reconstruction weights.
    StereoGain out{};
    for (int c = 0; c < 2; ++c)
        out[(size_t) c] =
            std::min({gains[(size_t) c], gains[(size_t) (2 + c)], gains[(size_t) (4 + c)], gains[(size_t) (6 + c)]});
    return out;
}

// Returns a reference into the cache, which a later call may overwrite, so it is meant for use
// within the current sample or run. The call also refreshes enhancedAttack and enhancedRelease,
// which multibandEnhanced reads from the cache directly; it therefore has to come before that
// detector.
const OnyrLimiterChain::MultibandTimingParameters&
OnyrLimiterChain::multibandTiming(int kind, const LimiterChainParameters& params) noexcept
{
    // The kind's own attack and release times.
    float attack = params.attackLimiter1Slot1, release = params.releaseLimiter1Slot1;
    if (kind == kindSimple)
        attack = params.attackSimpleLimiter1Slot1, release = params.releaseSimpleLimiter1Slot1;
    else if (kind == kindStandard)
        attack = params.standardAttackL1S1, release = params.standardReleaseL1S1;
    else if (kind == kindEnhanced)
        attack = params.enhancedAttackL1S1, release = params.enhancedReleaseL1S1;
    auto& tc = timingCache;
    // The key holds the times, not the kind, so two kinds with equal times share the entry. The
    // sample rate belongs to it because the coefficients depend on it. A NaN parameter never
    // equals the cached one and causes a recomputation on each call.
    if (!tc.valid || tc.attack != attack || tc.release != release || tc.tilt != params.tone_balance
        || tc.amount != params.frequency_response || tc.attackScale != params.freq_attack_scale
        || tc.releaseScale != params.freq_release_scale || tc.scaleNew != params.attackReleaseScaleNew
        || tc.rate != sampleRate)
    {
        tc.timing =
            calculateMultibandTimingParameters(attack, release, params.tone_balance, params.frequency_response, params);
        for (size_t b = 0; b < 4; ++b)
        {
            const double ta = tc.timing.attackMs[b], tr = tc.timing.releaseMs[b];
            // The same time moves these followers faster than timeCoefficient would: for 10 ms at
            // 48000 Hz this gives about 0.9954, against 0.9979 there.
            tc.enhancedAttack[b] =
                (ta > 0.0 && sampleRate > 0.0) ? (float) std::exp(-ln9 / (sampleRate * ta / 1000.0)) : 0.0f;
            tc.enhancedRelease[b] =
                (tr > 0.0 && sampleRate > 0.0) ? (float) std::exp(-ln9 / (sampleRate * tr / 1000.0)) : 0.0f;
        }
        tc.attack = attack, tc.release = release, tc.tilt = params.tone_balance;
        tc.amount = params.frequency_response, tc.attackScale = params.freq_attack_scale;
        tc.releaseScale = params.freq_release_scale, tc.scaleNew = params.attackReleaseScaleNew;
        tc.rate = sampleRate;
        tc.valid = true;
    }
    return tc.timing;
}

// One sample through the multiband stage: split and thresholds, then timing, then the detector of
// the kind, which ends in the reconstruction of the two channel gains.
OnyrLimiterChain::StereoGain OnyrLimiterChain::processMultibandSample(float inL, float inR,
                                                                      const LimiterChainParameters& params,
                                                                      const BlockValues& values)
{
    const int kind = values.kind1;
    // Must come first: it sets bandThresholds for this sample and advances multibandState, both of
    // which the detector and the reconstruction read.
    const MultibandInputs in =
        prepareMultibandInputs(inL, inR, values.passThreshold, values.driveGain, params.tone_balance,
                               params.driveReductionScale, kind, params.useMathFunctions >= 0.5f, params);

    const MultibandTimingParameters& timing = multibandTiming(kind, params);

    switch (kind)
    {
        case kindSimple: return multibandSimple(in, timing, params, values);
        case kindStandard: return multibandStandard(in, timing, params, values);
        case kindEnhanced: return multibandEnhanced(in, timing, params, values);
        default: return multibandOnyr(in, timing, params, values);
    }
}

namespace
{
// Writes a magnitude into ring channel j at its write index and advances it; returns the new index.
inline int writeRing(juce::AudioBuffer<float>& ring, int j, int& w, float value, bool guard) noexcept
{
    const int L = ring.getNumSamples();
    // Without a ring, or without channel j in it, nothing is written and the index stays as it
    // was.
    if (L < 1 || j >= ring.getNumChannels())
        return w;
    // An index outside the ring, as can remain after its length has changed, starts again at 0
    // instead of writing out of bounds.
    if ((guard && w >= L) || w < 0 || w >= L)
        w = 0;
    ring.getWritePointer(j)[w] = value;
    w = w + 1 >= L ? 0 : w + 1;
    return w;
}

inline int clampWindow(int n, int L) noexcept
{
    // std::clamp needs an upper bound not below the lower one, hence the inner maximum. An empty
    // ring gives a window of 1.
    return std::clamp(n, 1, std::max(L, 1));
}

// Writes band-channel j's magnitude into its ring; returns the ring's maximum over the last n.
inline float feedBandWindow(OnyrSlidingMaxBank& bank, OnyrSlidingMaxBank::Handle& rows, juce::AudioBuffer<float>& ring,
                            int j, int& w, float m, int n, bool guard) noexcept
{
    // The ring is written first, so the bank receives it with the new magnitude in place and w
    // already one past it. feedBandWindowRun keeps the same order in its sample-by-sample part.
    writeRing(ring, j, w, m, guard);
    return bank.feedRetained(rows, &ring, j, n, m, ring.getReadPointer(j), ring.getNumSamples(), w);
}

// Band-channel j's window peak while the window is in use, otherwise its magnitude. The ring is
// fed while the window is in use and, with scaled timing, also while the hold path serves.
inline float bandWindowPeak(OnyrSlidingMaxBank& bank, OnyrSlidingMaxBank::Handle& rows, juce::AudioBuffer<float>& ring,
                            std::array<int, 8>& writeIndex, int j, float m, int n, bool guard, bool useWindow,
                            bool scaled) noexcept
{
    float peak = m;
    // The ring is fed for its content even where the result is discarded, so it already holds
    // recent magnitudes when the window takes over from the hold path.
    if ((useWindow || scaled) && ring.getNumSamples() >= 1 && j < ring.getNumChannels())
    {
        const float windowPeak = feedBandWindow(bank, rows, ring, j, writeIndex[(size_t) j], m, n, guard);
        if (useWindow)
            peak = windowPeak;
    }
    return peak;
}

// Band b's coefficients into the followers of its two channels, or (a time of 0) none; without
// scaled timing every band takes band 0's.
inline void setBandFollowerTiming(std::array<OnyrLimiterChain::EnvelopeFollower, 8>& followers,
                                  const OnyrLimiterChain::MultibandTimingParameters& timing, bool scaled) noexcept
{
    for (size_t j = 0; j < 8; ++j)
    {
        // Followers are ordered band by band with two channels each, so j / 2 is the band:
        // followers 4 and 5 take the times of band 2.
        const size_t src = scaled ? j / 2 : 0;
        auto& f = followers[j];
        f.attack = timing.attackMs[src] > 0.0f ? timing.attackCoefficient[src] : f.attack;
        f.release = timing.releaseMs[src] > 0.0f ? timing.releaseCoefficient[src] : f.release;
    }
}

// A detector ratio that is not finite or below zero counts as silence.
inline float sanitiseRatio(float r) noexcept
{
    return (!finite(r) || r < 0.0f) ? 0.0f : r;
}

// The window serves once the live chain has counted 16 samples of warm-up; the lane form and a
// forced hold stay on the hold path and do not count.
inline bool windowReady(int warmup, bool shadow, bool forceHold) noexcept
{
    return !shadow && warmup >= 16 && !forceHold;
}

inline void stepWarmup(int& warmup, bool shadow, bool forceHold) noexcept
{
    // Counting stops at 16, so the counter cannot overflow. From 0, samples 1 to 16 use the hold
    // path and the 17th is the first on the window, because callers ask windowReady before they
    // step.
    if (!shadow && !forceHold && warmup <= 15)
        ++warmup;
}

// Raises each channel's value to at least link times the other's, band by band. With a link of
// 0.5, values of 2 and 0.4 become 2 and 1; a link of 1 makes both equal to the larger.
inline void linkMax(std::array<float, 8>& v, float link) noexcept
{
    if (link <= 0.0f)
        return;
    for (int b = 0; b < 4; ++b)
    {
        // Both values are copied before either is written. Otherwise the right channel would be
        // linked to an already raised left one.
        const float l = v[(size_t) (2 * b)], r = v[(size_t) (2 * b + 1)];
        v[(size_t) (2 * b)] = std::max(l, link * r);
        v[(size_t) (2 * b + 1)] = std::max(r, link * l);
    }
}
} // namespace

// The per-sample form of the Onyr detector. processMultibandBlock switches from it to
// multibandOnyrRun within a block, and both use the same rings, filters and followers, so any
// change to the steps here has to be made in multibandOnyrRun and onyrRowStages too.
OnyrLimiterChain::StereoGain OnyrLimiterChain::multibandOnyr(const MultibandInputs& in,
                                                             const MultibandTimingParameters& timing,
                                                             const LimiterChainParameters& params,
                                                             const BlockValues& values)
{
    const bool scaled = params.attackReleaseScaleNew >= 0.5f;
    const bool useWindow = windowReady(onyr1.warmup, shadow, values.forceHold);
    const bool lowPassOn = params.maxFilterEnableLimiter1Slot1 >= 0.5f;
    auto& ring = mbOnyr.ring;
    const int L = ring.getNumSamples();
    const int n = clampWindow(values.lookOnyr1, L);
    const bool guard = indexGuard || shadow;

    // Peaks: the window of each band-channel's ring while it serves (the ring is fed then and,
    // with scaled timing, also while the hold path serves), otherwise the hold path's. The rows
    // of either are separate, so each path takes its eight band-channels in turn.
    std::array<float, 8> m{}, peak{};
    for (size_t j = 0; j < 8; ++j)
        m[j] = std::fabs(in.bandSamples[j]);
    peak = m;
    if ((useWindow || scaled) && L >= 1)
    {
        // If the ring has fewer than eight channels, the remaining band-channels keep the plain
        // magnitude as their peak while the window serves.
        const int rows = std::min(8, ring.getNumChannels());
        for (int j = 0; j < rows; ++j)
        {
            const float windowPeak = feedBandWindow(bank, mbOnyr.windowRows, ring, j, mbOnyr.writeIndex[(size_t) j],
                                                    m[(size_t) j], n, guard);
            if (useWindow)
                peak[(size_t) j] = windowPeak;
        }
    }
    // With scaled timing each band-channel has its own hold filter. Without it, filters 0 and 1
    // serve left and right and take four magnitudes per sample in band order, an order that
    // multibandOnyrRun has to reproduce.
    if (!useWindow)
        for (size_t j = 0; j < 8; ++j)
            peak[j] = mbOnyr.holdMax[scaled ? j : (j & 1)].process(m[j]);

    // Ratios to the band thresholds (the two channels of a band share one).
    std::array<float, 8> rho{};
    {
        // Each band threshold appears twice, to line up with the left and right peaks of its band.
        const f4 lowTheta{bandThresholds[0], bandThresholds[0], bandThresholds[1], bandThresholds[1]};
        const f4 highTheta{bandThresholds[2], bandThresholds[2], bandThresholds[3], bandThresholds[3]};
        simd::store(rho.data(), sanitisedRatios(simd::load(peak.data()) / lowTheta));
        simd::store(rho.data() + 4, sanitisedRatios(simd::load(peak.data() + 4) / highTheta));
    }
    if (lowPassOn)
    {
        for (size_t j = 0; j < 8; ++j)
        {
            // A filter can swing below zero, and a negative result is raised to 0. If the output
            // is not finite, the filter is reset, since its memory could otherwise carry the bad
            // value into the samples that follow.
            const float y = onyr1.lowPass[j].run(rho[j]);
            if (finite(y))
                rho[j] = std::max(y, 0.0f);
            else
            {
                onyr1.lowPass[j].reset();
                rho[j] = 0.0f;
            }
        }
    }
    // Stepped after the peaks are taken, so the choice of path made at the top holds for the whole
    // sample.
    stepWarmup(onyr1.warmup, shadow, values.forceHold);
    linkMax(rho, params.ch_link);

    // Followers: each band's coefficients in (a time of 0 keeps the follower's own), then one
    // step of each and its gain, the eight side by side.
    setBandFollowerTiming(onyr1.followers, timing, scaled);
    std::array<float, 8> level{}, attack{}, release{};
    for (size_t j = 0; j < 8; ++j)
    {
        const auto& f = onyr1.followers[j];
        level[j] = f.level;
        attack[j] = f.attack;
        release[j] = f.release;
    }
    // Keeps the ratios after low-pass and link, just before the followers. onyrRowStages stores
    // the last sample of a run at the same point.
    onyr1.ratios = rho;
    std::array<float, 8> gains{};
    for (size_t h = 0; h < 8; h += 4)
    {
        const f4 x = simd::load(rho.data() + h);
        const f4 l = simd::load(level.data() + h);
        // The choice moveFollower makes, four lanes at once: attack where the ratio exceeds the
        // level, release otherwise. The comparison uses the level from before this step.
        const f4 c = pick(x > l, simd::load(attack.data() + h), simd::load(release.data() + h));
        const f4 moved = x + (l - x) * c;
        simd::store(level.data() + h, moved);
        // The inverse is computed in all lanes, including those with a level of 0, and picked only
        // above 1. A level of 2 gives a gain of 0.5; a level that is not finite gives 1.
        simd::store(gains.data() + h, pick(isFinite(moved) & (moved > 1.0f), 1.0f / moved, simd::splat(1.0f)));
    }
    for (size_t j = 0; j < 8; ++j)
        onyr1.followers[j].level = level[j];
    // A gain here is 1 or the inverse of a finite level above 1 (in 0 … 1, at least the
    // inverse of the largest float), so the reconstruction's clamp would leave every one as is.
    return reconstructUnitGains(gains, params);
}

// Produces one gain pair per input sample. A null right input counts as silence, and gainRight is
// written all the same. The single-sample loop and the run continue on the same state, so the
// point where one hands over to the other should not change the gains.
void OnyrLimiterChain::processMultibandBlock(const float* left, const float* right, float inputGain, int count,
                                             const LimiterChainParameters& params, const BlockValues& values,
                                             float* gainLeft, float* gainRight)
{
    // Sample by sample: the kinds other than Onyr, the stage's first samples after a reset (its
    // start-up steps and the reconstruction's wait) and the Onyr warm-up, over which the peaks
    // move from the hold path to the window. The rest of the block goes through in runs.
    const int kind = values.kind1;
    // Any number other than the three named kinds counts as Onyr, as in the default of
    // processMultibandSample.
    const bool onyrKind = kind != kindSimple && kind != kindStandard && kind != kindEnhanced;
    const bool holdPath = shadow || values.forceHold;
    int i = 0;
    // The conditions are checked anew for each sample because processMultibandSample moves both
    // counters. The hold path does not count the warm-up, so waiting for it there would keep the
    // loop from ending early. From a fresh start, a block of 256 takes 16 single samples and
    // leaves 240 for the run.
    for (; i < count && (!onyrKind || multibandState != 3 || (!holdPath && onyr1.warmup < 16)); ++i)
    {
        const StereoGain g =
            processMultibandSample(left[i] * inputGain, right != nullptr ? right[i] * inputGain : 0.0f, params, values);
        gainLeft[i] = g[0];
        gainRight[i] = g[1];
    }
    if (i < count)
        multibandOnyrRun(left + i, right != nullptr ? right + i : nullptr, inputGain, count - i, params, values,
                         gainLeft + i, gainRight + i);
}

namespace
{
using Follower = OnyrLimiterChain::EnvelopeFollower;
using LowPassSection = OnyrLimiterChain::LowPass;

/** Eight rows of eight samples become eight samples of eight rows: afterwards x[k] holds sample
    k of rows 0 … 7 in its lanes (and the same step turns them back). */
__attribute__((always_inline)) inline void transposeEight(simd::f8* x) noexcept
{
    using simd::f8;
#define TESSALY_LOW(a, b) __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13)
#define TESSALY_HIGH(a, b) __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15)
    // First step of three. t0 interleaves rows 0 and 1: samples 0 and 1 of both in its lower half,
    // samples 4 and 5 in its upper half. t1 holds samples 2, 3, 6 and 7 in the same way.
    const f8 t0 = TESSALY_LOW(x[0], x[1]), t1 = TESSALY_HIGH(x[0], x[1]);
    const f8 t2 = TESSALY_LOW(x[2], x[3]), t3 = TESSALY_HIGH(x[2], x[3]);
    const f8 t4 = TESSALY_LOW(x[4], x[5]), t5 = TESSALY_HIGH(x[4], x[5]);
    const f8 t6 = TESSALY_LOW(x[6], x[7]), t7 = TESSALY_HIGH(x[6], x[7]);
#undef TESSALY_LOW
#undef TESSALY_HIGH
#define TESSALY_PAIRS_LOW(a, b) __builtin_shufflevector(a, b, 0, 1, 8, 9, 4, 5, 12, 13)
#define TESSALY_PAIRS_HIGH(a, b) __builtin_shufflevector(a, b, 2, 3, 10, 11, 6, 7, 14, 15)
    // Pairs from rows 0 to 3 join: u0 holds sample 0 of these rows in its lower half and sample 4
    // in its upper half. u4 is the same for rows 4 to 7.
    const f8 u0 = TESSALY_PAIRS_LOW(t0, t2), u1 = TESSALY_PAIRS_HIGH(t0, t2);
    const f8 u2 = TESSALY_PAIRS_LOW(t1, t3), u3 = TESSALY_PAIRS_HIGH(t1, t3);
    const f8 u4 = TESSALY_PAIRS_LOW(t4, t6), u5 = TESSALY_PAIRS_HIGH(t4, t6);
    const f8 u6 = TESSALY_PAIRS_LOW(t5, t7), u7 = TESSALY_PAIRS_HIGH(t5, t7);
#undef TESSALY_PAIRS_LOW
#undef TESSALY_PAIRS_HIGH
    // Joining the lower halves of u0 and u4 gives sample 0 of all eight rows, the upper halves
    // sample 4. That is why the results are written in the pairs 0 and 4, 1 and 5, 2 and 6, 3 and
    // 7.
    x[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
    x[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
    x[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
    x[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
    x[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
    x[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
    x[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
    x[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

/** From the peak rows on, for a run of n samples (band-channel j in row[j], band b's thresholds
    in theta[b]): the ratios, their low-passes, the channel link, the followers and the gains, each
    band-channel in its per-sample order, the rows taking each result in place; the last ratios
    to ratios. With weights, the weighted sums of each channel's gains (in band order) to outLeft
    and outRight. Wide: eight lanes to a register, the eight followers in one. */
template <bool Wide>
__attribute__((always_inline)) inline void
onyrRowStages(float (*row)[64], const float (*theta)[64], int n, bool lowPassOn, float link, Follower* followers,
              LowPassSection* lowPass, float* ratios, const float* weights, float* outLeft, float* outRight) noexcept
{
    using V = std::conditional_t<Wide, simd::f8, f4>;
    constexpr int W = (int) (sizeof(V) / sizeof(float));
    constexpr float largest = std::numeric_limits<float>::max();
    V zero, one, top;
    fillLanes(zero, 0.0f), fillLanes(one, 1.0f), fillLanes(top, largest);

    // Ratios to the band thresholds: one that is not finite or below zero becomes +0 (a ratio
    // kept is one in [-0, the largest float]).
    for (int j = 0; j < 8; ++j)
    {
        float* r = row[j];
        const float* t = theta[j / 2];
        int s = 0;
#pragma GCC unroll 4
        for (; s + W <= n; s += W)
        {
            V q, t4;
            simd::loadLanes(q, r + s), simd::loadLanes(t4, t + s);
            q = q / t4;
            simd::storeLanes(r + s, (q >= zero) & (q <= top) ? q : zero);
        }
        // The remaining samples go through sanitiseRatio, which gives the same values as the mask
        // above.
        for (; s < n; ++s)
            r[s] = sanitiseRatio(r[s] / t[s]);
    }
    if (lowPassOn)
        for (int j = 0; j < 8; ++j)
        {
            // Each filter step depends on the one before, so the samples go in order. The eight
            // filters are independent of each other, which is why a whole row can be finished
            // before the next begins.
            float* r = row[j];
            LowPassSection& lp = lowPass[j];
            for (int s = 0; s < n; ++s)
            {
                const float y = lp.run(r[s]);
                if (finite(y))
                    r[s] = std::max(y, 0.0f);
                else
                {
                    lp.reset();
                    r[s] = 0.0f;
                }
            }
        }
    if (link > 0.0f)
    {
        V k;
        fillLanes(k, link);
        for (int b = 0; b < 4; ++b)
        {
            float* l = row[2 * b];
            float* r = row[2 * b + 1];
            int s = 0;
            // std::max(a, link * c): the second only where it is greater.
            for (; s + W <= n; s += W)
            {
                // Both rows are loaded before either is stored, so each side is linked to the
                // other's value from before the link, as in linkMax.
                V a, c;
                simd::loadLanes(a, l + s), simd::loadLanes(c, r + s);
                const V kc = k * c, ka = k * a;
                simd::storeLanes(l + s, a < kc ? kc : a);
                simd::storeLanes(r + s, c < ka ? ka : c);
            }
            for (; s < n; ++s)
            {
                const float a = l[s], c = r[s];
                l[s] = std::max(a, link * c);
                r[s] = std::max(c, link * a);
            }
        }
    }
    // The linked ratios of the last sample, as multibandOnyr leaves them. This reads index n - 1,
    // so n has to be at least 1.
    for (int j = 0; j < 8; ++j)
        ratios[j] = row[j][n - 1];

    // Followers over their rows, the levels in place of the ratios: each lane one follower's steps
    // in sample order, the rows turned into samples W at a time.
    if constexpr (Wide)
    {
        using simd::f8;
        // One lane per follower. Attack and release are read once for the run, so
        // setBandFollowerTiming has to have set them before.
        f8 level, attack, release;
        for (int j = 0; j < 8; ++j)
        {
            level[j] = followers[j].level;
            attack[j] = followers[j].attack;
            release[j] = followers[j].release;
        }
        int s = 0;
        for (; s + 8 <= n; s += 8)
        {
            f8 x[8];
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j)
                simd::loadLanes(x[j], row[j] + s);
            // Turns eight rows of one band-channel each into eight vectors of one sample each, so
            // that a single vector step advances all eight followers by one sample.
            transposeEight(x);
#pragma GCC unroll 8
            // Each step starts from the level the step before has left, so these eight cannot be
            // reordered. The levels replace the ratios in x and go back to the rows after the
            // second transpose.
            for (int k = 0; k < 8; ++k)
                x[k] = level = x[k] + (level - x[k]) * (x[k] > level ? attack : release);
            transposeEight(x);
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j)
                simd::storeLanes(row[j] + s, x[j]);
        }
        for (; s < n; ++s)
        {
            f8 x;
            for (int j = 0; j < 8; ++j)
                x[j] = row[j][s];
            level = x + (level - x) * (x > level ? attack : release);
            for (int j = 0; j < 8; ++j)
                row[j][s] = level[j];
        }
        for (int j = 0; j < 8; ++j)
            followers[j].level = level[j];
    }
    else
        for (size_t first = 0; first < 8; first += 4)
        {
            auto* f = followers + first;
            f4 level{f[0].level, f[1].level, f[2].level, f[3].level};
            const f4 attack{f[0].attack, f[1].attack, f[2].attack, f[3].attack};
            const f4 release{f[0].release, f[1].release, f[2].release, f[3].release};
            // The same follower step for four band-channels. Bands 0 and 1 run through the whole
            // chunk first, then bands 2 and 3; after the link the bands no longer depend on each
            // other.
            auto step = [&](f4& x) noexcept {
                level = x + (level - x) * (x > level ? attack : release);
                x = level;
            };
            float* r0 = row[first];
            float* r1 = row[first + 1];
            float* r2 = row[first + 2];
            float* r3 = row[first + 3];
            int s = 0;
            for (; s + 4 <= n; s += 4)
            {
                f4 a = simd::load(r0 + s), b = simd::load(r1 + s), c = simd::load(r2 + s), d = simd::load(r3 + s);
                simd::transpose(a, b, c, d);
                step(a);
                step(b);
                step(c);
                step(d);
                simd::transpose(a, b, c, d);
                simd::store(r0 + s, a);
                simd::store(r1 + s, b);
                simd::store(r2 + s, c);
                simd::store(r3 + s, d);
            }
            for (; s < n; ++s)
            {
                f4 x{r0[s], r1[s], r2[s], r3[s]};
                step(x);
                r0[s] = x[0], r1[s] = x[1], r2[s] = x[2], r3[s] = x[3];
            }
            // Only the levels go back, so the next chunk or the per-sample form continues from
            // here.
            for (size_t q = 0; q < 4; ++q)
                f[q].level = level[q];
        }

    // The gains in place of the levels: 1, or the inverse of a finite level above 1 (so in 0 … 1,
    // as the reconstruction takes them).
    for (int j = 0; j < 8; ++j)
    {
        float* r = row[j];
        int s = 0;
#pragma GCC unroll 4
        for (; s + W <= n; s += W)
        {
            V e;
            simd::loadLanes(e, r + s);
            // A NaN level fails both comparisons and gives a gain of 1. The division runs in all
            // lanes, and its result is used only where the level is above 1.
            simd::storeLanes(r + s, (e <= top) & (e > one) ? one / e : one);
        }
        for (; s < n; ++s)
        {
            const float e = r[s];
            r[s] = (e <= largest && e > 1.0f) ? 1.0f / e : 1.0f;
        }
    }

    // The weighted sum of each channel's gains, in band order (channel c's bands are rows c,
    // c + 2, c + 4 and c + 6).
    if (weights == nullptr)
        return;
    // Reached only with weights, which the caller passes for method 1. Without them the rows keep
    // the band gains and the caller does the reconstruction.
    for (int c = 0; c < 2; ++c)
    {
        float* out = c == 0 ? outLeft : outRight;
        const float* g0 = row[c];
        const float* g1 = row[c + 2];
        const float* g2 = row[c + 4];
        const float* g3 = row[c + 6];
        V w0, w1, w2, w3;
        fillLanes(w0, weights[0]), fillLanes(w1, weights[1]), fillLanes(w2, weights[2]), fillLanes(w3, weights[3]);
        int s = 0;
        for (; s + W <= n; s += W)
        {
            V x0, x1, x2, x3;
            simd::loadLanes(x0, g0 + s), simd::loadLanes(x1, g1 + s);
            simd::loadLanes(x2, g2 + s), simd::loadLanes(x3, g3 + s);
            // Starts at zero and adds in band order, the same additions as the weighted sum in
            // calculateReconstructedGR, so both round alike.
            V sum = zero;
            sum += w0 * x0;
            sum += w1 * x1;
            sum += w2 * x2;
            sum += w3 * x3;
            simd::storeLanes(out + s, sum);
        }
        for (; s < n; ++s)
        {
            float sum = 0.0f;
            sum += weights[0] * g0[s];
            sum += weights[1] * g1[s];
            sum += weights[2] * g2[s];
            sum += weights[3] * g3[s];
            out[s] = sum;
        }
    }
}

#if SIMD_HAS_WIDE_FORMS
// The same with eight lanes to a register on 256-bit machines (no fused multiply-add).
SIMD_WIDE void onyrRowStagesWide(float (*row)[64], const float (*theta)[64], int n, bool lowPassOn, float link,
                                 Follower* followers, LowPassSection* lowPass, float* ratios, const float* weights,
                                 float* outLeft, float* outRight) noexcept
{
    onyrRowStages<true>(row, theta, n, lowPassOn, link, followers, lowPass, ratios, weights, outLeft, outRight);
}
#endif
} // namespace

// The block form of the Onyr detector, working in chunks of up to 64 samples. It relies on
// processMultibandBlock having brought multibandState to 3 and finished the warm-up, unless the
// hold path serves: it always reconstructs with weights and steps neither counter.
void OnyrLimiterChain::multibandOnyrRun(const float* left, const float* right, float inputGain, int count,
                                        const LimiterChainParameters& params, const BlockValues& values,
                                        float* gainLeft, float* gainRight) noexcept
{
    const int kind = values.kind1;
    // The first sample forms (or finds) the tone weights, the threshold base, the timing and the
    // reconstruction weights; every later sample of the block would find them unchanged.
    updateToneWeights(params.tone_balance);
    const float base = thresholdBase(values.passThreshold, values.driveGain, params.driveReductionScale, kind,
                                     params.useMathFunctions >= 0.5f, params);
    const MultibandTimingParameters& timing = multibandTiming(kind, params);
    const float power = updateReconstructionWeights(params);
    const int method = (int) params.reconstruction_method;

    const bool scaled = params.attackReleaseScaleNew >= 0.5f;
    // Holds for the whole run, since nothing below changes the warm-up or the values it depends
    // on.
    const bool useWindow = windowReady(onyr1.warmup, shadow, values.forceHold);
    const bool lowPassOn = params.maxFilterEnableLimiter1Slot1 >= 0.5f;
    const float link = params.ch_link;
    setBandFollowerTiming(onyr1.followers, timing, scaled);
    OnyrCrossoverFilter& crossover = crossovers[(size_t) std::clamp(kind, 0, 3)];
    auto& ring = mbOnyr.ring;
    const int L = ring.getNumSamples();
    const int window = clampWindow(values.lookOnyr1, L);
    // The band-channels whose ring is fed: while the window serves and, with scaled timing, also
    // while the hold path serves.
    const int fedRows = (useWindow || scaled) && L >= 1 ? std::min(8, ring.getNumChannels()) : 0;

    // A run of samples: the band thresholds of each, then the magnitudes, peaks, ratios,
    // followers and gains of each band-channel in a row of its own, then each sample's
    // reconstruction.
    constexpr int chunk = 64;
    // The chunk length has to match the rows of 64 that the helpers take. The hold sequences are
    // four times as long because a shared hold filter takes four bands per sample.
    alignas(16) float theta[4][chunk];
    alignas(16) float mag[8][chunk];
    alignas(16) float row[8][chunk];
    alignas(16) float band[8][chunk];
    alignas(16) float sequence[2][4 * chunk], held[2][4 * chunk];
    for (int done = 0; done < count;)
    {
        const int n = std::min(chunk, count - done);
        crossover.processRows(left + done, right != nullptr ? right + done : nullptr, inputGain, n, band);
        splitThresholdRows(band, toneWeights.data(), base, n, theta, mag);
        // Leaves the thresholds of the last sample in the member, as the per-sample form does.
        for (size_t b = 0; b < 4; ++b)
            bandThresholds[b] = theta[b][n - 1];

        // Peaks: the ring window's, the hold path's, or (a band-channel without a ring while the
        // window serves) the magnitude itself.
        for (int j = 0; j < 8; ++j)
        {
            // With a ring of six channels, for example, rows 0 to 5 take the window's peaks and
            // rows 6 and 7 copy their magnitudes.
            if (j < fedRows)
                feedBandWindowRun(j, window, mag[j], row[j], n);
            else if (useWindow)
                std::copy(mag[j], mag[j] + n, row[j]);
        }
        // Has to follow the ring feed: with scaled timing that feed has already put window peaks
        // into the rows, and the hold path's peaks replace them here.
        if (!useWindow)
        {
            const bool wideHold = simd::wideFormsOn();
            const auto holdPair = [wideHold](OnyrMaxFilter& first, OnyrMaxFilter& second, const float* a,
                                             const float* b, float* heldA, float* heldB, int size) {
#if SIMD_HAS_WIDE_FORMS
                if (wideHold)
                    OnyrMaxFilter::processMagnitudesPairWide(first, second, a, b, heldA, heldB, size);
                else
#endif
                    OnyrMaxFilter::processMagnitudesPairNarrow(first, second, a, b, heldA, heldB, size);
            };
            if (scaled)
                // The two channels of a band side by side.
                for (size_t j = 0; j < 8; j += 2)
                    holdPair(mbOnyr.holdMax[j], mbOnyr.holdMax[j + 1], mag[j], mag[j + 1], row[j], row[j + 1], n);
            else
            {
                // Without scaled timing the band-channels of one channel share a hold filter, which
                // takes them band by band, sample by sample: one run of 4n magnitudes in that order
                // per channel (the two channels' runs side by side), its held values dealt back to
                // the bands' rows.
                for (size_t c = 0; c < 2; ++c)
                    for (int s = 0; s < n; ++s)
                        for (size_t b = 0; b < 4; ++b)
                            sequence[c][4 * s + (int) b] = mag[2 * b + c][s];
                // Band b of sample s sits at 4 * s + b, so band 2 of sample 5 is entry 22. The
                // filter thus sees the same order as in multibandOnyr, where the four bands of a
                // sample come before the next sample.
                holdPair(mbOnyr.holdMax[0], mbOnyr.holdMax[1], sequence[0], sequence[1], held[0], held[1], 4 * n);
                for (size_t c = 0; c < 2; ++c)
                    for (int s = 0; s < n; ++s)
                        for (size_t b = 0; b < 4; ++b)
                            row[2 * b + c][s] = held[c][4 * s + (int) b];
            }
        }

        float* outLeft = gainLeft + done;
        float* outRight = gainRight + done;
        // Only method 1 is summed inside onyrRowStages. For the others the null pointer makes it
        // stop at the band gains, which the loop below then combines.
        const float* weights = method == 1 ? reconstructionWeights.data() : nullptr;
#if SIMD_HAS_WIDE_FORMS
        if (simd::wideFormsOn())
            onyrRowStagesWide(row, theta, n, lowPassOn, link, onyr1.followers.data(), onyr1.lowPass.data(),
                              onyr1.ratios.data(), weights, outLeft, outRight);
        else
#endif
            onyrRowStages<false>(row, theta, n, lowPassOn, link, onyr1.followers.data(), onyr1.lowPass.data(),
                                 onyr1.ratios.data(), weights, outLeft, outRight);
        if (method != 1)
            for (int s = 0; s < n; ++s)
            {
                // Even rows belong to the left channel and odd rows to the right, bands ascending.
                outLeft[s] = calculateReconstructedGR(row[0][s], row[2][s], row[4][s], row[6][s], method, power);
                outRight[s] = calculateReconstructedGR(row[1][s], row[3][s], row[5][s], row[7][s], method, power);
            }
        done += n;
    }
}

// Feeds one band-channel's magnitudes to its ring and to the bank, and writes the window peak of
// each sample. The caller passes only a j that the ring has, and only when the ring is not empty,
// since neither is checked here.
void OnyrLimiterChain::feedBandWindowRun(int j, int window, const float* magnitudes, float* peaks, int n) noexcept
{
    auto& ring = mbOnyr.ring;
    const int L = ring.getNumSamples();
    float* data = ring.getWritePointer(j);
    int& w = mbOnyr.writeIndex[(size_t) j];
    // Sample by sample while the bank has to find the row or rebuild its window from the ring;
    // the rest goes into the row in one push and into the ring in runs.
    int s = 0;
    // The condition is asked again before each sample, so the loop stops as soon as the bank
    // reports the row as steady.
    for (; s < n && !bank.retainedSteady(mbOnyr.windowRows, j, window, L); ++s)
    {
        if (w < 0 || w >= L)
            w = 0;
        data[w] = magnitudes[s];
        w = w + 1 >= L ? 0 : w + 1;
        // The ring already holds the new magnitude and w already points past it, the state in
        // which feedBandWindow calls the bank.
        peaks[s] = bank.feedRetained(mbOnyr.windowRows, &ring, j, window, magnitudes[s], data, L, w);
    }
    if (s < n)
    {
        // This call takes no ring, so the ring is brought up to date right after it. Without that,
        // a later rebuild of the window would read old magnitudes.
        bank.feedRetainedSteady(mbOnyr.windowRows, j, magnitudes + s, peaks + s, n - s);
        if (w < 0 || w >= L)
            w = 0;
        // The copy is split where the ring wraps. Each piece takes size magnitudes, beginning from
        // places into the rest, to ring position at. The returned index is where the next write
        // goes.
        w = onyr::detail::forRingRuns(L, w, n - s, [&](int at, int from, int size) {
            std::copy(magnitudes + s + from, magnitudes + s + from + size, data + at);
        });
    }
}

// A limiter in decibels: ring window, soft-knee gain computer, smoothing of the gain change, then
// a link on the finished gains. Unlike the other kinds it has no warm-up and no hold path, and it
// smooths the gain change instead of a level ratio.
OnyrLimiterChain::StereoGain OnyrLimiterChain::multibandSimple(const MultibandInputs& in,
                                                               const MultibandTimingParameters& timing,
                                                               const LimiterChainParameters& params,
                                                               const BlockValues& values)
{
    const bool scaled = params.attackReleaseScaleNew >= 0.5f;
    // The coefficients are formed on the first sample and after timingChanged is set, not when the
    // passed timing differs. Whoever changes the times or the rate has to set that flag for the
    // change to take effect here.
    if (!mbSimple.initialised || mbSimple.timingChanged)
    {
        mbSimple.initialised = true;
        mbSimple.timingChanged = false;
        for (int b = 0; b < 4; ++b)
        {
            const int src = scaled ? b : 0;
            const double ta = timing.attackMs[(size_t) src], tr = timing.releaseMs[(size_t) src];
            mbSimple.attackCoefficient[(size_t) b] =
                (ta > 0.0 && sampleRate > 0.0) ? std::exp(-ln9 / (ta / 1000.0 * sampleRate)) : 0.0;
            mbSimple.releaseCoefficient[(size_t) b] =
                (tr > 0.0 && sampleRate > 0.0) ? std::exp(-ln9 / (tr / 1000.0 * sampleRate)) : 0.0;
        }
    }

    auto& ring = mbSimple.ring;
    const int L = ring.getNumSamples();
    const int n = values.lookSimple1;
    const double W = params.kneeWidthSimpleLimiter1Slot1;
    // 2 to the power -52, about -313 dB, keeps the logarithm finite when the peak is 0.
    const double floorLevel = std::ldexp(1.0, -52);
    std::array<float, 8> g{};
    for (int j = 0; j < 8; ++j)
    {
        const int b = j / 2;
        const float s = in.bandSamples[(size_t) j];
        float peak = s;
        if (L >= 1 && j < ring.getNumChannels())
        {
            int& w = mbSimple.writeIndex[(size_t) j];
            w = std::clamp(w, 0, L - 1);
            const int writePos = w;
            float* data = ring.getWritePointer(j);
            data[writePos] = s;
            w = w + 1 >= L ? 0 : w + 1;
            if (n >= 2)
            {
                const int m = L < 3 ? 1 : L - 1;
                const int look = std::min(n, m);
                // The window starts look samples before the newest one, and adding L keeps the
                // dividend from going negative. With L = 100, writePos = 3 and a look of 10, it
                // starts at 93 and its 11 samples run over the end of the ring to 3.
                int p = (writePos + L - look) % L;
                p = std::clamp(p, 0, L - 1);
                const int count = std::min(L, look + 1);
                peak = ringWindowMax(data, L, p, count);
            }
        }
        const double x = 20.0 * std::log10(std::max((double) std::fabs(peak), floorLevel));
        // A threshold of zero or below has no logarithm and counts as -100 dB, which is also the
        // lowest value a positive one can give.
        const double T = bandThresholds[(size_t) b] > 0.0f
                             ? std::max(20.0 * std::log10((double) bandThresholds[(size_t) b]), -100.0)
                             : -100.0;
        const double o = x - T;
        // Above the knee the output is the threshold, below it the input. Within half a width W of
        // the threshold, a parabola joins the two: with W = 6 the reduction is 0 at o = -3, 9 / 12
        // = 0.75 dB at o = 0 and 3 dB at o = 3. A width of 0 skips the parabola and its division.
        double y = 2.0 * o > W ? T : x;
        if (W != 0.0 && 2.0 * std::fabs(o) <= W)
            y = x - (o + W / 2.0) * (o + W / 2.0) / (2.0 * W);
        const double change = y - x;
        double& state = mbSimple.gainDb[(size_t) j];
        // The change is 0 or negative, so a value at or below the state means more reduction and
        // takes the attack.
        const double c =
            change <= state ? mbSimple.attackCoefficient[(size_t) b] : mbSimple.releaseCoefficient[(size_t) b];
        state = c * state + (1.0 - c) * change;
        g[(size_t) j] = onyr::floatPowerOfTen(state / 20.0);
    }
    const float link = params.ch_link;
    if (link > 0.0f)
    {
        for (int b = 0; b < 4; ++b)
        {
            // Pulls each channel towards the lower of the two gains. With a link of 0.5, gains of
            // 0.5 and 1 become 0.5 and 0.75. These are gains and not ratios, so the minimum takes
            // the part that the maximum has in linkMax.
            const float l = g[(size_t) (2 * b)], r = g[(size_t) (2 * b + 1)];
            const float m = std::min(l, r);
            g[(size_t) (2 * b)] = link * m + (1.0f - link) * l;
            g[(size_t) (2 * b + 1)] = link * m + (1.0f - link) * r;
        }
    }
    return reconstructMultibandOutput(g, params);
}

// The frame shared by the Standard and Enhanced detectors. ratioOf runs once for each band-channel
// and may advance rings and filters; gainOf follows in a second pass, because the link needs the
// ratios of both channels first. linkedToo names a second set of values to link in the same way,
// or is null.
template <typename RatioOf, typename GainOf>
OnyrLimiterChain::StereoGain OnyrLimiterChain::bandDetector(int& warmup, const LimiterChainParameters& params,
                                                            const BlockValues& values, std::array<float, 8>* linkedToo,
                                                            RatioOf&& ratioOf, GainOf&& gainOf)
{
    const bool scaled = params.attackReleaseScaleNew >= 0.5f;
    const bool useWindow = windowReady(warmup, shadow, values.forceHold);
    std::array<float, 8> rho{};
    for (int j = 0; j < 8; ++j)
        rho[(size_t) j] = ratioOf(j, useWindow);
    // After the ratios, so all eight used the same path, and before the gains, which do not depend
    // on the count.
    stepWarmup(warmup, shadow, values.forceHold);
    linkMax(rho, params.ch_link);
    if (linkedToo != nullptr)
        linkMax(*linkedToo, params.ch_link);
    std::array<float, 8> gains{};
    for (int j = 0; j < 8; ++j)
        gains[(size_t) j] = gainOf(j, scaled ? j / 2 : 0, rho[(size_t) j]);
    return reconstructMultibandOutput(gains, params);
}

// Adds to the common frame a crest measurement, from a slow and a fast mean square, that can steer
// the follower's times, and a second-order filter over the follower's level.
OnyrLimiterChain::StereoGain OnyrLimiterChain::multibandStandard(const MultibandInputs& in,
                                                                 const MultibandTimingParameters& timing,
                                                                 const LimiterChainParameters& params,
                                                                 const BlockValues& values)
{
    auto& ring = mbStandard.ring;
    const int L = ring.getNumSamples();
    const int n = clampWindow(values.lookStandard1, L);
    const int mode = (int) params.standardAutoEnvModeL1S1;
    const double fsd = sampleRate;
    const float trans = params.standardAutoEnvTransL1S1;
    // The share of the old mean square that is kept, with trans as the time constant in
    // milliseconds. A time or rate of zero or below gives 0, and both means then equal the current
    // square.
    const float c = mbStandard.meanSquare.get(trans, fsd, [&]() noexcept {
        return (fsd > 0.0 && trans > 0.0f) ? (float) std::exp(-1000.0 / (fsd * (double) trans)) : 0.0f;
    });
    const bool autoAttack = params.standardAutoEnvEnabledL1S1 >= 0.5f;
    const bool autoRelease = params.standardAutoReleaseEnabledL1S1 >= 0.5f;
    const float fs = (float) sampleRate;
    // The crest detector's inputs: the band sample, or (any other mode) the one the ring delays.
    std::array<float, 8> v{};
    const auto ratioOf = [&](int j, bool useWindow) noexcept {
        const int b = j / 2;
        const float s = in.bandSamples[(size_t) j];
        const float m = std::fabs(s);
        float delayed = 0.0f, windowPeak = m;
        if (L >= 1 && j < ring.getNumChannels())
        {
            int& w = mbStandard.writeIndex[(size_t) j];
            if ((indexGuard || shadow) && (w >= L || w < 0))
                w = 0;
            w = std::clamp(w, 0, L - 1);
            // Reads the entry n places before the write position. With w = 2, n = 5 and L = 100
            // the remainder is -3, which becomes 97. When n equals L this is the very entry about
            // to be overwritten, so the read has to come before feedBandWindow.
            int p = (w - n) % L;
            if (p < 0)
                p += L;
            delayed = ring.getReadPointer(j)[p];
            windowPeak = feedBandWindow(bank, mbStandard.windowRows, ring, j, w, m, n, true);
        }
        // The hold filter advances only while the hold path serves and stands still once the
        // window has taken over. The ring, by contrast, is fed on both paths.
        const float peak = useWindow ? windowPeak : mbStandard.holdMax[(size_t) j].process(m);
        const float theta = bandThresholds[(size_t) b];
        v[(size_t) j] = mode == 0 ? s : delayed;
        // A threshold that is tiny or not finite is replaced by 1e-6, written as a factor of a
        // million. A signal over such a threshold counts as far too loud and not as silent.
        return sanitiseRatio((theta > 0.000001f && finite(theta)) ? peak / theta : peak * 1000000.0f);
    };
    const auto gainOf = [&](int j, int b, float rho) noexcept {
        const float q2 = v[(size_t) j] * v[(size_t) j];
        float& slow = mbStandard.slowMeanSquare[(size_t) j];
        float& fast = mbStandard.fastMeanSquare[(size_t) j];
        // Both means decay with the same coefficient, but the fast one jumps to a larger square at
        // once. They drift apart after a peak and come together on a steady signal.
        slow = c * slow + (1.0f - c) * q2;
        fast = std::max(q2, c * fast + (1.0f - c) * q2);

        auto& f = mbStandard.followers[(size_t) j];
        // The band's fixed times go in on each sample, before the automatic timing, which runs
        // only when one of its switches is on. Both come before the follower moves, so the new
        // times already count for this ratio.
        applyBandTiming(f, timing, (size_t) b);
        if ((autoAttack || autoRelease) && fs > 0.0f)
            applyStandardTiming(f, fast, slow, timing.attackMs[(size_t) b], timing.releaseMs[(size_t) b], autoAttack,
                                autoRelease);
        moveFollower(f, rho);

        auto& sec = mbStandard.sections[(size_t) j];
        const float x = (finite(f.level) && f.level >= 0.0f) ? f.level : 0.0f;
        // A second-order recursive filter over the level, with two past inputs and two past
        // outputs as its memory. The memory is moved on before the result is checked.
        float y = sec.b0 * x + sec.b1 * sec.x1 + sec.b2 * sec.x2 - sec.a1 * sec.y1 - sec.a2 * sec.y2;
        sec.x2 = sec.x1;
        sec.x1 = x;
        sec.y2 = sec.y1;
        sec.y1 = y;
        // Clearing the memory keeps a bad output from feeding back into later samples. This sample
        // then passes with a gain of 1.
        if (!finite(y) || y < 0.0f)
        {
            sec.clearMemory();
            y = 0.0f;
        }
        return std::clamp(y > 1.0f ? 1.0f / y : 1.0f, 0.0f, 1.0f);
    };
    return bandDetector(mbStandard.warmup, params, values, &v, ratioOf, gainOf);
}

// Takes its coefficients from timingCache and not from the timing argument, so multibandTiming has
// to have run for this kind beforehand, as processMultibandSample ensures.
OnyrLimiterChain::StereoGain OnyrLimiterChain::multibandEnhanced(const MultibandInputs& in,
                                                                 const MultibandTimingParameters&,
                                                                 const LimiterChainParameters& params,
                                                                 const BlockValues& values)
{
    const bool scaled = params.attackReleaseScaleNew >= 0.5f;
    auto& ring = mbEnhanced.ring;
    const int L = ring.getNumSamples();
    const int n = clampWindow(values.lookEnhanced1, L);
    const int maxLength = (int) params.enhancedMaxFilterLengthL1S1;
    // The hold time in whole samples; adding 0.5 before the fraction is dropped rounds it. 2.5 ms
    // at 48000 Hz gives 120.
    const int hold = (int) (sampleRate * params.enhancedMaxFilterHoldL1S1 / 1000.0 + 0.5);
    const int averageLength = (int) params.enhancedRunningAvgSizeL1S1;
    const float w = std::clamp(params.enhancedRunningAvgWeightL1S1, 0.0f, 1.0f);
    const int avgSize = mbEnhanced.averageRing.getNumSamples();
    const auto ratioOf = [&](int j, bool useWindow) noexcept {
        const int b = j / 2;
        const float m = std::fabs(in.bandSamples[(size_t) j]);
        float peak = bandWindowPeak(bank, mbEnhanced.windowRows, ring, mbEnhanced.writeIndex, j, m, n,
                                    indexGuard || shadow, useWindow, scaled);
        // The hold path replaces the value from bandWindowPeak, which with scaled timing has still
        // fed the ring.
        if (!useWindow)
            peak = enhancedHoldPeak(mbEnhanced.maxRing, mbEnhanced.holdRows, mbEnhanced.maxIndex[(size_t) j],
                                    mbEnhanced.heldPeak[(size_t) j], mbEnhanced.holdCounter[(size_t) j], j, m,
                                    maxLength, hold);
        float r = sanitiseRatio(peak / bandThresholds[(size_t) b]);
        if (averageLength >= 1 && avgSize >= 1 && j < mbEnhanced.averageRing.getNumChannels())
        {
            const int N = std::min(avgSize, averageLength);
            // The average uses only the first N entries of its ring, so an index left from a
            // longer average returns to 0.
            int& ai = mbEnhanced.averageIndex[(size_t) j];
            if (ai < 0 || ai >= N)
                ai = 0;
            float* data = mbEnhanced.averageRing.getWritePointer(j);
            // The sum takes in the new ratio and drops the one it replaces, so the cost does not
            // grow with N. This only holds if the entry is overwritten after it has been
            // subtracted, as the next line does.
            mbEnhanced.runningSum[(size_t) j] += r - data[ai];
            data[ai] = r;
            ai = (ai + 1) % N;
            // The average can raise the ratio but not lower it, so peaks pass at once and fade
            // slowly. With w = 0.5, a ratio of 0.5 under an average of 1.5 becomes 1, while a
            // ratio of 2 over an average of 1 stays 2.
            r = std::max(r, w * mbEnhanced.runningSum[(size_t) j] / (float) N + (1.0f - w) * r);
        }
        return r;
    };
    const auto gainOf = [&](int j, int b, float rho) noexcept {
        const float aC = timingCache.enhancedAttack[(size_t) b];
        const float rC = timingCache.enhancedRelease[(size_t) b];
        float& level = mbEnhanced.smoothedLevel[(size_t) j];
        // A rising ratio takes the attack, anything else the release. The level starts each sample
        // from where the last one left it, and only its part above 1 turns into gain reduction.
        const float c = rho > level ? aC : rC;
        level = c * level + (1.0f - c) * rho;
        return level > 1.0f ? 1.0f / level : 1.0f;
    };
    return bandDetector(mbEnhanced.warmup, params, values, nullptr, ratioOf, gainOf);
}
