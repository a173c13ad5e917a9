// Saving a preset of every kind from the save dialog's answer: the name checks, the group id of
// the chosen type, one wrapper per kind (its folder and the overwrite question) and one writer
// per kind (the file, the list refresh, the upload and the notice), plus the synced preset of the
// other limiter stage.

#include "presets/browser/PresetPanel.h"
#include "common/WorkerStop.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/PresetCrudResult.h"
#include "net/TaskManager.h"
#include "services/presets/PresetContent.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetSavePlan.h"
#include "services/presets/PresetService.h"
#include "common/StateKeys.h"
#include "processor/ProcessorModels.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Joins a label, the name in the current language's quotation form, and the closing words, in that
// fixed order.
juce::String savedMessage(const char* labelKey, const juce::String& name)
{
    return text(labelKey) + " " + LocaleForms::quoted(name, "quoted_preset_name") + " "
           + text("presetpanel_saved_successfully");
}

// A count of 42 gives a new line with "(42 " and the translated word for parameters, ready to be
// added to savedMessage.
juce::String countTail(int count)
{
    return "\n(" + juce::String(count) + " " + text("presetpanel_parameters_suffix") + ")";
}

// The folder of a parameter group's class (see PresetContent::classify).
juce::File groupFolder(const juce::String& groupId, PresetContent::GroupClass groupClass)
{
    using PresetContent::GroupClass;
    // Correction and limiter groups have a folder per group id, while crossfeed and post-DSP EQ
    // use one fixed user folder whatever the id. The limiter class leaves the switch for the final
    // return.
    switch (groupClass)
    {
        case GroupClass::correction:
            return PresetEQDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(groupId, false);
        case GroupClass::crossfeed:
            return PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED");
        case GroupClass::postDspEq:
            return PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile("USER/POSTDSPEQ");
        case GroupClass::limiterSide: break;
    }
    return PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(groupId, false);
}

// An existing folder counts as success without a creation attempt; false means that the folder is
// missing and could not be made.
bool ensureFolder(const juce::File& folder)
{
    return folder.isDirectory() || folder.createDirectory().wasOk();
}

// The resaves have their own function with this mapping. The two have to agree, or a preset would
// be filed under different sections depending on how it was first uploaded.
const char* pluginSectionOf(PresetContent::GroupClass groupClass)
{
    using PresetContent::GroupClass;
    switch (groupClass)
    {
        case GroupClass::correction: return "eq";
        case GroupClass::crossfeed: return "crossfeed";
        case GroupClass::postDspEq: return "postdspeq";
        case GroupClass::limiterSide: break;
    }
    return "limiter";
}
} // namespace

// ---- shared by every save path ------------------------------------------------------------------

void PresetPanel::showNotice(const juce::String& title, const juce::String& message)
{
    // A new notice takes the place of the one held before. Closing it resets noticeDialog, and the
    // upload callbacks rely on that: a non-null pointer means a notice is still there to be
    // updated. The safe pointer covers a dialog that closes after the panel has gone.
    noticeDialog = CustomNoticeDialog::show(&dialogLayer, title, message,
                                            [safe = juce::Component::SafePointer<PresetPanel>(this)] {
                                                if (auto* panel = safe.getComponent())
                                                    panel->noticeDialog.reset();
                                            });
}

bool PresetPanel::isCloudSyncOn() const
{
    // True is passed as the fallback, so sync counts as on when the state holds no value for the
    // key.
    return static_cast<bool>(models.state.get(StateKeys::cloudSyncMode, true));
}

