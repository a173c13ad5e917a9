#include "engine/kernels/loudness_momentary.h"

#include "engine/kernels/simd_lanes.h"

#include <cmath>
#include <cstring>

#if SIMD_HAS_WIDE_FORMS
#include <immintrin.h>
#endif

namespace
{
constexpr double kRates[LDMOM_FILTER_RATES] = {44100.0,  48000.0,  88200.0,  96000.0,
                                               176400.0, 192000.0, 352800.0, 384000.0};

// K-weighting at 48 kHz: the pre-filter and the revised low-frequency B-curve.
constexpr double kStage1At48k[6] = {1.53512485958697,  -2.69169618940638, 1.19839281085285, 1.0,
                                    -1.69065929318241, 0.73248077421585};
constexpr double kStage2At48k[6] = {1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621};

constexpr double kSilence = -100.0;

bool stable(const double* c)
{
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) && std::isfinite(c[4])
           && std::isfinite(c[5]) && std::fabs(c[5]) < 1.0 && std::fabs(c[4]) < 1.0 + c[5];
}

void initialiseFilter(ldmom_Filter* f, double rate)
{
    f->rate = rate;
    std::memcpy(f->stage1, kStage1At48k, sizeof(kStage1At48k));
    std::memcpy(f->stage2, kStage2At48k, sizeof(kStage2At48k));
    ldmom_convertToFs(f->stage1, rate);
    ldmom_convertToFs(f->stage2, rate);
    std::memset(f->states, 0, sizeof(f->states));
    f->setupState = LDMOM_FILTER_LIVE;
    f->terminated = 0;
}

ldmom_Filter* selectFilter(loudness_momentary_State* st, double sampleRate)
{
    for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
        if (sampleRate == kRates[i])
        {
            ldmom_Filter* f = &st->filters[i];
            if (f->setupState != LDMOM_FILTER_LIVE)
                initialiseFilter(f, kRates[i]);
            return f;
        }

    ldmom_Filter* other = &st->otherRate;
    if (other->setupState != LDMOM_FILTER_LIVE || other->rate != sampleRate)
        initialiseFilter(other, sampleRate);
    if (stable(other->stage1) && stable(other->stage2))
        return other;
    // Too low a rate for the weighting to exist there: use the last instance instead.
    ldmom_Filter* last = &st->filters[LDMOM_FILTER_RATES - 1];
    if (last->setupState != LDMOM_FILTER_LIVE)
        initialiseFilter(last, kRates[LDMOM_FILTER_RATES - 1]);
    return last;
}

// The end of a piece for one channel: its filter states and sum are kept when all are finite.
// Otherwise samples beyond any meaningful level overflowed the weighting: the piece is dropped
// and the weighting restarts from silence, so nothing non-finite stays in the state.
inline void keepOrRestart(double* states, double s1, double s2, double t1, double t2, double sum, double& runningSum)
{
    if (std::isfinite(s1) && std::isfinite(s2) && std::isfinite(t1) && std::isfinite(t2) && std::isfinite(sum))
    {
        states[0] = s1;
        states[1] = s2;
        states[2] = t1;
        states[3] = t2;
        runningSum = sum;
    }
    else
    {
        states[0] = states[1] = states[2] = states[3] = 0.0;
    }
}

// Stage k of the weighting (0: the pre-filter, 1: the low-frequency curve) for both channels
// (left in lane 0), with the filter's states.
__attribute__((always_inline)) inline simd::Biquad2 stageOf(const ldmom_Filter* f, int k) noexcept
{
    using simd::d2;
    using simd::splat;
    const double* c = k == 0 ? f->stage1 : f->stage2;
    const double* sl = f->states[0];
    const double* sr = f->states[1];
    return simd::Biquad2{splat(c[0]),
                         splat(c[1]),
                         splat(c[2]),
                         splat(c[4]),
                         splat(c[5]),
                         d2{sl[2 * k], sr[2 * k]},
                         d2{sl[2 * k + 1], sr[2 * k + 1]}};
}

