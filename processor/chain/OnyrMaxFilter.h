#pragma once
// Running maximum of fixed length followed by a peak hold.

#include "processor/chain/OnyrSlidingMax.h"

class OnyrMaxFilter
{
public:
    OnyrMaxFilter() { setup(20, 10); }

    /** Sizes the filter (both in samples, at least 1) and clears its state. */
    void setup(int length, int hold);

    /** Held maximum magnitude of the last `length` values. */
    float process(float value) noexcept;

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
