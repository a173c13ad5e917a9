/*
 * Removes a preset file together with its counterpart from the other limiter pass, while keeping
 * the deletion records in step. findPartnerFile looks the counterpart up by preset name;
 * deleteWithPartner logs the uuids, removes the files and then takes back the new records of files
 * that stayed. The partner must be looked up before the deletion, because the name to match is
 * read from the preset file.
 */
#include "services/presets/PresetDeletion.h"

#include "common/FolderWalk.h"
#include "common/StoredFile.h"

#include "services/presets/PresetDeletions.h"
#include "services/presets/PresetSavePlan.h"
#include "services/presets/PresetService.h"

namespace PresetDeletion
{
namespace
{
// Logs the uuid; true when this call added it (so it is this call's to withdraw).
bool logAdded(const juce::String& uuid)
{
    if (uuid.isEmpty())
        return false;
    // Held over both calls so that no other thread can list the uuid between the check and the
    // write; the lock is re-entrant, so logDeletion may take it again. The check is needed because
    // logDeletion also returns true for a uuid already listed.
    const juce::ScopedLock lock(PresetDeletionManifest::getLock());
    const bool listed = PresetDeletionManifest::readDeletedUuids().count(uuid) > 0;
    return PresetDeletionManifest::logDeletion(uuid) && !listed;
}
} // namespace

bool isTwoPassLimiterGroup(const juce::String& groupId)
{
    return PresetSavePlan::syncedCounterpartGroup(groupId.toUpperCase()).isNotEmpty();
}

juce::String matchingName(const juce::File& presetFile)
{
    if (const auto root = PresetService::parsePresetFile(presetFile))
        if (root->hasAttribute("name"))
            return root->getStringAttribute("name");
    return presetFile.getFileNameWithoutExtension();
}

juce::File findPartnerFile(const juce::File& presetFile, const juce::String& folderGroup, const juce::File& limiterRoot)
{
    const auto partnerGroup = PresetSavePlan::syncedCounterpartGroup(folderGroup);
    if (partnerGroup.isEmpty())
        return {};
    const auto folder = limiterRoot.getChildFile("USER").getChildFile(partnerGroup);
    if (!folder.isDirectory())
        return {};

    // A preset that does not parse is still matched, by its file name, whereas candidates that do
    // not parse are skipped.
    const auto name = matchingName(presetFile);
    for (const auto& file : FolderWalk::filesIn(folder, "*.xml"))
    {
        const auto root = PresetService::parsePresetFile(file);
        if (root == nullptr)
            continue;
        const auto candidate =
            root->hasAttribute("name") ? root->getStringAttribute("name") : file.getFileNameWithoutExtension();
        if (candidate == name)
            return file;
    }
    return {};
}

Outcome deleteWithPartner(const juce::File& presetFile, const juce::File& partnerFile, const FileRemover& removeFile)
{
    const FileRemover remove = removeFile ? removeFile : [](const juce::File& file) {
        return StoredFile::removeOrHold(file, StoredFile::Kind::item);
    };
    Outcome outcome;
    const bool hasPartner = partnerFile.existsAsFile() && partnerFile != presetFile;

    const auto uuid = PresetDeletionManifest::extractUuidFromPreset(presetFile);
    const auto partnerUuid = hasPartner ? PresetDeletionManifest::extractUuidFromPreset(partnerFile) : juce::String();
    const bool addedOwn = logAdded(uuid);
    // With one uuid in both files the record counts as the preset's own, so a failed partner
    // removal leaves it listed.
    const bool addedPartner = partnerUuid != uuid && logAdded(partnerUuid);

    juce::StringArray withdraw;
    if (!remove(presetFile))
    {
        if (addedOwn)
            withdraw.add(uuid);
        if (addedPartner)
            withdraw.add(partnerUuid);
    }
    else
    {
        outcome.deleted = true;
        if (hasPartner)
        {
            outcome.partnerDeleted = remove(partnerFile);
            if (!outcome.partnerDeleted && addedPartner)
                withdraw.add(partnerUuid);
        }
    }

    // One call for all of them, so the record file is rewritten at most once here.
    if (!withdraw.isEmpty())
        PresetDeletionManifest::removeUuids(withdraw);
    return outcome;
}
} // namespace PresetDeletion
