#pragma once

#include "account/signin/OTPInputLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one box of a six-digit code. It is its own listener: every edit and a Return hand the
    whole text to the callback (Return never submits anything), Escape empties the field without
    a notification, and focus puts the caret at the end with nothing selected. The owner sets the
    input restriction and the font. */
class OTPInputField : public juce::TextEditor, public juce::TextEditor::Listener
{
public:
    explicit OTPInputField(std::function<void(const juce::String&)> onText);
    ~OTPInputField() override;

    OTPInputLookAndFeel& getLook() noexcept { return look; }

    void focusGained(FocusChangeType cause) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

private:
    std::function<void(const juce::String&)> textCallback;
    OTPInputLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE(OTPInputField)
};
