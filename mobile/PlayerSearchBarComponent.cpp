/*
 * Connects a text editor and two buttons to the three callbacks and draws the pill-shaped backing
 * with its magnifier. An edit passes through the editor's change handler, which updates the clear
 * button before it reports the text. Changes made silently skip that handler, so they update the
 * clear button themselves. The layout gives room only to visible buttons, so showing or hiding one
 * has to run resized() again.
 */
#include "mobile/PlayerSearchBarComponent.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

PlayerSearchBarComponent::PlayerSearchBarComponent()
{
    editor.setMultiLine(false);
    editor.setReturnKeyStartsNewLine(false);
    editor.setFont(juce::Font(14.0f));
    editor.setIndents(4, 0);
    editor.onTextChange = [this] {
        updateClearButton();
        if (onTextChanged)
            onTextChanged(editor.getText());
    };
    editor.onReturnKey = [this] {
        if (onSubmit)
            onSubmit(editor.getText());
    };
    addAndMakeVisible(editor);

    clearButton.onClick = [this] {
        // The silent set keeps onTextChanged from firing as well, so a press of this button
        // reaches the owner through onCleared alone.
        editor.setText({}, juce::dontSendNotification);
        updateClearButton();
        if (onCleared)
            onCleared();
    };
    // Added hidden, because the field starts empty.
    addChildComponent(clearButton);
    submitButton.onClick = [this] {
        if (onSubmit)
            onSubmit(editor.getText());
    };
    addAndMakeVisible(submitButton);
    refreshThemeColours();
}

PlayerSearchBarComponent::~PlayerSearchBarComponent()
{
    onTextChanged = nullptr;
    onCleared = nullptr;
    onSubmit = nullptr;
    editor.onTextChange = nullptr;
    editor.onReturnKey = nullptr;
}

// Return in the editor still calls onSubmit while the button is hidden.
void PlayerSearchBarComponent::setSubmitButtonVisible(bool shouldShow)
{
    if (submitButton.isVisible() == shouldShow)
        return;
    submitButton.setVisible(shouldShow);
    resized();
    repaint();
}

void PlayerSearchBarComponent::setText(const juce::String& text, juce::NotificationType notification)
{
    // Only the plain sendNotification value makes the editor report the change; the sync and async
    // variants set the text silently too.
    editor.setText(text, notification == juce::sendNotification);
    updateClearButton();
}

void PlayerSearchBarComponent::setPlaceholder(const juce::String& text)
{
    placeholder = text;
    editor.setTextToShowWhenEmpty(placeholder, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x80));
}

void PlayerSearchBarComponent::updateClearButton()
{
    const bool show = editor.getText().isNotEmpty();
    if (clearButton.isVisible() != show)
    {
        clearButton.setVisible(show);
        resized();
    }
}

void PlayerSearchBarComponent::paint(juce::Graphics& g)
{
    // The half pixel keeps the one-pixel outline, which is centred on its path, inside the bounds.
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    const float radius = area.getHeight() / 2.0f;
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x14));
    g.fillRoundedRectangle(area, radius);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x40));
    g.drawRoundedRectangle(area, radius, 1.0f);

    // The magnifier at the left.
    const float h = (float) getHeight();
    // At a height of 30 the radius is 5.4; from about 39 up it stays at 7.
    const float r = std::min(h * 0.18f, 7.0f);
    const juce::Point<float> centre{h * 0.45f, h * 0.47f};
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB0));
    g.drawEllipse(centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 1.6f);
    g.drawLine(centre.x + r * 0.7f, centre.y + r * 0.7f, centre.x + r * 1.6f, centre.y + r * 1.6f, 1.8f);
}

void PlayerSearchBarComponent::resized()
{
    auto area = getLocalBounds();
    const int h = area.getHeight();
    // Each slice comes off what the previous one left. At 300 by 40 with both buttons shown: 34
    // for the magnifier, 13 for the right margin, 32 for each button, and an editor 189 wide and
    // 24 high.
    area.removeFromLeft(std::min(area.getWidth(), (int) (h * 0.85f)));
    area.removeFromRight(std::min(area.getWidth(), h / 3));
    if (submitButton.isVisible())
        submitButton.setBounds(area.removeFromRight(std::min(area.getWidth(), h - 8)).reduced(0, 4));
    if (clearButton.isVisible())
        clearButton.setBounds(area.removeFromRight(std::min(area.getWidth(), h - 8)).reduced(0, 4));
    editor.setBounds(area.reduced(0, std::max(0, (h - 24) / 2)));
}

void PlayerSearchBarComponent::refreshThemeColours()
{
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
    editor.setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    // The text colour set above applies to newly inserted text, so text already in the field is
    // recoloured here.
    editor.applyColourToAllText(TC::Text::PRIMARY);
    // The editor keeps the placeholder's colour along with its text, so both are passed again.
    if (placeholder.isNotEmpty())
        editor.setTextToShowWhenEmpty(placeholder, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x80));
    for (auto* button : {&clearButton, &submitButton})
    {
        button->setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        button->setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xC0));
    }
    repaint();
}
