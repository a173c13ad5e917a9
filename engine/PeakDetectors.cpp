#include "engine/PeakDetectors.h"

#include <algorithm>
#include <cstring>

namespace onyr
{

float MaxFilter::process(float x) noexcept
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

void MaxFilter::clearState() noexcept
{
    head = 0;
    count = 0;
    counter = 0;
    writeIndex = 0;
    holdCounter = 0;
    heldValue = 0.0f;
    std::memset(input, 0, sizeof(input));
}

void MaxFilter::configure(int length, int hold) noexcept
{
    const int l = std::clamp(length, 1, kMaxFilterCapacity);
    ringLength = l;
    window = l;
    holdSamples = hold;
    clearState();
}

float simpleWindowMax(SlidingMax<kSlidingWindow>& queue, uint64_t& cursor, uint64_t sampleCounter,
                      const float* ring, int index, int window) noexcept
{
    if (window <= 32)
    {
        float best = 0.0f;
        int start = index - window + 1;
        if (start < 0)
            start += kLookaheadRing;
        int p = start;
        for (int k = 0; k < window; ++k)
        {
            const float a = std::fabs(ring[p]);
            if (a > best) // NaN never wins
                best = a;
            p = p + 1 >= kLookaheadRing ? 0 : p + 1;
        }
        return best;
    }

    if (cursor == kStaleCursor || cursor + 1 != sampleCounter || queue.window != window)
    {
        const int position = index >= kLookaheadRing - 1 ? 0 : index + 1;
        queue.rebuildFromRing(window, ring, position);
        cursor = sampleCounter;
        return queue.maximum();
    }

    queue.push(ring[index]);
    cursor = cursor + 1;
    return queue.maximum();
}

} // namespace onyr
