#include "processor/chain/OnyrSlidingMax.h"

#include <algorithm>
#include <cmath>

void OnyrSlidingMax::prepare(int n)
{
    preparedWindow = std::max(n, 1);
    ringLength = preparedWindow + 1;
    values.assign((size_t) ringLength, 0.0f);
    stamps.assign((size_t) ringLength, 0);
    window = preparedWindow;
    head = 0;
    size = 0;
    counter = 0;
}

void OnyrSlidingMax::restart() noexcept
{
    head = 0;
    size = 0;
    counter = 0;
}

void OnyrSlidingMax::setWindow(int w) noexcept
{
    w = std::max(w, 1);
    if (w != window)
    {
        restart();
        window = w;
    }
}

float OnyrSlidingMax::push(float value) noexcept
{
    if (ringLength < 1)
        prepare(std::max(window, 1));

    float m = std::fabs(value);
    if (std::isnan(m))
        m = 0.0f;
    const int64_t t = counter++;

    // Drop every queued value that the new one dominates (ties keep only the newest).
    while (size > 0)
    {
        const int back = (head + size - 1) % ringLength;
        if (values[(size_t) back] <= m)
            --size;
        else
            break;
    }
    const int slot = (head + size) % ringLength;
    values[(size_t) slot] = m;
    stamps[(size_t) slot] = t;
    ++size;

    while (size > 1 && stamps[(size_t) head] <= t - window)
    {
        head = (head + 1) % ringLength;
        --size;
    }
    return values[(size_t) head];
}