// Builds the step that runs when the server has answered. A success renames the file to the
// suggested name and refreshes the list, whatever reportOutcome says; that flag decides only
// whether the user hears of the result.
std::function<void(const PresetCrudResult&)>
PresetPanel::makeUploadCallback(const juce::File& written, const juce::String& uuid, bool reportOutcome)
{
    return [safe = juce::Component::SafePointer<PresetPanel>(this), written, uuid,
            reportOutcome](const PresetCrudResult& result) {
        // Checked before the rename as well, so an answer that arrives after the panel has closed
        // leaves the file under the name it was saved with.
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
            return;
        if (result.success)
        {
            // The rename comes before the refresh so that the list picks up the new path. The uuid
            // goes along so the rename can tell whether the file still belongs to this preset.
            renamePresetFileToSuggestedFilenameIfSafe(written, result.suggested_filename, uuid);
            panel->refreshPresetList();
        }
        // With reportOutcome false, a failed upload is silent too: the user has been told that the
        // preset was saved, and the local file remains.
        if (!reportOutcome)
            return;
        const auto title = text(result.success ? "sync_complete_title" : "sync_failed_title");
        const auto message = result.success ? result.message : result.error;
        // The result replaces the text of a notice that is still open. Once it is closed, a
        // failure brings up a new one and a success does not.
        if (panel->noticeDialog != nullptr)
            panel->noticeDialog->setTexts(title, message);
        else if (!result.success)
            panel->showNotice(title, message);
    };
}

