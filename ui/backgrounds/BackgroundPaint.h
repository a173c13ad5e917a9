#pragma once
// The drawing vocabulary of the painted backgrounds. A frame is a function of the phase P
// (minutes) and the size w x h: motion is a sine or cosine of o = 2 pi P times a speed, so a speed
// of k repeats every 1/k minutes; s(x) maps a sine onto [0, 1].

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace BackgroundPaint
{
inline constexpr float pi = 3.1415927f;

/** o = 2 pi P. */
inline float omega(float phase) noexcept
{
    return 2.0f * pi * phase;
}

/** A sine or cosine mapped onto [0, 1]. */
inline float s(float x) noexcept
{
    return 0.5f + 0.5f * x;
}

/** The colour with the alpha byte JUCE gives a float alpha (clamped to 0..1, rounded). */
inline juce::Colour at(juce::Colour c, float alpha) noexcept
{
    return c.withAlpha(juce::jlimit(0.0f, 1.0f, alpha));
}

inline juce::Colour at(juce::Colour c, juce::uint8 alpha) noexcept
{
    return c.withAlpha(alpha);
}

/** A closed polygon through the points, in order. */
juce::Path polygon(std::initializer_list<juce::Point<float>> points);

/** Fills the bounds with one colour. */
void fill(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour);

/** A radial gradient from `inner` at (x, y) to the same colour at alpha 0 at (x + r, y), filling
    the bounds (only the part the circle reaches: the rest would stay as it is). */
void radialGlow(juce::Graphics& g, juce::Rectangle<int> bounds, float x, float y, float r, juce::Colour inner);

/** A linear gradient from c1 at (x1, y1) to c2 at (x2, y2), filling the bounds. */
void linearFill(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour c1, float x1, float y1, juce::Colour c2,
                float x2, float y2);
} // namespace BackgroundPaint
