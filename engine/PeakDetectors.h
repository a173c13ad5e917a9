#pragma once
// Peak detectors of the limiter core: a sliding-window maximum with a peak hold (MaxFilter), a
// monotonic window maximum over a look-ahead ring (SlidingMax) and the Simple pass's window
// search. All run in amortised constant time per sample, in fixed capacities (the window-maximum
// bank also in rows sized at run time, which the processor's own chain uses).

#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace onyr
{

/** Length of every look-ahead ring of the limiter core. */
constexpr int kLookaheadRing = 12033;
/** Largest MaxFilter window and input ring. */
constexpr int kMaxFilterCapacity = 4096;
/** Largest SlidingMax window used by the core. */
constexpr int kSlidingWindow = 2882;
/** Cursor value that forces a window rebuild. */
constexpr uint64_t kStaleCursor = ~uint64_t{0};
/** WindowMaxBank capacity whose rows are sized at run time. */
constexpr int kRunTimeCapacity = 0;

namespace detail
{
/** Calls run(position, offset, size) for the runs that count samples from position (within a
    ring of length samples) on make, each ending at the ring's end at the latest; returns the
    position after the last. */
template <typename Run>
inline int forRingRuns(int length, int position, int count, Run&& run) noexcept
{
    for (int done = 0; done < count;)
    {
        const int size = std::min(count - done, length - position);
        run(position, done, size);
        done += size;
        position += size;
        if (position >= length)
            position = 0;
    }
    return position;
}

/** Copies count samples into a look-ahead ring from position (within the ring) on, wrapping at
    its end; returns the position after the last. */
inline int copyIntoRing(float* __restrict ring, int position, const float* __restrict x, int count) noexcept
{
    return forRingRuns(kLookaheadRing, position, count,
                       [&](int at, int from, int size) { std::copy(x + from, x + from + size, ring + at); });
}

/** Copies count samples out of a look-ahead ring from position (within the ring) on. */
inline void copyFromRing(const float* __restrict ring, int position, float* __restrict out, int count) noexcept
{
    forRingRuns(kLookaheadRing, position, count,
                [&](int at, int to, int size) { std::copy(ring + at, ring + at + size, out + to); });
}

/** The largest |sample| of the window samples of a look-ahead ring that end at position, newest
    first (NaN never wins). */
inline float scanRingPeak(const float* ring, int position, int window) noexcept
{
    float best = 0.0f;
    int p = position;
    for (int k = 0; k < window; ++k)
    {
        const float a = std::fabs(ring[p]);
        if (a > best)
            best = a;
        p = p == 0 ? kLookaheadRing - 1 : p - 1;
    }
    return best;
}

/** Pushes |x| (NaN as 0) into a monotonic queue of Q slots and expires entries older than window. */
inline void pushMonotonic(float* values, uint32_t* stamps, int q, int32_t& head, int32_t& count, uint32_t& counter,
                          int32_t window, float x) noexcept
{
    // Head and count stay in registers while the queue is worked on (the stamps are integers
    // and could otherwise alias them) and are written back once.
    int32_t h = head;
    int32_t c = count;
    float v = std::fabs(x);
    if (v != v)
        v = 0.0f;
    const uint32_t stamp = counter++;
    while (c > 0)
    {
        int last = h + c - 1;
        if (last >= q)
            last -= q;
        if (values[last] <= v)
            --c;
        else
            break;
    }
    if (c >= q)
    {
        // Cannot happen for windows within capacity; keep the ring consistent regardless.
        h = h + 1 >= q ? 0 : h + 1;
        --c;
    }
    int slot = h + c;
    if (slot >= q)
        slot -= q;
    values[slot] = v;
    stamps[slot] = stamp;
    ++c;
    const uint32_t w = window > 0 ? static_cast<uint32_t>(window) : 0u;
    while (c > 0 && stamp - stamps[h] >= w)
    {
        h = h + 1 >= q ? 0 : h + 1;
        --c;
    }
    head = h;
    count = c;
}

// Every window maximum here combines two values as std::max(a, b) does: a unless b is larger.
// Over values that are never NaN this picks, of a run of values, the first of the largest (a +0
// and a -0 are equal, so the earlier stays), however the run is grouped: a prefix or suffix
// maximum taken as a log-step scan in a register, the earlier value always the left one, gives
// the bits of the serial loop, signed zeros included.

/** The samples rows of one lane's current block from current on (rows no more than reach the
    block's end): magnitude t (NaN as 0) goes to current[t], the running maximum run takes it,
    and maximum[t] is the larger of the older block's current[t + 1] and the running one. Returns
    the running maximum after the last. */
inline float windowRunScalar(float* current, const float* __restrict magnitude, float* __restrict maximum, int rows,
                             float run) noexcept
{
    for (int t = 0; t < rows; ++t)
    {
        const float v = magnitude[t];
        const float a = v == v ? v : 0.0f;
        current[t] = a;
        run = std::max(run, a);
        maximum[t] = std::max(current[t + 1], run);
    }
    return run;
}

/** A full block of one lane becomes its maxima from each position to its end (history[window - 1]
    stays as it is). */
inline void suffixMaximaScalar(float* history, int window) noexcept
{
    if (window < 2)
        return;
    float later = history[window - 1];
#pragma GCC unroll 4
    for (int k = window - 2; k >= 0; --k)
    {
        later = std::max(history[k], later);
        history[k] = later;
    }
}

#if SIMD_HAS_WIDE_FORMS
/** Eight lane masks (all bits or none) for simd::f8 lanes, as comparisons of them give. */
typedef int i8 __attribute__((vector_size(32)));

/** The lanes of p whose mask is set, the others +0 (masked lanes are not read, so p + 8 may lie
    beyond the memory), and the masked lanes of v into p (the others are not written). */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 maskLoad(const float* p, const i8& mask) noexcept
{
    return __builtin_ia32_maskloadps256(reinterpret_cast<const simd::f8*>(p), mask);
}

SIMD_WIDE __attribute__((always_inline)) inline void maskStore(float* p, const i8& mask, const simd::f8& v) noexcept
{
    __builtin_ia32_maskstoreps256(reinterpret_cast<simd::f8*>(p), mask, v);
}

/** std::max lane by lane (a unless b is larger). */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 maxLanes(const simd::f8& a, const simd::f8& b) noexcept
{
    return a < b ? b : a;
}

/** Each lane becomes the maximum of itself and the lanes before it, each step taking the
    earlier lanes' maximum as its left value (a lane paired with itself keeps its bits). */
SIMD_WIDE __attribute__((always_inline)) inline void prefixMaxima(simd::f8& p) noexcept
{
    p = maxLanes(__builtin_shufflevector(p, p, 0, 0, 1, 2, 4, 4, 5, 6), p);
    p = maxLanes(__builtin_shufflevector(p, p, 0, 1, 0, 1, 4, 5, 4, 5), p);
    p = maxLanes(__builtin_shufflevector(p, p, 0, 1, 2, 3, 3, 3, 3, 3), p);
}

/** Each lane becomes the maximum of itself and the lanes after it, itself the left value. */
SIMD_WIDE __attribute__((always_inline)) inline void suffixMaxima(simd::f8& p) noexcept
{
    p = maxLanes(p, __builtin_shufflevector(p, p, 1, 2, 3, 3, 5, 6, 7, 7));
    p = maxLanes(p, __builtin_shufflevector(p, p, 2, 3, 2, 3, 6, 7, 6, 7));
    p = maxLanes(p, __builtin_shufflevector(p, p, 4, 4, 4, 4, 4, 5, 6, 7));
}

/** Lanes 0 … lanes - 1 of eight (lanes 0 to 8), as a mask for the masked loads and stores. */
SIMD_WIDE __attribute__((always_inline)) inline i8 firstLanes(int lanes) noexcept
{
    const simd::f8 index = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    const float n = static_cast<float>(lanes);
    return index < simd::f8{n, n, n, n, n, n, n, n};
}

/** prefixMaxima and suffixMaxima on four frames of two lanes (frame f in lanes 2f and 2f + 1):
    each lane of a frame with the same lane of the frames before it, or after it. */
SIMD_WIDE __attribute__((always_inline)) inline void prefixMaximaOfPairs(simd::f8& p) noexcept
{
    p = maxLanes(__builtin_shufflevector(p, p, 0, 1, 0, 1, 4, 5, 4, 5), p);
    p = maxLanes(__builtin_shufflevector(p, p, 0, 1, 2, 3, 2, 3, 2, 3), p);
}

SIMD_WIDE __attribute__((always_inline)) inline void suffixMaximaOfPairs(simd::f8& p) noexcept
{
    p = maxLanes(p, __builtin_shufflevector(p, p, 2, 3, 2, 3, 6, 7, 6, 7));
    p = maxLanes(p, __builtin_shufflevector(p, p, 4, 5, 4, 5, 4, 5, 6, 7));
}

/** The scans, and the first and last frame of a register broadcast to all its frames, for one
    lane (eight frames to a register) or two (four frames, lane j of frame f in lane 2f + j). */
template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline void prefixScan(simd::f8& p) noexcept
{
    if constexpr (Lanes == 1)
        prefixMaxima(p);
    else
        prefixMaximaOfPairs(p);
}

template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline void suffixScan(simd::f8& p) noexcept
{
    if constexpr (Lanes == 1)
        suffixMaxima(p);
    else
        suffixMaximaOfPairs(p);
}

template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 firstFrame(const simd::f8& p) noexcept
{
    if constexpr (Lanes == 1)
        return __builtin_shufflevector(p, p, 0, 0, 0, 0, 0, 0, 0, 0);
    else
        return __builtin_shufflevector(p, p, 0, 1, 0, 1, 0, 1, 0, 1);
}

template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 lastFrame(const simd::f8& p) noexcept
{
    if constexpr (Lanes == 1)
        return __builtin_shufflevector(p, p, 7, 7, 7, 7, 7, 7, 7, 7);
    else
        return __builtin_shufflevector(p, p, 6, 7, 6, 7, 6, 7, 6, 7);
}

/** windowRunScalar over rows frames of Lanes lanes (frame t at current + Lanes * t, and so for
    magnitude and maximum), 8 / Lanes frames to a register, the last fewer through masked loads
    and stores (the lanes left out load as +0, which no maximum takes over the values before it):
    the same bits in current and maximum. carried holds each lane's running maximum in every
    frame, before and after. */
template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline void windowRunLanes(float* current, const float* __restrict magnitude,
                                                                    float* __restrict maximum, int rows,
                                                                    simd::f8& carried) noexcept
{
    using simd::f8;
    constexpr int frames = 8 / Lanes;
    const f8 zero = {};
    for (int t = 0; t < rows; t += frames)
    {
        const bool whole = rows - t >= frames;
        const i8 mask = whole ? i8{-1, -1, -1, -1, -1, -1, -1, -1} : firstLanes(Lanes * (rows - t));
        const int at = Lanes * t;
        f8 v, older;
        // The older block's maxima are read before this block's magnitudes cover them.
        if (whole)
        {
            simd::loadLanes(v, magnitude + at);
            simd::loadLanes(older, current + at + Lanes);
        }
        else
        {
            v = maskLoad(magnitude + at, mask);
            older = maskLoad(current + at + Lanes, mask);
        }
        f8 a = v == v ? v : zero;
        if (whole)
            simd::storeLanes(current + at, a);
        else
            maskStore(current + at, mask, a);
        prefixScan<Lanes>(a);
        const f8 running = maxLanes(carried, a);
        const f8 m = maxLanes(older, running);
        if (whole)
            simd::storeLanes(maximum + at, m);
        else
            maskStore(maximum + at, mask, m);
        // The last frame is the last sample's running maxima (the frames after it took +0).
        carried = lastFrame<Lanes>(running);
    }
}

/** suffixMaximaScalar for each of Lanes lanes (frame k at history + Lanes * k), 8 / Lanes frames at
    a time from the block's end: the same bits. The first frames, fewer than a register's, are
    scanned with those after them, which are already their own maxima to the block's end and so
    give theirs back unchanged; a block shorter than a register is read and written with masks. */
template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline void suffixMaximaLanes(float* history, int window) noexcept
{
    using simd::f8;
    constexpr int frames = 8 / Lanes;
    if (window < frames)
    {
        if (window < 2)
            return;
        const i8 mask = firstLanes(Lanes * window);
        f8 p = maskLoad(history, mask);
        suffixScan<Lanes>(p);
        maskStore(history, mask, p);
        return;
    }
    f8 carried;
    int k = window - frames;
    {
        simd::loadLanes(carried, history + Lanes * k);
        suffixScan<Lanes>(carried);
        simd::storeLanes(history + Lanes * k, carried);
        carried = firstFrame<Lanes>(carried);
    }
    for (k -= frames; k >= 0; k -= frames)
    {
        f8 p;
        simd::loadLanes(p, history + Lanes * k);
        suffixScan<Lanes>(p);
        p = maxLanes(p, carried);
        simd::storeLanes(history + Lanes * k, p);
        carried = firstFrame<Lanes>(p);
    }
    if (k > -frames)
    {
        f8 p;
        simd::loadLanes(p, history);
        suffixScan<Lanes>(p);
        simd::storeLanes(history, p);
    }
}

/** windowRunScalar in the 256-bit form: the same bits in current, maximum and the result. */
SIMD_WIDE inline float windowRunWide(float* current, const float* __restrict magnitude, float* __restrict maximum,
                                     int rows, float run) noexcept
{
    simd::f8 carried = {run, run, run, run, run, run, run, run};
    windowRunLanes<1>(current, magnitude, maximum, rows, carried);
    return carried[0];
}

/** suffixMaximaScalar in the 256-bit form: the same bits. */
SIMD_WIDE inline void suffixMaximaWide(float* history, int window) noexcept
{
    suffixMaximaLanes<1>(history, window);
}

/** WindowMaxBank<Lanes>::pushRun in the 256-bit form: rows is the bank's history (frame k at
    rows + Lanes * k), c its count and run its running maxima (both read and written), magnitude
    and maximum samples frames of Lanes lanes. The same bits as pushRun in the rows, the running
    maxima and every maximum. */
template <int Lanes>
SIMD_WIDE __attribute__((always_inline)) inline void pushRunLanes(float* rows, int window, int& c, float* run,
                                                                  const float* __restrict magnitude,
                                                                  float* __restrict maximum, int samples) noexcept
{
    int position = c;
    simd::f8 carried;
    for (int j = 0; j < 8; ++j)
        carried[j] = run[j % Lanes];
    for (int s = 0; s < samples;)
    {
        // The frames up to the end of the current block (at least one), then the block closes.
        const int size = std::max(std::min(samples - s, window - position), 1);
        windowRunLanes<Lanes>(rows + Lanes * position, magnitude + Lanes * s, maximum + Lanes * s, size, carried);
        s += size;
        position += size;
        if (position < window)
            continue;
        suffixMaximaLanes<Lanes>(rows, window);
        carried = simd::f8{};
        position = 0;
    }
    c = position;
    for (int j = 0; j < Lanes; ++j)
        run[j] = carried[j];
}

/** WindowMaxBank<2>::pushRun, four frames of both lanes to a register. */
SIMD_WIDE __attribute__((noinline)) inline void pushRunPairsWide(float* rows, int window, int& c, float* run,
                                                                 const float* __restrict magnitude,
                                                                 float* __restrict maximum, int samples) noexcept
{
    pushRunLanes<2>(rows, window, c, run, magnitude, maximum, samples);
}

/** suffixMaximaScalar on two blocks of the same window in the 256-bit form. */
SIMD_WIDE __attribute__((noinline)) inline void suffixMaximaPairWide(float* first, float* second, int window) noexcept
{
    suffixMaximaLanes<1>(first, window);
    suffixMaximaLanes<1>(second, window);
}

/** The one-lane bank's pushRun over samples magnitudes in the 256-bit form, rows being its
    history, c its count and run its running maximum (both read and written). */
SIMD_WIDE __attribute__((noinline)) inline void pushRunWide(float* rows, int window, int& c, float& run,
                                                            const float* __restrict magnitude,
                                                            float* __restrict maximum, int samples) noexcept
{
    pushRunLanes<1>(rows, window, c, &run, magnitude, maximum, samples);
}
#endif

/** suffixMaximaScalar in the machine's fastest form. */
inline void suffixMaximaOf(float* history, int window) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if (window >= 8 && simd::wideFormsOn())
    {
        suffixMaximaWide(history, window);
        return;
    }
#endif
    suffixMaximaScalar(history, window);
}
} // namespace detail

