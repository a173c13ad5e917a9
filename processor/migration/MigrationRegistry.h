#pragma once
// The registry of dated migrations of stored user data, one per processor: which migrations are
// registered, which have work to do, the runs of this session, and who listens for changes.
//
// Everything runs on the calling thread; the registry has no lock of its own. `busy` only guards
// against a second run started from inside a run (a progress callback, a listener) on the same
// thread. Between processes, runs are kept apart by the store's shared lock.
//
// `pending` and `sessions` are read directly by the views (the migration dialog, the inbox, the
// settings pages, the bottom bar); only the registry writes them.

#include "processor/migration/MigrationStore.h"
#include "processor/migration/MigrationTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Migration
{
struct Registry
{
    /** In registration order. Nothing is added after start-up, so pointers into it stay valid. */
    std::vector<Definition> definitions;
    /** The result of the last refreshDetection. */
    std::vector<PendingItem> pending;
    /** The runs since the registry was created, oldest first. */
    std::vector<SessionRecord> sessions;
    /** Null: nothing is logged, recorded or locked. */
    std::shared_ptr<Store> store;
    std::map<int, std::function<void()>> listeners;
    int nextListenerId = 1;
    /** Set while runDefinition runs a migration. */
    bool busy = false;

    /** Appends the definition; no check for a duplicate id. */
    void add(Definition definition);

    /** The first definition whose id equals id exactly; null when none. */
    const Definition* find(const std::string& id) const;

    /** Recomputes pending from every detect and check, and notifies when it changed. */
    void refreshDetection();

    /** Calls a copy of the listeners in ascending id order, so a callback may add or remove
        listeners (the change counts from the next notify). */
    void notify();

    /** The items pending in migrations that are not AutoSilent, blocked ones included. */
    int pendingCountVisible() const;

    /** Runs one migration: refused with one log line (and nothing else happening) while another
        run is busy or another process holds the shared lock; otherwise runs it, logs and records
        the result, releases the lock, keeps a session record, refreshes and notifies. selection
        may be null. */
    Result runDefinition(const Definition& definition, std::function<void(int, int)> onProgress,
                         const Selection* selection);

    /** Stores the callback under a new id (1, 2, 3 ...) and returns the id. */
    int addListener(std::function<void()> callback);
    /** An unknown id is ignored. */
    void removeListener(int id);
};
} // namespace Migration
