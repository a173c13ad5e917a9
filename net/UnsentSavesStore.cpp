// The kept saves' store: the folder of unsent saves, its entries (one JSON file each, named in the
// order of their keeping), their locks across the instances of the program sharing the folder, and
// the one record of a save's end.

#include "net/UnsentSavesParts.h"

#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/Md5Digest.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"
#include "net/SessionFile.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UnsentSaves::Parts
{
namespace
{
constexpr juce::int64 maxEntryBytes = 16 * 1024 * 1024;
constexpr juce::int64 maxNoteBytes = 64 * 1024;

// The entry's value, read whole; void when it is missing or cannot be read (left as it is).
juce::var readEntry(const juce::File& file)
{
    if (!file.existsAsFile())
        return {};
    return StoredFile::readJson(file, maxEntryBytes, StoredFile::Kind::item);
}

// The key an entry of an earlier version (which gave none) sends its request with: the same for
// the same request at every start.
juce::String derivedRequestId(const Step& step)
{
    return Md5Digest::uuidLayoutOfUtf8(step.method + " " + step.path + "\n" + step.body);
}

// Every name in the folder, ended ones with them.
juce::StringArray allNamesLocked()
{
    juce::StringArray names;
    if (!folder().isDirectory())
        return names;
    for (const auto& file : FolderWalk::filesIn(folder(), "save-*.json"))
        names.add(file.getFileName());
    names.sort(false);
    return names;
}

// ---- the end's record ---------------------------------------------------------------------------

constexpr const char* endedProperty = "ended";                  // "sent", "test"
constexpr const char* earlierEndedProperty = "ended_with_test"; // an earlier version's note of a test's end

// Ends recorded nowhere else (a file that takes neither its removal nor a note), for this run.
std::map<juce::String, EndNote>& endedInRun()
{
    static auto* ended = new std::map<juce::String, EndNote>();
    return *ended;
}

juce::String noteText(const EndNote& note)
{
    auto* root = new juce::DynamicObject();
    root->setProperty(endedProperty, note.why == Ended::sent ? "sent" : "test");
    root->setProperty("key", note.key);
    root->setProperty("what", note.what);
    root->setProperty("told", note.told);
    return juce::JSON::toString(juce::var(root), true);
}

std::optional<EndNote> noteOf(const juce::var& root)
{
    if (!root.isObject())
        return std::nullopt;
    if (root.hasProperty(endedProperty))
    {
        EndNote note;
        note.why = root[endedProperty].toString() == "sent" ? Ended::sent : Ended::withTest;
        note.told = static_cast<bool>(root["told"]);
        note.key = root["key"].toString();
        note.what = root["what"].toString();
        return note;
    }
    if (root.hasProperty(earlierEndedProperty))
    {
        EndNote note;
        note.why = Ended::withTest;
        note.told = true;
        note.key = root[earlierEndedProperty].toString();
        return note;
    }
    return std::nullopt;
}

// Whether the folder takes the removal of its entries.
bool folderTakesRemovals()
{
    const auto kept = folder();
    return !StoredFile::refusesWrites(kept) && StoredFile::folderInTheWay(kept) == juce::File()
           && ::access(kept.getFullPathName().toRawUTF8(), W_OK) == 0;
}

// Writes the text over the entry's own file, in place: a folder that takes no removal takes no new
// file either. Only a file of its own (never another name's through a second link).
bool writeInPlace(const juce::File& file, const juce::String& text)
{
    if (StoredFile::isHeldInPlace(file))
        return false;
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto bytes = text.toStdString();
    struct stat st
    {};
    bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0;
    for (size_t at = 0; done && at < bytes.size();)
    {
        const auto wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR)
            continue;
        done = wrote > 0;
        at += done ? static_cast<size_t>(wrote) : 0;
    }
    done = done && ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

// An earlier version's ledger of saves sent whose files stayed (beside the folder): by name and
// size, a later entry of the same name being another save.
struct LedgerLine
{
    juce::int64 size = 0;
    bool told = false;
};

std::map<juce::String, LedgerLine> ledgerLocked()
{
    std::map<juce::String, LedgerLine> sent;
    if (!sentLedgerFile().existsAsFile())
        return sent;
    const auto ledger = StoredFile::readJson(sentLedgerFile(), 1024 * 1024, StoredFile::Kind::item);
    if (const auto* lines = ledger["sent"].getArray())
        for (const auto& line : *lines)
            if (const auto name = line["name"].toString(); name.startsWith("save-"))
                sent[name] = {static_cast<juce::int64>(line["size"]), static_cast<bool>(line["told"])};
    return sent;
}
} // namespace

std::mutex& folderLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

std::shared_ptr<std::mutex> keyLock(const juce::String& key)
{
    static auto* locks = new std::map<juce::String, std::shared_ptr<std::mutex>>();
    const std::lock_guard<std::mutex> guard(folderLock());
    auto& lock = (*locks)[key];
    if (lock == nullptr)
        lock = std::make_shared<std::mutex>();
    return lock;
}

std::multiset<juce::String>& keysInRun()
{
    static auto* keys = new std::multiset<juce::String>();
    return *keys;
}

std::set<juce::String>& triedInRun()
{
    static auto* tried = new std::set<juce::String>();
    return *tried;
}

juce::File folder()
{
    return PathConstants::getUnsentSavesDirectory();
}

std::optional<juce::File> entryFile(const juce::String& name)
{
    if (name.isEmpty() || !name.endsWith(".json"))
        return std::nullopt;
    return PathConstants::safeChildFile(folder(), name);
}

juce::String claimedAddress()
{
    const auto session = SessionFile::read();
    return session.isObject() ? session["userEmailAddress"].toString() : juce::String();
}

juce::String digestOf(const juce::String& token)
{
    return token.isEmpty() ? juce::String() : Md5Digest::hexOfUtf8("tessaly-unsent-save\n" + token);
}

Save withRequestIds(Save save)
{
    for (auto& step : save.steps)
        if (step.requestId.isEmpty())
            step.requestId = juce::Uuid().toDashedString();
    return save;
}

juce::var toJson(const Stored& stored)
{
    juce::Array<juce::var> steps;
    for (const auto& step : stored.save.steps)
    {
        auto* s = new juce::DynamicObject();
        s->setProperty("method", step.method);
        s->setProperty("path", step.path);
        s->setProperty("body", step.body);
        s->setProperty("timeout_ms", step.timeoutMs);
        s->setProperty("request_id", step.requestId);
        if (step.tried)
            s->setProperty("tried", true);
        steps.add(juce::var(s));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("what", stored.save.what);
    root->setProperty("key", stored.save.key);
    // "account" is the address alone, as earlier versions of the program read it.
    root->setProperty("account", stored.account.email);
    if (stored.proven)
    {
        root->setProperty("account_proven", true);
        root->setProperty("account_id", stored.account.id);
    }
    if (stored.tokenDigest.isNotEmpty())
        root->setProperty("token_digest", stored.tokenDigest);
    if (stored.keptAtMs > 0)
        root->setProperty("kept_at", stored.keptAtMs);
    root->setProperty("next", stored.next);
    if (stored.ending)
        root->setProperty("ending_with_test", true);
    if (stored.refused)
    {
        root->setProperty("refused", stored.status);
        root->setProperty("told", stored.told);
        if (stored.goneOnWithout)
            root->setProperty("gone_on_without", true);
    }
    root->setProperty("steps", steps);
    return juce::var(root);
}

bool fromJson(const juce::var& root, Stored& stored)
{
    if (!root.isObject() || !root["steps"].isArray())
        return false;
    stored = {};
    stored.save.what = root["what"].toString();
    stored.save.key = root["key"].toString();
    stored.account.email = root["account"].toString();
    stored.proven = static_cast<bool>(root["account_proven"]);
    if (stored.proven)
        stored.account.id = root["account_id"].toString();
    stored.refused = root.hasProperty("refused");
    stored.status = stored.refused ? static_cast<int>(root["refused"]) : 0;
    stored.told = static_cast<bool>(root["told"]);
    stored.goneOnWithout = stored.refused && static_cast<bool>(root["gone_on_without"]);
    stored.tokenDigest = root["token_digest"].toString();
    stored.keptAtMs = static_cast<juce::int64>(root["kept_at"]);
    stored.ending = static_cast<bool>(root["ending_with_test"]);
    for (const auto& s : *root["steps"].getArray())
    {
        Step step;
        step.method = s["method"].toString();
        step.path = s["path"].toString();
        step.body = s["body"].toString();
        step.timeoutMs = s.hasProperty("timeout_ms") ? static_cast<int>(s["timeout_ms"]) : 5000;
        step.requestId = s["request_id"].toString();
        if (step.requestId.isEmpty())
            step.requestId = derivedRequestId(step);
        step.tried = static_cast<bool>(s["tried"]);
        // A path the program never writes (an address of its own, a way out of the base address)
        // makes the whole entry unusable.
        if (step.method.isEmpty() || step.path.isEmpty() || step.path.startsWithChar('/') || step.path.contains("://")
            || step.path.contains(".."))
            return false;
        stored.save.steps.push_back(std::move(step));
    }
    stored.next = juce::jlimit(0, static_cast<int>(stored.save.steps.size()), static_cast<int>(root["next"]));
    return !stored.save.steps.empty();
}

int testIdOf(const juce::String& key)
{
    const auto id = key.fromFirstOccurrenceOf("hearing-test:", false, false);
    return key.startsWith("hearing-test:") && id.isNotEmpty() && id.containsOnly("0123456789") ? id.getIntValue() : 0;
}

juce::int64 sequenceOf(const juce::String& name)
{
    // Its first number (an earlier version wrote the time in milliseconds there, which sorts its
    // entries as this one's do).
    const auto number = name.fromFirstOccurrenceOf("save-", false, false).upToFirstOccurrenceOf("-", false, false);
    return number.length() == 16 && number.containsOnly("0123456789") ? number.getLargeIntValue() : 0;
}

bool readLocked(const juce::String& name, Stored& stored)
{
    const auto file = entryFile(name);
    if (!file.has_value() || endOfLocked(name).has_value() || !fromJson(readEntry(*file), stored))
        return false;
    if (!triedInRun().empty())
        for (auto& step : stored.save.steps)
            step.tried = step.tried || triedInRun().count(step.requestId) > 0;
    return true;
}

bool writeLocked(const juce::String& name, const Stored& stored)
{
    const auto file = entryFile(name);
    return file.has_value() && AtomicTextFile::write(*file, juce::JSON::toString(toJson(stored)));
}

juce::StringArray namesLocked()
{
    juce::StringArray left;
    for (const auto& name : allNamesLocked())
        if (!endOfLocked(name).has_value())
            left.add(name);
    return left;
}

juce::StringArray endedNamesLocked()
{
    juce::StringArray ended;
    for (const auto& name : allNamesLocked())
        if (endOfLocked(name).has_value())
            ended.add(name);
    return ended;
}

bool keyKept(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored) && stored.save.key == key)
            return true;
    return false;
}

