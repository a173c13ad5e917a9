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
// saves (net/UnsentSaves), which the next start sends.

#include <juce_core/juce_core.h>

#include <functional>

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

/** Work the listener asked to keep, counted from its making until its end on any thread (the save
        asked for on the message thread, its request job on a worker). what names it for the
        quit's notice: the key of its text ("quit_finishing_test_progress"). */
class Kept
{
public:
    explicit Kept(juce::String what);
    ~Kept();

    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    const juce::String what;
};

/** While alive, this thread does kept work: a stop asked of its worker waits for the end of the
        quit's finishing time. Scopes nest. */
class KeptScope
{
public:
    KeptScope();
    ~KeptScope();

    KeptScope(const KeptScope&) = delete;
    KeptScope& operator=(const KeptScope&) = delete;
};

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
        from now before it is too. Any thread; the first call counts. */
void beginQuit(int finishMs);
/** Whether beginQuit was called. */
bool quitting();
/** Whether the quit's finishing time has run out (false before beginQuit). */
bool finishingTimeOver();

/** The kept work alive now. */
int keptCount();
/** What the kept work alive now is, each text key once, in the order first made. */
juce::StringArray keptNow();

/** The quit is over (the window that began it has gone, its dispatchers with it): from now on
        workers are asked to stop by their own checks alone, as before beginQuit. */
void endQuit();
}
