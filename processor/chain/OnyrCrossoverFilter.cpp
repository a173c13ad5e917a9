/*
 * Splits a mono or stereo signal into four bands with cascaded second- and first-order sections at
 * three edges. Coefficients are taken from a table or designed into edges, and installLanes then
 * copies them into the lanes, whose z1 and z2 are the memory the audio paths run on. process,
 * processSample and processRows first serve pending requests and then advance that same lane
 * memory, so calls to them can be mixed on one stream. prepare has to run before audio so that the
 * coefficients belong to the current rate.
 */
#include "processor/chain/OnyrCrossoverFilter.h"

#include "engine/MultibandCrossover.h"

#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The engine's fixed sections for the rate (the same tables its four-band path uses), or null
    at a rate without a table. */
const float* tableFor(double rate)
{
    // The tolerance lets a slightly inexact rate find its table, while a rate a full 1 Hz away
    // does not match.
    for (const auto& table : onyr::kXoTables)
        if (std::abs(rate - table.sampleRate) < 1.0)
            return table.coeffs;
    return nullptr;
}

// Writes a normalised section into both channels; their memory stays.
void install(OnyrCrossoverFilter::CrossoverPoint::Pair& pair, float b0, float b1, float b2, float a1, float a2)
{
    // Both channels get the same coefficients, in a form where the section computes y from b terms
    // added and a terms subtracted, with a0 already divided out.
    for (auto& section : pair)
        section.setCoefficients(b0, b1, b2, a1, a2);
}

void installTable(OnyrCrossoverFilter::CrossoverPoint::Pair& pair, const float* v)
{
    install(pair, v[0], v[1], v[2], v[3], v[4]);
}

using Stage8 = OnyrCrossoverFilter::SectionLanes<8>;
using Stage4 = OnyrCrossoverFilter::SectionLanes<4>;

/** A second-order stage over its lanes in place, each lane in XoSection::run's order. */
template <int N>
inline void runSecondOrder(OnyrCrossoverFilter::SectionLanes<N>& s, float* x) noexcept
{
    using simd::f4;
    // Each round handles lanes h to h + 3, so N has to be a multiple of four; the eight-lane
    // stages take two rounds.
    for (int h = 0; h < N; h += 4)
    {
        const f4 in = simd::load(x + h);
        const f4 y = simd::load(s.b0.data() + h) * in + simd::load(s.z1.data() + h);
        // The new z1 takes in the old z2, so this store has to come before z2 is overwritten
        // below.
        simd::store(s.z1.data() + h,
                    simd::load(s.b1.data() + h) * in - simd::load(s.a1.data() + h) * y + simd::load(s.z2.data() + h));
        simd::store(s.z2.data() + h, simd::load(s.b2.data() + h) * in - simd::load(s.a2.data() + h) * y);
        simd::store(x + h, y);
    }
}

/** A first-order stage over its lanes in place, each lane in XoSection::runFirstOrder's order. */
template <int N>
inline void runFirstOrder(OnyrCrossoverFilter::SectionLanes<N>& s, float* x) noexcept
{
    using simd::f4;
    for (int h = 0; h < N; h += 4)
    {
        const f4 in = simd::load(x + h);
        const f4 y = simd::load(s.b0.data() + h) * in + simd::load(s.z1.data() + h);
        // z2 takes no part here, so b2 and a2 of a first-order lane have no effect on the result.
        simd::store(s.z1.data() + h, simd::load(s.b1.data() + h) * in - simd::load(s.a1.data() + h) * y);
        simd::store(x + h, y);
    }
}