// Frame i of both channels. A lane is finite when its magnitude is at most the largest double
// (false for NaN); a lane that is not becomes +0, as std::isfinite(x) ? x : 0.0 gives.
__attribute__((always_inline)) inline simd::d2 finiteFrame(const double* left, const double* right, int i) noexcept
{
    const simd::d2 raw = {left[i], right[i]};
    const simd::i2 bits = simd::bitsOf(raw);
    const simd::i2 finite = simd::doubleOf(bits & simd::i2{0x7fffffffffffffffLL, 0x7fffffffffffffffLL})
                            <= simd::splat(1.7976931348623157e308);
    return simd::doubleOf(bits & finite);
}

// Filters count samples of both channels through both stages, side by side (left in lane 0),
// adding each z^2 / w to the channel's running sum in turn (so the sums do not depend on how the
// stream is split). Each lane keeps the scalar order of operations.
__attribute__((always_inline)) inline void filterAndIntegrate(ldmom_Filter* f, const double* left, const double* right,
                                                              int count, double w, double* runningSum)
{
    using simd::d2;
    const d2 vw = simd::splat(w);
    simd::Biquad2 first = stageOf(f, 0);
    simd::Biquad2 second = stageOf(f, 1);
    d2 sum = {runningSum[0], runningSum[1]};
    for (int i = 0; i < count; ++i)
    {
        const d2 z = second.run(first.run(finiteFrame(left, right, i)));
        sum += z * z / vw;
    }
    for (int c = 0; c < 2; ++c)
        keepOrRestart(f->states[c], first.s1[c], first.s2[c], second.s1[c], second.s2[c], sum[c], runningSum[c]);
}

#if SIMD_HAS_WIDE_FORMS
typedef double d4 __attribute__((vector_size(32)));

// A biquad of four lanes, each with its own coefficients and states, in the order of
// simd::Biquad2 (no fused multiply-add), so each lane's results are those of the two-lane form.
struct WideBiquad
{
    d4 b0, b1, b2, a1, a2, s1, s2;
};

SIMD_WIDE __attribute__((always_inline)) inline d4 runWide(WideBiquad& q, d4 x) noexcept
{
    const d4 y = q.b0 * x + q.s1;
    q.s1 = q.b1 * x - q.a1 * y + q.s2;
    q.s2 = q.b2 * x - q.a2 * y;
    return y;
}

// The two halves of a register (the cast leaves the upper half to the insertion, sparing a
// clearing copy), and the lower half of one.
SIMD_WIDE __attribute__((always_inline)) inline d4 joinWide(simd::d2 low, simd::d2 high) noexcept
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

SIMD_WIDE __attribute__((always_inline)) inline simd::d2 lowHalf(d4 v) noexcept
{
    return _mm256_castpd256_pd128(v);
}

// The same filtering on 256-bit machines, with the two stages in one register: each step runs
// the first stage on frame i (lanes 0 and 1) and the second stage on the first stage's output
// for frame i - 1 (lanes 2 and 3), so both stages of both channels advance in one biquad step.
// The first frame's first stage runs before the steps and the last frame's second stage after
// them. Every lane sees the operations of filterAndIntegrate in their order, and the sums take
// each z^2 / w in frame order, so the results are the same bit for bit.
SIMD_WIDE void filterAndIntegrateWide(ldmom_Filter* f, const double* left, const double* right, int count, double w,
                                      double* runningSum)
{
    using simd::d2;
    const d2 vw = simd::splat(w);
    simd::Biquad2 first = stageOf(f, 0);
    simd::Biquad2 second = stageOf(f, 1);
    d2 sum = {runningSum[0], runningSum[1]};
    if (count > 0)
    {
        d2 y = first.run(finiteFrame(left, right, 0));
        if (count > 1)
        {
            WideBiquad both{joinWide(first.b0, second.b0), joinWide(first.b1, second.b1), joinWide(first.b2, second.b2),
                            joinWide(first.a1, second.a1), joinWide(first.a2, second.a2), joinWide(first.s1, second.s1),
                            joinWide(first.s2, second.s2)};
            // Lanes 0 and 1 of the sums take the first stage's squares and are dropped.
            d4 sums = joinWide(simd::splat(0.0), sum);
            const d4 w4 = {w, w, w, w};
#pragma GCC unroll 2
            for (int i = 1; i < count; ++i)
            {
                const d4 out = runWide(both, joinWide(finiteFrame(left, right, i), y));
                sums += out * out / w4;
                y = lowHalf(out);
            }
            first.s1 = lowHalf(both.s1);
            first.s2 = lowHalf(both.s2);
            second.s1 = __builtin_shufflevector(both.s1, both.s1, 2, 3);
            second.s2 = __builtin_shufflevector(both.s2, both.s2, 2, 3);
            sum = __builtin_shufflevector(sums, sums, 2, 3);
        }
        const d2 z = second.run(y);
        sum += z * z / vw;
    }
    for (int c = 0; c < 2; ++c)
        keepOrRestart(f->states[c], first.s1[c], first.s2[c], second.s1[c], second.s2[c], sum[c], runningSum[c]);
}
#endif

