#pragma once
// Running maximum of fixed length followed by a peak hold.

#include "processor/chain/OnyrSlidingMax.h"

#include <algorithm>

class OnyrMaxFilter
{
public:
    OnyrMaxFilter() { setup(20, 10); }

    /** Sizes the filter (both in samples, at least 1) and clears its state. */
    void setup(int length, int hold);

    /** Held maximum magnitude of the last `length` values (inline: the detectors call it for
        every sample). */
    float process(float value) noexcept
    {
        holdStep(queue.push(value), heldValue, holdCounter);
        return heldValue;
    }

    /** count rounds of process on magnitudes (values already non-negative or NaN), the held
        values to out (not the same memory), with the hold state kept in registers. */
    void processMagnitudes(const float* magnitudes, float* out, int count) noexcept
    {
        if (count < 1)
            return;
        queue.pushMagnitudes(magnitudes, out, count);
        float held = heldValue;
        int counter = holdCounter;
        for (int i = 0; i < count; ++i)
        {
            holdStep(out[i], held, counter);
            out[i] = held;
        }
        heldValue = held;
        holdCounter = counter;
    }

    /** Clears held value, hold counter and queue; length and hold stay. */
    void clear() noexcept;

    int getLength() const noexcept { return length; }
    int getHold() const noexcept { return hold; }

private:
    /** One sample of the peak hold: a new maximum is held for `hold` samples, then followed. */
    void holdStep(float m, float& held, int& counter) const noexcept
    {
        if (m > held)
        {
            held = m;
            counter = hold;
        }
        else
        {
            counter = std::max(counter - 1, 0);
            if (counter == 0)
                held = m;
        }
    }

    int length = 1;
    int hold = 1;
    float heldValue = 0.0f;
    int holdCounter = 0;
    OnyrSlidingMax queue;
};
