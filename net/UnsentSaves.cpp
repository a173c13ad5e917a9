#include "net/UnsentSaves.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UnsentSaves
{
namespace
{
constexpr juce::int64 maxEntryBytes = 16 * 1024 * 1024;
constexpr int proofTimeoutMs = 15000;
const std::vector<int> programRetryDelaysMs{5000, 10000, 20000, 40000, 80000, 160000};

// Guards the folder: every write, removal and listing of this process, and the state below.
std::mutex& folderLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

// One lock a key, held for a whole send of that key.
std::shared_ptr<std::mutex> keyLock(const juce::String& key)
{
    static auto* locks = new std::map<juce::String, std::shared_ptr<std::mutex>>();
    const std::lock_guard<std::mutex> guard(folderLock());
    auto& lock = (*locks)[key];
    if (lock == nullptr)
        lock = std::make_shared<std::mutex>();
    return lock;
}

// The keys that a send of this run holds or waits for (keepAndSend's, before and while its job
// runs): a pass over the kept saves leaves them to it.
std::multiset<juce::String>& keysInRun()
{
    static auto* keys = new std::multiset<juce::String>();
    return *keys;
}

// The entries ended in this run with their test (endSavesOfTest), under folderLock: one that is
// still there (its folder took no removal) reads as gone.
std::set<juce::String>& endedNames()
{
    static auto* names = new std::set<juce::String>();
    return *names;
}

juce::File folder()
{
    return PathConstants::getUnsentSavesDirectory();
}

bool keyKept(const juce::String& key);

// A key's lock across the instances of the program that share the folder (flock on the key's
// lock file), held for a whole send of the key; the file goes with the last save of its key.
// Where it cannot be opened (no folder, one that takes no writes) there is no entry of this send
// to share, and none is taken.
class KeyFileLock
{
public:
    explicit KeyFileLock(juce::String keyIn) : key(std::move(keyIn)), file(keyLockFile(key)) {}
    ~KeyFileLock()
    {
        if (fd < 0)
            return;
        if (!keyKept(key))
            ::unlink(file.getFullPathName().toRawUTF8()); // still held: nobody else has it
        ::close(fd);                                      // the lock goes with its descriptor
    }
    KeyFileLock(const KeyFileLock&) = delete;
    KeyFileLock& operator=(const KeyFileLock&) = delete;

    /** Takes the key's lock: at once or not at all (wait unset), else once the other holder lets
        it go, unless this thread's worker is asked to stop first; false when it was not had. */
    bool take(bool wait)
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

private:
    const juce::String key;
    const juce::File file;
    int fd = -1;
};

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

// A kept save with everything its file says of it.
struct Stored
{
    Save save;
    int next = 0;
    AccountIdentity::Identity account; // proven: as the service named it; else account.email is the claim
    bool proven = false;
    bool refused = false;
    int status = 0;
    bool told = false;
    bool ending = false; // its test's delete was being made: the service not having it ends it
};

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
    root->setProperty("next", stored.next);
    if (stored.ending)
        root->setProperty("ending_with_test", true);
    if (stored.refused)
    {
        root->setProperty("refused", stored.status);
        root->setProperty("told", stored.told);
    }
    root->setProperty("steps", steps);
    return juce::var(root);
}

// The entry's value, read whole; void when it is missing or cannot be read (left as it is).
juce::var readEntry(const juce::File& file)
{
    if (!file.existsAsFile())
        return {};
    return StoredFile::readJson(file, maxEntryBytes, StoredFile::Kind::item);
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
    stored.ending = static_cast<bool>(root["ending_with_test"]);
    for (const auto& s : *root["steps"].getArray())
    {
        Step step;
        step.method = s["method"].toString();
        step.path = s["path"].toString();
        step.body = s["body"].toString();
        step.timeoutMs = s.hasProperty("timeout_ms") ? static_cast<int>(s["timeout_ms"]) : 5000;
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

// What an entry ended with its test holds where its file could not be removed: no save, so that no
// instance and no later start reads one there. Written over the file itself, in place, as a folder
// that takes no removal takes no new file either.
constexpr const char* endedProperty = "ended_with_test";

bool endInPlace(const juce::File& file, const juce::String& key)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto* ended = new juce::DynamicObject();
    ended->setProperty(endedProperty, key);
    const auto text = juce::JSON::toString(juce::var(ended), true).toStdString();
    struct stat st
    {};
    // Only a file of its own: never another name's file through a second link.
    bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0;
    for (size_t at = 0; done && at < text.size();)
    {
        const auto wrote = ::write(fd, text.data() + at, text.size() - at);
        if (wrote < 0 && errno == EINTR)
            continue;
        done = wrote > 0;
        at += done ? static_cast<size_t>(wrote) : 0;
    }
    done = done && ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

bool endedInPlace(const juce::File& file)
{
    const auto root = readEntry(file);
    return root.isObject() && root.hasProperty(endedProperty);
}

bool readLocked(const juce::String& name, Stored& stored)
{
    const auto file = entryFile(name);
    return file.has_value() && endedNames().count(name) == 0 && fromJson(readEntry(*file), stored);
}

bool writeLocked(const juce::String& name, const Stored& stored)
{
    const auto file = entryFile(name);
    return file.has_value() && AtomicTextFile::write(*file, juce::JSON::toString(toJson(stored)));
}

// Whether two kept saves are of one account, as far as their entries tell.
bool sameAccount(const Stored& a, const Stored& b)
{
    if (a.proven && b.proven && a.account.id.isNotEmpty() && b.account.id.isNotEmpty())
        return a.account.id == b.account.id;
    return a.account.email.isNotEmpty() && a.account.email.equalsIgnoreCase(b.account.email);
}

bool belongs(const Stored& stored, const AccountIdentity::Identity& account)
{
    if (stored.proven)
        return AccountIdentity::sameAccount(stored.account, account);
    // Only the address the session file named: the service's own address for the token must be it.
    return stored.account.email.isNotEmpty() && stored.account.email.equalsIgnoreCase(account.email);
}

juce::String newName()
{
    // Oldest first by name: the time in milliseconds, then this process's count and a random tail
    // against another instance naming one in the same millisecond.
    static std::atomic<int> count{0};
    return "save-" + juce::String(juce::Time::currentTimeMillis()).paddedLeft('0', 16) + "-"
           + juce::String(count.fetch_add(1) % 10000).paddedLeft('0', 4) + "-"
           + juce::String::toHexString(juce::Random::getSystemRandom().nextInt()).paddedLeft('0', 8) + ".json";
}

juce::StringArray namesLocked()
{
    juce::StringArray names;
    if (!folder().isDirectory())
        return names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder(), false, "save-*.json", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::no))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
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

// ---- merging ------------------------------------------------------------------------------------

bool replaces(const juce::String& method)
{
    return method == "PUT" || method == "PATCH" || method == "DELETE";
}

// The texts of the elements of a JSON array, each as it was written (a number read and written
// again may not come back digit for digit); none when the text is no JSON array.
std::optional<juce::StringArray> elementsOf(const juce::String& text)
{
    if (!BoundedParse::parseJson(text).isArray())
        return std::nullopt;
    juce::StringArray elements;
    const auto* const begin = text.toRawUTF8();
    const auto* p = begin;
    while (*p != 0 && *p != '[')
        ++p;
    if (*p == 0)
        return std::nullopt;
    ++p;
    const char* start = p;
    int depth = 0;
    bool inString = false;
    for (; *p != 0; ++p)
    {
        const char c = *p;
        if (inString)
        {
            if (c == '\\' && p[1] != 0)
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
        else if ((c == ',' || c == ']') && depth == 0)
        {
            const auto element = juce::String::fromUTF8(start, static_cast<int>(p - start)).trim();
            if (element.isNotEmpty())
                elements.add(element);
            if (c == ']')
                return elements;
            start = p + 1;
        }
    }
    return std::nullopt;
}

// The answers of an earlier POST, then those of the later one that the earlier did not hold as
// its beginning; none when the two bodies are not both JSON arrays. Each answer keeps its text.
std::optional<juce::String> mergedAnswers(const juce::String& earlier, const juce::String& later)
{
    const auto first = elementsOf(earlier);
    const auto second = elementsOf(later);
    if (!first.has_value() || !second.has_value())
        return std::nullopt;
    int common = 0;
    while (common < first->size() && common < second->size() && (*first)[common] == (*second)[common])
        ++common;
    if (common == first->size())
        return later; // the later holds every answer of the earlier
    auto all = *first;
    for (int i = common; i < second->size(); ++i)
        all.add((*second)[i]);
    // The multi-line form the answers are sent in (HearingJsonFile::toText).
    return "[\r\n  " + all.joinIntoString(",\r\n  ") + "\r\n]";
}

// The later save with what of the earlier was not sent yet (its steps from next on), the earlier's
// going before the later's wherever the two cannot be one request.
Stored merged(const Stored& earlier, Stored later)
{
    auto& steps = later.save.steps;
    for (size_t e = static_cast<size_t>(earlier.next); e < earlier.save.steps.size(); ++e)
    {
        const auto& old = earlier.save.steps[e];
        int same = -1;
        for (size_t l = 0; l < steps.size() && same < 0; ++l)
            if (steps[l].method == old.method && steps[l].path == old.path)
                same = static_cast<int>(l);
        if (same < 0)
        {
            steps.push_back(old); // nothing of the later stands for it
            continue;
        }
        if (replaces(old.method))
            continue; // the later's request of that path says what it said, and more
        const bool laterSent = same < later.next;
        if (!laterSent)
        {
            if (old.body == steps[static_cast<size_t>(same)].body)
                continue;
            if (const auto both = mergedAnswers(old.body, steps[static_cast<size_t>(same)].body))
            {
                steps[static_cast<size_t>(same)].body = *both;
                continue;
            }
            // Two bodies that cannot be one: the earlier goes first.
            steps.insert(steps.begin() + same, old);
            continue;
        }
        steps.push_back(old); // the later's went without it
    }
    return later;
}

// The unsent saves of the key kept before the entry (every one when it has none), oldest first.
std::vector<std::pair<juce::String, Stored>> earlierOf(const juce::String& name, const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    std::vector<std::pair<juce::String, Stored>> found;
    for (const auto& other : namesLocked())
    {
        if (name.isNotEmpty() && other >= name)
            break;
        Stored earlier;
        if (readLocked(other, earlier) && !earlier.refused && earlier.save.key == key)
            found.emplace_back(other, std::move(earlier));
    }
    return found;
}

// What a send carries: the save with the earlier saves of its key and account merged in.
struct Carried
{
    juce::StringArray absorbed; // the earlier entries it holds that are still in the folder
    bool written = true;        // the save's own entry holds it, step for step
};

// Merges the earlier saves of the account into the save, newest first so that every answer
// stands in the order it was given: the merged save is written into its entry first, and only
// then do the earlier ones go. Where it has no entry, or the merge cannot be written, it is sent
// as merged here, and the earlier entries go once it was accepted.
Carried absorbEarlier(const juce::String& name, bool kept, bool bound,
                      const std::vector<std::pair<juce::String, Stored>>& earlier,
                      const AccountIdentity::Identity& account, Stored& stored)
{
    Carried carried;
    auto result = stored;
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
        if (belongs(it->second, account))
        {
            result = merged(it->second, std::move(result));
            carried.absorbed.add(it->first);
        }
    if (carried.absorbed.isEmpty() && !(kept && bound))
        return carried;
    const std::lock_guard<std::mutex> guard(folderLock());
    const bool wrote = kept && writeLocked(name, result);
    carried.written = wrote || (kept && carried.absorbed.isEmpty()); // only its account learnt, or not
    if (wrote)
    {
        for (const auto& other : carried.absorbed)
            if (const auto file = entryFile(other))
                StoredFile::remove(*file);
        carried.absorbed.clear();
    }
    stored = std::move(result);
    return carried;
}

// An entry kept before its account was known learns it from the token it was made with, so
// that a later start sends it under that account's tokens alone.
void bindToAccountOf(const juce::String& name, const juce::String& token, int timeoutMs)
{
    const auto proven = AccountIdentity::prove(token, juce::jmin(proofTimeoutMs, timeoutMs));
    if (proven.proof != AccountIdentity::Proof::proven)
        return;
    const std::lock_guard<std::mutex> guard(folderLock());
    Stored now;
    if (readLocked(name, now) && !now.proven)
    {
        now.account = proven.identity;
        now.proven = true;
        writeLocked(name, now);
    }
}

// ---- telling --------------------------------------------------------------------------------------

struct Listeners
{
    std::mutex lock;
    int nextId = 1;
    std::map<int, RefusalListener> byId;
};

Listeners& listeners()
{
    static auto* instance = new Listeners();
    return *instance;
}

Entry entryOf(const juce::String& name, const Stored& stored)
{
    Entry entry;
    entry.name = name;
    entry.what = stored.save.what;
    entry.key = stored.save.key;
    entry.account = stored.account;
    entry.proven = stored.proven;
    entry.refused = stored.refused;
    entry.status = stored.status;
    entry.told = stored.told;
    if (const auto id = stored.save.key.fromFirstOccurrenceOf("hearing-test:", false, false);
        stored.save.key.startsWith("hearing-test:") && id.containsOnly("0123456789") && id.isNotEmpty())
        entry.testId = id.getIntValue();
    const auto file = entryFile(name);
    if (file.has_value())
        entry.file = *file;
    const auto millis = name.fromFirstOccurrenceOf("save-", false, false).upToFirstOccurrenceOf("-", false, false);
    entry.keptAt = millis.length() == 16 && millis.containsOnly("0123456789")
                       ? juce::Time(millis.getLargeIntValue())
                       : (file.has_value() ? file->getLastModificationTime() : juce::Time());
    return entry;
}

void tellRefusal(const Entry& entry)
{
    std::vector<RefusalListener> toTell;
    {
        auto& l = listeners();
        const std::lock_guard<std::mutex> guard(l.lock);
        for (const auto& [id, listener] : l.byId)
            toTell.push_back(listener);
    }
    for (const auto& listener : toTell)
        listener(entry);
}

// ---- the tries again ------------------------------------------------------------------------------

std::mutex& retryLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}
std::vector<int> testRetryDelays;
size_t retriesMade = 0;
int retryGeneration = 0;

void scheduleRetry()
{
    if (WorkerStop::quitting())
        return;
    int delay = 0;
    int generation = 0;
    {
        const std::lock_guard<std::mutex> guard(retryLock());
        const auto delays = testRetryDelays.empty() ? programRetryDelaysMs : testRetryDelays;
        if (retriesMade >= delays.size())
            return; // tried enough in this run: the next start, or the next token, tries again
        delay = delays[retriesMade++];
        generation = ++retryGeneration;
    }
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        return;
    juce::MessageManager::callAsync([delay, generation] {
        juce::Timer::callAfterDelay(delay, [generation] {
            {
                const std::lock_guard<std::mutex> guard(retryLock());
                if (generation != retryGeneration)
                    return; // a later one stands for it
            }
            sendKeptSoon();
        });
    });
}

void noLongerRetrying()
{
    const std::lock_guard<std::mutex> guard(retryLock());
    retriesMade = 0;
    ++retryGeneration;
}

// Whether a quit is under way that still gives kept work time (the listener may have chosen to
// wait for it).
bool quitLeavesTime()
{
    return WorkerStop::quitting() && !WorkerStop::finishingTimeOver() && !WorkerStop::requested();
}

// Waits ms, or less when the quit's finishing time ends first; whether the quit still leaves time.
bool pauseWhileQuitWaits(int ms)
{
    for (int waited = 0; waited < ms && quitLeavesTime(); waited += 20)
        juce::Thread::sleep(juce::jmin(20, ms - waited));
    return quitLeavesTime();
}

std::atomic<bool> sendingKept{false};
std::atomic<bool> sendKeptAgain{false};
}

// ---- the interface ----------------------------------------------------------------------------------

bool isFinal(int status)
{
    if (status >= 200 && status <= 299)
        return true;
    if (status == 0 || status == 401 || status == 408 || status == 429 || (status >= 500 && status <= 599))
        return false;
    return true;
}

const char* notKeptKey(NotKept why)
{
    switch (why)
    {
        case NotKept::notFolder: return "quit_not_kept_not_folder";
        case NotKept::readOnly: return "quit_not_kept_read_only";
        case NotKept::diskFull: return "quit_not_kept_disk_full";
        case NotKept::none:
        case NotKept::failed: break;
    }
    return "quit_not_kept_failed";
}

Written keep(const Save& save, const juce::String& token)
{
    Written written;
    if (save.steps.empty())
    {
        written.why = NotKept::failed;
        return written;
    }
    Stored stored;
    stored.save = save;
    if (const auto known = AccountIdentity::noted(token))
    {
        stored.account = *known;
        stored.proven = true;
    }
    else
    {
        stored.account.email = claimedAddress();
    }
    const auto text = juce::JSON::toString(toJson(stored));
    const std::lock_guard<std::mutex> guard(folderLock());
    const auto name = newName();
    const auto file = entryFile(name);
    if (!PathConstants::createFolder(folder()) || !file.has_value() || !AtomicTextFile::write(*file, text))
    {
        written.why = whyNotWritten(file.value_or(folder()), static_cast<juce::int64>(text.getNumBytesAsUTF8()));
        return written;
    }
    written.name = name;
    return written;
}

Sent send(const Save& given, const juce::String& name, const juce::String& token, bool later)
{
    Sent sent;
    const auto lock = keyLock(given.key);
    const std::lock_guard<std::mutex> sending(*lock);
    // Another instance of the program may be sending the key's saves: a pass over the kept saves
    // leaves them to it, a save of this run waits for it.
    KeyFileLock acrossInstances(given.key);
    if (!acrossInstances.take(!later))
    {
        sent.tryAgain = !later;
        return sent;
    }

    Stored stored;
    stored.save = given;
    bool kept = false;
    if (name.isNotEmpty())
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        kept = readLocked(name, stored);
        // Gone meanwhile: a later save of its key took it in (and went, or keeps it).
        if (!kept)
            return sent;
    }
    if (kept && stored.refused)
    {
        sent.outcome = Outcome::refused;
        sent.status = stored.status;
        return sent;
    }

    // Earlier saves of the key go with this one only when the service names the token their
    // account's: the save's own entry may know its account only from what a session file said.
    Carried carried;
    if (const auto earlier = earlierOf(name, stored.save.key); !earlier.empty())
    {
        const int firstTimeoutMs = stored.save.steps.empty() ? proofTimeoutMs : stored.save.steps.front().timeoutMs;
        const auto proven =
            AccountIdentity::prove(token, juce::jmin(proofTimeoutMs, later ? laterTimeoutMs : firstTimeoutMs));
        if (proven.proof == AccountIdentity::Proof::proven)
        {
            const bool bound = !stored.proven;
            if (bound)
            {
                stored.account = proven.identity; // made with this very token
                stored.proven = true;
            }
            carried = absorbEarlier(name, kept, bound, earlier, proven.identity, stored);
        }
        else if (kept)
        {
            // Sent alone it could be overtaken by an earlier one of its own: it waits with them.
            sent.outcome = Outcome::unsent;
            sent.tryAgain = proven.proof == AccountIdentity::Proof::unanswered;
            if (sent.tryAgain && !later)
                scheduleRetry();
            return sent;
        }
    }
    const bool tracked = kept && carried.written; // the entry holds these steps, one for one
    const auto& steps = stored.save.steps;
    for (int i = stored.next; i < static_cast<int>(steps.size()); ++i)
    {
        const auto& step = steps[static_cast<size_t>(i)];
        WebRequest::Request request;
        request.method = step.method;
        request.address = NetworkTaskDispatcher::getApiBaseUrl() + step.path;
        request.headers = WebRequest::jsonBearerHeaders(token);
        request.body = step.body;
        request.timeoutMs = later ? juce::jmax(step.timeoutMs, laterTimeoutMs) : step.timeoutMs;
        request.redirectsAllowed = maxRedirects;
        // A save that could not be kept is lost unless it goes now: while a quit waits for it, it
        // has all the time the quit has left, and is tried again after a passing failure.
        const auto quitWaits = [&] { return !kept && quitLeavesTime(); };
        if (quitWaits())
            request.timeoutMs = juce::jmax(request.timeoutMs, WorkerStop::finishingMsLeft());
        auto tried = juce::Time::getMillisecondCounter();
        auto answer = WebRequest::send(request);
        const auto passing = [](const WebRequest::Response& a) {
            const int status = a.connected ? a.status : 0;
            return !isFinal(status) && status != 401;
        };
        // The next try comes a retry's wait after the last one began: at once after a time-out.
        while (passing(answer) && quitWaits()
               && pauseWhileQuitWaits(retryDelaysMs().front()
                                      - static_cast<int>(juce::Time::getMillisecondCounter() - tried)))
        {
            request.timeoutMs = juce::jmax(step.timeoutMs, WorkerStop::finishingMsLeft());
            tried = juce::Time::getMillisecondCounter();
            answer = WebRequest::send(request);
        }
        sent.connected = answer.connected;
        sent.status = answer.connected ? answer.status : 0;
        if (!isFinal(sent.status))
        {
            sent.outcome = Outcome::unsent; // kept from this step on
            sent.tryAgain = sent.status != 401;
            if (tracked && !stored.proven && sent.connected && sent.tryAgain)
                bindToAccountOf(name, token, step.timeoutMs);
            if (kept && sent.tryAgain && !later)
                scheduleRetry(); // a pass over the kept saves tries again once for all it left
            return sent;
        }
        if (sent.status < 200 || sent.status > 299)
        {
            sent.outcome = Outcome::refused;
            if (!kept)
                return sent;
            std::optional<Entry> refusal;
            {
                const std::lock_guard<std::mutex> guard(folderLock());
                Stored now;
                if (readLocked(name, now) && now.ending && sent.status == 404)
                {
                    // Its test's delete went through though the program that made it did not
                    // live to end its saves: it ends now, as that delete would have.
                    endedNames().insert(name);
                    if (const auto file = entryFile(name);
                        file.has_value() && !StoredFile::remove(*file) && file->existsAsFile())
                        endInPlace(*file, now.save.key);
                }
                else if (readLocked(name, now))
                {
                    now.refused = true;
                    now.status = sent.status;
                    now.told = false;
                    if (writeLocked(name, now))
                        refusal = entryOf(name, now);
                }
            }
            if (refusal.has_value())
                tellRefusal(*refusal);
            return sent;
        }
        if (tracked && i + 1 < static_cast<int>(steps.size()))
        {
            // The entry's progress, only while it is still there.
            const std::lock_guard<std::mutex> guard(folderLock());
            Stored now;
            if (readLocked(name, now))
            {
                now.next = i + 1;
                writeLocked(name, now);
            }
        }
    }
    sent.outcome = Outcome::accepted;
    if (kept)
        carried.absorbed.add(name);
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& done : carried.absorbed)
        if (const auto file = entryFile(done); file.has_value() && file->existsAsFile())
            StoredFile::remove(*file);
    return sent;
}

