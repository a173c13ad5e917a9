#pragma once
// The registry of dated migrations of stored user data: which are registered, which are
// pending, and who listens for changes of that list.

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

namespace Migration
{
class Registry
{
public:
    struct Entry
    {
        juce::String identifier;
        bool automatic = true;
        /** True when the stored data still needs this migration. */
        std::function<bool()> isPending;
        /** Migrates; returns true on success. */
        std::function<bool()> run;
        bool pending = false;
    };

    /** Stores the callback under a new key (counting up) and returns the key. */
    int addListener(std::function<void()> callback);
    void removeListener(int key);

    void add(Entry entry);
    /** Recomputes the pending flags and tells the listeners. */
    void refreshPending();
    /** Runs every pending automatic migration on the calling thread; returns how many succeeded. */
    int runPendingAutomatic();

    const std::vector<Entry>& entries() const noexcept { return registered; }
    int pendingCount() const;

private:
    void notifyListeners();

    std::vector<Entry> registered;
    std::map<int, std::function<void()>> listeners;
    int nextListenerKey = 1;
};
} // namespace Migration
