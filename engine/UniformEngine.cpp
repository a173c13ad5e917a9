#include "engine/UniformEngine.h"

#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace onyr
{

namespace
{
// out = acc + x * h over n complex bins held as separate real and imaginary arrays.
// The products run on 256-bit registers where the machine has them: every bin is its own sum,
// and no fused multiply-add is enabled, so the results are the same bit for bit.
// Not under ThreadSanitizer: the clones' resolver runs while the program is loaded, before the
// sanitizer's run-time exists, and its instrumented entry crashes the program there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define SPECTRUM_CLONES __attribute__((target_clones("avx", "default")))
#else
#define SPECTRUM_CLONES
#endif

SPECTRUM_CLONES
void complexMultiplyInto(float* __restrict outReal, float* __restrict outImag, const float* __restrict accReal,
                         const float* __restrict accImag, const float* __restrict xReal, const float* __restrict xImag,
                         const float* __restrict hReal, const float* __restrict hImag, int n)
{
    for (int b = 0; b < n; ++b)
    {
        outReal[b] = accReal[b] + (xReal[b] * hReal[b] - xImag[b] * hImag[b]);
        outImag[b] = accImag[b] + (xReal[b] * hImag[b] + xImag[b] * hReal[b]);
    }
}

// acc += x * h over n complex bins, in the order of complexMultiplyInto: each bin adds its
// product to its own sum, so the results are the same bit for bit on every machine.
SPECTRUM_CLONES
void complexAccumulate(float* __restrict accReal, float* __restrict accImag, const float* __restrict xReal,
                       const float* __restrict xImag, const float* __restrict hReal, const float* __restrict hImag,
                       int n)
{
    for (int b = 0; b < n; ++b)
    {
        accReal[b] = accReal[b] + (xReal[b] * hReal[b] - xImag[b] * hImag[b]);
        accImag[b] = accImag[b] + (xReal[b] * hImag[b] + xImag[b] * hReal[b]);
    }
}

// acc += x1 * h1, then += x2 * h2, over n complex bins: two segments in one pass over the sums,
// each bin adding the first product and then the second, as two calls of complexAccumulate do.
SPECTRUM_CLONES
void complexAccumulatePair(float* __restrict accReal, float* __restrict accImag, const float* __restrict x1Real,
                           const float* __restrict x1Imag, const float* __restrict h1Real,
                           const float* __restrict h1Imag, const float* __restrict x2Real,
                           const float* __restrict x2Imag, const float* __restrict h2Real,
                           const float* __restrict h2Imag, int n)
{
    for (int b = 0; b < n; ++b)
    {
        accReal[b] = (accReal[b] + (x1Real[b] * h1Real[b] - x1Imag[b] * h1Imag[b]))
                     + (x2Real[b] * h2Real[b] - x2Imag[b] * h2Imag[b]);
        accImag[b] = (accImag[b] + (x1Real[b] * h1Imag[b] + x1Imag[b] * h1Real[b]))
                     + (x2Real[b] * h2Imag[b] + x2Imag[b] * h2Real[b]);
    }
}

// The older segments' sum of a short spectrum (a few dozen bins, small hops), groups of bins at a
// time with their sums held in registers while the segments stream past: a call per segment
// would cost more in its set-up and in loading and storing the sums than in its products. Each
// bin's sum starts at +0 and adds the segments' products in the order of complexAccumulate, so
// the results are those of the segment-after-segment form bit for bit. x is segment 1's input
// spectrum, the next one `step` floats on (wrapping from end to start); h is segment 1's response.

// One segment's products added to one group of bins' sums.
template <typename V>
__attribute__((always_inline)) inline void olderSumStep(V& sumReal, V& sumImag, const float* x, const float* h,
                                                        int bins, int b) noexcept
{
    V xr, xi, hr, hi;
    simd::loadLanes(xr, x + b);
    simd::loadLanes(xi, x + bins + b);
    simd::loadLanes(hr, h + b);
    simd::loadLanes(hi, h + bins + b);
    sumReal = sumReal + (xr * hr - xi * hi);
    sumImag = sumImag + (xr * hi + xi * hr);
}

// The sums are named registers rather than an array, which the compiler would store back to the
// stack at every segment.
template <typename V, int Groups>
__attribute__((always_inline)) inline void olderSumGroups(float* __restrict outReal, float* __restrict outImag,
                                                          const float* x, size_t step, const float* start,
                                                          const float* end, const float* h, size_t entrySize, int count,
                                                          int bins, int first, bool fromSums) noexcept
{
    static_assert(Groups >= 1 && Groups <= 4);
    constexpr int w = static_cast<int>(sizeof(V) / sizeof(float));
    V r0{}, i0{}, r1{}, i1{}, r2{}, i2{}, r3{}, i3{};
    if (fromSums)
    {
        simd::loadLanes(r0, outReal + first);
        simd::loadLanes(i0, outImag + first);
        if constexpr (Groups > 1)
        {
            simd::loadLanes(r1, outReal + first + w);
            simd::loadLanes(i1, outImag + first + w);
        }
        if constexpr (Groups > 2)
        {
            simd::loadLanes(r2, outReal + first + 2 * w);
            simd::loadLanes(i2, outImag + first + 2 * w);
        }
        if constexpr (Groups > 3)
        {
            simd::loadLanes(r3, outReal + first + 3 * w);
            simd::loadLanes(i3, outImag + first + 3 * w);
        }
    }
    for (int i = 0; i < count; ++i)
    {
        olderSumStep(r0, i0, x, h, bins, first);
        if constexpr (Groups > 1)
            olderSumStep(r1, i1, x, h, bins, first + w);
        if constexpr (Groups > 2)
            olderSumStep(r2, i2, x, h, bins, first + 2 * w);
        if constexpr (Groups > 3)
            olderSumStep(r3, i3, x, h, bins, first + 3 * w);
        h += entrySize;
        x += step;
        if (x >= end)
            x = start + (x - end);
    }
    simd::storeLanes(outReal + first, r0);
    simd::storeLanes(outImag + first, i0);
    if constexpr (Groups > 1)
    {
        simd::storeLanes(outReal + first + w, r1);
        simd::storeLanes(outImag + first + w, i1);
    }
    if constexpr (Groups > 2)
    {
        simd::storeLanes(outReal + first + 2 * w, r2);
        simd::storeLanes(outImag + first + 2 * w, i2);
    }
    if constexpr (Groups > 3)
    {
        simd::storeLanes(outReal + first + 3 * w, r3);
        simd::storeLanes(outImag + first + 3 * w, i3);
    }
}

// The spectrum of the shortest hop (one sample, a transform of four: three bins) in one group of
// four lanes, the fourth a spare: its sums walk the segments once rather than once per bin. An
// entry is its three real parts and then its three imaginary parts; the two loads of four stay
// inside it, and the imaginary parts are the last three lanes of the second.
__attribute__((always_inline)) inline void olderSumThreeBins(float* __restrict outReal, float* __restrict outImag,
                                                             const float* x, size_t step, const float* start,
                                                             const float* end, const float* h, size_t entrySize,
                                                             int count, bool fromSums) noexcept
{
    using simd::f4;
    f4 sumReal{}, sumImag{};
    if (fromSums)
    {
        sumReal = f4{outReal[0], outReal[1], outReal[2], 0.0f};
        sumImag = f4{outImag[0], outImag[1], outImag[2], 0.0f};
    }
    for (int i = 0; i < count; ++i)
    {
        f4 xr, xHigh, hr, hHigh;
        simd::loadLanes(xr, x);
        simd::loadLanes(xHigh, x + 2);
        simd::loadLanes(hr, h);
        simd::loadLanes(hHigh, h + 2);
        const f4 xi = __builtin_shufflevector(xHigh, xHigh, 1, 2, 3, 3);
        const f4 hi = __builtin_shufflevector(hHigh, hHigh, 1, 2, 3, 3);
        sumReal = sumReal + (xr * hr - xi * hi);
        sumImag = sumImag + (xr * hi + xi * hr);
        h += entrySize;
        x += step;
        if (x >= end)
            x = start + (x - end);
    }
    for (int b = 0; b < 3; ++b)
    {
        outReal[b] = sumReal[b];
        outImag[b] = sumImag[b];
    }
}

template <typename V>
__attribute__((always_inline)) inline void
olderSumShort(float* __restrict outReal, float* __restrict outImag, const float* x, size_t step, const float* start,
              const float* end, const float* h, size_t entrySize, int count, int bins, bool fromSums) noexcept
{
    constexpr int w = static_cast<int>(sizeof(V) / sizeof(float));
    if (bins == 3)
    {
        olderSumThreeBins(outReal, outImag, x, step, start, end, h, entrySize, count, fromSums);
        return;
    }
    int b = 0;
    for (; b + 4 * w <= bins; b += 4 * w)
        olderSumGroups<V, 4>(outReal, outImag, x, step, start, end, h, entrySize, count, bins, b, fromSums);
    switch ((bins - b) / w)
    {
        case 3:
            olderSumGroups<V, 3>(outReal, outImag, x, step, start, end, h, entrySize, count, bins, b, fromSums);
            break;
        case 2:
            olderSumGroups<V, 2>(outReal, outImag, x, step, start, end, h, entrySize, count, bins, b, fromSums);
            break;
        case 1:
            olderSumGroups<V, 1>(outReal, outImag, x, step, start, end, h, entrySize, count, bins, b, fromSums);
            break;
        default: break;
    }
    b += (bins - b) / w * w;
    for (; b < bins; ++b)
    {
        float sumReal = fromSums ? outReal[b] : 0.0f, sumImag = fromSums ? outImag[b] : 0.0f;
        const float* xs = x;
        const float* hs = h;
        for (int i = 0; i < count; ++i)
        {
            sumReal = sumReal + (xs[b] * hs[b] - xs[bins + b] * hs[bins + b]);
            sumImag = sumImag + (xs[b] * hs[bins + b] + xs[bins + b] * hs[b]);
            hs += entrySize;
            xs += step;
            if (xs >= end)
                xs = start + (xs - end);
        }
        outReal[b] = sumReal;
        outImag[b] = sumImag;
    }
}

#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE void olderSumShortWide(float* outReal, float* outImag, const float* x, size_t step, const float* start,
                                 const float* end, const float* h, size_t entrySize, int count, int bins,
                                 bool fromSums) noexcept
{
    olderSumShort<simd::f8>(outReal, outImag, x, step, start, end, h, entrySize, count, bins, fromSums);
}
#endif

// count segments from x and h on; with fromSums their products add to the sums in outReal and
// outImag, else to sums of +0.
void olderSumShortForm(float* outReal, float* outImag, const float* x, size_t step, const float* start,
                       const float* end, const float* h, size_t entrySize, int count, int bins, bool fromSums) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        olderSumShortWide(outReal, outImag, x, step, start, end, h, entrySize, count, bins, fromSums);
        return;
    }
