#include "net/UnsentSaves.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/Md5Digest.h"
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
#include <optional>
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
    bool goneOnWithout = false; // refused, and the listener chose to go on without it
    juce::String tokenDigest;   // of the token it was made with (never the token itself)
    juce::int64 keptAtMs = 0;   // when it was kept, by the clock (0: not written by this version)
    bool ending = false;        // its test's delete was being made: the service not having it ends it
};

// The digest that tells the very token a save was made with from any other, and says nothing of it.
juce::String digestOf(const juce::String& token)
{
    return token.isEmpty() ? juce::String() : Md5Digest::hexOfUtf8("tessaly-unsent-save\n" + token);
}

// Gives each step that has none its key (at its keeping, or its send where it could not be kept).
Save withRequestIds(Save save)
{
    for (auto& step : save.steps)
        if (step.requestId.isEmpty())
            step.requestId = juce::Uuid().toDashedString();
    return save;
}

// The key an entry of an earlier version (which gave none) sends its request with: the same for
// the same request at every start.
juce::String derivedRequestId(const Step& step)
{
    return Md5Digest::uuidLayoutOfUtf8(step.method + " " + step.path + "\n" + step.body);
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

// The keys of the requests this process sent at least once (Step::tried), for the entries whose
// files could not be told so (a folder that takes no changes): read with them all the same.
std::set<juce::String>& triedInRun()
{
    static auto* tried = new std::set<juce::String>();
    return *tried;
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
    if (!file.has_value() || endedNames().count(name) > 0 || !fromJson(readEntry(*file), stored))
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

// Whether the ids the service gave say that the save is another account's.
bool idsDiffer(const Stored& stored, const AccountIdentity::Identity& account)
{
    return stored.proven && stored.account.id.isNotEmpty() && account.id.isNotEmpty()
           && stored.account.id != account.id;
}

int testIdOf(const juce::String& key)
{
    const auto id = key.fromFirstOccurrenceOf("hearing-test:", false, false);
    return key.startsWith("hearing-test:") && id.isNotEmpty() && id.containsOnly("0123456789") ? id.getIntValue() : 0;
}

// The tests the service lists for the token's account, each with the step its record holds (-1
// where it names none); none when it gave no list.
std::optional<std::map<int, int>> testsListedFor(const juce::String& token, int timeoutMs)
{
    WebRequest::Request request;
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + "api/v1/hearing-test/test/";
    request.headers = WebRequest::jsonBearerHeaders(token);
    request.timeoutMs = timeoutMs;
    request.redirectsAllowed = maxRedirects;
    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    if (!answer.connected || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    const auto list = BoundedParse::parseJson(answer.body);
    if (!list.isArray())
        return std::nullopt;
    std::map<int, int> tests;
    for (const auto& test : *list.getArray())
        if (test.getDynamicObject() != nullptr && test.hasProperty("id"))
            tests[static_cast<int>(test["id"])] =
                test.hasProperty("current_step") ? static_cast<int>(test["current_step"]) : -1;
    return tests;
}

// Whose a kept save is, for a token whose account the service has named: the account its entry
// names (by id, else by address), or, where that cannot tell (no id on either side) or the address
// has changed since, the account of the very token it was made with, or the account the service
// lists its test for (asked once, and only when some save needs it). A save that belongs by the
// last two learns the account as the service names it now (rebind).
class Belonging
{
public:
    Belonging(juce::String tokenIn, AccountIdentity::Identity identityIn, int timeoutMsIn)
        : token(std::move(tokenIn)), identity(std::move(identityIn)), timeoutMs(timeoutMsIn)
    {
    }

    bool operator()(const Stored& stored) { return decide(stored).value_or(false); }

    /** Whether the save is the account's; none when only the service's list could tell and it gave
        none (no answer, an error): then it may be the account's as well as another's. */
    std::optional<bool> decide(const Stored& stored)
    {
        if (belongs(stored, identity))
            return true;
        if (stored.tokenDigest.isNotEmpty() && stored.tokenDigest == digestOf(token))
            return true;
        const int testId = testIdOf(stored.save.key);
        if (testId == 0 || idsDiffer(stored, identity))
            return false;
        if (!list().has_value())
            return std::nullopt;
        return list()->count(testId) > 0;
    }

    /** The step the service lists the test at for the account; none when it gave no list, or
        lists the test at no step. */
    std::optional<int> listedStepOf(int testId)
    {
        if (!list().has_value())
            return std::nullopt;
        const auto found = list()->find(testId);
        if (found == list()->end() || found->second < 0)
            return std::nullopt;
        return found->second;
    }

    /** Whether the save belongs only by its token or its test: its entry is to learn the account. */
    bool rebinds(const Stored& stored) { return !belongs(stored, identity) && (*this)(stored); }

    const AccountIdentity::Identity& account() const { return identity; }

private:
    const juce::String token;
    const AccountIdentity::Identity identity;
    const int timeoutMs;
    std::optional<std::map<int, int>> listed;
    bool asked = false;

    // The service's list for the token, asked once.
    const std::optional<std::map<int, int>>& list()
    {
        if (!asked)
        {
            asked = true;
            listed = testsListedFor(token, timeoutMs);
        }
        return listed;
    }
};

// The entry learns the account the service names now (folder lock held).
void rebindLocked(const juce::String& name, const AccountIdentity::Identity& account)
{
    Stored now;
    if (readLocked(name, now))
    {
        now.account = account;
        now.proven = true;
        writeLocked(name, now);
    }
}

// The sequence of a name: its first number (an earlier version wrote the time in milliseconds
// there, which sorts its entries as this one's do).
juce::int64 sequenceOf(const juce::String& name)
{
    const auto number = name.fromFirstOccurrenceOf("save-", false, false).upToFirstOccurrenceOf("-", false, false);
    return number.length() == 16 && number.containsOnly("0123456789") ? number.getLargeIntValue() : 0;
}

// ---- saves sent whose files stay ------------------------------------------------------------------

// A save the service accepted whose file could not be removed (a folder that takes no writes): it
// is gone for everyone but the folder. Noted in memory for this run and in the ledger beside the
// folder for the next, by its name and size (a later entry of the same name is another save).
struct SentHere
{
    juce::int64 size = 0;
    bool told = false;
};

std::map<juce::String, SentHere>& sentInRun()
{
    static auto* sent = new std::map<juce::String, SentHere>();
    return *sent;
}

std::map<juce::String, SentHere> ledgerLocked()
{
    std::map<juce::String, SentHere> sent = sentInRun();
    if (!sentLedgerFile().existsAsFile())
        return sent;
    const auto ledger = StoredFile::readJson(sentLedgerFile(), 1024 * 1024, StoredFile::Kind::item);
    if (const auto* lines = ledger["sent"].getArray())
        for (const auto& line : *lines)
            if (const auto name = line["name"].toString(); name.startsWith("save-"))
            {
                auto& here = sent[name];
                here.size = static_cast<juce::int64>(line["size"]);
                here.told = here.told || static_cast<bool>(line["told"]);
            }
    return sent;
}

// Writes the ledger with the entries still standing in the folder (one with none, when
// evenEmpty, else none at all); false when it was not written.
bool writeLedgerLocked(std::map<juce::String, SentHere> sent, bool evenEmpty = false)
{
    juce::Array<juce::var> lines;
    for (const auto& [name, here] : sent)
    {
        if (!folder().getChildFile(name).existsAsFile())
            continue;
        auto* line = new juce::DynamicObject();
        line->setProperty("name", name);
        line->setProperty("size", here.size);
        line->setProperty("told", here.told);
        lines.add(juce::var(line));
    }
    const auto file = sentLedgerFile();
    if (lines.isEmpty() && !evenEmpty)
        return !file.existsAsFile() || StoredFile::remove(file);
    auto* root = new juce::DynamicObject();
    root->setProperty("sent", lines);
    return AtomicTextFile::write(file, juce::JSON::toString(juce::var(root)));
}

// Whether a save kept now can be ended once the service has accepted it: its file removed, or,
// where its folder takes no changes, its sending noted in the ledger. A save that could be neither
// would be sent again at every start, as its own file still says it waits: it is not sent (alone
// or merged into another) until one of them takes changes again. Folder lock held.
bool endableLocked()
{
    const auto kept = folder();
    if (!kept.isDirectory())
        return true; // nothing is kept there to end
    if (!StoredFile::refusesWrites(kept) && StoredFile::folderInTheWay(kept) == juce::File())
        return true;
    const auto ledger = sentLedgerFile();
    if (ledger.isDirectory() || StoredFile::refusesWrites(ledger.getParentDirectory()))
        return false;
    // The note is written as it stands (or made, and taken away again): only a write tells.
    const auto sent = ledgerLocked();
    if (!writeLedgerLocked(sent, true))
        return false;
    if (sent.empty())
        StoredFile::remove(ledger);
    return true;
}

bool isSentLocked(const std::map<juce::String, SentHere>& sent, const juce::String& name)
{
    const auto found = sent.find(name);
    return found != sent.end() && folder().getChildFile(name).getSize() == found->second.size;
}

// Every name in the folder, the sent ones with them.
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

juce::StringArray namesLocked()
{
    auto names = allNamesLocked();
    const auto sent = ledgerLocked();
    if (sent.empty())
        return names;
    juce::StringArray left;
    for (const auto& name : names)
        if (!isSentLocked(sent, name))
            left.add(name);
    return left;
}

// The name of a save kept now: its sequence is above every one the folder holds and every one this
// process gave, so that saves sort in the order they were kept whatever the clock does (a clock set
// back would otherwise sort a later save first); the clock's time where it is later still, so that
// the names sort among those of an earlier version. Then this process's count and a random tail
// against another instance naming one at once. Folder lock held.
juce::String newNameLocked()
{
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

// The lock across instances under which a name is chosen and its entry written, so that two
// instances keeping saves at once never give one sequence twice.
class NamingLock
{
public:
    NamingLock()
    {
        if (folder().isDirectory())
            fd = ::open(folder().getChildFile(".naming.lock").getFullPathName().toRawUTF8(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
    }
    ~NamingLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    NamingLock(const NamingLock&) = delete;
    NamingLock& operator=(const NamingLock&) = delete;

private:
    int fd = -1;
};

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

juce::String answersText(const juce::StringArray& answers)
{
    // The multi-line form the answers are sent in (HearingJsonFile::toText).
    return answers.isEmpty() ? juce::String("[]") : "[\r\n  " + answers.joinIntoString(",\r\n  ") + "\r\n]";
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
    return answersText(all);
}

// The answers of the later POST beyond those of the earlier, when the later begins with every
// answer of the earlier (a save made without a resume between); none otherwise.
std::optional<juce::StringArray> answersBeyond(const juce::String& earlier, const juce::String& later)
{
    const auto first = elementsOf(earlier);
    const auto second = elementsOf(later);
    if (!first.has_value() || !second.has_value() || second->size() < first->size())
        return std::nullopt;
    for (int i = 0; i < first->size(); ++i)
        if ((*first)[i] != (*second)[i])
            return std::nullopt;
    juce::StringArray beyond;
    for (int i = first->size(); i < second->size(); ++i)
        beyond.add((*second)[i]);
    return beyond;
}

// The later save with what of the earlier was not sent yet (its steps from next on), the earlier's
// going before the later's wherever the two cannot be one request. A request that went before
// without a final answer may be held by the service already: it goes again as it went, with its
// own key, and the later one carries only what it did not.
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
        auto& mine = steps[static_cast<size_t>(same)];
        if (same < later.next)
        {
            steps.push_back(old); // the later's went without it
            continue;
        }
        if (old.tried && !mine.tried)
        {
            if (old.body == mine.body)
            {
                mine = old; // one request: the one that went
                continue;
            }
            if (const auto beyond = answersBeyond(old.body, mine.body))
            {
                if (beyond->isEmpty())
                    mine = old;
                else
                {
                    mine.body = answersText(*beyond);
                    steps.insert(steps.begin() + same, old);
                }
                continue;
            }
            steps.insert(steps.begin() + same, old);
            continue;
        }
        if (old.tried || mine.tried)
        {
            // Both went as they are, or the later went holding every answer of the earlier.
            const bool oneOfThem = old.body == mine.body && old.requestId == mine.requestId;
            if (!oneOfThem && (old.tried || !answersBeyond(old.body, mine.body).has_value()))
                steps.insert(steps.begin() + same, old); // each as it went
            continue;
        }
        if (old.body == mine.body)
            continue;
        if (const auto both = mergedAnswers(old.body, mine.body))
        {
            mine.body = *both;
            continue;
        }
        // Two bodies that cannot be one: the earlier goes first.
        steps.insert(steps.begin() + same, old);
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
                      const std::vector<std::pair<juce::String, Stored>>& earlier, Belonging& belonging, Stored& stored)
{
    Carried carried;
    auto result = stored;
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
        if (belonging(it->second))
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

// Listeners of one kind: added and removed by id, told outside their lock.
template <typename Listener>
struct Listeners
{
    std::mutex lock;
    int nextId = 1;
    std::map<int, Listener> byId;

    int add(Listener listener)
    {
        const std::lock_guard<std::mutex> guard(lock);
        const int id = nextId++;
        byId[id] = std::move(listener);
        return id;
    }

    void remove(int id)
    {
        const std::lock_guard<std::mutex> guard(lock);
        byId.erase(id);
    }

    template <typename Value>
    void tell(const Value& value)
    {
        std::vector<Listener> toTell;
        {
            const std::lock_guard<std::mutex> guard(lock);
            for (const auto& [id, listener] : byId)
                toTell.push_back(listener);
        }
        for (const auto& listener : toTell)
            listener(value);
    }
};

Listeners<RefusalListener>& listeners()
{
    static auto* instance = new Listeners<RefusalListener>();
    return *instance;
}

Listeners<SentListener>& sentListeners()
{
    static auto* instance = new Listeners<SentListener>();
    return *instance;
}

void tellSent(const juce::String& key)
{
    sentListeners().tell(key);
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
    // An earlier version's name holds the time it was kept.
    const auto millis = stored.keptAtMs > 0 ? stored.keptAtMs : sequenceOf(name);
    entry.keptAt =
        millis > 0 ? juce::Time(millis) : (file.has_value() ? file->getLastModificationTime() : juce::Time());
    return entry;
}

void tellRefusal(const Entry& entry)
{
    listeners().tell(entry);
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
    // A bad request or a conflict may pass (the service's rules or the record change): not final.
    if (status == 0 || status == 400 || status == 401 || status == 408 || status == 409 || status == 429
        || (status >= 500 && status <= 599))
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
    stored.save = withRequestIds(save);
    if (const auto known = AccountIdentity::noted(token))
    {
        stored.account = *known;
        stored.proven = true;
    }
    else
    {
        stored.account.email = claimedAddress();
    }
    stored.tokenDigest = digestOf(token);
    stored.keptAtMs = juce::Time::currentTimeMillis();
    const auto text = juce::JSON::toString(toJson(stored));
    const std::lock_guard<std::mutex> guard(folderLock());
    const bool folderMade = PathConstants::createFolder(folder());
    const NamingLock naming;
    const auto name = newNameLocked();
    const auto file = entryFile(name);
    if (!folderMade || !file.has_value() || !AtomicTextFile::write(*file, text))
    {
        written.why = whyNotWritten(file.value_or(folder()), static_cast<juce::int64>(text.getNumBytesAsUTF8()));
        return written;
    }
    written.name = name;
    return written;
}

namespace
{
// The entry goes once the service has accepted what it holds. Where the folder keeps it (it takes
// no writes), it is noted as sent (in memory and in the ledger beside the folder), never sent
// again, and told once: the entry to tell. Folder lock held.
std::optional<Entry> goneLocked(const juce::String& name)
{
    const auto file = entryFile(name);
    if (!file.has_value() || !file->existsAsFile())
        return std::nullopt;
    Stored stored;
    const bool readable = readLocked(name, stored);
    if (StoredFile::remove(*file) && !file->existsAsFile())
        return std::nullopt;
    auto all = ledgerLocked();
    auto& here = all[name];
    here.size = file->getSize();
    sentInRun()[name] = here;
    writeLedgerLocked(all);
    if (!readable)
        return std::nullopt;
    auto entry = entryOf(name, stored);
    entry.sent = true;
    return entry;
}

// How one send goes about its steps.
struct Sending
{
    juce::String name;    // its entry; empty when it could not be kept
    bool kept = false;    // its entry was there when the send began
    bool tracked = false; // the entry holds these steps, one for one
    bool later = false;   // a start's pass, nobody waiting
    bool tell = true;     // a refusal is told to the listeners (a resume tells it itself)
    Carried carried;
};

// Sends the stored save's steps from its next one on (key locks held), and ends what it ended.
Sent sendSteps(Stored& stored, Sending& how, const juce::String& token)
{
    Sent sent;
    const bool kept = how.kept;
    const auto& name = how.name;
    auto& steps = stored.save.steps;
    for (int i = stored.next; i < static_cast<int>(steps.size()); ++i)
    {
        auto& step = steps[static_cast<size_t>(i)];
        if (step.requestId.isEmpty())
            step.requestId = juce::Uuid().toDashedString();
        if (!step.tried)
        {
            // From here on its fate may be unknown: it is never merged into another request, by
            // this process even where its entry cannot be told so.
            step.tried = true;
            const std::lock_guard<std::mutex> guard(folderLock());
            triedInRun().insert(step.requestId);
            if (Stored now; how.tracked && readLocked(name, now) && i < static_cast<int>(now.save.steps.size()))
            {
                now.save.steps[static_cast<size_t>(i)].tried = true;
                writeLocked(name, now);
            }
        }
        WebRequest::Request request;
        request.method = step.method;
        request.address = NetworkTaskDispatcher::getApiBaseUrl() + step.path;
        request.headers = WebRequest::jsonBearerHeaders(token) + "Idempotency-Key: " + step.requestId + "\r\n";
        request.body = step.body;
        request.timeoutMs = how.later ? juce::jmax(step.timeoutMs, laterTimeoutMs) : step.timeoutMs;
        request.redirectsAllowed = maxRedirects;
        // A save that could not be kept is lost unless it goes now: while a quit waits for it, it
        // has all the time the quit has left, and is tried again after a passing failure.
        const auto quitWaits = [&] { return !kept && quitLeavesTime(); };
        if (quitWaits())
            request.timeoutMs = juce::jmax(request.timeoutMs, WorkerStop::finishingMsLeft());
        auto tried = juce::Time::getMillisecondCounter();
        // On the session's behalf: a refused or expired token is renewed once and sent again.
        auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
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
            if (how.tracked && !stored.proven && sent.connected && sent.tryAgain)
                bindToAccountOf(name, token, step.timeoutMs);
            if (kept && sent.tryAgain && !how.later)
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
                    now.told = !how.tell;
                    now.goneOnWithout = false;
                    if (writeLocked(name, now))
                        refusal = entryOf(name, now);
                }
            }
            if (refusal.has_value() && how.tell)
                tellRefusal(*refusal);
            return sent;
        }
        if (how.tracked && i + 1 < static_cast<int>(steps.size()))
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
        how.carried.absorbed.add(name);
    std::vector<Entry> stay;
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        for (const auto& done : how.carried.absorbed)
            if (auto entry = goneLocked(done))
                stay.push_back(std::move(*entry));
    }
    for (const auto& entry : stay)
        tellRefusal(entry);
    if (!holdsUnsent(stored.save.key))
        tellSent(stored.save.key);
    return sent;
}

}

Sent send(const Save& given, const juce::String& name, const juce::String& token, bool later)
{
    Sent sent;
    const auto lock = keyLock(given.key);
    const std::lock_guard<std::mutex> sending(*lock);
    // Another instance of the program may be sending the key's saves: a pass over the kept saves
    // leaves them to it (and tries again, in case it was ended meanwhile), a save of this run
    // waits for it.
    KeyFileLock acrossInstances(given.key);
    if (!acrossInstances.take(!later))
    {
        sent.tryAgain = true;
        return sent;
    }

    Stored stored;
    stored.save = withRequestIds(given);
    bool kept = false;
    bool endable = true;
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        endable = endableLocked();
        if (name.isNotEmpty())
        {
            kept = readLocked(name, stored) && !isSentLocked(ledgerLocked(), name);
            // Gone meanwhile: a later save of its key took it in (and went, or keeps it).
            if (!kept)
                return sent;
        }
    }
    if (kept && stored.refused)
    {
        sent.outcome = Outcome::refused;
        sent.status = stored.status;
        return sent;
    }
    // Its entry could not be ended once accepted: it waits until the folder takes changes again.
    if (kept && !endable)
        return sent;

    // Earlier saves of the key go with this one only when the service names the token their
    // account's: the save's own entry may know its account only from what a session file said.
    Sending how;
    how.name = name;
    how.kept = kept;
    how.later = later;
    // The earlier ones go with it only where their entries can be ended once it is accepted.
    std::vector<std::pair<juce::String, Stored>> earlier;
    if (endable)
        earlier = earlierOf(name, stored.save.key);
    if (!earlier.empty())
    {
        const int firstTimeoutMs = stored.save.steps.empty() ? proofTimeoutMs : stored.save.steps.front().timeoutMs;
        const int proofMs = juce::jmin(proofTimeoutMs, later ? laterTimeoutMs : firstTimeoutMs);
        const auto proven = AccountIdentity::prove(token, proofMs);
        if (proven.proof == AccountIdentity::Proof::proven)
        {
            const bool bound = !stored.proven;
            if (bound)
            {
                stored.account = proven.identity; // made with this very token
                stored.proven = true;
            }
            Belonging belonging(token, proven.identity, proofMs);
            how.carried = absorbEarlier(name, kept, bound, earlier, belonging, stored);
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
    how.tracked = kept && how.carried.written;
    return sendSteps(stored, how, token);
}

int sendKept(const juce::String& token)
{
    {
        // What was sent but stayed in a folder that takes changes again goes now.
        const std::lock_guard<std::mutex> guard(folderLock());
        if (const auto sent = ledgerLocked(); !sent.empty())
        {
            for (const auto& [name, here] : sent)
                if (isSentLocked(sent, name))
                    if (const auto file = entryFile(name))
                        StoredFile::remove(*file);
            writeLedgerLocked(sent);
        }
    }
    if (keptNames().isEmpty())
        return 0;
    {
        // None could be ended once accepted: they wait, and this start sends nothing again.
        const std::lock_guard<std::mutex> guard(folderLock());
        if (!endableLocked())
            return 0;
    }
    const auto proven = AccountIdentity::prove(token, proofTimeoutMs);
    if (proven.proof != AccountIdentity::Proof::proven)
    {
        if (proven.proof == AccountIdentity::Proof::unanswered)
            scheduleRetry();
        return 0; // nothing goes under a token whose account is not known for certain
    }

    // The newest save of each key of this account, which takes the earlier ones in.
    Belonging belonging(token, proven.identity, proofTimeoutMs);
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
            if (stored.refused || keysInRun().count(stored.save.key) > 0)
                continue;
            if (!belonging(stored))
                continue;
            if (belonging.rebinds(stored))
            {
                rebindLocked(name, proven.identity); // the account as the service names it now
                readLocked(name, stored);
            }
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
    if (WorkerStop::quitting() || (keptNames().isEmpty() && !sentLedgerFile().existsAsFile()))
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
    return listeners().add(std::move(listener));
}

void removeRefusalListener(int id)
{
    listeners().remove(id);
}

std::vector<Entry> untold()
{
    std::vector<Entry> found;
    for (auto& entry : list())
        if (entry.refused && !entry.told)
            found.push_back(std::move(entry));
    const std::lock_guard<std::mutex> guard(folderLock());
    const auto sent = ledgerLocked();
    for (const auto& [name, here] : sent)
        if (Stored stored; !here.told && isSentLocked(sent, name) && readLocked(name, stored))
        {
            auto entry = entryOf(name, stored);
            entry.sent = true;
            found.push_back(std::move(entry));
        }
    return found;
}

void markTold(const juce::String& name)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    if (auto sent = ledgerLocked(); isSentLocked(sent, name))
    {
        sent[name].told = true;
        sentInRun()[name] = sent[name];
        writeLedgerLocked(sent);
        return;
    }
    Stored stored;
    if (readLocked(name, stored) && stored.refused && !stored.told)
    {
        stored.told = true;
        writeLocked(name, stored);
    }
}

int addSentListener(SentListener listener)
{
    return sentListeners().add(std::move(listener));
}

void removeSentListener(int id)
{
    sentListeners().remove(id);
}

juce::File sentLedgerFile()
{
    return folder().getSiblingFile("unsent-sent.json");
}

bool holdsAny(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored) && stored.save.key == key && !stored.goneOnWithout)
            return true;
    return false;
}

void goOnWithout(const juce::StringArray& names)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : names)
        if (Stored stored; readLocked(name, stored) && stored.refused)
        {
            stored.goneOnWithout = true;
            stored.told = true;
            writeLocked(name, stored);
        }
}