/**
 * The window maxima of several lanes side by side (lane j of every array is one detector), in
 * blocks of the window's length: the block before the current one holds its maxima from each
 * position to its end, the current one its magnitudes so far and their running maximum. A
 * sample costs two maxima per lane and each block one backward pass, with no branch on the
 * data. The maxima are those of a SlidingMax over the same magnitudes (NaN counts as 0): a
 * cleared bank is a cleared queue (earlier samples count as 0, the window stays), window 0
 * asks for a rebuild from the rings at the next push. Capacity kRunTimeCapacity keeps the rows
 * on the heap, sized by resize (which allocates) for windows up to its argument.
 */
template <int Lanes, int Capacity = kSlidingWindow>
struct WindowMaxBank
{
    using Rows = std::conditional_t<Capacity == kRunTimeCapacity, std::vector<std::array<float, Lanes>>,
                                    float[Capacity + 1][Lanes]>;
    /** history[k] for k < count: this block's magnitudes; from count on: the last block's
        maxima from k to its end; history[window] stays 0. */
    Rows history = {};
    float prefix[Lanes] = {};
    int32_t window = 0;
    int32_t count = 0;

    /** Row k's lanes, the rows following one another in memory. */
    float* row(int k) noexcept
    {
        static_assert(sizeof(history[0]) == Lanes * sizeof(float), "rows of lanes without gaps");
        return &history[static_cast<size_t>(k)][0];
    }