juce::String newNameLocked()
{
    // Its sequence is above every one the folder holds and every one this process gave, so that
    // saves sort in the order they were kept whatever the clock does (a clock set back would
    // otherwise sort a later save first); the clock's time where it is later still, so that the
    // names sort among those of an earlier version. Then this process's count and a random tail
    // against another instance naming one at once.
    static std::atomic<juce::int64> lastGiven{0};
    static std::atomic<int> count{0};
    auto sequence = juce::jmax(juce::Time::currentTimeMillis(), lastGiven.load() + 1);
    for (const auto& name : allNamesLocked())
        sequence = juce::jmax(sequence, sequenceOf(name) + 1);
    lastGiven.store(sequence);
    return "save-" + juce::String(sequence).paddedLeft('0', 16) + "-"
           + juce::String(count.fetch_add(1) % 10000).paddedLeft('0', 4) + "-"
           + juce::String::toHexString(juce::Random::getSystemRandom().nextInt()).paddedLeft('0', 8) + ".json";
}

namespace
{
juce::File namingLockFile()
{
    return folder().getChildFile(".naming.lock");
}

bool sameFile(int fd, const juce::String& path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::stat(path.toRawUTF8(), &named) == 0 && held.st_ino == named.st_ino
           && held.st_dev == named.st_dev;
}
} // namespace

