#pragma once
// Walking a folder tree the listener may have put anything in: links to folders far away or to
// the folder itself, deep trees, a library of ten thousand files. It is the program's one walk of
// a folder and what lies below it: every recursive listing goes through here.
//
// By default the walk never follows a link (every entry is looked at with lstat semantics and
// every folder is opened relative to its parent without following one), so it never leaves the
// folder it starts from. Where a listener links folders in on purpose (a music folder linked into
// the library), a walk may follow links to folders, each folder once however many links and
// mounts lead to it, so that it never goes round a loop; and never into what the system shows of
// itself (/proc, /sys, /dev, the kernel's own file systems) nor into a folder of another user. A
// walk that reads only what lies inside its folder follows the links that stay inside it alone.
// Every walk stops at a depth, a count of entries and a time, when asked to, and at once when its
// worker is asked to stop (the program quitting, a plug-in removed: WorkerStop). A walk its
// budget cut short is told (untoldCuts(), addCutListener): once for each tree, with where it
// stopped.
// The folder it starts from is opened as its path names it, links in that path included: that is
// where the program keeps its files.
//
// A listing of one folder is a walk too, with a budget of depth 0 (Budget::oneFolder, or
// Budget::oneFolderWithin for one listing of many that share an allowance).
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
#include <vector>

namespace FolderWalk
{
// The allowance of one walk of the listener's folders (a sweep, a listing): entries looked at,
// the time it may take, the folders below its folder it enters, and the bytes its kind checks may
// read.
inline constexpr int standardEntries = 200000;
inline constexpr int standardTimeMs = 10000;
inline constexpr int standardDepth = 12;
inline constexpr juce::int64 standardBytes = 16 * 1024 * 1024;

/** Why a budget refused: its entries, its time or its bytes were spent, its stop said so, or the
    worker was asked to stop (the program quitting, a plug-in removed). */
enum class Refusal
{
    none,
    entries,
    time,
    bytes,
    stop,
    quit
};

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

    /** A listing of one folder alone (no folder below it entered), with the standard entries,
        time and bytes. */
    static Budget oneFolder(std::function<bool()> stop = {});

    /** A budget for a walk of one folder alone (no folder below it entered) whose entries and
        bytes are counted in shared: spent when shared is, and only then, for shared's reason.
        shared outlives it. */
    static Budget oneFolderWithin(Budget& shared);

    /** Counts one entry; false (and nothing counted) once the entries or the time are spent, stop
        says so, or the calling thread's worker is asked to stop (WorkerStop::requested). */
    bool take();
    /** Counts bytes about to be read for the walk (a kind check's head): false, and nothing to be
        read, once the bytes are spent or take() would refuse. */
    bool takeBytes(juce::int64 bytes);
    /** True once take() or takeBytes() has refused (or, for a listing within a shared budget,
        once the shared one is spent). */
    bool spent() const noexcept { return exhausted || (shared != nullptr && shared->spent()); }
    /** Why it refused (none while it has not). */
    Refusal refusal() const noexcept { return why; }
    int depthLimit() const noexcept { return maxDepth; }
    int entriesTaken() const noexcept { return taken; }
    juce::int64 bytesTaken() const noexcept { return bytes; }
    /** The allowance: entries, time in ms, bytes (those of the shared budget for a listing within
        one). */
    int entryLimit() const noexcept { return shared != nullptr ? shared->entryLimit() : maxEntries; }
    int timeLimitMs() const noexcept { return shared != nullptr ? shared->timeLimitMs() : timeMs; }
    juce::int64 byteLimit() const noexcept { return shared != nullptr ? shared->byteLimit() : maxBytes; }

private:
    bool refuse(Refusal reason);

    int maxEntries, timeMs, maxDepth, taken = 0;
    juce::int64 maxBytes, bytes = 0;
    std::chrono::steady_clock::time_point deadline;
    std::function<bool()> stop;
    Budget* shared = nullptr;
    bool exhausted = false;
    Refusal why = Refusal::none;
};

