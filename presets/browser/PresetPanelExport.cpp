// EXPORT: a full preset of the selected row written as a text preset of the sibling product Onyr
// Studio, after the checks and a confirmation, with the result told in a message that lists the
// hearing profiles that went with it.

#include "presets/browser/PresetPanel.h"

#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "services/presets/PresetService.h"
#include "services/presets/QuozToOnyrExporter.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The lines of the hearing profiles that went with an export; empty without a profile of slot 0.
juce::String profileBlock(const QuozToOnyrExporter::ExportResult& result)
{
    if (result.profile0Name.isEmpty() && result.profile0Path.isEmpty())
        return {};
    juce::String block = "\n" + text("export_onyr_profiles_header") + "\n";
    const auto slot = [&block](const char* key, const juce::String& name, const juce::String& path) {
        block << text(key) << " " << name << "\n";
        if (path.isNotEmpty())
            block << "  " << path << "\n";
    };
    if (result.htMode == 2 && (result.profile1Name.isNotEmpty() || result.profile1Path.isNotEmpty()))
    {
        slot("export_onyr_profile_1", result.profile0Name, result.profile0Path);
        slot("export_onyr_profile_2", result.profile1Name, result.profile1Path);
    }
    else
        slot("export_onyr_profile_label", result.profile0Name, result.profile0Path);
    return block;
}
} // namespace

void PresetPanel::showExportMessage(const juce::String& message, bool success)
{
    exportMessageDialog = CustomConfirmDialog::show(
        &dialogLayer, text("export_onyr_title"), message,
        [safe = juce::Component::SafePointer<PresetPanel>(this)](bool) {
            if (auto* panel = safe.getComponent())
                panel->exportMessageDialog.reset();
        },
        text("customnotificationdialog_ok"), success ? juce::String() : text("common_cancel"), success ? 100 : 0);
}

void PresetPanel::exportSelectedPreset()
{
    if (selectedPresetRow < 0 || selectedPresetRow >= static_cast<int>(presetRows.size()))
        return showExportMessage(text("export_onyr_select_preset"), false);
    const auto& row = presetRows[static_cast<size_t>(selectedPresetRow)];
    if (row.kind != TableRow::kindPreset)
        return showExportMessage(text("export_onyr_select_preset_not_category"), false);
    const auto info = row.preset;
    if (info.parameterGroupId != "QUOZ_FULL_PRESET" && info.parameterGroupId != "FULL_STATE")
        return showExportMessage(text("export_onyr_full_preset_only"), false);
    if (!info.file.existsAsFile())
        return showExportMessage(text("export_onyr_file_not_found") + ": " + info.name, false);
    const auto folder = QuozToOnyrExporter::getOnyrPresetDirectory();
    const auto installRoot = folder.getParentDirectory().getParentDirectory().getParentDirectory();
    if (installRoot.getFullPathName().isEmpty() || !installRoot.exists())
        return showExportMessage(text("export_onyr_not_installed"), false);
    auto document = PresetService::parsePresetFile(info.file);
    if (document == nullptr)
        return showExportMessage(text("export_onyr_parse_failed") + ": " + info.name, false);

    // The callback owns the document: it goes with the callback, answered or not.
    auto owned = std::make_shared<std::unique_ptr<juce::XmlElement>>(std::move(document));
    exportConfirmDialog = CustomConfirmDialog::show(
        &dialogLayer, text("export_onyr_title"),
        text("export_onyr_confirm_message").replace("{preset_name}", info.name),
        [safe = juce::Component::SafePointer<PresetPanel>(this), name = info.name, folder, owned](bool confirmed) {
            if (auto* panel = safe.getComponent())
                panel->handleExportConfirmed(confirmed, name, folder, std::move(*owned));
            owned->reset();
        },
        text("export_onyr_confirm_ok"), text("export_onyr_confirm_cancel"));
}

void PresetPanel::handleExportConfirmed(bool confirmed, const juce::String& name, const juce::File& folder,
                                        std::unique_ptr<juce::XmlElement> document)
{
    exportConfirmDialog.reset();
    if (!confirmed)
        return;

    // exportPreset asks for the folder again when the one of the click has gone meanwhile.
    const auto result = QuozToOnyrExporter::exportPreset(document.get(), name, folder);
    if (!result.success)
        return showExportMessage(text("export_onyr_failed"), false);

    ExternalOpener::getDefault().revealFile(result.outputFile);
    const auto message = text("export_onyr_success_prefix") + " '" + name + "' " + text("export_onyr_success_suffix")
                         + "\n\n" + text("export_onyr_preset_path") + "\n" + result.outputFile.getFullPathName() + "\n"
                         + profileBlock(result);
    showExportMessage(message, true);
}