#endif
    olderSumShort<simd::f4>(outReal, outImag, x, step, start, end, h, entrySize, count, bins, fromSums);
}

/** Spectra of up to this many bins sum their older segments in registers (olderSumShort). */
constexpr int kShortSpectrumBins = 129;

// Sums of +0 for a spectrum's first products.
const float zeroBins[UniformEngine::maxBins] = {};

// Tags of spectra transformed here: unique within the process.
std::atomic<uint64_t> nextTag{1};

uint64_t freshTag()
{
    return nextTag.fetch_add(1, std::memory_order_relaxed);
}

// True when the twin runs the very same response cut the same way, with a tag for every spectrum
// of its delay line.
bool sameTaggedLayout(const UniformEngine& e, const UniformEngine& twin)
{
    return twin.response == e.response && e.response != nullptr && twin.hop == e.hop && twin.fftSize == e.fftSize
           && twin.segments == e.segments && twin.delayLength == e.delayLength
           && e.delayLength <= UniformEngine::taggedEntries && e.segments >= 1;
}

// True when every spectrum the older-segment sum of e's hop in progress reads (segment i meets
// the entry i partitions back) carries the tag of the twin's entry `offset` hops further back:
// the twin's sum over them is then e's, bit for bit.
bool olderSegmentsMatch(const UniformEngine& e, const UniformEngine& twin, int offset)
{
    const int length = e.delayLength;
    const int spacing = e.segmentSpacing;
    // Both entries step on by a spacing per segment, wrapping at the end: one division each for
    // the first, none in the walk (a tap's check is then a few instructions, where two
    // divisions would cost more than the rest of a one-sample hop).
    int mine = (e.delayIndex + spacing) % length;
    int theirs = (twin.delayIndex + spacing + offset) % length;
    for (int i = 1; i < e.segments; ++i)
    {
        if (e.entryTags[mine] != twin.entryTags[theirs])
            return false;
        mine += spacing;
        if (mine >= length)
            mine -= length;
        theirs += spacing;
        if (theirs >= length)
            theirs -= length;
    }
    return true;
}

