/*
 * Maps limiter group names to their preset folders, user or factory, under one root. The name
 * table fixes the index of each group: forRoot lays the folders out in its order, and
 * groupIndexFor searches the same table to find a folder again. The shared instance takes its root
 * path once, when it is first used.
 */
#include "services/presets/PresetDirectoryManager.h"

#include "common/PathConstants.h"
#include "services/presets/PresetService.h"

namespace
{
// Must match the place of "FULL_STATE" in the name table, since it serves both as the fallback and
// as the index for getFullStateDirectory.
constexpr size_t kFullStateIndex = 0;

// The folder index of a group: the canonical identifier the preset layer gives for the name in
// any case ("Global" -> "GLOBAL_COLUMN"), "FULL_STATE" for a name with no folder.
size_t groupIndexFor(const juce::String& groupId)
{
    const auto canonical = PresetService::toCanonicalGroupId(groupId.toLowerCase());
    const auto& names = PresetDirectoryManager::getGroupFolderNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (canonical == names[i])
            return i;
    return kFullStateIndex;
}
} // namespace

const std::array<const char*, PresetDirectoryManager::numGroupFolders>& PresetDirectoryManager::getGroupFolderNames()
{
    // New names may go anywhere after the first entry, and numGroupFolders has to grow with them:
    // a size larger than the list would leave null names at the end.
    static constexpr std::array<const char*, numGroupFolders> names = {
        "FULL_STATE",  "ONYR_PASS1_L1", "ONYR_PASS1_L2", "SIMPLE_L1",       "SIMPLE_L2",        "STANDARD_L1",
        "STANDARD_L2", "ENHANCED_L1",   "ENHANCED_L2",   "GLOBAL_COLUMN",   "MULTIBAND_COLUMN", "SOFT_COLUMN",
        "SOFT_LEGACY", "SOFT_MVP2",     "SAFETY_COLUMN", "METER_CONTAINER", "DRIVE_REDUCTION",  "ADAPT_IN",
    };
    return names;
}

PresetDirectoryManager::PresetDirectoryStructure
PresetDirectoryManager::PresetDirectoryStructure::forRoot(const juce::File& root)
{
    PresetDirectoryStructure s;
    s.layOut(root, [](size_t i) { return getGroupFolderNames()[i]; });
    return s;
}

void PresetDirectoryManager::PresetDirectoryStructure::ensureDirectoriesExist() const
{
    createFolders("preset/Limiter");
}

juce::File PresetDirectoryManager::PresetDirectoryStructure::getDirectoryForGroup(const juce::String& groupId,
                                                                                  bool factory) const
{
    // Makes no call to ensureDirectoriesExist, unlike getFullStateDirectory.
    return folderAt(groupIndexFor(groupId), factory);
}

PresetDirectoryManager::PresetDirectoryManager()
    : directories(PresetDirectoryStructure::forRoot(PathConstants::getLimiterPresetDirectoryRealPath()))
{
}

PresetDirectoryManager& PresetDirectoryManager::getInstance()
{
    static PresetDirectoryManager instance;
    return instance;
}

juce::File PresetDirectoryManager::getFullStateDirectory(bool factory)
{
    const auto& dirs = getInstance().getDirectories();
    // Runs on each call, so folders removed since the last one can be created again.
    dirs.ensureDirectoriesExist();
    return dirs.folderAt(kFullStateIndex, factory);
}

std::vector<juce::String> PresetDirectoryManager::getAllCategories()
{
    std::vector<juce::String> ids;
    // Gives 17 of the 18 names, in table order with "FULL_STATE" first.
    for (const auto* name : getGroupFolderNames())
        if (juce::String(name) != "SOFT_COLUMN") // has a folder, but is not offered as a category
            ids.emplace_back(name);
    return ids;
}
