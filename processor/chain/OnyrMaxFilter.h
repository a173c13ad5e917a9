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
        const float m = queue.push(value);
        if (m > heldValue)
        {
            heldValue = m;
            holdCounter = hold;
        }
        else
        {
            holdCounter = std::max(holdCounter - 1, 0);
            if (holdCounter == 0)
                heldValue = m;
        }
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
            const float m = out[i];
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
    int length = 1;
    int hold = 1;
    float heldValue = 0.0f;
    int holdCounter = 0;
    OnyrSlidingMax queue;
};
