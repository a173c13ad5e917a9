#pragma once
// Tells of changes to the files of a few folders, whoever makes them: this process, another instance
// of the program, a plug-in in a host sharing the listener's home. A thread of its own sleeps
// until the system has something to tell (inotify on Linux), so the watch costs nothing while
// nothing changes, and it never lists a folder the system watches: only the names the system gives
// are matched.
//
// Where the system will not watch a folder (on Linux: no inotify instance to be had, or no watch,
// because another program of the user holds them all; elsewhere never), the folder and its
// matching files are looked at every pollMs instead, and the system is asked again each time: the
// watch follows as long as the folders can be read at all, only later.
//
// A folder that does not exist yet is watched for from the nearest folder above it that does, and
// taken on once it is made; one that goes (removed, renamed) is watched for again. Its coming and
// its going count as changes, as do a matching file made, written and closed, renamed in or out, or
// removed.

#include "common/Liveness.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FolderChangeWatch
{
public:
    struct Folder
    {
        juce::File folder;
        /** The names that count, as wildcards separated by ";" ("*.json;save-*.json"); case counts. */
        juce::String wildcards;
    };

    /** The changes gathered for this long are told at once. */
    static constexpr int gatherMs = 200;
    /** Where the system does not watch a folder: how often it and its files are looked at. */
    static constexpr int pollMs = 2000;

    /** Starts watching: every change made after the constructor returns is told (the system's
        watches are in place by then, and what is looked at instead has been seen once). changed
        is called on the message thread, once for the changes of each gathering, and never after
        the watch is destroyed. lookEveryMs: how often a folder the system does not watch is looked
        at. */
    FolderChangeWatch(std::vector<Folder> folders, std::function<void()> changed, int lookEveryMs = pollMs);
    /** Stops the thread and waits for it (it wakes at once). */
    ~FolderChangeWatch();

    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    /** Whether the thread runs (false where no thread could be had: nothing is told). */
    bool watching() const noexcept;

    /** How many of the folders are looked at every pollMs now, the system refusing to watch them. */
    int foldersLookedAt() const noexcept;

    /** What the folders hold now of what the watch tells of, as a look sees it (each folder, each
        matching file's identity, time and size, and the text of a file of a few bytes, as a stamp
        is): two looks differ wherever a change the watch would tell came between them. Any thread;
        lists each folder once. */
    static std::vector<std::string> lookAt(const std::vector<Folder>& folders);

    struct Shared;

private:
    Liveness liveness;
    std::shared_ptr<Shared> shared;
};
