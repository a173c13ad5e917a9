#pragma once
// Where the registry records finished runs, writes its log and takes the lock shared by every
// process of the product. The one implementation is FileStore.

#include "processor/migration/MigrationTypes.h"

#include <string>

namespace Migration
{
class Store
{
public:
    virtual ~Store() = default;
    /** A completion of this id is on record. */
    virtual bool isRecordedDone(const std::string& id) const = 0;
    /** Records (or overwrites) the completion of this id. */
    virtual void recordCompletion(const std::string& id, const Result& result) = 0;
    /** Appends one line to the log. */
    virtual void appendLog(const std::string& line) = 0;
    /** Takes the lock shared by all processes of the product; false when another holder has it. */
    virtual bool tryAcquireSharedLock() = 0;
    /** Gives up the lock taken by tryAcquireSharedLock. */
    virtual void releaseSharedLock() = 0;
    /** Marks the held lock as still in use, so that a long run is not taken for a dead one. */
    virtual void touchSharedLock() {}
    /** True while the lock taken by tryAcquireSharedLock is still this store's: a holder that was
        suspended or stuck past the lock's lifetime may have been taken over meanwhile, and must
        then stop before its next write. */
    virtual bool holdsSharedLock() const { return true; }
};
} // namespace Migration