/** One lane of a stage alone: a second-order section followed by its first-order partner. */
template <int N>
inline float runLane(OnyrCrossoverFilter::SectionLanes<N>& second, OnyrCrossoverFilter::SectionLanes<N>& first,
                     size_t lane, float x) noexcept
{
    // The scalar arithmetic follows the same order as runSecondOrder and then runFirstOrder, on
    // the same memory, but touches one lane and leaves its neighbours' z1 and z2 as they were.
    const float y = second.b0[lane] * x + second.z1[lane];
    second.z1[lane] = second.b1[lane] * x - second.a1[lane] * y + second.z2[lane];
    second.z2[lane] = second.b2[lane] * x - second.a2[lane] * y;
    const float u = first.b0[lane] * y + first.z1[lane];
    first.z1[lane] = first.b1[lane] * y - first.a1[lane] * u;
    return u;
}

// Copies the five coefficients and leaves z1 and z2 alone, so new coefficients take over in a
// running stream without clearing its memory.
template <int N>
void placeLane(OnyrCrossoverFilter::SectionLanes<N>& s, size_t lane, const onyr::XoSection& from) noexcept
{
    s.b0[lane] = from.b0, s.b1[lane] = from.b1, s.b2[lane] = from.b2, s.a1[lane] = from.a1, s.a2[lane] = from.a2;
}

// Zeroes the memory and keeps the coefficients, the counterpart of placeLane.
template <int N>
void clearLanes(OnyrCrossoverFilter::SectionLanes<N>& s) noexcept
{
    s.z1.fill(0.0f);
    s.z2.fill(0.0f);
}
} // namespace

OnyrCrossoverFilter::OnyrCrossoverFilter()
{
    // Brings the lanes into line with the default-constructed edges; no coefficients are computed
    // for a rate until prepare or a served request does so.
    installLanes();
}

void OnyrCrossoverFilter::prepare(double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    // The rate is stored before this point because applyCoefficientUpdateNow reads it. Requests
    // already pending are not withdrawn here, so the next audio call still serves them.
    resetFilters();
    applyCoefficientUpdateNow();
}

void OnyrCrossoverFilter::setCrossoverFrequencies(float low, float mid, float high)
{
    // The frequencies are written before the flag is raised, so the call that takes the flag finds
    // them in place. The coefficients change at that later call, not here.
    edgeFrequencies = {low, mid, high};
    coefficientUpdatePending.store(true);
}

void OnyrCrossoverFilter::resetFilters() noexcept
{
    // The sections in edges have memory of their own, but the audio paths run on the lanes, so
    // clearing the lanes below is what silences the old signal.
    for (auto& point : edges)
        for (auto* pair : {&point.lowPass2, &point.lowPass1, &point.highPass2, &point.highPass1})
            for (auto& section : *pair)
                section.reset();
    clearLanes(lanes.stage1);
    clearLanes(lanes.stage2);
    clearLanes(lanes.stage3);
    clearLanes(lanes.stage4);
}

// Has to follow every change to edges, since the audio paths read coefficients from the lanes
// alone. Even lanes belong to channel 0 and odd lanes to channel 1, which splitLeft relies on.
void OnyrCrossoverFilter::installLanes() noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        for (size_t e = 0; e < 3; ++e)
        {
            placeLane(lanes.stage1, 2 * e + c, edges[e].highPass2[c]);
            placeLane(lanes.stage2, 2 * e + c, edges[e].highPass1[c]);
        }
        placeLane(lanes.stage1, 6 + c, edges[0].lowPass2[c]);
        placeLane(lanes.stage2, 6 + c, edges[0].lowPass1[c]);
        // Edge 0 is left out because its low-pass takes the input directly and already sits in
        // stages 1 and 2. Edge 2 of channel 1, for example, lands in lane 2 * (2 - 1) + 1 = 3.
        for (size_t e = 1; e < 3; ++e)
        {
            placeLane(lanes.stage3, 2 * (e - 1) + c, edges[e].lowPass2[c]);
            placeLane(lanes.stage4, 2 * (e - 1) + c, edges[e].lowPass1[c]);
        }
    }
}

