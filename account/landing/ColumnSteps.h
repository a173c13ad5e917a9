#pragma once

#include <algorithm>

/** A column laid out from the top: each step takes at most what is left of the height, moves the
    position down by it and returns it, so that a short area squeezes its lowest rows first. */
struct ColumnSteps
{
    int y;
    int remaining;

    int take(int wanted)
    {
        const int h = std::min(wanted, remaining);
        y += h;
        remaining -= h;
        return h;
    }
};
