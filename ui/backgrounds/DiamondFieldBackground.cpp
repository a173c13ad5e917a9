/*
 * Draws a grid of diamonds over a base colour and closes with a faint gradient and a dark overlay.
 * The paint methods pick the palette and the shadow switch, and paintDiamondField works out the
 * rest from phase and the bounds. Inside it, one theta per cell drives the wobble, while the
 * distance to a moving focus sets how strongly the cell shows.
 */
#include "ui/backgrounds/DiamondFieldBackground.h"

#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
struct DiamondColours
{
    juce::Colour base;
    juce::Colour cells[5];
    bool shadowAndBrighten;
    juce::Colour g1, g2;
};

/** A diamond of half size 1 about the origin; each cell scales and moves it. */
const juce::Path& unitDiamond()
{
    // Built on the first call and shared from then on, since a frame fills it 96 times, or 192
    // with shadows.
    static const juce::Path diamond = polygon({{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}});
    return diamond;
}

void paintDiamondField(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const DiamondColours& c)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);

    const juce::Point<float> focus((0.5f + 0.4f * std::sin(0.3f * o)) * w, (0.5f + 0.3f * std::cos(0.25f * o)) * h);
    const float cw = w / 12.0f, ch = h / 8.0f;
    // Half the diagonal: a cell this far from the focus or farther gets proximity 0, a cell right
    // on it gets 1.
    const float reach = 0.5f * std::sqrt(w * w + h * h);
    const auto shadowColour = TemplateConstantsV2::DialogOverlay::BACKGROUND;

    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 12; ++j)
        {
            const float fi = (float) i, fj = (float) j;
            // Neighbours differ by 0.3 across and 0.5 down, so the wobble passes over the grid as
            // a wave instead of moving all cells together.
            const float theta = 0.4f * o + 0.3f * fj + 0.5f * fi;
            const float x = fj * cw + cw / 2.0f + 0.15f * cw * std::sin(theta);
            const float y = fi * ch + ch / 2.0f + 0.15f * ch * std::cos(0.7f * theta);
            const float proximity = 1.0f - std::min(juce::Point<float>(x, y).getDistanceFrom(focus) / reach, 1.0f);
            const float twinkle = 0.5f + 0.5f * s(std::sin(1.5f * o + 0.4f * fj + 0.3f * fi));
            const float a = juce::jlimit(0.0f, 1.0f, twinkle * (0.05f + 0.2f * proximity));
            // Ranges from 0.12 to 0.3 of the column width. With a sideways wobble of at most 0.15,
            // neighbours in a row use up to 0.9 of a column and do not touch.
            const float r = 0.3f * cw * (0.7f + 0.3f * std::sin(0.8f * o + 0.2f * fj + 0.25f * fi));
            // Cells on a rising diagonal share a colour: row 2, column 4 gives 6 % 5 = 1.
            const juce::Colour cell = c.cells[(i + j) % 5];

            if (c.shadowAndBrighten)
            {
                g.setColour(at(shadowColour, 0.16f * a));
                // Scaling comes first so that r changes the size but not the position. The shadow
                // goes down before the cell, which partly covers it.
                g.fillPath(unitDiamond(), juce::AffineTransform::scale(r).translated(x + 0.08f * r, y + 0.11f * r));
                g.setColour(at(cell.brighter(0.18f), 1.18f * a));
            }
            else
                g.setColour(at(cell, a));
            g.fillPath(unitDiamond(), juce::AffineTransform::scale(r).translated(x, y));
        }

    linearFill(g, bounds, at(c.g1, (juce::uint8) 0x14), w, h, at(c.g2, (juce::uint8) 0x08), 0.0f, 0.0f);
    fill(g, bounds, AtmosphereColours::darkOverlay());
}
} // namespace

void DiamondFieldBackground::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto a = AtmosphereColours::themed();
    paintDiamondField(g, getLocalBounds(), phase,
                      {a.base,
                       {a.radialLarge, a.radialMedium2, a.radialSmall, a.radialRoam, a.radialUpper1},
                       true,
                       a.overlayGrad1,
                       a.dodgeSecondary});
}

void DiamondFieldBackgroundQuoz::paint(juce::Graphics& g)
{
    if (!beginFrame(g))
        return;
    const auto b = AtmosphereColours::fixed();
    paintDiamondField(g, getLocalBounds(), phase,
                      {b.base,
                       {b.radialUpper2, b.dodgeSecondary, b.wavySet2, b.radialLarge, b.radialSmall},
                       false,
                       b.radialMedium1,
                       b.radialMedium2});
}
