#pragma once

#include "assistant/transcript/ChatItemComponent.h"

#include <memory>
#include <vector>

/** The width of an item button for its text: the text's width in a plain 16 px font, rounded up,
    plus the pill's 20 px text insets at each end and a pixel to spare on each side, at least 80.
    Callers cap it at the room they have. */
int buttonWidthFor(const juce::String& text);

/** A row of option buttons ("choice"): pressing one reports its option id as "choice". After the
    answer the buttons stay as a disabled record with the chosen one toggled on. */
class ChoiceItemComponent : public ChatItemComponent
{
public:
    ~ChoiceItemComponent() override;

    int getPreferredHeight(int width) override;
    void itemChanged() override;
    void styleChanged() override;
    void resized() override;

    const std::vector<std::unique_ptr<juce::TextButton>>& getButtons() const noexcept { return buttons; }

private:
    juce::StringArray optionIds;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
};

/** One button ("action_button") that reports the item's "action". */
class ActionButtonItemComponent : public ChatItemComponent
{
public:
    ActionButtonItemComponent();
    ~ActionButtonItemComponent() override;

    int getPreferredHeight(int width) override;
    int getPreferredWidth(int maximumWidth) override;
    void itemChanged() override;
    void styleChanged() override;
    void resized() override;

    juce::TextButton& getButton() noexcept { return button; }

protected:
    virtual void clicked();
    juce::TextButton button;
};

/** A button ("preset_load_button") that asks to load a preset version: reports "load_preset" with
    the item's "version_id"; toggled on while the item is "selected"; its tooltip is the item's
    "description". */
class PresetLoadButtonItemComponent : public ActionButtonItemComponent
{
public:
    void itemChanged() override;
    void styleChanged() override;

protected:
    void clicked() override;
};

/** Option buttons with a submit button ("vote"): picking marks an option, submitting reports
    "vote" with the picked option as "choice". */
class VoteItemComponent : public ChatItemComponent
{
public:
    VoteItemComponent();
    ~VoteItemComponent() override;

    int getPreferredHeight(int width) override;
    void itemChanged() override;
    void styleChanged() override;
    void resized() override;

    void layoutButtons(int width);
    void refreshMarks();

    const std::vector<std::unique_ptr<juce::TextButton>>& getButtons() const noexcept { return buttons; }
    juce::TextButton& getSubmitButton() noexcept { return submitButton; }
    const juce::String& getSelectedId() const noexcept { return selectedId; }

private:
    juce::StringArray optionIds;
    juce::String selectedId;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::TextButton submitButton;
};
