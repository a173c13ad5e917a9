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

    // Drop every queued value that the new one dominates (ties keep only the newest). Positions
    // stay below twice the ring length, so one conditional subtraction wraps them.
    const int L = ringLength;
    while (size > 0)
    {
        int back = head + size - 1;
        if (back >= L)
            back -= L;
        if (values[(size_t) back] <= m)
            --size;
        else
            break;
    }
    int slot = head + size;
    if (slot >= L)
        slot -= L;
    values[(size_t) slot] = m;
    stamps[(size_t) slot] = t;
    ++size;

    const int64_t oldest = t - window;
    while (size > 1 && stamps[(size_t) head] <= oldest)
    {
        if (++head == L)
            head = 0;
        --size;
    }
    return values[(size_t) head];
}