    /** The largest window the rows hold. */
    int capacity() const noexcept
    {
        if constexpr (Capacity == kRunTimeCapacity)
            return history.empty() ? 0 : static_cast<int>(history.size()) - 1;
        else
            return Capacity;
    }

    /** Run-time form: rows for windows up to max(capacity, 1), all 0, window and count 0. */
    void resize(int newCapacity) requires(Capacity == kRunTimeCapacity)
    {
        history.assign(static_cast<size_t>(std::max(newCapacity, 1)) + 1, std::array<float, Lanes>{});
        std::fill(prefix, prefix + Lanes, 0.0f);
        window = 0;
        count = 0;
    }

    /** Only the rows the window reads are cleared (a new window clears or rebuilds its own). */
    void clear() noexcept
    {
        if constexpr (Capacity == kRunTimeCapacity)
            if (history.empty())
            {
                std::fill(prefix, prefix + Lanes, 0.0f);
                count = 0;
                return;
            }
        const int rows = std::clamp(window, 0, capacity()) + 1;
        std::fill(&history[0][0], &history[0][0] + rows * Lanes, 0.0f);
        std::fill(prefix, prefix + Lanes, 0.0f);
        count = 0;
    }

    /** Refills from each lane's look-ahead ring (ringLength samples) the newWindow samples before
        the newest, whose write position has already moved past it; the newest is then pushed as
        usual. */
    void rebuild(int newWindow, const float* const* rings, const int32_t* positions,
                 int ringLength = kLookaheadRing) noexcept
    {
        const int cap = capacity();
        window = newWindow < 2 ? 1 : (newWindow > cap ? cap : newWindow);
        for (int j = 0; j < Lanes; ++j)
        {
            int p = positions[j] % ringLength;
            if (p < 0)
                p += ringLength;
            int start = p - 1 - window;
            while (start < 0)
                start += ringLength;
            for (int k = 0; k < window; ++k)
            {
                const float a = std::fabs(rings[j][start]);
                history[k][j] = a == a ? a : 0.0f;
                start = start + 1 >= ringLength ? 0 : start + 1;
            }
            history[window][j] = 0.0f;
            prefix[j] = 0.0f;
        }
        for (int k = window - 2; k >= 0; --k)
            for (int j = 0; j < Lanes; ++j)
                history[k][j] = std::max(history[k][j], history[k + 1][j]);
        count = 0;
    }