// The last piece of a call, ending at `end` inside the hop in progress, when the twin's last call
// ended at the same point with the same input frame: the twin's current spectrum is this frame's,
// and when the twin's older spectra carry this convolver's tags, its older-segment sum and its
// output frame are this convolver's too. The spectrum keeps no tag: only a finished hop gets one.
bool takePieceFrom(UniformEngine& e, const UniformEngine& twin, RealFFT& fft, int end)
{
    if (!sameTaggedLayout(e, twin) || twin.fill != end || end >= e.hop || twin.headPieces
        || std::memcmp(twin.inputFrame, e.inputFrame, sizeof(float) * static_cast<size_t>(end)) != 0)
        return false;
    const size_t entrySize = 2 * static_cast<size_t>(e.binCount);
    std::memcpy(e.delayLine + static_cast<size_t>(e.delayIndex) * entrySize,
                twin.delayLine + static_cast<size_t>(twin.delayIndex) * entrySize, sizeof(float) * entrySize);
    if (!olderSegmentsMatch(e, twin, 0))
    {
        e.convolveSpectrum(fft, e.fill == 0);
        return true;
    }
    const size_t bins = static_cast<size_t>(e.binCount);
    std::memcpy(e.olderReal, twin.olderReal, sizeof(float) * bins);
    std::memcpy(e.olderImag, twin.olderImag, sizeof(float) * bins);
    std::memcpy(e.outputFrame, twin.outputFrame, sizeof(float) * static_cast<size_t>(e.fftSize));
    return true;
}

// A piece that ends a hop begun in an earlier call, when the twin's last finished hop had the
// same input frame: its spectrum, with its tag, and its output frame when the twin stopped right
// there and its older spectra carry this convolver's tags. Otherwise the output frame is formed
// here from the older-segment sum this hop's first piece made.
bool finishHopFrom(UniformEngine& e, const UniformEngine& twin, RealFFT& fft)
{
    if (!sameTaggedLayout(e, twin) || !twin.lastFrameValid || e.fill == 0
        || std::memcmp(twin.lastFrame, e.inputFrame, sizeof(float) * static_cast<size_t>(e.hop)) != 0)
        return false;
    const int length = e.delayLength;
    auto twinEntry = [&](int age) { return (twin.delayIndex + age) % length; };
    const size_t entrySize = 2 * static_cast<size_t>(e.binCount);
    std::memcpy(e.delayLine + static_cast<size_t>(e.delayIndex) * entrySize,
                twin.delayLine + static_cast<size_t>(twinEntry(1)) * entrySize, sizeof(float) * entrySize);
    e.hopTag = twin.entryTags[twinEntry(1)];
    if (twin.fill == 0 && olderSegmentsMatch(e, twin, 1))
        std::memcpy(e.outputFrame, twin.outputFrame, sizeof(float) * static_cast<size_t>(e.fftSize));
    else
        e.convolveSpectrum(fft, false);
    return true;
}

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < UniformEngine::maxHop)
        p <<= 1;
    return p;
}
} // namespace

void UniformEngine::configure(int hopSize, int segmentCount, const float* responseSpectra)
{
    hop = powerOfTwoAtLeast(std::max(hopSize, 1));
    fftSize = fftSizeForHop(hop);
    binCount = fftSize / 2 + 1;
    transformCost = static_cast<long>(fftSize) * static_cast<long>(std::log2(static_cast<double>(fftSize))) / 2;
    response = responseSpectra;
    headReady = false;

    // A partition spans the transform less one hop: with four-hop transforms three hops, so
    // segment i meets the input spectrum of 3i hops earlier. When the delay line cannot hold the
    // spectra of every segment (the shortest hops with very long responses) the response is
    // shortened to the segments it can hold, which keeps every remaining segment exact.
    const int spacing = (fftSize - hop) / hop;
    const int capacity = delayCapacity / (2 * binCount);
    int k = std::max(segmentCount, 0);
    if (response == nullptr)
        k = 0;
    k = std::min(k, capacity / spacing);
    segments = k;
    // The delay line keeps a few hops beyond the oldest segment's where it has room: a convolver
    // that takes over this one's input forms the overlap of the hops before from them.
    delayLength = k > 0 ? std::min(k * spacing + carriedHops, capacity) : 1;
    segmentSpacing = std::max(spacing, 1);
    hopShift = 0;
    while ((1 << hopShift) < hop)
        ++hopShift;
    clear();
}

