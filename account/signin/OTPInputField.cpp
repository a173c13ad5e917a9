/*
 * Makes the text box its own listener and passes its text on to one callback.
 */
#include "account/signin/OTPInputField.h"

OTPInputField::OTPInputField(std::function<void(const juce::String&)> onText) : textCallback(std::move(onText))
{
    setLookAndFeel(&look);
    addListener(this);
}

OTPInputField::~OTPInputField()
{
    removeListener(this);
    // The look is a member and is destroyed before the TextEditor base, so the base must let go of
    // it here.
    setLookAndFeel(nullptr);
}

void OTPInputField::focusGained(FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    setCaretPosition(getTotalNumChars());
}

void OTPInputField::textEditorTextChanged(juce::TextEditor&)
{
    if (textCallback)
        textCallback(getText());
}

void OTPInputField::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (textCallback)
        textCallback(getText());
}

void OTPInputField::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    setText({}, juce::dontSendNotification);
}
