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
