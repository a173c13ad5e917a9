#pragma once

#include "ui/widgets/PreferredHeightComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One block of wrapped text: a plain text in one font and colour, or a list of coloured runs
    drawn in its place. Lines are spaced by the font height times (lineSpacing - 1). It measures its
    own height for a width, so that layouts can give it exactly what it needs. */
class StyledText : public juce::Component, public PreferredHeightComponent
{
public:
    /** A piece of the text in a font and colour of its own. */
    struct Run
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
    };

    StyledText();

    /** Replaces the text and empties the runs. */
    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Drawn in place of the text while not empty. */
    void setRuns(std::vector<Run> newRuns);
    const std::vector<Run>& getRuns() const noexcept { return runs; }

    void setFont(const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }
    void setColour(juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }
    void setJustification(juce::Justification newJustification);
    juce::Justification getJustification() const noexcept { return justification; }
    void setLineSpacing(float factor);
    float getLineSpacing() const noexcept { return lineSpacing; }

    /** The text as paint and the height measure lay it out in lines of that width: word-wrapped,
        justified, with the extra line space of font height × (lineSpacing - 1), at least 0, and
        the last two words of a paragraph kept together where they share a line. */
    juce::AttributedString buildAttributedString(float width) const;

    /** The height the laid-out text needs at this width, rounded up; 0 without text. */
    int getPreferredHeightForWidth(int width) const override;

    void paint(juce::Graphics& g) override;

private:
    juce::TextLayout layoutFor(float width) const;

    juce::String text;
    std::vector<Run> runs;
    juce::Font font{16.0f, juce::Font::plain};
    juce::Colour colour;
    juce::Justification justification = juce::Justification::topLeft;
    float lineSpacing = 1.45f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StyledText)
};
