/*
 * Paints a honeycomb whose cells brighten near moving focus points. Both components share
 * paintHexagons and differ only in their colour set and in whether a third focus counts. Each
 * frame is computed from the phase and the bounds alone, with no state kept between paints apart
 * from the shared hexagon path. The layers go from base and glow through the cells to a closing
 * gradient and dark overlay, which tint everything beneath them.
 */
#include "ui/backgrounds/HexagonalGridBackground.h"

#include "ui/backgrounds/AtmosphereColours.h"
#include "ui/backgrounds/BackgroundPaint.h"

#include <cmath>

using namespace BackgroundPaint;

namespace
{
// The colours one paint needs, already picked from a set. The four cells entries are indexed by
// colourIndex.
struct HexColours
{
    juce::Colour base, glow;
    juce::Colour cells[4];
    juce::Colour closing1, closing2;
    bool thirdFocus;
};

// Spacing of pointy-topped hexagons of circumradius 25: rows lie 1.5 * 25 = 37.5 apart, columns
// sqrt(3) * 25 = 43.30127, and odd rows are shifted by half a column.
constexpr float rowStep = 37.5f;
constexpr float columnStep = 43.30127f;
constexpr float oddRowShift = 21.650635f;

/** The colour entry of a cell: (row + column) mod 4 taken non-negative, so the cell of row -1
    and column -1 takes entry 2 and its neighbours of row or column -1 entry 3. */
int colourIndex(int row, int column) noexcept
{
    return (((row + column) % 4) + 4) % 4;
}

/** A hexagon of circumradius 22.5 about the origin (vertices at -30, 30, 90, 150, 210 and 270
    degrees); the lattice is spaced for radius 25, which leaves the gaps. */
const juce::Path& hexagon()
{
    static const juce::Path cell = polygon({{19.48557f, -11.25f},
                                            {19.48557f, 11.25f},
                                            {0.0f, 22.5f},
                                            {-19.48557f, 11.25f},
                                            {-19.48557f, -11.25f},
                                            {0.0f, -22.5f}});
    return cell;
}

void paintHexagons(juce::Graphics& g, juce::Rectangle<int> bounds, float phase, const HexColours& c)
{
    const float w = (float) bounds.getWidth();
    const float h = (float) bounds.getHeight();
    const float o = omega(phase);

    fill(g, bounds, c.base);

    // Each focus sways about its own middle at different speeds across and down, so the paths do
    // not simply repeat together. This one stays within 0.15 to 0.85 of the width and 0.2 to 0.8
    // of the height, and the large glow follows it.
    const juce::Point<float> fb((0.5f + 0.35f * std::sin(0.25f * o)) * w, (0.5f + 0.3f * std::cos(0.2f * o)) * h);
    const juce::Point<float> fa((0.3f + 0.4f * std::cos(0.18f * o)) * w, (0.6f + 0.25f * std::sin(0.22f * o)) * h);
    const juce::Point<float> fc((0.7f + 0.2f * std::sin(0.15f * o)) * w, (0.4f + 0.35f * std::cos(0.28f * o)) * h);
    radialGlow(g, bounds, fb.x, fb.y, 0.4f * w, at(c.glow, 0.18f + 0.12f * std::sin(0.5f * o)));

    const float halfWidth = 0.5f * w;
    // Falls linearly from 1 at the focus to 0 at half the component's width: a quarter of the
    // width away gives 0.5.
    const auto closeness = [halfWidth](juce::Point<float> centre, juce::Point<float> focus) {
        return std::max(0.0f, 1.0f - centre.getDistanceFrom(focus) / halfWidth);
    };

    // The casts round down, and the loops run one cell further on either side so that partly
    // visible cells cover the edges. A height of 300 gives 8 rows, so i runs from -1 to 9 and the
    // last centres lie at 337.5.
    const int rows = (int) (h / rowStep), columns = (int) (w / columnStep);
    const juce::PathStrokeType outline(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (int i = -1; i <= rows + 1; ++i)
        for (int j = -1; j <= columns + 1; ++j)
        {
            // The remainder keeps the sign of the dividend: row -1 shifts left, odd rows right.
            const juce::Point<float> centre(columnStep * (float) j + (float) (i % 2) * oddRowShift,
                                            rowStep * (float) i);
            // The strongest focus wins rather than the sum, so overlapping areas do not grow
            // brighter than the nearer focus makes them. The weights 0.7, 1 and 0.5 rank the foci.
            float proximity = std::max(0.7f * closeness(centre, fa), closeness(centre, fb));
            if (c.thirdFocus)
                proximity = std::max(proximity, 0.5f * closeness(centre, fc));
            // The cell's position shifts the sine, so cells along a diagonal pulse at different
            // moments. With proximity 0 the alpha is 0.08, which keeps distant cells faintly
            // visible.
            const float a = 0.08f + 0.25f * proximity * s(std::sin(0.8f * o + 0.005f * (centre.x + centre.y)));
            if (a <= 0.02f)
                continue;

            const juce::Colour cell = c.cells[colourIndex(i, j)];
            const auto place = juce::AffineTransform::translation(centre);
            g.setColour(at(cell, a));
            g.fillPath(hexagon(), place);
            if (proximity > 0.25f)
            {
                g.setColour(at(cell, 0.7f * a));
                g.strokePath(hexagon(), outline, place);
            }
        }

    linearFill(g, bounds, at(c.closing1, (juce::uint8) 0x14), 0.0f, h, at(c.closing2, (juce::uint8) 0x0A), w, 0.0f);
    fill(g, bounds, AtmosphereColours::darkOverlay());
}

HexColours coloursOf(const AtmosphereColours& set, bool thirdFocus)
{
    // Positional: the order must match the fields of HexColours, with the inner braces filling
    // cells.
    return {set.base,          set.radialLarge, {set.overlayGrad1, set.wavySet2, set.radialUpper1, set.dodgePrimary},
            set.radialMedium1, set.radialRoam,  thirdFocus};
}
} // namespace

void HexagonalGridBackground::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintHexagons(g, getLocalBounds(), phase, coloursOf(AtmosphereColours::themed(), false));
}

void HexagonalGridBackgroundQuoz::paint(juce::Graphics& g)
{
    if (beginFrame(g))
        paintHexagons(g, getLocalBounds(), phase, coloursOf(AtmosphereColours::fixed(), true));
}
