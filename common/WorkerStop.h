#pragma once
// What a worker's stop request looks like to the requests its job makes. While a dispatcher's job
// runs, its thread carries a check that turns true once the dispatcher asks its running jobs to
// stop (it goes: a plug-in removed, the program quitting); WebRequest ends an exchange made there
// as soon as it does, so that nothing waits out an answer that comes late. The check is the
// thread's own (a C++ thread-local, no framework state): asking on any other thread, also while
// the process ends, is safe and says false.
//
// The program's quit asks every such job to stop at its very start (beginQuit), not only once the
// dispatchers go, so that lists, checks and downloads nobody waits for end at once. What the
// listener asked to keep (a save on its way, a finished test's upload, a profile or preset being
// sent) is the exception: work marked Kept is counted while it lasts, and a thread that does it
// (KeptScope) is told to stop only once the quit's finishing time has run out. Outside a quit
// (a plug-in removed) kept work stops as any other; what it had not sent stays in the unsent
// saves (net/UnsentSaves), which the next start sends. Kept work also says whether what it carries
// is written down on this computer yet (Keeping), so that the quit's notice promises nothing that
// is not.

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace WorkerStop
{
/** While alive, requests made on this thread end when check() turns true. Scopes nest; the
        innermost one counts. */
class Scope
{
public:
    explicit Scope(std::function<bool()> check);
    ~Scope();

    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::function<bool()> check;
    const Scope* outer;

    friend bool requested();
};

/** True when this thread's worker is to stop: the innermost scope says so, or the program is
        quitting (beginQuit), unless the thread does kept work (KeptScope) and the quit's finishing
        time has not run out. False outside any scope. */
bool requested();

/** Whether what kept work carries stays on this computer should it not reach the service. */
enum class Keeping
{
    kept,    // it stays (its unsent save is written, or its file is the program's own)
    pending, // it is being written down: nothing can be said of it yet
    notKept  // it could not be written down: what is not sent is lost
};

/** Work the listener asked to keep, counted from its making until its end on any thread (the save
        asked for on the message thread, its request job on a worker). what names it for the
        quit's notice: the key of its text ("quit_finishing_test_progress"). */
class Kept
{
public:
    explicit Kept(juce::String what, Keeping keeping = Keeping::kept, juce::String whyNotKept = {});
    ~Kept();

    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    /** It is written down now (kept), or it could not be (notKept, why: the key of the reason's
            text, "quit_not_kept_read_only"). Any thread. */
    void setKeeping(Keeping now, const juce::String& why = {});

    const juce::String what;
};

/** While alive, this thread does kept work: a stop asked of its worker waits for the end of the
        quit's finishing time. Scopes nest. The work it does, when given, is the one that
        setKeeping on this thread tells of. */
class KeptScope
{
public:
    explicit KeptScope(Kept* work = nullptr);
    ~KeptScope();

    KeptScope(const KeptScope&) = delete;
    KeptScope& operator=(const KeptScope&) = delete;

private:
    Kept* const work;
    const KeptScope* const outer;
    friend void setKeeping(Keeping, const juce::String&);
};

/** Tells the work of this thread's innermost KeptScope that was given one (none: nothing) that
        it is now written down or could not be. */
void setKeeping(Keeping now, const juce::String& why = {});

/** While alive on a thread, the jobs it hands to a dispatcher (TaskDispatcher) are kept work named
        what: each is counted (Kept) from its queueing until it has run, and runs in a KeptScope.
        For a listener's save that goes out through a shared call (a preset's upload). */
class KeepQueued
{
public:
    explicit KeepQueued(const char* what);
    ~KeepQueued();

    KeepQueued(const KeepQueued&) = delete;
    KeepQueued& operator=(const KeepQueued&) = delete;

private:
    const char* outer;
};

/** What the innermost KeepQueued of this thread names; null outside one. */
const char* keptBeingQueued();

/** The program begins to quit: every worker is asked to stop now, and kept work has finishMs
        from now before it is too; the quit and its finishing time begin together, so kept work
        that asks in between is never told to stop. Any thread; the first call counts. */
void beginQuit(int finishMs);
/** Whether beginQuit was called. */
bool quitting();
/** Whether the quit's finishing time has run out (false before beginQuit). */
bool finishingTimeOver();
/** What is left of the quit's finishing time in milliseconds (0 outside a quit, or once over). */
int finishingMsLeft();
/** Ends the quit's finishing time now (the listener closes without waiting, a second signal);
        nothing outside a quit. */
void endFinishingNow();
/** Gives the quit's finishing time ms more from now (the listener chose to wait); nothing
        outside a quit. */
void extendFinishing(int ms);

/** The kept work alive now. */
int keptCount();
/** What the kept work alive now is, each text key once, in the order first made. */
juce::StringArray keptNow();

/** One kind of kept work alive now: its text key, and whether what it carries stays on this
        computer: notKept when any work of that key could not be written down (why: the first
        such reason's key), else pending while any is still being written, else kept. */
struct KeptWork
{
    juce::String what;
    Keeping keeping = Keeping::kept;
    juce::String why;
};
/** The kept work alive now by its key, in the order first made. */
std::vector<KeptWork> keptWork();

/** The quit is over (the window that began it has gone, its dispatchers with it): from now on
        workers are asked to stop by their own checks alone, as before beginQuit. */
void endQuit();
}
