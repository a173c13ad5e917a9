#pragma once
// Tells of changes to the files of a few folders, whoever makes them: this process, another instance
// of the program, a plug-in in a host sharing the listener's home. A thread of its own sleeps
// until the system has something to tell (inotify on Linux; elsewhere it looks at the folders'
// times every pollMs), so the watch costs nothing while nothing changes, and it never lists a
// folder: only the names the system gives are matched.
//
// A folder that does not exist yet is watched for from the nearest folder above it that does, and
// taken on once it is made; one that goes (removed, renamed) is watched for again. Its coming and
// its going count as changes, as do a matching file made, written and closed, renamed in or out, or
// removed.

#include "common/Liveness.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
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
    /** Where the system tells of no changes: how often the folders' times are looked at. */
    static constexpr int pollMs = 2000;

    /** Starts watching. changed is called on the message thread, once for the changes of each
        gathering, and never after the watch is destroyed. */
    FolderChangeWatch(std::vector<Folder> folders, std::function<void()> changed);
    /** Stops the thread and waits for it (it wakes at once). */
    ~FolderChangeWatch();

    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    /** Whether the thread runs (false where no thread or no watch could be had: nothing is told). */
    bool watching() const noexcept;

    struct Shared;

private:
    Liveness liveness;
    std::shared_ptr<Shared> shared;
};