NamingLock::NamingLock()
{
    if (!folder().isDirectory())
        return;
    const auto path = namingLockFile().getFullPathName();
    for (int tries = 0; tries < 8; ++tries)
    {
        fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX) != 0)
            return; // a folder that takes no locks: the names' random tails keep them apart
        // A sweep may have removed the file while this one waited for it: only the file at the path
        // counts.
        if (sameFile(fd, path))
            return;
        ::close(fd);
        fd = -1;
    }
}

NamingLock::~NamingLock()
{
    if (fd >= 0)
        ::close(fd);
}

NotKept whyNotWritten(const juce::File& target, juce::int64 bytes)
{
    auto standing = target;
    while (!standing.exists() && standing.getParentDirectory() != standing)
        standing = standing.getParentDirectory();
    if (!standing.isDirectory())
        return NotKept::notFolder;
    if (StoredFile::refusesWrites(standing) || ::access(standing.getFullPathName().toRawUTF8(), W_OK) != 0)
        return NotKept::readOnly;
    if (standing.getBytesFreeOnVolume() < bytes + 64 * 1024)
        return NotKept::diskFull;
    return NotKept::failed;
}

// ---- the locks of the keys --------------------------------------------------------------------------

KeyFileLock::KeyFileLock(juce::String keyIn) : key(std::move(keyIn)), file(keyLockFile(key)) {}

