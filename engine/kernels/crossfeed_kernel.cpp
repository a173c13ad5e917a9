/*
 * Mixes a low-passed copy of each channel into the other, at the host rate or between an up- and a
 * down-conversion, and then optionally evens out the level. crossfeed_process_init must run before
 * the first crossfeed_process, which carries the delay sample, filter states, converters and level
 * gains from call to call in one state struct. Gains and filter coefficients are recomputed only
 * when their settings change. Audio is channel-major: the whole left channel, then the whole right
 * one. The 256-bit forms handle as many whole groups as fit and leave the remaining samples to
 * plain loops.
 */
#include "engine/kernels/crossfeed_kernel.h"

#include "engine/kernels/simd_lanes.h"
#include "engine/kernels/sos_runtime_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kEps = 2.220446049250313e-16;
constexpr double kPi = 3.14159265358979323846;

double roundHalfAway(double v)
{
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Clearing isSetUp makes crossfeed_process zero the state once more at the filter's next use.
void resetBiquad(crossfeed_Biquad* b)
{
    b->isSetUp = 0;
    std::memset(b->z, 0, sizeof(b->z));
}

void setIdentity(double* b, double* a)
{
    b[0] = 1.0;
    b[1] = 0.0;
    b[2] = 0.0;
    a[0] = 1.0;
    a[1] = 0.0;
    a[2] = 0.0;
}

struct Rates
{
    // Enters the coefficient formulas only; the choice of converters rests on the conversion field
    // alone.
    double designRate;
    int conversion; // 0 none, 4 or 2
};

// The factor tells how far the host rate already lies above its base rate, and the design rate is
// raised only while that falls short of the option's target. With option 1, 48000 Hz gives 192000,
// while a host at 192000 has factor 4 and keeps its own rate. Rates not listed count from 48000
// with a factor of at least 1.
Rates chooseRates(double fs, int option, bool legacyWarping)
{
    double base = 48000.0;
    int factor = 1;
    if (fs == 44100.0)
    {
        base = 44100.0;
        factor = 1;
    }
    else if (fs == 48000.0)
    {
        base = 48000.0;
        factor = 1;
    }
    else if (fs == 88200.0)
    {
        base = 44100.0;
        factor = 2;
    }
    else if (fs == 96000.0)
    {
        base = 48000.0;
        factor = 2;
    }
    else if (fs == 176400.0)
    {
        base = 44100.0;
        factor = 4;
    }
    else if (fs == 192000.0)
    {
        base = 48000.0;
        factor = 4;
    }
    else
        factor = std::max(static_cast<int>(roundHalfAway(fs / 48000.0)), 1);

    Rates r{fs, 0};
    const int optionFactor = option >= 2 ? 8 : 4;
    if (option >= 1 && factor < optionFactor)
        r.designRate = option == 1 ? base * 4.0 : base * 8.0;
    // Comes after the option's choice so that it overrides the design rate; the conversion below
    // is unaffected.
    if (legacyWarping)
        r.designRate = fs;
    if (option >= 1)
    {
        if (fs == 44100.0 || fs == 48000.0)
            r.conversion = 4;
        else if (fs == 88200.0 || fs == 96000.0)
            r.conversion = 2;
    }
    return r;
}

void computeCoefficients(crossfeed_process_State* s, double designRate, double cutoff, double highshelf,
                         double feedbackDb, double boostDb, double enableFc, double approach)
{
    const double nyquist = designRate / 2.0;
    // The floor keeps the logarithm below finite: a boost of 0 dB would otherwise make k zero.
    const double k = std::max(1.0 - std::pow(10.0, -boostDb / 20.0), kEps);
    double fsh = highshelf;
    if (enableFc == 0.0)
    {
        // Without an explicit shelf frequency, the shelf is placed relative to the cutoff, one
        // octave per 12 dB. A boost of 6 dB gives k = 0.499, or 6.04 dB; with a feedback of 4.5 dB
        // that is 0.128 octaves, so a cutoff of 700 Hz puts the shelf near 765 Hz. At 0 dB boost
        // the value runs into the limit of 10 octaves, and the outer clamp then keeps the shelf at
        // or below Nyquist.
        const double octaves = std::clamp((-20.0 * std::log10(k) - feedbackDb) / 12.0, -10.0, 10.0);
        fsh = std::clamp(cutoff * std::pow(2.0, octaves), 20.0, nyquist);
    }

    if (approach == 0.0)
    {
        // First-order low-pass by the bilinear transform. The clamp keeps the tangent away from
        // its pole at Nyquist and K above zero.
        const double K = std::tan(kPi / 2.0 * std::clamp(cutoff / nyquist, 1e-5, 0.99999));
        const double g = std::pow(10.0, -feedbackDb / 20.0);
        s->crossB[0] = g * K / (K + 1.0);
        s->crossB[1] = s->crossB[0];
        s->crossB[2] = 0.0;
        s->crossA[0] = 1.0;
        s->crossA[1] = (K - 1.0) / (K + 1.0);
        s->crossA[2] = 0.0;

        // High shelf in the well-known audio cookbook form: unity gain at DC, and A squared, which
        // is the full boost, at Nyquist. At 0 dB A is 1, numerator and denominator coincide, and
        // the filter passes its input unchanged.
        const double A = std::pow(10.0, boostDb / 40.0);
        const double w = kPi * std::clamp(fsh / nyquist, 1e-5, 0.99999);
        const double alpha = std::sin(w) / 2.0 * std::sqrt(A + 1.0 / A + 2.0);
        const double sq = 2.0 * std::sqrt(A) * alpha;
        const double c = std::cos(w);
        // All shelf coefficients are divided by a0, because the filter loops take the leading
        // denominator coefficient to be 1 and never read it.
        const double a0 = (A + 1.0) - (A - 1.0) * c + sq;
        s->directB[0] = A * ((A + 1.0) + (A - 1.0) * c + sq) / a0;
        s->directB[1] = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
        s->directB[2] = A * ((A + 1.0) + (A - 1.0) * c - sq) / a0;
        s->directA[0] = 1.0;
        s->directA[1] = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
        s->directA[2] = ((A + 1.0) - (A - 1.0) * c - sq) / a0;
    }
    else
    {
        // One-pole low-pass with unity gain at DC, since 1 - p over 1 - p is 1. A cutoff of 700 Hz
        // at a design rate of 192000 gives p = 0.977.
        const double p = std::exp(-2.0 * kPi * cutoff / designRate);
        s->crossB[0] = 1.0 - p;
        s->crossB[1] = 0.0;
        s->crossB[2] = 0.0;
        s->crossA[0] = 1.0;
        s->crossA[1] = -p;
        s->crossA[2] = 0.0;

        const double q = std::exp(-2.0 * kPi * fsh / designRate);
        const double G = std::pow(10.0, boostDb / 20.0);
        // The gain at DC works out to G * (1 - k). For a positive boost that is 1, as 1 - k is
        // then the inverse of G, so the lows stay put while the highs rise towards G.
        s->directB[0] = G * (1.0 - k * (1.0 - q));
        s->directB[1] = -q * G;
        s->directB[2] = 0.0;
        s->directA[0] = 1.0;
        s->directA[1] = -q;
        s->directA[2] = 0.0;
    }
}

// Clears the run-time history after a change of host rate or target option.
void resetHistory(crossfeed_process_State* s)
{
    sosprocv2_converter_bank_reset(&s->converters);
    resetBiquad(&s->direct);
    resetBiquad(&s->cross);
    for (int ch = 0; ch < 2; ++ch)
    {
        s->regulationGain[ch] = 1.0;
        s->limiterGain[ch] = 1.0;
        s->inputRms[ch] = 0.0;
        s->outputRms[ch] = 0.0;
        s->lastSample[ch] = 0.0;
    }
    s->firstBlock = 1;
    // The design rate depends on the host rate and the option, which are not among the compared
    // coefficient inputs, so the coefficients have to be invalidated here. The cached gains depend
    // on neither and stay valid.
    s->coefficientsValid = 0;
}

// An empty run gives 0 for both values instead of dividing by zero. For the samples 3 and -4 the
// RMS is 3.54 and the peak 4.
void rms_and_peak(const double* x, int n, double& rms, double& peak)
{
    double sum = 0.0;
    peak = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += x[i] * x[i];
        peak = std::max(peak, std::fabs(x[i]));
    }
    rms = n > 0 ? std::sqrt(sum / n) : 0.0;
}

