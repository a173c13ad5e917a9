/*
 * Builds and runs the one-line text prompt. show makes the dialog, hands it the callback, lets
 * DialogFrame fit it into the parent and focuses the field. Return and the two buttons all end in
 * onResult, which takes the dialog off its parent and posts the answer, so the callback runs later
 * from the message loop and not inside the click or key handler. Escape is wired to no answer
 * here. Layout and painting share the compact test, which switches below 380 px of width.
 */
#include "ui/dialogs/CustomInputDialog.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>

namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
// The smallest parent the dialog sizes itself for: it never gets below 280 by 180.
constexpr int minParentWidth = 312;
constexpr int minParentHeight = 212;
} // namespace

std::unique_ptr<CustomInputDialog> CustomInputDialog::show(juce::Component* parent, const juce::String& title,
                                                           const juce::String& prompt, const juce::String& initialText,
                                                           std::function<void(bool, juce::String)> callback,
                                                           const juce::String& confirmText,
                                                           const juce::String& cancelText,
                                                           const juce::String& placeholder)
{
    jassert(parent != nullptr);
    if (parent == nullptr)
        return {};

    std::unique_ptr<CustomInputDialog> dialog(
        new CustomInputDialog(title, prompt, initialText, confirmText, cancelText, placeholder));
    // Set before the dialog is put in the parent, so that an answer cannot come before there is a
    // callback to take it.
    dialog->resultCallback = std::move(callback);

    // Must come before present, which fits the dialog at once and keeps the least size already
    // stored with it. In a parent 300 wide the room is 268, but the dialog still gets 280.
    DialogFrame::keepAtLeast(*dialog, minParentWidth - DialogFrame::parentMargin,
                             minParentHeight - DialogFrame::parentMargin);
    DialogFrame::present(*parent, *dialog, defaultWidth, defaultHeight);
    dialog->textEditor.grabKeyboardFocus();
    return dialog;
}

DialogPillButtonLookAndFeel& CustomInputDialog::getDialogLookAndFeel()
{
    // One instance, made on the first call. The dialogs only point to it, so each detaches its
    // buttons when it goes and none owns it.
    static DialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

CustomInputDialog::CustomInputDialog(const juce::String& title, const juce::String& prompt,
                                     const juce::String& initialText, const juce::String& confirmText,
                                     const juce::String& cancelText, const juce::String& placeholder)
    : titleText(title), promptText(prompt)
{
    textEditor.setLookAndFeel(&editorLookAndFeel);
    textEditor.setFont(juce::Font(16.0f));
    textEditor.setText(initialText, false);
    textEditor.setHint(placeholder, DO::INPUT_PLACEHOLDER);
    textEditor.setJustification(juce::Justification::centredLeft);
    // Needed before show grabs the focus: the selection of the initial text is made as the focus
    // arrives.
    textEditor.setSelectAllWhenFocused(true);
    textEditor.onReturnKey = [this] { onResult(true); };
    addAndMakeVisible(textEditor);

    DialogFrame::addAnswerButton(*this, confirmButton, confirmText, getDialogLookAndFeel(), [this] { onResult(true); });
    DialogFrame::addAnswerButton(*this, cancelButton, cancelText, getDialogLookAndFeel(), [this] { onResult(false); });

    refreshThemeColours();
    // Comes last because it runs resized(), which measures the button texts to choose their width.
    setSize(defaultWidth, defaultHeight);
}

CustomInputDialog::~CustomInputDialog()
{
    // The editor's look is declared after the field and so is destroyed before it; the field must
    // let go of it first. The buttons leave the shared look in the same way.
    textEditor.setLookAndFeel(nullptr);
    confirmButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
}

void CustomInputDialog::onResult(bool confirmed)
{
    // Copied out now, as the owner may have destroyed the dialog by the time the posted answer
    // runs. The lambda therefore holds no pointer to the dialog.
    const auto text = textEditor.getText().trim();
    DialogFrame::finish(*this, [callback = std::move(resultCallback), confirmed, text] {
        if (callback)
            callback(confirmed, text);
    });
    // A moved-from std::function has no guaranteed state. Emptying it ensures that a second answer
    // posts nothing to the caller.
    resultCallback = nullptr;
}

void CustomInputDialog::refreshThemeColours()
{
    editorLookAndFeel.refreshThemeColours();

    const auto contrast = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    const auto text = contrast.withAlpha((juce::uint8) 0xFF);
    DialogFrame::setButtonTextColour(confirmButton, text);
    DialogFrame::setButtonTextColour(cancelButton, text);

    textEditor.setPaintTextColour(text); // also the framework's text colour with default painting
    textEditor.setColour(juce::TextEditor::backgroundColourId, DO::PILL_FIELD_BG.withAlpha((juce::uint8) 0xCC));
    textEditor.setColour(juce::TextEditor::outlineColourId, contrast.withAlpha((juce::uint8) 0xB2));
    textEditor.setColour(juce::TextEditor::focusedOutlineColourId, contrast.withAlpha((juce::uint8) 0xF2));
    textEditor.setColour(juce::CaretComponent::caretColourId, text);
    repaint();
}

// Presses on the bare panel answer nothing. blockBehind hears them through its own mouse listener,
// so the keyboard ring does not depend on these handlers.
void CustomInputDialog::mouseDown(const juce::MouseEvent&) {}

void CustomInputDialog::mouseUp(const juce::MouseEvent&) {}

void CustomInputDialog::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const bool compact = isCompact();
    DialogFrame::paintRoundedSurface(g, w, getHeight());

    // The rows have fixed heights: the prompt takes 52 to 76 and the field that resized() places
    // starts at 82. Changing one means checking the other.
    const int t = compact ? 14 : 20;
    DialogFrame::paintTitle(g, titleText, compact ? 17.0f : 22.0f, {t, 16, std::max(w - 2 * t, 0), 32});

    const int p = compact ? 18 : 30;
    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND).withAlpha((juce::uint8) 0xCC));
    g.setFont(juce::Font(compact ? 12.0f : 14.0f));
    g.drawText(promptText, p, 52, std::max(w - 2 * p, 0), 24, juce::Justification::centredLeft, true);
}

void CustomInputDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    const int margin = std::max(w / 12, 16);
    const int fieldWidth = std::max(w - 2 * margin, 0);
    textEditor.setBounds(margin, 82, fieldWidth, 34);

    const bool compact = isCompact();
    const int gap = compact ? 12 : 20;
    // Both answers as wide as the longer text needs to read whole at the look's size (no narrower
    // than 90 or 100), as far as the field's width allows: "Abbrechen" reads at "OK"'s size.
    const int buttonWidth = getDialogLookAndFeel().sharedWidthToShowWhole(cancelButton, confirmButton, 36,
                                                                          compact ? 90 : 100, (fieldWidth - gap) / 2);
    // Centres the pair under the field. At 450 wide the margin is 37 and the field 376; with
    // buttons of 100 and a gap of 20, x is 37 + 188 - 110 = 115, so the pair runs from 115 to 335
    // about the middle, 225.
    const int x = margin + fieldWidth / 2 - (buttonWidth + gap / 2);
    cancelButton.setBounds(x, h - 56, buttonWidth, 36);
    confirmButton.setBounds(x + buttonWidth + gap, h - 56, buttonWidth, 36);
}
