#pragma once
// Peak detectors of the limiter core: a sliding-window maximum with a peak hold (MaxFilter), a
// monotonic window maximum over a look-ahead ring (SlidingMax) and the Simple pass's window
// search. All have fixed capacities and run in amortised constant time per sample.

#include <algorithm>
#include <cmath>
#include <cstdint>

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

namespace detail
{
/** Pushes |x| (NaN as 0) into a monotonic queue of Q slots and expires entries older than window. */
inline void pushMonotonic(float* values, uint32_t* stamps, int q, int32_t& head, int32_t& count,
                          uint32_t& counter, int32_t window, float x) noexcept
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
} // namespace detail

/** Sliding-window maximum of up to 4096 samples followed by a peak hold. */
struct MaxFilter
{
    int32_t ringLength = 20;
    int32_t holdSamples = 10;
    int32_t writeIndex = 0;
    int32_t holdCounter = 0;
    float heldValue = 0.0f;
    float input[kMaxFilterCapacity] = {};
    float value[kMaxFilterCapacity + 1] = {};
    uint32_t stamp[kMaxFilterCapacity + 1] = {};
    int32_t window = 20;
    int32_t head = 0;
    int32_t count = 0;
    uint32_t counter = 0;

    /** Pushes one sample and returns the held maximum. */
    float process(float x) noexcept;
    /** Clears the queue, the hold and the input ring; the settings stay. */
    void clearState() noexcept;
    /** Sets ring length and window to length (clamped to [1, 4096]) and the hold, then clears. */
    void configure(int length, int hold) noexcept;
};

inline float MaxFilter::process(float x) noexcept
{
    if (writeIndex < 0 || writeIndex >= kMaxFilterCapacity)
        writeIndex = 0;
    input[writeIndex] = x;
    const int length = ringLength >= 1 ? std::min(ringLength, kMaxFilterCapacity) : 1;
    const int next = writeIndex + 1;
    writeIndex = next < length ? next : next % length;

    float m = 0.0f;
    if (window >= 1)
    {
        detail::pushMonotonic(value, stamp, kMaxFilterCapacity + 1, head, count, counter, window, x);
        m = count > 0 ? value[head] : 0.0f;
    }

    if (m > heldValue)
    {
        heldValue = m;
        holdCounter = holdSamples;
    }
    else
    {
        holdCounter -= 1;
        if (holdCounter <= 0)
            heldValue = m;
    }
    return heldValue;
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
float simpleWindowMax(SlidingMax<kSlidingWindow>& queue, uint64_t& cursor, uint64_t sampleCounter,
                      const float* ring, int index, int window) noexcept;

} // namespace onyr
