#include "engine/kernels/sos_runtime_filter.h"

#include "engine/kernels/simd_lanes.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
void fillSectionStates(sosprocv2_SectionState* sections, double value)
{
    for (int k = 0; k < SOSPROCV2_SECTIONS; ++k)
    {
        sections->states[k][0] = value;
        sections->states[k][1] = value;
    }
}

bool sectionStatesFinite(const sosprocv2_SectionState* sections)
{
    for (int k = 0; k < SOSPROCV2_SECTIONS; ++k)
        if (!std::isfinite(sections->states[k][0]) || !std::isfinite(sections->states[k][1]))
            return false;
    return true;
}

bool samplesFinite(const double* x, int count)
{
    bool finite = true;
    for (int i = 0; i < count; ++i)
        finite &= std::isfinite(x[i]);
    return finite;
}

using simd::d2;

// One section of both channels, the left channel in lane 0 and the right in lane 1.
using Section = simd::Biquad2;

inline Section loadSection(const sosprocv2_SectionState* l, const sosprocv2_SectionState* r, const double* numL,
                           const double* denL, const double* numR, const double* denR, int k)
{
    constexpr int S = SOSPROCV2_SECTIONS;
    return {d2{numL[k], numR[k]},
            d2{numL[S + k], numR[S + k]},
            d2{numL[2 * S + k], numR[2 * S + k]},
            d2{denL[S + k], denR[S + k]},
            d2{denL[2 * S + k], denR[2 * S + k]},
            d2{l->states[k][0], r->states[k][0]},
            d2{l->states[k][1], r->states[k][1]}};
}

inline void storeSection(sosprocv2_SectionState* l, sosprocv2_SectionState* r, const Section& s, int k)
{
    l->states[k][0] = s.s1[0];
    r->states[k][0] = s.s1[1];
    l->states[k][1] = s.s2[0];
    r->states[k][1] = s.s2[1];
}

inline d2 pairAt(const double* xl, const double* xr, int i)
{
    return d2{xl[i], xr[i]};
}

inline void storePair(double* xl, double* xr, int i, d2 v)
{
    xl[i] = v[0];
    xr[i] = v[1];
}

// D consecutive sections of both channels in place, each section one sample behind the one
// before it, so that 2 * D independent recursions are in flight at once. Per channel and sample
// this is exactly the arithmetic of sosprocv2_b_SystemCore_step.
template <int D>
void runSections(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr, int count,
                 const double* numL, const double* denL, const double* numR, const double* denR, int k)
{
    Section s[D];
    for (int d = 0; d < D; ++d)
        s[d] = loadSection(left, right, numL, denL, numR, denR, k + d);
    d2 t[D]; // t[d]: the output of section d of the previous step, waiting for section d + 1
    auto step = [&](int i, int from, int to) {
        for (int d = to; d >= from; --d)
        {
            if (d == D - 1)
                storePair(xl, xr, i - d, s[d].run(d == 0 ? pairAt(xl, xr, i) : t[d - 1]));
            else
                t[d] = s[d].run(d == 0 ? pairAt(xl, xr, i) : t[d - 1]);
        }
    };
    const int steady = count >= D - 1 ? D - 1 : count;
    for (int i = 0; i < steady; ++i)
        step(i, 0, i);
    for (int i = D - 1; i < count; ++i)
        step(i, 0, D - 1);
    for (int i = count; i < count + D - 1; ++i)
        step(i, i - count + 1 > 0 ? i - count + 1 : 0, std::min(i, D - 1));
    for (int d = 0; d < D; ++d)
        storeSection(left, right, s[d], k + d);
}

#if defined(__x86_64__) || defined(__i386__)
// The same cascade on machines with 256-bit registers: the lower half of register q (lanes: left
// and right) holds section k + q of both channels and its upper half section k + P + q, so
// 2P - Idle sections are in flight at once, each a sample behind the one before, and every lane
// does the scalar arithmetic in the scalar order. Each half takes the output of the same half of
// the register before, so only register 0 shuffles its input (the new samples below, the output
// of section k + P - 1 above). No fused multiply-add is enabled here, which would round
// differently. Steps where a section has no sample yet or any more leave its state untouched.
// With Idle = 1 the upper half of register P - 1 holds no section (an odd number of sections):
// its coefficients and states start at 0, its output goes nowhere and its state is never stored.
#define SOS_WIDE __attribute__((target("avx")))
typedef double d4 __attribute__((vector_size(32)));
typedef long long m4 __attribute__((vector_size(32)));

