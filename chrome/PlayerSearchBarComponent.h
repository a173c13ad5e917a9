#pragma once
// The one-line search and request field of the phone-style pages: a magnifier at the left, an
// optional clear button at the right and an optional send arrow inside the field. It reports
// edits, clears and submissions (trimmed, never empty) through callbacks.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class PlayerSearchBarComponent : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    PlayerSearchBarComponent();
    ~PlayerSearchBarComponent() override;

    std::function<void(const juce::String&)> onTextChanged;
    std::function<void()> onDismiss;
    std::function<void(const juce::String&)> onSubmit;

    /** Empty: the default texts of the field. */
    juce::String placeholderText;
    juce::String dismissTooltipText;

    void applyLocalizedText();
    void setSubmitButtonVisible(bool visible);
    void setDismissButtonVisible(bool visible);
    void syncSubmitEnabled();
    /** Hands the trimmed text to onSubmit when it is not empty and the bar is enabled. */
    void submit();
    /** Empties the field (text, layout, undo history). */
    void clearText();

    TransparentTextEditor& getEditor() noexcept { return editor; }
    ToggleIconButtonComponent& getClearButton() noexcept { return *clearButton; }
    /** Null until the send button was first shown. */
    ToggleIconButtonComponent* getSendButton() noexcept { return sendButton.get(); }

    void enablementChanged() override { syncSubmitEnabled(); }
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    void applyEditorColours();

    TransparentTextEditor editor{"PlayerSearchBar"};
    juce::BorderSize<int> savedBorder;
    bool dismissButtonVisible = true;
    bool submitButtonVisible = false;
    std::unique_ptr<ToggleIconButtonComponent> clearButton;
    std::unique_ptr<ToggleIconButtonComponent> sendButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerSearchBarComponent)
};