// Linear factors, applied in this order: direct and cross weigh the filter outputs, mid and side
// scale their sum and difference, and wet and dry mix the result with the unfiltered input.
struct PathGains
{
    double direct, cross, mid, side, wet, dry;
};

// Both filters of both channels, one channel per lane, over the rows at the working rate: every
// lane keeps the scalar recursion's order of operations, and the cross path swaps the lanes.
__attribute__((always_inline)) inline void filterRows(simd::Biquad2& directState, simd::Biquad2& crossState,
                                                      const PathGains& g, const double* X, int rows, double* directL,
                                                      double* directR)
{
    using simd::d2;
    // Local copies, so that the states stay in registers: the output rows could alias them.
    simd::Biquad2 direct = directState;
    simd::Biquad2 cross = crossState;
    const d2 vgd = simd::splat(g.direct), vgx = simd::splat(g.cross), vmid = simd::splat(g.mid);
    const d2 vside = simd::splat(g.side), vwet = simd::splat(g.wet), vdry = simd::splat(g.dry);
    // Halving is exact scaling by a power of two, so x * 0.5 is x / 2 bit for bit, without a
    // division per row.
    const d2 half = simd::splat(0.5);
    const double* inL = X;
    const double* inR = X + rows;
    for (int i = 0; i < rows; ++i)
    {
        const d2 v = {inL[i], inR[i]};
        const d2 yd = direct.run(v);
        const d2 yc = cross.run(v);
        const d2 c = vgd * yd + vgx * simd::swap(yc); // (cL, cR)
        // Both lanes of mid hold the same value, while side has opposite signs, so adding them
        // restores left and right. With c = (1, 0.5), mid gain 1 and side gain 2, mid is 0.75 and
        // side is 0.5 and -0.5, giving 1.25 and 0.25. With both gains at 1, c comes back.
        const d2 mid = vmid * (c + simd::swap(c)) * half;
        const d2 side = vside * (c - simd::swap(c)) * half; // (side, -side)
        const d2 out = vwet * (mid + side) + vdry * v;
        directL[i] = out[0];
        directR[i] = out[1];
    }
    // The caller's states must receive the advanced values, or the next block would start from old
    // history and click.
    directState = direct;
    crossState = cross;
}

