#include "processor/chain/OnyrMaxFilter.h"

#include <algorithm>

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
