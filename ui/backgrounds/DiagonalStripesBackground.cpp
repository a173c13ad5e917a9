/*
 * Draws a frame from bottom to top: base colour, two drifting glows, a stripe set, a second set at
 * double the spacing, then a gradient and a dark overlay. Both paint methods stop when beginFrame
 * refuses, then gather a palette and pass it with phase to the shared paintStripes. All movement
 * comes from phase, so nothing is remembered here between frames.
 */
#include "ui/backgrounds/DiagonalStripesBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
// Filled by position in both paint methods. All members are colours, so reordering them still
// compiles but silently moves colours to other layers.
struct StripeColours
{
    juce::Colour base, g1, g2;
    juce::Colour stripes[5];
    juce::Colour cross, e1, e2;
};

void paintStripes(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const StripeColours& c)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);
    radialGlow(g, bounds, (0.3f + 0.2f * std::sin(0.2f * o)) * w, (0.4f + 0.2f * std::cos(0.15f * o)) * h, 0.5f * w,
               at(c.g1, (juce::uint8) 0x26));
    radialGlow(g, bounds, (0.7f + 0.15f * std::cos(0.18f * o)) * w, (0.5f + 0.25f * std::sin(0.22f * o)) * h, 0.45f * w,
               at(c.g2, (juce::uint8) 0x1F));

    const float scroll = std::fmod(30.0f * o, 40.0f);
    const float angle = 0.7853982f + 0.08726647f * std::sin(0.1f * o); // 45 degrees swinging by 5
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float diagonal = std::sqrt(w * w + h * h);
    // Spacings of 40 that fit in the diagonal: 1280 by 800 gives about 1509, so n is 37 and k runs
    // from -20 to 19.
    const int n = (int) (diagonal / 40.0f);

    {
        // The rotation must end with this block, or the second set would turn on top of it and the
        // closing gradient would be tilted.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::rotation(angle, cx, cy));
        const int half = (n + 4) / 2;
        for (int k = (-4 - n) / 2; k <= half - 1; ++k)
        {
            float a = 0.06f + 0.12f * s(std::sin(6.0f * (float) (k + half) / (float) (n + 4) + 0.5f * o));
            float stripeWidth = 2.0f;
            if ((k & 3) == 0) // every fourth stripe, negative k included
            {
                a *= 1.5f;
                stripeWidth = 4.0f;
            }
            // The second modulo keeps the index in range even when k is below -100: k = -103 gives
            // -3, then 2.
            g.setColour(at(c.stripes[(((k + 100) % 5) + 5) % 5], a));
            // Starting half a diagonal above the origin and running for two diagonals keeps both
            // ends outside the bounds at any angle.
            g.fillRect(40.0f * (float) k + cx + scroll - diagonal / 2.0f - stripeWidth / 2.0f, -diagonal / 2.0f,
                       stripeWidth, 2.0f * diagonal);
        }
    }
    {
        // Spacing 80, at the complement angle, scrolling at half speed the other way.
        juce::Graphics::ScopedSaveState state(g);
        // When the first set swings to 50 degrees this one stands at 40, and both are parallel at
        // 45.
        g.addTransform(juce::AffineTransform::rotation(1.5707964f - angle, cx, cy));
        for (int k = (-4 - n) / 4; k <= (n + 4) / 4 - 1; ++k)
        {
            g.setColour(at(c.cross, 0.04f + 0.06f * s(std::sin(0.4f * (float) k + 0.3f * o))));
            g.fillRect(80.0f * (float) k + cx - scroll / 2.0f - diagonal / 2.0f - 1.0f, -diagonal / 2.0f, 2.0f,
                       2.0f * diagonal);
        }
    }

    linearFill(g, bounds, at(c.e1, (juce::uint8) 0x0F), 0.0f, 0.0f, at(c.e2, (juce::uint8) 0x0A), w, h);
    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void DiagonalStripesBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto a = AtmosphereColours::themed();
    paintStripes(g, getLocalBounds(), phase,
                 {a.base,
                  a.radialLarge,
                  a.dodgePrimary,
                  {a.overlayGrad1, a.wavySet2, a.radialUpper1, a.dodgePrimary, a.radialUpper2},
                  a.radialMedium2,
                  a.radialRoam,
                  a.radialMedium1});
}

void DiagonalStripesBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto b = AtmosphereColours::fixed();
    paintStripes(g, getLocalBounds(), phase,
                 {b.base,
                  b.radialLarge,
                  b.radialUpper2,
                  {b.radialUpper2, b.dodgeSecondary, b.wavySet2, b.radialSmall, b.radialLarge},
                  b.radialUpper2,
                  b.radialMedium1,
                  b.radialMedium2});
}