// The same rows on 256-bit machines: one register holds both paths of both channels (direct
// left, direct right, cross left, cross right), so one biquad step advances all four
// recursions, each lane in the scalar order (no fused multiply-add).
#if SIMD_HAS_WIDE_FORMS
typedef double d4 __attribute__((vector_size(32)));

SIMD_WIDE inline d4 joinLanes(simd::d2 low, simd::d2 high) noexcept
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3);
}

SIMD_WIDE void filterRowsWide(simd::Biquad2& direct, simd::Biquad2& cross, const PathGains& g, const double* X,
                              int rows, double* directL, double* directR)
{
    using simd::d2;
    const d4 b0 = joinLanes(direct.b0, cross.b0), b1 = joinLanes(direct.b1, cross.b1);
    const d4 b2 = joinLanes(direct.b2, cross.b2), a1 = joinLanes(direct.a1, cross.a1);
    const d4 a2 = joinLanes(direct.a2, cross.a2);
    // Lanes 0 and 1 belong to the direct path, left and right, and lanes 2 and 3 to the cross
    // path; the split at the end of the function depends on this order.
    d4 s1 = joinLanes(direct.s1, cross.s1), s2 = joinLanes(direct.s2, cross.s2);
    const d4 pathGains = {g.direct, g.direct, g.cross, g.cross};
    const d2 vmid = simd::splat(g.mid), vside = simd::splat(g.side);
    const d2 vwet = simd::splat(g.wet), vdry = simd::splat(g.dry);
    const d2 half = simd::splat(0.5);
    const double* inL = X;
    const double* inR = X + rows;
    int i = 0;
    // Four rows at a time: the recursions advance row by row as below, and the four rows' outputs
    // are then mixed on columns (one signal of four rows per register), each lane in the order of
    // the row-by-row form. Where that form's right lane adds cR + cL, this adds cL + cR once for
    // both channels: addition is commutative, so the sum is the same.
    {
        const d4 gd4 = {g.direct, g.direct, g.direct, g.direct}, gx4 = {g.cross, g.cross, g.cross, g.cross};
        const d4 mid4 = {g.mid, g.mid, g.mid, g.mid}, side4 = {g.side, g.side, g.side, g.side};
        const d4 wet4 = {g.wet, g.wet, g.wet, g.wet}, dry4 = {g.dry, g.dry, g.dry, g.dry};
        const d4 half4 = {0.5, 0.5, 0.5, 0.5};
        for (; i + 4 <= rows; i += 4)
        {
            d4 l, r;
            __builtin_memcpy(&l, inL + i, sizeof l);
            __builtin_memcpy(&r, inR + i, sizeof r);
            const d4 even = __builtin_shufflevector(l, r, 0, 4, 2, 6); // (L0, R0, L2, R2)
            const d4 odd = __builtin_shufflevector(l, r, 1, 5, 3, 7);  // (L1, R1, L3, R3)
            d4 y[4];
            // Each entry holds one row as (L, R, L, R), feeding the same input pair to the direct
            // lanes and the cross lanes.
            const d4 x[4] = {
                __builtin_shufflevector(even, even, 0, 1, 0, 1), __builtin_shufflevector(odd, odd, 0, 1, 0, 1),
                __builtin_shufflevector(even, even, 2, 3, 2, 3), __builtin_shufflevector(odd, odd, 2, 3, 2, 3)};
            for (int k = 0; k < 4; ++k)
            {
                y[k] = b0 * x[k] + s1;
                // s1 needs the s2 of the row before, so it must be updated before s2 is
                // overwritten. For the same reason the rows cannot be filtered in parallel, only
                // the four lanes.
                s1 = b1 * x[k] - a1 * y[k] + s2;
                s2 = b2 * x[k] - a2 * y[k];
            }
            // Columns: direct left, direct right, cross left, cross right of the four rows.
            simd::transpose(y[0], y[1], y[2], y[3]);
            // The left output takes the right channel's cross signal, y[3], and the right output
            // below takes the left one's, y[2]. This is the channel swap that the row-by-row form
            // does with a shuffle.
            const d4 cl = gd4 * y[0] + gx4 * y[3];
            const d4 cr = gd4 * y[1] + gx4 * y[2];
            const d4 mid = mid4 * (cl + cr) * half4;
            const d4 sideL = side4 * (cl - cr) * half4;
            const d4 sideR = side4 * (cr - cl) * half4;
            const d4 outL = wet4 * (mid + sideL) + dry4 * l;
            const d4 outR = wet4 * (mid + sideR) + dry4 * r;
            __builtin_memcpy(directL + i, &outL, sizeof outL);
            __builtin_memcpy(directR + i, &outR, sizeof outR);
        }
    }
    // Finishes the up to three rows left over, continuing from the same s1 and s2: of 10 rows, 8
    // go through the loop above and 2 through this one.
    for (; i < rows; ++i)
    {
        const d2 v = {inL[i], inR[i]};
        const d4 x = __builtin_shufflevector(v, v, 0, 1, 0, 1);
        const d4 y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        const d4 weighted = pathGains * y; // (gd yd, gx yc)
        // (cL, cR) = gd yd + gx swap(yc)
        const d2 c =
            __builtin_shufflevector(weighted, weighted, 0, 1) + __builtin_shufflevector(weighted, weighted, 3, 2);
        const d2 mid = vmid * (c + simd::swap(c)) * half;
        const d2 side = vside * (c - simd::swap(c)) * half; // (side, -side)
        const d2 out = vwet * (mid + side) + vdry * v;
        directL[i] = out[0];
        directR[i] = out[1];
    }
    direct.s1 = __builtin_shufflevector(s1, s1, 0, 1);
    cross.s1 = __builtin_shufflevector(s1, s1, 2, 3);
    direct.s2 = __builtin_shufflevector(s2, s2, 0, 1);
    cross.s2 = __builtin_shufflevector(s2, s2, 2, 3);
}
#endif

