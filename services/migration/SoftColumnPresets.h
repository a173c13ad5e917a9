#pragma once
// The soft safety stage's user presets once lived in one category folder, SOFT_COLUMN; they now
// belong in SOFT_LEGACY or SOFT_MVP2 by their "softSafetyAlgorithm". Two migrations work on the
// old folder:
//  - the move rewrites every old file into the category of its algorithm with a raised version
//    and deletes the old file;
//  - the stale-copy clean-up deletes an old file whose newer copy (same "preset_uuid", higher
//    "version") already lies in one of the two new categories.
// A file counts for the clean-up when it has a newer copy and for the move otherwise. Each call
// lists the three folders once and looks up every newer copy in what it read, so that it costs the
// number of files, not its square; what a file holds is read again only once it changed
// (PresetFolderRecords). The old folder is removed once a run has emptied it, and only then: what
// the listener keeps beside the presets (a note, a sync tool's marker, a link) keeps it.

#include "processor/migration/MigrationTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Migration::SoftColumnPresets
{
/** <shared>/preset/Limiter/USER/SOFT_COLUMN; creates nothing. */
juce::File sourceDirectory();
/** <shared>/preset/Limiter/USER/<name>; creates nothing. */
juce::File targetDirectory(const char* name);

/** The "*.xml" files directly in the source folder, in listing order; empty without it. */
std::vector<juce::File> sourceFiles();

/** The first copy in SOFT_LEGACY, then SOFT_MVP2 (each in listing order), with the file's
    "preset_uuid" and a higher "version"; newerVersion gets its version. An empty File (and 0)
    when there is none. */
juce::File newerCopyOf(const juce::File& file, int& newerVersion);

/** Removes the source folder when nothing but what the program itself left there (a temporary of a
    write cut short, which goes first) is in it; anything else, hidden or not, keeps it whole. True
    when no folder is left. */
bool removeSourceDirIfEmpty();

/** Forgets what was read of the three folders, as at the start of a process (tests, benchmarks). */
void forgetWhatWasRead();

/** The clean-up's detect and run; the registration completes the definition. */
Definition makeStaleCopiesDefinition();
/** The move's detect and run with its sign-in precondition. */
Definition makeDefinition(std::function<bool()> isSignedIn, std::function<void()> requestSignIn);
} // namespace Migration::SoftColumnPresets
