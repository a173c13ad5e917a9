#include "ui/backgrounds/BackgroundPaint.h"

namespace BackgroundPaint
{
juce::Path polygon(std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (const auto& point : points)
    {
        if (first)
            p.startNewSubPath(point);
        else
            p.lineTo(point);
        first = false;
    }
    p.closeSubPath();
    return p;
}

void fill(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour)
{
    g.setColour(colour);
    g.fillRect(bounds);
}

void radialGlow(juce::Graphics& g, juce::Rectangle<int> bounds, float x, float y, float r, juce::Colour inner)
{
    // Beyond its radius the gradient is fully transparent, so only the square around the circle
    // can change a pixel: filling that part of the bounds gives the same picture for less work.
    const auto square = juce::Rectangle<float>(x - r, y - r, 2.0f * r, 2.0f * r).getSmallestIntegerContainer();
    const auto area = bounds.getIntersection(square.expanded(1));
    if (area.isEmpty())
        return;
    g.setGradientFill(juce::ColourGradient(inner, x, y, inner.withAlpha((juce::uint8) 0), x + r, y, true));
    g.fillRect(area);
}

void linearFill(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour c1, float x1, float y1, juce::Colour c2,
                float x2, float y2)
{
    g.setGradientFill(juce::ColourGradient(c1, x1, y1, c2, x2, y2, false));
    g.fillRect(bounds);
}
} // namespace BackgroundPaint
