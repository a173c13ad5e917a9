/*
 * Stacks a centred title label over a vertical slider without a text box, fitting the title's font
 * as its text is set.
 */
#include "ui/widgets/VerticalSliderContainer.h"

#include "common/TextCase.h"

#include <algorithm>

VerticalSliderContainer::VerticalSliderContainer()
{
    label.setJustificationType(juce::Justification::centred);
    label.setFont(juce::Font(16.0f));
    slider.setSliderStyle(juce::Slider::LinearVertical);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible(label);
    addAndMakeVisible(slider);
}

VerticalSliderContainer::~VerticalSliderContainer() = default;

void VerticalSliderContainer::setLabelText(const juce::String& text)
{
    const auto upper = TextCase::toUpperCase(text);
    if (upper == label.getText())
        return;
    label.setText(upper, juce::dontSendNotification);
    const int available = label.getWidth();
    const int needed = (int) juce::Font(16.0f).getStringWidthFloat(upper);
    // With 100 pixels available and 160 needed the height is 16 * 100 / 160 = 10, and it stops at
    // 8. Empty text needs 0, which fits, so the division is not reached with a zero divisor.
    const float height = needed <= available ? 16.0f : std::max(16.0f * (float) available / (float) needed, 8.0f);
    if (const juce::Font font(height); label.getFont() != font)
        label.setFont(font);
}

void VerticalSliderContainer::resized()
{
    auto area = getLocalBounds();
    label.setBounds(area.removeFromTop(labelHeight));
    slider.setBounds(area);
}