void filterAndIntegrateAny(ldmom_Filter* f, const double* left, const double* right, int count, double w,
                           double* runningSum)
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        filterAndIntegrateWide(f, left, right, count, w, runningSum);
        return;
    }
#endif
    filterAndIntegrate(f, left, right, count, w, runningSum);
}

void resetWindow(loudness_momentary_State* st)
{
    st->hopCount = 0.0;
    st->nextSlot = 1;
    st->completedHops = 0.0;
    st->runningSum[0] = st->runningSum[1] = 0.0;
    std::memset(st->ring, 0, sizeof(st->ring));
    st->reading = kSilence;
}

void setWindowLength(loudness_momentary_State* st, double sampleRate)
{
    const double h = std::floor(sampleRate * 0.10000000000000003);
    st->hop = h > 1.0 ? h : 1.0;
    st->windowDivisor = st->hop * 3.999999999999999;
}

bool usableRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate > 0.0;
}

// The set-up every call starts with; returns the filter instance for the rate, or null when the
// call is to change nothing (no frames, or a rate that is not positive and finite).
ldmom_Filter* beginCall(loudness_momentary_State* st, int n, double sampleRate)
{
    if (n <= 0 || !usableRate(sampleRate))
        return nullptr;

    if (!st->filtersSetUp)
    {
        for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
        {
            st->filters[i].setupState = LDMOM_FILTER_NOT_SET_UP;
            st->filters[i].rate = kRates[i];
        }
        st->otherRate.setupState = LDMOM_FILTER_NOT_SET_UP;
        st->filtersSetUp = 1;
    }
    if (!st->windowSetUp)
    {
        setWindowLength(st, sampleRate);
        st->windowSetUp = 1;
    }
    if (sampleRate != st->previousSampleRate)
    {
        for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
            if (st->filters[i].setupState == LDMOM_FILTER_LIVE)
                initialiseFilter(&st->filters[i], kRates[i]);
        st->otherRate.setupState = LDMOM_FILTER_NOT_SET_UP;
        setWindowLength(st, sampleRate);
        resetWindow(st);
        st->previousSampleRate = sampleRate;
    }
    return selectFilter(st, sampleRate);
}

// The frames the next piece takes out of the remaining ones: all of them, or the rest of the
// hop when it ends first. The hop is a whole number of at least one frame and the hop count a
// smaller whole number, so a piece takes at least one frame.
inline int pieceLength(const loudness_momentary_State* st, int remaining)
{
    const double remainingInHop = st->hop - st->hopCount;
    return remainingInHop < (double) remaining ? (int) remainingInHop : remaining;
}

// Counts a filtered piece of take frames into the hop; a full hop goes into the ring, the
// reading follows once four hops have completed, and the next hop starts from zero.
inline void endPiece(loudness_momentary_State* st, int take)
{
    st->hopCount += take;
    if (st->hopCount >= st->hop)
    {
        const int slot = st->nextSlot - 1;
        st->ring[0][slot] = st->runningSum[0];
        st->ring[1][slot] = st->runningSum[1];
        if (st->completedHops + 1.0 >= 4.0)
        {
            double S = 0.0;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 4; ++k)
                    S += st->ring[c][k];
            st->reading = S > 0.0 ? -0.691 + 10.0 * std::log10(S) : kSilence;
        }
        st->runningSum[0] = st->runningSum[1] = 0.0;
        st->hopCount = 0.0;
        st->nextSlot = st->nextSlot >= 4 ? 1 : st->nextSlot + 1;
        st->completedHops += 1.0;
    }
}