/** Lanes: l[e], r[e], l[f], r[f]; the last two 0 for an idle upper half. */
SOS_WIDE inline d4 packPair(const double* l, const double* r, int e, int f, bool idle)
{
    if (idle)
        return d4{l[e], r[e], 0.0, 0.0};
    return d4{l[e], r[e], l[f], r[f]};
}

/** Lanes 2 and 3 of v to l[j] and r[j]. */
SOS_WIDE inline void storeUpperPair(double* l, double* r, int j, d4 v)
{
    l[j] = v[2];
    r[j] = v[3];
}

/** State j (0: s1, 1: s2) of sections e and f in the lanes of packPair. */
SOS_WIDE inline d4 packStates(const sosprocv2_SectionState* l, const sosprocv2_SectionState* r, int j, int e, int f,
                              bool idle)
{
    if (idle)
        return d4{l->states[e][j], r->states[e][j], 0.0, 0.0};
    return d4{l->states[e][j], r->states[e][j], l->states[f][j], r->states[f][j]};
}

/** The registers of a run of 2P - Idle sections (see runSectionsWide) and one step of it. */
template <int P, int Idle>
struct WideRun
{
    static constexpr int D = 2 * P - Idle; // sections in the run
    /** The register whose upper half holds the run's last section. */
    static constexpr int Last = P - 1 - Idle;
    d4 b0[P], b1[P], b2[P], a1[P], a2[P], s1[P], s2[P], out[P];

    /** Step i: each section takes the output the section before gave one step earlier, section 0
        takes x (left, right in the lower half), and each section's states move on where Masked is
        false or where it has a sample at this step. Leaves the last section's output, for sample
        i - (D - 1), in the upper half of out[Last]. */
    template <bool Masked>
    SOS_WIDE __attribute__((always_inline)) inline void step(d4 x, int i, int count)
    {
        d4 in[P];
        in[0] = __builtin_shuffle(x, out[P - 1], m4{0, 1, 4, 5});
        for (int q = 1; q < P; ++q)
            in[q] = out[q - 1];
        for (int q = 0; q < P; ++q)
        {
            const d4 y = b0[q] * in[q] + s1[q];
            const d4 n1 = b1[q] * in[q] - a1[q] * y + s2[q];
            const d4 n2 = b2[q] * in[q] - a2[q] * y;
            if (!Masked)
            {
                s1[q] = n1;
                s2[q] = n2;
            }
            else
            {
                // The halves' places in the run: q and P + q.
                const long long lower = (i - q >= 0 && i - q < count) ? -1 : 0;
                const long long upper = (i - P - q >= 0 && i - P - q < count) ? -1 : 0;
                const m4 runs{lower, lower, upper, upper};
                s1[q] = runs ? n1 : s1[q];
                s2[q] = runs ? n2 : s2[q];
            }
            out[q] = y;
        }
    }
};

/** Sections k .. k + 2P - Idle - 1 of both channels in place, in runs of WideRun<P, Idle>; its
    forms for sixteen and for 32 registers below. */
