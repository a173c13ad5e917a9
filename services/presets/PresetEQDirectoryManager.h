#pragma once

#include "services/presets/PresetFolderTree.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The folder map of the hearing-correction presets: the tree "preset/Eq" of the shared folder
// with a "FACTORY" and a "USER" side, each holding one folder per EQ group. Built once on first
// use; folders are created only by ensureDirectoriesExist.
class PresetEQDirectoryManager
{
public:
    static constexpr int numGroupFolders = 12;

    struct GroupFolder
    {
        const char* folder;
        const char* groupId;
    };

    // Folder name and group identifier, in folder-index order ("FULL" / "EQ_FULL" first).
    static const std::array<GroupFolder, numGroupFolders>& getGroupFolders();

    struct EQPresetDirectoryStructure : PresetFolderTree<numGroupFolders>
    {
        static EQPresetDirectoryStructure forRoot(const juce::File& root);

        // Creates the shared preset folder, "preset/Eq" and every missing folder of the map.
        void ensureDirectoriesExist() const;

        // The group's folder on the chosen side, by the upper-cased identifier; any other
        // identifier gives the "FULL" folder. Creates nothing.
        juce::File getDirectoryForGroup(const juce::String& groupId, bool factory) const;
    };

    static PresetEQDirectoryManager& getInstance();

    const EQPresetDirectoryStructure& getDirectories() const { return directories; }

    // The 12 EQ group identifiers in folder order, a new list each call.
    static std::vector<juce::String> getAllEQCategories();

private:
    PresetEQDirectoryManager();

    EQPresetDirectoryStructure directories;
};