namespace
{
int answersIn(const Stored& stored)
{
    int count = 0;
    for (size_t i = static_cast<size_t>(stored.next); i < stored.save.steps.size(); ++i)
        if (const auto& step = stored.save.steps[i]; step.method == "POST")
            if (const auto answers = elementsOf(step.body))
                count += answers->size();
    return count;
}

// The step a record update of the save sets, -1 when it has none still to send.
int recordStepOf(const Stored& stored)
{
    for (size_t i = static_cast<size_t>(stored.next); i < stored.save.steps.size(); ++i)
        if (const auto& step = stored.save.steps[i]; step.method == "PUT")
            if (const auto body = BoundedParse::parseJson(step.body); body.hasProperty("current_step"))
                return static_cast<int>(body["current_step"]);
    return -1;
}
}

Settled settle(const juce::String& key, const juce::String& token, int listedStep)
{
    Settled settled;
    const auto lock = keyLock(key);
    const std::lock_guard<std::mutex> sending(*lock);
    KeyFileLock acrossInstances(key);
    if (!acrossInstances.take(true))
        return settled;

    std::vector<std::pair<juce::String, Stored>> all;
    bool endable = true;
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        endable = endableLocked();
        for (const auto& name : namesLocked())
            if (Stored stored; readLocked(name, stored) && stored.save.key == key && !stored.goneOnWithout)
                all.emplace_back(name, std::move(stored));
    }
    if (all.empty())
        return settled;

    // Only the account's own go: by the service's word for the token (and the test it lists). A
    // refused one that may be the account's (the service did not say: no profile answer, or no
    // list where only the list could tell) is missing unless the listener chooses to go on; it is
    // another account's only where the service says so.
    // Where none could be ended once accepted, nothing goes either.
    const auto proven = endable ? AccountIdentity::prove(token, proofTimeoutMs) : AccountIdentity::Proven{};
    std::vector<std::pair<juce::String, Stored>> own;
    std::vector<std::pair<juce::String, Stored>> undecided;
    if (proven.proof == AccountIdentity::Proof::proven)
    {
        Belonging belonging(token, proven.identity, proofTimeoutMs);
        for (auto& entry : all)
        {
            const auto decided = belonging.decide(entry.second);
            if (decided.value_or(false))
                own.push_back(std::move(entry));
            else if (!decided.has_value())
                undecided.push_back(std::move(entry));
        }
        // What the service lists now: the card the resume came from may have been drawn before
        // another window (or the plug-in) saved the test further.
        if (!own.empty())
            if (const auto now = belonging.listedStepOf(testIdOf(key)))
                listedStep = juce::jmax(listedStep, *now);
    }
    else
    {
        // Nothing can go now, nor can the service say whose any is: what is refused is missing,
        // the rest waits for the test's later saves.
        undecided = std::move(all);
    }
    // The refused ones among those the service did not say whose they are.
    const auto missingAmong = [&settled](const std::vector<std::pair<juce::String, Stored>>& entries) {
        for (const auto& [name, stored] : entries)
            if (stored.refused)
            {
                settled.result = Settled::Result::missing;
                settled.status = stored.status;
                settled.missingAnswers += answersIn(stored);
                settled.names.add(name);
            }
    };
    if (proven.proof != AccountIdentity::Proof::proven)
    {
        missingAmong(undecided);
        if (settled.result == Settled::Result::none)
            settled.result = Settled::Result::carried;
        return settled;
    }
    if (own.empty())
    {
        missingAmong(undecided);
        return settled;
    }

    // The newest takes every earlier one in, refused or not, each answer in the order it was given.
    auto [newestName, result] = own.back();
    result.refused = false;
    result.told = false;
    result.account = proven.identity;
    result.proven = true;
    Carried carried;
    for (auto it = own.rbegin() + 1; it != own.rend(); ++it)
    {
        result = merged(it->second, std::move(result));
        carried.absorbed.add(it->first);
    }
    // The record never goes back behind what the service lists.
    const int keptStep = recordStepOf(result);
    if (keptStep >= 0 && keptStep < listedStep)
    {
        auto& steps = result.save.steps;
        for (size_t i = steps.size(); i-- > static_cast<size_t>(result.next);)
            if (steps[i].method == "PUT" && BoundedParse::parseJson(steps[i].body).hasProperty("current_step"))
                steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i));
    }
    settled.keptStep = keptStep >= listedStep ? keptStep : -1;
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        carried.written = writeLocked(newestName, result);
        if (carried.written)
        {
            for (const auto& other : carried.absorbed)
                if (const auto file = entryFile(other))
                    StoredFile::remove(*file);
            carried.absorbed.clear();
        }
    }
    Sending how;
    how.name = newestName;
    how.kept = true;
    how.tracked = carried.written;
    how.tell = false; // the resume tells it, before the test goes on
    how.carried = carried;
    const auto sent = sendSteps(result, how, token);
    switch (sent.outcome)
    {
        case Outcome::accepted: settled.result = Settled::Result::sent; break;
        case Outcome::unsent: settled.result = Settled::Result::carried; break;
        case Outcome::refused:
            settled.result = Settled::Result::missing;
            settled.status = sent.status;
            settled.missingAnswers = answersIn(result);
            settled.names.add(newestName);
            settled.names.addArray(carried.absorbed);
            settled.keptStep = -1;
            break;
    }
    missingAmong(undecided);
    return settled;
}
}