using simd::finiteOrZero;

#if SIMD_HAS_WIDE_FORMS
// Returns how many samples were done, a multiple of 8, and the caller must finish the rest: for n
// = 13 it returns 8. With Finite set, the replacement comes after the multiplication, so a product
// that overflows is caught as well.
template <bool Finite>
SIMD_WIDE int scaleRunWide(const double* x, int n, double g, double* y)
{
    const d4 vg = {g, g, g, g};
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        d4 a, b;
        __builtin_memcpy(&a, x + i, sizeof a);
        __builtin_memcpy(&b, x + i + 4, sizeof b);
        a *= vg;
        b *= vg;
        if constexpr (Finite)
        {
            simd::makeFiniteOrZero(a);
            simd::makeFiniteOrZero(b);
        }
        __builtin_memcpy(y + i, &a, sizeof a);
        __builtin_memcpy(y + i + 4, &b, sizeof b);
    }
    return i;
}
#endif

// y[i] = x[i] * g for i < n (y does not overlap x), or finiteOrZero(x[i] * g) if Finite.
template <bool Finite = false>
void scaleRun(const double* x, int n, double g, double* y)
{
    int i = 0;
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        i = scaleRunWide<Finite>(x, n, g, y);
#endif
    // Starts where the wide form stopped, or at 0 if it did not run, so each sample is written
    // once. A count of zero writes nothing, which a one-sample block relies on.
    for (; i < n; ++i)
        y[i] = Finite ? finiteOrZero(x[i] * g) : x[i] * g;
}