void UniformEngine::clear()
{
    delayIndex = 0;
    fill = 0;
    const size_t n = static_cast<size_t>(std::max(fftSize, 0));
    const size_t bins = static_cast<size_t>(std::max(binCount, 0));
    std::memset(inputFrame, 0, sizeof(float) * n);
    std::memset(outputFrame, 0, sizeof(float) * n);
    std::memset(overlap, 0, sizeof(float) * n);
    std::memset(frameReal, 0, sizeof(float) * bins);
    std::memset(frameImag, 0, sizeof(float) * bins);
    std::memset(olderReal, 0, sizeof(float) * bins);
    std::memset(olderImag, 0, sizeof(float) * bins);
    freshHops = 0;
    countOlderSegments();
    std::memset(lateFrame, 0, sizeof(float) * static_cast<size_t>(std::clamp(hop, 0, maxHop)));
    // Only the entries of the delay line carry tags (none past its length is read).
    std::memset(entryTags, 0, sizeof(uint64_t) * static_cast<size_t>(std::clamp(delayLength, 0, taggedEntries)));
    hopTag = 0;
    lastFrameValid = false;
    headPieces = false;
    olderFrameReady = false;
    olderSegmentsSummed = 0;
    started = false;
    takingOver = false;
    lastHopTakenWhole = false;
    ++tagEpoch;
    streakTwin = nullptr;
    streak = 0;
    hopTakenInStep = false;
}

bool UniformEngine::continueFrom(const UniformEngine& from, bool late, RealFFT& fft) noexcept
{
    if (&from == this || from.hop != hop || from.fftSize != fftSize || segments < 1 || response == nullptr
        || from.segments < 1 || from.response == nullptr)
        return false;
    // The ages this response reads: the older segments of the hops whose frames still reach the
    // output (the last `spacing` of them; one more for a later level, whose hop in progress
    // plays the frame of the hop before). Of those, the ones the other convolver still holds:
    // its entry at age 0 is the hop in progress, and the one a delay line's length back shares
    // that entry.
    const int spacing = segmentSpacing;
    const int needed = readHops() + (late ? 1 : 0);
    const int held = std::min({static_cast<int>(from.freshHops), from.delayLength - 1, delayLength - 1, needed});
    const size_t entrySize = 2 * static_cast<size_t>(binCount);
    const bool fromTags = from.delayLength <= taggedEntries;
    const bool ownTags = delayLength <= taggedEntries;
    for (int age = 0; age <= held; ++age)
    {
        const int source = (from.delayIndex + age) % from.delayLength;
        std::memcpy(delayLine + static_cast<size_t>(age) * entrySize,
                    from.delayLine + static_cast<size_t>(source) * entrySize, sizeof(float) * entrySize);
        if (ownTags)
            entryTags[age] = fromTags ? from.entryTags[source] : (age == 0 ? 0 : freshTag());
    }
    delayIndex = 0;
    std::memcpy(inputFrame, from.inputFrame, sizeof(float) * static_cast<size_t>(fftSize));
    std::memcpy(lastFrame, from.lastFrame, sizeof(float) * static_cast<size_t>(hop));
    lastFrameValid = from.lastFrameValid;
    fill = from.fill;
    hopTag = from.hopTag;
    headPieces = from.headPieces;
    started = from.started;
    lastCall = from.lastCall;

    // The frames of the hops before, of this response: the frame of the hop `back` hops before is
    // the one its spectrum and the older ones make, as the hop then made it (nothing before the
    // input held). Their parts after their first hops are the overlap; a later level plays the
    // frame of the hop before in the hop in progress, with its overlap then.
    std::memset(overlap, 0, sizeof(float) * static_cast<size_t>(fftSize));
    std::memset(lateFrame, 0, sizeof(float) * static_cast<size_t>(hop));
    const int frames = std::min(spacing + (late ? 1 : 0), held);
    for (int back = 1; back <= frames; ++back)
    {
        delayIndex = back;
        freshHops = held - back;
        countOlderSegments();
        olderSegmentsSummed = 0;
        convolveSpectrum(fft, true);
        if (back <= spacing)
            for (int j = 0; j + back * hop < fftSize; ++j)
                overlap[j] += outputFrame[back * hop + j];
        if (late)
            for (int j = 0; j < hop; ++j)
                lateFrame[j] += outputFrame[(back - 1) * hop + j];
    }
    delayIndex = 0;
    freshHops = held;
    countOlderSegments();
    olderSegmentsSummed = 0;
    olderFrameReady = false;
    std::memset(outputFrame, 0, sizeof(float) * static_cast<size_t>(fftSize));
    // A hop already begun reads the older segments' sum its first piece made: this response's.
    if (fill > 0 && !late)
        sumOlderSegments();
    ++tagEpoch;
    streakTwin = nullptr;
    streak = 0;
    hopTakenInStep = false;
    return true;
}

long UniformEngine::takeOverWork(bool late) const noexcept
{
    if (segments < 1 || response == nullptr)
        return 0;
    // As continueFrom spends it: the spectra it copies, then the frames of the hops before
    // (each an older-segment sum over what the history holds then, and a transform), and for a
    // first level in the middle of a hop that hop's older-segment sum.
    const int needed = readHops() + (late ? 1 : 0);
    const int held = std::min({static_cast<int>(freshHops), delayLength - 1, needed});
    const int frames = std::min(segmentSpacing + (late ? 1 : 0), held);
    long work = static_cast<long>(held + 1) * (binCount / 2);
    for (int back = 1; back <= frames; ++back)
    {
        const int older = std::max(std::min<int>(segments, (held - back) / segmentSpacing + 1) - 1, 0);
        work += static_cast<long>(older) * binCount + transformCost / 2;
    }
    if (!late && fill > 0)
        work += static_cast<long>(olderSegments) * binCount;
    return work;
}

long UniformEngine::takeOverAllowance(int n) const noexcept
{
    if (hop < 1 || n < 1)
        return 0;
    const long perHop = static_cast<long>(std::max<int>(segments, 1)) * binCount + transformCost;
    return takeOverPace * perHop * n / hop;
}

int UniformEngine::entryOfHop(int64_t hopNumber) const noexcept
{
    // The delay line steps down by one entry a hop: hop entryZeroHop + k lies k entries below 0.
    const int64_t length = std::max<int64_t>(delayLength, 1);
    const int64_t k = (entryZeroHop - hopNumber) % length;
    return static_cast<int>(k < 0 ? k + length : k);
}

int UniformEngine::freshHopsAt(int64_t hopNumber) const noexcept
{
    // The hops finished before this one whose spectra the history holds: those since the other
    // convolver's history began, no more than were taken and than the delay line keeps.
    const int64_t held = std::min(hopNumber - firstHeldHop, hopNumber - oldestTakenHop);
    return static_cast<int>(std::clamp<int64_t>(held, 0, delayLength));
}