    /** Pushes one magnitude per lane and writes each lane's maximum over its newest window: one
        row of pushRun, without its run set-up (the running maxima are read and written in place). */
    void push(const float* __restrict magnitude, float* __restrict maximum) noexcept
    {
        const int c = count;
        float* current = &history[c][0];
        const float* older = &history[c + 1][0];
        for (int j = 0; j < Lanes; ++j)
        {
            const float v = magnitude[j];
            const float a = v == v ? v : 0.0f;
            current[j] = a;
            const float run = std::max(prefix[j], a);
            prefix[j] = run;
            maximum[j] = std::max(older[j], run);
        }
        if (c + 1 < window)
        {
            count = c + 1;
            return;
        }
        closeBlock();
    }

    /** Pushes samples rows of one magnitude per lane (row s at magnitude + s * Lanes) and writes
        the maxima after each row to maximum + s * Lanes, as that many calls of push would. The
        position and running maxima stay in registers over the rows; one lane takes a block's
        samples, and its closing pass, as scans of eight in 256-bit registers where the machine
        has them (the same bits). */
    void pushRun(const float* __restrict magnitude, float* __restrict maximum, int samples) noexcept
    {
        if constexpr (Lanes == 1)
        {
            // The samples up to the end of the current block (at least one) in one run, then the
            // block closes.
            if (samples < 1)
                return;
            float* rows = row(0);
            int c = count;
            float run = prefix[0];
#if SIMD_HAS_WIDE_FORMS
            // (A few samples, as a filter fed one at a time pushes, stay inline.)
            if (samples >= 8 && simd::wideFormsOn())
            {
                detail::pushRunWide(rows, window, c, run, magnitude, maximum, samples);
                prefix[0] = run;
                count = c;
                return;
            }
#endif
            for (int s = 0; s < samples;)
            {
                const int size = std::max(std::min(samples - s, window - c), 1);
                run = detail::windowRunScalar(rows + c, magnitude + s, maximum + s, size, run);
                s += size;
                c += size;
                if (c < window)
                    continue;
                detail::suffixMaximaOf(rows, window);
                run = 0.0f;
                c = 0;
            }
            prefix[0] = run;
            count = c;
            return;
        }
        int c = count;
        float run[Lanes];
        std::copy(prefix, prefix + Lanes, run);
        for (int s = 0; s < samples; ++s)
        {
            float* current = &history[c][0];
            const float* older = &history[c + 1][0];
            for (int j = 0; j < Lanes; ++j)
            {
                const float v = magnitude[s * Lanes + j];
                const float a = v == v ? v : 0.0f;
                current[j] = a;
                run[j] = std::max(run[j], a);
                maximum[s * Lanes + j] = std::max(older[j], run[j]);
            }
            if (c + 1 < window)
            {
                ++c;
                continue;
            }
            for (int k = window - 2; k >= 0; --k)
                for (int j = 0; j < Lanes; ++j)
                    history[k][j] = std::max(history[k][j], history[k + 1][j]);
            std::fill(run, run + Lanes, 0.0f);
            c = 0;
        }
        std::copy(run, run + Lanes, prefix);
        count = c;
    }

