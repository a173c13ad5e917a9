/*
 * Runs a question with two buttons that can be answered once. Both buttons lead to answer(), which
 * picks one callback, empties both and passes the picked one to DialogFrame::finish. The derived
 * dialogs supply the text keys, the size, the button width and the body text, and the base does
 * the layout and painting. Button captions are stored in the buttons, so localeChanged has to set
 * them again.
 */
#include "presets/browser/PresetConfirmationDialog.h"

#include "common/LocaleManager.h"
#include "presets/browser/PresetDialogSurface.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr int kNarrowestConfirmWidth = 120;
} // namespace

// Only the pointers to the two keys are kept, so the keys must outlive the dialog; both derived
// classes pass string literals. bodyText() is still pure virtual while this runs and must not be
// called from here.
PresetConfirmationDialog::PresetConfirmationDialog(const char* titleKeyToUse, const char* confirmKeyToUse, int width,
                                                   int height, int buttonWidthToUse)
    : titleKey(titleKeyToUse), confirmKey(confirmKeyToUse), buttonWidth(buttonWidthToUse)
{
    LocaleManager::getInstance().addLocaleListener(this);
    DialogFrame::addAnswerButton(*this, confirmButton, text(confirmKey), pillLookAndFeel, [this] { answer(true); });
    DialogFrame::addAnswerButton(*this, cancelButton, text("presetdialog_cancel_button"), pillLookAndFeel,
                                 [this] { answer(false); });
    refreshThemeColours();
    // This calls resized() at once, which needs buttonWidth to be set already.
    setSize(width, height);
    blockBehind.startAtSafeAnswer(&cancelButton);
}

PresetConfirmationDialog::~PresetConfirmationDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // The look is declared after the buttons and so is destroyed before them; they must let go of
    // it first.
    confirmButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
    // Destroying an unanswered dialog drops both callbacks without calling either.
    confirmCallback = nullptr;
    cancelCallback = nullptr;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
}

void PresetConfirmationDialog::answer(bool confirmed)
{
    // The callback is moved into the posted function, which holds nothing of the dialog, so it can
    // still run and finish after the dialog is destroyed. Both members are then emptied
    // explicitly, because a moved-from std::function is not guaranteed to be empty.
    auto chosen = std::move(confirmed ? confirmCallback : cancelCallback);
    confirmCallback = nullptr;
    cancelCallback = nullptr;
    DialogFrame::finish(*this, [chosen = std::move(chosen)] {
        if (chosen)
            chosen();
    });
}

juce::String PresetConfirmationDialog::titleText() const
{
    return text(titleKey);
}

juce::Rectangle<int> PresetConfirmationDialog::bodyArea() const
{
    // The body ends at 170, and the buttons start at 190 in a dialog 250 high and at 180 in one
    // 240 high. A lower dialog would bring them together.
    return {30, 70, std::max(getWidth() - 60, 0), 100};
}

juce::Colour PresetConfirmationDialog::titleColour()
{
    return PresetDialogSurface::textColour();
}

juce::Colour PresetConfirmationDialog::bodyColour()
{
    return PresetDialogSurface::textColour().withAlpha((juce::uint8) 0xD9);
}

void PresetConfirmationDialog::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    PresetDialogSurface::paint(g, w, h, h);
    PresetDialogSurface::paintTitle(g, titleText(), w);
    g.setColour(bodyColour());
    g.setFont(juce::Font(16.0f, juce::Font::plain));
    g.drawFittedText(bodyText(), bodyArea(), juce::Justification::centred, 4, 0.0f);
}

void PresetConfirmationDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    cancelButton.setBounds(20, h - 60, buttonWidth, 40);
    // A wider confirm button grows to the left, so that its right edge keeps 20 px from the
    // dialog's edge as the narrowest one's does.
    confirmButton.setBounds(std::max(w - 40, 0) - 100 - (buttonWidth - kNarrowestConfirmWidth), h - 60, buttonWidth,
                            40);
}

void PresetConfirmationDialog::refreshThemeColours()
{
    pillLookAndFeel.refreshThemeColours();
    const auto buttonText = PresetDialogSurface::buttonTextColour();
    DialogFrame::setButtonTextColour(confirmButton, buttonText);
    DialogFrame::setButtonTextColour(cancelButton, buttonText);
    repaint();
}

void PresetConfirmationDialog::localeChanged()
{
    if (repostToMessageThread(this, &PresetConfirmationDialog::localeChanged))
        return;
    confirmButton.setButtonText(text(confirmKey));
    cancelButton.setButtonText(text("presetdialog_cancel_button"));
    repaint(); // the title and the body are looked up at every paint
}

CustomPresetDeleteDialog::CustomPresetDeleteDialog(const juce::String& name)
    : PresetConfirmationDialog("presetdialog_delete_title", "presetdialog_delete_button", defaultWidth, defaultHeight,
                               120),
      presetName(name)
{
}

juce::String CustomPresetDeleteDialog::bodyText() const
{
    // The name goes in after the lookup, so the translated message decides where it stands.
    return text("presetdialog_delete_confirmation_message").replace("{0}", presetName);
}

// The message is fixed here: a language change renews the title and the buttons but not this body.
CustomPresetResaveDialog::CustomPresetResaveDialog(const juce::String& messageToShow)
    : PresetConfirmationDialog("presetdialog_resave_title", "presetdialog_confirm_button", defaultWidth, defaultHeight,
                               140),
      message(messageToShow)
{
}
