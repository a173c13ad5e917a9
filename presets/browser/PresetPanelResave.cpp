// Rewriting a listed user preset from the current state: the dispatch by the
// preset's group, the branches that write their kind in place (parameter groups, macro, Quoz full,
// full state) with their uploads and notices, and the mood preset resave into its slot.

#include "presets/browser/PresetPanel.h"
#include "common/PathConstants.h"

#include "common/LocaleManager.h"
#include "net/MoodSlotResult.h"
#include "net/PresetCrudResult.h"
#include "net/TaskManager.h"
#include "common/StateKeys.h"
#include "params/ParamIds.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetContent.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetSavePlan.h"
#include "services/presets/PresetService.h"
#include "processor/ProcessorModels.h"

#include <cstdlib>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The identity a resave writes over the listed file: its uuid kept, its version counted on.
PresetSavePlan::Target inPlaceTarget(const PresetPanel::PresetInfo& info)
{
    // Both paths name the listed file, so the preset is replaced where it lies. The uuid and
    // version are worked out from that file, so the target has to be made before anything is
    // written to it.
    PresetSavePlan::Target target;
    target.existing = info.file;
    target.file = info.file;
    target.uuid = getPresetUuidForWrite(info.file, info.presetUuid);
    target.version = getNextPresetVersion(info.file);
    return target;
}

// Gives the name in single quotes followed by the translated suffix; callers append a version or
// the sync line.
juce::String resavedMessage(const juce::String& name)
{
    return "'" + name + "' " + text("presetpanel_resaved_local_suffix");
}

// Starts with a line break, so it can be added directly to a finished message.
juce::String syncLine()
{
    return "\n" + text("presetpanel_syncing_to_server");
}

// The eight stage-suffixed limiter groups are looked up by their lower-case aliases.
juce::String normalisedGroupId(const juce::String& groupId)
{
    // "Simple_L1" becomes "simple_l1", while "eq_full" becomes "EQ_FULL". stageCounterpart
    // compares with lower-case prefixes and endings, so it recognises a stage group only after
    // this step.
    const auto upper = groupId.toUpperCase();
    static const juce::StringArray stageGroups{"ONYR_PASS1_L1", "ONYR_PASS1_L2", "SIMPLE_L1",   "SIMPLE_L2",
                                               "STANDARD_L1",   "STANDARD_L2",   "ENHANCED_L1", "ENHANCED_L2"};
    return stageGroups.contains(upper) ? upper.toLowerCase() : upper;
}

// Gives the same group for the other limiter stage: "simple_l1" gives "simple_l2" and the reverse.
// An id outside the limiter families, such as "EQ_FULL", gives an empty string, and so does a
// limiter id with neither ending. The caller reads empty as nothing more to save.
juce::String stageCounterpart(const juce::String& id)
{
    const bool limiterFamily = id.upToFirstOccurrenceOf("_", false, false) == "onyr" || id.startsWith("onyr_pass1_")
                               || id.startsWith("simple_") || id.startsWith("standard_") || id.startsWith("enhanced_");
    if (!limiterFamily)
        return {};
    if (id.endsWith("_l1"))
        return id.dropLastCharacters(3) + "_l2";
    if (id.endsWith("_l2"))
        return id.dropLastCharacters(3) + "_l1";
    return {};
}

// Names the section an upload is filed under. The limiter class leaves the switch and shares the
// final return, so a class without a case of its own would also be sent as "limiter".
const char* pluginSectionOf(PresetContent::GroupClass groupClass)
{
    switch (groupClass)
    {
        case PresetContent::GroupClass::correction: return "eq";
        case PresetContent::GroupClass::crossfeed: return "crossfeed";
        case PresetContent::GroupClass::postDspEq: return "postdspeq";
        case PresetContent::GroupClass::limiterSide: break;
    }
    return "limiter";
}

