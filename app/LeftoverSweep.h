#pragma once
// What writes and downloads cut short by a crash or a kill left behind, removed once per process
// on a thread of its own, so that neither the window nor a host opening the editor waits for it:
// the temporaries of the atomic writer (AtomicTextFile::removeStaleTemporaries: only those in the
// form it makes, whose writer's lock is gone) in the product and shared trees and the preset trees
// wherever they lie, the staging folders of stimulus downloads that no download holds, the token
// store's folder (its writers hold a lock) and the installer's partial files; and the folders of
// killed sessions in the listener's private folder (SessionPresetFolder::clearStale, which leaves
// those of sessions that still run). The walk never follows a link, never leaves those folders,
// and stops at a depth, a count of entries and a time (FolderWalk), or when the program ends.
// Nothing is removed by its name alone: a file a listener or another program named like one of
// these stays.

#include "common/FolderWalk.h"

#include <functional>

namespace LeftoverSweep
{
/** Starts the sweep on a thread of its own, the first time it is called in the process; later
    calls do nothing. */
void removeOnce();

/** The sweep itself, on the calling thread (tests; the thread of removeOnce): returns how many
    files and folders went. Each swept folder (and the staging folders) is walked within an
    allowance of its own, made by `allowance`; a stop or the quit ends the whole sweep. */
int removeNow();
int removeNow(const std::function<FolderWalk::Budget()>& allowance);

/** The folders swept for temporaries, each once: the product folder (and its real-home copy), the
    shared folder and the preset trees, less any that lies inside another of them. */
juce::Array<juce::File> sweptFolders();
} // namespace LeftoverSweep