/** How a walk treats a link to a folder. */
enum class Links
{
    stay,       // never entered: the walk stays inside its folder, and on its device
    followOnce, // entered, and so is a mount: each folder once, however many links lead to it
    inside      // as followOnce, but only where the link leads to a folder inside the walk's folder
                // (its real place, links resolved); a link to a file elsewhere is as no file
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
    link, nor a mount inside the walk's folder (another device, or a folder bound there: none of it);
    with Links::followOnce it enters links to folders and mounts too, but no folder twice (the
    walk's folder included); with Links::inside only those whose real place lies inside the walk's
    folder. A folder reached through a link or a mount (a folder of the same file system bound
    there too), and every folder below it, is entered only when it is the walking user's own, and never when it is /proc, /sys or /dev, lies in
    them, or is one of the kernel's own file systems (its tasks' links would lead anywhere).
    visit may remove the entry it is given (unlinkat on folderFd), never another. True when the
    walk met every entry; false when the budget ran out, the depth hid something, or the folder
    could not be opened (nothing visited; a missing folder is a complete walk of nothing). A walk
    cut by its entries, time, bytes or depth is recorded as a Cut; so is one that left out a folder
    for its owner (what the system shows of itself is left out without a word). */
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

/** The folders directly in the folder (a listing of one folder: budget's depth is not used) whose
    names match one of the wildcards, as files() matches them: real folders and links to folders
    (as JUCE lists folders), hidden ones included, in the folder's order. */
juce::Array<juce::File> folders(const juce::File& folder, const juce::String& wildcards, Budget& budget,
                                bool* complete = nullptr);

/** The files directly in the folder whose names match the wildcards, as files() lists them: a
    listing of the folder alone within Budget::oneFolder. */
juce::Array<juce::File> filesIn(const juce::File& folder, const juce::String& wildcards = "*");

/** The folders directly in the folder, as folders() lists them, within Budget::oneFolder. */
juce::Array<juce::File> foldersIn(const juce::File& folder, const juce::String& wildcards = "*");

/** Every entry directly in the folder whose name matches the wildcards (files, folders, links to
    anything: as JUCE lists files and folders), hidden ones included, in the folder's order, within
    Budget::oneFolder. */
juce::Array<juce::File> entriesIn(const juce::File& folder, const juce::String& wildcards = "*");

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

/** Removes what stands at file: the file, a link (not what it leads to), or a folder with all it
    holds, as removeTree removes it, within the standard budget. True when nothing stands there
    afterwards. */
bool remove(const juce::File& file);

/** Removes the entry name of the folder open at folderFd and, when it is a real folder, everything
    in it, never following a link (a link goes, what it leads to stays), within the budget (its depth
    does not apply: the tree goes whole or, once the budget is spent, stays in part). True when
    nothing stands at the name afterwards. */
bool removeTree(int folderFd, const char* name, Budget& budget);

/** A walk its budget cut short: what it left out is not in what it returned. */
struct Cut
{
    enum class Why
    {
        entries, // more entries than the budget's
        time,    // it took longer than the budget's time
        bytes,   // its kind checks would have read more than the budget's bytes
        depth,   // folders deeper than the budget's depth
        owner    // a folder reached through a link or a mount that is not the walking user's own
    };
    juce::File folder; // the walk's folder
    Why why = Why::entries;
    /** entries, time, bytes: the folder the walk was listing when it stopped (the rest of it, and
        what the walk would have met after it, were left out); depth: the first folder not entered;
        owner: the first link or mount (or folder below one) not entered for its owner. */
    juce::File leftOut;
    /** owner: the others the same walk did not enter for their owners, in the order it met them
        (with leftOut, at most namedForeignFolders), and how many it left out so in all. */
    std::vector<juce::File> alsoLeftOut;
    int leftOutCount = 1;
    /** The budget's allowance for why: entries, seconds, megabytes, or folders deep (owner: none). */
    juce::int64 limit = 0;

    /** Every folder it names as left out: leftOut, then alsoLeftOut. */
    std::vector<juce::File> namedLeftOut() const;
};

/** The most folders left out for their owners that one cut names; the others it counts. */
inline constexpr int namedForeignFolders = 5;

/** Told of each cut walk, once for each tree and reason (the first cut of a folder, of a folder in
    it or of one it lies in), on the thread of the walk; of a walk that left folders out for their
    owners, once for each such folder (a later walk that meets one not told yet tells it, with the
    others new). Returns an id for removeCutListener. Any thread. */
int addCutListener(std::function<void(const Cut&)> listener);
void removeCutListener(int id);
/** The cuts recorded in this process (once for each tree and reason) not yet told. */
std::vector<Cut> untoldCuts();
/** The listener was told of the cut: untoldCuts() no longer gives it. */
void markTold(const Cut& cut);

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
