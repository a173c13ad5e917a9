#include "common/StoredFile.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

namespace StoredFile
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::vector<Hold> list;
    std::set<juce::String> told;
    std::set<juce::String> settingsFolders; // those checkFolders checked
    std::map<int, Listener> listeners;
    std::vector<KeptCopy> copies;
    std::map<int, CopyListener> copyListeners;
    /** What an earlier hold kept beside a file this process read in its place, set aside then, by
        the file: the process may still hold the file once it sees what it read is not its own. */
    std::map<juce::String, juce::File> endedAtRead;
    int nextListener = 1;

    static Registry& get()
    {
        static Registry instance;
        return instance;
    }

    // lock held
    const Hold* find(const juce::File& file) const
    {
        for (const auto& entry : list)
            if (entry.file == file)
                return &entry;
        return nullptr;
    }

    // lock held
    const Hold* findFolder(const juce::File& folder) const
    {
        const auto* held = find(folder);
        return held != nullptr && held->kind == Kind::folder ? held : nullptr;
    }
};

bool standsUnreadable(RegularFile::Refusal why)
{
    return why != RegularFile::Refusal::none && why != RegularFile::Refusal::missing
           && why != RegularFile::Refusal::tooLarge;
}

/** Creates the file, empty, where no entry of that name stands; true when it was created. */
bool createEmpty(const juce::File& file)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

/** True when a file can be created in the folder (as every whole-file write creates its
    temporary sibling there): a probe is created and removed again. */
bool folderTakesWrites(const juce::File& folder)
{
    const auto probe =
        folder.getChildFile(".stored." + juce::String::toHexString(juce::Random().nextInt64()) + ".probe");
    if (!createEmpty(probe))
        return false;
    ::unlink(probe.getFullPathName().toRawUTF8());
    return true;
}

