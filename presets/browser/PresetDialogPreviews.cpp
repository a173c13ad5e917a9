/*
 * Builds the preset browser's dialogs with fixed sample content and hands each to the caller as an
 * owned component. The save dialog is returned by itself, while the two confirmations are created
 * inside a parent that DialogPreviews::createDialogPreview supplies. The type list is painted
 * directly with its look and feel, so no pop-up has to be opened.
 */
#include "presets/browser/PresetDialogPreviews.h"

#include "presets/browser/CustomPresetSaveDialog.h"
#include "presets/browser/PresetConfirmationDialog.h"
#include "presets/browser/PresetPanel.h"
#include "presets/browser/PresetTypeDropdownLookAndFeel.h"
#include "ui/dialogs/DialogPreviews.h"

namespace PresetDialogPreviews
{
namespace
{
std::unique_ptr<juce::Component> saveDialogWith(int typeId)
{
    auto dialog = std::make_unique<CustomPresetSaveDialog>("Save Preset");
    dialog->nameEditor.setText("My Preset", false);
    // The synchronous notification lets the dialog react to the chosen type before it is returned;
    // a posted one could arrive after the picture is taken.
    dialog->typeCombo.setSelectedId(typeId, juce::sendNotificationSync);
    return dialog;
}

/** The list's rows as the pop-up lays them out: rows of 28, separators of 14, inside the border. */
class TypeListPreview : public juce::Component
{
public:
    // Rows are stacked from the top border downwards, and drawing stops before the first row that
    // would cross the bottom border, so the component's height decides how many appear and none is
    // cut.
    void paint(juce::Graphics& g) override
    {
        lookAndFeel.drawPopupMenuBackground(g, getWidth(), getHeight());
        const int border = lookAndFeel.getPopupMenuBorderSize();
        int y = border;
        for (const auto& entry : CustomPresetSaveDialog::typeEntries())
        {
            // A separator has no text, and the null pointer is swapped for an empty string before
            // it reaches the draw call.
            const bool separator = entry.text == nullptr;
            const int height = separator ? 14 : 28;
            if (y + height > getHeight() - border)
                break;
            lookAndFeel.drawPopupMenuItem(g, {border, y, getWidth() - 2 * border, height}, separator, true,
                                          entry.id == highlightedId, false, false, separator ? "" : entry.text, {},
                                          nullptr, nullptr);
            y += height;
        }
    }

private:
    static constexpr int highlightedId = 101; // "FULL PRESET"
    PresetTypeDropdownLookAndFeel lookAndFeel;
};
} // namespace

std::unique_ptr<juce::Component> createSaveDialog()
{
    return saveDialogWith(101);
}

std::unique_ptr<juce::Component> createSaveDialogWithLimiterRows()
{
    return saveDialogWith(5);
}

std::unique_ptr<juce::Component> createTypeList()
{
    // It has no size yet; the caller must set one, or nothing is drawn.
    return std::make_unique<TypeListPreview>();
}

// The two questions shown in a parent, as the browser's dialog layer holds them: there they hold
// the keyboard, at CANCEL with its ring.
std::unique_ptr<juce::Component> createDeleteDialog()
{
    return DialogPreviews::createDialogPreview(
        CustomPresetDeleteDialog::defaultWidth, CustomPresetDeleteDialog::defaultHeight, [](juce::Component* parent) {
            // Adding by reference leaves ownership with the unique_ptr, which is handed back while
            // the dialog stays a child of the parent.
            auto dialog = std::make_unique<CustomPresetDeleteDialog>("Warm Room");
            parent->addAndMakeVisible(*dialog);
            return std::unique_ptr<juce::Component>(std::move(dialog));
        });
}

std::unique_ptr<juce::Component> createResaveDialog()
{
    return DialogPreviews::createDialogPreview(
        CustomPresetResaveDialog::defaultWidth, CustomPresetResaveDialog::defaultHeight, [](juce::Component* parent) {
            PresetPanel::PresetInfo info;
            info.name = "Warm Room"; // the preset the delete dialog names too
            info.category = "EQ_FULL";
            // The text comes from the panel's own message function, so the preview follows any
            // change to its wording.
            auto dialog = std::make_unique<CustomPresetResaveDialog>(PresetPanel::resaveConfirmationMessage(info));
            parent->addAndMakeVisible(*dialog);
            return std::unique_ptr<juce::Component>(std::move(dialog));
        });
}
} // namespace PresetDialogPreviews