// Runs the writer at once with false when the name is free, or later with true after the user
// agrees. If the folder cannot be made or the user declines, the writer is never called. Callers
// must therefore not expect the file to exist when this returns.
void PresetPanel::askBeforeOverwriting(const juce::File& folder, const juce::String& folderFailure,
                                       const juce::String& name, const juce::String& prefixKey,
                                       std::function<void(PresetPanel&, bool)> writer)
{
    if (!ensureFolder(folder))
    {
        showNotice(text("presetpanel_save_error_title"), folderFailure);
        return;
    }
    // The search goes by the name stored inside the files and not by file name, since an upload
    // can rename a preset's file after it was saved.
    if (!findPresetFileByXmlNameInDirectory(folder, name).existsAsFile())
    {
        writer(*this, false);
        return;
    }

    auto& locale = LocaleManager::getInstance();
    const auto message = locale.getString(prefixKey) + " '" + name + "' " + text("presetpanel_overwrite_named_suffix");
    confirmDialog = CustomConfirmDialog::show(
        &dialogLayer, text("presetpanel_overwrite_title"), message,
        [safe = juce::Component::SafePointer<PresetPanel>(this), writer = std::move(writer)](bool confirmed) {
            // The answer can come long after the question, so the panel is looked up again through
            // the safe pointer before anything is done with it.
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            panel->confirmDialog.reset();
            // A declined answer, or a panel that is closing, ends here with nothing written.
            if (confirmed && !panel->destroying.load(std::memory_order_acquire))
                writer(*panel, true);
        },
        text("presetpanel_overwrite_button"), text("presetdialog_cancel_button"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

// Adds to the translated failure the full path, whether the folder exists and whether it can be
// written to. Both are tested now, after the failed write, so they describe the folder as it is
// when the message is made.
juce::String PresetPanel::describeWriteFailure(const juce::String& key, const juce::File& file) const
{
    const auto folder = file.getParentDirectory();
    // An empty path counts as a folder that does not exist, without asking the file system.
    const bool exists = folder.getFullPathName().isNotEmpty() && folder.exists();
    return LocaleManager::getInstance().getString(key) + "\n\n" + text("presetpanel_file_label") + ": "
           + file.getFullPathName() + "\n" + text("presetpanel_dir_exists_label") + ": "
           + text(exists ? "presetpanel_yes" : "presetpanel_no") + "\n" + text("presetpanel_dir_writable_label") + ": "
           + text(folder.hasWriteAccess() ? "presetpanel_yes" : "presetpanel_no");
}

// Hands the request to the network task as an update or a new preset. An update sends the uuid,
// name, description, kind and payload; category, preset type and plugin section go out only with a
// new preset, so callers that always update may leave them empty.
void PresetPanel::upload(const Upload& request, std::function<void(const PresetCrudResult&)> callback)
{
    auto* network = TaskManager::getInstance().network();
    // The listener's preset: a quit lets its upload finish within the quit's finishing time (its
    // file stays either way, for the preset sync).
    const WorkerStop::KeepQueued keep("quit_finishing_preset");
    // The guard above is a named local and lives to the end of the function, so it is in force for
    // whichever of the two calls queues the request.
    if (request.update)
        network->updatePreset(request.uuid, request.name, request.description, request.kind, request.payload,
                              std::move(callback));
    else
        network->createPreset(request.uuid, request.name, request.description, "QUOZ", request.category,
                              request.presetType, request.pluginSection, request.payload, std::move(callback));
}

// ---- the dispatch -----------------------------------------------------------------------------------

void PresetPanel::performSavePreset(const juce::String& name, const juce::String& presetType,
                                    const juce::String& description, bool limiterStage1)
{
    // The name is checked before the type, so a bad name is reported without a folder being made
    // or a dialog opened. An empty name and forbidden characters have separate messages.
    switch (PresetSavePlan::checkName(name))
    {
        case PresetSavePlan::NameProblem::empty:
            showNotice(text("presetpanel_save_error_title"), text("presetpanel_name_empty"));
            return;
        case PresetSavePlan::NameProblem::invalidCharacters:
            showNotice(text("presetpanel_save_error_title"), text("presetpanel_name_invalid_chars"));
            return;
        case PresetSavePlan::NameProblem::none: break;
    }

    // The type alone does not settle the group: limiterStage1 goes in as well, to tell the two
    // limiter stages apart.
    const auto groupId = PresetSavePlan::groupIdForType(presetType, limiterStage1);
    // The kinds with a writer of their own are tested first, and any other id is saved as a
    // parameter group.
    if (groupId == "FULL_STATE")
        saveFullStatePreset(name, description);
    else if (GraphLayout::Store::isGraphsGroupId(groupId))
        saveGraphsPreset(name, description, groupId);
    else if (groupId == "QUOZ_FULL_PRESET")
        saveQuozFullPreset(name, description);
    else if (groupId == "MACRO_PRESET")
        saveMacroPreset(name, description);
    else if (groupId == "META_PRESET")
        saveMetaPreset(name, description);
    else
    {
        // A limiter type gets its other stage from inside the group writer, once its own file is
        // on disk: a declined overwrite or a failed write leaves the other stage's preset alone.
        static const juce::StringArray limiterTypes{"ONYR_PASS1", "SIMPLE", "STANDARD", "ENHANCED"};
        // The type is compared in upper case, so its spelling in the dialog does not matter. Other
        // types pass an empty counterpart, which the group writer takes to mean that there is no
        // second preset.
        const bool synced = limiterTypes.contains(presetType.toUpperCase());
        saveParameterGroupPreset(name, groupId, description,
                                 synced ? PresetSavePlan::syncedCounterpartGroup(groupId) : juce::String());
    }
}

// ---- wrappers ------------------------------------------------------------------------------------------

void PresetPanel::saveFullStatePreset(const juce::String& name, const juce::String& description)
{
    // The writer is not told whether this is an overwrite, because it reads the version of the
    // written file to choose between creating and updating.
    const auto folder = PresetDirectoryManager::getFullStateDirectory(false);
    askBeforeOverwriting(
        folder, text("presetpanel_create_preset_dir_failed"), name, "presetpanel_overwrite_named_prefix",
        [name, description](PresetPanel& panel, bool) { panel.performFullStateSave(name, description); });
}

void PresetPanel::saveGraphsPreset(const juce::String& name, const juce::String& description,
                                   const juce::String& graphType)
{
    // "GRAPHS_SPLIT" leads to the SPLIT folder and "GRAPHS_FULL" to FULL. The dispatch has already
    // checked that the id is a graph group, and Full is the starting value.
    auto mode = GraphLayout::PanelMode::Full;
    GraphLayout::Store::modeForGroupId(graphType, mode);
    PathConstants::ensureSharedGraphsDirectoryExists();
    const auto folder =
        PathConstants::getSharedGraphsUserDirectory(mode == GraphLayout::PanelMode::Split ? "SPLIT" : "FULL");
    askBeforeOverwriting(folder, text("presetpanel_create_graphs_dir_failed"), name,
                         "presetpanel_overwrite_graphs_named_prefix",
                         [name, description, mode](PresetPanel& panel, bool overwrite) {
                             // The answer is passed on because the graph writer uses it to choose
                             // between an update and a new preset on the server.
                             panel.performGraphsSave(name, description, mode, overwrite);
                         });
}

void PresetPanel::saveParameterGroupPreset(const juce::String& name, const juce::String& groupId,
                                           const juce::String& description, const juce::String& syncedCounterpart)
{
    using PresetContent::GroupClass;
    // The checks come before the folder and the overwrite question, so the user is not asked to
    // replace a preset that could not be written anyway.
    const auto groupClass = PresetContent::classify(groupId);
    if (groupClass == GroupClass::crossfeed && !presets.hasStageFor(groupClass))
    {
        showNotice(text("presetpanel_save_error_title"), text("presetpanel_crossfeed_unavailable"));
        return;
    }
    if (groupClass == GroupClass::postDspEq && !presets.hasStageFor(groupClass))
    {
        showNotice(text("presetpanel_save_error_title"), text("presetpanel_postdspeq_unavailable"));
        return;
    }
    // An id without parameters would leave nothing to store; it is named in the message.
    if (PresetContent::groupParameterIds(groupId, groupClass).empty())
    {
        showNotice(text("presetpanel_save_error_title"), text("presetpanel_no_parameters_for_group") + " " + groupId);
        return;
    }
    const auto folder = groupFolder(groupId, groupClass);
    askBeforeOverwriting(folder, text("presetpanel_create_preset_dir_for_failed") + " " + groupId, name,
                         "presetpanel_overwrite_named_prefix",
                         [name, groupId, description, syncedCounterpart](PresetPanel& panel, bool) {
                             // The overwrite answer is dropped here, since the group writer
                             // decides by the planned version instead.
                             panel.performParameterGroupSave(name, groupId, description, syncedCounterpart);
                         });
}

void PresetPanel::saveQuozFullPreset(const juce::String& name, const juce::String& description)
{
    // The shared parent folders are made first. If the user folder is still missing afterwards,
    // askBeforeOverwriting tries to create it and shows the failure text given here.
    PathConstants::ensureSharedDirectoryExists();
    PathConstants::ensureSharedQuozDirectoryExists();
    PathConstants::ensureSharedMacroDirectoryExists();
    PathConstants::ensureSharedMobileDirectoryExists();
    const auto folder = PathConstants::getSharedQuozFullUserDirectory();
    askBeforeOverwriting(folder, text("presetpanel_create_full_dir_failed"), name, "presetpanel_overwrite_named_prefix",
                         [name, description](PresetPanel& panel, bool overwrite) {
                             panel.performQuozFullSave(name, description, overwrite);
                         });
}

void PresetPanel::saveMacroPreset(const juce::String& name, const juce::String& description)
{
    // Prepares the shared folder; askBeforeOverwriting then deals with the user folder inside it
    // and reports when that cannot be made.
    PathConstants::ensureSharedMacroDirectoryExists();
    const auto folder = PathConstants::getSharedMacroUserDirectory();
    askBeforeOverwriting(folder, text("presetpanel_create_macro_dir_failed"), name,
                         "presetpanel_overwrite_macro_named_prefix",
                         [name, description](PresetPanel& panel, bool overwrite) {
                             panel.performMacroSave(name, description, overwrite);
                         });
}

void PresetPanel::saveMetaPreset(const juce::String& name, const juce::String& description)
{
    PathConstants::ensureSharedMetaDirectoryExists();
    const auto folder = PathConstants::getSharedMetaUserDirectory();
    askBeforeOverwriting(folder, text("presetpanel_create_meta_dir_failed"), name,
                         "presetpanel_overwrite_meta_named_prefix",
                         [name, description](PresetPanel& panel, bool overwrite) {
                             // The same writer serves a resave, which calls it directly with true
                             // and skips the question.
                             panel.performMetaSave(name, description, overwrite);
                         });
}

// ---- writers -----------------------------------------------------------------------------------------------

void PresetPanel::performParameterGroupSave(const juce::String& name, const juce::String& groupId,
                                            const juce::String& description, const juce::String& syncedCounterpart)
{
    using PresetContent::GroupClass;
    // The stage is tested again although the wrapper has done so, because the overwrite question
    // may have stayed open in between and the processor can have changed.
    const auto groupClass = PresetContent::classify(groupId);
    if (groupClass == GroupClass::crossfeed && !presets.hasStageFor(groupClass))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_crossfeed_unavailable"));
    if (groupClass == GroupClass::postDspEq && !presets.hasStageFor(groupClass))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_postdspeq_unavailable"));

    const auto folder = groupFolder(groupId, groupClass);
    // The plan settles the file, uuid and version together, and the header, the write and the
    // upload below use this one target so that they agree.
    const auto target = PresetSavePlan::plan(folder, name, true);
    const auto canonical = PresetContent::canonicalGroupId(groupId, groupClass);

    juce::XmlElement root("PARAMETERS");
    PresetSavePlan::setHeader(root, target, name, description, "User " + canonical + " preset", canonical);
    // The id is stored separately only when it cannot be had by lower-casing the canonical one.
    // With a canonical "SIMPLE_L1", the id "simple_l1" adds nothing, while any other spelling or
    // id is kept as lookupId.
    if (groupId != canonical.toLowerCase())
        root.setAttribute("lookupId", groupId);
    const int count = presets.appendGroupValues(root, groupId, groupClass);
    // Without a single value the save stops before the write, so a preset already stored under
    // this name is not replaced by an empty one.
    if (count == 0)
        return showNotice(text("presetpanel_save_error_title"),
                          text("presetpanel_no_valid_parameters_for_group") + " " + groupId);
    if (!PresetSavePlan::write(target, root))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_resave_write_failed") + " " + name);

    // From here on the preset is on disk. The upload and its outcome do not change what the user
    // is told about the local save.
    refreshPresetList();
    if (isCloudSyncOn())
    {
        const auto payload = PresetContent::attributesAsText(root);
        // Passing false keeps the upload quiet: the notice below speaks of the local save, and the
        // server's answer changes only the file name and the list.
        auto callback = makeUploadCallback(target.file, target.uuid, false);
        // Version 1 goes out as a new preset and anything higher as an update of the same uuid.
        upload({target.version > 1, target.uuid, name, description, canonical, "subpreset", pluginSectionOf(groupClass),
                "subpreset", payload},
               std::move(callback));
    }
    showNotice(text("presetpanel_saved_title"), savedMessage("presetpanel_preset_label", name) + countTail(count));

    // Comes last, after the first stage's file is on disk. The second stage reports nothing
    // itself, so the notice above speaks for the preset the user named.
    if (syncedCounterpart.isNotEmpty())
        saveSyncedLimiterPreset(name, groupId, syncedCounterpart);
}

void PresetPanel::performFullStateSave(const juce::String& name, const juce::String& description)
{
    // The folder is made here as well, so the write does not depend on what the wrapper prepared
    // earlier.
    const auto folder =
        PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup("FULL_STATE", false);
    if (!ensureFolder(folder))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_resave_write_failed"));

    const auto target = PresetSavePlan::plan(folder, name, false);
    int count = 0;
    // count is filled by this call and appears in the notice at the end.
    auto root = presets.fullStateElement(count);
    PresetSavePlan::setHeader(*root, target, name, description, "User full state preset", "FULL_STATE");
    if (!PresetSavePlan::write(target, *root))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_resave_write_failed"));

    refreshPresetList();
    // The upload carries the file as it is on disk.
    if (const auto written = PresetService::parsePresetFile(target.file))
    {
        // The uuid, version and description come from the file just written and not from the plan.
        // A file without a uuid stays local. If the file cannot be read back, the upload is
        // skipped and the saved notice still appears.
        const auto uuid = written->getStringAttribute("preset_uuid");
        if (uuid.isNotEmpty() && isCloudSyncOn())
        {
            const auto payload = PresetContent::fullStatePayload(*written, name);
            const auto sentDescription = written->getStringAttribute("description");
            auto callback = makeUploadCallback(target.file, uuid, false);
            upload({written->getIntAttribute("version") > 1, uuid, name, sentDescription, "FULL_STATE", "subpreset",
                    "limiter", "subpreset", payload},
                   std::move(callback));
        }
    }
    showNotice(text("presetpanel_saved_title"),
               savedMessage("presetpanel_full_state_preset_label", name) + countTail(count));
}

void PresetPanel::performQuozFullSave(const juce::String& name, const juce::String& description, bool overwrite)
{
    // The target is planned after any overwrite question has been answered, so it reflects the
    // folder as it is at the moment of writing.
    const auto target = PresetSavePlan::plan(PathConstants::getSharedQuozFullUserDirectory(), name, true);
    juce::XmlElement root("QUOZ_FULL_PRESET");
    PresetSavePlan::setHeader(root, target, name, description, "User QUOZ full preset", "QUOZ_FULL_PRESET");
    // The number of values added is used only for the notice; a count of zero does not stop this
    // save.
    const int count = presets.appendQuozFull(root);
    if (!PresetSavePlan::write(target, root))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_resave_write_failed"));

    refreshPresetList();
    if (isCloudSyncOn())
    {
        const auto payload = PresetContent::quozFullPayload(root);
        auto callback = makeUploadCallback(target.file, target.uuid, false);
        // Here the overwrite answer, not the version, chooses between update and new preset. The
        // plugin section is left empty for a full preset.
        upload({overwrite, target.uuid, name, description, "FULL", "full", {}, "full", payload}, std::move(callback));
    }
    showNotice(text("presetpanel_saved_title"),
               savedMessage("presetpanel_quoz_full_preset_label", name) + countTail(count));
}

void PresetPanel::performMacroSave(const juce::String& name, const juce::String& description, bool overwrite)
{
    const auto folder = PathConstants::getSharedMacroUserDirectory();
    const auto target = PresetSavePlan::plan(folder, name, true);
    // A plan with an empty path is refused before the write, and the message names the folder so
    // the user can see where the save was headed.
    if (target.file.getFullPathName().isEmpty())
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_internal_empty_path") + "\n"
                                                                    + text("presetpanel_save_dir_label") + ": "
                                                                    + folder.getFullPathName());

    juce::XmlElement root("MACRO_PRESET");
    PresetSavePlan::setHeader(root, target, name, description, "User macro preset", "MACRO_PRESET");
    presets.appendMacros(root);
    // A failed macro write gives the longer message with the path and the state of the folder.
    if (!PresetSavePlan::write(target, root))
        return showNotice(text("presetpanel_save_error_title"),
                          describeWriteFailure("presetpanel_resave_macro_write_failed", target.file));

    refreshPresetList();
    auto message = savedMessage("presetpanel_macro_preset_label", name);
    if (isCloudSyncOn())
    {
        // The notice says how the upload went, whichever call carries it.
        upload({overwrite, target.uuid, name, description, "MACRO", "subpreset", "macro", "subpreset",
                PresetContent::xmlContentPayload(root)},
               makeUploadCallback(target.file, target.uuid, true));
        // Added only when an upload has been handed over. The callback was made with reportOutcome
        // true, so it later replaces this text with the result.
        message << "\n" << text("presetpanel_syncing_to_server");
    }
    showNotice(text("presetpanel_saved_title"), message);
}

// Serves both the save dialog and the resave of a listed meta preset, which passes true and so
// always sends an update. The file is found by the plan from the folder and name.
void PresetPanel::performMetaSave(const juce::String& name, const juce::String& description, bool overwrite)
{
    const auto target = PresetSavePlan::plan(PathConstants::getSharedMetaUserDirectory(), name, true);
    juce::XmlElement root("META_PRESET");
    PresetSavePlan::setHeader(root, target, name, description, "User meta preset", "META_PRESET");
    // Written in addition to the common header, and it matches the category sent with the upload.
    root.setAttribute("category", "META");
    const int count = presets.appendMeta(root);
    if (!PresetSavePlan::write(target, root))
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_meta_write_failed"));

    refreshPresetList();
    if (isCloudSyncOn())
    {
        // The payload is the XML of the element that was written, so the server and the file hold
        // the same content.
        const auto payload = PresetContent::xmlContentPayload(root);
        auto callback = makeUploadCallback(target.file, target.uuid, false);
        upload({overwrite, target.uuid, name, description, "META", "subpreset", "meta", "subpreset", payload},
               std::move(callback));
    }
    showNotice(text("presetpanel_saved_title"), savedMessage("presetpanel_meta_preset_label", name) + countTail(count));
}

void PresetPanel::performGraphsSave(const juce::String& name, const juce::String& description,
                                    GraphLayout::PanelMode mode, bool overwrite)
{
    const bool split = mode == GraphLayout::PanelMode::Split;
    const juce::String groupId = split ? "GRAPHS_SPLIT" : "GRAPHS_FULL";
    // Needed here and not only in the wrapper, because a resave enters this method directly.
    PathConstants::ensureSharedGraphsDirectoryExists();
    const auto folder = PathConstants::getSharedGraphsUserDirectory(split ? "SPLIT" : "FULL");
    // The folder follows the mode, so a full and a split layout may share a name without touching
    // each other's file.
    const auto target = PresetSavePlan::plan(folder, name, true);
    if (target.file.getFullPathName().isEmpty())
        return showNotice(text("presetpanel_save_error_title"), text("presetpanel_internal_empty_path") + "\n"
                                                                    + text("presetpanel_save_dir_label") + ": "
                                                                    + folder.getFullPathName());

    juce::XmlElement root("GRAPHS_PRESET");
    PresetSavePlan::setHeader(root, target, name, description, "User graph layout preset", groupId);
    // "panel" follows the group id; the identity attributes after it keep their order.
    juce::XmlElement ordered("GRAPHS_PRESET");
    // Copies the header in its own order and puts "panel" directly before "isFactory": id,
    // isFactory, name would become id, panel, isFactory, name. A header without "isFactory" would
    // get no "panel", so renaming that attribute affects this loop.
    for (int i = 0; i < root.getNumAttributes(); ++i)
    {
        if (root.getAttributeName(i) == "isFactory")
            ordered.setAttribute("panel", split ? "split" : "full");
        ordered.setAttribute(root.getAttributeName(i), root.getAttributeValue(i));
    }
    // The element takes ownership of a child given as a raw pointer, which is why the unique
    // pointer releases it here.
    ordered.addChildElement(presets.layoutElement(mode).release());
    if (!PresetSavePlan::write(target, ordered))
        return showNotice(text("presetpanel_save_error_title"),
                          describeWriteFailure("presetpanel_resave_graphs_write_failed", target.file));

    refreshPresetList();
    auto message = savedMessage("presetpanel_graphs_preset_label", name);
    if (isCloudSyncOn())
    {
        // Built from ordered, the element that was written, because root lacks both the "panel"
        // attribute and the layout.
        const auto payload = PresetContent::xmlContentPayload(ordered);
        auto callback = makeUploadCallback(target.file, target.uuid, true);
        upload({overwrite, target.uuid, name, description, groupId, "subpreset", "graphs", "subpreset", payload},
               std::move(callback));
        // The sync line promises a result, and the callback keeps the promise by replacing the
        // notice's text when the answer comes.
        message << "\n" << text("presetpanel_syncing_to_server");
    }
    showNotice(text("presetpanel_saved_title"), message);
}

// Saves the other limiter stage's preset under the same name and uploads it if possible. It shows
// no notice of its own; its callers, the group save and the group resave, tell the user about the
// first stage.
void PresetPanel::saveSyncedLimiterPreset(const juce::String& name, const juce::String& sourceGroupId,
                                          const juce::String& targetGroupId)
{
    const auto saved = presets.saveSyncedLimiter(name, sourceGroupId, targetGroupId);
    // A failed second stage ends quietly and leaves the first stage's preset in place.
    if (!saved.success)
        return;
    // Refreshed before the cloud checks, so the new preset is listed even when sync is off.
    refreshPresetList();

    const juce::File written(saved.filePath);
    // The result gives only a path, so the uuid, version and description are read from the file.
    // If it cannot be parsed or has no uuid, the preset stays local.
    const auto root = PresetService::parsePresetFile(written);
    if (root == nullptr)
        return;
    const auto uuid = root->getStringAttribute("preset_uuid");
    if (uuid.isEmpty() || !isCloudSyncOn())
        return;

    const auto payload = PresetContent::groupValuesPayload(*root);
    const auto description = root->getStringAttribute("description");
    auto callback = makeUploadCallback(written, uuid, false);
    // The target group is sent in its canonical form, since callers may pass the lower-case alias,
    // as a resave does with "simple_l2". A version above 1 updates the preset already on the
    // server.
    upload({root->getStringAttribute("version").getIntValue() > 1, uuid, name, description,
            PresetService::toCanonicalGroupId(targetGroupId), "subpreset", "limiter", "subpreset", payload},
           std::move(callback));
}