void OnyrCrossoverFilter::applyCoefficientUpdateNow()
{
    // A table takes precedence over the design below: edgeFrequencies is not read on this path, so
    // at such a rate the edges are those of the table.
    if (const float* table = tableFor(sampleRate))
    {
        for (int e = 0; e < 3; ++e)
        {
            // The table holds 60 values in four groups of 15, one group per section type, with
            // five coefficients per edge. For e = 2 the high-pass first-order section reads
            // entries 55 to 59.
            installTable(edges[(size_t) e].lowPass2, table + 0 + 5 * e);
            installTable(edges[(size_t) e].lowPass1, table + 15 + 5 * e);
            installTable(edges[(size_t) e].highPass2, table + 30 + 5 * e);
            installTable(edges[(size_t) e].highPass1, table + 45 + 5 * e);
        }
        installLanes();
        return;
    }

    const float fs = (float) sampleRate;
    // Keeping f at or below 0.45 of the rate holds the tangent's argument below a quarter turn,
    // where it would blow up and then change sign. At 8000 Hz without a table, a 4000 Hz edge
    // would become 3600 Hz.
    const float cap = (float) (0.45 * sampleRate);
    const float invQ = 1.0f / 0.7071f;
    for (int e = 0; e < 3; ++e)
    {
        float f = edgeFrequencies[(size_t) e];
        // The lower bound keeps K above zero, so that 1 / K stays finite.
        f = f < 20.0f ? 20.0f : std::min(f, cap);
        // The tangent prewarps the edge, so the digital sections meet their corner at f itself.
        // There each section passes about 0.7071, and a second-order section with its first-order
        // partner about 0.5, or -6 dB.
        const float K = std::tan(3.1415927f * f / fs);
        const float n = 1.0f / K;
        const float cl = 1.0f / (1.0f + invQ * n + n * n);
        const float ch = 1.0f / (1.0f + invQ * K + K * K);
        const float a0 = K + 1.0f;
        // The shared factor cl gives the low-pass unit gain at DC: the b terms sum to 4 * cl, and
        // so do 1 + a1 + a2. The high-pass below has unit gain at half the rate in the same way.
        install(edges[(size_t) e].lowPass2, cl, 2.0f * cl, cl, 2.0f * cl * (1.0f - n * n),
                cl * (1.0f - invQ * n + n * n));
        install(edges[(size_t) e].highPass2, ch, -2.0f * ch, ch, 2.0f * ch * (K * K - 1.0f),
                ch * (1.0f - invQ * K + K * K));
        // With f = 4000 and fs = 32000, K is about 0.4142 and a0 about 1.4142, giving b0 = b1 =
        // 0.2929 and a1 = -0.4142; the DC gain is 0.5858 / 0.5858 = 1.
        install(edges[(size_t) e].lowPass1, K / a0, K / a0, 0.0f, (K - 1.0f) / a0, 0.0f);
        install(edges[(size_t) e].highPass1, 1.0f / a0, -1.0f / a0, 0.0f, (K - 1.0f) / a0, 0.0f);
    }
    installLanes();
}

void OnyrCrossoverFilter::serveRequests() noexcept
{
    // A plain read first: the exchange (a locked write) only when a request is up.
    if (coefficientUpdatePending.load(std::memory_order_relaxed) && coefficientUpdatePending.exchange(false))
        applyCoefficientUpdateNow();
    // Each flag is lowered before its work starts, so a request raised meanwhile stays up for the
    // next call. The reset comes second, and the stream then starts from zero memory with the new
    // coefficients.
    if (resetPending.load(std::memory_order_relaxed) && resetPending.exchange(false))
        resetFilters();
}

