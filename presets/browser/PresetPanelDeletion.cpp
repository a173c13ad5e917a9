// Deleting a user preset: the refusals (factory, mood, outside the user folders, missing file),
// the confirmation, the removal of the file and of a two-pass limiter preset's partner with their
// deletion records, the deletions on the web service and the rebuilt tables.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/PresetCrudResult.h"
#include "net/TaskManager.h"
#include "services/presets/PresetDeletion.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::String withName(const char* key, const juce::String& name)
{
    return text(key).replace("{0}", name);
}

// Matches a whole folder name with a separator on both sides, either style, case-sensitively. With
// "USER", "/p/USER/a.xml" matches, but "/p/USERS/a.xml" and "/p/USER.xml" do not.
bool pathHasFolder(const juce::File& file, const char* folder)
{
    const auto path = file.getFullPathName();
    return path.contains("/" + juce::String(folder) + "/") || path.contains("\\" + juce::String(folder) + "\\");
}
} // namespace

void PresetPanel::deletePreset(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= static_cast<int>(presetRows.size()))
        return;
    const auto row = presetRows[static_cast<size_t>(rowIndex)];
    if (row.kind == TableRow::kindSubcategory)
        return;
    requestDeletePreset(row.preset, rowIndex);
}

// The first refusal that applies decides the notice, and each one returns before the confirmation
// opens. Nothing is deleted here; that waits for the dialog's answer.
void PresetPanel::requestDeletePreset(const PresetInfo& info, int rowIndex)
{
    // Either sign is enough to refuse. isFactory starts out true in PresetInfo, so a record whose
    // flag was never set is refused too.
    if (info.isFactory || pathHasFolder(info.file, "FACTORY"))
    {
        noticeDialog = CustomNoticeDialog::show(&dialogLayer, text("presetdialog_error_factory_title"),
                                                withName("presetdialog_error_factory_message", info.name), {});
        return;
    }
    // Tested ahead of the USER folder rule, so a mood preset gets its own explanation wherever its
    // file lies.
    if (info.parameterGroupId.equalsIgnoreCase("MOOD_PRESET"))
    {
        showNotice(text("presetdialog_error_mood_title"), withName("presetdialog_error_mood_message", info.name));
        return;
    }
    if (!pathHasFolder(info.file, "USER"))
    {
        noticeDialog = CustomNoticeDialog::show(&dialogLayer, text("presetdialog_error_user_only_title"),
                                                withName("presetdialog_error_user_only_message", info.name), {});
        return;
    }
    // The record dates from the last scan, and the file may have gone from disk since.
    if (!info.file.existsAsFile())
    {
        noticeDialog = CustomNoticeDialog::show(&dialogLayer, text("presetdialog_error_delete_title"),
                                                withName("presetdialog_error_not_found_message", info.name), {});
        return;
    }

    showDeleteConfirmation(rowIndex, info);
}

// Removes the files first, then tells the service, then updates the lists. Every path resets the
// confirmation dialog last, after the final use of info, which is only a reference.
void PresetPanel::performPresetDeletion(int rowIndex, const PresetInfo& info)
{
    // The preset is identified by its file path, so rows rebuilt while the question was open
    // cannot redirect the deletion.
    juce::ignoreUnused(rowIndex);
    if (getParentComponent() == nullptr || destroying.load(std::memory_order_acquire))
    {
        deleteConfirmDialog.reset();
        return;
    }

    const bool twoPass = PresetDeletion::isTwoPassLimiterGroup(info.parameterGroupId);
    // Stays an empty File unless the preset belongs to a two-pass limiter group.
    juce::File partner;
    if (twoPass && !pathHasFolder(info.file, "FACTORY"))
        partner = PresetDeletion::findPartnerFile(info.file, detectParameterGroupFromPath(info.file),
                                                  PathConstants::getLimiterPresetDirectoryRealPath());

    // The records go first; what this attempt could not delete takes its record back with it.
    const auto outcome = PresetDeletion::deleteWithPartner(info.file, partner, removePresetFile);
    // Leaving here keeps the lists and the service untouched, so the preset is still shown.
    if (!outcome.deleted)
    {
        noticeDialog = CustomNoticeDialog::show(&dialogLayer, text("presetdialog_error_delete_title"),
                                                withName("presetdialog_error_delete_failed_message", info.name), {});
        deleteConfirmDialog.reset();
        return;
    }

    const bool sync = isCloudSyncOn();
    auto* network = TaskManager::getInstance().network();
    // Without a uuid there is nothing to name to the service, and the deletion stays local.
    if (sync && info.presetUuid.isNotEmpty())
    {
        network->deletePreset(info.presetUuid, info.parameterGroupId == "QUOZ_FULL_PRESET" ? "full" : "subpreset",
                              [safe = juce::Component::SafePointer<PresetPanel>(this)](const PresetCrudResult& result) {
                                  // The answer arrives later, when the panel may be gone or in its
                                  // destructor; both are checked before it is touched.
                                  auto* panel = safe.getComponent();
                                  if (panel == nullptr || panel->destroying.load(std::memory_order_acquire))
                                      return;
                                  panel->showNotice(text(result.success ? "presetpanel_delete_synced_title"
                                                                        : "presetpanel_delete_sync_error_title"),
                                                    result.success ? result.message : result.error);
                              });
    }
    // The partner goes on the service only once its file is gone here.
    if (sync && outcome.partnerDeleted)
        for (const auto& record : allPresets)
            if (record.file.getFullPathName().equalsIgnoreCase(partner.getFullPathName()))
            {
                // The partner's uuid comes from allPresets, so this search has to run before the
                // erase below. Its answer is dropped, leaving one notice for the pair.
                if (record.presetUuid.isNotEmpty())
                    network->deletePreset(record.presetUuid, "subpreset", [](const PresetCrudResult&) {});
                break;
            }

    // A partner that could not be deleted keeps its record and stays listed.
    const auto isGone = [&](const PresetInfo& record) {
        const auto path = record.file.getFullPathName();
        return path.equalsIgnoreCase(info.file.getFullPathName())
               || (outcome.partnerDeleted && path.equalsIgnoreCase(partner.getFullPathName()));
    };
    // The rescan delivers its records later; erasing now lets the tables rebuilt below drop the
    // preset at once.
    allPresets.erase(std::remove_if(allPresets.begin(), allPresets.end(), isGone), allPresets.end());

    buildMasterCategoryRows();
    if (selectedMaster.isNotEmpty())
    {
        populateSubcategories();
        populatePresets();
    }
    // Rows move up after a deletion: with row 3 gone, the old index 3 would mean the former row 4,
    // and LOAD or DELETE would act on that.
    selectedPresetRow = -1;
    refreshPresetList();
    deleteConfirmDialog.reset();
}
