// The kept saves as the rest of the program meets them: a save kept before it is sent, the lists of
// what is kept, and the telling of refusals, of saves sent whose files stay, and of keys sent. The
// store, the account binding, the merge and the sending are parts of their own (UnsentSavesParts.h).

#include "net/UnsentSavesParts.h"

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"

namespace UnsentSaves
{
namespace
{
using namespace Parts;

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
} // namespace

namespace Parts
{
void tellSent(const juce::String& key)
{
    sentListeners().tell(key);
}

void tellRefusal(const Entry& entry)
{
    listeners().tell(entry);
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
    entry.testId = testIdOf(stored.save.key);
    const auto file = entryFile(name);
    if (file.has_value())
        entry.file = *file;
    // An earlier version's name holds the time it was kept.
    const auto millis = stored.keptAtMs > 0 ? stored.keptAtMs : sequenceOf(name);
    entry.keptAt =
        millis > 0 ? juce::Time(millis) : (file.has_value() ? file->getLastModificationTime() : juce::Time());
    return entry;
}
} // namespace Parts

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

bool holdsUnsent(const juce::String& key)
{
    for (const auto& entry : list())
        if (entry.key == key && !entry.refused)
            return true;
    return false;
}

bool holdsAny(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored) && stored.save.key == key && !stored.goneOnWithout)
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
    for (const auto& name : endedNamesLocked())
        if (const auto note = endOfLocked(name); note.has_value() && note->why == Ended::sent && !note->told)
        {
            Stored stored;
            stored.save.key = note->key;
            stored.save.what = note->what;
            auto entry = entryOf(name, stored);
            entry.sent = true;
            found.push_back(std::move(entry));
        }
    return found;
}

void markTold(const juce::String& name)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    if (const auto note = endOfLocked(name))
    {
        markEndToldLocked(name);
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
} // namespace UnsentSaves
