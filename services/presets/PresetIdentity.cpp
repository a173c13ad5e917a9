/*
 * Answers questions about a preset's identity by parsing the file anew on each call; nothing is
 * cached, so an answer holds only until the file changes. The lookups find a file by what its root
 * element says, not by its file name. The uuid and version functions supply the values for the
 * next write, and the last function renames a file, using the stored uuid to decide whether an
 * occupied name may be replaced.
 */
#include "services/presets/PresetIdentity.h"

#include "services/presets/PresetService.h"
#include "common/FolderWalk.h"
#include "common/StoredFile.h"
#include "common/UuidUtils.h"
#include "services/presets/PresetFilenameUtils.h"

#include <filesystem>
#include <system_error>

#include <limits>

juce::File findPresetFileByXmlNameInDirectory(const juce::File& folder, const juce::String& name)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    for (const auto& file : FolderWalk::filesIn(folder, "*.xml"))
    {
        const auto root = PresetService::parsePresetFile(file);
        if (root == nullptr)
            continue;
        // The comparison is case-sensitive, so "Warm" does not find "warm". If two files carry the
        // same name, the first one the walk yields wins.
        if (root->getStringAttribute("name") == name)
            return file;
    }
    return {};
}

juce::File findPresetFileByUuidInDirectory(const juce::File& folder, const juce::String& uuid)
{
    // Without the test for an empty uuid, a file carrying an empty "preset_uuid" attribute would
    // count as a match.
    if (uuid.isEmpty() || folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    for (const auto& file : FolderWalk::filesIn(folder, "*.xml"))
        if (const auto root = PresetService::parsePresetFile(file))
            if (root->hasAttribute("preset_uuid") && root->getStringAttribute("preset_uuid") == uuid)
                return file;
    return {};
}

juce::String getPresetUuidForWrite(const juce::File& file, const juce::String& candidate)
{
    if (UuidUtils::isValidUuid(candidate))
        return candidate;

    if (const auto root = PresetService::parsePresetFile(file))
    {
        const auto stored = root->getStringAttribute("preset_uuid");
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
            // Adding 1 to the largest int would overflow, which is undefined for signed values, so
            // the version stays there; otherwise 4 becomes 5. Text that is not a number reads as 0
            // and gives 1.
            return stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
        }
    return 1;
}

juce::String getCurrentTimestampISO()
{
    return juce::Time::getCurrentTime().toISO8601(true);
}

juce::String getPresetUuidFromXmlIfValid(const juce::File& file)
{
    if (const auto root = PresetService::parsePresetFile(file))
    {
        const auto stored = root->getStringAttribute("preset_uuid");
        if (UuidUtils::isValidUuid(stored))
            return stored;
    }
    return {};
}

namespace
{
bool isSameFileOnDisk(const juce::File& a, const juce::File& b)
{
    // The error_code overload reports failure instead of throwing; a target that does not exist
    // yet therefore counts as a different file.
    std::error_code error;
    const bool same =
        std::filesystem::equivalent(a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
    return !error && same;
}

// rename(2) replaces an existing target in one step: there is never a moment without either copy.
bool replaceByRename(const juce::File& source, const juce::File& target)
{
    std::error_code error;
    std::filesystem::rename(source.getFullPathName().toStdString(), target.getFullPathName().toStdString(), error);
    return !error;
}
} // namespace

void renamePresetFileToSuggestedFilenameIfSafe(const juce::File& file, const juce::String& suggestedName,
                                               const juce::String& uuid)
{
    if (!file.existsAsFile())
        return;

    const auto leaf = PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(suggestedName);
    if (leaf.isEmpty())
        return;

    const auto target = file.getParentDirectory().getChildFile(leaf);
    if (target.getFullPathName() == file.getFullPathName() || isSameFileOnDisk(target, file))
        return;

    if (!target.existsAsFile())
    {
        // A folder may stand under the target name; it is neither a file to compare nor a free
        // name, so nothing is moved.
        if (!target.exists())
            (void) StoredFile::moveOrHold(file, target,
                                          StoredFile::Kind::item); // a refused move leaves the file where it is
        return;
    }

    const auto targetUuid = getPresetUuidFromXmlIfValid(target);
    // The test for a non-empty value matters: otherwise an empty uuid argument would equal the
    // empty result of a target without a valid uuid, and that unrelated file would be overwritten.
    if (targetUuid.isNotEmpty() && targetUuid == uuid)
        replaceByRename(file, target);
}