// The mood slot a mood preset file belongs to: its one set mood switch, else the slot the cache
// records for its identity, else its name; 0 when none tells.
int resolveMoodSlot(const juce::XmlElement* root, const juce::String& identity, const juce::String& recordName)
{
    // A file that could not be parsed arrives as null and skips straight to the cache and the
    // name.
    if (root != nullptr)
    {
        for (auto* child : root->getChildIterator())
        {
            // Only the first LIMITER_PARAMS element is looked at; the break below ends the search
            // even when its switches settle nothing.
            if (!child->getTagName().equalsIgnoreCase("LIMITER_PARAMS"))
                continue;
            static const char* const flags[] = {Param::mobile_mood_smooth.identifier(),
                                                Param::mobile_mood_balanced.identifier(),
                                                Param::mobile_mood_aggressive.identifier()};
            // With the balanced switch at 1 and the others at 0, found is 2 and setCount is 1, so
            // slot 2 is returned. With two switches set, setCount is 2 and the file counts as
            // undecided, so the cache is asked next.
            int found = 0, setCount = 0;
            for (int i = 0; i < 3; ++i)
                if (child->hasAttribute(flags[i]) && std::atoi(child->getStringAttribute(flags[i]).toRawUTF8()) == 1)
                {
                    found = i + 1;
                    ++setCount;
                }
            if (setCount == 1)
                return found;
            break;
        }
    }
    // The test for a non-empty identity keeps a preset without a uuid from matching a slot whose
    // recorded identity is empty too.
    for (int slot = 1; slot <= 3; ++slot)
        if (MoodSlotCache::getSlot(slot).first == identity && identity.isNotEmpty())
            return slot;
    // These names stand in the same order as the switches above, since the index plus one is the
    // slot in both places. The comparison ignores case.
    static const char* const names[] = {"Smooth Mood", "Balanced Mood", "Aggressive Mood"};
    for (int i = 0; i < 3; ++i)
        if (recordName.equalsIgnoreCase(names[i]))
            return i + 1;
    return 0;
}

// Marks the mood of the slot as active and the preset as the current one, then refreshes.
void applyMoodSlot(juce::Component::SafePointer<PresetPanel> safe, int slot, const juce::String& name,
                   const juce::String& identity, const juce::String& path)
{
    // This also runs from a network answer, by which time the panel may be gone or closing, so
    // both are checked before it is touched.
    auto* panel = safe.getComponent();
    if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
        return;
    panel->presets.selectMood(slot);

    // A file found under the preset's identity takes precedence over the path that was listed; the
    // listed path is used when no such file exists.
    auto stored = MobileStateXml::findByUuid(identity);
    const auto filePath = stored.existsAsFile() ? stored.getFullPathName() : path;
    panel->presets.markLoaded(name, "MOOD_PRESET", filePath);
    panel->refreshPresetList();
}
} // namespace