template <int P, int Idle>
SOS_WIDE __attribute__((always_inline)) inline void
runSectionsOf(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr, int count,
              const double* numL, const double* denL, const double* numR, const double* denR, int k)
{
    static_assert(Idle == 0 || Idle == 1, "at most one idle half");
    static_assert(P >= 2 || Idle == 0, "the last section's output comes from an upper half");
    constexpr int S = SOSPROCV2_SECTIONS;
    using Run = WideRun<P, Idle>;
    constexpr int D = Run::D;
    Run w;
    for (int q = 0; q < P; ++q)
    {
        const int e = k + q, f = k + P + q;
        const bool idle = Idle == 1 && q == P - 1;
        w.b0[q] = packPair(numL, numR, e, f, idle);
        w.b1[q] = packPair(numL + S, numR + S, e, f, idle);
        w.b2[q] = packPair(numL + 2 * S, numR + 2 * S, e, f, idle);
        w.a1[q] = packPair(denL + S, denR + S, e, f, idle);
        w.a2[q] = packPair(denL + 2 * S, denR + 2 * S, e, f, idle);
        w.s1[q] = packStates(left, right, 0, e, f, idle);
        w.s2[q] = packStates(left, right, 1, e, f, idle);
        w.out[q] = d4{0.0, 0.0, 0.0, 0.0};
    }
    auto sample = [xl, xr](int i) SOS_WIDE { return d4{xl[i], xr[i], 0.0, 0.0}; };
    // Warm-up: the later sections have no sample yet. Then every section runs, and in the drain
    // the earlier ones have none any more (a short block has steps of both kinds).
    const int warm = count < D - 1 ? count : D - 1;
    for (int i = 0; i < warm; ++i)
        w.template step<true>(sample(i), i, count);
#pragma GCC unroll 4
    for (int i = warm; i < count; ++i)
    {
        w.template step<false>(sample(i), i, count);
        storeUpperPair(xl, xr, i - (D - 1), w.out[Run::Last]);
    }
    for (int i = count; i < count + D - 1; ++i)
    {
        w.template step<true>(d4{0.0, 0.0, 0.0, 0.0}, i, count);
        if (i - (D - 1) >= 0)
            storeUpperPair(xl, xr, i - (D - 1), w.out[Run::Last]);
    }
    for (int q = 0; q < P; ++q)
        for (int h = 0; h < (Idle == 1 && q == P - 1 ? 1 : 2); ++h)
        {
            const int e = k + h * P + q;
            left->states[e][0] = w.s1[q][2 * h];
            right->states[e][0] = w.s1[q][2 * h + 1];
            left->states[e][1] = w.s2[q][2 * h];
            right->states[e][1] = w.s2[q][2 * h + 1];
        }
}

template <int P, int Idle>
SOS_WIDE void runSectionsWide(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr,
                              int count, const double* numL, const double* denL, const double* numR, const double* denR,
                              int k)
{
    runSectionsOf<P, Idle>(left, right, xl, xr, count, numL, denL, numR, denR, k);
}

// With 32 registers a run of sixteen sections keeps its states and outputs in registers (its
// coefficients come from memory): twice the recursions in flight per pass over the samples, and
// half the passes.
template <int P, int Idle>
SIMD_WIDE32 void runSectionsWide32(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr,
                                   int count, const double* numL, const double* denL, const double* numR,
                                   const double* denR, int k)
{
    runSectionsOf<P, Idle>(left, right, xl, xr, count, numL, denL, numR, denR, k);
}

template <bool ThirtyTwo, int P, int Idle>
inline void runWide(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr, int count,
                    const double* numL, const double* denL, const double* numR, const double* denR, int k)
{
    if constexpr (ThirtyTwo)
        runSectionsWide32<P, Idle>(left, right, xl, xr, count, numL, denL, numR, denR, k);
    else
        runSectionsWide<P, Idle>(left, right, xl, xr, count, numL, denL, numR, denR, k);
}

/** The whole cascade in runs of sixteen sections (with 32 registers) or eight, the rest (15 or 7
    of 31) in one more run of (rest + 1) / 2 registers, an odd rest with one idle half: even so a
    step costs half what the 128-bit form's does per section. Returns the sections run. */