int sendKept(const juce::String& token)
{
    if (keptNames().isEmpty())
        return 0;
    const auto proven = AccountIdentity::prove(token, proofTimeoutMs);
    if (proven.proof != AccountIdentity::Proof::proven)
    {
        if (proven.proof == AccountIdentity::Proof::unanswered)
            scheduleRetry();
        return 0; // nothing goes under a token whose account is not known for certain
    }

    // The newest save of each key of this account, which takes the earlier ones in.
    std::vector<std::pair<juce::String, Stored>> newest;
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        for (const auto& name : namesLocked())
        {
            Stored stored;
            if (!readLocked(name, stored))
            {
                // An entry ended with its test where its folder took no removal: it goes once it does.
                if (const auto file = entryFile(name); file.has_value() && endedInPlace(*file))
                    StoredFile::remove(*file);
                continue;
            }
            if (stored.refused || !belongs(stored, proven.identity) || keysInRun().count(stored.save.key) > 0)
                continue;
            auto same = std::find_if(newest.begin(), newest.end(), [&](const auto& n) {
                return n.second.save.key == stored.save.key && sameAccount(n.second, stored);
            });
            if (same != newest.end())
                *same = {name, std::move(stored)};
            else
                newest.emplace_back(name, std::move(stored));
        }
    }

    int accepted = 0;
    bool left = false;
    for (const auto& [name, stored] : newest)
    {
        if (WorkerStop::requested())
            break;
        {
            // A save of this run may have taken it in, or be on its way.
            const std::lock_guard<std::mutex> guard(folderLock());
            const auto file = entryFile(name);
            if (!file.has_value() || !file->existsAsFile() || keysInRun().count(stored.save.key) > 0)
                continue;
        }
        const auto sent = send(stored.save, name, token, true);
        if (sent.outcome == Outcome::accepted)
            ++accepted;
        left = left || sent.tryAgain;
    }
    if (left)
        scheduleRetry();
    else
        noLongerRetrying();
    return accepted;
}

