#pragma once
// The listener's saves on their way to the web service (a test's progress and its heard answers,
// a finished test, the account profile), kept on this computer until the service has given a
// final answer. A save is written into the folder of unsent saves
// (PathConstants::getUnsentSavesDirectory, one JSON file each, named so that the oldest sorts
// first by the sequence of their keeping) before any of it is sent. Its steps always go in their order, each only after the one
// before was accepted, so the test record never goes out without the answers that follow it.
//
// Only a final answer ends a save. Every step accepted (a status from 200 to 299): the entry goes;
// where it cannot be removed (a folder that takes no writes), its own file is written over with a
// note of its end (the one record of it: no instance and no later start reads a save there), it is
// never sent again, and told once; a save whose file would take neither is not sent until it does.
// A save of a test that a window is taking (Save::live) answered 404 ends with its test: the test
// was deleted (elsewhere, or on another computer), and nothing of it is kept or told as refused
// (Outcome::gone). A refusal that asking
// again cannot change (another 4xx than 400, 401, 408, 409 and 429): the entry stays on this
// computer, marked refused with the status, is never sent again by itself, and is told once
// (refusal listeners); the resume of its test sends it once more (settle). Anything else keeps it
// from the step it had reached: no answer (no connection, the time-out, the program quitting or
// killed), a 5xx, 400, 408, 409 or 429 are tried again within the run, after a wait that grows
// (retryDelaysMs), a bounded number of times, and at the next start; a 401 waits for a token the
// service accepts. Every request carries an "Idempotency-Key" of its own that stays the same over
// all its tries, so that a service can tell a try again from a new request; a request that was
// tried once is never merged into another (its body stays as it went).
//
// Each save belongs to one account, as the service names it (AccountIdentity): the account of
// the token it was made with, noted when the save is kept, or proven before its first step. Where
// the service names no id, an account whose address changed is still the save's: a save of a test
// belongs to the account the service lists that test for, and any save to the very token it was
// made with (a digest of it is kept, never the token). A
// kept save is sent at a later start only under a token that the service, asked with that very
// token, names the same account for; whatever else is signed in meanwhile, it waits. A save kept
// before its account was known carries the address the session file named then, learns its account
// from its own token once the service answers it, and until then waits for a token whose proven
// address is that one.
//
// A save has a key (the test's record, the account profile); two sends of one key never overlap,
// in this process or in another instance of the program sharing the folder (keyLockFile),
// and nothing kept is dropped by a later save of its key: when a save of the key is sent, every
// earlier unsent save of the key that belongs to the account the service names for the token is
// merged into it first, whether or not the save itself could be kept (a later PUT of a path
// replaces an earlier one; a POST of answers of the same path holds the earlier's answers followed
// by those of the later that the earlier did not hold already, so a later save that carries all
// the earlier had simply replaces it, and one made after a resume, which holds only the answers
// since, carries both, every answer in the order it was given; any other step of the earlier goes
// too), the merged save written before the earlier ones are removed, or, where it cannot be
// written, sent as merged and the earlier ones removed once it was accepted. While the service
// has not named the token's account, a kept save with earlier ones of its key waits with them.
// A kept save is sent at a later start only as the newest of its key.
//
// The access token is never written here. An entry that cannot be read is left as it is, and
// skipped. Any thread but the message thread sends; keep and the lists may be called from any
// thread.

