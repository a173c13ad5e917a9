#pragma once
// The registry of dated migrations of stored user data, one per processor: which migrations are
// registered, which have work to do, the runs of this session, and who listens for changes.
//
// The registry is used on one thread (the message thread; its members have no lock). What reads
// the listener's folders never runs there, nor on the thread a host makes a plug-in on
// (FolderWalk::mustWalkBeside), since a listener's folders may hold thousands of presets: there a
// detection (every detect and every check) runs beside, one at a time, and pending changes when
// its answer arrives; so does an automatic run (runBeside). Elsewhere (a tool, a test without a
// message loop) both run on the calling thread. `busy` guards against a second run started while
// one runs (beside, or from inside a run: a progress callback, a listener). Between processes,
// runs are kept apart by the store's shared lock.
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
namespace detail
{
struct Beside;
}

struct Registry
{
    Registry();
    /** Waits for a run beside to end, asking it to stop before its next item. A detection beside
        may still be under way: its copies of the detects, checks and item lists end it, so they
        hold nothing the registry's owner keeps (the migrations' own read only the folders). */
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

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
    /** Detections and automatic runs on the calling thread, whatever it is: for made-up
        migrations whose detects are no thread's but the caller's (the views' tests, previews). */
    bool everythingHere = false;

    /** Appends the definition; no check for a duplicate id. */
    void add(Definition definition);

    /** The first definition whose id equals id exactly; null when none. */
    const Definition* find(const std::string& id) const;

    /** Recomputes pending from every detect and check, and notifies when it changed. Where the
        folders may not be read (FolderWalk::mustWalkBeside) the detects and checks run beside,
        and pending changes when their answer arrives on the message thread; a refresh asked for
        while a detection runs is made once after it. Elsewhere all happens here. */
    void refreshDetection();
    /** The same on the calling thread, whichever it is (a tool's, or one that may read). */
    void refreshDetectionHere();
    /** True while a refresh asked for has not arrived. */
    bool detecting() const;
    /** True once pending holds what a detection begun after the last run's end found (always
        when nothing has run): what an automatic pass may go by. */
    bool detectedSinceLastRun() const;
    /** Calls then once pending holds what a detection begun after this call found: at once when
        no refresh asked for is still on its way (none was asked for, or it ran here), else on the
        message thread once it arrives. Dropped with the registry. */
    void afterDetection(std::function<void()> then);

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
    /** The same run of everything the migration's detection counts, beside the calling thread where
        the folders may not be read there (FolderWalk::mustWalkBeside): refused at once as
        runDefinition refuses; otherwise busy until the run's result has been logged, recorded and
        kept as a session record on the message thread, which then refreshes, notifies and hands it
        to done. Elsewhere it is runDefinition. done is dropped with the registry. */
    void runBeside(const Definition& definition, std::function<void(const Result&)> done);

    /** Stores the callback under a new id (1, 2, 3 ...) and returns the id. */
    int addListener(std::function<void()> callback);
    /** An unknown id is ignored. */
    void removeListener(int id);

private:
    friend struct detail::Beside;
    /** What the last detection counted for the definition (0: not pending). */
    int pendingCountOf(const Definition& definition) const;
    /** Replaces pending and notifies when it changed. */
    void replacePending(std::vector<PendingItem> fresh);
    /** Logs, records and releases the run's lock in the store. */
    static void recordRun(const std::shared_ptr<Store>& store, bool lockHeld, const std::string& id, Result& result);
    /** The end of a run on the registry's thread. */
    void finishRun(const std::string& id, const Result& result);

    std::shared_ptr<detail::Beside> beside;
};
} // namespace Migration