void sendKeptSoon()
{
    // A quit under way starts nothing new: what is kept stays for the next start.
    if (WorkerStop::quitting() || keptNames().isEmpty())
        return;
    if (sendingKept.exchange(true))
    {
        sendKeptAgain.store(true); // the one running looks again when it is done
        return;
    }
    auto work = std::make_shared<WorkerStop::Kept>("quit_finishing_unsent");
    const bool started = DetachedThread::launch([work] {
        const WorkerStop::KeptScope kept;
        do
        {
            sendKeptAgain.store(false);
            const auto token = TempSession::getToken();
            if (token.isNotEmpty())
                sendKept(token);
        } while (sendKeptAgain.load() && !WorkerStop::requested());
        sendingKept.store(false);
    });
    if (!started)
        sendingKept.store(false);
}

bool endSavesOfTest(int testId, const std::function<bool()>& deleteTest)
{
    const auto key = "hearing-test:" + juce::String(testId);
    // The key's locks as a send takes them, in its order: no send of the test runs meanwhile.
    const auto lock = keyLock(key);
    std::unique_lock<std::mutex> sending(*lock, std::defer_lock);
    while (!sending.try_lock())
    {
        if (WorkerStop::requested())
            return false;
        juce::Thread::sleep(20);
    }
    KeyFileLock acrossInstances(key);
    if (!acrossInstances.take(true))
        return false;
    // Marked first, and for good: the listener asked the test gone. Should the program end before
    // the delete's answer, or the delete not get through, a later send that finds the test gone
    // from the service ends them then; one that the service takes goes as before.
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        for (const auto& name : namesLocked())
            if (Stored stored; readLocked(name, stored) && stored.save.key == key && !stored.ending)
            {
                stored.ending = true;
                writeLocked(name, stored);
            }
    }
    if (!deleteTest())
        return false;
    const std::lock_guard<std::mutex> guard(folderLock());
    juce::StringArray ofTheTest;
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored) && stored.save.key == key)
            ofTheTest.add(name);
    for (const auto& name : ofTheTest)
    {
        endedNames().insert(name);
        if (const auto file = entryFile(name); file.has_value() && !StoredFile::remove(*file) && file->existsAsFile())
            endInPlace(*file, key);
    }
    return true;
}

