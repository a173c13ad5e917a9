/*
 * Looks a group up regardless of case and falls back in two steps, first to FULL_STATE and then to
 * an empty record.
 */
#include "common/PresetParameterGroupManager.h"

namespace PresetParameterGroups
{
PresetGroupInfo PresetParameterGroupManager::getParameterGroup(const juce::String& groupId)
{
    const auto key = groupId.toUpperCase().toStdString();
    if (auto it = PRESET_GROUPS.find(key); it != PRESET_GROUPS.end())
        return it->second;
    if (auto it = PRESET_GROUPS.find("FULL_STATE"); it != PRESET_GROUPS.end())
        return it->second;
    return {};
}
}
