// Opening the preset panel's save, delete and resave dialogs, and handing their answers on.
//
// Each opening is posted to the message thread holding only a weak reference to the panel, and
// shows nothing when the panel has gone, is being destroyed, has no parent or is not shown. Each
// answer arrives posted by its dialog after the dialog has left the layer; it runs the panel's
// handler while the panel can still take work, then deletes the dialog through its slot.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "common/PresetGroupLabels.h"
#include "presets/browser/CustomPresetSaveDialog.h"
#include "presets/browser/PresetConfirmationDialog.h"
#include "ui/dialogs/DialogFrame.h"

namespace
{
using PanelRef = juce::Component::SafePointer<PresetPanel>;

/** The panel when a posted opening may still show a dialog on it. */
PresetPanel* openablePanel(const PanelRef& ref)
{
    auto* panel = ref.getComponent();
    if (panel == nullptr || panel->destroying.load(std::memory_order_acquire) || panel->getParentComponent() == nullptr
        || !panel->shown)
        return nullptr;
    return panel;
}

/** Whether a dialog's answer may still run the panel's handler. */
bool takesAnswers(const PresetPanel& panel)
{
    return !panel.destroying.load(std::memory_order_acquire) && panel.getParentComponent() != nullptr;
}

/** Shows `dialog` over the panel's dialog layer, at most its own size and 32 px smaller than the
    layer each way, and keeps it in `slot` (deleting the dialog held there before). */
template <typename Dialog>
void present(PresetPanel& panel, std::unique_ptr<juce::Component>& slot, std::unique_ptr<Dialog> dialog)
{
    dialog->setVisible(true);
    DialogFrame::present(panel.dialogLayer, *dialog, dialog->getWidth(), dialog->getHeight());
    slot = std::move(dialog);
}

/** The answer of a confirmation: the handler while the panel takes answers, then the slot
    emptied, whenever the panel still exists. */
template <typename Run>
std::function<void()> answerThen(PanelRef ref, std::unique_ptr<juce::Component> PresetPanel::*slot, Run run)
{
    return [ref, slot, run = std::move(run)] {
        if (auto* panel = ref.getComponent(); panel != nullptr && takesAnswers(*panel))
            run(*panel);
        if (auto* panel = ref.getComponent())
            (panel->*slot).reset();
    };
}

std::function<void()> closeOnly(PanelRef ref, std::unique_ptr<juce::Component> PresetPanel::*slot)
{
    return answerThen(ref, slot, [](PresetPanel&) {});
}
} // namespace

void PresetPanel::showSavePresetDialog()
{
    saveButton->setToggleState(false, juce::dontSendNotification);
    juce::MessageManager::callAsync([ref = PanelRef(this)] {
        auto* panel = openablePanel(ref);
        if (panel == nullptr)
            return;
        auto dialog = std::make_unique<CustomPresetSaveDialog>("Save Preset");
        dialog->nameEditor.setText(LocaleManager::getInstance().getString("presetdialog_default_preset_name"), false);
        dialog->nameEditor.selectAll();
        dialog->descriptionEditor.setText({}, false);
        dialog->saveCallback = [ref](const juce::String& name, const juce::String& presetType,
                                     const juce::String& description, bool limiterStage1) {
            answerThen(ref, &PresetPanel::saveDialog, [&](PresetPanel& p) {
                if (p.saveRequestHandler)
                    p.saveRequestHandler(name, presetType, description, limiterStage1);
            })();
        };
        dialog->cancelCallback = closeOnly(ref, &PresetPanel::saveDialog);
        present(*panel, panel->saveDialog, std::move(dialog));
    });
}

void PresetPanel::showDeleteConfirmation(int rowIndex, const PresetInfo& info)
{
    if (deleteButton != nullptr)
        deleteButton->setToggleState(false, juce::dontSendNotification);
    juce::MessageManager::callAsync([ref = PanelRef(this), rowIndex, info] {
        auto* panel = openablePanel(ref);
        if (panel == nullptr)
            return;
        const auto shownName = info.name.isNotEmpty() ? info.name : info.file.getFileNameWithoutExtension();
        auto dialog = std::make_unique<CustomPresetDeleteDialog>(shownName);
        dialog->confirmCallback = answerThen(ref, &PresetPanel::deleteConfirmDialog, [rowIndex, info](PresetPanel& p) {
            if (p.deletionHandler)
                p.deletionHandler(rowIndex, info);
        });
        dialog->cancelCallback = closeOnly(ref, &PresetPanel::deleteConfirmDialog);
        present(*panel, panel->deleteConfirmDialog, std::move(dialog));
    });
}

void PresetPanel::resaveSelectedPreset()
{
    if (selectedPresetRow < 0 || selectedPresetRow >= static_cast<int>(presetRows.size()))
        return;
    const auto& row = presetRows[static_cast<size_t>(selectedPresetRow)];
    if (row.kind == TableRow::kindPreset)
        showResaveConfirmation(row.preset);
}

juce::String PresetPanel::resaveConfirmationMessage(const PresetInfo& info)
{
    auto& locale = LocaleManager::getInstance();
    // The category by its shown name in the language, not by its stored identifier.
    const auto category = PresetGroupLabels::labelFor(
        info.category, juce::jmax(0, LocaleManager::languageCodes().indexOf(locale.getCurrentLanguage())));
    return locale.getString("presetpanel_resave_confirm_prefix") + " [" + category + "] + [" + info.name + "]?\n"
           + locale.getString("presetpanel_resave_confirm_overwrite");
}

void PresetPanel::showResaveConfirmation(const PresetInfo& info)
{
    juce::MessageManager::callAsync([ref = PanelRef(this), info, message = resaveConfirmationMessage(info)] {
        auto* panel = openablePanel(ref);
        if (panel == nullptr)
            return;
        auto dialog = std::make_unique<CustomPresetResaveDialog>(message);
        dialog->confirmCallback = answerThen(ref, &PresetPanel::resaveConfirmDialog, [info](PresetPanel& p) {
            if (p.resaveHandler)
                p.resaveHandler(info);
        });
        dialog->cancelCallback = closeOnly(ref, &PresetPanel::resaveConfirmDialog);
        present(*panel, panel->resaveConfirmDialog, std::move(dialog));
    });
}