bool UniformEngine::takeSpectrum(const UniformEngine& from, int64_t hopNumber) noexcept
{
    const int64_t age = static_cast<int64_t>(from.hopsFinished) - hopNumber;
    const int heldAges = std::min(static_cast<int>(from.freshHops), from.delayLength - 1);
    if (age < 1 || age > heldAges)
        return false;
    const int source = static_cast<int>((from.delayIndex + age) % from.delayLength);
    const int target = entryOfHop(hopNumber);
    const size_t entrySize = 2 * static_cast<size_t>(binCount);
    std::memcpy(delayLine + static_cast<size_t>(target) * entrySize,
                from.delayLine + static_cast<size_t>(source) * entrySize, sizeof(float) * entrySize);
    if (delayLength <= taggedEntries)
        entryTags[target] = from.delayLength <= taggedEntries ? from.entryTags[source] : freshTag();
    return true;
}

bool UniformEngine::canTakeOver(const UniformEngine& from) const noexcept
{
    return &from != this && from.hop == hop && from.fftSize == fftSize && segments >= 1 && response != nullptr
           && from.segments >= 1 && from.response != nullptr;
}

bool UniformEngine::beginTakeOver(const UniformEngine& from, int longestCall) noexcept
{
    if (!canTakeOver(from))
        return false;
    clear();
    const int64_t present = static_cast<int64_t>(from.hopsFinished);
    firstHeldHop = present - std::min(static_cast<int>(from.freshHops), from.delayLength - 1);
    // The state at the other one's hop in progress comes from the frames of the hops that still
    // reach its output (a transform spans fftSize / hop of them); the first of those reads
    // spectra its older segments' spacing further back.
    const int64_t first = std::max(present - fftSize / hop, firstHeldHop);
    oldestTakenHop = std::max(firstHeldHop, first - static_cast<int64_t>(segments - 1) * segmentSpacing);
    nextTakenHop = oldestTakenHop;
    replayHop = first;
    entryZeroHop = first;
    delayIndex = entryOfHop(first);
    freshHops = freshHopsAt(first);
    countOlderSegments();
    olderSegmentsSummed = 0;
    takeOverCredit = 0;
    takingOver = true;
    if (!takeSpectraAtRisk(from, longestCall))
        standWhere(from, false);
    return true;
}

bool UniformEngine::takeSpectraAtRisk(const UniformEngine& from, int longestCall) noexcept
{
    // Each hop the other one ends takes the entry of its oldest spectrum.
    const int64_t present = static_cast<int64_t>(from.hopsFinished);
    const int64_t boundaries = (from.fill + std::max(longestCall, 1)) / hop + 1;
    const int64_t atRisk = present - from.delayLength + boundaries;
    const long copyCost = std::max(binCount / 2, 1);
    while (nextTakenHop <= std::min(atRisk, present - 1))
    {
        // An entry is taken over one the replay still reads only when it is left far behind.
        if (nextTakenHop - delayLength >= std::max(oldestTakenHop, replayHop - (segments - 1) * segmentSpacing)
            || !takeSpectrum(from, nextTakenHop))
            return false;
        ++nextTakenHop;
        takeOverCredit -= copyCost;
    }
    return true;
}

void UniformEngine::finishReplayedHop(RealFFT& fft) noexcept
{
    // As processLate and finishHop end a hop, from the spectrum taken in place of the input's.
    convolveSpectrum(fft, true);
    const int b = hop;
    const int n = fftSize;
    for (int j = 0; j < b; ++j)
        lateFrame[j] = outputFrame[j] + overlap[j];
    for (int j = 0; j < n - 2 * b; ++j)
        overlap[j] = outputFrame[b + j] + overlap[b + j];
    for (int j = std::max(n - 2 * b, 0); j < n - b; ++j)
        overlap[j] = outputFrame[b + j];
    delayIndex = delayIndex == 0 ? delayLength - 1 : delayIndex - 1;
    ++replayHop;
    freshHops = freshHopsAt(replayHop);
    countOlderSegments();
    olderSegmentsSummed = 0;
}

void UniformEngine::standWhere(const UniformEngine& from, bool withHistory) noexcept
{
    if (!withHistory)
        clear();
    // The hop in progress as far as the other one has it; its older segments' sum, this
    // response's, is as far as the take-over got (processLate adds the rest as the hop fills).
    fill = from.fill;
    std::memcpy(inputFrame, from.inputFrame, sizeof(float) * static_cast<size_t>(fftSize));
    std::memcpy(lastFrame, from.lastFrame, sizeof(float) * static_cast<size_t>(hop));
    lastFrameValid = from.lastFrameValid;
    hopTag = 0;
    started = from.started;
    lastCall = from.lastCall;
    headPieces = false;
    olderFrameReady = false;
    hopsFinished = from.hopsFinished;
    ++tagEpoch;
    streakTwin = nullptr;
    streak = 0;
    hopTakenInStep = false;
    takingOver = false;
}

