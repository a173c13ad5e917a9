#pragma once
// A block of wrapped text: one font and colour, or a list of styled runs that replaces the plain
// text. It paints its laid-out text and tells its height for a width.

#include "ui/widgets/PreferredHeightComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class StyledText : public juce::Component, public PreferredHeightComponent
{
public:
    struct Run
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
    };

    StyledText();
    ~StyledText() override;

    /** Replaces the text and drops the runs. */
    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setRuns(std::vector<Run> newRuns);
    const std::vector<Run>& getRuns() const noexcept { return runs; }
    void setFont(const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }
    void setColour(juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }
    void setJustification(juce::Justification newJustification);
    /** Extra space between lines = font height x (factor - 1), never negative. */
    void setLineSpacingFactor(float factor);

    /** The laid-out height of the text at that width, rounded up; 0 for no text. */
    int getPreferredHeightForWidth(int width) const override;

    void paint(juce::Graphics& g) override;

private:
    juce::AttributedString makeAttributedString() const;

    juce::String text;
    juce::Font font{16.0f};
    juce::Colour colour{juce::Colours::white};
    juce::Justification justification = juce::Justification::topLeft;
    float lineSpacingFactor = 1.0f;
    std::vector<Run> runs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StyledText)
};
