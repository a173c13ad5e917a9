#pragma once
// Sliding-window maximum of magnitudes over the engine's block-wise window-maximum bank (one
// lane, rows sized at run time): a push costs two maxima and a share of one backward pass per
// window, with no branch on the data.

#include "engine/PeakDetectors.h"

class OnyrSlidingMax
{
public:
    /** Sizes the rows for windows up to max(n, 1), sets that window and empties it (allocates). */
    void prepare(int n);

    /** Empties the window (earlier values count as 0); memory and window stay. Rows that took
        nothing since they were last emptied cost nothing, so resetting unused rows stays cheap. */
    void restart() noexcept
    {
        if (!clean)
            peaks.clear();
        clean = true;
    }

    /** Sets the window (at least 1); the window is emptied when it changes. A window beyond the
        prepared one prepares for it (allocates). */
    void setWindow(int w) noexcept;

    /** Feeds one value (its magnitude; NaN counts as 0) and returns the window maximum. */
    float push(float value) noexcept
    {
        if (preparedWindow < 1)
            prepare(1);
        const float magnitude = std::fabs(value);
        clean = false;
        float maximum = 0.0f;
        peaks.push(&magnitude, &maximum);
        return maximum;
    }

    /** Feeds count magnitudes (values already non-negative or NaN; NaN counts as 0) and writes
        the window maximum after each to maxima, as count calls of push would. */
    void pushMagnitudes(const float* magnitudes, float* maxima, int count) noexcept
    {
        if (count < 1)
            return;
        if (preparedWindow < 1)
            prepare(1);
        clean = false;
        peaks.pushRun(magnitudes, maxima, count);
    }

    /** Sets window n (1 … the prepared window) and refills it from the caller's history ring of
        historyLength samples, whose newest sample sits just before writePosition: the maximum of
        those n newest samples is returned and the window goes on from them. */
    float rebuild(int n, const float* history, int historyLength, int writePosition) noexcept;

    int getPreparedWindow() const noexcept { return preparedWindow; }
    int getWindow() const noexcept { return peaks.window; }

private:
    onyr::WindowMaxBank<1, onyr::kRunTimeCapacity> peaks;
    int preparedWindow = 0;
    /** Rows, prefix and count are as a clear leaves them. */
    bool clean = true;
};
