#pragma once
// A bank of sliding maxima looked up by an owner key (the address of the caller's buffer, used
// as an identity only) and a row (a channel or band index). Prewarming keeps the audio thread
// free of allocation for windows up to the prewarmed size. A caller on the audio path keeps a
// Handle: its rows are then reached directly, and the key is searched only when the bank's rows
// may have moved since (a new row or entry, a clear).

#include "processor/chain/OnyrSlidingMax.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class OnyrSlidingMaxBank
{
public:
    struct Entry
    {
        const void* key = nullptr;
        std::vector<OnyrSlidingMax> rows;
    };

    /** A caller's direct reference to the rows of one key. */
    struct Handle
    {
        OnyrSlidingMax* rows = nullptr;
        int count = 0;
        uint64_t generation = 0;
    };

    OnyrSlidingMaxBank() { entries.reserve(16); }

    /** The entry with this key; a new entry with no rows is appended when there is none. */
    Entry& entryFor(const void* key);

    /** Maximum magnitude of the last `window` values fed to the row, this one included. */
    float feed(const void* key, int row, int window, float value);
    float feed(Handle& handle, const void* key, int row, int window, float value);

    /** As feed, but rebuilds the maximum from the caller's history ring when the window changes.
        The caller has stored `value` before `writePosition` and advanced it. */
    float feedRetained(const void* key, int row, int window, float value, const float* history, int historyLength,
                       int writePosition);
    float feedRetained(Handle& handle, const void* key, int row, int window, float value, const float* history,
                       int historyLength, int writePosition)
    {
        // The usual sample: a known row whose window stays.
        if (handle.generation == generation && row >= 0 && row < handle.count && history != nullptr
            && historyLength >= 1)
        {
            OnyrSlidingMax& sm = handle.rows[row];
            const int n = std::max(std::min(historyLength, window), 1);
            if (n == sm.getWindow() && n <= sm.getPreparedWindow())
                return sm.push(value);
        }
        return feedRetainedOrRebuild(handle, key, row, window, value, history, historyLength, writePosition);
    }

    /** Whether feedRetained through this handle would push into a known row whose window stays
        (no key search, no rebuild) for this window and history length. */
    bool retainedSteady(const Handle& handle, int row, int window, int historyLength) const noexcept
    {
        if (handle.generation != generation || row < 0 || row >= handle.count || historyLength < 1)
            return false;
        const OnyrSlidingMax& sm = handle.rows[row];
        const int n = std::max(std::min(historyLength, window), 1);
        return n == sm.getWindow() && n <= sm.getPreparedWindow();
    }

    /** count rounds of feedRetained on a row for which retainedSteady holds, the values being
        magnitudes (non-negative or NaN): each round's maximum goes to maxima. */
    void feedRetainedSteady(Handle& handle, int row, const float* magnitudes, float* maxima, int count) noexcept
    {
        handle.rows[row].pushMagnitudes(magnitudes, maxima, count);
    }

    /** Creates the key's rows now and prepares each for windows up to `window`. */
    void prewarm(const void* key, int rows, int window);

    /** Restarts every row of the key's entry (memory kept); nothing when there is no entry. */
    void restart(const void* key) noexcept;

    /** Restarts every row of every entry. */
    void restartAll() noexcept;

    /** Frees every entry. */
    void clear();

    size_t getNumEntries() const noexcept { return entries.size(); }

private:
    /** The row through the handle, renewing the handle when the rows may have moved. */
    OnyrSlidingMax& rowFor(Handle& handle, const void* key, int row)
    {
        if (handle.generation == generation && row < handle.count)
            return handle.rows[row];
        return renew(handle, key, row);
    }
    OnyrSlidingMax& renew(Handle& handle, const void* key, int row);
    float feedRetainedOrRebuild(Handle& handle, const void* key, int row, int window, float value, const float* history,
                                int historyLength, int writePosition);

    std::vector<Entry> entries;
    /** Moves on whenever rows are created or freed, which stales every handle. */
    uint64_t generation = 1;
};
