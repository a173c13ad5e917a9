#pragma once
// Walking a folder tree the listener may have put anything in: links to folders far away or to
// the folder itself, deep trees, a library of ten thousand files. It is the program's one walk of
// a folder and what lies below it: every recursive listing goes through here.
//
// By default the walk never follows a link (every entry is looked at with lstat semantics and
// every folder is opened relative to its parent without following one), so it never leaves the
// folder it starts from. Where a listener links folders in on purpose (a music folder linked into
// the library), a walk may follow links to folders, each folder once however many links and
// mounts lead to it, so that it never goes round a loop. Every walk stops at a depth, a count of
// entries and a time, when asked to, and at once when its worker is asked to stop (the program
// quitting, a plug-in removed: WorkerStop). The folder it starts from is opened as its path names
// it, links in that path included: that is where the program keeps its files.
//
// A walk never runs on the message thread, nor on the thread a host makes a plug-in on
// (mustWalkBeside): what a window or an editor needs from one is walked beside it (beside()) and
// arrives when ready. A walk started there all the same is counted (walksOnMessageThread) for the
// tests that hold the program to that.

#include "common/DetachedThread.h"
#include "common/WorkerStop.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace FolderWalk
{
// The allowance of one walk of the listener's folders (a sweep, a listing): entries looked at,
// the time it may take, the folders below its folder it enters, and the bytes its kind checks may
// read.
inline constexpr int standardEntries = 200000;
inline constexpr int standardTimeMs = 10000;
inline constexpr int standardDepth = 12;
inline constexpr juce::int64 standardBytes = 16 * 1024 * 1024;

/** What one walk, or several sharing it, may spend: entries looked at, time, depth, bytes read. */
class Budget
{
public:
    /** maxDepth: how many folders below a walk's folder are entered (0: the folder alone);
        stop: asked before each entry, the walk ends once it says true. */
    Budget(int maxEntries, int timeMs, int maxDepth, std::function<bool()> stop = {},
           juce::int64 maxBytes = standardBytes);

    /** The standard allowance (standardEntries, standardTimeMs, standardDepth, standardBytes). */
    static Budget standard(std::function<bool()> stop = {});

    /** A budget for a walk of one folder alone (no folder below it entered) whose entries are
        counted in shared: spent when shared is, and only then. */
    static Budget oneFolderWithin(Budget& shared);

    /** Counts one entry; false (and nothing counted) once the entries or the time are spent, stop
        says so, or the calling thread's worker is asked to stop (WorkerStop::requested). */
    bool take();
    /** Counts bytes about to be read for the walk (a kind check's head): false, and nothing to be
        read, once the bytes are spent or take() would refuse. */
    bool takeBytes(juce::int64 bytes);
    /** True once take() or takeBytes() has refused. */
    bool spent() const noexcept { return exhausted; }
    int depthLimit() const noexcept { return maxDepth; }
    int entriesTaken() const noexcept { return taken; }
    juce::int64 bytesTaken() const noexcept { return bytes; }

private:
    int maxEntries, maxDepth, taken = 0;
    juce::int64 maxBytes, bytes = 0;
    std::chrono::steady_clock::time_point deadline;
    std::function<bool()> stop;
    bool exhausted = false;
};

/** How a walk treats a link to a folder. */
enum class Links
{
    stay,      // never entered: the walk stays inside its folder, and on its device
    followOnce // entered, and so is a mount: each folder once, however many links lead to it
};

/** One entry of a folder met by the walk: its name in the folder open at folderFd, its status
    (the entry itself, a link not followed), its path (below a followed link: through the link),
    and how deep its folder lies (0: the walk's folder). */
struct Entry
{
    int folderFd;
    const char* name;
    const struct stat& info;
    juce::File file;
    int depth;
};

/** Calls visit for every entry of the folder and of the folders below it down to the budget's
    depth, a folder (or a link to one) before what it holds. With Links::stay it never enters a
    link, nor a folder on another device than the walk's folder (a mount inside it is none of it);
    with Links::followOnce it enters links to folders and mounts too, but no folder twice (the
    walk's folder included). visit may remove the entry it is given (unlinkat on folderFd), never
    another. True when the walk met every entry; false when the budget ran out, the depth hid
    something, or the folder could not be opened (nothing visited; a missing folder is a complete
    walk of nothing). */
bool walk(const juce::File& folder, Budget& budget, const std::function<void(const Entry&)>& visit,
          Links links = Links::stay);

/** The files below the folder (a walk as above) whose names match one of the wildcards (";"
    between them, matched as juce::File::findChildFiles matches them on this system: case counts):
    what is no folder nor a link to one, as JUCE lists files (its readers refuse what is no
    regular file); hidden ones included; in the walk's order (a
    folder's files before those of the folder after it, what a folder holds right after it). When
    given, complete receives what the walk returned. */
juce::Array<juce::File> files(const juce::File& folder, const juce::String& wildcards, Budget& budget,
                              Links links = Links::stay, bool* complete = nullptr);

/** The same files handed to found as the walk meets them, each with its status (a link followed;
    null for one that leads nowhere), for a listing that needs no second look at each (names, times
    and sizes). Returns what the walk returned. */
bool eachFile(const juce::File& folder, const juce::String& wildcards, Budget& budget, Links links,
              const std::function<void(const juce::File& file, const struct stat* status)>& found);

/** Reads the head of a regular file for a kind check, within the budget: at most maxBytes (never
    more than the budget's bytes left), opened without waiting (RegularFile). False, reading
    nothing, when the budget refuses or no regular file stands there. whole says whether the head
    is the whole file. */
bool readHead(const juce::File& file, size_t maxBytes, Budget& budget, juce::MemoryBlock& head, bool* whole = nullptr);

/** Removes the entry name of the folder open at folderFd and, when it is a real folder, everything
    in it, never following a link (a link goes, what it leads to stays), within the budget (its depth
    does not apply: the tree goes whole or, once the budget is spent, stays in part). True when
    nothing stands at the name afterwards. */
bool removeTree(int folderFd, const char* name, Budget& budget);

/** Walks beside the message thread: work runs on a thread of its own (DetachedThread, so that it
    is asked to stop with every worker when the program or the plug-in ends) and what it returns
    is handed to arrive on the message thread, unless the program quits first or no thread could
    be started (then nothing arrives, and false says the second). arrive guards what it touches
    itself. */
template <typename Result>
bool beside(std::function<Result()> work, std::function<void(Result)> arrive);

/** True on a thread a window or a host waits on, where no walk of a tree may run: JUCE's message
    thread, and the process's main thread, on which a host makes a plug-in and calls it before it
    lends the plug-in its run loop (until then JUCE's messages run on a thread of the plug-in's
    own). False where no message loop exists at all (a tool): nothing waits there, and nothing
    walked beside could arrive. */
bool mustWalkBeside();

/** How many walks of a tree (a budget deeper than one folder) began on a thread where they must
    not (mustWalkBeside) since the process started (tests: none may). */
int walksOnMessageThread();

/** One walk beside the message thread at a time, for an answer many ask for (what the profile
    library holds): ask() starts one or, while one is under way, one more after it (what is asked
    about may have changed after it began). Each walk's answer goes to arrive on the message
    thread, as beside() hands it, in the order the walks ended. A walk's own thread ends its turn,
    so a walk that the program's or the plug-in's end stopped, or whose answer never arrived (the
    plug-in's message loop gone), leaves the next ask free to walk. Any thread; a walk under way
    keeps what it needs of the object, and its answer goes where arrive says. */
template <typename Result>
class InTurn
{
public:
    InTurn(std::function<Result()> work, std::function<void(Result)> arrive)
        : turns(std::make_shared<Turns>(std::move(work), std::move(arrive)))
    {
    }

    void ask()
    {
        const std::lock_guard<std::mutex> guard(turns->lock);
        if (turns->walking)
            turns->again = true;
        else
            turns->walking = launch(turns);
    }

    /** True while a walk is under way (its answer may still be on its way after it). */
    bool isWalking()
    {
        const std::lock_guard<std::mutex> guard(turns->lock);
        return turns->walking;
    }

private:
    /** What the walks share with their threads, which keep it while they run. */
    struct Turns
    {
        Turns(std::function<Result()> w, std::function<void(Result)> a) : work(std::move(w)), arrive(std::move(a)) {}
        std::function<Result()> work;
        std::function<void(Result)> arrive;
        std::mutex lock;
        bool walking = false, again = false;
    };

    /** The lock held. */
    static bool launch(const std::shared_ptr<Turns>& turns)
    {
        return DetachedThread::launch([turns] {
            auto result = std::make_shared<Result>(turns->work());
            // A walk the quit or the plug-in's end stopped hands nothing on: what it found is
            // partial, and nothing walks after it.
            const bool stopped = WorkerStop::requested();
            if (!stopped)
                juce::MessageManager::callAsync([turns, result] { turns->arrive(std::move(*result)); });
            const std::lock_guard<std::mutex> guard(turns->lock);
            turns->walking = turns->again && !stopped && launch(turns);
            turns->again = false;
        });
    }

    std::shared_ptr<Turns> turns;
};

template <typename Result>
bool beside(std::function<Result()> work, std::function<void(Result)> arrive)
{
    return DetachedThread::launch([work = std::move(work), arrive = std::move(arrive)]() mutable {
        auto result = std::make_shared<Result>(work());
        // A walk the quit or the plug-in's end stopped hands nothing on: what it found is partial.
        if (WorkerStop::requested())
            return;
        juce::MessageManager::callAsync([result, arrive = std::move(arrive)] { arrive(std::move(*result)); });
    });
}
} // namespace FolderWalk
