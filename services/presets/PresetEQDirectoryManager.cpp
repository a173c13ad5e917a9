/*
 * Lays out the folders of the EQ presets from one table that pairs each folder name with a group
 * identifier. A row's position is the index that layOut, folderAt and the identifier lookup share,
 * so reordering rows moves both sides together. The paths are worked out when the singleton is
 * first asked for, and creating the folders is a separate call.
 */
#include "services/presets/PresetEQDirectoryManager.h"

#include "common/PathConstants.h"

const std::array<PresetEQDirectoryManager::GroupFolder, PresetEQDirectoryManager::numGroupFolders>&
PresetEQDirectoryManager::getGroupFolders()
{
    static constexpr std::array<GroupFolder, numGroupFolders> folders = {{
        {"FULL", "EQ_FULL"},
        {"BASE", "HC_BASE"},
        {"PROFILE", "PROFILE"},
        {"MBE_REF", "MBE_REF"},
        {"MBE_HTB", "MBE_HTB"},
        {"MBE_MSM", "MBE_MSM"},
        {"MBE_MSS", "MBE_MSS"},
        {"MBE_MS", "MBE_MS"},
        {"MBE_LRP", "MBE_LRP"},
        {"MBE_LRL", "MBE_LRL"},
        {"MBE_LRR", "MBE_LRR"},
        {"MBE_CR", "MBE_CR"},
    }};
    return folders;
}

PresetEQDirectoryManager::EQPresetDirectoryStructure
PresetEQDirectoryManager::EQPresetDirectoryStructure::forRoot(const juce::File& root)
{
    EQPresetDirectoryStructure s;
    // The table has numGroupFolders rows, the same constant that sizes the tree's arrays, so the
    // index stays in range.
    s.layOut(root, [](size_t i) { return getGroupFolders()[i].folder; });
    return s;
}

void PresetEQDirectoryManager::EQPresetDirectoryStructure::ensureDirectoriesExist() const
{
    createFolders("preset/Eq");
}

juce::File PresetEQDirectoryManager::EQPresetDirectoryStructure::getDirectoryForGroup(const juce::String& groupId,
                                                                                      bool factory) const
{
    // Matching is against groupId, not the folder name: "hc_base" becomes "HC_BASE" and gives the
    // folder "BASE", while "base" matches no row and ends in "FULL".
    const auto upper = groupId.toUpperCase();
    const auto& folders = getGroupFolders();
    for (size_t i = 0; i < folders.size(); ++i)
        if (upper == folders[i].groupId)
            return folderAt(i, factory);
    return folderAt(0, factory); // "FULL" for identifiers the map does not know
}

PresetEQDirectoryManager::PresetEQDirectoryManager()
    : directories(EQPresetDirectoryStructure::forRoot(PathConstants::getEQPresetDirectoryRealPath()))
{
}

PresetEQDirectoryManager& PresetEQDirectoryManager::getInstance()
{
    static PresetEQDirectoryManager instance;
    return instance;
}

std::vector<juce::String> PresetEQDirectoryManager::getAllEQCategories()
{
    std::vector<juce::String> ids;
    for (const auto& folder : getGroupFolders())
        ids.emplace_back(folder.groupId);
    return ids;
}
