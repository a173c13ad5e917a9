#include "ui/widgets/StyledText.h"

#include <cmath>

StyledText::StyledText()
{
    setInterceptsMouseClicks(false, false);
}

StyledText::~StyledText() = default;

void StyledText::setText(const juce::String& newText)
{
    text = newText;
    runs.clear();
    repaint();
}

void StyledText::setRuns(std::vector<Run> newRuns)
{
    runs = std::move(newRuns);
    repaint();
}

void StyledText::setFont(const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void StyledText::setColour(juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void StyledText::setJustification(juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void StyledText::setLineSpacingFactor(float factor)
{
    lineSpacingFactor = factor;
    repaint();
}

juce::AttributedString StyledText::makeAttributedString() const
{
    juce::AttributedString attributed;
    attributed.setJustification(justification);
    attributed.setWordWrap(juce::AttributedString::byWord);
    float height = font.getHeight();
    if (runs.empty())
        attributed.append(text, font, colour);
    else
        for (const auto& run : runs)
        {
            attributed.append(run.text, run.font, run.colour);
            height = std::max(height, run.font.getHeight());
        }
    attributed.setLineSpacing(std::max(0.0f, height * (lineSpacingFactor - 1.0f)));
    return attributed;
}

int StyledText::getPreferredHeightForWidth(int width) const
{
    if (text.isEmpty() && runs.empty())
        return 0;
    juce::TextLayout layout;
    layout.createLayout(makeAttributedString(), (float)std::max(1, width));
    return (int)std::ceil(layout.getHeight());
}

void StyledText::paint(juce::Graphics& g)
{
    if (text.isEmpty() && runs.empty())
        return;
    juce::TextLayout layout;
    layout.createLayout(makeAttributedString(), (float)std::max(1, getWidth()));
    layout.draw(g, getLocalBounds().toFloat());
}
