/*
 * Paints five ribbons from a constant table, over a gradient and under a glow and a veil. Each
 * paint method passes a colour set together with a flag that picks the matching column of the
 * table, and the two must agree. All movement comes from the phase, and the path member is reused
 * for each segment.
 */
#include "ui/backgrounds/AuroraBandsBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
// Positions and heights are fractions of the component's height. The colours are pointers to
// members, not values, so the constant table can be applied to whichever set is current when the
// frame is painted.
struct Band
{
    float yFraction, heightFraction, phaseOffset, speed;
    juce::Colour AtmosphereColours::*standard[2];
    juce::Colour AtmosphereColours::*secondSet[2];
};

using A = AtmosphereColours;
// The ribbons are painted in this order, so later rows blend over earlier ones where they overlap.
const Band bands[5] = {
    {0.10f, 0.25f, 0.0f, 1.0f, {&A::radialLarge, &A::radialSmall}, {&A::radialLarge, &A::radialMedium2}},
    {0.25f, 0.30f, 0.5f, 0.8f, {&A::radialMedium2, &A::dodgePrimary}, {&A::radialMedium2, &A::radialUpper1}},
    {0.40f, 0.25f, 1.0f, 1.2f, {&A::wavySet2, &A::radialUpper1}, {&A::radialRoam, &A::radialUpper2}},
    {0.55f, 0.30f, 1.5f, 0.9f, {&A::radialRoam, &A::overlayGrad1}, {&A::radialUpper2, &A::dodgeSecondary}},
    {0.70f, 0.20f, 2.0f, 1.1f, {&A::radialUpper2, &A::dodgeSecondary}, {&A::dodgeSecondary, &A::radialSmall}},
};

void paintAurora(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const AtmosphereColours& set,
                 bool secondSet, juce::Path& path)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    linearFill(g, bounds, set.base, 0.0f, 0.0f,
               at(secondSet ? set.radialMedium2 : set.radialMedium1, (juce::uint8) 0x4F), 0.0f, h);

    for (const auto& band : bands)
    {
        const auto& members = secondSet ? band.secondSet : band.standard;
        const juce::Colour c1 = set.*members[0], c2 = set.*members[1];
        const float phi = band.phaseOffset, v = band.speed;
        // Sways by 8% of the height either way: at a height of 400 the first ribbon's top line
        // moves around 40, between 8 and 72, before the ripple is added.
        const float baseLine = band.yFraction * h + 0.08f * h * std::sin(0.3f * o * v + phi);
        const float thickness = band.heightFraction * h * (0.8f + 0.4f * s(std::sin(0.4f * o * v + 0.7f * phi)));
        const float a = 0.05f + 0.075f * s(std::sin(0.5f * o + phi));
        const auto start = at(c1, 0.3f * a), peak = at(c2, a), middle = at(c1.interpolatedWith(c2, 0.5f), 0.8f * a),
                   end = at(c1, 0.2f * a);

        // Eight segments joined edge to edge: the right edge of segment k is the left edge of
        // segment k + 1, and each segment restarts its own diagonal gradient.
        const float segmentWidth = w / 8.0f;
        for (int k = 0; k < 8; ++k)
        {
            // Both edges are multiplied out from k, not accumulated, so x1 of one segment is
            // exactly x0 of the next.
            const float x0 = (float) k * segmentWidth, x1 = (float) (k + 1) * segmentWidth;
            const float beta = 0.2f * o + 0.3f * (float) k + phi;
            const float yLeft = baseLine + 0.03f * h * std::sin(beta);
            // The 0.3 must equal the step of beta per segment: it makes this the left height of
            // segment k + 1. With a different value the ribbon would break into steps.
            const float yRight = baseLine + 0.03f * h * std::sin(beta + 0.3f);

            juce::ColourGradient gradient(start, x0, yLeft, peak, x1, yLeft + 0.5f * thickness, false);
            gradient.addColour(0.5, middle);
            gradient.addColour(1.0, end);
            g.setGradientFill(gradient);

            path.clear();
            path.startNewSubPath(x0, yLeft);
            path.lineTo(x1, yRight);
            path.lineTo(x1, yRight + thickness);
            path.lineTo(x0, yLeft + thickness);
            path.closeSubPath();
            g.fillPath(path);
        }
    }

    // A glow from the top edge, its alpha moving between 0.025 and 0.095, that has faded out at
    // 30% of the height.
    linearFill(g, bounds, at(set.radialSmall, 0.06f + 0.035f * std::sin(0.3f * o)), 0.5f * w, 0.0f,
               at(set.radialSmall, 0.0f), 0.5f * w, 0.3f * h);
    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void AuroraBandsBackground::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintAurora(g, getLocalBounds(), phase, AtmosphereColours::themed(), false, scratch);
}

void AuroraBandsBackgroundQuoz::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintAurora(g, getLocalBounds(), phase, AtmosphereColours::fixed(), true, scratch);
}
