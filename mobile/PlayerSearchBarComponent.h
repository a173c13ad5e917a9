#pragma once
// The rounded search field of the player: a text field with a magnifier, a clear button while it
// holds text, and a submit button its owner may hide. It reports the text after each edit and,
// separately, that its clear button emptied the field.
//
// Threads: the message thread only.

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PlayerSearchBarComponent : public juce::Component, public Theme::ThemeRefreshable
{
public:
    PlayerSearchBarComponent();
    ~PlayerSearchBarComponent() override;

    std::function<void(const juce::String& text)> onTextChanged;
    std::function<void()> onCleared;
    std::function<void(const juce::String& text)> onSubmit;

    /** Shows or hides the submit button; the field is laid out again. */
    void setSubmitButtonVisible(bool shouldShow);
    bool isSubmitButtonVisible() const noexcept { return submitButton.isVisible(); }

    void setText(const juce::String& text, juce::NotificationType notification);
    juce::String getText() const { return editor.getText(); }
    void setPlaceholder(const juce::String& text);

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::Button& getClearButton() noexcept { return clearButton; }
    juce::Button& getSubmitButton() noexcept { return submitButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    void updateClearButton();

    juce::TextEditor editor;
    juce::TextButton clearButton{juce::CharPointer_UTF8("\xc3\x97")};
    juce::TextButton submitButton{juce::CharPointer_UTF8("\xe2\x86\xb5")};
    juce::String placeholder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerSearchBarComponent)
};
