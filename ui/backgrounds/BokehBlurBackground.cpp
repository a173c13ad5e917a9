/*
 * Paints one frame of drifting lights as a function of the phase, the size and a colour set. Both
 * paint methods hand over to paintBokeh, which layers a vertical gradient, the ten lights of a
 * constant table, a vignette and a dark overlay, in that order. No state is kept between frames
 * here, so equal inputs give the same picture.
 */
#include "ui/backgrounds/BokehBlurBackground.h"

#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
using A = AtmosphereColours;

struct Light
{
    // The centre is (bx + ax * sine) of the width and (by + ay * cosine) of the height: light 0
    // swings between 0.05 and 0.35 across and between 0.18 and 0.42 down.
    float bx, by, ax, ay, phaseX, phaseY, speedX, speedY, radiusFraction, peakAlpha;
    // Pointers to members rather than colours: the table stays constant and each frame looks the
    // colour up in the set it was given.
    juce::Colour AtmosphereColours::*standard;
    juce::Colour AtmosphereColours::*secondSet;
};

// clang-format off
const Light lights[10] = {
    {0.20f, 0.30f, 0.15f, 0.12f, 0.0f, 0.3f, 0.15f, 0.18f, 0.25f, 0.12f, &A::radialLarge,    &A::radialLarge},
    {0.75f, 0.60f, 0.12f, 0.15f, 1.2f, 0.8f, 0.12f, 0.14f, 0.22f, 0.10f, &A::radialMedium2,  &A::radialRoam},
    {0.50f, 0.20f, 0.20f, 0.10f, 2.1f, 1.5f, 0.10f, 0.12f, 0.18f, 0.14f, &A::radialSmall,    &A::radialUpper1},
    {0.15f, 0.70f, 0.18f, 0.15f, 0.5f, 2.0f, 0.18f, 0.20f, 0.15f, 0.10f, &A::radialRoam,     &A::radialUpper2},
    {0.85f, 0.25f, 0.10f, 0.18f, 1.8f, 0.4f, 0.14f, 0.16f, 0.14f, 0.12f, &A::radialUpper1,   &A::dodgeSecondary},
    {0.40f, 0.80f, 0.15f, 0.10f, 2.5f, 1.2f, 0.16f, 0.14f, 0.12f, 0.08f, &A::dodgePrimary,   &A::wavySet2},
    {0.65f, 0.15f, 0.12f, 0.08f, 0.8f, 1.8f, 0.20f, 0.22f, 0.10f, 0.10f, &A::radialUpper2,   &A::radialSmall},
    {0.30f, 0.55f, 0.10f, 0.12f, 1.5f, 0.6f, 0.22f, 0.18f, 0.08f, 0.06f, &A::dodgeSecondary, &A::radialUpper2},
    {0.90f, 0.80f, 0.08f, 0.10f, 2.2f, 1.0f, 0.12f, 0.15f, 0.09f, 0.08f, &A::overlayGrad1,   &A::dodgeSecondary},
    {0.10f, 0.10f, 0.10f, 0.08f, 0.3f, 2.3f, 0.18f, 0.16f, 0.07f, 0.07f, &A::wavySet2,       &A::radialSmall},
};
// clang-format on

constexpr int ringedLights = 5; // lights 0 to 4 carry a thin ring

// Positions are measured from 0, 0 and ignore the origin of the bounds, so pass local bounds.
void paintBokeh(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const AtmosphereColours& set,
                bool secondSet)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    linearFill(g, bounds, set.base, 0.0f, 0.0f,
               at(secondSet ? set.radialMedium2 : set.radialMedium1, (juce::uint8) 0x4C), 0.0f, h);

    for (int i = 0; i < 10; ++i)
    {
        const auto& light = lights[i];
        const juce::Colour colour = set.*(secondSet ? light.secondSet : light.standard);
        const float fi = (float) i;
        const float x = (light.bx + light.ax * std::sin(light.speedX * o + light.phaseX)) * w;
        const float y = (light.by + light.ay * std::cos(light.speedY * o + light.phaseY)) * h;
        // The radius follows the width alone and breathes between 0.7 and 1.1 of its nominal size:
        // 70 to 110 for light 0 at a width of 400. The 0.5 * fi term keeps neighbours out of step.
        const float r = light.radiusFraction * w * (0.9f + 0.2f * std::sin(0.4f * o + 0.5f * fi));
        // As s gives 0 to 1, the factor runs from 0.7 to 1.3, so peakAlpha is a middle value: 0.10
        // becomes 0.07 to 0.13.
        const float a = light.peakAlpha * (0.7f + 0.6f * s(std::sin(0.3f * o + 0.7f * fi)));

        g.setGradientFill(juce::ColourGradient(at(colour, a), x, y, at(colour, 0.0f), x + r, y, true));
        g.fillEllipse(x - r, y - r, 2.0f * r, 2.0f * r);
        // Relies on the table's order: the first five entries have the largest radius fractions,
        // 0.25 down to 0.14.
        if (i < ringedLights)
        {
            g.setColour(at(colour, 0.3f * a));
            g.drawEllipse(x - 0.8f * r, y - 0.8f * r, 1.6f * r, 1.6f * r, 1.5f);
        }
    }

    // The vignette reaches full strength at 0.7 of the longer side. At 400 x 200 that is 280 from
    // the centre, while a corner is about 224 away and gets some 80 percent of the ramp.
    const juce::Colour inner = secondSet ? TemplateConstantsV2::Button::TRANSPARENT_BG : at(set.base, (juce::uint8) 0);
    const juce::Colour outer = at(secondSet ? set.radialMedium1 : set.base, (juce::uint8) 0x4C);
    g.setGradientFill(
        juce::ColourGradient(inner, w / 2.0f, h / 2.0f, outer, w / 2.0f + 0.7f * std::max(w, h), h / 2.0f, true));
    g.fillRect(bounds);

    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void BokehBlurBackground::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintBokeh(g, getLocalBounds(), phase, AtmosphereColours::themed(), false);
}

void BokehBlurBackgroundQuoz::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintBokeh(g, getLocalBounds(), phase, AtmosphereColours::fixed(), true);
}