template <bool ThirtyTwo>
int runWideCascade(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr, int count,
                   const double* numL, const double* denL, const double* numR, const double* denR)
{
    constexpr int P = ThirtyTwo ? 8 : 4;
    constexpr int rest = SOSPROCV2_SECTIONS % (2 * P);
    int k = 0;
    for (; k + 2 * P <= SOSPROCV2_SECTIONS; k += 2 * P)
        runWide<ThirtyTwo, P, 0>(left, right, xl, xr, count, numL, denL, numR, denR, k);
    if constexpr (rest > 0)
    {
        runWide<ThirtyTwo, (rest + 1) / 2, rest % 2>(left, right, xl, xr, count, numL, denL, numR, denR, k);
        k += rest;
    }
    return k;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// samplesFinite eight samples at a time: x - x is +0 exactly for a finite x and NaN otherwise,
// and a NaN stays in the sums.
SOS_WIDE bool samplesFiniteWide(const double* x, int count)
{
    d4 a{0.0, 0.0, 0.0, 0.0}, b{0.0, 0.0, 0.0, 0.0};
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        d4 u, v;
        std::memcpy(&u, x + i, sizeof u);
        std::memcpy(&v, x + i + 4, sizeof v);
        a += u - u;
        b += v - v;
    }
    const d4 sum = a + b;
    bool finite = sum[0] == 0.0 && sum[1] == 0.0 && sum[2] == 0.0 && sum[3] == 0.0;
    for (; i < count; ++i)
        finite &= std::isfinite(x[i]);
    return finite;
}
#endif

bool blockFinite(const double* x, int count)
{
#if defined(__x86_64__) || defined(__i386__)
    if (simd::wideFormsOn())
        return samplesFiniteWide(x, count);
#endif
    return samplesFinite(x, count);
}

// Both channels through their cascades in place, sixteen (with 32 256-bit registers), eight (with
// sixteen) or four sections at a time.
void filterStereo(sosprocv2_SectionState* left, sosprocv2_SectionState* right, double* xl, double* xr, int count,
                  const double* numL, const double* denL, const double* numR, const double* denR)
{
    for (sosprocv2_SectionState* st : {left, right})
        if (!st->isInitialized)
        {
            fillSectionStates(st, st->initialValue);
            st->isInitialized = 1;
        }
    if (count <= 0)
        return;

    int k = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (simd::thirtyTwoRegisterFormsOn())
        k = runWideCascade<true>(left, right, xl, xr, count, numL, denL, numR, denR);
    else if (simd::wideFormsOn())
        k = runWideCascade<false>(left, right, xl, xr, count, numL, denL, numR, denR);
#endif
    for (; k + 4 <= SOSPROCV2_SECTIONS; k += 4)
        runSections<4>(left, right, xl, xr, count, numL, denL, numR, denR, k);
    switch (SOSPROCV2_SECTIONS - k)
    {
        case 3: runSections<3>(left, right, xl, xr, count, numL, denL, numR, denR, k); break;
        case 2: runSections<2>(left, right, xl, xr, count, numL, denL, numR, denR, k); break;
        case 1: runSections<1>(left, right, xl, xr, count, numL, denL, numR, denR, k); break;
        default: break;
    }
}

// Copies frames [offset, offset + count) of both channels of a channel-major block of n frames
// into a packed channel-major block of count frames, taking non-finite samples as 0.
void gatherChunk(const double* block, int n, int offset, int count, double* packed)
{
    for (int c = 0; c < 2; ++c)
    {
        const double* src = block + static_cast<long>(c) * n + offset;
        double* dst = packed + static_cast<long>(c) * count;
        for (int i = 0; i < count; ++i)
            dst[i] = std::isfinite(src[i]) ? src[i] : 0.0;
    }
}

// Copies the first count frames of both channels of a packed channel-major chunk of available
// frames a channel into frames [offset, offset + count) of a channel-major block of n frames,
// frames past available taken as 0. The packed chunk may also be the head of the block itself
// (offset 0, available <= count <= n): the right channel moves first, out of the left's way.
void scatterChunk(const double* packed, int count, int available, double* block, int n, int offset)
{
    for (int c = 1; c >= 0; --c)
    {
        const double* src = packed + static_cast<long>(c) * available;
        double* dst = block + static_cast<long>(c) * n + offset;
        const int copied = available < count ? available : count;
        std::memmove(dst, src, sizeof(double) * static_cast<size_t>(copied));
        for (int i = copied; i < count; ++i)
            dst[i] = 0.0;
    }
}
} // namespace