// Chooses the writer by group. Meta and graph presets go through the ordinary save writers with
// overwrite set, and those plan their target from the folder and name rather than from info.file.
// Full state, Quoz full, macro and parameter groups write over the listed file through
// inPlaceTarget.
void PresetPanel::performResave(const PresetInfo& info)
{
    // Factory presets are turned away before any folder or file is touched.
    if (info.isFactory)
        return showNotice(text("presetpanel_resave_not_allowed_title"), text("presetpanel_resave_factory_disallowed"));

    const auto folder = info.file.getParentDirectory();
    if (!folder.isDirectory())
        (void) PathConstants::createFolder(folder); // a refusal shows as the write's own failure below

    const auto& group = info.parameterGroupId;
    const auto errorTitle = text("presetpanel_resave_error_title");
    // Filled by modeForGroupId in the condition of the graph branch below, and meaningful only
    // inside that branch.
    auto mode = GraphLayout::PanelMode::Full;
    // The end of a resave that only ever updates: the refresh, the update when the preset has an
    // identity and cloud sync is on, and the notice, with the sync line only when it went out.
    const auto finishInPlace = [this, &info](const PresetSavePlan::Target& target, const juce::String& kind,
                                             const juce::var& payload) {
        refreshPresetList();
        // Decided once, so that the notice promises a sync exactly when a request has been handed
        // over. The lambda holds info by reference and must therefore run before performResave
        // returns.
        const bool uploads = target.uuid.isNotEmpty() && isCloudSyncOn();
        // The three empty fields are the category, preset type and plugin section. An update does
        // not send them, so upload never reads them here.
        if (uploads)
            upload(Upload{true, target.uuid, info.name, info.description, {}, {}, {}, kind, payload},
                   makeUploadCallback(target.file, target.uuid, true));
        showNotice(text("presetpanel_resaved_title"),
                   resavedMessage(info.name) + (uploads ? syncLine() : juce::String()));
    };

    if (group == "FULL_STATE")
    {
        const auto target = inPlaceTarget(info);
        int count = 0;
        auto root = presets.fullStateElement(count);
        // Stopping here leaves the listed file as it was, because nothing has been written yet.
        if (root == nullptr)
            return showNotice(errorTitle, text("presetpanel_resave_xml_failed"));
        PresetSavePlan::setHeader(*root, target, info.name, info.description, "User full state preset", "FULL_STATE");
        if (!PresetSavePlan::write(target, *root))
            return showNotice(errorTitle, text("presetpanel_resave_write_failed"));

        // Read back from the header that was just written, with 1 assumed when the attribute is
        // missing. The number appears in the notice and decides the kind of upload.
        const int version = std::atoi(root->getStringAttribute("version", "1").toRawUTF8());
        refreshPresetList();
        const auto uuid = root->getStringAttribute("preset_uuid");
        const bool uploads = uuid.isNotEmpty() && isCloudSyncOn();
        // The notice goes up before the upload starts, so the answer finds an open dialog whose
        // text it can replace.
        showNotice(text("presetpanel_resaved_title"), resavedMessage(info.name) + " (v" + juce::String(version) + ")"
                                                          + (uploads ? syncLine() : juce::String()));
        if (!uploads)
            return;
        // Version 1 is sent as a new preset and version 2 or higher as an update. The description
        // comes from the written header and not from info, so the server gets the same text as the
        // file.
        upload({version >= 2, uuid, info.name, root->getStringAttribute("description"), "FULL_STATE", "subpreset",
                "limiter", "subpreset", PresetContent::fullStatePayload(*root, info.name)},
               makeUploadCallback(target.file, uuid, true));
    }
    else if (group == "QUOZ_FULL_PRESET")
    {
        const auto target = inPlaceTarget(info);
        juce::XmlElement root("QUOZ_FULL_PRESET");
        PresetSavePlan::setHeader(root, target, info.name, info.description, "User QUOZ full preset",
                                  "QUOZ_FULL_PRESET");
        presets.appendQuozFull(root);
        if (!PresetSavePlan::write(target, root))
            return showNotice(errorTitle, text("presetpanel_resave_write_failed"));

        // "full" is the kind sent with the update; a macro preset is sent as "subpreset" with its
        // XML content as the payload.
        finishInPlace(target, "full", PresetContent::quozFullPayload(root));
    }
    else if (group == "MACRO_PRESET")
    {
        const auto target = inPlaceTarget(info);
        juce::XmlElement root("MACRO_PRESET");
        PresetSavePlan::setHeader(root, target, info.name, info.description, "User macro preset", "MACRO_PRESET");
        presets.appendMacros(root);
        if (!PresetSavePlan::write(target, root))
            return showNotice(errorTitle, text("presetpanel_resave_macro_write_failed"));

        finishInPlace(target, "subpreset", PresetContent::xmlContentPayload(root));
    }
    else if (group == "META_PRESET")
        performMetaSave(info.name, info.description.isEmpty() ? juce::String("User meta preset") : info.description,
                        true);
    else if (group == "MOOD_PRESET")
        performMoodResave(info);
    else if (group == "COLOR")
        return; // colour themes are not written from the sound state
    else if (GraphLayout::Store::modeForGroupId(group, mode))
        performGraphsSave(info.name,
                          info.description.isEmpty() ? juce::String("User graph layout preset") : info.description,
                          mode, true);
    else
    {
        using PresetContent::GroupClass;
        // Two spellings are needed from here on. For "SIMPLE_L1", id is "simple_l1" and is used to
        // find parameters, while written stays "SIMPLE_L1" and goes into the file and the upload.
        const auto id = normalisedGroupId(group);
        const auto groupClass = PresetContent::classify(id);
        // Crossfeed and post-DSP EQ values can be taken only when the processor has that stage.
        // Without it the resave ends here and the old file remains.
        if (groupClass == GroupClass::crossfeed && !presets.hasStageFor(groupClass))
            return showNotice(errorTitle, text("presetpanel_crossfeed_unavailable"));
        if (groupClass == GroupClass::postDspEq && !presets.hasStageFor(groupClass))
            return showNotice(errorTitle, text("presetpanel_postdspeq_unavailable"));
        // A group that maps to no parameters would give an empty preset, so it is refused with its
        // id in the message.
        if (PresetContent::groupParameterIds(id, groupClass).empty())
            return showNotice(errorTitle, text("presetpanel_no_parameters_for_group") + " " + id);

        const auto written = groupClass == GroupClass::postDspEq ? juce::String("POSTDSPEQ") : group.toUpperCase();
        const auto target = inPlaceTarget(info);
        juce::XmlElement root("PARAMETERS");
        PresetSavePlan::setHeader(root, target, info.name, info.description, "User " + written + " preset", written);
        root.setAttribute("lookupId", written);
        // When no value was added, the first half of the test is already true and write is not
        // called, so the existing file is not replaced by an empty one.
        const int count = presets.appendGroupValues(root, id, groupClass);
        if (count == 0 || !PresetSavePlan::write(target, root))
            return showNotice(errorTitle, text("presetpanel_resave_write_failed"));

        const bool uploads = target.uuid.isNotEmpty() && isCloudSyncOn();
        if (uploads)
        {
            // As with the full state, version 1 creates and higher versions update; the payload is
            // made from the element that was written.
            upload({target.version >= 2, target.uuid, info.name, root.getStringAttribute("description"), written,
                    "subpreset", pluginSectionOf(groupClass), "subpreset", PresetContent::groupValuesPayload(root)},
                   makeUploadCallback(target.file, target.uuid, true));
        }
        // Reached only once the preset's own file has been written, so a failed write leaves the
        // other stage alone. Resaving "simple_l1" also saves "simple_l2" under the same name, with
        // cloud sync on or off.
        const auto counterpart = stageCounterpart(id);
        if (counterpart.isNotEmpty())
            saveSyncedLimiterPreset(info.name, id, counterpart);
        refreshPresetList();
        showNotice(text("presetpanel_resaved_title"),
                   resavedMessage(info.name) + (uploads ? syncLine() : juce::String()));
    }
}