bool UniformEngine::continueTakeOver(const UniformEngine& from, long allowance, int longestCall, RealFFT& fft) noexcept
{
    if (!takingOver)
        return true;
    if (from.hop != hop || from.fftSize != fftSize)
    {
        standWhere(from, false);
        return true;
    }
    const long copyCost = std::max(binCount / 2, 1);
    const long segmentCost = std::max(binCount, 1);
    const long hopEndCost = transformCost / 2 + binCount + fftSize / 4;
    // Units left over carry on to later calls, but no more than would let one call do the work
    // of two (or, where calls are shorter than a step, than one step of each kind).
    allowance = std::max(allowance, 0L);
    takeOverCredit = std::min(takeOverCredit + allowance, std::max(2 * allowance, hopEndCost + copyCost + segmentCost));
    const int64_t present = static_cast<int64_t>(from.hopsFinished);
    const int spacing = segmentSpacing;

    // Spectra the other one's next call may write over: taken now.
    if (!takeSpectraAtRisk(from, longestCall))
    {
        standWhere(from, false);
        return true;
    }

    for (;;)
    {
        const bool finished = replayHop < present;
        if (!finished)
        {
            // The hop in progress: done once every finished hop's spectrum is taken and its older
            // segments are summed as far as the other one's fill has them (processLate's share).
            const int due = static_cast<int>((static_cast<long>(olderSegments) * from.fill) >> hopShift);
            if (nextTakenHop >= present && olderSegmentsSummed >= due)
            {
                standWhere(from, true);
                return true;
            }
        }
        // The spectra this step reads: the older segments' (from spacing hops back), then a
        // finished hop's own; in the hop in progress, every finished one.
        const int64_t newestRead =
            !finished ? present - 1 : (olderSegmentsSummed < olderSegments ? replayHop - spacing : replayHop);
        if (nextTakenHop <= newestRead)
        {
            if (takeOverCredit < copyCost)
                return false;
            if (!takeSpectrum(from, nextTakenHop))
            {
                standWhere(from, false);
                return true;
            }
            ++nextTakenHop;
            takeOverCredit -= copyCost;
            continue;
        }
        if (olderSegmentsSummed < olderSegments)
        {
            // A finished hop's every segment; the hop in progress's as far as it is due.
            const int upTo =
                finished ? olderSegments : static_cast<int>((static_cast<long>(olderSegments) * from.fill) >> hopShift);
            const int chunk =
                static_cast<int>(std::min<long>(upTo - olderSegmentsSummed, takeOverCredit / segmentCost));
            if (chunk < 1)
                return false;
            sumOlderSegments(olderSegmentsSummed, olderSegmentsSummed + chunk);
            olderSegmentsSummed += chunk;
            takeOverCredit -= chunk * segmentCost;
            continue;
        }
        if (!finished || takeOverCredit < hopEndCost)
            return false;
        finishReplayedHop(fft);
        takeOverCredit -= hopEndCost;
    }
}

void UniformEngine::convolveBlock(RealFFT& fft, bool newHop)
{
    const int bins = binCount;
    if (segments < 1 || response == nullptr)
    {
        std::memset(outputFrame, 0, sizeof(float) * static_cast<size_t>(fftSize));
        return;
    }
    fft.setSize(fftSize);
    float* current = delayLine + static_cast<size_t>(delayIndex) * 2 * static_cast<size_t>(bins);
    fft.forward(inputFrame, current, current + bins);
    convolveSpectrum(fft, newHop);
}

void UniformEngine::sumOlderSegments()
{
    sumOlderSegments(0, olderSegmentCount());
}

int UniformEngine::olderSegmentCount() const
{
    return olderSegments;
}

void UniformEngine::countOlderSegments() noexcept
{
    olderSegments = segments < 1 ? 0 : std::max(std::min(segments, freshHops / segmentSpacing + 1) - 1, 0);
}

void UniformEngine::sumOlderSegments(int from, int to)
{
    // The older segments' sum, a segment or two at a time over all bins: each bin's sum starts at
    // +0 and adds the products of segments 1, 2, ... in turn. One or two segments' input and
    // response spectra stream past at a time while the sums stay in the first-level cache;
    // walking every segment for each group of bins would read four streams per segment at once,
    // far more than the prefetchers follow. The output spectrum adds segment 0's product to the sum. Segments
    // whose input lies before the last clear meet silence and add +0 to every sum, which changes
    // none (no sum is ever -0): they are left out. The older segments [from, to) of the
    // olderSegmentCount() there are (counted from segment 1) add to the sums; from 0 the sums
    // start afresh. Each bin adds its products one after the other in every form, so a sum built
    // over several calls has the bits of one built at once.
    const int bins = binCount;
    const int count = olderSegmentCount();
    from = std::clamp(from, 0, count);
    to = std::clamp(to, from, count);
    if (from == to && from > 0)
        return;
    const size_t entrySize = 2 * static_cast<size_t>(bins);
    const float* current = delayLine + static_cast<size_t>(delayIndex) * entrySize;
    const size_t step = static_cast<size_t>(segmentSpacing) * entrySize;
    const float* end = delayLine + static_cast<size_t>(delayLength) * entrySize;
    // Segment from + 1's input spectrum, from + 1 spacings back (wrapping), and its response. It
    // is read only when from + 1 <= count < segments, so it lies less than the delay line back.
    const size_t back = static_cast<size_t>(from + 1) * step;
    const float* x = current + back < end ? current + back : delayLine + (current + back - end);
    const float* h = response + static_cast<size_t>(from + 1) * entrySize;
    if (bins <= kShortSpectrumBins)
    {
        olderSumShortForm(olderReal, olderImag, x, step, delayLine, end, h, entrySize, to - from, bins, from > 0);
        return;
    }
    if (to == 0)
    {
        std::fill(olderReal, olderReal + bins, 0.0f);
        std::fill(olderImag, olderImag + bins, 0.0f);
        return;
    }
    auto next = [&](const float* p) { return p + step < end ? p + step : delayLine + (p + step - end); };
    int i = from;
    if (i == 0)
    {
        // Segment 1 adds its products to sums of +0 as it writes them, without a pass that clears
        // the sums first.
        complexMultiplyInto(olderReal, olderImag, zeroBins, zeroBins, x, x + bins, h, h + bins, bins);
        h += entrySize;
        x = next(x);
        ++i;
    }
    // Then two segments a pass: eight spectra stream past, which the prefetchers still follow,
    // and the sums are read and written half as often.
    for (; i + 1 < to; i += 2)
    {
        const float* x2 = next(x);
        const float* h2 = h + entrySize;
        complexAccumulatePair(olderReal, olderImag, x, x + bins, h, h + bins, x2, x2 + bins, h2, h2 + bins, bins);
        h = h2 + entrySize;
        x = next(x2);
    }
    if (i < to)
        complexAccumulate(olderReal, olderImag, x, x + bins, h, h + bins, bins);
}