    /** The current block is full: its maxima from each position to its end become the older
        block's, and a new block starts empty. */
    void closeBlock() noexcept
    {
        if constexpr (Lanes == 1)
        {
            detail::suffixMaximaOf(row(0), window);
            prefix[0] = 0.0f;
            count = 0;
            return;
        }
        for (int k = window - 2; k >= 0; --k)
            for (int j = 0; j < Lanes; ++j)
                history[k][j] = std::max(history[k][j], history[k + 1][j]);
        std::fill(prefix, prefix + Lanes, 0.0f);
        count = 0;
    }
};

/** Sliding-window maximum of up to 4096 samples followed by a peak hold. */
struct MaxFilter
{
    int32_t ringLength = 20;
    int32_t holdSamples = 10;
    int32_t writeIndex = 0;
    int32_t holdCounter = 0;
    float heldValue = 0.0f;
    float input[kMaxFilterCapacity] = {};
    /** The maximum over the last window pushes; a window set without configure starts it from
        silence. */
    WindowMaxBank<1, kMaxFilterCapacity> peaks;
    int32_t window = 20;
    /** Pushes since the last clear. */
    uint32_t counter = 0;

    /** Pushes one sample and returns the held maximum. */
    float process(float x) noexcept
    {
        float held;
        processBlock(&x, &held, 1);
        return held;
    }
    /** Pushes n samples and writes the held maximum after each, as n calls of process would. */
    void processBlock(const float* __restrict x, float* __restrict held, int n) noexcept;
    /** Clears the queue, the hold and the input ring; the settings stay. */
    void clearState() noexcept;
    /** Sets ring length and window to length (clamped to [1, 4096]) and the hold, then clears. */
    void configure(int length, int hold) noexcept;
};