extern "C" {

void sosprocv2_b_SystemCore_step(sosprocv2_SectionState* sections, const double* input, int count,
                                 const double numerator[93], const double denominator[93], double* output,
                                 int outputSize[2])
{
    if (count < 0)
        count = 0;
    if (!sections->isInitialized)
    {
        fillSectionStates(sections, sections->initialValue);
        sections->isInitialized = 1;
    }
    if (output != input && count > 0)
        std::memmove(output, input, sizeof(double) * static_cast<size_t>(count));

    // Each section filters the whole block before the next one: the same arithmetic, in the
    // same order per sample, as running all sections per sample.
    for (int k = 0; k < SOSPROCV2_SECTIONS; ++k)
    {
        const double b0 = numerator[k];
        const double b1 = numerator[SOSPROCV2_SECTIONS + k];
        const double b2 = numerator[2 * SOSPROCV2_SECTIONS + k];
        const double a1 = denominator[SOSPROCV2_SECTIONS + k];
        const double a2 = denominator[2 * SOSPROCV2_SECTIONS + k];
        double s1 = sections->states[k][0];
        double s2 = sections->states[k][1];
        for (int i = 0; i < count; ++i)
        {
            const double x = output[i];
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            output[i] = y;
        }
        sections->states[k][0] = s1;
        sections->states[k][1] = s2;
    }
    outputSize[0] = count;
    outputSize[1] = 1;
}

void hc_process_v2(hc_process_v2_Handle* handle, const double* input, const int inputSize[2],
                   const double leftNumerator[93], const double leftDenominator[93], const double rightNumerator[93],
                   const double rightDenominator[93], double* output, double sampleRate, double oversample,
                   int outputSize[2])
{
    hc_process_v2_State* st = handle->state;
    const int n = inputSize[0] > 0 ? inputSize[0] : 0;

    if (!st->isSetUp)
    {
        sosprocv2_converter_bank_install(&st->converters);
        st->left.isInitialized = 0;
        st->left.initialValue = 0.0;
        st->right.isInitialized = 0;
        st->right.initialValue = 0.0;
        st->isSetUp = 1;
    }

    if (sampleRate != st->previousSampleRate || oversample != st->previousOversample)
    {
        sosprocv2_converter_bank_reset(&st->converters);
        if (st->left.isInitialized)
            fillSectionStates(&st->left, st->left.initialValue);
        if (st->right.isInitialized)
            fillSectionStates(&st->right, st->right.initialValue);
        st->previousSampleRate = sampleRate;
        st->previousOversample = oversample;
    }

    const double rounded = std::round(oversample);
    sosprocv2_Interpolator* up = nullptr;
    sosprocv2_Decimator* down = nullptr;
    if (rounded >= 1.0)
    {
        up = sosprocv2_converter_bank_up(&st->converters, sampleRate);
        down = sosprocv2_converter_bank_down(&st->converters, sampleRate);
    }

    for (int offset = 0; offset < n; offset += SOSPROCV2_CHUNK_FRAMES)
    {
        const int count = n - offset < SOSPROCV2_CHUNK_FRAMES ? n - offset : SOSPROCV2_CHUNK_FRAMES;
        gatherChunk(input, n, offset, count, st->baseBlock);

        double* work = st->baseBlock;
        int frames = count;
        int size[2] = {count, 2};
        if (up != nullptr)
        {
            sosprocv2_SampleRateConverter_s(up, st->baseBlock, size, st->highBlock, size);
            work = st->highBlock;
            frames = size[0];
        }

        filterStereo(&st->left, &st->right, work, work + frames, frames, leftNumerator, leftDenominator, rightNumerator,
                     rightDenominator);

        bool silenced[2] = {false, false};
        sosprocv2_SectionState* channels[2] = {&st->left, &st->right};
        for (int c = 0; c < 2; ++c)
        {
            if (sectionStatesFinite(channels[c]) && blockFinite(work + static_cast<long>(c) * frames, frames))
                continue;
            fillSectionStates(channels[c], 0.0);
            std::memset(work + static_cast<long>(c) * frames, 0, sizeof(double) * static_cast<size_t>(frames));
            silenced[c] = true;
        }

        const double* result = work;
        int available = frames;
        if (up != nullptr && down != nullptr)
        {
            // A block of one chunk is decimated straight into the output, whose layout it then
            // has (channel-major, count frames a channel) whenever the decimator gives count, if
            // it cannot give more.
            const bool direct = count == n && down->ratio >= 1 && (frames + down->ratio - 1) / down->ratio <= count;
            double* low = direct ? output : st->lowBlock;
            int highSize[2] = {frames, 2};
            sosprocv2_c_SampleRateConverter(down, work, highSize, low, size);
            result = low;
            available = size[0];
            // The decimator's own history holds only finite samples; silence the whole chunk
            // of a channel whose sections failed.
            for (int c = 0; c < 2; ++c)
                if (silenced[c])
                    std::memset(low + static_cast<long>(c) * available, 0,
                                sizeof(double) * static_cast<size_t>(available));
            if (direct)
            {
                if (available != count)
                    scatterChunk(output, count, available, output, n, 0);
                continue;
            }
        }
        scatterChunk(result, count, available, output, n, offset);
    }

    outputSize[0] = n;
    outputSize[1] = 2;
}

void hc_process_v2_terminate(hc_process_v2_State* state)
{
    sosprocv2_converter_bank_terminate(&state->converters);
}

void crossfeed_process_terminate(sosprocv2_ConverterBank* converters)
{
    sosprocv2_converter_bank_terminate(converters);
}

} // extern "C"