KeyFileLock::~KeyFileLock()
{
    if (fd < 0)
        return;
    const bool last = !keyKept(key);
    if (last)
        ::unlink(file.getFullPathName().toRawUTF8()); // still held: nobody else has it
    ::close(fd);                                      // the lock goes with its descriptor
    if (last)
    {
        // The folder's last entry may have gone with this key: the naming lock goes with it.
        const std::lock_guard<std::mutex> guard(folderLock());
        sweepLocksLocked();
    }
}

bool KeyFileLock::take(bool wait)
{
    const auto path = file.getFullPathName();
    for (;;)
    {
        if (!file.getParentDirectory().isDirectory())
            return true;
        // Never written: the file is there for its lock alone.
        fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return true;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return true; // a folder that takes no locks: nothing to share them with
            if (!wait || WorkerStop::requested())
            {
                ::close(fd);
                fd = -1;
                return false;
            }
            juce::Thread::sleep(20);
        }
        // The holder before may have removed the file it held: only the file at the path counts.
        struct stat held;
        struct stat named;
        if (::fstat(fd, &held) == 0 && ::stat(path.toRawUTF8(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev)
            return true;
        ::close(fd);
        fd = -1;
    }
}

void sweepLocksLocked()
{
    if (!folder().isDirectory())
        return;
    std::set<juce::String> needed;
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored))
            needed.insert(keyLockFile(stored.save.key).getFileName());
    for (const auto& lockFile : FolderWalk::filesIn(folder(), "lock-*.lock"))
    {
        if (needed.count(lockFile.getFileName()) > 0)
            continue;
        const auto path = lockFile.getFullPathName();
        const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held: a send or a delete of the key is on its way (here or in another instance).
        struct stat held;
        struct stat named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::stat(path.toRawUTF8(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            ::unlink(path.toRawUTF8());
        ::close(fd);
    }
    // With no entry left, the lock their names are chosen under goes too (taken first: an instance
    // naming one now keeps it).
    if (allNamesLocked().isEmpty())
    {
        const auto path = namingLockFile().getFullPathName();
        if (const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0)
        {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) && allNamesLocked().isEmpty())
                ::unlink(path.toRawUTF8());
            ::close(fd);
        }
    }
}

// ---- the end's record ---------------------------------------------------------------------------