/** The nearest folder at or above the path that exists (the root at the latest). */
juce::File nearestStanding(juce::File folder)
{
    while (!folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    return folder;
}

/** Why nothing can be written in a folder that refuses writes, or where a write failed. */
Nowhere whyNothingIsKeptIn(const juce::File& folder)
{
    return belongsToAnotherUser(folder) ? Nowhere::folderOfAnotherUser : Nowhere::folderRefuses;
}

/** Renames from to to unless something stands at to already; true when it was renamed. */
bool renameIfFree(const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName().toRawUTF8();
    const auto target = to.getFullPathName().toRawUTF8();
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name, then the first one goes.
    if (::link(source, target) != 0)
        return false;
    ::unlink(source);
    return true;
}

/** Where the session of a held settings file goes: the file beside it once it stands there as a
    file the program has written (created empty here when none stands yet) in a folder that takes
    writes; else nowhere, and why. Registry lock held. */
void settleBeside(Hold& made, Registry& registry)
{
    if (const auto* folder = registry.findFolder(made.file.getParentDirectory()))
    {
        made.nowhere = folder->nowhere; // nothing is written there any more
        return;
    }
    const auto beside = besideOf(made.file);
    // Read in its place and set aside, but held after all (what stands there is not the
    // program's): the hold goes on, and so does its session.
    if (const auto ended = registry.endedAtRead.find(made.file.getFullPathName()); ended != registry.endedAtRead.end())
    {
        renameIfFree(ended->second, beside);
        registry.endedAtRead.erase(ended);
    }
    const auto standing = RegularFile::probe(beside, -1);
    if (standsUnreadable(standing))
    {
        made.nowhere = Nowhere::taken; // what stands there is not written over either
        return;
    }
    const auto folder = made.file.getParentDirectory();
    const bool written = standing == RegularFile::Refusal::missing ? createEmpty(beside) : folderTakesWrites(folder);
    if (written)
    {
        made.beside = beside;
        return;
    }
    made.nowhere = whyNothingIsKeptIn(folder);
}

/** The listeners of one of the registry's lists, copied to be told without the lock held.
    Registry lock held. */
template <typename Listeners>
auto copyOf(const Listeners& listeners)
{
    std::vector<typename Listeners::mapped_type> copied;
    for (const auto& [id, listener] : listeners)
        copied.push_back(listener);
    return copied;
}

/** Tells each listener of what was made; the lock is not held. */
template <typename Told, typename Made>
void tell(const std::vector<Told>& listeners, const Made& made)
{
    for (const auto& listener : listeners)
        if (listener)
            listener(made);
}

/** Registers the hold (a settings file's settled beside it first) unless the path is held
    already, whose first hold stays; a new one is told to every listener. */
Hold record(Hold made)
{
    auto& registry = Registry::get();
    std::vector<Listener> toTell;
    {
        const std::lock_guard<std::mutex> guard(registry.lock);
        if (const auto* held = registry.find(made.file))
            return *held;
        if (made.kind == Kind::settings)
            settleBeside(made, registry);
        registry.list.push_back(made);
        toTell = copyOf(registry.listeners);
    }
    tell(toTell, made);
    return made;
}

/** Holds a settings folder in which nothing can be written. */
Hold holdFolder(const juce::File& folder, RegularFile::Refusal why)
{
    Hold made;
    made.file = folder;
    made.why = why;
    made.kind = Kind::folder;
    made.nowhere = whyNothingIsKeptIn(folder);
    return record(made);
}
/** A settings folder that does not exist: held when the nearest folder above it that exists takes
    no writes, so that it cannot be made. */
std::optional<Hold> holdUnmadeFolder(const juce::File& folder)
{
    const auto within = folderInTheWay(folder.getParentDirectory());
    if (within == juce::File())
        return std::nullopt;
    Hold made;
    made.file = folder;
    made.why = RegularFile::Refusal::permission;
    made.kind = Kind::folder;
    made.nowhere = whyNothingIsKeptIn(within);
    made.within = within;
    {
        auto& registry = Registry::get();
        const std::lock_guard<std::mutex> guard(registry.lock);
        registry.settingsFolders.insert(folder.getFullPathName());
    }
    return record(made);
}
/** What a hold of an earlier process left beside a settings file that this process does not hold:
    "<name>.session", a file, in a folder of the settings that takes writes. Its size in size. */
bool leftByAnEndedHold(const juce::File& file, off_t& size)
{
    struct stat info
    {};
    const auto beside = besideOf(file);
    if (::lstat(beside.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto folder = file.getParentDirectory();
    const auto settings = PathConstants::getSettingsFolders();
    if (std::find(settings.begin(), settings.end(), folder) == settings.end() || refusesWrites(folder))
        return false;
    size = info.st_size;
    return true;
}

/** The earlier hold of a settings file is over once the file is the program's again (its folder
    mended, or it moved aside as the notice says): what that hold's sessions kept beside it ends
    with it, so that no later hold takes it for its own. A file gone from its place (moved aside)
    takes it as the file, when intoPlace; a file read in its place, or about to be written, sets it aside as
    "<name>.session.ended" (or the first free "<name>.session(N).ended"), so that nothing the
    sessions kept is lost. An empty one kept nothing and goes. True when it became the file; where
    it was set aside in setAside, when given. */
bool endEarlierHold(const juce::File& file, bool intoPlace, juce::File* setAside = nullptr)
{
    off_t size = 0;
    if (!leftByAnEndedHold(file, size))
        return false;
    const auto beside = besideOf(file);
    if (size == 0)
    {
        ::unlink(beside.getFullPathName().toRawUTF8());
        return false;
    }
    if (intoPlace && renameIfFree(beside, file))
        return true;
    for (int n = 1; n < 1000; ++n)
    {
        const auto ended = file.getSiblingFile(file.getFileName() + ".session"
                                               + (n == 1 ? juce::String() : "(" + juce::String(n) + ")") + ".ended");
        if (renameIfFree(beside, ended))
        {
            if (setAside != nullptr)
                *setAside = ended;
            return false;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}
} // namespace

juce::File besideOf(const juce::File& file)
{
    return file.getSiblingFile(file.getFileName() + ".session");
}

Hold hold(const juce::File& file, RegularFile::Refusal why, juce::int64 limit, Kind kind)
{
    Hold made;
    made.file = file;
    made.why = why;
    made.limit = limit;
    made.kind = kind;
    return record(made);
}

Hold holdUnkept(const juce::File& file)
{
    Hold made;
    made.file = file;
    made.why = RegularFile::Refusal::failed;
    made.kind = Kind::settings;
    made.unkept = true;
    return record(made);
}

std::vector<Hold> checkFolders(const std::vector<juce::File>& folders)
{
    auto& registry = Registry::get();
    std::vector<Hold> held;
    for (const auto& folder : folders)
    {
        if (folder.getFullPathName().isEmpty())
            continue;
        if (!folder.exists())
        {
            if (auto unmade = holdUnmadeFolder(folder))
                held.push_back(*unmade);
            continue; // else made by its writer
        }
        if (!folder.isDirectory())
            continue; // its writer finds out
        {
            const std::lock_guard<std::mutex> guard(registry.lock);
            registry.settingsFolders.insert(folder.getFullPathName());
            if (const auto* before = registry.findFolder(folder))
            {
                held.push_back(*before);
                continue;
            }
        }
        if (!folderTakesWrites(folder))
            held.push_back(holdFolder(folder, RegularFile::Refusal::permission));
    }
    return held;
}

void writeFailed(const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;
    const auto folder = file.getParentDirectory();
    auto& registry = Registry::get();
    bool heldBefore = false;
    {
        const std::lock_guard<std::mutex> guard(registry.lock);
        if (registry.settingsFolders.count(folder.getFullPathName()) == 0 || registry.findFolder(folder) != nullptr)
            return; // not a settings folder, or told of already
        const auto* held = registry.find(file);
        if (held != nullptr && held->beside == juce::File())
            return; // kept nowhere, which its hold tells
        heldBefore = held != nullptr;
    }
    if (!heldBefore)
        if (const auto why = RegularFile::probe(file, -1); standsUnreadable(why))
        {
            hold(file, why, 0, Kind::settings); // what stands in the way; later writes go beside it
            return;
        }
    holdFolder(folder, folderTakesWrites(folder) ? RegularFile::Refusal::failed : RegularFile::Refusal::permission);
}

juce::File folderInTheWay(const juce::File& path)
{
    if (path.getFullPathName().isEmpty())
        return {};
    const auto standing = nearestStanding(path);
    if (!standing.isDirectory() || folderTakesWrites(standing))
        return {};
    // Reached through a link that leads out of the program's folder (the tests' folder moved to
    // another disk): the folder that refuses is the one the link leads to, and only a change of
    // that one mends it (a change of the program's folder does not follow links out of it).
    const auto real = [](const juce::File& file) {
        char* resolved = ::realpath(file.getFullPathName().toRawUTF8(), nullptr);
        const auto found = resolved != nullptr ? juce::File(juce::CharPointer_UTF8(resolved)) : file;
        std::free(resolved);
        return found;
    };
    const auto target = real(standing);
    const auto program = real(PathConstants::getSharedDirectory().getParentDirectory());
    if (target == standing || target == program || target.isAChildOf(program))
        return standing;
    return target;
}

bool belongsToAnotherUser(const juce::File& path)
{
    struct stat info
    {};
    return ::stat(path.getFullPathName().toRawUTF8(), &info) == 0 && info.st_uid != ::geteuid();
}

bool refusesWrites(const juce::File& folder)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.findFolder(folder) != nullptr;
}

std::optional<Hold> holdOf(const juce::File& file)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (const auto* held = registry.find(file))
        return *held;
    return std::nullopt;
}

std::vector<Hold> holds()
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.list;
}

juce::File readTarget(const juce::File& file)
{
    if (auto held = holdOf(file))
        return held->beside;
    return file;
}

juce::File writeTarget(const juce::File& file)
{
    if (refusesWrites(file.getParentDirectory()))
        return {};
    if (auto held = holdOf(file))
        return held->beside;
    endEarlierHold(file, false);
    return file;
}

bool isHeldInPlace(const juce::File& file)
{
    const auto held = holdOf(file);
    return held.has_value() && held->kind != Kind::settings;
}

bool standsUnreadable(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && standsUnreadable(RegularFile::probe(file, -1));
}

bool remove(const juce::File& file)
{
    if (isHeldInPlace(file) || refusesWrites(file.getParentDirectory()))
        return false; // left as it is
    const auto target = writeTarget(file);
    if (target.getFullPathName().isEmpty())
        return true; // nothing of the program's stands there
    if (standsUnreadable(target))
        return false; // left as it is
    return target.deleteFile();
}

Outcome readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data, Kind kind)
{
    data.reset();
    if (!holdOf(file).has_value())
    {
        auto why = RegularFile::Refusal::none;
        if (RegularFile::readData(file, maxBytes, data, &why))
        {
            // Read in its place: an earlier hold of it is over, though this process may end
            // before it writes the file (killed, a power cut), so its session ends here too.
            juce::File ended;
            if (kind == Kind::settings)
                endEarlierHold(file, false, &ended);
            if (ended != juce::File())
            {
                auto& registry = Registry::get();
                const std::lock_guard<std::mutex> guard(registry.lock);
                registry.endedAtRead[file.getFullPathName()] = ended;
            }
            return Outcome::read;
        }
        // Moved aside as the notice of an earlier hold said: what its sessions kept is the file now.
        if (why == RegularFile::Refusal::missing && endEarlierHold(file, true)
            && RegularFile::readData(file, maxBytes, data, &why))
            return Outcome::read;
        if (why == RegularFile::Refusal::missing)
            return Outcome::missing;
        hold(file, why, why == RegularFile::Refusal::tooLarge ? maxBytes : 0, kind);
    }
    const auto beside = readTarget(file);
    auto why = RegularFile::Refusal::none;
    if (beside.getFullPathName().isNotEmpty() && RegularFile::readData(beside, maxBytes, data, &why))
        return data.getSize() > 0 ? Outcome::read : Outcome::missing; // empty: written by the hold
    return why == RegularFile::Refusal::missing || beside.getFullPathName().isEmpty() ? Outcome::missing
                                                                                      : Outcome::damaged;
}