#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE __attribute__((always_inline)) inline WideBiquad
wideStage(const double* first, const double* second, const double (&s)[2][4], const double (&t)[2][4], int at) noexcept
{
    return WideBiquad{d4{first[0], first[0], second[0], second[0]},
                      d4{first[1], first[1], second[1], second[1]},
                      d4{first[2], first[2], second[2], second[2]},
                      d4{first[4], first[4], second[4], second[4]},
                      d4{first[5], first[5], second[5], second[5]},
                      d4{s[0][at], s[1][at], t[0][at], t[1][at]},
                      d4{s[0][at + 1], s[1][at + 1], t[0][at + 1], t[1][at + 1]}};
}

// x - x is +0 for a finite float and NaN otherwise, so the lanes that are not finite become +0,
// and the others keep every bit. A float and its (exact) double are finite together, so this
// before the widening gives what the check on the doubles gives after it.
SIMD_WIDE __attribute__((always_inline)) inline __m256 finiteOrZero8(__m256 x) noexcept
{
    return _mm256_and_ps(x, _mm256_cmp_ps(_mm256_sub_ps(x, x), _mm256_setzero_ps(), _CMP_EQ_OQ));
}

// Four frames from k on of the four channels (first left, first right, second left, second
// right), made finite and widened, one frame per register.
SIMD_WIDE __attribute__((always_inline)) inline void takeFrames(const float* const* in, int k, d4 (&x)[4]) noexcept
{
    const __m256 lefts = finiteOrZero8(
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(in[0] + k)), _mm_loadu_ps(in[2] + k), 1));
    const __m256 rights = finiteOrZero8(
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(in[1] + k)), _mm_loadu_ps(in[3] + k), 1));
    // Frames 0 and 1 (then 2 and 3) as (left, right) pairs: the first meter's in the low half,
    // the second's in the high half.
    const __m256d pairs[2] = {_mm256_castps_pd(_mm256_unpacklo_ps(lefts, rights)),
                              _mm256_castps_pd(_mm256_unpackhi_ps(lefts, rights))};
    for (int h = 0; h < 2; ++h)
    {
        const __m128d low = _mm256_castpd256_pd128(pairs[h]);
        const __m128d high = _mm256_extractf128_pd(pairs[h], 1);
        x[2 * h] = _mm256_cvtps_pd(_mm_castpd_ps(_mm_unpacklo_pd(low, high)));
        x[2 * h + 1] = _mm256_cvtps_pd(_mm_castpd_ps(_mm_unpackhi_pd(low, high)));
    }
}

SIMD_WIDE __attribute__((always_inline)) inline d4 takeFrame(const float* const* in, int k) noexcept
{
    const __m128 x = _mm_setr_ps(in[0][k], in[1][k], in[2][k], in[3][k]);
    return _mm256_cvtps_pd(_mm_and_ps(x, _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps())));
}

// The end of a piece of meter m (lanes 2 m and 2 m + 1): its channels are kept or restarted as
// the two-lane form does, the piece is counted into the hop, and the lanes take up the stored
// state again (the restarted filter, the kept sum, or zero after a completed hop).
SIMD_WIDE __attribute__((always_inline)) inline void endPieceWide(loudness_momentary_State* st, ldmom_Filter* f, int m,
                                                                  int take, WideBiquad& first, WideBiquad& second,
                                                                  d4& sum) noexcept
{
    double lanes[5][4];
    __builtin_memcpy(lanes[0], &first.s1, sizeof(d4));
    __builtin_memcpy(lanes[1], &first.s2, sizeof(d4));
    __builtin_memcpy(lanes[2], &second.s1, sizeof(d4));
    __builtin_memcpy(lanes[3], &second.s2, sizeof(d4));
    __builtin_memcpy(lanes[4], &sum, sizeof(d4));
    for (int c = 0; c < 2; ++c)
    {
        const int lane = 2 * m + c;
        keepOrRestart(f->states[c], lanes[0][lane], lanes[1][lane], lanes[2][lane], lanes[3][lane], lanes[4][lane],
                      st->runningSum[c]);
    }
    endPiece(st, take);
    for (int c = 0; c < 2; ++c)
    {
        const int lane = 2 * m + c;
        for (int j = 0; j < 4; ++j)
            lanes[j][lane] = f->states[c][j];
        lanes[4][lane] = st->runningSum[c];
    }
    __builtin_memcpy(&first.s1, lanes[0], sizeof(d4));
    __builtin_memcpy(&first.s2, lanes[1], sizeof(d4));
    __builtin_memcpy(&second.s1, lanes[2], sizeof(d4));
    __builtin_memcpy(&second.s2, lanes[3], sizeof(d4));
    __builtin_memcpy(&sum, lanes[4], sizeof(d4));
}

