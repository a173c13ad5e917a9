/*
 * Draws dots on a fixed grid over a base colour and two glows, under a dark overlay. The paint
 * methods choose six colours, and paintDotMatrix computes each dot afresh from phase and its
 * distance to the glow centres, with no state kept between frames. One wave value drives a dot's
 * size and opacity together, while two further mixes set its colour.
 */
#include "ui/backgrounds/DotMatrixBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
struct DotColours
{
    juce::Colour base, g1, g2, a, b, c;
};

/** A cheap distance estimate (not the Euclidean distance): 0.96 of the larger offset plus 0.4 of
    the smaller. */
float roughDistance(float x, float y, juce::Point<float> centre) noexcept
{
    // Offsets of 40 and 30 give 38.4 + 12 = 50.4, where the true distance is 50; no square root is
    // needed.
    const float dx = std::abs(x - centre.x), dy = std::abs(y - centre.y);
    return 0.96f * std::max(dx, dy) + 0.4f * std::min(dx, dy);
}

void paintDotMatrix(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const DotColours& c)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);

    const juce::Point<float> c1((0.3f + 0.4f * s(std::sin(0.2f * o))) * w, (0.4f + 0.2f * s(std::cos(0.15f * o))) * h);
    const juce::Point<float> c2((0.7f + 0.2f * s(std::cos(0.25f * o))) * w, (0.6f + 0.3f * s(std::sin(0.18f * o))) * h);
    radialGlow(g, bounds, c1.x, c1.y, 0.35f * w, at(c.g1, (juce::uint8) 0x40));
    radialGlow(g, bounds, c2.x, c2.y, 0.25f * w, at(c.g2, (juce::uint8) 0x33));

    const float diagonal = std::sqrt(w * w + h * h);
    const int rows = (int) (h / 24.0f), columns = (int) (w / 24.0f);
    // The inclusive limits add a row and a column for the remainder: a height of 830 gives rows =
    // 34, and the extra row's centres lie at 828.
    for (int r = 0; r <= rows; ++r)
        for (int col = 0; col <= columns; ++col)
        {
            const float x = 24.0f * (float) col + 12.0f, y = 24.0f * (float) r + 12.0f;
            const float d1 = roughDistance(x, y, c1), d2 = roughDistance(x, y, c2);
            // Subtracting the time term makes the ripples travel outwards as o grows. The sines
            // repeat about every 251 px around c1 and every 209 px around c2.
            const float wave = (s(std::sin(0.025f * d1 - 0.15f * o)) + s(std::sin(0.03f * d2 - 0.2f * o))) / 2.0f;
            const float alpha = 0.25f + 0.35f * wave;
            // A wave of 0.5 gives an opacity of 0.425 and a diameter of 3.15.
            const float z = 3.0f * (0.85f + 0.4f * wave);
            const float m1 = s(std::sin(0.1f * o + 3.14159f * x / w + 2.0f * y / h));
            const float m2 = s(std::cos(6.28f * ((d1 + d2) / 2.0f) / diagonal + 0.08f * o));
            g.setColour(at(c.a.interpolatedWith(c.b, m1).interpolatedWith(c.c, 0.4f * m2), alpha));
            g.fillEllipse(x - z / 2.0f, y - z / 2.0f, z, z);
        }

    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void DotMatrixBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto a = AtmosphereColours::themed();
    paintDotMatrix(g, getLocalBounds(), phase,
                   {a.base, a.radialLarge, a.dodgePrimary, a.overlayGrad1, a.dodgePrimary, a.wavySet2});
}

void DotMatrixBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto b = AtmosphereColours::fixed();
    paintDotMatrix(g, getLocalBounds(), phase,
                   {b.base, b.radialLarge, b.radialUpper2, b.radialUpper2, b.dodgeSecondary, b.wavySet2});
}
