#include "net/UnsentSaves.h"

#include "common/AtomicTextFile.h"
#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace UnsentSaves
{
namespace
{
constexpr juce::int64 maxEntryBytes = 16 * 1024 * 1024;

// Guards the folder: every write, removal and listing of this process.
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

juce::String account()
{
    const auto session = SessionFile::read();
    return session.isObject() ? session["userEmailAddress"].toString() : juce::String();
}

juce::var toJson(const Save& save, const juce::String& accountName, int nextStep)
{
    juce::Array<juce::var> steps;
    for (const auto& step : save.steps)
    {
        auto* s = new juce::DynamicObject();
        s->setProperty("method", step.method);
        s->setProperty("path", step.path);
        s->setProperty("body", step.body);
        s->setProperty("timeout_ms", step.timeoutMs);
        steps.add(juce::var(s));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("what", save.what);
    root->setProperty("key", save.key);
    root->setProperty("account", accountName);
    root->setProperty("next", nextStep);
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

bool fromJson(const juce::var& root, Save& save, int& nextStep, juce::String& accountName)
{
    if (!root.isObject() || !root["steps"].isArray())
        return false;
    save = {};
    save.what = root["what"].toString();
    save.key = root["key"].toString();
    accountName = root["account"].toString();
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
        save.steps.push_back(std::move(step));
    }
    nextStep = juce::jlimit(0, static_cast<int>(save.steps.size()), static_cast<int>(root["next"]));
    return !save.steps.empty();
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
    for (const auto& entry : juce::RangedDirectoryIterator(folder(), false, "save-*.json", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::no))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}

// Writes the entry's progress, only while it is still there (a later save of its key may have
// removed it).
void recordProgress(const juce::String& name, const Save& save, int nextStep)
{
    const auto file = entryFile(name);
    if (!file.has_value())
        return;
    const std::lock_guard<std::mutex> guard(folderLock());
    juce::String accountName;
    Save stored;
    int ignored = 0;
    if (!fromJson(readEntry(*file), stored, ignored, accountName))
        return;
    AtomicTextFile::write(*file, juce::JSON::toString(toJson(save, accountName, nextStep)));
}

void removeEntry(const juce::String& name)
{
    if (const auto file = entryFile(name))
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        if (file->existsAsFile())
            StoredFile::remove(*file);
    }
}

std::atomic<bool> sendingKept{false};
std::atomic<bool> sendKeptAgain{false};
}

juce::String keep(const Save& save)
{
    if (save.steps.empty())
        return {};
    const auto accountName = account();
    const std::lock_guard<std::mutex> guard(folderLock());
    if (!PathConstants::createFolder(folder()))
        return {};
    // An earlier unsent save of this key: this one carries everything it had.
    for (const auto& name : namesLocked())
        if (const auto file = entryFile(name))
        {
            Save earlier;
            int next = 0;
            juce::String earlierAccount;
            if (fromJson(readEntry(*file), earlier, next, earlierAccount) && earlier.key == save.key
                && earlierAccount == accountName)
                StoredFile::remove(*file);
        }
    const auto name = newName();
    const auto file = entryFile(name);
    if (!file.has_value() || !AtomicTextFile::write(*file, juce::JSON::toString(toJson(save, accountName, 0))))
        return {};
    return name;
}

Sent send(const Save& save, const juce::String& name, const juce::String& token, bool later)
{
    Sent sent;
    const auto lock = keyLock(save.key);
    const std::lock_guard<std::mutex> sending(*lock);

    int first = 0;
    if (name.isNotEmpty())
    {
        Save stored;
        juce::String ignored;
        if (const auto file = entryFile(name); file.has_value() && fromJson(readEntry(*file), stored, first, ignored))
            first = juce::jmin(first, static_cast<int>(save.steps.size()));
        else
            first = 0;
    }

    for (int i = first; i < static_cast<int>(save.steps.size()); ++i)
    {
        const auto& step = save.steps[static_cast<size_t>(i)];
        WebRequest::Request request;
        request.method = step.method;
        request.address = NetworkTaskDispatcher::getApiBaseUrl() + step.path;
        request.headers = WebRequest::jsonBearerHeaders(token);
        request.body = step.body;
        request.timeoutMs = later ? juce::jmax(step.timeoutMs, laterTimeoutMs) : step.timeoutMs;
        request.redirectsAllowed = maxRedirects;
        const auto answer = WebRequest::send(request);
        sent.connected = answer.connected;
        sent.status = answer.connected ? answer.status : 0;
        if (!answer.connected || answer.status == 401)
        {
            sent.outcome = Outcome::unsent; // kept from this step on
            return sent;
        }
        if (answer.status < 200 || answer.status > 299)
        {
            sent.outcome = Outcome::refused;
            removeEntry(name);
            return sent;
        }
        if (i + 1 < static_cast<int>(save.steps.size()))
            recordProgress(name, save, i + 1);
    }
    sent.outcome = Outcome::accepted;
    removeEntry(name);
    return sent;
}

int sendKept(const juce::String& token)
{
    const auto accountName = account();
    int accepted = 0;
    for (const auto& name : keptNames())
    {
        if (WorkerStop::requested())
            break;
        Save save;
        int next = 0;
        juce::String entryAccount;
        const auto file = entryFile(name);
        {
            const std::lock_guard<std::mutex> guard(folderLock());
            if (!file.has_value() || !fromJson(readEntry(*file), save, next, entryAccount))
                continue;
        }
        if (entryAccount != accountName)
            continue; // another account's: kept until that account is signed in again
        {
            // A later save of the key may have replaced it while an earlier one was sent.
            const auto lock = keyLock(save.key);
            const std::lock_guard<std::mutex> waited(*lock);
            if (!file->existsAsFile())
                continue;
        }
        if (send(save, name, token, true).outcome == Outcome::accepted)
            ++accepted;
    }
    return accepted;
}

void sendKeptSoon()
{
    if (keptNames().isEmpty())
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

juce::StringArray keptNames()
{
    const std::lock_guard<std::mutex> guard(folderLock());
    if (!folder().isDirectory())
        return {};
    return namesLocked();
}

std::vector<Kept> keptSaves()
{
    std::vector<Kept> kept;
    const std::lock_guard<std::mutex> guard(folderLock());
    if (!folder().isDirectory())
        return kept;
    for (const auto& name : namesLocked())
    {
        const auto file = entryFile(name);
        Save save;
        int next = 0;
        Kept entry;
        if (!file.has_value() || !fromJson(readEntry(*file), save, next, entry.account))
            continue;
        entry.name = name;
        entry.what = save.what;
        entry.key = save.key;
        if (const auto id = save.key.fromFirstOccurrenceOf("hearing-test:", false, false);
            save.key.startsWith("hearing-test:") && id.containsOnly("0123456789") && id.isNotEmpty())
            entry.testId = id.getIntValue();
        const auto millis = name.fromFirstOccurrenceOf("save-", false, false).upToFirstOccurrenceOf("-", false, false);
        entry.keptAt = millis.length() == 16 && millis.containsOnly("0123456789")
                           ? juce::Time(millis.getLargeIntValue())
                           : file->getLastModificationTime();
        kept.push_back(std::move(entry));
    }
    return kept;
}

bool read(const juce::String& name, Save& save, int& nextStep)
{
    const auto file = entryFile(name);
    if (!file.has_value())
        return false;
    const std::lock_guard<std::mutex> guard(folderLock());
    juce::String ignored;
    return fromJson(readEntry(*file), save, nextStep, ignored);
}
}
