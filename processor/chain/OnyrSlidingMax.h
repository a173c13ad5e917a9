#pragma once
// Sliding-window maximum of magnitudes: a monotonic double-ended queue kept in a preallocated
// ring, amortised constant time per value.

#include <cstddef>
#include <cstdint>
#include <vector>

class OnyrSlidingMax
{
public:
    /** Sizes the ring for windows up to max(n, 1) and empties it (allocates). */
    void prepare(int n);

    /** Empties the queue and restarts the sample counter; memory and window stay. */
    void restart() noexcept;

    /** Sets the window without touching the ring; the queue is emptied when it changes. */
    void setWindow(int w) noexcept;

    /** Feeds one value (its magnitude; NaN counts as 0) and returns the window maximum. */
    float push(float value) noexcept;

    /** The maximum currently at the front (0 when empty). */
    float front() const noexcept { return size > 0 ? values[(std::size_t) head] : 0.0f; }

    int getPreparedWindow() const noexcept { return preparedWindow; }
    int getWindow() const noexcept { return window; }
    int getSize() const noexcept { return size; }

private:
    std::vector<float> values;
    std::vector<int64_t> stamps;
    int ringLength = 0;
    int preparedWindow = 0;
    int window = 0;
    int head = 0;
    int size = 0;
    int64_t counter = 0;
};
