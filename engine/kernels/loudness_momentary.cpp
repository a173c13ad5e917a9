#include "engine/kernels/loudness_momentary.h"

#include "engine/kernels/simd_lanes.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double kRates[LDMOM_FILTER_RATES] = {44100.0, 48000.0, 88200.0, 96000.0,
                                               176400.0, 192000.0, 352800.0, 384000.0};

// K-weighting at 48 kHz: the pre-filter and the revised low-frequency B-curve.
constexpr double kStage1At48k[6] = {1.53512485958697, -2.69169618940638, 1.19839281085285,
                                    1.0, -1.69065929318241, 0.73248077421585};
constexpr double kStage2At48k[6] = {1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621};

constexpr double kSilence = -100.0;

bool stable(const double* c)
{
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) && std::isfinite(c[4]) &&
           std::isfinite(c[5]) && std::fabs(c[5]) < 1.0 && std::fabs(c[4]) < 1.0 + c[5];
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

// Filters count samples of both channels through both stages, side by side (left in lane 0),
// adding each z^2 / w to the channel's running sum in turn (so the sums do not depend on how the
// stream is split). Each lane keeps the scalar order of operations.
__attribute__((always_inline)) inline void filterAndIntegrate(ldmom_Filter* f, const double* left,
                                                              const double* right, int count, double w,
                                                              double* runningSum)
{
    using simd::d2;
    const double* p = f->stage1;
    const double* q = f->stage2;
    const d2 vw = simd::splat(w);
    double* sl = f->states[0];
    double* sr = f->states[1];
    simd::Biquad2 first{simd::splat(p[0]), simd::splat(p[1]), simd::splat(p[2]), simd::splat(p[4]),
                        simd::splat(p[5]), d2{sl[0], sr[0]}, d2{sl[1], sr[1]}};
    simd::Biquad2 second{simd::splat(q[0]), simd::splat(q[1]), simd::splat(q[2]), simd::splat(q[4]),
                         simd::splat(q[5]), d2{sl[2], sr[2]}, d2{sl[3], sr[3]}};
    d2 sum = {runningSum[0], runningSum[1]};
    // A lane is finite when its magnitude is at most the largest double (false for NaN); a
    // lane that is not becomes +0, as std::isfinite(x) ? x : 0.0 gives.
    const simd::i2 magnitude = simd::i2{0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    const d2 largest = simd::splat(1.7976931348623157e308);
    for (int i = 0; i < count; ++i)
    {
        const d2 raw = {left[i], right[i]};
        const simd::i2 bits = simd::bitsOf(raw);
        const simd::i2 finite = simd::doubleOf(bits & magnitude) <= largest;
        const d2 in = simd::doubleOf(bits & finite);
        const d2 z = second.run(first.run(in));
        sum += z * z / vw;
    }
    double* states[2] = {sl, sr};
    for (int c = 0; c < 2; ++c)
    {
        if (std::isfinite(first.s1[c]) && std::isfinite(first.s2[c]) && std::isfinite(second.s1[c])
            && std::isfinite(second.s2[c]) && std::isfinite(sum[c]))
        {
            states[c][0] = first.s1[c];
            states[c][1] = first.s2[c];
            states[c][2] = second.s1[c];
            states[c][3] = second.s2[c];
            runningSum[c] = sum[c];
        }
        else
        {
            // Samples beyond any meaningful level overflowed the weighting: drop this piece and
            // restart the weighting from silence, so nothing non-finite stays in the state.
            states[c][0] = states[c][1] = states[c][2] = states[c][3] = 0.0;
        }
    }
}

// The same loop with the three-operand forms of 256-bit machines, which spare its register
// copies; the arithmetic is the same instructions' (no fused multiply-add), so the result too.
#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE void filterAndIntegrateWide(ldmom_Filter* f, const double* left, const double* right,
                                                           int count, double w, double* runningSum)
{
    filterAndIntegrate(f, left, right, count, w, runningSum);
}
#endif

void filterAndIntegrateAny(ldmom_Filter* f, const double* left, const double* right, int count, double w,
                           double* runningSum)
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::kWideRegisters)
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
    if (n <= 0 || !std::isfinite(sampleRate) || !(sampleRate > 0.0))
        return st->reading;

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

    ldmom_Filter* f = selectFilter(st, sampleRate);
    const double* left = samples;
    const double* right = samples + n;
    int done = 0;
    while (done < n)
    {
        const double remainingInHop = st->hop - st->hopCount;
        const int take = remainingInHop < (double) (n - done) ? (int) remainingInHop : n - done;
        filterAndIntegrateAny(f, left + done, right + done, take, st->windowDivisor, st->runningSum);
        st->hopCount += take;
        done += take;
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
    return st->reading;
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
