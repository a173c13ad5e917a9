#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The program's own factory presets, embedded in it, and their installation into the shared
// preset folders: the base full preset that the local preset generator starts from ("0_START.xml"
// in FACTORY/FULL of the OnyrOne tree), the twelve full-state presets of the preset slots and the
// moods (FACTORY/FULL_STATE of the limiter tree, under PathConstants::DefaultPresetSlots) and the
// crossfeed presets (FACTORY/CROSSFEED of the crossfeed tree).
//
// Installing writes only files that are missing. A file of the same name that is already there,
// whatever it holds (a newer factory file, one the listener edited or replaced), is never
// overwritten: each file is written to a hidden temporary sibling first and linked into place
// only where no file of that name exists, so not even a file that appears meanwhile is replaced.
namespace FactoryPresets
{
struct Entry
{
    juce::String fileName; // the file name in its folder, as the program looks it up
    juce::File folder;     // the factory folder it belongs in
};

/** Every embedded factory preset with its factory folder (folders are computed, not created). */
std::vector<Entry> entries();

/** The embedded bytes of a factory preset, by its file name; empty when there is none. */
juce::MemoryBlock embeddedFile(const juce::String& fileName);

struct Outcome
{
    juce::StringArray written; // full paths of the files installed now
    juce::StringArray kept;    // full paths of the files that were already there, untouched
    juce::StringArray failed;  // full paths that could not be written (folder or disk)
    bool ok() const { return failed.isEmpty(); }
};

/** Installs every factory preset that is missing from its folder, creating the folders. */
Outcome installMissing();

/** The same for the factory presets of one folder alone (the crossfeed page's, for instance). */
Outcome installMissingIn(const juce::File& folder);
} // namespace FactoryPresets
