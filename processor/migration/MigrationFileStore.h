#pragma once
// The migration files in the shared tree's "state" folder, which the standalone application and
// every plug-in instance see alike:
//  - "migrations.json": one record per completed migration id {"completedAt", "product",
//    "migrated", "skipped", "failed"}, multi-line JSON with CR LF, always replaced whole;
//  - "migrations.log": append-only, one line per item a run handled:
//    "<ISO 8601 time> [<product>] <id>: <text>" and CR LF;
//  - "migrations.lock": present while a run holds the lock shared by every process of the
//    product. Its content {"product", "acquiredAt", "owner", "pid", "processStart", "boot",
//    "host"} names the holder: a lock whose holder process no longer runs on this machine (its
//    id gone or reused by a process started at another time, within the same boot) is taken
//    over at once. Otherwise its modification time counts: one modified less than ten minutes
//    ago (or at most ten minutes ahead of now) holds the lock; any other is stale and is taken
//    over, so a holder that was suspended or got stuck past that loses it, and learns so
//    (holdsSharedLock) before its next write. The owner token lets a store release or touch
//    only the lock it created itself.
//
// Taking the lock is one exclusive step: the age test and the creation happen while this process
// holds an advisory lock on the state folder (released by the system when a process dies), and
// the file is created only if it does not exist, so two processes never both hold it. A run
// touches the file at each progress step, so a run longer than ten minutes is not taken over.
//
// Every operation asks for the folder again and creates it when missing. Times are local
// ISO 8601 with milliseconds and the UTC offset (juce::Time::toISO8601(true)).

#include "processor/migration/MigrationStore.h"

#include <juce_core/juce_core.h>

namespace Migration
{
class FileStore : public Store
{
public:
    /** A lock file this much older than now (or younger, for one dated ahead) is stale. */
    static constexpr juce::int64 lockLifetimeMs = 10 * 60 * 1000;

    explicit FileStore(juce::String product);
    /** Releases a lock still held by this store. */
    ~FileStore() override;

    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    /** migrations.json parses to an object with a property named id. */
    bool isRecordedDone(const std::string& id) const override;
    /** Writes or replaces the record of id in place (a new id goes last). A file that is not a
        JSON object is first kept aside as "migrations.json.damaged-<time>". Written atomically;
        write errors are not reported. */
    void recordCompletion(const std::string& id, const Result& result) override;
    /** Appends one line; a log that cannot be opened loses the line silently. */
    void appendLog(const std::string& text) override;
    /** True when this call created the lock file. */
    bool tryAcquireSharedLock() override;
    /** Deletes the lock file when it is the one this store created. */
    void releaseSharedLock() override;
    /** Sets the held lock file's modification time to now. */
    void touchSharedLock() override;
    /** The lock file is still the one this store created. */
    bool holdsSharedLock() const override;

    /** ~/Music/corvane/shared/state, created when missing. */
    static juce::File stateDirectory();
    /** The parsed content of migrations.json; a void var when it is missing or a folder. */
    static juce::var readDoneLog();

    const juce::String product;

private:
    juce::File lockFile() const;
    /** The lock file's "owner" is ownerToken. Call while holding the folder guard. */
    bool lockIsOurs(const juce::File& lock) const;

    /** The token written into the lock file this store holds; empty when it holds none. */
    juce::String ownerToken;
};
} // namespace Migration
