/*
 * Both paint methods run the same routine and differ only in the colour set they pass. beginFrame
 * comes first, since it rejects an empty size and sets the clip that the layers are drawn into.
 * The routine then paints from back to front, taking positions and sizes from sines of the phase,
 * so no movement state is carried from one frame to the next. The path member is only working
 * storage for the wavy lines.
 */
#include "ui/backgrounds/AtmosphericBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
/** One orb: a radial gradient from the centre to (cx + r, cy + r), filling its circle. */
void orb(juce::Graphics& g, juce::Colour colour, float cx, float cy, float r, float alpha)
{
    // The gradient's radius is the distance between its two points, 1.41 r here. The rim of the
    // circle therefore lies about 71% of the way along, and an orb of alpha 0.5 still has about
    // 0.15 there.
    g.setGradientFill(juce::ColourGradient(at(colour, alpha), cx, cy, at(colour, 0.0f), cx + r, cy + r, true));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
}

/** One streak: a rectangle rotated by phi about its centre, fading from its top-left corner to
    its bottom-right corner. */
void streak(juce::Graphics& g, juce::Colour colour, float cx, float cy, float phi, float w, float h, float alpha,
            float endAlpha)
{
    // Restores the transform on return; without it everything painted later would be rotated as
    // well.
    juce::Graphics::ScopedSaveState state(g);
    // The gradient is set after the rotation and in the same coordinates as the rectangle, so the
    // fade turns with it.
    g.addTransform(juce::AffineTransform::rotation(phi, cx, cy));
    const juce::Rectangle<float> r(cx - w / 2.0f, cy - h / 2.0f, w, h);
    g.setGradientFill(juce::ColourGradient(at(colour, alpha), r.getX(), r.getY(), at(colour, endAlpha), r.getRight(),
                                           r.getBottom(), false));
    g.fillRect(r);
}

