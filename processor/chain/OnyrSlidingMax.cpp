/*
 * Sizes, switches and refills a sliding maximum's window: growing past the prepared size
 * allocates, while a smaller change reuses the rows and starts empty.
 */
#include "processor/chain/OnyrSlidingMax.h"

#include <algorithm>

void OnyrSlidingMax::prepare(int n)
{
    preparedWindow = std::max(n, 1);
    peaks.resize(preparedWindow);
    peaks.window = preparedWindow;
    clean = true;
}

void OnyrSlidingMax::setWindow(int w) noexcept
{
    w = std::max(w, 1);
    if (w > preparedWindow)
        prepare(w);
    else if (w != peaks.window)
    {
        peaks.window = w;
        peaks.clear();
        clean = true;
    }
}

float OnyrSlidingMax::rebuild(int n, const float* history, int historyLength, int writePosition) noexcept
{
    const float* ring = history;
    const int32_t position = writePosition;
    peaks.rebuild(std::clamp(n, 1, std::max(preparedWindow, 1)), &ring, &position, historyLength);
    // With historyLength 8, writePosition 0 gives newest 7, and -3 wraps to 5, giving newest 4.
    int newest = writePosition % historyLength;
    if (newest < 0)
        newest += historyLength;
    newest = newest == 0 ? historyLength - 1 : newest - 1;
    return push(history[newest]);
}
