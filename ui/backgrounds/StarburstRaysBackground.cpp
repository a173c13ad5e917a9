/*
 * Paints both ray styles through one function, each class supplying its colours and its own
 * scratch path. The centre, glow radius, ray angles and brightness all come from the phase, so
 * frames are independent of each other. The main rays go over the glow, the fine rays over the
 * main ones, and a diagonal tint and the dark overlay close the frame.
 */
#include "ui/backgrounds/StarburstRaysBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
// Filled by position from the brace lists in both paint methods; the member order must match them.
struct RayColours
{
    juce::Colour base, glow;
    juce::Colour rays[4];
    juce::Colour fine, e1, e2;
};

/** A line of the given thickness from the centre, drawn as JUCE's drawLine draws it, through a
    path that keeps its storage from frame to frame. */
void ray(juce::Graphics& g, juce::Path& path, juce::Point<float> from, float angle, float length, float thickness)
{
    // Without the clear, every earlier ray would be filled again in the current colour.
    path.clear();
    path.addLineSegment({from, from + juce::Point<float>(length * std::cos(angle), length * std::sin(angle))},
                        thickness);
    g.fillPath(path);
}

void paintStarburst(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const RayColours& c, juce::Path& path)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);

    const juce::Point<float> centre((0.5f + 0.2f * std::sin(0.25f * o)) * w, (0.5f + 0.15f * std::cos(0.2f * o)) * h);
    // Runs from 0.08 to 0.32 of the width, so it is never zero or negative for a visible
    // component.
    const float radius = (0.2f + 0.12f * std::sin(0.6f * o)) * w;
    const auto glow = at(c.glow, 0.35f + 0.2f * std::sin(0.8f * o));
    // The gradient reaches alpha 0 exactly at the rim, so the disc shows no edge.
    g.setGradientFill(juce::ColourGradient(glow, centre.x, centre.y, glow.withAlpha((juce::uint8) 0), centre.x + radius,
                                           centre.y, true));
    g.fillEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius); // the disc only

    const float length = 1.5f * std::max(w, h); // past the bounds from every centre position
    for (int i = 0; i < 24; ++i)
    {
        // Each ray lags its neighbour by 0.2, so the brightening travels around the star. The
        // thickness uses 0.7 of the same angle and so drifts out of step with the brightness.
        const float b = 0.5f * o + 0.2f * (float) i;
        g.setColour(at(c.rays[i & 3], 0.12f + 0.18f * s(std::sin(b))));
        ray(g, path, centre, ((float) i / 24.0f) * 6.2831855f + 0.1f * o, length, 1.0f + 2.0f * s(std::sin(0.7f * b)));
    }
    // Even at 0.8 of the length these leave the picture: at 800 by 600 they are 960 px long, and
    // the farthest corner is at most about 682 px from the centre. They turn at half the speed of
    // the main rays, so the gap between the two sets keeps changing.
    for (int i = 0; i < 12; ++i)
    {
        g.setColour(at(c.fine, 0.08f + 0.12f * s(std::cos(0.3f * o + 0.3f * (float) i))));
        // Offset by pi/24, so the fine rays start between the main ones.
        ray(g, path, centre, ((float) i / 12.0f) * 6.2831855f + 0.05f * o + 0.1308997f, 0.8f * length, 1.5f);
    }

    linearFill(g, bounds, at(c.e1, (juce::uint8) 0x1A), 0.0f, 0.0f, at(c.e2, (juce::uint8) 0x0D), w, h);
    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void StarburstRaysBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto a = AtmosphereColours::themed();
    paintStarburst(g, getLocalBounds(), phase,
                   {a.base,
                    a.radialSmall,
                    {a.overlayGrad1, a.dodgePrimary, a.wavySet2, a.radialUpper1},
                    a.dodgeSecondary,
                    a.radialRoam,
                    a.radialMedium1},
                   scratch);
}

void StarburstRaysBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto b = AtmosphereColours::fixed();
    paintStarburst(g, getLocalBounds(), phase,
                   {b.base,
                    b.radialUpper2,
                    {b.radialUpper2, b.dodgeSecondary, b.wavySet2, b.radialSmall},
                    b.radialSmall,
                    b.radialMedium1,
                    b.radialMedium2},
                   scratch);
}