inline void MaxFilter::processBlock(const float* __restrict x, float* __restrict held, int n) noexcept
{
    // The settings do not change within the call, and after its first sample the write index is
    // within the ring: the checks of every sample are made once. The input ring, the window
    // maximum and the hold depend on one another only forwards, so each runs over a chunk in
    // turn with its cursors in registers.
    if (n <= 0)
        return;
    const int length = ringLength >= 1 ? std::min(ringLength, kMaxFilterCapacity) : 1;
    const bool windowed = window >= 1;
    if (windowed)
    {
        const int w = std::min(window, kMaxFilterCapacity);
        if (peaks.window != w)
        {
            peaks.window = w;
            peaks.clear();
        }
    }
    int32_t index = writeIndex;
    if (index < 0 || index >= kMaxFilterCapacity)
        index = 0;
    input[index] = x[0];
    const int next = index + 1;
    index = next < length ? next : next % length;
    // The index is now within the ring's length: the other samples go in runs up to its end.
    writeIndex = detail::forRingRuns(length, index, n - 1, [&](int at, int from, int size) {
        std::copy(x + 1 + from, x + 1 + from + size, input + at);
    });

    constexpr int kChunk = 64;
    float m[kChunk];
    int32_t count = holdCounter;
    float value = heldValue;
    const int32_t holdLength = holdSamples;
    for (int start = 0; start < n; start += kChunk)
    {
        const int size = std::min(kChunk, n - start);
        if (windowed)
        {
            float a[kChunk];
            for (int i = 0; i < size; ++i)
                a[i] = std::fabs(x[start + i]);
            peaks.pushRun(a, m, size);
        }
        else
        {
            std::fill(m, m + size, 0.0f);
        }
        for (int i = 0; i < size; ++i)
        {
            // A new maximum restarts the hold; otherwise the hold counts down and, once out,
            // follows the window maximum (written as selections, without branches on the data).
            const bool rise = m[i] > value;
            count = rise ? holdLength : count - 1;
            value = (rise || count <= 0) ? m[i] : value;
            held[start + i] = value;
        }
    }
    if (windowed)
        counter += static_cast<uint32_t>(n);
    holdCounter = count;
    heldValue = value;
}

