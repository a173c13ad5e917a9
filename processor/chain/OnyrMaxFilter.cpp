#include "processor/chain/OnyrMaxFilter.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void OnyrMaxFilter::setup(int newLength, int newHold)
{
    length = std::max(newLength, 1);
    hold = std::max(newHold, 1);
    if (queue.getPreparedWindow() < length)
        queue.prepare(length);
    else
        queue.setWindow(length);
    clear();
}

void OnyrMaxFilter::clear() noexcept
{
    heldValue = 0.0f;
    holdCounter = 0;
    queue.restart();
}

namespace
{
typedef int i4 __attribute__((vector_size(16)));

/** One sample of both holds (filter j in lane j; lanes 2 and 3 take values never read): the
    single filter's holdStep as selections. A new maximum restarts the hold; otherwise the
    counter goes down to 0 at the least and, once there, the hold follows the window maximum.
    Short: every counter and hold fits 16 bits, so the count down is one saturating subtraction
    of each lane's low half (whose high half stays 0). */
template <bool Short>
__attribute__((always_inline)) inline void holdFrame(const simd::f4& m, simd::f4& held, i4& counter,
                                                     const i4& hold) noexcept
{
    const i4 zero = {};
    const i4 rise = m > held;
    if constexpr (Short)
    {
#if defined(__SSE2__)
        const i4 left = (i4) _mm_subs_epu16((__m128i) counter, _mm_set1_epi32(1));
#else
        typedef unsigned short u8 __attribute__((vector_size(16)));
        const u8 one = {1, 0, 1, 0, 1, 0, 1, 0};
        const u8 halves = std::bit_cast<u8>(counter);
        const i4 left = std::bit_cast<i4>(halves > one ? halves - one : halves - halves);
#endif
        // The larger of the window maximum and the held value (the held one where they are
        // equal): the new held value after a rise, and the old one while a hold lasts.
        const simd::f4 larger = m > held ? m : held;
        counter = rise ? hold : left;
        held = left == zero ? m : larger;
    }
    else
    {
        const i4 one = {1, 1, 1, 1};
        const i4 down = counter - one;
        // The hold runs out where the counter goes below 1, that is where down - 1 (the counter
        // being at least 0, no wrap) is negative; a rise (all bits set) is negative too.
        const i4 follow = rise | (down - one);
        counter = rise ? hold : (down > zero ? down : zero);
        held = follow < zero ? m : held;
    }
}

/** The holds of two filters over four samples at a time of their window maxima a and b (held
    values written over them), lanes 0 and 1 of held and counter being the filters' state (lanes
    2 and 3 start at 0, as hold's do). Returns the samples done, a multiple of four. */
template <bool Short>
__attribute__((always_inline)) inline int holdFrames(float* __restrict a, float* __restrict b, int count,
                                                     simd::f4& heldValues, i4& counters, const i4& holds) noexcept
{
    using simd::f4;
    // The state in registers over the loop (the references could alias one another).
    f4 held = heldValues;
    i4 counter = counters;
    const i4 hold = holds;
    const int whole = count - count % 4;
    for (int t = 0; t < whole; t += 4)
    {
        f4 x, y;
        simd::loadLanes(x, a + t);
        simd::loadLanes(y, b + t);
        // Sample pairs side by side: (a0 b0 a1 b1) and (a2 b2 a3 b3), the second pair of each
        // then moved down to lanes 0 and 1.
        const f4 low = __builtin_shufflevector(x, y, 0, 4, 1, 5);
        const f4 high = __builtin_shufflevector(x, y, 2, 6, 3, 7);
        holdFrame<Short>(low, held, counter, hold);
        const f4 h0 = held;
        holdFrame<Short>(__builtin_shufflevector(low, low, 2, 3, 2, 3), held, counter, hold);
        const f4 h01 = __builtin_shufflevector(h0, held, 0, 1, 4, 5);
        holdFrame<Short>(high, held, counter, hold);
        const f4 h2 = held;
        holdFrame<Short>(__builtin_shufflevector(high, high, 2, 3, 2, 3), held, counter, hold);
        const f4 h23 = __builtin_shufflevector(h2, held, 0, 1, 4, 5);
        simd::storeLanes(a + t, __builtin_shufflevector(h01, h23, 0, 2, 4, 6));
        simd::storeLanes(b + t, __builtin_shufflevector(h01, h23, 1, 3, 5, 7));
    }
    heldValues = held;
    counters = counter;
    return whole;
}

/** Whether holdFrames may take its Short form: both holds, and so every counter, within 16 bits. */
inline bool shortCounts(const i4& counter, const i4& hold) noexcept
{
    const auto fits = [](int v) { return v >= 0 && v <= 0xffff; };
    return fits(hold[0]) && fits(hold[1]) && fits(counter[0]) && fits(counter[1]);
}

__attribute__((noinline)) int holdFramesNarrow(float* __restrict a, float* __restrict b, int count, simd::f4& held,
                                               i4& counter, const i4& hold) noexcept
{
    if (shortCounts(counter, hold))
        return holdFrames<true>(a, b, count, held, counter, hold);
    return holdFrames<false>(a, b, count, held, counter, hold);
}

#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE __attribute__((noinline)) int holdFramesWide(float* __restrict a, float* __restrict b, int count,
                                                       simd::f4& held, i4& counter, const i4& hold) noexcept
{
    if (shortCounts(counter, hold))
        return holdFrames<true>(a, b, count, held, counter, hold);
    return holdFrames<false>(a, b, count, held, counter, hold);
}
#endif
} // namespace