// Rewrites a mood preset through its slot instead of writing the listed file directly. The file is
// read first for its slot, identity, version and name; then the current mood state is stored in
// that slot, locally or through the network.
void PresetPanel::performMoodResave(const PresetInfo& info)
{
    const auto root = PresetService::parsePresetFile(info.file);
    const auto identity = getPresetUuidForWrite(info.file, info.presetUuid);
    const int version = getNextPresetVersion(info.file);
    const int slot = resolveMoodSlot(root.get(), identity, info.name);
    const auto errorTitle = text("presetpanel_resave_error_title");
    // Slot 0 means that neither the switches, the cache nor the name told which mood this is. It
    // ends the resave before anything is stored, so no other mood is overwritten.
    if (slot == 0)
        return showNotice(errorTitle, text("presetpanel_resave_mood_unresolved"));

    const auto ownName = root != nullptr ? root->getStringAttribute("name") : juce::String();
    // The name stored in the file wins over the listed one, which serves when the file has none or
    // cannot be parsed.
    const auto name = ownName.isNotEmpty() ? ownName : info.name;
    const auto xml = presets.moodState();
    if (xml.isEmpty())
        return showNotice(errorTitle, text("presetpanel_resave_xml_failed"));

    // The answer may arrive after the panel has closed, so the callbacks hold this pointer, which
    // turns null with the component, and not a plain this.
    const juce::Component::SafePointer<PresetPanel> safe(this);
    const auto path = info.file.getFullPathName();
    const auto message =
        "'" + name + "' " + text("presetpanel_resaved_local_suffix") + " (v" + juce::String(version) + ")";
    // With sync off the slot is saved locally, and the notice ends with the version and no sync
    // line.
    if (!isCloudSyncOn())
    {
        MoodPresetGenerator::saveMoodSlotLocal(slot, name, xml);
        applyMoodSlot(safe, slot, name, identity, path);
        return showNotice(text("presetpanel_resaved_title"), message);
    }

    const auto device = models.state.get(StateKeys::selectedDeviceUuid).toString();
    // Shown before the request goes out, so that the answer can change this dialog's text in
    // place.
    showNotice(text("presetpanel_resaved_title"), message + syncLine());
    std::function<void(const MoodSlotResult&)> onAnswer = [safe, slot, name, identity,
                                                           path](const MoodSlotResult& result) {
        auto answer = [safe, slot, name, identity, path, result] {
            applyMoodSlot(safe, slot, name, identity, path);
            auto* panel = safe.getComponent();
            // Checked again because applyMoodSlot returns without a word when the panel is gone,
            // and the lines below need it.
            if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
                return;
            const auto title = text(result.success ? "sync_complete_title" : "sync_failed_title");
            // An open notice takes the outcome. If the user has already closed it, a failure opens
            // a new one and a success stays quiet.
            if (panel->noticeDialog != nullptr)
                panel->noticeDialog->setTexts(title, result.success ? "'" + result.presetName + "'" : result.message);
            else if (!result.success)
                panel->showNotice(title, result.message);
        };
        // Components may be used only on the message thread. An answer that arrives there is
        // handled at once; one from another thread is posted to it.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            answer();
        else
            juce::MessageManager::callAsync(std::move(answer));
    };
    // When moodSlotStore is set, it receives the request in place of the network task. Exactly one
    // branch runs, so moving onAnswer away in both is sound.
    if (moodSlotStore)
        moodSlotStore(slot, name, xml, std::move(onAnswer), device);
    else
        TaskManager::getInstance().network()->saveMoodSlotPreset(slot, name, xml, std::move(onAnswer), false, device);
    // Makes the mood current without waiting for the answer, so the panel follows the resave even
    // while the network is slow.
    applyMoodSlot(safe, slot, name, identity, path);
}
