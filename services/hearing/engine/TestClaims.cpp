#include "services/hearing/engine/TestClaims.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/ProcessIdentity.h"
#include "common/RegularFile.h"

#include <cerrno>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestClaims
{
namespace
{
constexpr juce::int64 maxRecordBytes = 4096;

std::mutex& lock()
{
    static auto* instance = new std::mutex();
    return *instance;
}

// What this process found gone, and the keys it holds claims of (where the folder takes no locks,
// its own record tells it nothing of another claim of this process).
std::set<juce::String>& goneHere()
{
    static auto* keys = new std::set<juce::String>();
    return *keys;
}

std::multiset<juce::String>& heldHere()
{
    static auto* keys = new std::multiset<juce::String>();
    return *keys;
}

juce::File dataFolder()
{
    return PathConstants::getProductDirectory().getChildFile("data").getChildFile("taking");
}

juce::File stateFolder()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("taking");
}

juce::String fileStem(const juce::String& key)
{
    juce::String safe;
    for (const auto c : key)
        safe += juce::CharacterFunctions::isLetterOrDigit(c) || c == '-' ? juce::String::charToString(c) : "_";
    return safe;
}

juce::File claimFileIn(const juce::File& in, const juce::String& key)
{
    return in.getChildFile(fileStem(key) + ".claim");
}

juce::File markOf(const juce::File& claimFile)
{
    return claimFile.withFileExtension(".gone");
}

juce::String recordText()
{
    auto* record = new juce::DynamicObject();
    // The start, with the boot and the machine, tells this process from a later one given its id.
    ProcessIdentity::markThisProcess(*record);
    record->setProperty("claimed_at", juce::Time::currentTimeMillis());
    return juce::JSON::toString(juce::var(record), true) + "\n";
}

juce::var readRecord(int fd)
{
    char buffer[maxRecordBytes] = {};
    const auto got = ::pread(fd, buffer, sizeof(buffer) - 1, 0);
    return got > 0 ? BoundedParse::parseJson(juce::String::fromUTF8(buffer, static_cast<int>(got))) : juce::var();
}

bool writeRecord(int fd)
{
    const auto text = recordText().toStdString();
    if (::ftruncate(fd, 0) != 0)
        return false;
    size_t at = 0;
    while (at < text.size())
    {
        const auto wrote = ::pwrite(fd, text.data() + at, text.size() - at, static_cast<off_t>(at));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        at += static_cast<size_t>(wrote);
    }
    return true;
}

Holder holderOf(const juce::var& record)
{
    Holder holder;
    holder.pid = static_cast<int>(record.getProperty("pid", 0));
    holder.host = record.getProperty("host", {}).toString();
    holder.claimedAtMs = static_cast<juce::int64>(record.getProperty("claimed_at", 0));
    return holder;
}

bool sameFile(int fd, const juce::File& file)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(file.getFullPathName().toRawUTF8(), &named) == 0
           && held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

enum class Lock
{
    taken,   // this descriptor holds it
    held,    // another holds it
    noLocks, // the folder takes no locks
};

Lock tryLock(int fd)
{
    for (;;)
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Lock::taken;
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? Lock::held : Lock::noLocks;
    }
}

// Whether another than the descriptor's holds the claim: its lock, or, where the folder takes no
// locks, a record that names a process still running.
bool heldByAnother(Lock locked, int fd)
{
    return locked == Lock::held || (locked == Lock::noLocks && ProcessIdentity::namesARunningProcess(readRecord(fd)));
}

int openClaim(const juce::File& file, bool create)
{
    return ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
}

// The claims of both folders (the data folder's first).
std::vector<juce::File> claimFolders()
{
    return {dataFolder(), stateFolder()};
}

// Takes the claim file's lock and, holding it, removes it and its mark: nobody held it. A claim that
// another holds (or, with no locks, whose holder still runs) is left. Lock held.
void removeIfFreeLocked(const juce::File& claimFile)
{
    const int fd = openClaim(claimFile, false);
    if (fd < 0)
    {
        if (!claimFile.exists())
            markOf(claimFile).deleteFile();
        return;
    }
    const auto locked = tryLock(fd);
    const bool free = (locked == Lock::taken && sameFile(fd, claimFile))
                      || (locked == Lock::noLocks && !ProcessIdentity::namesARunningProcess(readRecord(fd)));
    if (free)
    {
        markOf(claimFile).deleteFile();
        ::unlink(claimFile.getFullPathName().toRawUTF8());
    }
    ::close(fd);
}
} // namespace

juce::String keyOf(int testId, bool local)
{
    return (local ? "local-test:" : "hearing-test:") + juce::String(testId);
}

juce::File folder()
{
    const auto data = dataFolder();
    if (data.isDirectory() || PathConstants::createFolder(data))
        return data;
    return stateFolder();
}

Claim::Claim(juce::String keyIn, juce::File fileIn, int fdIn)
    : claimKey(std::move(keyIn)), file(std::move(fileIn)), fd(fdIn)
{
}