template <bool Wide>
void OnyrMaxFilter::processPair(OnyrMaxFilter& first, OnyrMaxFilter& second, const float* firstMagnitudes,
                                const float* secondMagnitudes, float* firstOut, float* secondOut, int count) noexcept
{
    if (&first == &second)
    {
        first.processMagnitudes(firstMagnitudes, firstOut, count);
        first.processMagnitudes(secondMagnitudes, secondOut, count);
        return;
    }
    if (count < 1)
        return;
    first.queue.pushMagnitudes(firstMagnitudes, firstOut, count);
    second.queue.pushMagnitudes(secondMagnitudes, secondOut, count);
    simd::f4 held = {first.heldValue, second.heldValue, 0.0f, 0.0f};
    i4 counter = {first.holdCounter, second.holdCounter, 0, 0};
    const i4 hold = {first.hold, second.hold, 0, 0};
    int done = 0;
#if SIMD_HAS_WIDE_FORMS
    if constexpr (Wide)
        done = holdFramesWide(firstOut, secondOut, count, held, counter, hold);
    else
#endif
        done = holdFramesNarrow(firstOut, secondOut, count, held, counter, hold);
    float held0 = held[0], held1 = held[1];
    int counter0 = counter[0], counter1 = counter[1];
    for (int i = done; i < count; ++i)
    {
        first.holdStep(firstOut[i], held0, counter0);
        firstOut[i] = held0;
        second.holdStep(secondOut[i], held1, counter1);
        secondOut[i] = held1;
    }
    first.heldValue = held0;
    first.holdCounter = counter0;
    second.heldValue = held1;
    second.holdCounter = counter1;
}

void OnyrMaxFilter::processMagnitudesPairNarrow(OnyrMaxFilter& first, OnyrMaxFilter& second,
                                                const float* firstMagnitudes, const float* secondMagnitudes,
                                                float* firstOut, float* secondOut, int count) noexcept
{
    processPair<false>(first, second, firstMagnitudes, secondMagnitudes, firstOut, secondOut, count);
}

#if SIMD_HAS_WIDE_FORMS
void OnyrMaxFilter::processMagnitudesPairWide(OnyrMaxFilter& first, OnyrMaxFilter& second, const float* firstMagnitudes,
                                              const float* secondMagnitudes, float* firstOut, float* secondOut,
                                              int count) noexcept
{
    processPair<true>(first, second, firstMagnitudes, secondMagnitudes, firstOut, secondOut, count);
}
#endif