namespace detail
{
typedef int32_t i4 __attribute__((vector_size(16)));

/** The first two lanes of p into lanes 0 and 1 (lanes 2 and 3 are 0), and back. */
__attribute__((always_inline)) inline simd::f4 loadPair(const float* p) noexcept
{
    // As one double, which loads into the low half of a register and clears the rest.
    double pair;
    std::memcpy(&pair, p, sizeof pair);
    return std::bit_cast<simd::f4>(simd::d2{pair, 0.0});
}

__attribute__((always_inline)) inline void storePair(float* p, simd::f4 v) noexcept
{
    std::memcpy(p, &v, 2 * sizeof(float));
}

/** MaxFilter::processBlock's set-up: a window of a new length starts from silence. Whether the
    window is on. */
inline bool startMaxFilterWindow(MaxFilter& f) noexcept
{
    if (f.window < 1)
        return false;
    const int w = std::min(f.window, kMaxFilterCapacity);
    if (f.peaks.window != w)
    {
        f.peaks.window = w;
        f.peaks.clear();
    }
    return true;
}

/** MaxFilter::processBlock's writes of n samples into the input ring, sample s at x[s * Stride]:
    the same ring and write index afterwards. Of the samples after the first, those that more than
    a ring's length of later ones would overwrite are not written. */
template <int Stride>
inline void writeMaxFilterInput(MaxFilter& f, const float* __restrict x, int n) noexcept
{
    const int length = f.ringLength >= 1 ? std::min(f.ringLength, kMaxFilterCapacity) : 1;
    int32_t index = f.writeIndex;
    if (index < 0 || index >= kMaxFilterCapacity)
        index = 0;
    f.input[index] = x[0];
    const int next = index + 1;
    index = next < length ? next : next % length;
    const int rest = n - 1;
    const int skipped = rest > length ? rest - length : 0;
    index = (index + skipped) % length;
    f.writeIndex = forRingRuns(length, index, rest - skipped, [&](int at, int from, int size) {
        for (int t = 0; t < size; ++t)
            f.input[at + t] = x[(1 + skipped + from + t) * Stride];
    });
}
#if SIMD_HAS_WIDE_FORMS
/** processMaxFilterPair's frames within one block (pairs side by side in in and out), four at a
    time in a 256-bit register: both filters' magnitudes into their blocks at current0 and
    current1, their running maxima (run, lanes 0 and 1) as a scan, the window maxima, then each
    frame's hold in turn with the per-frame operations (lanes 2 and 3 of count and value take
    other frames' values and are never read). Returns the frames done, a multiple of four. */
SIMD_WIDE __attribute__((noinline)) inline int
maxFilterPairFramesWide(float* current0, float* current1, const float* __restrict in, float* __restrict out, int frames,
                        simd::f4& run, i4& count, simd::f4& value, const i4& holdLength) noexcept
{
    using simd::f4;
    using simd::f8;
    const f8 zero = {};
    const i8 magnitudeBits = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff,
                              0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const i4 one = {1, 1, 1, 1};
    const i4 noCount = {};
    f8 carried = {run[0], run[1], run[0], run[1], run[0], run[1], run[0], run[1]};
    i4 counts = count;
    f4 held = value;
    const int whole = frames - frames % 4;
    for (int t = 0; t < whole; t += 4)
    {
        f8 v;
        // Magnitudes as the narrow form takes them: the sign bit cleared.
        i8 bits;
        simd::loadLanes(bits, in + 2 * t);
        bits &= magnitudeBits;
        std::memcpy(&v, &bits, sizeof v);
        f8 a = v == v ? v : zero;
        // The older blocks' maxima are read before these frames' magnitudes cover them.
        f4 older0, older1;
        simd::loadLanes(older0, current0 + t + 1);
        simd::loadLanes(older1, current1 + t + 1);
        const f4 low = __builtin_shufflevector(a, a, 0, 1, 2, 3);
        const f4 high = __builtin_shufflevector(a, a, 4, 5, 6, 7);
        simd::storeLanes(current0 + t, __builtin_shufflevector(low, high, 0, 2, 4, 6));
        simd::storeLanes(current1 + t, __builtin_shufflevector(low, high, 1, 3, 5, 7));
        const f8 older = __builtin_shufflevector(older0, older1, 0, 4, 1, 5, 2, 6, 3, 7);
        prefixMaximaOfPairs(a);
        const f8 running = maxLanes(carried, a);
        const f8 m = maxLanes(older, running);
        carried = __builtin_shufflevector(running, running, 6, 7, 6, 7, 6, 7, 6, 7);
        const f4 m01 = __builtin_shufflevector(m, m, 0, 1, 2, 3);
        const f4 m23 = __builtin_shufflevector(m, m, 4, 5, 6, 7);
        const f4 frame[4] = {m01, __builtin_shufflevector(m01, m01, 2, 3, 2, 3), m23,
                             __builtin_shufflevector(m23, m23, 2, 3, 2, 3)};
        for (int f = 0; f < 4; ++f)
        {
            // A new maximum restarts the hold; otherwise the hold counts down and, once out,
            // follows the window maximum.
            const i4 rise = frame[f] > held;
            counts = rise ? holdLength : counts - one;
            held = (rise | (counts <= noCount)) ? frame[f] : held;
            storePair(out + 2 * (t + f), held);
        }
    }
    run = f4{carried[0], carried[1], 0.0f, 0.0f};
    count = counts;
    value = held;
    return whole;
}
#endif
} // namespace detail

/**
 * The max filters of a stereo pair over n samples each: sample s of the first at x[s * Stride],
 * of the second at x[s * Stride + 1], each held maximum written to its sample's place in held;
 * as first.processBlock and second.processBlock over their own samples. Filters at the same point
 * of the same window (as a pair fed alike is) run side by side: the window maxima and the holds
 * of both in one register, each lane with the single filter's operations.
 */
