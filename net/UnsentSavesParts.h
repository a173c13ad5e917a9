#pragma once
// The parts of the kept saves (UnsentSaves.h), each in a file of its own:
//  - the store (UnsentSavesStore.cpp): the folder and its entries, their names, their locks across
//    instances, and the one record of a save's end;
//  - the account binding (UnsentSavesAccount.cpp): whose a kept save is, as the service names it;
//  - the merge (UnsentSavesMerge.cpp): an earlier save's steps and answers carried by a later one;
//  - the sending (UnsentSavesSending.cpp): a send's steps, the pass over the kept saves, the tries
//    again, the resume's settle and a delete's end of its test's saves;
//  - the interface that lists and tells (UnsentSaves.cpp).
// Nothing here is for any caller outside net/UnsentSaves*.

#include "net/UnsentSaves.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace UnsentSaves::Parts
{
// ---- the store ----------------------------------------------------------------------------------

/** Guards the folder: every write, removal and listing of this process, and the state below. */
std::mutex& folderLock();
/** One lock a key, held for a whole send of that key. */
std::shared_ptr<std::mutex> keyLock(const juce::String& key);
/** The keys that a send of this run holds or waits for (keepAndSend's, before and while its job
    runs): a pass over the kept saves leaves them to it. Folder lock held. */
std::multiset<juce::String>& keysInRun();
/** The requests this process sent at least once, for the entries whose files could not be told so.
    Folder lock held. */
std::set<juce::String>& triedInRun();

juce::File folder();
std::optional<juce::File> entryFile(const juce::String& name);
/** The address the session file names now. */
juce::String claimedAddress();

/** A kept save with everything its file says of it. */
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

juce::var toJson(const Stored& stored);
bool fromJson(const juce::var& root, Stored& stored);
/** Gives each step that has none its key. */
Save withRequestIds(Save save);
/** The digest that tells the very token a save was made with from any other. */
juce::String digestOf(const juce::String& token);
/** The test of a hearing test's key ("hearing-test:<id>"); 0 for any other. */
int testIdOf(const juce::String& key);
/** The sequence of an entry's name. */
juce::int64 sequenceOf(const juce::String& name);

/** Reads a save kept now (folder lock held): false for one that cannot be read, one whose end was
    recorded, or one that is no save. */
bool readLocked(const juce::String& name, Stored& stored);
bool writeLocked(const juce::String& name, const Stored& stored);
/** The names of the saves kept now, oldest first: no entry whose end was recorded. Folder lock held. */
juce::StringArray namesLocked();
/** Whether any save of the key is kept now. */
bool keyKept(const juce::String& key);
/** A new entry's name, under the naming lock across instances (NamingLock). Folder lock held. */
juce::String newNameLocked();
NotKept whyNotWritten(const juce::File& target, juce::int64 bytes);

/** The lock across instances under which a name is chosen and its entry written. */
class NamingLock
{
public:
    NamingLock();
    ~NamingLock();
    NamingLock(const NamingLock&) = delete;
    NamingLock& operator=(const NamingLock&) = delete;

private:
    int fd = -1;
};

/** A key's lock across the instances of the program that share the folder (flock on the key's lock
    file), held for a whole send of the key; the file goes with the last save of its key. Where it
    cannot be opened (no folder, one that takes no writes) there is no entry of this send to share,
    and none is taken. */
class KeyFileLock
{
public:
    explicit KeyFileLock(juce::String key);
    ~KeyFileLock();
    KeyFileLock(const KeyFileLock&) = delete;
    KeyFileLock& operator=(const KeyFileLock&) = delete;

    /** Takes the key's lock: at once or not at all (wait unset), else once the other holder lets
        it go, unless this thread's worker is asked to stop first; false when it was not had. */
    bool take(bool wait);

private:
    const juce::String key;
    const juce::File file;
    int fd = -1;
};

/** Removes every key's lock file of the folder that no kept save of its key needs and nobody holds
    (one a killed send or delete left). Folder lock held. */
void sweepLocksLocked();

// The one record of a save's end: a save is over once the service accepted it, or its test went.
// Its file goes; where its folder takes no removal, the file itself is written over in place with a
// note of the end (why, its key, whether its staying was told), which no instance and no later start
// reads as a save. Where neither can be done, the end is kept in memory for the run, and its save is
// not sent (endable says so first). An earlier version's ledger of saves sent whose files stayed
// (unsent-sent.json) and its in-place note of a test's end are read as the same record.
enum class Ended
{
    sent,    // accepted by the service: told once where its file stays
    withTest // its test was deleted
};

struct EndNote
{
    Ended why = Ended::sent;
    bool told = false;
    juce::String key;
    juce::String what;
};

/** Ends the entry (its file removed, or noted in place, or in memory); the note of a sent one
    whose file stays, to be told. Folder lock held. */
std::optional<EndNote> endLocked(const juce::String& name, Ended why, const Stored* stored);
/** The end recorded of the entry, on disk, in the ledger of an earlier version, or in memory. */
std::optional<EndNote> endOfLocked(const juce::String& name);
/** Marks the end of a sent one told. Folder lock held. */
void markEndToldLocked(const juce::String& name);
/** Whether the entry could be ended once accepted: its folder takes removals, or its file takes a
    note. Folder lock held. */
bool endableLocked(const juce::String& name);
/** Whether every entry could be ended (endableLocked of each): the folder takes removals, or none
    of its entries refuses a note. Folder lock held. */
bool folderEndableLocked();
/** Removes the files of ended entries once the folder takes removals again (and an earlier
    version's ledger with them). Folder lock held. */
void clearEndedLocked();
/** The names of the entries whose end was recorded (sent ones among them), oldest first. Folder
    lock held. */
juce::StringArray endedNamesLocked();

// ---- the account binding ------------------------------------------------------------------------

inline constexpr int proofTimeoutMs = 15000;

/** Whether two kept saves are of one account, as far as their entries tell. */
bool sameAccount(const Stored& a, const Stored& b);
/** Whether the entry names the account (by id, or by the address the session file named). */
bool belongs(const Stored& stored, const AccountIdentity::Identity& account);

/** Whose a kept save is, for a token whose account the service has named: the account its entry
    names (by id, else by address), or, where that cannot tell (no id on either side) or the
    address has changed since, the account of the very token it was made with, or the account the
    service lists its test for (asked once, and only when some save needs it). A save that belongs
    by the last two learns the account as the service names it now (rebind). */
class Belonging
{
public:
    Belonging(juce::String token, AccountIdentity::Identity identity, int timeoutMs);

    bool operator()(const Stored& stored) { return decide(stored).value_or(false); }
    /** Whether the save is the account's; none when only the service's list could tell and it gave
        none (no answer, an error). */
    std::optional<bool> decide(const Stored& stored);
    /** The step the service lists the test at for the account; none when it gave no list, or
        lists the test at no step. */
    std::optional<int> listedStepOf(int testId);
    /** Whether the save belongs only by its token or its test: its entry is to learn the account. */
    bool rebinds(const Stored& stored) { return !belongs(stored, identity) && (*this)(stored); }
    const AccountIdentity::Identity& account() const { return identity; }

private:
    const std::optional<std::map<int, int>>& list();

    const juce::String token;
    const AccountIdentity::Identity identity;
    const int timeoutMs;
    std::optional<std::map<int, int>> listed;
    bool asked = false;
};

/** The entry learns the account the service names now. Folder lock held. */
void rebindLocked(const juce::String& name, const AccountIdentity::Identity& account);
/** An entry kept before its account was known learns it from the token it was made with. */
void bindToAccountOf(const juce::String& name, const juce::String& token, int timeoutMs);

// ---- the merge ----------------------------------------------------------------------------------

/** The texts of the elements of a JSON array, each as it was written; none when it is no array. */
std::optional<juce::StringArray> elementsOf(const juce::String& text);
/** The later save with what of the earlier was not sent yet (its steps from next on). */
Stored merged(const Stored& earlier, Stored later);
/** The answers a save holds still to send. */
int answersIn(const Stored& stored);
/** The step a record update of the save sets, -1 when it has none still to send. */
int recordStepOf(const Stored& stored);

// ---- telling ------------------------------------------------------------------------------------

Entry entryOf(const juce::String& name, const Stored& stored);
void tellRefusal(const Entry& entry);
void tellSent(const juce::String& key);
}
