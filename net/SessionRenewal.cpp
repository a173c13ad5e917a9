#include "net/SessionRenewal.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/Md5Digest.h"
#include "common/PathConstants.h"
#include "common/ProcessIdentity.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace SessionRenewal
{
namespace
{
constexpr int spentKept = 32; // notes of spent tokens kept, the latest last
constexpr int lookMs = 10;    // how often a waiting renewal tries the lock again

std::atomic<int>& configuredWaitMs()
{
    static std::atomic<int> waitMs{lockWaitMs};
    return waitMs;
}

// Whether the process that spent a token runs still: the same process, not a later one the
// system gave its number (after it was killed, or after a reboot: the note is kept in the home).
// A note of an older version names the number alone.
bool spenderRuns(const juce::var& entry)
{
    if (entry.hasProperty("start"))
        return ProcessIdentity::namesARunningProcess(entry);
    return ProcessIdentity::runs((int) entry["pid"]);
}

} // namespace

void setLockWaitMs(int waitMs)
{
    configuredWaitMs() = waitMs;
}

juce::File lockFile()
{
    return PathConstants::getFreeTokenDataFile().getSiblingFile("session.renewal.lock");
}

juce::File noteFile()
{
    return PathConstants::getFreeTokenDataFile().getSiblingFile("session.renewal.json");
}

juce::String digestOf(const juce::String& refreshToken)
{
    return refreshToken.isEmpty() ? juce::String() : Md5Digest::hexOfUtf8("tessaly-session-renewal\n" + refreshToken);
}

Hold::Hold(int waitMs)
{
    const auto file = lockFile();
    // A data folder that takes no file (read-only, another user's) has no lock to offer.
    if (StoredFile::refusesWrites(file.getParentDirectory()))
        return;
    PathConstants::ensureAppDataDirectoryExists();
    // Never written: the file is there for its lock alone (the note is a file of its own). It is made
    // where it is missing, then opened for reading, which the lock needs no more of (a file restored
    // read-only still guards), without waiting and only if it is a regular file (never a FIFO put in
    // its place).
    if (!file.existsAsFile())
        if (const int made =
                ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            made >= 0)
            ::close(made);
    const int opened = RegularFile::openHandle(file);
    if (opened < 0)
        return;
    if (waitMs < 0)
        waitMs = configuredWaitMs().load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;)
    {
        if (::flock(opened, LOCK_EX | LOCK_NB) == 0)
        {
            fd = opened;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= until || WorkerStop::requested())
        {
            heldByAnother = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lookMs));
    }
    ::close(opened);
}

Hold::~Hold()
{
    if (fd >= 0)
        ::close(fd); // the lock goes with the descriptor
}

juce::var Hold::readNote() const
{
    return fd >= 0 ? BoundedParse::parseJsonFile(noteFile()) : juce::var();
}

void Hold::writeNote(const juce::var& note)
{
    // Only the lock's holder writes it.
    if (fd >= 0)
        AtomicTextFile::write(noteFile(), juce::JSON::toString(note, true), S_IRUSR | S_IWUSR);
}

bool Hold::spentByALiveRenewal(const juce::String& refreshToken) const
{
    const auto digest = digestOf(refreshToken);
    const auto note = readNote();
    if (digest.isEmpty() || !note["spent"].isArray())
        return false;
    for (const auto& entry : *note["spent"].getArray())
        if (entry["digest"].toString() == digest)
        {
            // Spent here: this process holds what its answer brought, or lost it on its way (then
            // the service decides).
            return (int) entry["pid"] != (int) ::getpid() && spenderRuns(entry);
        }
    return false;
}

void Hold::noteSpent(const juce::String& refreshToken)
{
    rewrite(refreshToken, true);
}

void Hold::noteKept(const juce::String& refreshToken)
{
    rewrite(refreshToken, false);
}

void Hold::rewrite(const juce::String& refreshToken, bool spentNow)
{
    const auto digest = digestOf(refreshToken);
    if (fd < 0 || digest.isEmpty())
        return;
    // Notes of processes that have ended go: nothing of theirs is held any more.
    juce::Array<juce::var> spent;
    if (const auto note = readNote(); note["spent"].isArray())
        for (const auto& entry : *note["spent"].getArray())
            if (entry["digest"].toString() != digest && spenderRuns(entry))
                spent.add(entry);
    if (spentNow)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("digest", digest);
        ProcessIdentity::markThisProcess(*entry);
        entry->setProperty("at", juce::Time::currentTimeMillis());
        spent.add(juce::var(entry));
    }
    while (spent.size() > spentKept)
        spent.remove(0);
    auto* note = new juce::DynamicObject();
    note->setProperty("spent", spent);
    writeNote(juce::var(note));
}
} // namespace SessionRenewal
