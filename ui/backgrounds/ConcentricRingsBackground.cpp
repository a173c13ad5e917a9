/*
 * Paints one frame of spreading rings from the phase, the size and a set of colours. The two paint
 * methods only choose the colours; paintRings then fills the base, adds two drifting glows,
 * strokes three ring sets over them and dims everything with the overlay. Nothing is remembered
 * between frames: the spreading comes entirely from the phase.
 */
#include "ui/backgrounds/ConcentricRingsBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
struct RingColours
{
    // g1 and g2 tint the two glows; sets[k] colours the rings of ringSets[k], so both arrays must
    // keep the same length and order.
    juce::Colour base, g1, g2;
    juce::Colour sets[3];
};

struct RingSet
{
    // The centre lies at a + b * sine of the width and c + d * cosine of the height; reach times
    // the longer side is the greatest radius.
    float a, b, c, d, reach;
    int count;
};

const RingSet ringSets[3] = {
    {0.35f, 0.15f, 0.45f, 0.10f, 0.9f, 12},
    {0.65f, 0.10f, 0.55f, 0.15f, 0.8f, 10},
    {0.50f, 0.20f, 0.30f, 0.08f, 0.7f, 8},
};

void paintRings(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const RingColours& c)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);
    radialGlow(g, bounds, (0.35f + 0.15f * std::sin(0.2f * o)) * w, (0.45f + 0.1f * std::cos(0.15f * o)) * h, 0.35f * w,
               at(c.g1, 0.2f + 0.12f * std::sin(0.4f * o)));
    radialGlow(g, bounds, (0.65f + 0.1f * std::cos(0.18f * o)) * w, (0.55f + 0.15f * std::sin(0.22f * o)) * h, 0.3f * w,
               at(c.g2, 0.15f + 0.1f * std::cos(0.35f * o)));

    const float longest = std::max(w, h);
    for (int k = 0; k < 3; ++k)
    {
        const auto& set = ringSets[k];
        const float fk = (float) k;
        const float cx = (set.a + set.b * std::sin(0.2f * o + fk)) * w;
        const float cy = (set.c + set.d * std::cos(0.15f * o + fk)) * h;
        const float maxRadius = set.reach * longest;
        // The fractional part of 0.5 o: adding the whole number k leaves it, so the sets expand
        // in step.
        const float expansion = std::fmod(0.5f * o + fk, 1.0f);
        // For set 0 at 400 x 200 the greatest radius is 360 and the step 30, so an expansion of
        // 0.25 gives radii 7.5, 37.5, up to 337.5. When expansion wraps from 1 to 0, ring i + 1
        // takes over the radius ring i had reached, so the spreading shows no jump in radius.
        const float step = maxRadius / (float) set.count;
        for (int i = 0; i < set.count; ++i)
        {
            const float r = (expansion + (float) i) * step;
            const float q = r / maxRadius;
            const float a = 0.25f * (1.0f - 0.7f * q) * (0.6f + 0.4f * s(std::sin(0.8f * o + 0.5f * (float) i + fk)));
            // Drops rings too small to read as circles. With empty bounds r is 0, so this also
            // skips the rings whose q came from 0 / 0.
            if (a <= 0.01f || r <= 5.0f)
                continue;
            g.setColour(at(c.sets[k], a));
            // The stroke thins from 3.5 at the centre to 1.5 at the greatest radius.
            g.drawEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r, 1.5f + 2.0f * (1.0f - q));
        }
    }

    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void ConcentricRingsBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto a = AtmosphereColours::themed();
    paintRings(g, getLocalBounds(), phase,
               {a.base, a.radialSmall, a.dodgePrimary, {a.overlayGrad1, a.dodgePrimary, a.wavySet2}});
}

void ConcentricRingsBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto b = AtmosphereColours::fixed();
    paintRings(g, getLocalBounds(), phase,
               {b.base, b.radialUpper2, b.dodgeSecondary, {b.radialUpper2, b.dodgeSecondary, b.wavySet2}});
}