void UniformEngine::convolveSpectrum(RealFFT& fft, bool newHop)
{
    const int bins = binCount;
    const size_t entrySize = 2 * static_cast<size_t>(bins);
    const float* current = delayLine + static_cast<size_t>(delayIndex) * entrySize;
    if (newHop)
        sumOlderSegments(olderSegmentsSummed, olderSegmentCount());
    olderSegmentsSummed = 0;
    complexMultiplyInto(frameReal, frameImag, olderReal, olderImag, current, current + bins, response, response + bins,
                        bins);
    fft.setSize(fftSize);
    fft.inverse(frameReal, frameImag, outputFrame);
}

void UniformEngine::finishHop()
{
    const int b = hop;
    const int n = fftSize;
    if (delayLength <= taggedEntries)
        entryTags[delayIndex] = hopTag != 0 ? hopTag : freshTag();
    hopTag = 0;
    std::memcpy(lastFrame, inputFrame, sizeof(float) * static_cast<size_t>(b));
    lastFrameValid = true;
    std::memset(inputFrame, 0, sizeof(float) * static_cast<size_t>(b));
    for (int j = 0; j < n - 2 * b; ++j)
        overlap[j] = outputFrame[b + j] + overlap[b + j];
    for (int j = std::max(n - 2 * b, 0); j < n - b; ++j)
        overlap[j] = outputFrame[b + j];
    delayIndex = delayIndex == 0 ? delayLength - 1 : delayIndex - 1;
    fill = 0;
    freshHops = std::min(freshHops + 1, delayLength);
    countOlderSegments();
    ++hopsFinished;
    streak = hopTakenInStep ? std::min(streak + 1, delayLength) : 0;
    hopTakenInStep = false;
    headPieces = false;
    olderFrameReady = false;
    olderSegmentsSummed = 0;
}

bool UniformEngine::takeHopFrom(const UniformEngine& twin, RealFFT& fft)
{
    // The twin's last hop is one step behind in its delay line: its spectrum is at age 1 there
    // and the older segments it summed at ages 2 .. segments.
    if (!sameTaggedLayout(*this, twin) || twin.fill != 0 || !twin.lastFrameValid)
        return false;
    if (std::memcmp(twin.lastFrame, inputFrame, sizeof(float) * static_cast<size_t>(hop)) != 0)
        return false;
    auto twinEntry = [&](int age) { return (twin.delayIndex + age) % twin.delayLength; };
    const size_t entrySize = 2 * static_cast<size_t>(binCount);
    float* current = delayLine + static_cast<size_t>(delayIndex) * entrySize;
    std::memcpy(current, twin.delayLine + static_cast<size_t>(twinEntry(1)) * entrySize, sizeof(float) * entrySize);
    hopTag = twin.entryTags[twinEntry(1)];
    // In step: the same twin as at the last take, one hop on since, its tags otherwise as they
    // were. The streak then vouches for the older segments up to its length.
    const bool inStep =
        streakTwin == &twin && twin.hopsFinished == streakTwinHops + 1 && twin.tagEpoch == streakTwinEpoch;
    if (!inStep)
        streak = 0;
    const int oldestAge = (segments - 1) * segmentSpacing;
    const bool matched = (inStep && streak >= oldestAge) || olderSegmentsMatch(*this, twin, 1);
    streakTwin = &twin;
    streakTwinHops = twin.hopsFinished;
    streakTwinEpoch = twin.tagEpoch;
    hopTakenInStep = true;
    lastHopTakenWhole = matched;
    if (!matched)
    {
        // Only the new spectrum is the twin's: sum the older segments here.
        convolveSpectrum(fft, true);
        return true;
    }
    std::memcpy(outputFrame, twin.outputFrame, sizeof(float) * static_cast<size_t>(fftSize));
    return true;
}

void UniformEngine::processSamples(const float* input, float* output, int n, RealFFT& fft, const UniformEngine* twin)
{
    if (hop < 1)
    {
        for (int j = 0; j < n; ++j)
            output[j] = 0.0f;
        return;
    }
    int done = 0;
    while (done < n)
    {
        const int piece = std::min(n - done, hop - fill);
        std::memcpy(inputFrame + fill, input + done, sizeof(float) * static_cast<size_t>(piece));
        if (fill + piece < hop && headIsCheaper(piece))
        {
            // A piece that leaves the hop unfinished: segment 0 in the time domain, no transform
            // (a twin computed no spectrum of such a piece either, so there is nothing to take).
            runHeadPiece(output + done, piece, fft);
            fill += piece;
            done += piece;
            continue;
        }
        bool taken = false;
        if (twin != nullptr)
        {
            if (fill == 0 && piece == hop)
                taken = takeHopFrom(*twin, fft);
            else if (fill + piece == hop)
                taken = finishHopFrom(*this, *twin, fft);
            else
                taken = takePieceFrom(*this, *twin, fft, fill + piece);
        }
        if (!taken)
            convolveBlock(fft, fill == 0);
        for (int j = 0; j < piece; ++j)
            output[done + j] = outputFrame[fill + j] + overlap[fill + j];
        fill += piece;
        done += piece;
        if (fill >= hop)
            finishHop();
    }
}

bool UniformEngine::takeSpectrumOf(const UniformEngine& donor) noexcept
{
    if (&donor == this || segments < 1 || response == nullptr || donor.hop != hop || donor.fftSize != fftSize
        || donor.takingOver || !donor.lastFrameValid || donor.segments < 1 || donor.delayLength < 2
        || std::memcmp(donor.lastFrame, inputFrame, sizeof(float) * static_cast<size_t>(hop)) != 0)
        return false;
    // A later level writes a hop's spectrum as the hop ends, and the last one it ended lies at age
    // 1 until it ends the next.
    const int source = (donor.delayIndex + 1) % donor.delayLength;
    const size_t entrySize = 2 * static_cast<size_t>(binCount);
    std::memcpy(delayLine + static_cast<size_t>(delayIndex) * entrySize,
                donor.delayLine + static_cast<size_t>(source) * entrySize, sizeof(float) * entrySize);
    hopTag = donor.delayLength <= taggedEntries ? donor.entryTags[source] : 0;
    return true;
}

