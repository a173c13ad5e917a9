// Synced limiter-stage presets: after a preset is saved for one limiter stage, its counterpart for
// the other stage is written as a parameter-group preset of that stage's group, from the current
// values of the source stage.

#include "services/presets/PresetService.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "common/PresetParameterGroupManager.h"
#include "params/ParamIds.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetSyncMapper.h"

#include <set>

namespace
{
bool isStageTwoThreshold(const juce::String& id)
{
    return id == ParamIds::thresholdLimiter2Slot1 || id == ParamIds::thresholdSimpleLimiter2Slot1
           || id == ParamIds::standardThresholdL2S1 || id == ParamIds::enhancedThresholdL2S1;
}

// Where the synced preset goes. The text is written to primary; when that fails it goes to
// fallback instead (when set). A copy of the preset under another file name (retire) is removed
// only once the new text is on disk. versionSource is the file whose version counts on.
struct Destination
{
    juce::File primary;
    juce::File fallback;
    juce::File retire;
    juce::File versionSource;
};

Destination chooseDestination(const juce::File& existing, const juce::File& proper, const juce::String& uuid)
{
    if (existing == juce::File() || existing == proper)
        return {proper, {}, {}, proper};

    // Nothing at the proper path, or a folder there: the preset moves to its proper name, or
    // stays where it is when it cannot.
    if (!proper.existsAsFile())
        return {proper, existing, existing, existing};

    // The proper path holds the same preset: that copy is rewritten and the other one goes.
    if (getPresetUuidForWrite(proper, {}) == uuid)
        return {proper, {}, existing, proper};

    // The proper path holds another preset: it is left alone.
    return {existing, {}, {}, existing};
}
} // namespace

PresetService::SaveResult PresetService::saveSyncedLimiterPreset(const juce::String& presetName,
                                                                 const juce::String& sourceGroupId,
                                                                 const juce::String& targetGroupId,
                                                                 juce::AudioProcessorValueTreeState& mainTree)
{
    SaveResult result;

    const auto source = toCanonicalGroupId(sourceGroupId);
    const auto target = toCanonicalGroupId(targetGroupId);
    const auto sourceGroup = PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(source);
    const auto targetGroup = PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(target);
    if (targetGroup.parameterIds.empty())
    {
        result.errorMessage = "No parameters found for target group: " + target;
        return result;
    }

    const bool sourceIsStage1 = source.contains("_L1");
    const bool targetIsStage2 = target.contains("_L2");

    const auto folder = PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(target, false);
    if (!folder.isDirectory() && !PathConstants::createFolder(folder))
    {
        result.errorMessage = "Could not create target directory for: " + target;
        return result;
    }

    const auto existing = findPresetFileByXmlNameInDirectory(folder, presetName);
    const auto uuid = getPresetUuidForWrite(existing, {});
    const auto proper = folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(presetName, uuid));
    const auto destination = chooseDestination(existing, proper, uuid);

    juce::XmlElement root("PARAMETERS");
    root.setAttribute("name", presetName);
    root.setAttribute("description", "User " + target + " preset (synced)");
    root.setAttribute("category", target);
    root.setAttribute("parameterGroupId", target);
    root.setAttribute("isFactory", 0);
    root.setAttribute("version", getNextPresetVersion(destination.versionSource));
    root.setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));
    root.setAttribute("syncedFrom", source);
    root.setAttribute("lookupId", target);
    root.setAttribute("preset_uuid", uuid);

    const std::set<std::string> sourceIds(sourceGroup.parameterIds.begin(), sourceGroup.parameterIds.end());
    const auto& mapper = PresetSyncMapper::getInstance();

    int written = 0;
    for (const auto& idText : targetGroup.parameterIds)
    {
        const juce::String id(idText);
        if (targetIsStage2 && id == ParamIds::enabledSimpleLimiter2Slot1)
        {
            root.setAttribute(id, 1);
            ++written;
            continue;
        }
        if (targetIsStage2 && isStageTwoThreshold(id))
        {
            auto* own = mainTree.getParameter(id);
            if (sourceIsStage1 || own == nullptr)
            {
                root.setAttribute(id, 0.0);
                ++written;
            }
            else if (saveParameterToXml(own, id, &root))
            {
                ++written;
            }
            continue;
        }

        const auto counterpart = sourceIsStage1 ? mapper.stage1For(id) : mapper.stage2For(id);
        if (counterpart.isNotEmpty() && sourceIds.count(counterpart.toStdString()) > 0)
            if (auto* partner = mainTree.getParameter(counterpart))
            {
                if (saveParameterToXml(partner, id, &root))
                    ++written;
                continue;
            }

        if (auto* own = mainTree.getParameter(id))
            if (saveParameterToXml(own, id, &root))
                ++written;
    }

    if (written == 0)
    {
        result.errorMessage = "No parameters saved for synced preset: " + target;
        return result;
    }

    // JUCE's default text form: UTF-8 declaration, CRLF line ends, attributes wrapped at 60.
    const auto text = root.toString();
    auto file = destination.primary;
    bool ok = AtomicTextFile::write(file, text);
    if (!ok && destination.fallback != juce::File())
    {
        file = destination.fallback;
        ok = AtomicTextFile::write(file, text);
    }
    if (!ok)
    {
        result.errorMessage = "Failed to write synced preset file: " + file.getFullPathName();
        return result;
    }
    if (destination.retire != juce::File() && destination.retire != file)
        (void) StoredFile::removeOrHold(destination.retire, StoredFile::Kind::item);

    result.success = true;
    result.parametersSaved = written;
    result.filePath = file.getFullPathName();
    return result;
}