juce::File keyLockFile(const juce::String& key)
{
    juce::String safe;
    for (const auto c : key)
        safe += juce::CharacterFunctions::isLetterOrDigit(c) || c == '-' ? juce::String::charToString(c) : "_";
    return folder().getChildFile("lock-" + safe + ".lock");
}

std::vector<int> retryDelaysMs()
{
    const std::lock_guard<std::mutex> guard(retryLock());
    return testRetryDelays.empty() ? programRetryDelaysMs : testRetryDelays;
}

void setRetryDelaysMs(std::vector<int> delays)
{
    const std::lock_guard<std::mutex> guard(retryLock());
    testRetryDelays = std::move(delays);
    retriesMade = 0;
    ++retryGeneration;
}

juce::StringArray keptNames()
{
    const std::lock_guard<std::mutex> guard(folderLock());
    return namesLocked();
}

bool read(const juce::String& name, Save& save, int& nextStep)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    Stored stored;
    if (!readLocked(name, stored))
        return false;
    save = stored.save;
    nextStep = stored.next;
    return true;
}

std::vector<Entry> list()
{
    const std::lock_guard<std::mutex> guard(folderLock());
    std::vector<Entry> entries;
    for (const auto& name : namesLocked())
    {
        Stored stored;
        if (readLocked(name, stored))
            entries.push_back(entryOf(name, stored));
    }
    return entries;
}