void UniformEngine::processLate(const float* input, float* output, int n, RealFFT& fft, const UniformEngine* twin,
                                const UniformEngine* donor)
{
    if (hop < 1)
    {
        std::fill(output, output + std::max(n, 0), 0.0f);
        return;
    }
    started = started || n > 0;
    lastCall = std::max(n, 0);
    int position = 0;
    while (position < n)
    {
        const int piece = std::min(n - position, hop - fill);
        std::memcpy(inputFrame + fill, input + position, sizeof(float) * static_cast<size_t>(piece));
        std::memcpy(output + position, lateFrame + fill, sizeof(float) * static_cast<size_t>(piece));
        fill += piece;
        position += piece;
        // Calls shorter than the hop add the older segments to the sum a share at a time as the
        // hop fills, rather than all of them in the call that ends it: their spectra are final
        // once the hop begins, and the call that ends the hop is left the segments of its own
        // share. A convolver with a twin leaves them to the hop's end, which the twin's hop
        // usually spares it, unless its last hop could not be taken whole (its history is not
        // the twin's, as after it was cleared): then this one will not be either.
        if (fill < hop && (twin == nullptr || !lastHopTakenWhole) && response != nullptr)
        {
            const int due = static_cast<int>((static_cast<long>(olderSegments) * fill) >> hopShift);
            if (due > olderSegmentsSummed)
            {
                sumOlderSegments(olderSegmentsSummed, due);
                olderSegmentsSummed = due;
            }
        }
        if (fill >= hop)
        {
            if (twin == nullptr || !takeHopFrom(*twin, fft))
            {
                if (donor != nullptr && takeSpectrumOf(*donor))
                    convolveSpectrum(fft, true);
                else
                    convolveBlock(fft, true);
                lastHopTakenWhole = false;
            }
            for (int j = 0; j < hop; ++j)
                lateFrame[j] = outputFrame[j] + overlap[j];
            finishHop();
        }
    }
}

bool UniformEngine::adoptLateStateOf(const UniformEngine& twin, const float* input, int n)
{
    if (!sameTaggedLayout(*this, twin) || n < 1 || n > hop || twin.lastCall != n || !twin.started)
        return false;
    // The twin's last n input samples: the end of its last finished hop, then its hop so far.
    const int inFrame = std::min(n, static_cast<int>(twin.fill));
    const int before = n - inFrame;
    if (before > 0
        && (!twin.lastFrameValid
            || std::memcmp(twin.lastFrame + (hop - before), input, sizeof(float) * static_cast<size_t>(before)) != 0))
        return false;
    if (std::memcmp(twin.inputFrame + (twin.fill - inFrame), input + before,
                    sizeof(float) * static_cast<size_t>(inFrame))
        != 0)
        return false;
    const size_t size = static_cast<size_t>(fftSize);
    const size_t frame = static_cast<size_t>(hop);
    const size_t entries = static_cast<size_t>(delayLength);
    std::memcpy(delayLine, twin.delayLine, sizeof(float) * entries * 2 * static_cast<size_t>(binCount));
    std::memcpy(entryTags, twin.entryTags, sizeof(uint64_t) * entries);
    std::memcpy(inputFrame, twin.inputFrame, sizeof(float) * size);
    std::memcpy(outputFrame, twin.outputFrame, sizeof(float) * size);
    std::memcpy(overlap, twin.overlap, sizeof(float) * size);
    std::memcpy(lateFrame, twin.lateFrame, sizeof(float) * frame);
    std::memcpy(lastFrame, twin.lastFrame, sizeof(float) * frame);
    lastFrameValid = twin.lastFrameValid;
    delayIndex = twin.delayIndex;
    fill = twin.fill;
    freshHops = twin.freshHops;
    countOlderSegments();
    hopTag = twin.hopTag;
    headPieces = false;
    olderFrameReady = false;
    olderSegmentsSummed = 0;
    started = true;
    lastCall = n;
    ++tagEpoch;
    streakTwin = nullptr;
    streak = 0;
    hopTakenInStep = false;
    return true;
}

bool UniformEngine::keepInStepWith(const UniformEngine& twin, const float* input, int n, const float* twinOutput,
                                   float* output)
{
    if (hop < 1 || n < 1)
        return false;
    if (fill == 0 && freshHops == 0 && !started)
    {
        fill = ((twin.fill - n) % hop + hop) % hop;
        return false;
    }
    if (twinOutput == nullptr || (fill + n) % hop == twin.fill || !adoptLateStateOf(twin, input, n))
        return false;
    std::memcpy(output, twinOutput, sizeof(float) * static_cast<size_t>(n));
    return true;
}

namespace
{
// The work per sample of one uniformly partitioned level of `length` taps at `hop`, in complex
// multiply-adds: its partitions' products and its two transforms (about 2.5 N log2 N operations
// each, counted four to a multiply-add).
double levelCost(int hop, int length)
{
    const int size = UniformEngine::fftSizeForHop(hop);
    const int partition = size - hop;
    const int segments = std::max(length, 0) / partition + 1;
    const double bins = size / 2 + 1;
    const double transforms = 2.0 * 2.5 * size * std::log2(static_cast<double>(size)) / 4.0;
    return (segments * bins + transforms) / hop;
}
} // namespace

int UniformEngine::laterLevelHopFor(int headHop, int taps)
{
    if (headHop < 1 || taps < 1)
        return 0;
    int best = 0;
    double bestCost = 0.0;
    // A later level's transform must fit the transforms, and its hop must stay inside the
    // response with at least a whole partition after it.
    for (int later = 2 * headHop; later <= maxHop && fftSizeForHop(later) <= RealFFT::maxSize && 2 * later <= taps;
         later *= 2)
    {
        const double cost = levelCost(headHop, later) + levelCost(later, taps - later);
        if (best == 0 || cost < bestCost)
        {
            best = later;
            bestCost = cost;
        }
    }
    // Two levels only where they save a good part of the work of one.
    return best != 0 && bestCost < 0.8 * levelCost(headHop, taps) ? best : 0;
}

} // namespace onyr
