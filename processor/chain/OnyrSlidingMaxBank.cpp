/*
 * Keeps an entry of sliding maxima per owner key, found by linear search. A handle skips that
 * search while its generation equals the bank's; appending an entry, growing rows or clearing
 * advances the generation, so stale row pointers are renewed before use. When a row's window
 * changes, plain feeding empties it, while retained feeding refills it from the caller's history.
 */
#include "processor/chain/OnyrSlidingMaxBank.h"

#include <algorithm>
#include <cmath>

OnyrSlidingMaxBank::Entry& OnyrSlidingMaxBank::entryFor(const void* key)
{
    for (auto& entry : entries)
        if (entry.key == key)
            return entry;
    // Appending can move the entries, so a reference returned earlier must not be held across this
    // call.
    entries.push_back(Entry{key, {}});
    ++generation;
    return entries.back();
}

OnyrSlidingMax& OnyrSlidingMaxBank::renew(Handle& handle, const void* key, int row)
{
    auto& entry = entryFor(key);
    if ((int) entry.rows.size() <= row)
    {
        entry.rows.resize((size_t) row + 1);
        ++generation;
    }
    handle.rows = entry.rows.data();
    handle.count = (int) entry.rows.size();
    // Copied last, since the search or the resize above may have advanced it.
    handle.generation = generation;
    return handle.rows[row];
}

float OnyrSlidingMaxBank::feed(const void* key, int row, int window, float value)
{
    // A fresh handle has generation 0 and the bank starts at 1, so this goes through the key
    // search.
    Handle handle;
    return feed(handle, key, row, window, value);
}

float OnyrSlidingMaxBank::feed(Handle& handle, const void* key, int row, int window, float value)
{
    if (row < 0)
        return 0.0f;
    auto& sm = rowFor(handle, key, row);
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
    Handle handle;
    return feedRetained(handle, key, row, window, value, history, historyLength, writePosition);
}

float OnyrSlidingMaxBank::feedRetainedOrRebuild(Handle& handle, const void* key, int row, int window, float value,
                                                const float* history, int historyLength, int writePosition)
{
    if (row < 0)
        return 0.0f;
    if (history == nullptr || historyLength < 1)
        return feed(handle, key, row, window, value);

    auto& sm = rowFor(handle, key, row);
    // The window cannot exceed the ring: 100 asked of 64 samples gives 64.
    const int n = std::max(std::min(historyLength, window), 1);
    if (n == sm.getWindow() && n <= sm.getPreparedWindow())
        return sm.push(value);
    // A new window (or one outgrowing the rows) is rebuilt from the caller's n newest samples.
    if (sm.getPreparedWindow() < n)
        sm.prepare(n);
    // The value is not pushed here, as the ring already holds it.
    return sm.rebuild(n, history, historyLength, writePosition);
}

void OnyrSlidingMaxBank::prewarm(const void* key, int rows, int window)
{
    if (rows <= 0)
        return;
    auto& entry = entryFor(key);
    if ((int) entry.rows.size() < rows)
    {
        entry.rows.resize((size_t) rows);
        ++generation;
    }
    const int w = std::max(window, 1);
    for (auto& sm : entry.rows)
    {
        if (sm.getPreparedWindow() < w)
            sm.prepare(w);
        else
        {
            // setWindow leaves an unchanged window's contents alone, so the row is emptied first.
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
    // Restores the constructor's room for 16 entries.
    entries.reserve(16);
    ++generation;
}