template <int Stride>
__attribute__((always_inline)) inline void processMaxFilterPair(MaxFilter& first, MaxFilter& second,
                                                                const float* __restrict x, float* __restrict held,
                                                                int n) noexcept
{
    static_assert(Stride >= 2, "the pair's samples lie side by side");
    using simd::f4;
    using detail::i4;
    if (n <= 0)
        return;
    const bool firstOn = detail::startMaxFilterWindow(first);
    const bool secondOn = detail::startMaxFilterWindow(second);
    if (!firstOn || !secondOn || first.peaks.window != second.peaks.window || first.peaks.count != second.peaks.count)
    {
        // Not in step: each filter runs its own samples.
        constexpr int kChunk = 64;
        float in[2][kChunk];
        float out[2][kChunk];
        for (int start = 0; start < n; start += kChunk)
        {
            const int size = std::min(kChunk, n - start);
            for (int i = 0; i < size; ++i)
            {
                in[0][i] = x[(start + i) * Stride];
                in[1][i] = x[(start + i) * Stride + 1];
            }
            first.processBlock(in[0], out[0], size);
            second.processBlock(in[1], out[1], size);
            for (int i = 0; i < size; ++i)
            {
                held[(start + i) * Stride] = out[0][i];
                held[(start + i) * Stride + 1] = out[1][i];
            }
        }
        return;
    }
    detail::writeMaxFilterInput<Stride>(first, x, n);
    detail::writeMaxFilterInput<Stride>(second, x + 1, n);

    const int window = first.peaks.window;
    float(*history0)[1] = first.peaks.history;
    float(*history1)[1] = second.peaks.history;
    int c = first.peaks.count;
    const f4 zero = {};
    const i4 magnitudeBits = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    f4 run = {first.peaks.prefix[0], second.peaks.prefix[0], 0.0f, 0.0f};
    i4 count = {first.holdCounter, second.holdCounter, 0, 0};
    f4 value = {first.heldValue, second.heldValue, 0.0f, 0.0f};
    const i4 holdLength = {first.holdSamples, second.holdSamples, 0, 0};
    const i4 one = {1, 1, 1, 1};
    const i4 noCount = {};
    for (int s = 0; s < n;)
    {
        // The samples up to the end of the current blocks (at least one), then the blocks close.
        const int samples = std::max(std::min(n - s, window - c), 1);
        const float* in = x + s * Stride;
        float* out = held + s * Stride;
        float* current0 = history0[c];
        float* current1 = history1[c];
        int t = 0;
#if SIMD_HAS_WIDE_FORMS
        if constexpr (Stride == 2)
            if (samples >= 4 && simd::wideFormsOn())
                t = detail::maxFilterPairFramesWide(current0, current1, in, out, samples, run, count, value,
                                                    holdLength);
#endif
        for (; t < samples; ++t)
        {
            const f4 v = std::bit_cast<f4>(std::bit_cast<i4>(detail::loadPair(in + t * Stride)) & magnitudeBits);
            const f4 a = v == v ? v : zero;
            current0[t] = a[0];
            current1[t] = a[1];
            run = run < a ? a : run;
            f4 older = a; // lanes 2 and 3 (0) kept
            older[0] = current0[t + 1];
            older[1] = current1[t + 1];
            const f4 m = older < run ? run : older;
            // A new maximum restarts the hold; otherwise the hold counts down and, once out,
            // follows the window maximum.
            const i4 rise = m > value;
            count = rise ? holdLength : count - one;
            value = (rise | (count <= noCount)) ? m : value;
            detail::storePair(out + t * Stride, value);
        }
        s += samples;
        c += samples;
        if (c >= window)
        {
            // Both blocks are full: each one's maxima from each position to its end (closeBlock's
            // pass, the row after carried in a register), the two filters' passes in one loop, or
            // one after the other as scans in 256-bit registers.
#if SIMD_HAS_WIDE_FORMS
            if (simd::wideFormsOn())
            {
                detail::suffixMaximaPairWide(&history0[0][0], &history1[0][0], window);
                run = zero;
                c = 0;
                continue;
            }
#endif
            float later0 = history0[window - 1][0];
            float later1 = history1[window - 1][0];
#pragma GCC unroll 4
            for (int k = window - 2; k >= 0; --k)
            {
                const float here0 = history0[k][0];
                const float here1 = history1[k][0];
                later0 = here0 < later0 ? later0 : here0;
                later1 = here1 < later1 ? later1 : here1;
                history0[k][0] = later0;
                history1[k][0] = later1;
            }
            run = zero;
            c = 0;
        }
    }
    first.peaks.count = c;
    second.peaks.count = c;
    first.peaks.prefix[0] = run[0];
    second.peaks.prefix[0] = run[1];
    first.holdCounter = count[0];
    second.holdCounter = count[1];
    first.heldValue = value[0];
    second.heldValue = value[1];
    first.counter += static_cast<uint32_t>(n);
    second.counter += static_cast<uint32_t>(n);
}

/** Monotonic window maximum over a look-ahead ring, windows of 1 … N samples. */
template <int N>
struct SlidingMax
{
    static constexpr int kSlots = N + 1;

    float value[kSlots] = {};
    uint32_t stamp[kSlots] = {};
    int32_t window = 0;
    int32_t head = 0;
    int32_t count = 0;
    uint32_t counter = 0;

    void push(float x) noexcept { detail::pushMonotonic(value, stamp, kSlots, head, count, counter, window, x); }

    /** The window maximum, 0 when the queue is empty. */
    float maximum() const noexcept { return count > 0 ? value[head] : 0.0f; }

    void clear() noexcept
    {
        head = 0;
        count = 0;
        counter = 0;
    }

    /** Refills the queue from the window samples of a look-ahead ring that end just before position. */
    void rebuildFromRing(int requestedWindow, const float* ring, int position) noexcept
    {
        head = 0;
        count = 0;
        window = requestedWindow < 2 ? 1 : (requestedWindow > N ? N : requestedWindow);
        counter = 0;
        int p = position % kLookaheadRing;
        if (p < 0)
            p += kLookaheadRing;
        int start = p - window;
        if (start < 0)
            start += kLookaheadRing;
        for (int k = 0; k < window; ++k)
        {
            push(ring[start]);
            start = start + 1 >= kLookaheadRing ? 0 : start + 1;
        }
    }
};

/**
 * The largest |sample| among the window newest samples of a look-ahead ring, the newest being
 * ring[index]. Windows of 32 or fewer are scanned directly; longer ones use the queue, which is
 * rebuilt when the cursor shows a skipped sample or the window changed.
 */
float simpleWindowMax(SlidingMax<kSlidingWindow>& queue, uint64_t& cursor, uint64_t sampleCounter, const float* ring,
                      int index, int window) noexcept;

} // namespace onyr
