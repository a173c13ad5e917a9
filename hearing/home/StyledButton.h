#pragma once
// A plain text button drawn as a rounded outline with word-wrapped text (the flow panel's back
// button).

#include <juce_gui_basics/juce_gui_basics.h>

class StyledButton : public juce::Button
{
public:
    explicit StyledButton(const juce::String& componentName);
    ~StyledButton() override;

    /** The text in the font and colour, word-wrapped, with (lineSpacingFactor - 1) x the font
        height between lines (never negative). */
    juce::AttributedString buildAttributedString() const;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::String text;
    juce::Font font{16.0f};
    juce::Colour textColour;
    juce::Justification justification = juce::Justification::centred;
    float lineSpacingFactor = 1.35f;
    float cornerRadius = 10.0f;
    int paddingX = 10;
    int paddingY = 6;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StyledButton)
};
