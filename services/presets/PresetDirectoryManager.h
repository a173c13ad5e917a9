#pragma once

#include "services/presets/PresetFolderTree.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The folder map of the limiter-side presets (group presets and full-state presets): the tree
// "preset/Limiter" of the shared folder with a "FACTORY" and a "USER" side, each holding one
// folder per preset group. The one instance is built on first use; its paths are computed once
// and never refreshed. Folders are created only by ensureDirectoriesExist (and by
// getFullStateDirectory, which runs it first).
class PresetDirectoryManager
{
public:
    static constexpr int numGroupFolders = 18;

    // The group folder names, in folder-index order ("FULL_STATE" first).
    static const std::array<const char*, numGroupFolders>& getGroupFolderNames();

    struct PresetDirectoryStructure : PresetFolderTree<numGroupFolders>
    {
        // The map for a tree rooted at the given folder.
        static PresetDirectoryStructure forRoot(const juce::File& root);

        // Creates the shared preset folder, "preset/Limiter" and every missing folder of the map.
        void ensureDirectoriesExist() const;

        // The group's folder on the chosen side: the upper-case id names the folder; "global",
        // "multiband" and "safety" (any case) name their columns; anything else gives
        // "FULL_STATE". Creates nothing.
        juce::File getDirectoryForGroup(const juce::String& groupId, bool factory) const;
    };

    static PresetDirectoryManager& getInstance();

    const PresetDirectoryStructure& getDirectories() const { return directories; }

    // Creates the map's folders, then returns the "FULL_STATE" folder of the chosen side.
    static juce::File getFullStateDirectory(bool factory);

    // The 17 listed group identifiers (every folder but "SOFT_COLUMN"), a new list each call.
    static std::vector<juce::String> getAllCategories();

private:
    PresetDirectoryManager();

    PresetDirectoryStructure directories;
};
