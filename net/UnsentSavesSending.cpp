// The sending of kept saves: a save's steps in their order, the earlier saves of its key carried
// with it, the pass over the kept saves at a start, the tries again within a run, the resume's
// settle, and a delete's end of its test's saves.

#include "net/UnsentSavesParts.h"

#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace UnsentSaves
{
namespace
{
using namespace Parts;

const std::vector<int> programRetryDelaysMs{5000, 10000, 20000, 40000, 80000, 160000};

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

// ---- carrying the earlier saves ------------------------------------------------------------------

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

// ---- one send's steps --------------------------------------------------------------------------------

// How one send goes about its steps.
struct Sending
{
    juce::String name;    // its entry; empty when it could not be kept
    bool kept = false;    // its entry was there when the send began
    bool tracked = false; // the entry holds these steps, one for one
    bool later = false;   // a start's pass, nobody waiting
    bool tell = true;     // a refusal is told to the listeners (a resume tells it itself)
    bool live = false;    // its test is being taken here: the service not having it says it went
    Carried carried;
};

// Whether the service has the test no more: its own record answered 404 under the token (deleted
// on another computer, or in a window that did not live to end its saves).
bool testRecordGone(int testId, const juce::String& token, int timeoutMs)
{
    WebRequest::Request request;
    request.method = "GET";
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + "api/v1/hearing-test/test/" + juce::String(testId) + "/";
    request.headers = WebRequest::jsonBearerHeaders(token);
    request.timeoutMs = timeoutMs;
    request.redirectsAllowed = maxRedirects;
    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    return answer.connected && answer.status == 404;
}

// The entry ended once the service accepted it: the entry to tell where its file stays. Folder
// lock held.
std::optional<Entry> endSentLocked(const juce::String& name)
{
    Stored stored;
    const bool readable = readLocked(name, stored);
    const auto stays = endLocked(name, Ended::sent, readable ? &stored : nullptr);
    if (!stays.has_value() || !readable)
        return std::nullopt;
    auto entry = entryOf(name, stored);
    entry.sent = true;
    return entry;
}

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
            // The test a window is taking that the service has no more was deleted (elsewhere, or
            // on another computer): its saves end with it, told as nothing but its going. So does
            // a kept save whose test's own record the service has no more: it has none to go to.
            const int testId = testIdOf(stored.save.key);
            const bool testGone = sent.status == 404 && testId != 0
                                  && (how.live || (kept && testRecordGone(testId, token, step.timeoutMs)));
            sent.outcome = testGone ? Outcome::gone : Outcome::refused;
            if (!kept)
                return sent;
            std::optional<Entry> refusal;
            {
                const std::lock_guard<std::mutex> guard(folderLock());
                Stored now;
                // A save its test's delete marked is no exception: that delete may have been
                // refused, and a 404 alone is no proof that the test went.
                if (readLocked(name, now) && testGone)
                {
                    // Its test's delete went through though the program that made it did not
                    // live to end its saves (or another window deleted the test): it ends now,
                    // as that delete would have ended it, and the earlier ones it carried too.
                    sent.outcome = Outcome::gone;
                    endLocked(name, Ended::withTest, &now);
                    for (const auto& other : how.carried.absorbed)
                        if (Stored earlier; readLocked(other, earlier))
                            endLocked(other, Ended::withTest, &earlier);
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
            if (auto entry = endSentLocked(done))
                stay.push_back(std::move(*entry));
        sweepLocksLocked(); // this key's own stays held until its send lets it go
    }
    for (const auto& entry : stay)
        tellRefusal(entry);
    if (!holdsUnsent(stored.save.key))
        tellSent(stored.save.key);
    return sent;
}
} // namespace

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
        if (name.isNotEmpty())
        {
            kept = readLocked(name, stored);
            // Gone meanwhile: a later save of its key took it in (and went, or keeps it).
            if (!kept)
                return sent;
            endable = endableLocked(name);
        }
    }
    if (kept && stored.refused)
    {
        sent.outcome = Outcome::refused;
        sent.status = stored.status;
        return sent;
    }
    // Its entry could not be ended once accepted: it waits until its file or folder takes changes.
    if (kept && !endable)
        return sent;

    // Earlier saves of the key go with this one only when the service names the token their
    // account's: the save's own entry may know its account only from what a session file said.
    Sending how;
    how.name = name;
    how.kept = kept;
    how.later = later;
    how.live = given.live;
    // The earlier ones go with it only where their entries can be ended once it is accepted; where
    // one cannot, this one waits with it (sent alone, it would be overtaken by that one later).
    auto earlier = earlierOf(name, stored.save.key);
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        for (const auto& [other, save] : earlier)
            if (!endableLocked(other))
            {
                if (kept)
                    return sent;
                earlier.clear(); // not kept, it goes now or never: alone
                break;
            }
    }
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
        // What ended but stayed in a folder that takes changes again goes now, with the locks of
        // keys no save needs any more.
        const std::lock_guard<std::mutex> guard(folderLock());
        clearEndedLocked();
        sweepLocksLocked();
    }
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
    Belonging belonging(token, proven.identity, proofTimeoutMs);
    std::vector<std::pair<juce::String, Stored>> newest;
    {
        const std::lock_guard<std::mutex> guard(folderLock());
        for (const auto& name : namesLocked())
        {
            Stored stored;
            if (!readLocked(name, stored) || stored.refused || keysInRun().count(stored.save.key) > 0)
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
    if (WorkerStop::quitting())
        return;
    if (keptNames().isEmpty() && !sentLedgerFile().existsAsFile())
    {
        tidy(); // nothing to send; what ended or a killed send left goes all the same
        return;
    }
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
    {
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
        // Marked first: the listener asked the test gone. Should the program end before the
        // delete's answer, a later send that finds the test gone from the service, or a list
        // without it, ends them then; one that the service takes goes as before.
        juce::StringArray marked;
        {
            const std::lock_guard<std::mutex> guard(folderLock());
            for (const auto& name : namesLocked())
                if (Stored stored; readLocked(name, stored) && stored.save.key == key && !stored.ending)
                {
                    stored.ending = true;
                    if (writeLocked(name, stored))
                        marked.add(name);
                }
        }
        if (!deleteTest())
        {
            // A delete refused, or not known to have gone through, leaves them as they were.
            const std::lock_guard<std::mutex> guard(folderLock());
            for (const auto& name : marked)
                if (Stored stored; readLocked(name, stored) && stored.ending)
                {
                    stored.ending = false;
                    writeLocked(name, stored);
                }
            return false;
        }
        const std::lock_guard<std::mutex> guard(folderLock());
        for (const auto& name : namesLocked())
            if (Stored stored; readLocked(name, stored) && stored.save.key == key)
                endLocked(name, Ended::withTest, &stored);
    }
    tidy();
    return true;
}

void endWithoutFuture(const AccountIdentity::Identity& account, const std::map<int, bool>& listedFinished)
{
    if (account.id.isEmpty())
        return; // only an account the service named by its id: nobody else's save is judged
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : namesLocked())
    {
        Stored stored;
        const int testId = readLocked(name, stored) ? testIdOf(stored.save.key) : 0;
        if (testId == 0 || !stored.proven || stored.account.id != account.id)
            continue;
        const auto listed = listedFinished.find(testId);
        const bool deleted = listed == listedFinished.end();
        const bool finished = !deleted && listed->second;
        // A refused save (told, or gone on without) waits only for a resume of its test, and a
        // delete's marked save only for the service's word that its test went: a test that is
        // finished, or that the account no longer has, has none to come.
        if ((stored.refused && (deleted || finished)) || (stored.ending && deleted))
            endLocked(name, Ended::withTest, &stored);
    }
    // The locks of what ended go with it (a killed delete's key lock, the naming lock with the
    // folder's last entry).
    sweepLocksLocked();
}

void endRefusedOf(const juce::String& key)
{
    const std::lock_guard<std::mutex> guard(folderLock());
    for (const auto& name : namesLocked())
        if (Stored stored; readLocked(name, stored) && stored.save.key == key && stored.refused)
            endLocked(name, Ended::withTest, &stored);
}

void tidy()
{
    const std::lock_guard<std::mutex> guard(folderLock());
    clearEndedLocked();
    sweepLocksLocked();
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
        endable = folderEndableLocked();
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
        case Outcome::gone: settled.result = Settled::Result::none; break; // ended with its deleted test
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
} // namespace UnsentSaves
