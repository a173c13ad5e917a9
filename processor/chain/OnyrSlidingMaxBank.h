#pragma once
// A bank of sliding maxima looked up by an owner key (the address of the caller's buffer, used
// as an identity only) and a row (a channel or band index). Prewarming keeps the audio thread
// free of allocation for windows up to the prewarmed size.

#include "processor/chain/OnyrSlidingMax.h"

#include <vector>

class OnyrSlidingMaxBank
{
public:
    struct Entry
    {
        const void* key = nullptr;
        std::vector<OnyrSlidingMax> rows;
    };

    OnyrSlidingMaxBank() { entries.reserve(16); }

    /** The entry with this key; a new entry with no rows is appended when there is none. */
    Entry& entryFor(const void* key);

    /** Maximum magnitude of the last `window` values fed to the row, this one included. */
    float feed(const void* key, int row, int window, float value);

    /** As feed, but rebuilds the maximum from the caller's history ring when the window changes.
        The caller has stored `value` before `writePosition` and advanced it. */
    float feedRetained(const void* key, int row, int window, float value, const float* history,
                       int historyLength, int writePosition);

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
    OnyrSlidingMax& rowFor(const void* key, int row);

    std::vector<Entry> entries;
};
