#include "services/cloud/ServerProfileDriveStore.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/StoredFile.h"
#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ServerProfileDriveStore
{
namespace
{
const juce::Identifier kUuid{"uuid"};
const juce::Identifier kSource{"source"};
const juce::Identifier kDriveDb{"drive_db"};

juce::var emptyArray()
{
    return juce::var(juce::Array<juce::var>());
}

// Gives an entry its canonical id, its source and its drive.
void setEntry(juce::DynamicObject& entry, const juce::String& uuid, const juce::String& source, double driveDb)
{
    entry.setProperty(kUuid, uuid);
    entry.setProperty(kSource, source);
    entry.setProperty(kDriveDb, driveDb);
}

juce::var newEntry(const juce::String& uuid, const juce::String& source, double driveDb)
{
    auto* entry = new juce::DynamicObject();
    setEntry(*entry, uuid, source, driveDb);
    return juce::var(entry);
}

// Reads the file; `usable` is false when something is there that is not a store array. A file
// that cannot be read at all is held (StoredFile), and the store is then the file beside it.
juce::var readStore(const juce::File& file, bool& usable, juce::String& problem)
{
    usable = true;
    problem.clear();
    if (file.getFullPathName().isEmpty())
        return emptyArray();
    juce::String text;
    switch (StoredFile::readText(file, BoundedParse::maxTextBytes, text, StoredFile::Kind::settings))
    {
        case StoredFile::Outcome::missing: return emptyArray();
        case StoredFile::Outcome::damaged:
            usable = false;
            problem = "Drive store could not be read";
            return emptyArray();
        case StoredFile::Outcome::read: break;
    }
    juce::var root;
    const auto result = BoundedParse::parseJson(text, root);
    if (result.failed())
    {
        usable = false;
        problem = "Drive store could not be parsed: " + result.getErrorMessage();
        return emptyArray();
    }
    if (!root.isArray())
    {
        usable = false;
        problem = "Drive store root is not an array";
        return emptyArray();
    }
    return root;
}

// An existing file that is not a usable store is moved aside before it is replaced: the file the
// store is read from, which for a held file is the one beside it (the held file never moves).
bool keepUnusableStoreAside(const juce::File& file)
{
    bool usable = true;
    juce::String problem;
    (void) readStore(file, usable, problem);
    if (usable)
        return true;
    const auto target = StoredFile::writeTarget(file);
    if (target.getFullPathName().isEmpty())
        return false;
    const auto stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    const auto aside = target.getParentDirectory()
                           .getChildFile(file.getFileNameWithoutExtension() + ".malformed-" + stamp + ".json")
                           .getNonexistentSibling(false);
    return StoredFile::moveOrHold(target, aside, StoredFile::Kind::settings);
}

// The application and the plug-in share the product folder: a read-modify-write of the store
// also holds an advisory lock on "server_profile_drive.lock" beside it, so one process's
// whole-file write does not replace an update the other made meanwhile. Taken only while
// lock() is held (so one thread at a time), nested uses share the outermost one. A lock that
// cannot be had within thirty seconds refuses the update (an unguarded write could drop
// entries the other process has just added); a lock file that cannot be opened at all leaves
// nothing to coordinate with, and the update goes ahead.
class CrossProcessGuard
{
public:
    CrossProcessGuard()
    {
        if (depth++ > 0)
            return;
        const auto file = storeFile();
        if (file.getFullPathName().isEmpty())
            return;
        const auto folder = file.getParentDirectory();
        (void) PathConstants::createFolder(folder);
        fd = ::open(folder.getChildFile("server_profile_drive.lock").getFullPathName().toRawUTF8(),
                    O_WRONLY | O_CREAT | O_CLOEXEC, 0600); // for the lock alone: never read
        if (fd < 0)
            return;
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
            {
                ::close(fd);
                fd = -1;
                refused = true;
                outerRefused = true;
                return;
            }
            juce::Thread::sleep(2);
        }
    }

    /** False when another process held the lock for too long: the caller must not write. */
    bool mayWrite() const noexcept { return !refused && !outerRefused; }

    ~CrossProcessGuard()
    {
        if (--depth == 0)
            outerRefused = false;
        if (depth > 0 || fd < 0)
            return;
        (void) ::flock(fd, LOCK_UN);
        ::close(fd);
    }

    CrossProcessGuard(const CrossProcessGuard&) = delete;
    CrossProcessGuard& operator=(const CrossProcessGuard&) = delete;

private:
    static inline int depth = 0;             // guarded by lock()
    static inline bool outerRefused = false; // guarded by lock()
    int fd = -1;
    bool refused = false;
};

juce::String uuidOf(const juce::var& element)
{
    return element.getProperty(kUuid, juce::var()).toString();
}

juce::String effectiveSource(const juce::var& element)
{
    if (!element.isObject())
        return "server";
    const auto source = element.getProperty(kSource, juce::var()).toString();
    if (source.isNotEmpty())
        return source;
    return uuidOf(element).startsWithIgnoreCase("anon-") ? "anon" : "server";
}
}