namespace
{
/** One stereo sample through all four stages of the lanes; bands[2b + c] is band b of channel c. */
inline void splitLanes(OnyrCrossoverFilter::Lanes& lanes, float left, float right, float* bands) noexcept
{
    float v[8] = {left, right, left, right, left, right, left, right};
    runSecondOrder(lanes.stage1, v);
    runFirstOrder(lanes.stage2, v);
    // Lanes 0 to 3, the high-passed signals of edges 0 and 1, go on to the low-passes of edges 1
    // and 2, which close bands 1 and 2 from above. Lanes 4 to 7 are already finished.
    float w[4] = {v[0], v[1], v[2], v[3]};
    runSecondOrder(lanes.stage3, w);
    runFirstOrder(lanes.stage4, w);
    // Lanes 6 and 7 carry the low-pass of edge 0 and so become band 0, while lanes 4 and 5 carry
    // the high-pass of edge 2 and become band 3.
    bands[0] = v[6], bands[1] = v[7], bands[2] = w[0], bands[3] = w[1];
    bands[4] = w[2], bands[5] = w[3], bands[6] = v[4], bands[7] = v[5];
}
} // namespace

void OnyrCrossoverFilter::splitStereo(float left, float right, std::array<float, 8>& bands) noexcept
{
    splitLanes(lanes, left, right, bands.data());
}

namespace
{
/** The coefficients and memory of four (V = f8: eight) lanes of a stage in registers for a run;
    f8 only in SIMD_WIDE functions, into which it is inlined. */
template <typename V>
struct StageRegisters
{
    // From construction until storeTo, the current memory is in these registers and the lanes hold
    // old values, so nothing else may run the same stage in between.
    V b0, b1, b2, a1, a2, z1, z2;

    template <int N>
    __attribute__((always_inline)) StageRegisters(const OnyrCrossoverFilter::SectionLanes<N>& s, int h) noexcept
    {
        simd::loadLanes(b0, s.b0.data() + h), simd::loadLanes(b1, s.b1.data() + h);
        simd::loadLanes(b2, s.b2.data() + h), simd::loadLanes(a1, s.a1.data() + h);
        simd::loadLanes(a2, s.a2.data() + h), simd::loadLanes(z1, s.z1.data() + h);
        simd::loadLanes(z2, s.z2.data() + h);
    }

    template <int N>
    __attribute__((always_inline)) void storeTo(OnyrCrossoverFilter::SectionLanes<N>& s, int h) const noexcept
    {
        // The coefficients do not change during a run, so the memory is all that has to go back.
        simd::storeLanes(s.z1.data() + h, z1);
        simd::storeLanes(s.z2.data() + h, z2);
    }

    /** XoSection::run's order, lane by lane. */
    __attribute__((always_inline)) void second(V& x) noexcept
    {
        const V y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        x = y;
    }

