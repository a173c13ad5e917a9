/*
 * Paints both scanline styles through one function; the two classes differ only in the colour set
 * they hand over. Everything that moves is computed from the phase and the bounds, so a frame
 * needs nothing from the one before. The layers go from back to front: base, band, glow, lines,
 * sweep and the dark overlay over all of them.
 */
#include "ui/backgrounds/ScanlinesBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
// Filled by position in both paint methods, so a change of member order must be made in their
// brace lists too.
struct ScanlineColours
{
    juce::Colour base, band, glow;
    juce::Colour lines[3];
    juce::Colour sweep;
};

void paintScanlines(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const ScanlineColours& c)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);

    const float bandTop = (0.3f + 0.4f * s(std::sin(0.2f * o))) * h;
    linearFill(g, bounds, at(c.band, 0.18f + 0.12f * std::sin(0.5f * o)), 0.5f * w, bandTop, at(c.band, 0.0f), 0.5f * w,
               bandTop + 0.4f * h);
    radialGlow(g, bounds, (0.2f + 0.6f * s(std::cos(0.15f * o))) * w, 0.5f * h, 0.3f * w,
               at(c.glow, 0.12f + 0.1f * std::sin(0.4f * o)));

    // Lines 6 px apart scrolling down; line k is highlighted while k and (int) 2o agree modulo 8
    // (remainders keep the sign of the dividend, so line -1 never is).
    const float offset = std::fmod(20.0f * o, 6.0f);
    // One extra line at each end keeps the edges covered while offset runs from 0 to 6; lines
    // wholly outside are skipped below.
    const int n = (int) (h / 6.0f);
    const int highlighted = ((int) (2.0f * o)) % 8;
    for (int k = -1; k <= n + 1; ++k)
    {
        const float y = 6.0f * (float) k + offset;
        if (y < -2.0f || y > h)
            continue;
        float a = 0.05f + 0.07f * s(std::sin(10.0f * y / h + 0.8f * o));
        if (k % 8 == highlighted)
            a += 0.1f;
        // The three colours take a third of the height each and wander with the phase: at o = 1
        // the top has u = 0.3 and takes the first, the middle has 0.8 and takes the third.
        const float u = std::fmod(0.3f * o + y / h, 1.0f);
        const juce::Colour line = u < 0.33f ? c.lines[0] : (u < 0.66f ? c.lines[1] : c.lines[2]);
        g.setColour(at(line, a));
        g.fillRect(0.0f, y, w, 2.0f);
    }

    // The sweep fades in over its upper half and ends sharply at sy.
    const float sy = std::fmod(50.0f * o, h + 40.0f) - 20.0f;
    juce::ColourGradient sweep(at(c.sweep, 0.0f), 0.0f, sy - 20.0f, at(c.sweep, (juce::uint8) 0x26), 0.0f, sy, false);
    sweep.addColour(0.5, at(c.sweep, (juce::uint8) 0x26));
    // A second stop at the end position, so the 20 px of the rectangle below sy continue a clear
    // colour.
    sweep.addColour(1.0, at(c.sweep, 0.0f));
    g.setGradientFill(sweep);
    // As sy runs from -20 to h + 20, this rectangle starts just above the picture and ends just
    // below it, which hides the jump back.
    g.fillRect(0.0f, sy - 20.0f, w, 40.0f);

    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void ScanlinesBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto a = AtmosphereColours::themed();
    paintScanlines(
        g, getLocalBounds(), phase,
        {a.base, a.radialLarge, a.radialSmall, {a.overlayGrad1, a.dodgePrimary, a.wavySet2}, a.dodgeSecondary});
}

void ScanlinesBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto b = AtmosphereColours::fixed();
    paintScanlines(
        g, getLocalBounds(), phase,
        {b.base, b.radialLarge, b.radialUpper2, {b.radialUpper2, b.dodgeSecondary, b.wavySet2}, b.radialSmall});
}
