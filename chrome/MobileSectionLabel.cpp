/*
 * Draws the text of the phone-style cards and measures it beforehand. blurbHeightForWidth lays
 * text out with the same font and TextFit rule as paintBlurb, so an area sized by the one holds
 * every line drawn by the other. Nothing is kept between calls.
 */
#include "chrome/MobileSectionLabel.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MobileSectionLabel
{
juce::Font titleFont()
{
    return juce::Font(14.0f, juce::Font::bold).withExtraKerningFactor(0.06f);
}

juce::Font trailingFont()
{
    return juce::Font(12.0f);
}

juce::Font blurbFont()
{
    return juce::Font(15.0f);
}

int paint(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& trailing)
{
    int trailingWidth = 0;
    if (trailing.isNotEmpty())
    {
        const auto font = trailingFont();
        const int textWidth = (int) std::ceil(font.getStringWidthFloat(trailing)) + 4;
        // The trailing text gets its own width up to half the area: in an area 200 wide, text of
        // 30 takes 34, while text of 150 is held to 100.
        trailingWidth = std::min(area.getWidth(), std::min(textWidth, area.getWidth() / 2));
        g.setFont(font);
        // The count is dimmed, but no further than it reads on the light cards.
        g.setColour(Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x8C)));
        // removeFromRight shrinks area itself, so the title below is left with the remainder and
        // cannot run under the trailing text.
        g.drawFittedText(trailing, area.removeFromRight(trailingWidth), juce::Justification::centredRight, 1, 1.0f);
    }
    g.setFont(titleFont());
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    g.drawFittedText(title.toUpperCase(), area, juce::Justification::centredLeft, 1, 1.0f);
    return trailingWidth;
}

void paintBlurb(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const auto font = blurbFont();
    g.setFont(font);
    g.setColour(TemplateConstantsV2::Text::SECONDARY);
    // Only whole lines count: an area 40 high gives 40 / 15 = 2.67, hence 2 lines.
    const int lines = std::max(1, (int) std::floor((float) area.getHeight() / font.getHeight()));
    TextFit::draw(g, text, area.toFloat(), font, juce::Justification::topLeft, lines);
}

int blurbHeightForWidth(const juce::String& text, int width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    // Its lines as paintBlurb draws them, by the kit's rule.
    const auto font = blurbFont();
    // Height and line count are practically unlimited, so only the width breaks lines. Three lines
    // give 45 + 2 = 47, which paintBlurb divides back into 3.
    const auto placed = TextFit::layout(text, font, (float) width, 10000000.0f, std::numeric_limits<int>::max());
    return (int) std::ceil(font.getHeight() * (float) placed.lines.size()) + 2;
}

int statusHeightForWidth(const juce::String& text, int width)
{
    if (text.isEmpty() || width < 1)
        return 0;
    juce::AttributedString run;
    run.setJustification(juce::Justification::centredLeft);
    run.setWordWrap(juce::AttributedString::byWord);
    run.append(text, juce::Font(12.0f, juce::Font::bold), juce::Colours::white);
    juce::TextLayout layout;
    // A width of 135 leaves 100 for the caption; below 35 it is held at 0 rather than turning
    // negative.
    layout.createLayout(run, (float) std::max(width - 35, 0), 10000000.0f);
    return (int) std::ceil(layout.getHeight()) + 12;
}
} // namespace MobileSectionLabel
