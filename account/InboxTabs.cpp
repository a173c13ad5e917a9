#include "account/InboxTabs.h"

#include "common/TemplateConstantsV2.h"

#include <cmath>

namespace Button = TemplateConstantsV2::Button;

InboxTabs::InboxTabs() = default;

void InboxTabs::setSegments(const juce::StringArray& labels)
{
    segmentLabels = labels;
    selectedIndex = juce::jlimit(0, std::max(segmentLabels.size() - 1, 0), selectedIndex);
    repaint();
}

void InboxTabs::setSelectedIndex(int index)
{
    selectedIndex = juce::jlimit(0, std::max(segmentLabels.size() - 1, 0), index);
    repaint();
}

void InboxTabs::setFontHeight(float height)
{
    fontHeight = height;
    repaint();
}

juce::Array<juce::Rectangle<float>> InboxTabs::segmentRects() const
{
    juce::Array<juce::Rectangle<float>> rects;
    if (segmentLabels.isEmpty())
        return rects;
    const juce::Font font(fontHeight, juce::Font::bold);
    juce::Array<int> natural;
    int sum = 0;
    for (const auto& label : segmentLabels)
    {
        natural.add((int)std::ceil(font.getStringWidthFloat(label)) + 2 * horizontalPadding);
        sum += natural.getLast();
    }
    const float W = (float)getWidth();
    const float k = sum > 0 && (float)sum > W ? W / (float)sum : 1.0f;
    const float extra = k < 1.0f ? 0.0f : std::max(W - (float)sum, 0.0f) / (float)segmentLabels.size();
    float x = 0.0f;
    for (const auto n : natural)
    {
        const float w = (float)n * k + extra;
        rects.add({x, 0.0f, w, (float)getHeight()});
        x += w;
    }
    return rects;
}

void InboxTabs::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const auto rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i)
    {
        if (!rects[i].contains(event.position))
            continue;
        const int previous = selectedIndex;
        selectedIndex = i;
        repaint();
        if (i != previous && onSelectionChanged)
            onSelectionChanged(i);
        return;
    }
}

void InboxTabs::paint(juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W < 1.0f || H < 1.0f || segmentLabels.isEmpty())
        return;
    juce::Path pill;
    pill.addRoundedRectangle(0.7f, 0.7f, std::max(W - 1.4f, 0.0f), std::max(H - 1.4f, 0.0f), H / 2.0f);
    g.setColour(Button::DARK_FILL);
    g.fillPath(pill);

    const auto rects = segmentRects();
    {
        juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(pill);
        for (int i = 0; i < rects.size(); ++i)
            if (i == selectedIndex)
            {
                g.setGradientFill(juce::ColourGradient(Button::PINK_GRADIENT_1, rects[i].getTopLeft(),
                                                       Button::PINK_GRADIENT_2, rects[i].getBottomRight(), false));
                g.fillRect(rects[i]);
            }
    }
    g.setGradientFill(juce::ColourGradient(Button::BORDER_NORMAL_1, 0.0f, 0.0f, Button::BORDER_NORMAL_2, W, H, false));
    g.strokePath(pill, juce::PathStrokeType(1.4f));

    g.setFont(juce::Font(fontHeight, juce::Font::bold));
    for (int i = 0; i < rects.size(); ++i)
    {
        g.setColour(Button::TEXT_NORMAL.withAlpha((juce::uint8)(i == selectedIndex ? 0xFF : 0xD1)));
        g.drawFittedText(segmentLabels[i], rects[i].toNearestInt(), juce::Justification::centred, 1, 0.8f);
    }
}