// Both forms take and leave the states in the same layout and keep the same order of operations,
// so the caller need not know which one ran.
void filterRowsAny(simd::Biquad2& direct, simd::Biquad2& cross, const PathGains& g, const double* X, int rows,
                   double* directL, double* directR)
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        filterRowsWide(direct, cross, g, X, rows, directL, directR);
        return;
    }
#endif
    filterRows(direct, cross, g, X, rows, directL, directR);
}
} // namespace

#if SIMD_HAS_WIDE_FORMS
namespace
{
// Converts whole groups of four and returns the number converted; for n = 10 that is 8, and
// crossfeed_widen does the last two.
SIMD_WIDE int widenWide(const float* x, int n, double* y)
{
    typedef float f4 __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        f4 v;
        __builtin_memcpy(&v, x + i, sizeof v);
        const d4 w = __builtin_convertvector(v, d4);
        __builtin_memcpy(y + i, &w, sizeof w);
    }
    return i;
}

SIMD_WIDE int narrowWide(const double* x, int n, float* y)
{
    typedef float f4 __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        d4 v;
        __builtin_memcpy(&v, x + i, sizeof v);
        const f4 w = __builtin_convertvector(v, f4);
        __builtin_memcpy(y + i, &w, sizeof w);
    }
    return i;
}
} // namespace
#endif

extern "C" void crossfeed_widen(const float* x, int n, double* y)
{
    int i = 0;
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        i = widenWide(x, n, y);
#endif
    for (; i < n; ++i)
        y[i] = static_cast<double>(x[i]);
}

// Rounds to float without clipping, so values beyond full scale keep their size.
extern "C" void crossfeed_narrow(const double* x, int n, float* y)
{
    int i = 0;
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        i = narrowWide(x, n, y);
#endif
    for (; i < n; ++i)
        y[i] = static_cast<float>(x[i]);
}

// Leaves every cache invalid, so the first crossfeed_process computes gains and coefficients
// whatever the settings are. The identity coefficients are placeholders until then.
extern "C" void crossfeed_process_init(crossfeed_process_State* s)
{
    sosprocv2_converter_bank_install(&s->converters);
    s->isInitialised = 1;
    resetBiquad(&s->direct);
    resetBiquad(&s->cross);
    setIdentity(s->crossB, s->crossA);
    setIdentity(s->directB, s->directA);
    s->coefficientsValid = 0;
    for (double& v : s->coefficientInputs)
        v = -1.0;
    s->gainsValid = 0;
    // No real host rate is negative, so the first call sees a change of rate and runs
    // resetHistory.
    s->lastHostRate = -1.0;
    s->lastTargetOption = -1.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        s->lastSample[ch] = 0.0;
        s->regulationGain[ch] = 1.0;
        s->limiterGain[ch] = 1.0;
        s->inputRms[ch] = 0.0;
        s->outputRms[ch] = 0.0;
    }
    s->firstBlock = 1;
}

// The tests must stay in step with the conversion choice in chooseRates, including the rounding of
// the option. Without conversion, the one sample is the delay that crossfeed_process applies
// itself.
extern "C" int crossfeed_latency_samples(double fs, double cf_targetSampleRate)
{
    if (roundHalfAway(cf_targetSampleRate) < 1.0)
        return 1;
    if (fs == 44100.0 || fs == 48000.0)
        return 36;
    if (fs == 88200.0 || fs == 96000.0)
        return 14;
    return 1;
}