Outcome readText(const juce::File& file, juce::int64 maxBytes, juce::String& text, Kind kind)
{
    text = {};
    juce::MemoryBlock data;
    const auto outcome = readData(file, maxBytes, data, kind);
    if (outcome != Outcome::read)
        return outcome;
    if (!RegularFile::holdsNoNul(data.getData(), data.getSize()))
        return Outcome::damaged;
    text = juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
    return Outcome::read;
}

juce::var readJson(const juce::File& file, juce::int64 maxBytes, Kind kind)
{
    juce::String text;
    juce::var value;
    if (readText(file, maxBytes, text, kind) == Outcome::read)
        (void) BoundedParse::parseJson(text, value);
    return value;
}

std::unique_ptr<juce::XmlElement> readXml(const juce::File& file, juce::int64 maxBytes, Kind kind)
{
    juce::String text;
    if (readText(file, maxBytes, text, kind) != Outcome::read)
        return nullptr;
    return BoundedParse::parseXml(text);
}

namespace
{
/** Adds the listener to one of the registry's lists of them; its id, unique among all. */
template <typename Listeners, typename Told>
int addTo(Listeners Registry::*list, Told listener)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    const int id = registry.nextListener++;
    (registry.*list).emplace(id, std::move(listener));
    return id;
}

