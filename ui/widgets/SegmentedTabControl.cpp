/*
 * Keeps a list of names, a selected index and one rectangle per name, and draws the tabs from
 * them. New names and new sizes both rebuild the rectangles, which mouseDown uses for hit testing
 * and paint for drawing, so what is clicked matches what is seen. A click and setSelectedIndex
 * both store the new index before they call onTabChanged, so the callback already reads the new
 * selection.
 */
#include "ui/widgets/SegmentedTabControl.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

// The alpha bytes are out of 255: about 60% for plain text, 95% for the selected text and 19% for
// the dividers.
SegmentedTabControl::SegmentedTabControl()
    : backgroundColour(TC::Button::DARK_FILL), textColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x99)),
      selectedTextColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xF2)),
      dividerColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x30))
{
}

SegmentedTabControl::~SegmentedTabControl() = default;

void SegmentedTabControl::setTabs(const juce::StringArray& names)
{
    tabNames = names;
    // With index 4 and three new names this gives 2. With no names the inner limit is -1 and the
    // outer one brings it back to 0, so the index is never negative.
    selectedIndex = std::max(std::min(selectedIndex, tabNames.size() - 1), 0);
    updateTabBounds();
    repaint();
}

void SegmentedTabControl::setSelectedIndex(int index)
{
    if (index < 0 || index >= tabNames.size() || index == selectedIndex)
        return;
    selectedIndex = index;
    repaint();
    if (onTabChanged)
        onTabChanged(index);
}

void SegmentedTabControl::updateTabBounds()
{
    tabBounds.clear();
    const int n = tabNames.size();
    if (n == 0)
        return;
    const int width = getWidth(), height = getHeight();
    const int each = width / n;
    int x = 0;
    int remaining = width;
    for (int i = 0; i < n; ++i)
    {
        const int w = std::min(remaining, each);
        tabBounds.emplace_back(x, 0, w, height);
        x += w;
        remaining -= w;
    }
    // Integer division leaves a rest: width 100 with three tabs gives 33, 33 and 34. Without this
    // the last pixels on the right would belong to no tab and ignore clicks.
    tabBounds.back().setWidth(tabBounds.back().getWidth() + remaining);
}

void SegmentedTabControl::resized()
{
    updateTabBounds();
}

void SegmentedTabControl::mouseDown(const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    for (size_t i = 0; i < tabBounds.size(); ++i)
    {
        // A rectangle excludes its right edge, so a click on the border between two tabs counts
        // for the right one.
        if (!tabBounds[i].contains(position))
            continue;
        const int index = (int) i;
        if (index != selectedIndex && index < tabNames.size())
        {
            selectedIndex = index;
            repaint();
            if (onTabChanged)
                onTabChanged(index);
        }
        return;
    }
}

void SegmentedTabControl::paint(juce::Graphics& g)
{
    namespace CP = TC::CorePalette;
    const float w = (float) getWidth(), h = (float) getHeight();
    const float c = cornerRadius;

    g.setColour(backgroundColour);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, c);
    g.setGradientFill(juce::ColourGradient(CP::ACCENT_PURPLE, 0.0f, 0.0f, CP::ACCENT_PINK, w, h, false));
    // The half-pixel inset centres the stroke inside the bounds, where the edge of the component
    // would otherwise cut off about half of it.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), c, 1.2f);

    const juce::Font font = juce::Font(fontHeight).withStyle(juce::Font(fontHeight).getStyleFlags() | juce::Font::bold);
    const int n = (int) tabBounds.size();
    for (int i = 0; i < n; ++i)
    {
        const auto t = tabBounds[(size_t) i].toFloat();
        // Two pixels off each side leave a gap of four between neighbouring plates.
        const juce::Rectangle<float> p(t.getX() + 2.0f, t.getY() + 2.0f, std::max(t.getWidth() - 4.0f, 0.0f),
                                       std::max(t.getHeight() - 4.0f, 0.0f));
        const bool selected = i == selectedIndex;
        if (selected)
        {
            g.setGradientFill(juce::ColourGradient(CP::GRADIENT_PINK_START.withAlpha((juce::uint8) 0x59),
                                                   p.getTopLeft(), CP::GRADIENT_PINK_END.withAlpha((juce::uint8) 0x40),
                                                   p.getBottomRight(), false));
            g.fillRoundedRectangle(p, c - 1.0f);

            const float gloss = std::max(0.5f * p.getHeight(), 0.0f);
            g.setGradientFill(juce::ColourGradient(CP::ACCENT_PINK.withAlpha((juce::uint8) 0x1A), p.getX(), p.getY(),
                                                   juce::Colours::transparentBlack, p.getX(), p.getY() + gloss, false));
            g.fillRoundedRectangle(p.getX(), p.getY(), p.getWidth(), gloss, c - 1.0f);

            const float u = 0.15f * p.getWidth();
            const float lineY = p.getBottom() - 2.25f;
            g.setGradientFill(juce::ColourGradient(CP::ACCENT_PURPLE, p.getX() + u, lineY, CP::ACCENT_PINK,
                                                   p.getX() + p.getWidth() - u, lineY, false));
            g.fillRoundedRectangle(p.getX() + u, p.getBottom() - 3.5f, p.getWidth() - 2.0f * u, 2.5f, 1.25f);
        }
        else
        {
            g.setColour(TC::DialogOverlay::BACKGROUND.withAlpha((juce::uint8) 0x40));
            g.fillRoundedRectangle(p, c - 1.0f);
        }

        // A divider stands only between two unselected tabs: with four tabs and the first
        // selected, there are two. It takes the first pixel after this tab's right edge, inside
        // the next plate's margin, so the next plate doesn't paint over it. Tabs 8 pixels high or
        // less get none.
        const bool nextSelected = i + 1 == selectedIndex;
        const float top = t.getY() + 4.0f, bottom = t.getBottom() - 4.0f;
        if (i < n - 1 && !selected && !nextSelected && top < bottom)
        {
            g.setColour(dividerColour);
            g.fillRect(juce::Rectangle<float>((float) (int) t.getRight(), top, 1.0f, bottom - top));
        }

        g.setColour(selected ? selectedTextColour : textColour);
        g.setFont(font);
        g.drawText(tabNames[i], tabBounds[(size_t) i], juce::Justification::centred, true);
    }
}