SendingInRun::SendingInRun(juce::String keyIn) : key(std::move(keyIn))
{
    const std::lock_guard<std::mutex> guard(folderLock());
    keysInRun().insert(key);
}

SendingInRun::~SendingInRun()
{
    const std::lock_guard<std::mutex> guard(folderLock());
    if (const auto found = keysInRun().find(key); found != keysInRun().end())
        keysInRun().erase(found);
}

bool belongsTo(const Entry& entry, const AccountIdentity::Identity& account)
{
    Stored stored;
    stored.account = entry.account;
    stored.proven = entry.proven;
    return belongs(stored, account);
}

namespace
{
bool keyKept(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored) && stored.save.key == key)
            return true;
    return false;
}
}

bool holdsUnsent(const juce::String& key)
{
    for (const auto& entry : list())
        if (entry.key == key && !entry.refused)
            return true;
    return false;
}

int addRefusalListener(RefusalListener listener)
{
    auto& l = listeners();
    const std::lock_guard<std::mutex> guard(l.lock);
    const int id = l.nextId++;
    l.byId[id] = std::move(listener);
    return id;
}

void removeRefusalListener(int id)
{
    auto& l = listeners();
    const std::lock_guard<std::mutex> guard(l.lock);
    l.byId.erase(id);
}

std::vector<Entry> untold()
{
    std::vector<Entry> found;
    for (auto& entry : list())
        if (entry.refused && !entry.told)
            found.push_back(std::move(entry));
    return found;
}

void markTold(const juce::String& name)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    Stored stored;
    if (readLocked(name, stored) && stored.refused && !stored.told)
    {
        stored.told = true;
        writeLocked(name, stored);
    }
}
}
