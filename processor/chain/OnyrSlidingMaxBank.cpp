#include "processor/chain/OnyrSlidingMaxBank.h"

#include <algorithm>
#include <cmath>

OnyrSlidingMaxBank::Entry& OnyrSlidingMaxBank::entryFor(const void* key)
{
    for (auto& entry : entries)
        if (entry.key == key)
            return entry;
    entries.push_back(Entry{key, {}});
    return entries.back();
}

OnyrSlidingMax& OnyrSlidingMaxBank::rowFor(const void* key, int row)
{
    auto& entry = entryFor(key);
    if ((int) entry.rows.size() <= row)
        entry.rows.resize((size_t) row + 1);
    return entry.rows[(size_t) row];
}

float OnyrSlidingMaxBank::feed(const void* key, int row, int window, float value)
{
    if (row < 0)
        return 0.0f;
    auto& sm = rowFor(key, row);
    const int w = std::max(window, 1);
    if (sm.getPreparedWindow() < w)
        sm.prepare(w);
    else
        sm.setWindow(w);
    return sm.push(value);
}

float OnyrSlidingMaxBank::feedRetained(const void* key, int row, int window, float value, const float* history,
                                       int historyLength, int writePosition)
{
    if (row < 0)
        return 0.0f;
    if (history == nullptr || historyLength < 1)
        return feed(key, row, window, value);

    auto& sm = rowFor(key, row);
    const int n = std::max(std::min(historyLength, window), 1);
    if (sm.getPreparedWindow() < n)
    {
        sm.prepare(n);
    }
    else if (n == sm.getWindow())
    {
        return sm.push(value);
    }
    else
    {
        sm.setWindow(n);
        sm.restart();
    }

    // Rebuild from the caller's most recent n samples.
    int p = writePosition % historyLength;
    if (p < 0)
        p += historyLength;
    int start = p - n;
    if (start < 0)
        start += historyLength;
    for (int k = 0; k < n; ++k)
        sm.push(history[(start + k) % historyLength]);
    return sm.front();
}

void OnyrSlidingMaxBank::prewarm(const void* key, int rows, int window)
{
    if (rows <= 0)
        return;
    auto& entry = entryFor(key);
    if ((int) entry.rows.size() < rows)
        entry.rows.resize((size_t) rows);
    const int w = std::max(window, 1);
    for (auto& sm : entry.rows)
    {
        if (sm.getPreparedWindow() < w)
            sm.prepare(w);
        else
        {
            sm.restart();
            sm.setWindow(w);
        }
    }
}

void OnyrSlidingMaxBank::restart(const void* key) noexcept
{
    for (auto& entry : entries)
        if (entry.key == key)
            for (auto& sm : entry.rows)
                sm.restart();
}

void OnyrSlidingMaxBank::restartAll() noexcept
{
    for (auto& entry : entries)
        for (auto& sm : entry.rows)
            sm.restart();
}

void OnyrSlidingMaxBank::clear()
{
    entries.clear();
    entries.shrink_to_fit();
    entries.reserve(16);
}