// One chunk (1 .. 512 frames) of P pairs of meters with their filters selected, pair p in
// register p (meter 2 p in its lower half, 2 p + 1 in its upper half): all channels go through
// the weighting together, while each meter's pieces end where its own would (at its own hop
// boundaries and the chunk's end), so each channel sees exactly the operations of its own
// two-lane call, in their order. The registers' recursions are independent, so with more than
// one pair a frame costs little more than with one.
template <int P>
SIMD_WIDE void measurePairsWide(loudness_momentary_State* const* st, ldmom_Filter* const* f, const float* const* in,
                                int count) noexcept
{
    constexpr int M = 2 * P;
    WideBiquad first[P], second[P];
    d4 w[P], sum[P];
    for (int p = 0; p < P; ++p)
    {
        ldmom_Filter* const a = f[2 * p];
        ldmom_Filter* const b = f[2 * p + 1];
        loudness_momentary_State* const x = st[2 * p];
        loudness_momentary_State* const y = st[2 * p + 1];
        first[p] = wideStage(a->stage1, b->stage1, a->states, b->states, 0);
        second[p] = wideStage(a->stage2, b->stage2, a->states, b->states, 2);
        w[p] = d4{x->windowDivisor, x->windowDivisor, y->windowDivisor, y->windowDivisor};
        sum[p] = d4{x->runningSum[0], x->runningSum[1], y->runningSum[0], y->runningSum[1]};
    }
    int take[M], end[M];
    for (int m = 0; m < M; ++m)
        end[m] = take[m] = pieceLength(st[m], count);
    int at = 0;
    while (at < count)
    {
        int to = end[0];
        for (int m = 1; m < M; ++m)
            to = end[m] < to ? end[m] : to;
        int k = at;
        for (; k + 4 <= to; k += 4)
        {
            d4 x[P][4];
            for (int p = 0; p < P; ++p)
                takeFrames(in + 4 * p, k, x[p]);
            for (int j = 0; j < 4; ++j)
                for (int p = 0; p < P; ++p)
                {
                    const d4 z = runWide(second[p], runWide(first[p], x[p][j]));
                    sum[p] += z * z / w[p];
                }
        }
        for (; k < to; ++k)
            for (int p = 0; p < P; ++p)
            {
                const d4 z = runWide(second[p], runWide(first[p], takeFrame(in + 4 * p, k)));
                sum[p] += z * z / w[p];
            }
        at = to;
        for (int m = 0; m < M; ++m)
            if (end[m] == at)
            {
                const int p = m / 2;
                endPieceWide(st[m], f[m], m % 2, take[m], first[p], second[p], sum[p]);
                if (at < count)
                {
                    take[m] = pieceLength(st[m], count - at);
                    end[m] = at + take[m];
                }
            }
    }
}
#endif

} // namespace