    /** XoSection::runFirstOrder's order, lane by lane. */
    __attribute__((always_inline)) void first(V& x) noexcept
    {
        const V y = b0 * x + z1;
        z1 = b1 * x - a1 * y;
        x = y;
    }
};

/** Up to 64 stereo samples through the four stages of the lanes (splitLanes sample by sample,
    the memory in registers over the run), band-channel j of sample k to rows[j][k]. Wide: the
    eight lanes of stages 1 and 2 in one register. */
template <bool Wide>
__attribute__((always_inline)) inline void splitRows(OnyrCrossoverFilter::Lanes& lanes, const float* left,
                                                     const float* right, float gain, int count,
                                                     float (*rows)[64]) noexcept
{
    using simd::f4;
    // upper[k]: bands 1 and 2 of sample k (band-channels 2 … 5); lower[k]: bands 3 and 0
    // (band-channels 6, 7, 0, 1).
    alignas(16) float upper[64][4], lower[64][4];
    // Stages 3 and 4 have four lanes, so they use four-lane registers in both forms.
    StageRegisters<f4> s3(lanes.stage3, 0), s4(lanes.stage4, 0);
    if constexpr (Wide)
    {
        using simd::f8;
        StageRegisters<f8> s1(lanes.stage1, 0), s2(lanes.stage2, 0);
        for (int k = 0; k < count; ++k)
        {
            // A missing right channel is fed as zeros, so its lanes still advance and any earlier
            // signal in them decays, unlike in splitLeft, which leaves them standing.
            const float l = left[k] * gain, r = right != nullptr ? right[k] * gain : 0.0f;
            f8 x{l, r, l, r, l, r, l, r};
            s1.second(x);
            s2.first(x);
            // The lower half feeds stages 3 and 4; the upper half is finished after stage 2 and is
            // stored at once.
            f4 high = __builtin_shufflevector(x, x, 0, 1, 2, 3);
            simd::store(lower[k], __builtin_shufflevector(x, x, 4, 5, 6, 7));
            s3.second(high);
            s4.first(high);
            simd::store(upper[k], high);
        }
        // Without this write-back the next call would resume from the memory of before this run.
        s1.storeTo(lanes.stage1, 0), s2.storeTo(lanes.stage2, 0);
    }
    else
    {
        StageRegisters<f4> s1a(lanes.stage1, 0), s1b(lanes.stage1, 4), s2a(lanes.stage2, 0), s2b(lanes.stage2, 4);
        for (int k = 0; k < count; ++k)
        {
            const float l = left[k] * gain, r = right != nullptr ? right[k] * gain : 0.0f;
            f4 high{l, r, l, r}, low{l, r, l, r};
            // Both halves of a stage are independent, so they can run one after the other; what
            // matters is that high has passed stages 1 and 2 before it enters stages 3 and 4.
            s1a.second(high);
            s2a.first(high);
            s1b.second(low);
            s2b.first(low);
            simd::store(lower[k], low);
            s3.second(high);
            s4.first(high);
            simd::store(upper[k], high);
        }
        s1a.storeTo(lanes.stage1, 0), s1b.storeTo(lanes.stage1, 4), s2a.storeTo(lanes.stage2, 0);
        s2b.storeTo(lanes.stage2, 4);
    }
    s3.storeTo(lanes.stage3, 0), s4.storeTo(lanes.stage4, 0);

    // Four samples at a time, the lanes turned into rows.
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        f4 a = simd::load(upper[k]), b = simd::load(upper[k + 1]), c = simd::load(upper[k + 2]),
           d = simd::load(upper[k + 3]);
        // Before the transpose a register holds four lanes of one sample; afterwards it holds one
        // lane over samples k to k + 3, ready to be stored as a row.
        simd::transpose(a, b, c, d);
        simd::store(rows[2] + k, a);
        simd::store(rows[3] + k, b);
        simd::store(rows[4] + k, c);
        simd::store(rows[5] + k, d);
        a = simd::load(lower[k]), b = simd::load(lower[k + 1]), c = simd::load(lower[k + 2]),
        d = simd::load(lower[k + 3]);
        simd::transpose(a, b, c, d);
        simd::store(rows[6] + k, a);
        simd::store(rows[7] + k, b);
        // Lanes 2 and 3 of lower are band 0, hence rows 0 and 1 come from c and d.
        simd::store(rows[0] + k, c);
        simd::store(rows[1] + k, d);
    }
    // Takes the one to three samples left over. With count = 6, the loop above writes samples 0 to
    // 3 and this one samples 4 and 5.
    for (; k < count; ++k)
    {
        rows[0][k] = lower[k][2], rows[1][k] = lower[k][3], rows[2][k] = upper[k][0], rows[3][k] = upper[k][1];
        rows[4][k] = upper[k][2], rows[5][k] = upper[k][3], rows[6][k] = lower[k][0], rows[7][k] = lower[k][1];
    }
}

#if SIMD_HAS_WIDE_FORMS
// The same with the three-operand forms of 256-bit machines, which spare the register copies;
// the arithmetic is the same instructions' (no fused multiply-add).
SIMD_WIDE void splitRowsWide(OnyrCrossoverFilter::Lanes& lanes, const float* left, const float* right, float gain,
                             int count, float (*rows)[64]) noexcept
{
    splitRows<true>(lanes, left, right, gain, count, rows);
}
#endif
} // namespace