juce::CriticalSection& lock()
{
    static juce::CriticalSection storeLock;
    return storeLock;
}

juce::File storeFile()
{
    const auto product = PathConstants::getProductDirectory();
    if (product == juce::File())
        return {};
    return product.getChildFile("data/server_profile_drive.json");
}

juce::var loadRootArray()
{
    juce::String problem;
    return loadRootArray(problem);
}

juce::var loadRootArray(juce::String& problem)
{
    const juce::ScopedLock sl(lock());
    bool usable = true;
    return readStore(storeFile(), usable, problem);
}

bool writeRootArrayToFile(const juce::File& file, const juce::var& array)
{
    if (file.getFullPathName().isEmpty() || !array.isArray())
        return false;
    const juce::ScopedLock sl(lock());
    const CrossProcessGuard guard;
    if (!guard.mayWrite())
        return false;
    if (!PathConstants::createFolder(file.getParentDirectory()))
        return false;
    if (file.exists() && !keepUnusableStoreAside(file))
        return false;
    return AtomicTextFile::write(file, HearingJsonFile::toText(array));
}

juce::String canonicalProfileId(const juce::String& id, const juce::String& source)
{
    const auto trimmed = id.trim();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWithIgnoreCase("srv-") || trimmed.startsWithIgnoreCase("anon-"))
        return trimmed;
    return (source.equalsIgnoreCase("anon") ? "anon-" : "srv-") + trimmed;
}

bool readDriveDb(const juce::String& id, double& driveDb)
{
    if (id.isEmpty())
        return false;

    const juce::ScopedLock sl(lock());
    const auto root = loadRootArray();

    const auto trimmed = id.trim();
    juce::StringArray candidates{trimmed, canonicalProfileId(trimmed, "server")};
    if (trimmed.startsWithIgnoreCase("srv-"))
        candidates.add(trimmed.substring(4));

    for (const auto& element : *root.getArray())
    {
        if (!element.isObject())
            continue;
        const auto uuid = uuidOf(element);
        if (uuid.isEmpty() || !candidates.contains(uuid, false))
            continue;
        if (!HearingJsonFile::hasValue(element, kDriveDb))
            return false;
        driveDb = static_cast<double>(element.getProperty(kDriveDb, juce::var()));
        return true;
    }
    return false;
}

bool setDriveDb(const juce::String& id, double driveDb, const juce::String& source)
{
    const auto canonical = canonicalProfileId(id, source);
    if (canonical.isEmpty())
        return false;

    const juce::ScopedLock sl(lock());
    const CrossProcessGuard guard;
    if (!guard.mayWrite())
        return false;
    auto root = loadRootArray();
    auto& elements = *root.getArray();

    const auto bare = canonical.startsWithIgnoreCase("srv-") ? canonical.substring(4) : juce::String();
    for (auto& element : elements)
    {
        auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        const auto uuid = uuidOf(element);
        if (uuid.isEmpty() || (uuid != canonical && (bare.isEmpty() || uuid != bare)))
            continue;
        setEntry(*object, canonical, source, driveDb);
        return writeRootArrayToFile(storeFile(), root);
    }

    elements.add(newEntry(canonical, source, driveDb));
    return writeRootArrayToFile(storeFile(), root);
}

bool replaceEntriesForSource(const juce::String& source, const std::map<juce::String, double>& drives)
{
    const juce::ScopedLock sl(lock());
    const CrossProcessGuard guard;
    if (!guard.mayWrite())
        return false;
    auto root = loadRootArray();
    auto& elements = *root.getArray();

    for (int i = elements.size(); --i >= 0;)
        if (effectiveSource(elements.getReference(i)).equalsIgnoreCase(source))
            elements.remove(i);

    for (const auto& [key, drive] : drives)
    {
        const auto canonical = canonicalProfileId(key, source);
        if (canonical.isEmpty())
            continue;
        elements.add(newEntry(canonical, source, drive));
    }
    return writeRootArrayToFile(storeFile(), root);
}
}