#include "net/AccountIdentity.h"
#include "net/WebRequest.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace UnsentSaves
{
/** One request of a save: method and path (relative to the service's base address, no leading
        "/"), a JSON body, and the whole exchange's time-out while the program runs. */
struct Step
{
    Step() = default;
    Step(juce::String methodIn, juce::String pathIn, juce::String bodyIn, int timeoutMsIn = 5000)
        : method(std::move(methodIn)), path(std::move(pathIn)), body(std::move(bodyIn)), timeoutMs(timeoutMsIn)
    {
    }

    juce::String method;
    juce::String path;
    juce::String body;
    int timeoutMs = 5000;
    juce::String requestId; // its "Idempotency-Key", the same over all its tries (given at keep)
    bool tried = false;     // it went at least once without a final answer: never merged
};

struct Save
{
    juce::String what;       // the text key that names it while a quit finishes it
    juce::String key;        // saves of one key are merged, never sent at once
    std::vector<Step> steps; // in their order
    bool live = false;       // made by the window taking its test: a 404 says the test was deleted
};

/** The time-out of each request of a save sent at a later start, when nobody waits for it. */
inline constexpr int laterTimeoutMs = 60000;
/** Redirects each request follows. */
inline constexpr int maxRedirects = 5;

enum class Outcome
{
    accepted, // every step was answered with a status from 200 to 299: the save is gone
    refused,  // a step was refused for good: the save stays, marked refused, and is told
    unsent,   // a step got no final answer: kept, from that step on
    gone      // its test is gone from the service (a live save's 404, a delete's marked save): it
              // ended with its test, and every earlier save of its key with it; nothing is told
};

struct Sent
{
    Outcome outcome = Outcome::unsent;
    bool connected = false; // the last request sent was answered
    int status = 0;         // its status
    bool tryAgain = false;  // unsent for an answer that may change (none, 5xx, 408, 429), not a 401
};

/** Whether an answer with this status (0: none came) ends a save for good: accepted (2xx) or
        refused (another 4xx than 400, 401, 408, 409, 429; a status outside 200 to 599). */
bool isFinal(int status);

/** Why a save could not be written down. */
enum class NotKept
{
    none,      // it was
    notFolder, // something else stands where the folder of unsent saves belongs
    readOnly,  // the folder takes no writes
    diskFull,  // the disk holding it is full
    failed     // the write failed otherwise
};

struct Written
{
    juce::String name; // its name in the folder; empty when it was not written
    NotKept why = NotKept::none;
};

/** The key of the text that says why a save could not be kept ("quit_not_kept_read_only"). */
const char* notKeptKey(NotKept why);

/** Writes the save into the folder before any of it is sent, for the account of the token (the
        noted one, else the address the session file names). An earlier unsent save of the same
        key stays until this one is sent (send merges it). When it could not be written it is
        sent without being kept, and why says so. */
Written keep(const Save& save, const juce::String& token);

/** Sends the save, from the first step its entry (name, when kept) has not had accepted, with the
        bearer token: first the earlier unsent saves of its key that the service names the
        token's account for (AccountIdentity::prove) are merged into it.
        An entry whose account was not known when it was kept, and that the service answered
        without accepting it, learns its account from the token (AccountIdentity::prove).
        Each accepted step is written to the entry, the entry removed once the save was accepted,
        and marked refused on a refusal. The time-out of each request is the step's own, or
        laterTimeoutMs when later is set. A request ends at once when this thread's worker is asked
        to stop (WorkerStop). An unsent save that may be accepted later is tried again within the
        run (retryDelaysMs). One that could not be kept (no name) has, during a quit, all the
        finishing time the quit has left (WorkerStop::finishingMsLeft) for each request, and is
        tried again within it after a passing failure. Blocking; never on the message thread. */
Sent send(const Save& save, const juce::String& name, const juce::String& token, bool later = false);

/** While alive, a pass over the kept saves (sendKept) leaves the saves of the key to the send of
        this run that holds it: a save kept and waiting for its own send, which takes the earlier
        ones of its key in. */
class SendingInRun
{
public:
    explicit SendingInRun(juce::String key);
    ~SendingInRun();

    SendingInRun(const SendingInRun&) = delete;
    SendingInRun& operator=(const SendingInRun&) = delete;

private:
    const juce::String key;
};

/** Sends every save kept for the account the service proves the token to be, the newest of each
        key (holding the earlier ones), oldest key first, as send does with later set; one left
        unsent does not hold the others back. The number accepted. */
int sendKept(const juce::String& token);

/** Starts sendKept on a thread of its own, as kept work (WorkerStop::Kept), when any save is kept
        and none such is running; called when a session gets a token, and when a retry is due. */
void sendKeptSoon();

/** The file in the folder of unsent saves whose lock (flock) a send of the key holds for its
        whole length, against another instance of the program sending the same folder's saves of
        the key at once: a pass over the kept saves leaves a key locked there to the other, and a
        save of this run waits for it. It goes with the last save of its key; one left by a send or
        delete that was killed goes at the next tidy. */
juce::File keyLockFile(const juce::String& key);

/** Removes what ended saves and killed sends left: the files of ended saves once their folder
        takes removals again, and every key's lock file that no kept save needs and nobody holds.
        Any thread. */
void tidy();

/** The account's tests as the service lists them now (each listed test's id, and whether it is
        finished): every refused save of one of the account's tests (the service named its account by
        id) that is finished or no longer listed, and every save whose delete was being made whose
        test is no longer listed, ends with its file. Blocking; never on the message thread. */
void endWithoutFuture(const AccountIdentity::Identity& account, const std::map<int, bool>& listedFinished);

/** The test of the key was finished here (its completion accepted): every refused save of it ends
        with its file, told or gone on without, as no resume will ask for it. */
void endRefusedOf(const juce::String& key);

/** Ends every save of the hearing test kept here, once the request that ends the test itself
        (its delete on the service) says so. While deleteTest runs no save of the test is sent, by
        this process or by another instance of the program sharing the folder: a send of it on its
        way is waited for first. When deleteTest returns true, every save of the test kept here,
        refused ones included, goes with its file; none is sent, listed or told again in this
        run, also where its file could not be removed. Returns what deleteTest returned, or false
        without calling it when this thread's worker was asked to stop while it waited. Blocking;
        never on the message thread. */
bool endSavesOfTest(int testId, const std::function<bool()>& deleteTest);

/** The waits before the tries again within a run, one after the other (the next wait each time a
        try leaves a save that may be accepted later, reset once none is left). */
std::vector<int> retryDelaysMs();
/** For tests: the waits to use; empty for the program's own. */
void setRetryDelaysMs(std::vector<int> delays);

/** The names of the saves kept now, oldest first (refused ones among them; none that was sent). */
juce::StringArray keptNames();

/** The save kept under the name and the index of its next step; false when there is none that
        can be read. */
bool read(const juce::String& name, Save& save, int& nextStep);

/** One save kept now, as a list shows it. */
struct Entry
{
    juce::String name;
    juce::String what;                 // its text key
    juce::String key;                  // "hearing-test:<id>", "account-profile"
    AccountIdentity::Identity account; // as the service named it (proven), or only the claimed address
    bool proven = false;
    bool refused = false; // refused for good, kept here
    int status = 0;       // the refusal's status
    bool told = false;    // the refusal was told
    juce::File file;
    int testId = 0;     // the test of a hearing test's save ("hearing-test:<id>"); 0 for any other
    juce::Time keptAt;  // when it was kept
    bool sent = false;  // accepted, but its file could not be removed: never sent again (told once)
    bool ended = false; // a refused one that ended with its test since: its notice is withdrawn
};

/** Every save kept now that can be read, oldest first (none that was sent). Read-only. */
std::vector<Entry> list();

/** Whether the entry belongs to the account (as send decides it). */
bool belongsTo(const Entry& entry, const AccountIdentity::Identity& account);

/** Whether a save of the key is kept, unsent, now. */
bool holdsUnsent(const juce::String& key);

/** Told of each refusal, and of each save sent whose file could not be removed (Entry::sent), on
        the thread that met it; and, through untold, of those met before anyone listened (at the
        start after a quit). */
using RefusalListener = std::function<void(const Entry&)>;
int addRefusalListener(RefusalListener listener);
void removeRefusalListener(int id);
/** The refused saves kept now, and the sent ones whose files stay, that were not told yet. */
std::vector<Entry> untold();
/** Marks a refused save, or a sent one whose file stays, as told (its notice was shown): it is
        not told again. */
void markTold(const juce::String& name);

/** Told, on the thread that sent it, once no save of the key is left unsent here after a send was
        accepted: the key. */
using SentListener = std::function<void(const juce::String& key)>;
int addSentListener(SentListener listener);
void removeSentListener(int id);

/** Where an earlier version noted the saves sent whose files could not be removed (beside the
        folder): read as the record of their end, and removed once nothing it names stays. */
juce::File sentLedgerFile();

/** What the resume of a test made of the saves of it kept here (settle). */
struct Settled
{
    enum class Result
    {
        none,    // nothing of the test is kept here for the account
        sent,    // every one was sent now
        carried, // not sent yet, for an answer that may change: the test's later saves carry them
        missing  // refused: the test would go on without them unless the listener chooses
    };
    Result result = Result::none;
    int keptStep = -1;       // the step the newest of them holds for the record; -1 when none
    int missingAnswers = 0;  // missing: the answers they hold
    int status = 0;          // missing: the refusal's status
    juce::StringArray names; // missing: the entries that hold them
};

/** Before a resumed test goes on: every save of the key kept here for the token's account (sent
        or not, refused or not) is merged into the newest and sent now, with the steps' own
        time-outs; a record update of a step before what the service lists (listedStep, the
        card's, or the later step its list gives now) is not sent, so the record never goes back. A refused save of the key that the service does not
        say is another account's (its profile or its list of tests unanswered) is missing too.
        Blocking; never on the message thread. */
Settled settle(const juce::String& key, const juce::String& token, int listedStep);

/** The listener chose to go on without the refused saves (settle's missing): they stay here,
        refused, and no resume asks of them again. */
void goOnWithout(const juce::StringArray& names);

/** Whether any save of the key is kept now, refused or not (not one the listener went on
        without, nor one sent). */
bool holdsAny(const juce::String& key);
}
