#include "ui/dialogs/SegmentedPillControl.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>
#include <cmath>

namespace TB = TemplateConstantsV2::Button;

SegmentedPillControl::SegmentedPillControl()
{
    setRepaintsOnMouseActivity(true);
}

SegmentedPillControl::~SegmentedPillControl() = default;

void SegmentedPillControl::setSegments(const juce::StringArray& labels)
{
    segmentLabels = labels;
    selectedIndex = labels.isEmpty() ? 0 : juce::jlimit(0, labels.size() - 1, selectedIndex);
    repaint();
}

void SegmentedPillControl::setSelectedIndex(int index)
{
    selectedIndex = segmentLabels.isEmpty() ? index : std::min(index, segmentLabels.size() - 1);
    repaint();
}

void SegmentedPillControl::setFontHeight(float height)
{
    fontHeight = height;
    repaint();
}

void SegmentedPillControl::setHorizontalPadding(int padding)
{
    horizontalPadding = padding;
    repaint();
}

juce::Font SegmentedPillControl::labelFont() const
{
    return juce::Font(fontHeight, juce::Font::bold);
}

juce::Array<juce::Rectangle<float>> SegmentedPillControl::segmentRects() const
{
    juce::Array<juce::Rectangle<float>> rects;
    const int count = segmentLabels.size();
    if (count == 0)
        return rects;

    const auto font = labelFont();
    juce::Array<int> natural;
    int sum = 0;
    for (const auto& label : segmentLabels)
    {
        natural.add((int) std::ceil(font.getStringWidthFloat(label)) + 2 * horizontalPadding);
        sum += natural.getLast();
    }
    const float w = (float) getWidth(), h = (float) getHeight();
    const float scale = sum > 0 && (float) sum > w ? w / (float) sum : 1.0f;
    const float extra = scale < 1.0f ? 0.0f : std::max(w - (float) sum, 0.0f) / (float) count;
    float x = 0.0f;
    for (const int n : natural)
    {
        const float width = (float) n * scale + extra;
        rects.add({x, 0.0f, width, h});
        x += width;
    }
    return rects;
}

int SegmentedPillControl::segmentAt(juce::Point<float> point) const
{
    const auto rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point))
            return i;
    return -1;
}

void SegmentedPillControl::mouseMove(const juce::MouseEvent& e)
{
    hoveredIndex = segmentAt(e.position);
}

void SegmentedPillControl::mouseExit(const juce::MouseEvent&)
{
    hoveredIndex = -1;
}

void SegmentedPillControl::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    const int hit = segmentAt(e.position);
    if (hit < 0)
        return;
    const int previous = selectedIndex;
    selectedIndex = std::min(hit, segmentLabels.size() - 1);
    repaint();
    if (selectedIndex != previous && onSelectionChanged)
        onSelectionChanged(selectedIndex);
}

void SegmentedPillControl::refreshThemeColours()
{
    repaint();
}

void SegmentedPillControl::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w < 1.0f || h < 1.0f || segmentLabels.isEmpty())
        return;

    juce::Path pill;
    pill.addRoundedRectangle(0.7f, 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f), h * 0.5f);
    g.setColour(TB::DARK_FILL);
    g.fillPath(pill);

    const auto rects = segmentRects();
    const bool enabled = isEnabled();
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(pill);
        for (int i = 0; i < rects.size(); ++i)
        {
            if (i == selectedIndex)
                g.setGradientFill(WidgetColours::diagonal(TB::PINK_GRADIENT_1, TB::PINK_GRADIENT_2, rects[i]));
            else if (i == hoveredIndex && enabled)
                g.setGradientFill(WidgetColours::diagonal(TB::HOVER_FILL_1, TB::HOVER_FILL_2, rects[i]));
            else
                continue;
            g.fillRect(rects[i]);
        }
        g.setColour(TB::BORDER_NORMAL_1.withAlpha((juce::uint8) 0x59));
        for (int i = 1; i < rects.size(); ++i)
            if (i != selectedIndex && i - 1 != selectedIndex)
                g.fillRect(
                    juce::Rectangle<float>(rects[i].getX() - 0.5f, 5.7f, 1.0f, std::max(h - 1.4f, 0.0f) - 10.0f));
    }

    g.setGradientFill(juce::ColourGradient(TB::BORDER_NORMAL_1, 0.0f, 0.0f, TB::BORDER_NORMAL_2, w, h, false));
    g.strokePath(pill, juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setFont(labelFont());
    for (int i = 0; i < rects.size(); ++i)
    {
        g.setColour(TB::TEXT_NORMAL.withAlpha((juce::uint8)(i == selectedIndex ? 0xFF : 0xD1)));
        g.drawFittedText(segmentLabels[i], rects[i].toNearestInt(), juce::Justification::centred, 1, 0.8f);
    }

    if (!enabled)
    {
        g.setColour(TB::DARK_FILL.withAlpha((juce::uint8) 0x73));
        g.fillPath(pill);
    }
}