extern "C" {

void ldmom_convertToFs(double c[6], double sampleRate)
{
    if (sampleRate == 48000.0)
        return;
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[4], a2 = c[5];
    const double den = (a2 + 1.0) * (a1 - 2.0) - a1 * (a2 - 1.0);
    const double r = ((a2 + 1.0) * (-2.0 - a1) - a1 * (1.0 - a2)) / den;
    const double d = ((a1 - 2.0) * (1.0 - a2) - (a2 - 1.0) * (-2.0 - a1)) / den;
    const double v = r + d + 1.0;
    const double sr = std::sqrt(r);
    const double K = std::tan((48000.0 / sampleRate) * std::atan(sr));
    const double K2 = K * K;
    const double VlK2 = (b0 + b1 + b2) * (v / 4.0) / r * K2;
    const double Vh = (b0 - b1 + b2) * (v / 4.0);
    const double u = K / (sr / d);
    const double band = (b0 - b2) * (v / 2.0) / d * u;
    const double D = K2 + u + 1.0;
    c[0] = (VlK2 + Vh + band) / D;
    c[1] = 2.0 * (VlK2 - Vh) / D;
    c[2] = (VlK2 + Vh - band) / D;
    c[3] = 1.0;
    c[4] = 2.0 * (K2 - 1.0) / D;
    c[5] = (K2 + 1.0 - u) / D;
}

double loudness_momentary(loudness_momentary_Handle* handle, const double* samples, const int size[2],
                          double sampleRate)
{
    loudness_momentary_State* st = handle->state;
    const int n = size[0];
    ldmom_Filter* f = beginCall(st, n, sampleRate);
    if (f == nullptr)
        return st->reading;

    const double* left = samples;
    const double* right = samples + n;
    int done = 0;
    while (done < n)
    {
        const int take = pieceLength(st, n - done);
        filterAndIntegrateAny(f, left + done, right + done, take, st->windowDivisor, st->runningSum);
        done += take;
        endPiece(st, take);
    }
    return st->reading;
}

int loudness_momentary_pairs(loudness_momentary_Handle* const handles[], const float* const left[],
                             const float* const right[], const double sampleRates[], int pairs, int n,
                             double readings[])
{
#if SIMD_HAS_WIDE_FORMS
    if (!simd::wideFormsOn() || n <= 0 || pairs < 1 || pairs > LDMOM_MAX_PAIRS)
        return 0;
    const int meters = 2 * pairs;
    loudness_momentary_State* states[2 * LDMOM_MAX_PAIRS];
    for (int m = 0; m < meters; ++m)
    {
        states[m] = handles[m]->state;
        if (!usableRate(sampleRates[m]))
            return 0;
        for (int e = 0; e < m; ++e)
            if (states[e] == states[m])
                return 0;
    }
    for (int start = 0; start < n; start += LDMOM_MAX_FRAMES)
    {
        const int count = n - start < LDMOM_MAX_FRAMES ? n - start : LDMOM_MAX_FRAMES;
        ldmom_Filter* filters[2 * LDMOM_MAX_PAIRS];
        const float* in[4 * LDMOM_MAX_PAIRS];
        for (int m = 0; m < meters; ++m)
        {
            filters[m] = beginCall(states[m], count, sampleRates[m]);
            in[2 * m] = left[m] + start;
            in[2 * m + 1] = right[m] + start;
        }
        // Register p takes meters 2 p and 2 p + 1: their channels in the order the frames are
        // gathered in (first left, first right, second left, second right).
        switch (pairs)
        {
            case 1: measurePairsWide<1>(states, filters, in, count); break;
            default: measurePairsWide<2>(states, filters, in, count); break;
        }
    }
    for (int m = 0; m < meters; ++m)
        readings[m] = states[m]->reading;
    return 1;
#else
    (void) handles;
    (void) left;
    (void) right;
    (void) sampleRates;
    (void) pairs;
    (void) n;
    (void) readings;
    return 0;
#endif
}

int loudness_momentary_pair(loudness_momentary_Handle* const handles[2], const float* const left[2],
                            const float* const right[2], const double sampleRates[2], int n, double readings[2])
{
    return loudness_momentary_pairs(handles, left, right, sampleRates, 1, n, readings);
}

void loudness_momentary_terminate(loudness_momentary_State* state)
{
    for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
    {
        state->filters[i].terminated = 1;
        if (state->filters[i].setupState == LDMOM_FILTER_LIVE)
            state->filters[i].setupState = LDMOM_FILTER_RELEASED;
    }
    state->otherRate.terminated = 1;
    if (state->otherRate.setupState == LDMOM_FILTER_LIVE)
        state->otherRate.setupState = LDMOM_FILTER_RELEASED;
}

void loudness_momentary_rearm(loudness_momentary_State* state)
{
    for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
        state->filters[i].setupState = LDMOM_FILTER_RELEASED;
    state->otherRate.setupState = LDMOM_FILTER_RELEASED;
    state->filtersSetUp = 0;
    state->windowSetUp = 0;
    state->previousSampleRate = -1.0;
    resetWindow(state);
}

} // extern "C"
