#pragma once
// Walking a folder tree the listener may have put anything in: links to folders far away or to
// the folder itself, deep trees, a library of ten thousand files. The walk never follows a link
// (every entry is looked at with lstat semantics and every folder is opened relative to its parent
// without following one), so it never leaves the folder it starts from, and it stops at a depth,
// a count of entries and a time, or when asked to. The folder it starts from is opened as its path
// names it, links in that path included: that is where the program keeps its files.

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>

namespace FolderWalk
{
/** What one walk, or several sharing it, may spend: entries looked at, time, depth. */
class Budget
{
public:
    /** maxDepth: how many folders below a walk's folder are entered (0: the folder alone);
        stop: asked before each entry, the walk ends once it says true. */
    Budget(int maxEntries, int timeMs, int maxDepth, std::function<bool()> stop = {});

    /** A budget for a walk of one folder alone (no folder below it entered) whose entries are
        counted in shared: spent when shared is, and only then. */
    static Budget oneFolderWithin(Budget& shared);

    /** Counts one entry; false (and nothing counted) once the entries or the time are spent or
        stop says so. */
    bool take();
    /** True once take() has refused. */
    bool spent() const noexcept { return exhausted; }
    int depthLimit() const noexcept { return maxDepth; }
    int entriesTaken() const noexcept { return taken; }

private:
    int maxEntries, maxDepth, taken = 0;
    std::chrono::steady_clock::time_point deadline;
    std::function<bool()> stop;
    bool exhausted = false;
};

/** One entry of a folder met by the walk: its name in the folder open at folderFd, its status
    (the entry itself, a link not followed), its path, and how deep its folder lies (0: the
    walk's folder). */
struct Entry
{
    int folderFd;
    const char* name;
    const struct stat& info;
    juce::File file;
    int depth;
};

/** Calls visit for every entry of the folder and of the real folders below it down to the
    budget's depth, a folder before what it holds; never enters a link, nor a folder on another
    device than the walk's folder (a mount inside it is none of it). visit may remove the entry
    it is given (unlinkat on folderFd), never another. True when the walk met every entry; false
    when the budget ran out, the depth hid something, or the folder could not be opened (nothing
    visited; a missing folder is a complete walk of nothing). */
bool walk(const juce::File& folder, Budget& budget, const std::function<void(const Entry&)>& visit);

/** Removes the entry name of the folder open at folderFd and, when it is a real folder, everything
    in it, never following a link (a link goes, what it leads to stays), within the budget (its depth
    does not apply: the tree goes whole or, once the budget is spent, stays in part). True when
    nothing stands at the name afterwards. */
bool removeTree(int folderFd, const char* name, Budget& budget);
} // namespace FolderWalk
