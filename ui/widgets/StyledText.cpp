/*
 * Draws a block of wrapped text and measures it by the same route, so the height measured for a
 * width is the height paint needs at that width. Each measure or paint builds the attributed
 * string and its layout anew; nothing is cached, so the setters only store a value and repaint. An
 * owner that sizes the block by its text has to measure again after a change.
 */
#include "ui/widgets/StyledText.h"

#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>

StyledText::StyledText() : colour(TemplateConstantsV2::Text::PRIMARY)
{
    setInterceptsMouseClicks(false, false);
}

void StyledText::setText(const juce::String& newText)
{
    text = newText;
    // Runs win over the text while there are any, so leftover ones would hide the new text.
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

void StyledText::setLineSpacing(float factor)
{
    lineSpacing = factor;
    repaint();
}

juce::AttributedString StyledText::buildAttributedString(float width) const
{
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    // Horizontal placement only: the block as a whole is placed vertically by paint.
    attributed.setJustification(justification.getOnlyHorizontalFlags() | juce::Justification::top);
    // A factor under 1 adds no space rather than overlapping the lines.
    attributed.setLineSpacing(std::max(0.0f, font.getHeight() * (lineSpacing - 1.0f)));
    // Broken where the kit's fit rule breaks: never inside a short quoted name, never between a
    // figure and its word.
    if (runs.empty())
        attributed.append(TextFit::withUnbreakableSpaces(text, font, width), font, colour);
    else
        for (const auto& run : runs)
            attributed.append(TextFit::withUnbreakableSpaces(run.text), run.font, run.colour);
    return attributed;
}

juce::TextLayout StyledText::layoutFor(float width) const
{
    juce::TextLayout layout;
    // String and layout get the same width, at least 1, so that both break for the same line. The
    // huge height leaves the text unbounded, so the preferred height can exceed the present box.
    layout.createLayout(buildAttributedString(std::max(width, 1.0f)), std::max(width, 1.0f), 1.0e7f);
    return layout;
}

int StyledText::getPreferredHeightForWidth(int width) const
{
    if (text.isEmpty() && runs.empty())
        return 0;
    // Component heights are whole numbers: 46.4 becomes 47, since 46 would be too short for the
    // last line.
    return (int) std::ceil(layoutFor((float) width).getHeight());
}

void StyledText::paint(juce::Graphics& g)
{
    if ((text.isEmpty() && runs.empty()) || getWidth() < 1 || getHeight() < 1)
        return;
    const auto layout = layoutFor((float) getWidth());
    // Negative when the text is taller than the box: a layout of 52 in a height of 40 starts at -6
    // when centred, losing as much above as below, and at -12 when set to the bottom.
    const float spare = (float) getHeight() - layout.getHeight();
    float y = 0.0f;
    if (justification.testFlags(juce::Justification::verticallyCentred))
        y = spare * 0.5f;
    else if (justification.testFlags(juce::Justification::bottom))
        y = spare;
    layout.draw(g, juce::Rectangle<float>(0.0f, y, (float) getWidth(), layout.getHeight()));
}