// The order of the layers matters, because each is blended over those before it. The path is lent
// by the caller and cleared for each line, so its storage can be reused.
void paintAtmosphere(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const AtmosphereColours& c,
                     juce::Path& path)
{
    const float W = (float) bounds.getWidth();
    const float H = (float) bounds.getHeight();
    const float t = omega(phase);
    // Maps a sine from [-1, 1] to [0, 1], so that 0.1 + 0.4 * u(...) runs from 0.1 to 0.5.
    const auto u = [](float v) { return 0.5f * v + 0.5f; };

    fill(g, bounds, c.base);

    // The factor on t swings between 0.2 and 0.5, which makes the drift uneven; the orb's centre
    // still stays between 0.15 and 0.85 of the width.
    const float d = t * (0.35f + 0.15f * std::sin(0.15f * t));
    orb(g, c.radialLarge, W * (0.5f + 0.35f * std::sin(0.5f * d)), H * (0.5f + 0.25f * std::sin(d)),
        (W / 4.0f) * (0.6f + 0.4f * std::sin(1.7f * t)), 0.1f + 0.4f * u(std::sin(0.8f * t)));

    // Runs from -0.05 W to 0.35 W. Below zero the orb passes through the centre to the opposite
    // side.
    const float orbit = W * (0.15f + 0.2f * std::sin(0.06f * t));
    orb(g, c.radialMedium1.interpolatedWith(c.radialMedium2, u(std::sin(1.1f * t))),
        W / 2.0f + orbit * std::cos(0.3f * t), H / 2.0f + orbit * std::sin(0.3f * t),
        W * (0.2f + 0.1f * std::cos(2.3f * t)), 0.15f + 0.25f * u(std::cos(1.4f * t)));

    // One sway shared by both axes: up to 0.2 of the height, and half that fraction of the width.
    const float k = 0.2f * std::cos(1.05f * t);
    orb(g, c.radialSmall, W * (0.5f + 0.3f * std::sin(1.85f * t) + 0.5f * k),
        H * (0.5f + k + 0.7f * 0.15f * std::sin(2.65f * t)), W * (0.08f + 0.12f * u(std::sin(2.1f * t))),
        0.1f + 0.4f * u(std::sin(3.4f * t)));

    orb(g, c.radialRoam, W * (0.2f + 0.6f * u(std::sin(0.3f * t))), H * (0.3f + 0.4f * u(std::cos(0.21f * t))),
        W * (0.18f + 0.08f * std::sin(1.9f * t)), 0.05f + 0.2f * u(std::sin(0.9f * t)));

    // This orb and the next keep to the upper right: their centres stay at or right of half the
    // width and no lower than 0.4 of the height.
    orb(g, c.radialUpper1, W * (0.7f + 0.2f * std::sin(0.32f * t)), H * (0.2f + 0.2f * std::cos(0.24f * t)),
        W * (0.12f + 0.06f * std::sin(1.3f * t)), 0.08f + 0.15f * u(std::cos(1.1f * t)));

    orb(g, c.radialUpper2, W * (0.8f + 0.15f * std::cos(0.3f * t)), H * (0.15f + 0.25f * std::sin(0.225f * t)),
        W * (0.09f + 0.04f * std::cos(1.7f * t)), 0.06f + 0.12f * u(std::sin(0.8f * t)));

    {
        // Used for both x and y, so the streak travels a straight line from (0.2 W, 0.3 H) to (0.8
        // W, 0.7 H), with a small circle of radius 0.08 W added.
        const float v = u(std::sin(0.4f * t));
        const float size = 0.5f + 0.8f * u(std::sin(1.8f * t));
        const float a = 0.08f + 0.12f * u(std::sin(2.1f * t));
        streak(g, c.dodgePrimary, W * (0.2f + 0.6f * v) + 0.08f * W * std::cos(1.2f * t),
               H * (0.3f + 0.4f * v) + 0.08f * W * std::sin(1.2f * t), 0.15f * t * (0.8f + 0.4f * std::sin(0.6f * t)),
               0.12f * W * size, 0.06f * H * size, a, 0.2f * a);
    }
    {
        // The second streak's angle has the opposite sign to the first one's and changes at an
        // even rate.
        const float a = 0.06f + 0.05f * u(std::cos(1.6f * t));
        streak(g, c.dodgeSecondary, W / 2.0f + W * (0.25f + 0.15f * std::sin(0.5f * t)) * std::sin(0.7f * t),
               H * (0.7f + 0.1f * std::cos(0.21f * t)), -0.096f * t, W * (0.08f + 0.04f * std::cos(3.1f * t)),
               H * (0.04f + 0.02f * std::sin(2.7f * t)), a, 0.3f * a);
    }

    linearFill(g, bounds, at(c.overlayGrad1, (juce::uint8) 0x14), W, H, at(c.overlayGrad2, (juce::uint8) 0x08), 0.0f,
               0.0f);

    const juce::Colour groupColours[3] = {c.wavySet0, c.wavySet1, c.wavySet2};
    for (int group = 0; group < 3; ++group)
    {
        const float gf = (float) group;
        const int n = 12 + 4 * group;
        // Shifts each group in time, so the same formulas put the three groups in different
        // places.
        const float gamma = t + 2.1f * gf;
        const float sx = W * (0.1f + 0.8f * u(std::sin(0.3f * gamma)));
        const float sy = H * (0.2f + 0.6f * u(std::cos(0.25f * gamma)));
        const float ex = W * (0.2f + 0.7f * u(std::sin(0.4f * gamma)));
        const float ey = H * (0.3f + 0.5f * u(std::cos(0.35f * gamma)));
        const float spacing = H * (0.015f + 0.01f * std::sin(0.8f * gamma));
        // Radians per pixel, from 0.005 to 0.025, so one wave is about 1257 to 251 pixels long.
        const float frequency = 0.015f + 0.01f * std::cos(0.9f * gamma);
        const float a0 = 0.08f + 0.02f * gf;

        for (int i = 0; i < n; ++i)
        {
            const float fi = (float) i;
            // Zero for the first line and growing along the group, which fans the lines out
            // sideways.
            const float offset = (fi / (float) n) * 0.3f * std::sin(0.6f * gamma + 0.4f * fi) * W;
            const float x0 = sx + 0.1f * offset, y0 = sy + fi * spacing;
            const float x1 = ex + 0.05f * offset, y1 = ey + 0.8f * fi * spacing;
            const float amplitude = (3.0f + 0.8f * fi) * (1.0f + 0.6f * std::sin(1.1f * gamma + 0.3f * fi));
            const float psi = 1.2f * gamma + 0.4f * fi + 1.5f * gf;

            path.clear();
            path.startNewSubPath(x0, y0);
            for (int j = 1; j <= 50; ++j)
            {
                const float step = (float) j / 50.0f;
                path.lineTo(x0 + step * (x1 - x0),
                            y0 + step * (y1 - y0) + amplitude * std::sin(step * (x1 - x0) * frequency + psi));
            }
            // Moves between a0 and a limit that falls with the line number: 0.08 to 0.25 for the
            // very first line, but 0.098 to 0.12 for the last line of the last group.
            const float alpha = a0 + ((0.25f - 0.008f * fi) - a0) * u(std::sin(1.2f * gamma + 0.3f * fi + 0.8f * gf));
            const float thickness = 0.8f + 0.15f * fi + 0.5f * std::sin(2.3f * gamma + 0.2f * fi);
            g.setColour(at(groupColours[group], alpha));
            g.strokePath(path,
                         juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void AtmosphericBackground::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintAtmosphere(g, getLocalBounds(), phase, AtmosphereColours::themed(), scratch);
}

void AtmosphericBackgroundQuoz::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintAtmosphere(g, getLocalBounds(), phase, AtmosphereColours::fixed(), scratch);
}