std::optional<EndNote> endLocked(const juce::String& name, Ended why, const Stored* stored)
{
    const auto file = entryFile(name);
    if (!file.has_value())
        return std::nullopt;
    EndNote note;
    note.why = why;
    note.told = why != Ended::sent; // only a sent one's staying is told
    if (stored != nullptr)
    {
        note.key = stored->save.key;
        note.what = stored->save.what;
    }
    endedInRun().erase(name);
    if (stored != nullptr && stored->refused && why == Ended::withTest)
    {
        // Its refusal may be showing, or waiting to be told: it is withdrawn, the file goes.
        auto ended = entryOf(name, *stored);
        ended.ended = true;
        tellRefusal(ended);
    }
    if (!file->existsAsFile() || (StoredFile::remove(*file) && !file->existsAsFile()))
        return std::nullopt;
    if (!writeInPlace(*file, noteText(note)))
        endedInRun()[name] = note; // the file takes nothing: this run knows it ended
    if (why != Ended::sent)
        return std::nullopt;
    return note;
}

std::optional<EndNote> endOfLocked(const juce::String& name)
{
    if (const auto found = endedInRun().find(name); found != endedInRun().end())
        return found->second;
    const auto file = entryFile(name);
    if (!file.has_value() || !file->existsAsFile())
        return std::nullopt;
    // A note is small; a save may be large, and is never a note.
    if (file->getSize() <= maxNoteBytes)
        if (const auto note = noteOf(StoredFile::readJson(*file, maxNoteBytes, StoredFile::Kind::item)))
            return note;
    const auto ledger = ledgerLocked();
    if (const auto line = ledger.find(name); line != ledger.end() && file->getSize() == line->second.size)
    {
        EndNote note;
        note.why = Ended::sent;
        note.told = line->second.told;
        Stored stored;
        if (fromJson(readEntry(*file), stored))
        {
            note.key = stored.save.key;
            note.what = stored.save.what;
        }
        return note;
    }
    return std::nullopt;
}

void markEndToldLocked(const juce::String& name)
{
    auto note = endOfLocked(name);
    if (!note.has_value() || note->told)
        return;
    note->told = true;
    if (const auto file = entryFile(name); file.has_value() && writeInPlace(*file, noteText(*note)))
        endedInRun().erase(name);
    else
        endedInRun()[name] = *note;
}

bool endableLocked(const juce::String& name)
{
    if (!folder().isDirectory() || folderTakesRemovals())
        return true;
    // Its note is written over the file itself: only a regular file of its own that takes writes.
    const auto file = entryFile(name);
    struct stat st
    {};
    return file.has_value() && ::lstat(file->getFullPathName().toRawUTF8(), &st) == 0 && S_ISREG(st.st_mode)
           && st.st_nlink == 1 && !StoredFile::isHeldInPlace(*file)
           && ::access(file->getFullPathName().toRawUTF8(), W_OK) == 0;
}

bool folderEndableLocked()
{
    if (!folder().isDirectory() || folderTakesRemovals())
        return true;
    for (const auto& name : namesLocked())
        if (!endableLocked(name))
            return false;
    return true;
}

void clearEndedLocked()
{
    if (!folder().isDirectory() || !folderTakesRemovals())
        return;
    for (const auto& name : endedNamesLocked())
        if (const auto file = entryFile(name); file.has_value() && StoredFile::remove(*file))
            endedInRun().erase(name);
    // An earlier version's ledger goes once nothing it names stays.
    const auto ledger = sentLedgerFile();
    if (ledger.existsAsFile())
    {
        bool left = false;
        for (const auto& [name, line] : ledgerLocked())
            left = left || folder().getChildFile(name).existsAsFile();
        if (!left)
            StoredFile::remove(ledger);
    }
}
} // namespace UnsentSaves::Parts

namespace UnsentSaves
{
juce::File keyLockFile(const juce::String& key)
{
    juce::String safe;
    for (const auto c : key)
        safe += juce::CharacterFunctions::isLetterOrDigit(c) || c == '-' ? juce::String::charToString(c) : "_";
    return Parts::folder().getChildFile("lock-" + safe + ".lock");
}

juce::File sentLedgerFile()
{
    return Parts::folder().getSiblingFile("unsent-sent.json");
}
} // namespace UnsentSaves