std::unique_ptr<Claim> Claim::take(const juce::String& key, Holder* elsewhere)
{
    const std::lock_guard<std::mutex> guard(lock());
    for (const auto& in : claimFolders())
    {
        if (!in.isDirectory() && !PathConstants::createFolder(in))
            continue;
        const auto file = claimFileIn(in, key);
        for (int tries = 0; tries < 8; ++tries)
        {
            const int fd = openClaim(file, true);
            if (fd < 0)
                break; // this folder takes no claim: the next one
            const auto locked = tryLock(fd);
            if (locked == Lock::held
                || (locked == Lock::noLocks
                    && (heldHere().count(key) > 0 || ProcessIdentity::namesARunningProcess(readRecord(fd)))))
            {
                if (elsewhere != nullptr)
                    *elsewhere = holderOf(readRecord(fd));
                ::close(fd);
                return nullptr;
            }
            // The holder before may have removed the file it held: only the file at the path counts.
            if (locked == Lock::taken && !sameFile(fd, file))
            {
                ::close(fd);
                continue;
            }
            // A mark left by a delete of a claim that ended before it was seen is no mark of this one.
            markOf(file).deleteFile();
            if (!writeRecord(fd))
            {
                ::unlink(file.getFullPathName().toRawUTF8());
                ::close(fd);
                break;
            }
            heldHere().insert(key);
            return std::unique_ptr<Claim>(new Claim(key, file, fd));
        }
    }
    // Nowhere to keep a claim: the test is taken, as it would be without claims.
    heldHere().insert(key);
    return std::unique_ptr<Claim>(new Claim(key, {}, -1));
}

Claim::~Claim()
{
    const std::lock_guard<std::mutex> guard(lock());
    if (const auto found = heldHere().find(claimKey); found != heldHere().end())
        heldHere().erase(found);
    if (fd < 0)
        return;
    // Held: nobody else has it, so its file goes before its lock does, and its mark after its
    // file: a delete elsewhere that found it held and writes its mark meanwhile finds the file
    // gone once written, and takes the mark back (markGone).
    if (sameFile(fd, file))
        ::unlink(file.getFullPathName().toRawUTF8());
    markOf(file).deleteFile();
    ::close(fd);
}

bool Claim::gone() const
{
    {
        const std::lock_guard<std::mutex> guard(lock());
        if (goneHere().count(claimKey) > 0)
            return true;
    }
    return fd >= 0 && markOf(file).existsAsFile();
}

std::optional<Holder> heldElsewhere(const juce::String& key, const Claim* own)
{
    if (own != nullptr && own->key() == key)
        return std::nullopt;
    const std::lock_guard<std::mutex> guard(lock());
    for (const auto& in : claimFolders())
    {
        const auto file = claimFileIn(in, key);
        const int fd = openClaim(file, false);
        if (fd < 0)
            continue;
        const bool held = heldByAnother(tryLock(fd), fd);
        const auto holder = holderOf(readRecord(fd));
        ::close(fd); // a lock taken here goes with it
        if (held)
            return holder;
    }
    return std::nullopt;
}

void markGone(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(lock());
    goneHere().insert(key);
    for (const auto& in : claimFolders())
    {
        const auto file = claimFileIn(in, key);
        const int fd = openClaim(file, false);
        if (fd < 0)
            continue;
        const auto locked = tryLock(fd);
        if (heldByAnother(locked, fd))
        {
            auto* mark = new juce::DynamicObject();
            mark->setProperty("deleted_by", static_cast<int>(::getpid()));
            mark->setProperty("deleted_at", juce::Time::currentTimeMillis());
            AtomicTextFile::write(markOf(file), juce::JSON::toString(juce::var(mark), true) + "\n");
            // Its holder let it go while the mark was written: nobody is left to tell, and the mark
            // would outlive every window.
            if (!sameFile(fd, file))
                markOf(file).deleteFile();
        }
        else if (locked == Lock::taken && sameFile(fd, file))
        {
            // Nobody is on it: nothing to tell, and nothing left behind.
            markOf(file).deleteFile();
            ::unlink(file.getFullPathName().toRawUTF8());
        }
        ::close(fd);
    }
}

bool isGone(const juce::String& key)
{
    {
        const std::lock_guard<std::mutex> guard(lock());
        if (goneHere().count(key) > 0)
            return true;
    }
    for (const auto& in : claimFolders())
        if (markOf(claimFileIn(in, key)).existsAsFile())
            return true;
    return false;
}

void tidy()
{
    const std::lock_guard<std::mutex> guard(lock());
    for (const auto& in : claimFolders())
    {
        if (!in.isDirectory())
            continue;
        for (const auto& claimFile : FolderWalk::filesIn(in, "*.claim"))
            removeIfFreeLocked(claimFile);
        for (const auto& mark : FolderWalk::filesIn(in, "*.gone"))
            if (!mark.withFileExtension(".claim").exists())
                mark.deleteFile();
    }
}

void forgetGoneInProcess()
{
    const std::lock_guard<std::mutex> guard(lock());
    goneHere().clear();
}
} // namespace TestClaims
