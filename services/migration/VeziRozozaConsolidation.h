#pragma once
// Pure-theory presets (generated from a hearing profile, marked by "preset_source" or by a name
// starting with "Vezi_Rozoza") are full presets in the user folder of full presets, and a
// profile may have several. The consolidation keeps the newest one per hearing profile and
// deletes the others, recording each deleted id in the preset deletion record first, so that
// the preset sync removes the server copies too. Every call lists the folder; a file is read again
// only once it changed (PresetFolderRecords).

#include "processor/migration/MigrationTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Migration::VeziRozozaConsolidation
{
/** One pure-theory preset file. */
struct Entry
{
    juce::File file;
    /** "avg:" + the average-profile reference, or "test:" + the hearing-test profile path. */
    juce::String profileKey;
    /** Last change, milliseconds since 1970-01-01 UTC. */
    juce::int64 updatedAtMs = 0;
};

/** Every pure-theory preset directly in the user full-preset folder, in listing order; legacy
    copies of the profile-blob re-clean and presets without a profile are left out. */
std::vector<Entry> scan();

/** The entries to delete: per profile key (ascending), all but the newest (ties: the smaller
    file name is kept). */
std::vector<Entry> duplicates(const std::vector<Entry>& entries);

/** The migration's definition with its sign-in precondition. */
Definition makeDefinition(std::function<bool()> isSignedIn, std::function<void()> requestSignIn);
} // namespace Migration::VeziRozozaConsolidation
