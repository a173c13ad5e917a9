/*
 * Finds preset files by the name or UUID stored in their XML root and works out the UUID and
 * version the next write should carry. Each function parses the files anew through PresetService
 * and keeps no state, so an answer holds only until the folder changes.
 */
#include "presets/PresetIdentity.h"

#include "presets/PresetService.h"
#include "common/UuidUtils.h"

#include <limits>


juce::File findPresetFileByXmlNameInDirectory(const juce::File& folder, const juce::String& name)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    // Nothing sorts the entries: when two files carry the same name, the one the iteration yields
    // first wins.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.xml", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto root = PresetService::parsePresetFile(file);
        if (root == nullptr)
            continue;
        if (root->getStringAttribute("name") == name)
            return file;
    }
    return {};
}

juce::File findPresetFileByUuidInDirectory(const juce::File& folder, const juce::String& uuid)
{
    if (uuid.isEmpty() || folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.xml", juce::File::findFiles))
        if (const auto root = PresetService::parsePresetFile(entry.getFile()))
            if (root->hasAttribute("preset_uuid") && root->getStringAttribute("preset_uuid") == uuid)
                return entry.getFile();
    return {};
}

juce::String getPresetUuidForWrite(const juce::File& file, const juce::String& candidate)
{
    if (UuidUtils::isValidUuid(candidate))
        return candidate;

    if (const auto root = PresetService::parsePresetFile(file))
    {
        const auto stored = root->getStringAttribute("preset_uuid");
        // A stored value that is not a valid UUID is passed over, and the file gets a new
        // identity.
        if (UuidUtils::isValidUuid(stored))
            return stored;
    }
    return UuidUtils::generateUuidV4();
}

int getNextPresetVersion(const juce::File& file)
{
    if (const auto root = PresetService::parsePresetFile(file))
        if (root->hasAttribute("version"))
        {
            const int stored = root->getIntAttribute("version");
            // A stored 7 gives 8; the largest int stays as it is, because adding 1 would overflow.
            return stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
        }
    return 1;
}