extern "C" void crossfeed_process(crossfeed_process_State* s, const double* input, const unsigned int inputSize[2],
                                  double* output, unsigned int outputSize[2], double, double, double, double fs,
                                  double cf_cutoff, double cf_highshelf, double cf_feedback_param_db,
                                  double cf_boost_db, double cf_enable_fc, double cf_approach, double cf_focus,
                                  double cf_width, double cf_input, double cf_output, double cf_wetdry,
                                  double cf_bypass, double cf_Regulate, double cf_peak_smoother, double cf_rms_smoother,
                                  double cf_limiter_release, double cf_targetSampleRate, double cf_legacyWarping,
                                  double cf_max_gain_db, double cf_min_gain_db, double cf_limiter_threshold,
                                  double cf_OutTrim)
{
    const int m = static_cast<int>(std::min<unsigned int>(inputSize[0], CROSSFEED_MAX_ROWS));
    outputSize[0] = static_cast<unsigned int>(m);
    outputSize[1] = 2;

    // 1. First call after initialisation: every converter and filter is set up at first use.
    if (s->isInitialised)
    {
        // The flag means that the first call is still to come, so it is cleared here rather than
        // set.
        s->isInitialised = 0;
        resetBiquad(&s->direct);
        resetBiquad(&s->cross);
    }

    // 2. A new host rate or option starts the run-time history afresh.
    if (fs != s->lastHostRate || cf_targetSampleRate != s->lastTargetOption)
    {
        resetHistory(s);
        s->lastHostRate = fs;
        s->lastTargetOption = cf_targetSampleRate;
    }
    // An empty call must leave before the delay step, which would otherwise read the sample at
    // index -1. A change of rate has been handled by then, and the output size is already set to 0
    // rows.
    if (m <= 0)
        return;

    // 3. The target option; conversion runs only for a positive option.
    const int option = static_cast<int>(roundHalfAway(cf_targetSampleRate));

    // 4. One-sample delay of both channels: each channel's first sample is the last one of the
    // call before.
    double before[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        before[ch] = s->firstBlock ? 0.0 : s->lastSample[ch];
        // Saved ahead of the bypass branch, so that switching bypass on or off leaves no gap in
        // the delay. Blocks 1, 2, 3 and 4, 5, 6 come out delayed as 0, 1, 2 and 3, 4, 5.
        s->lastSample[ch] = input[ch * m + m - 1];
    }
    s->firstBlock = 0;

    // 5. Bypass: the delayed input as it is.
    if (cf_bypass != 0.0)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            output[ch * m] = before[ch];
            std::memcpy(output + ch * m + 1, input + ch * m, sizeof(double) * static_cast<size_t>(m - 1));
        }
        // Filter states, converters and level gains stay frozen during bypass and resume from
        // their old values afterwards.
        return;
    }

    // The call's gains, functions of eight settings alone: kept from the last call that had
    // the same settings, which most calls of a run have.
    const double gainInputsNow[8] = {
        cf_input, cf_feedback_param_db, cf_boost_db, cf_wetdry, cf_focus, cf_width, cf_output, cf_OutTrim};
    // The comparison is bytewise, so a NaN setting matches itself and does not force a
    // recomputation on each call.
    if (!s->gainsValid || std::memcmp(gainInputsNow, s->gainInputs, sizeof(gainInputsNow)) != 0)
    {
        s->inputGain = std::pow(10.0, cf_input / 20.0);
        s->feedbackGain = std::pow(10.0, -(cf_feedback_param_db + kEps) / 20.0);
        s->directGain = std::pow(10.0, -(0.78 * cf_boost_db + kEps) / 20.0);
        const double t = (cf_wetdry / 100.0) * kPi / 2.0;
        const double sw = std::sin(t);
        const double cw = std::cos(t);
        // Scales the sine and cosine so that wet and dry add up to 1 over the range 0 to 100. At
        // 50 both are 0.707, their sum is 1.414, and each gain becomes 0.5. The lower limit of 1
        // keeps settings outside the range from raising the gains.
        const double norm = 1.0 / std::max(sw + cw, 1.0);
        s->wetGain = sw * norm;
        s->dryGain = cw * norm;
        s->midGain = std::pow(10.0, cf_focus / 20.0);
        s->sideGain = std::pow(10.0, cf_width / 20.0);
        s->outputGain = std::pow(10.0, cf_output / 20.0) * std::pow(10.0, -cf_OutTrim / 20.0);
        std::memcpy(s->gainInputs, gainInputsNow, sizeof(gainInputsNow));
        s->gainsValid = 1;
    }

    // 6. Input gain at the host rate, on the delayed input. A sample that is not finite (or
    // overflows with the gain) is taken as silence here, before it reaches the filters or the
    // level regulation, whether or not the converters run: one bad sample costs one sample.
    const double inGain = s->inputGain;
    // This block must stay untouched until the end of the call, because the level regulation
    // measures it as the input reference.
    double* x = s->hostBlock;
    for (int ch = 0; ch < 2; ++ch)
    {
        x[ch * m] = finiteOrZero(before[ch] * inGain);
        scaleRun<true>(input + ch * m, m - 1, inGain, x + ch * m + 1);
    }

    // 7.-8. Rates and (lazily) coefficients.
    const Rates rates = chooseRates(fs, option, cf_legacyWarping != 0.0);
    const double inputsNow[7] = {cf_cutoff,    cf_highshelf, cf_feedback_param_db, cf_boost_db,
                                 cf_enable_fc, cf_approach,  cf_legacyWarping};
    bool changed = !s->coefficientsValid;
    // Stops at the first difference. A NaN differs from itself, so with a NaN setting the
    // coefficients are computed anew on each call.
    for (int i = 0; i < 7 && !changed; ++i)
        changed = inputsNow[i] != s->coefficientInputs[i];
    if (changed)
    {
        computeCoefficients(s, rates.designRate, cf_cutoff, cf_highshelf, cf_feedback_param_db, cf_boost_db,
                            cf_enable_fc, cf_approach);
        std::memcpy(s->coefficientInputs, inputsNow, sizeof(inputsNow));
        s->coefficientsValid = 1;
    }

    // 9. Path gains.
    const double gx = s->feedbackGain;
    const double gd = s->directGain;

    // 10. Up-conversion.
    const double* X = x;
    int rows = m;
    sosprocv2_Interpolator* up = nullptr;
    sosprocv2_Decimator* down = nullptr;
    if (rates.conversion != 0)
    {
        up = sosprocv2_converter_bank_up(&s->converters, fs);
        down = sosprocv2_converter_bank_down(&s->converters, fs);
    }
    // Conversion needs both directions; if either converter is missing, the block is filtered at
    // the host rate.
    if (up != nullptr && down != nullptr)
    {
        const int inSize[2] = {m, 2};
        int outSize[2] = {0, 0};
        if (rates.conversion == 4)
            cf_SampleRateConverter_stepImpl(up, x, inSize, s->highIn, outSize);
        else
            cf_b_SampleRateConverter_stepIm(up, x, inSize, s->highIn, outSize);
        rows = std::clamp(outSize[0], 0, CROSSFEED_MAX_HIGH_ROWS);
        X = s->highIn;
    }
    else
    {
        // From here on a null up also tells the later step that there is nothing to convert back.
        up = nullptr;
    }

    // 11.-14. Filtering, channel swap, mid/side and wet/dry at the working rate.
    double* y = s->highOut;
    double* directL = y;
    // The right channel follows the left directly at the working row count, the layout in which
    // the down-converter is handed the block.
    double* directR = y + rows;
    const double wet = s->wetGain;
    const double dry = s->dryGain;
    const double midGain = s->midGain;
    const double sideGain = s->sideGain;

    // Both filters of both channels advance side by side (filterRows).
    {
        using simd::d2;
        if (!s->direct.isSetUp)
        {
            std::memset(s->direct.z, 0, sizeof(s->direct.z));
            s->direct.isSetUp = 1;
        }
        if (!s->cross.isSetUp)
        {
            std::memset(s->cross.z, 0, sizeof(s->cross.z));
            s->cross.isSetUp = 1;
        }
        // Both channels share one set of coefficients but keep separate states: z[channel][0]
        // becomes s1 and z[channel][1] becomes s2. The write-back after filtering must use the
        // same mapping.
        simd::Biquad2 direct{simd::splat(s->directB[0]),
                             simd::splat(s->directB[1]),
                             simd::splat(s->directB[2]),
                             simd::splat(s->directA[1]),
                             simd::splat(s->directA[2]),
                             d2{s->direct.z[0][0], s->direct.z[1][0]},
                             d2{s->direct.z[0][1], s->direct.z[1][1]}};
        simd::Biquad2 cross{simd::splat(s->crossB[0]),
                            simd::splat(s->crossB[1]),
                            simd::splat(s->crossB[2]),
                            simd::splat(s->crossA[1]),
                            simd::splat(s->crossA[2]),
                            d2{s->cross.z[0][0], s->cross.z[1][0]},
                            d2{s->cross.z[0][1], s->cross.z[1][1]}};
        const PathGains gains{gd, gx, midGain, sideGain, wet, dry};
        filterRowsAny(direct, cross, gains, X, rows, directL, directR);
        for (int c = 0; c < 2; ++c)
        {
            s->direct.z[c][0] = direct.s1[c];
            s->direct.z[c][1] = direct.s2[c];
            s->cross.z[c][0] = cross.s1[c];
            s->cross.z[c][1] = cross.s2[c];
        }
    }

    // 15. Back to the host rate.
    double* yh = y;
    int outRows = rows;
    if (up != nullptr)
    {
        const int inSize[2] = {rows, 2};
        int outSize[2] = {0, 0};
        if (rates.conversion == 4)
            cf_c_SampleRateConverter_stepIm(down, y, inSize, s->hostOut, outSize);
        else
            cf_d_SampleRateConverter_stepIm(down, y, inSize, s->hostOut, outSize);
        // When the converter returns exactly m rows, the right channel already starts at index m
        // and the block below is skipped.
        outRows = std::clamp(outSize[0], 0, m);
        yh = s->hostOut;
        if (outRows < m)
        {
            // Keep the channel-major layout of m rows: move the right channel and pad with zeros.
            for (int i = 0; i < outRows; ++i)
                yh[m + i] = yh[outSize[0] + i];
            for (int i = outRows; i < m; ++i)
            {
                yh[i] = 0.0;
                yh[m + i] = 0.0;
            }
        }
    }

    // 16. Level regulation and limiter, one gain per channel per call.
    if (cf_Regulate != 0.0)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            double ri, qi, ro, qo;
            rms_and_peak(x + ch * m, m, ri, qi);
            double* ych = yh + ch * m;
            rms_and_peak(ych, m, ro, qo);
            // Smoothed once per call and not per sample, so the time it takes depends on the block
            // length. With a smoother of 0.9, a tenth of the new level enters on each call.
            const double Si = s->inputRms[ch] * cf_rms_smoother + (1.0 - cf_rms_smoother) * ri;
            const double So = s->outputRms[ch] * cf_rms_smoother + (1.0 - cf_rms_smoother) * ro;
            // Compares the peak-to-RMS ratios of input and output and applies half of the
            // deviation: with 4 at the input and 2 at the output the quotient is 2 and kc 1.5. The
            // small constants prevent division by zero in silence.
            const double kc = 1.0 + 0.5 * ((qi / (ri + kEps)) / (qo / (ro + kEps) + kEps) - 1.0);
            // The last constant keeps the logarithm finite. If input and output have been silent
            // since the reset, the value is about -313 dB, so the clamp below settles on the
            // minimum gain.
            double targetDb = 20.0 * std::log10((Si / (So + kEps)) * kc + kEps);
            // The upper bound is raised to the minimum if the two settings are crossed, since
            // std::clamp requires ordered bounds; the minimum then wins.
            targetDb = std::clamp(targetDb, cf_min_gain_db, std::max(cf_min_gain_db, cf_max_gain_db));
            const double gt = std::pow(10.0, targetDb / 20.0);
            const double g = s->regulationGain[ch] * cf_peak_smoother + (1.0 - cf_peak_smoother) * gt;
            double peak = 0.0;
            for (int i = 0; i < m; ++i)
            {
                ych[i] *= g;
                // The peak is taken after the regulation gain, so the limiter sees the level it
                // has to hold.
                peak = std::max(peak, std::fabs(ych[i]));
            }
            const double a = std::min(cf_limiter_threshold / (peak + kEps), 1.0);
            // The outer minimum lets the gain fall at once but rise only gradually. With a
            // threshold of 0.9 and a peak of 1.2, L is at most 0.75 on this very call; coming back
            // from 0.5 with a = 1 and a release of 0.9, it is 0.55. The output gain follows later,
            // so the threshold does not bound the final output.
            const double L = std::min(a, s->limiterGain[ch] * cf_limiter_release + (1.0 - cf_limiter_release) * a);
            for (int i = 0; i < m; ++i)
                ych[i] *= L;
            s->regulationGain[ch] = g;
            s->inputRms[ch] = Si;
            s->outputRms[ch] = So;
            s->limiterGain[ch] = L;
        }
    }

    // 17. Output gain and trim.
    scaleRun(yh, 2 * m, s->outputGain, output);
}
