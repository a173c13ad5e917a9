#pragma once

#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/dialogs/DialogTextEditorLookAndFeel.h"
#include "ui/dialogs/OpaqueTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The themed panel that asks for one line of text: a title, a prompt, a pill text field with an
    initial text and a hint, and confirm and cancel buttons; Return confirms too. It
    enters no modal state, though nothing behind it can be pressed until it is answered: show adds
    it to the parent and returns at once, and the caller owns it. The answer (confirmed or
    not, and the text trimmed at both ends) is posted to the caller's callback. */
class CustomInputDialog : public juce::Component, public Theme::ThemeRefreshable
{
public:
    static constexpr int defaultWidth = 450;
    static constexpr int defaultHeight = 220;

    /** Shows a new dialog in `parent`: at most 450 by 220 and 32 px smaller than the parent, but
        never smaller than 280 by 180 (it then overhangs a small parent), centred on the parent's
        centre, with the keyboard focus in the field and its initial text selected. A null parent
        shows nothing, returns an empty pointer and never calls the callback. */
    static std::unique_ptr<CustomInputDialog> show(juce::Component* parent, const juce::String& title,
                                                   const juce::String& prompt, const juce::String& initialText,
                                                   std::function<void(bool, juce::String)> callback,
                                                   const juce::String& confirmText, const juce::String& cancelText,
                                                   const juce::String& placeholder);

    /** The pill look shared by the buttons of every input dialog. */
    static DialogPillButtonLookAndFeel& getDialogLookAndFeel();

    ~CustomInputDialog() override;

    OpaqueTextEditor& getTextEditor() noexcept { return textEditor; }
    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    CustomInputDialog(const juce::String& title, const juce::String& prompt, const juce::String& initialText,
                      const juce::String& confirmText, const juce::String& cancelText, const juce::String& placeholder);
    void onResult(bool confirmed);
    bool isCompact() const noexcept { return getWidth() < 380; }

    juce::String titleText;
    juce::String promptText;
    OpaqueTextEditor textEditor;
    DialogTextEditorLookAndFeel editorLookAndFeel;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    std::function<void(bool, juce::String)> resultCallback;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; the field has the
        keyboard first. Escape answers nothing. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, {}, &textEditor};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomInputDialog)
};