void OnyrCrossoverFilter::processRows(const float* left, const float* right, float gain, int count,
                                      float (*rows)[64]) noexcept
{
    serveRequests();
#if SIMD_HAS_WIDE_FORMS
    // The wide form is chosen at run time. Both forms load from and store to the same lanes, so
    // the choice leaves the memory layout unchanged.
    if (simd::wideFormsOn())
    {
        splitRowsWide(lanes, left, right, gain, count, rows);
        return;
    }
#endif
    splitRows<false>(lanes, left, right, gain, count, rows);
}

void OnyrCrossoverFilter::splitLeft(float x, std::array<float, 4>& bands) noexcept
{
    // Channel 0 sits in the even lanes: 6 is the low-pass of edge 0, and 0, 2 and 4 are the
    // high-passes of edges 0, 1 and 2. Each lane must run once per sample, since every run
    // advances its memory.
    bands[0] = runLane(lanes.stage1, lanes.stage2, 6, x);
    const float b1 = runLane(lanes.stage1, lanes.stage2, 0, x);
    const float b2 = runLane(lanes.stage1, lanes.stage2, 2, x);
    bands[3] = runLane(lanes.stage1, lanes.stage2, 4, x);
    bands[1] = runLane(lanes.stage3, lanes.stage4, 0, b1);
    bands[2] = runLane(lanes.stage3, lanes.stage4, 2, b2);
}

void OnyrCrossoverFilter::process(const juce::AudioBuffer<float>& input, std::array<juce::AudioBuffer<float>, 4>& bands)
{
    serveRequests();

    const int channels = input.getNumChannels();
    const int n = input.getNumSamples();
    for (int b = 0; b < 4; ++b)
    {
        auto& band = bands[(size_t) b];
        // Resizing happens just when the shape differs, and the last argument lets JUCE keep the
        // existing allocation if it is large enough.
        if (band.getNumChannels() != channels || band.getNumSamples() != n)
            band.setSize(channels, n, false, false, true);
        // Channels from the third on are not filtered, so every band keeps a plain copy of them.
        for (int c = 0; c < channels; ++c)
            band.copyFrom(c, 0, input, c, 0, n);
    }
    // Placed after the sizing, so that the bands take on the shape of an empty input as well.
    if (channels < 1 || n < 1)
        return;

    // Every band holds a copy of the input; its first two channels are then filtered sample by
    // sample, the input read from band 0's copy before it is overwritten.
    std::array<float*, 4> left{}, right{};
    for (size_t b = 0; b < 4; ++b)
    {
        left[b] = bands[b].getWritePointer(0);
        right[b] = channels > 1 ? bands[b].getWritePointer(1) : nullptr;
    }
    // Stereo runs all lanes through splitStereo; mono takes the scalar path, which leaves the
    // memory of channel 1 as it was.
    if (channels > 1)
    {
        std::array<float, 8> split{};
        for (int i = 0; i < n; ++i)
        {
            splitStereo(left[0][i], right[0][i], split);
            for (size_t b = 0; b < 4; ++b)
            {
                left[b][i] = split[2 * b];
                right[b][i] = split[2 * b + 1];
            }
        }
        return;
    }
    std::array<float, 4> split{};
    for (int i = 0; i < n; ++i)
    {
        splitLeft(left[0][i], split);
        for (size_t b = 0; b < 4; ++b)
            left[b][i] = split[b];
    }
}

void OnyrCrossoverFilter::processSample(float left, float right, std::array<float, 8>& bands) noexcept
{
    // Requests are looked at before each sample here, so an update can take effect between any two
    // samples, whereas process and processRows take it at the start of a call.
    serveRequests();
    splitStereo(left, right, bands);
}
