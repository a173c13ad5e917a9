/*
 * Resets the peak-hold filter and finds the largest magnitude in a look-ahead ring, scanning short
 * windows directly and keeping a monotonic queue for long ones.
 */
#include "engine/PeakDetectors.h"

#include <algorithm>
#include <cstring>

namespace onyr
{

void MaxFilter::clearState() noexcept
{
    // Set before clear(), which zeroes only the rows this window reads.
    peaks.window = std::clamp(window, 0, kMaxFilterCapacity);
    peaks.clear();
    counter = 0;
    writeIndex = 0;
    holdCounter = 0;
    heldValue = 0.0f;
    // Only the ring's part is ever written, and it is never read before it is written again.
    std::memset(input, 0, sizeof(float) * static_cast<size_t>(std::clamp(ringLength, 0, kMaxFilterCapacity)));
}

void MaxFilter::configure(int length, int hold) noexcept
{
    const int l = std::clamp(length, 1, kMaxFilterCapacity);
    ringLength = l;
    window = l;
    holdSamples = hold;
    clearState();
}

float simpleWindowMax(SlidingMax<kSlidingWindow>& queue, uint64_t& cursor, uint64_t sampleCounter, const float* ring,
                      int index, int window) noexcept
{
    if (window <= 32)
    {
        float best = 0.0f;
        // Index 5 with window 32 gives -26, which wraps to 12007.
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

    // The stale value needs its own test: adding 1 wraps it to 0, which would match a
    // sampleCounter of 0. Short windows leave the cursor behind, so the next long one rebuilds.
    if (cursor == kStaleCursor || cursor + 1 != sampleCounter || queue.window != window)
    {
        // One past the newest sample, as the rebuild stops just before position.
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