namespace
{
// The members of a state block that carry from one call to the next, each compared and copied as
// bytes (padding included, so a copied state compares equal to its source). The section states
// come before the converters (about 26 KB, whose histories hold only the last input samples):
// states that differ, as those of lanes out of step do, mostly differ there, so a comparison ends
// early.
template <typename State, typename Visit>
void forEachFilterMember(State& a, const hc_process_v2_State& b, Visit&& visit)
{
    visit(&a.isSetUp, &b.isSetUp, sizeof a.isSetUp);
    visit(&a.previousSampleRate, &b.previousSampleRate, sizeof a.previousSampleRate);
    visit(&a.previousOversample, &b.previousOversample, sizeof a.previousOversample);
    visit(&a.left, &b.left, sizeof a.left);
    visit(&a.right, &b.right, sizeof a.right);
    visit(&a.converters, &b.converters, sizeof a.converters);
}
} // namespace

extern "C" {

int hc_process_v2_same_state(const hc_process_v2_State* a, const hc_process_v2_State* b)
{
    if (a->isSetUp == 0 && b->isSetUp == 0)
        return std::memcmp(&a->previousSampleRate, &b->previousSampleRate, sizeof a->previousSampleRate) == 0
               && std::memcmp(&a->previousOversample, &b->previousOversample, sizeof a->previousOversample) == 0;
    bool same = true;
    forEachFilterMember(
        *a, *b, [&same](const void* x, const void* y, size_t size) { same = same && std::memcmp(x, y, size) == 0; });
    return same ? 1 : 0;
}

void hc_process_v2_copy_state(hc_process_v2_State* to, const hc_process_v2_State* from)
{
    if (to == from)
        return;
    forEachFilterMember(*to, *from, [](void* x, const void* y, size_t size) { std::memcpy(x, y, size); });
}

void hc_process_v2_rearm(hc_process_v2_State* state)
{
    sosprocv2_ConverterBank* bank = &state->converters;
    sosprocv2_Interpolator* ups[4] = {&bank->up44100, &bank->up48000, &bank->up88200, &bank->up96000};
    sosprocv2_Decimator* downs[4] = {&bank->down44100, &bank->down48000, &bank->down88200, &bank->down96000};
    for (int i = 0; i < 4; ++i)
    {
        ups[i]->setupState = SOSPROCV2_CONVERTER_RELEASED;
        downs[i]->setupState = SOSPROCV2_CONVERTER_RELEASED;
    }
    state->isSetUp = 0;
    state->previousSampleRate = -1.0;
    state->previousOversample = -1.0;
}

} // extern "C"