template <typename Listeners>
void removeFrom(Listeners Registry::*list, int id)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    (registry.*list).erase(id);
}
} // namespace

int addListener(Listener listener)
{
    return addTo(&Registry::listeners, std::move(listener));
}

void removeListener(int id)
{
    removeFrom(&Registry::listeners, id);
}

namespace
{
/** False, holding it as the kind, when what stands at the path cannot be read. */
bool mayChange(const juce::File& file, Kind kind)
{
    if (isHeldInPlace(file) || refusesWrites(file.getParentDirectory()))
        return false;
    if (holdOf(file).has_value())
        return true; // a held settings file: what changes is the file beside it
    const auto why = RegularFile::probe(file, -1);
    if (!standsUnreadable(why))
        return true;
    hold(file, why, 0, kind);
    return false;
}
} // namespace

bool removeOrHold(const juce::File& file, Kind kind)
{
    if (file.getFullPathName().isEmpty() || !mayChange(file, kind))
        return false;
    if (holdOf(file).has_value())
        return remove(file);
    return file.deleteFile() && !file.exists();
}

bool mayReplace(const juce::File& file, Kind kind)
{
    return file.getFullPathName().isNotEmpty() && !holdOf(file).has_value() && mayChange(file, kind);
}

bool moveOrHold(const juce::File& from, const juce::File& to, Kind kind)
{
    if (!mayReplace(from, kind) || !mayReplace(to, kind))
        return false;
    return from.moveFileTo(to);
}

void keptCopy(const juce::File& file, const juce::File& copy, const juce::String& what,
              const juce::StringPairArray& fills)
{
    if (copy.getFullPathName().isEmpty())
        return;
    auto& registry = Registry::get();
    std::vector<CopyListener> toTell;
    const KeptCopy made{file, copy, what, fills};
    {
        const std::lock_guard<std::mutex> guard(registry.lock);
        for (const auto& entry : registry.copies)
            if (entry.copy == copy)
                return;
        registry.copies.push_back(made);
        toTell = copyOf(registry.copyListeners);
    }
    tell(toTell, made);
}

std::vector<KeptCopy> keptCopies()
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.copies;
}

int addCopyListener(CopyListener listener)
{
    return addTo(&Registry::copyListeners, std::move(listener));
}

void removeCopyListener(int id)
{
    removeFrom(&Registry::copyListeners, id);
}

bool markTold(const juce::File& file)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.told.insert(file.getFullPathName()).second;
}

bool wasTold(const juce::File& file)
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    return registry.told.count(file.getFullPathName()) > 0;
}

void forgetHolds()
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.list.clear();
    registry.copies.clear();
    registry.told.clear();
    registry.settingsFolders.clear();
    registry.endedAtRead.clear();
}
} // namespace StoredFile
