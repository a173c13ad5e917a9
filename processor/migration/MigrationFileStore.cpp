#include "processor/migration/MigrationFileStore.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/FileTimes.h"
#include "common/PathConstants.h"
#include "common/ProcessIdentity.h"
#include "common/StoredFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Migration
{
namespace
{
juce::String now()
{
    return juce::Time::getCurrentTime().toISO8601(true);
}

/** Holds an advisory lock on a folder for its lifetime. The system drops it when the process
    ends, so a crash inside the guarded step leaves nothing behind. Without the folder there is
    no guard, and the exclusive creation of the lock file still keeps two holders apart. */
class FolderGuard
{
public:
    explicit FolderGuard(const juce::File& folder)
        : fd(::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
    }

    ~FolderGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }

    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int fd;
};

/** True when the lock's content names a process of this machine and boot that no longer runs:
    its holder died without releasing it. A lock without these fields (or from another machine
    sharing the folder) tells nothing, and only its age counts. */
bool holderHasEnded(const juce::var& content)
{
    const auto pid = static_cast<int>(content.getProperty("pid", 0));
    const auto started = content.getProperty("processStart", {});
    if (pid <= 0 || !(started.isInt() || started.isInt64())
        || content.getProperty("host", {}).toString() != ProcessIdentity::hostName()
        || content.getProperty("boot", {}).toString() != ProcessIdentity::bootId()
        || ProcessIdentity::bootId().isEmpty())
        return false;
    return ProcessIdentity::startOf(pid) != static_cast<juce::int64>(started);
}

/** Creates the file only when nothing exists at its path, with the whole text in it. */
bool createExclusively(const juce::File& file, const juce::String& text)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* data = text.toRawUTF8();
    size_t left = text.getNumBytesAsUTF8();
    bool ok = true;
    while (left > 0)
    {
        const auto written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        file.deleteFile();
    return ok;
}
} // namespace

FileStore::FileStore(juce::String productName) : product(std::move(productName)) {}

FileStore::~FileStore()
{
    releaseSharedLock();
}

juce::File FileStore::stateDirectory()
{
    const auto folder = PathConstants::getSharedDirectory().getChildFile("state");
    if (!folder.exists())
        PathConstants::createFolder(folder);
    return folder;
}

juce::var FileStore::readDoneLog()
{
    // A file that cannot be read at all is held, and its reads and writes go beside it.
    return StoredFile::readJson(stateDirectory().getChildFile("migrations.json"));
}

bool FileStore::isRecordedDone(const std::string& id) const
{
    const auto done = readDoneLog();
    const auto* object = done.getDynamicObject();
    return object != nullptr && object->hasProperty(juce::Identifier(juce::String(id)));
}

void FileStore::recordCompletion(const std::string& id, const Result& result)
{
    const auto folder = stateDirectory();
    if (StoredFile::refusesWrites(folder))
        return; // nothing is written, removed nor renamed there in this session
    const auto file = folder.getChildFile("migrations.json");
    auto done = readDoneLog();
    if (done.getDynamicObject() == nullptr)
    {
        // A damaged record file is kept for people to look at, never silently replaced.
        if (file.existsAsFile())
        {
            const auto stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
            file.moveFileTo(file.getSiblingFile("migrations.json.damaged-" + stamp).getNonexistentSibling());
        }
        done = juce::var(new juce::DynamicObject());
    }

    auto* record = new juce::DynamicObject();
    record->setProperty("completedAt", now());
    record->setProperty("product", product);
    record->setProperty("migrated", result.migrated);
    record->setProperty("skipped", result.skipped);
    record->setProperty("failed", result.failed);
    done.getDynamicObject()->setProperty(juce::Identifier(juce::String(id)), juce::var(record));

    AtomicTextFile::write(file, juce::JSON::toString(done, false));
}

void FileStore::appendLog(const std::string& text)
{
    const auto line = now() + " [" + product + "] " + juce::String::fromUTF8(text.c_str()) + "\r\n";
    const auto folder = stateDirectory();
    if (StoredFile::refusesWrites(folder))
        return; // nothing is written there in this session, not even at the end of a file
    juce::FileOutputStream out(folder.getChildFile("migrations.log"), 16384);
    if (out.failedToOpen())
        return;
    out.writeText(line, false, false, "\r\n");
}

juce::File FileStore::lockFile() const
{
    return stateDirectory().getChildFile("migrations.lock");
}

bool FileStore::lockIsOurs(const juce::File& lock) const
{
    if (ownerToken.isEmpty() || !lock.existsAsFile())
        return false;
    return BoundedParse::parseJsonFile(lock)["owner"].toString() == ownerToken;
}

bool FileStore::tryAcquireSharedLock()
{
    const auto lock = lockFile();
    if (StoredFile::refusesWrites(lock.getParentDirectory()))
        return false; // nothing is created nor removed there in this session
    FolderGuard guard(lock.getParentDirectory());

    if (lock.existsAsFile())
    {
        // A holder that has died is taken over at once. A living one holds the lock while it
        // touches it: an unreadable time reads as 0, which makes the lock very old.
        const auto age = juce::Time::currentTimeMillis() - FileTimes::modificationTimeMs(lock);
        if (!holderHasEnded(BoundedParse::parseJsonFile(lock)) && age < lockLifetimeMs && age > -lockLifetimeMs)
            return false;
        lock.deleteFile();
    }

    const int pid = static_cast<int>(::getpid());
    const auto token = juce::Uuid().toDashedString() + "/" + juce::String(pid);
    auto* content = new juce::DynamicObject();
    content->setProperty("product", product);
    content->setProperty("acquiredAt", now());
    content->setProperty("owner", token);
    content->setProperty("pid", pid);
    content->setProperty("processStart", ProcessIdentity::startOf(pid));
    content->setProperty("boot", ProcessIdentity::bootId());
    content->setProperty("host", ProcessIdentity::hostName());
    if (!createExclusively(lock, juce::JSON::toString(juce::var(content), false)))
        return false;
    ownerToken = token;
    return true;
}

void FileStore::releaseSharedLock()
{
    if (ownerToken.isEmpty())
        return;
    const auto lock = lockFile();
    FolderGuard guard(lock.getParentDirectory());
    if (lockIsOurs(lock))
        lock.deleteFile();
    ownerToken = {};
}

bool FileStore::holdsSharedLock() const
{
    if (ownerToken.isEmpty())
        return false;
    const auto lock = lockFile();
    FolderGuard guard(lock.getParentDirectory());
    return lockIsOurs(lock);
}

void FileStore::touchSharedLock()
{
    if (ownerToken.isEmpty())
        return;
    const auto lock = lockFile();
    FolderGuard guard(lock.getParentDirectory());
    if (lockIsOurs(lock))
        FileTimes::setModificationTimeMs(lock, juce::Time::currentTimeMillis());
}

} // namespace Migration
