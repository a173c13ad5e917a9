/*
 * Draws the chart afresh on each paint from the stored points and the reference curve. paint first
 * works out plotArea from the component's size, then runs the grid, curve, label and point
 * painters, which read that member and so depend on this order. xFor and yFor turn values into
 * pixels for the painters, so marks, lines and figures share one scale. Setters and listener
 * callbacks do no layout; they ask for a repaint, and the next paint picks up the new state.
 */
#include "hearing/resultsview/ScatterPlotComponent.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Colour primary()
{
    return TemplateConstantsV2::Text::PRIMARY;
}

const Theme::ThemePalette& palette()
{
    return Theme::ThemeManager::getInstance().getPalette();
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
int rounded(float v)
{
    return (int) std::lround(v);
}

// Round joints and round ends, so a bent stroke shows no spikes at its corners.
juce::PathStrokeType curvedRound(float width)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

ScatterPlotComponent::ScatterPlotComponent() : referenceCurve(ReferenceCurveData::points())
{
    // paint fills no background, so the parent has to be drawn behind the chart.
    setOpaque(false);
    LocaleManager::getInstance().addLocaleListener(this);
}

ScatterPlotComponent::~ScatterPlotComponent()
{
    // The constructor registered a raw this, which must be withdrawn before the object is gone, or
    // a later language change could call into freed memory.
    LocaleManager::getInstance().removeLocaleListener(this);
}

// Replaces the whole set with a copy; later changes to the caller's vector show only after it is
// passed in again.
void ScatterPlotComponent::setDataPoints(const std::vector<DataPoint>& points)
{
    dataPoints = points;
    repaint();
}

void ScatterPlotComponent::mouseDoubleClick(const juce::MouseEvent&)
{
    // The handler is optional, and calling an empty std::function would throw.
    if (onDoubleClick)
        onDoubleClick();
}

void ScatterPlotComponent::resized()
{
    // plotArea is not touched here; it keeps its old value until paint recalculates it.
    repaint();
}

void ScatterPlotComponent::refreshThemeColours()
{
    repaint();
}

void ScatterPlotComponent::localeChanged()
{
    repaint();
}

// ---- Mapping ----------------------------------------------------------------------------------

juce::Rectangle<float> ScatterPlotComponent::plotAreaFor(int width, int height)
{
    // A chart of 450 x 300 gets a plot at (50, 40) of 380 x 210; one of 400 x 300 is compact and
    // gets (62, 40) with 314 x 198. The removeFrom calls take no more than what is left, so a tiny
    // component ends with an empty plot, not a negative one.
    const bool compact = isCompactWidth(width);
    auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height);
    area.removeFromLeft(compact ? 62.0f : 50.0f);
    area.removeFromTop(40.0f);
    area.removeFromRight(compact ? 24.0f : 20.0f);
    area.removeFromBottom(compact ? 62.0f : 50.0f);
    return area;
}

float ScatterPlotComponent::xFor(juce::Rectangle<float> plot, float frequency)
{
    // 5000 Hz lands a quarter of the way across; 25000 Hz is held at the right edge.
    return plot.getX() + juce::jlimit(0.0f, 1.0f, frequency / 20000.0f) * plot.getWidth();
}

float ScatterPlotComponent::yFor(juce::Rectangle<float> plot, float level) const
{
    // The share is inverted because y grows downwards: 30 dB is a quarter of the range, so it sits
    // three quarters of the way down. A level above maxDb comes out above the plot and one below
    // minDb under it, which callers have to expect.
    return plot.getY() + (1.0f - (level - minDb) / (maxDb - minDb)) * plot.getHeight();
}

juce::Colour ScatterPlotComponent::faded(juce::Colour colour, float fade)
{
    // An alpha of 255 at fade 0.45 becomes 115. The cap keeps a fade above 1 from wrapping round
    // in the cast to a byte.
    return colour.withAlpha((juce::uint8) std::min(255, rounded((float) colour.getAlpha() * fade)));
}

juce::Colour ScatterPlotComponent::atAlpha(juce::Colour colour, float alpha, float fade)
{
    // Unlike faded, this ignores the alpha the colour already has. With 0.14 and a fade of 0.45
    // the product is 0.063, which gives a byte of 16.
    const float a = alpha * fade;
    return colour.withAlpha((juce::uint8)(a <= 0.0f ? 0 : a >= 1.0f ? 255 : rounded(255.0f * a)));
}

// ---- Painting ---------------------------------------------------------------------------------

void ScatterPlotComponent::paint(juce::Graphics& g)
{
    const bool compact = isCompactWidth(getWidth());
    // Must come before the painters below, which take their geometry from this member.
    plotArea = plotAreaFor(getWidth(), getHeight());

    g.setColour(primary());
    g.setFont(juce::Font(compact ? 12.0f : 16.0f, juce::Font::bold));
    // The plot starts 40 px down, so the title box runs from 12 to 32 and stays 8 px clear of it.
    g.drawText(
        text("scatter_plot_title"),
        juce::Rectangle<int>((int) plotArea.getX(), (int) (plotArea.getY() - 28.0f), (int) plotArea.getWidth(), 20),
        juce::Justification::centred, true);

    // Later calls draw over earlier ones: the markers come last so that neither the curve nor the
    // labels cover them.
    paintGrid(g);
    paintReferenceCurve(g);
    paintLabels(g, compact);
    paintPoints(g);
}

void ScatterPlotComponent::paintGrid(juce::Graphics& g) const
{
    const auto p = plotArea;
    // The cast selects the withAlpha overload that takes a byte; the float overload expects 0 to
    // 1.
    g.setColour(primary().withAlpha((juce::uint8) 0x29));
    if (p.getHeight() > 0.0f)
        for (int k = 0; k <= 10; ++k)
        {
            // Whole pixel positions keep the 1 px lines sharp. Eleven lines at tenths of the width
            // give one for every 2 kHz.
            const int x = rounded(p.getX() + p.getWidth() * (float) k / 10.0f);
            g.fillRect((float) x, p.getY(), 1.0f, p.getHeight());
        }
    if (p.getWidth() > 0.0f)
        for (float v = minDb; v <= maxDb; v += 20.0f)
        {
            const float y = yFor(p, v);
            if (y >= p.getY() && y <= p.getBottom())
                g.fillRect(p.getX(), (float) rounded(y), p.getWidth(), 1.0f);
        }
}

void ScatterPlotComponent::paintReferenceCurve(juce::Graphics& g) const
{
    // Also protects front() and back() further down, which need at least one point.
    if (referenceCurve.empty())
        return;
    const auto p = plotArea;
    // Sorts a copy, since the method is const and the getter exposes the stored order. Unsorted
    // points would make the line double back on itself.
    auto sorted = referenceCurve;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.frequency < b.frequency; });

    juce::Path curve;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const juce::Point<float> point(xFor(p, sorted[i].frequency), yFor(p, sorted[i].level));
        if (i == 0)
            curve.startNewSubPath(point);
        else
            curve.lineTo(point);
    }
    // The filled shape starts as the curve, runs level from the last point to the right edge,
    // drops to the bottom and returns beneath the first point. Only the copy is extended, so the
    // stroked line still ends at the last reference point.
    juce::Path fill(curve);
    fill.lineTo(p.getRight(), yFor(p, sorted.back().level));
    fill.lineTo(p.getRight(), p.getBottom());
    fill.lineTo(xFor(p, sorted.front().frequency), p.getBottom());
    fill.closeSubPath();

    const float y22 = yFor(p, 22.0f);
    const auto& colours = palette();
    // The gradient line starts at the right edge at the height of 22 dB and climbs 20 degrees
    // towards the left edge: over a plot 380 px wide it rises about 138 px.
    g.setGradientFill(juce::ColourGradient(colours.accentPink.withAlpha((juce::uint8) 0x57), p.getRight(), y22,
                                           colours.backgroundColour1.withAlpha((juce::uint8) 0xC2), p.getX(),
                                           y22 - p.getWidth() * std::tan(juce::degreesToRadians(20.0f)), false));
    g.fillPath(fill);

    g.setColour(primary().withAlpha((juce::uint8) 0x24));
    // A wider, faint stroke 2 px lower acts as the shadow, so it has to be drawn before the
    // coloured line.
    g.strokePath(curve, curvedRound(5.0f), juce::AffineTransform::translation(0.0f, 2.0f));
    g.setColour(colours.accentPink.withAlpha((juce::uint8) 0xE6));
    g.strokePath(curve, curvedRound(3.5f));
}

void ScatterPlotComponent::paintLabels(juce::Graphics& g, bool compact) const
{
    const auto p = plotArea;
    g.setFont(juce::Font(compact ? 15.0f : 16.0f, juce::Font::bold));
    g.setColour(primary().withAlpha((juce::uint8) 0xE6));
    // Figures are in kHz. Each box is 32 px wide and starts 16 px left of its grid line, which
    // centres the text on the line.
    for (int k = 0; k <= 10; ++k)
        g.drawText(juce::String(2 * k),
                   juce::Rectangle<int>((int) (p.getX() + p.getWidth() * (float) k / 10.0f - 16.0f),
                                        (int) (p.getBottom() + 5.0f), 32, 20),
                   juce::Justification::centred, false);
    // The range is written out here while paintGrid uses minDb and maxDb, so a change to those
    // members needs a matching change in this loop. The boxes end 5 px left of the plot.
    for (int v = 0; v <= 120; v += 20)
        g.drawText(juce::String(v),
                   juce::Rectangle<int>((int) (p.getX() - 45.0f), (int) (yFor(p, (float) v) - 10.0f), 40, 20),
                   juce::Justification::right, false);

    g.setColour(primary());
    g.drawFittedText(text("scatter_plot_x_axis"),
                     {(int) p.getX(), (int) (p.getBottom() + 28.0f), (int) p.getWidth(), 22},
                     juce::Justification::centred, 1);
    // Far enough in that the line's accents and ascenders (the í of Nível) are not cut by the
    // component's left edge, and clear of the level figures.
    const float c = compact ? 16.0f : 8.0f;
    const float cy = p.getY() + p.getHeight() / 2.0f;
    juce::Graphics::ScopedSaveState saved(g);
    // The text is laid out flat around (c, cy) and turned a quarter turn about that same point, so
    // it reads upwards and stays centred on the plot's height. The saved state undoes the rotation
    // when the method returns.
    g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, c, cy));
    g.drawFittedText(text("scatter_plot_y_axis"), {(int) (c - 82.0f), (int) (cy - 10.0f), 164, 20},
                     juce::Justification::centred, 1);
}

void ScatterPlotComponent::paintPoints(juce::Graphics& g) const
{
    const auto p = plotArea;
    const auto& colours = palette();
    const auto link = primary().withAlpha((juce::uint8) 0x8C);
    const auto hollow = primary().withAlpha((juce::uint8) 0xBF);
    const auto triangleAt = [](juce::Point<float> c) {
        juce::Path t;
        // The tip is 5 px above the centre and the base 3 px below it; the arrow and cross offsets
        // for the right ear follow from these numbers.
        t.addTriangle(c.x, c.y - 5.0f, c.x - 4.0f, c.y + 3.0f, c.x + 4.0f, c.y + 3.0f);
        return t;
    };

    // The ears are drawn in two passes, so right-ear marks lie over left-ear ones wherever they
    // meet.
    for (const auto& point : dataPoints)
    {
        // Without this test a missing ear would show up as a marker at its default level of 0 dB.
        if (!point.hasLeft)
            continue;
        const float fade = point.forecast ? 0.45f : 1.0f;
        const juce::Point<float> c(xFor(p, point.frequency), yFor(p, point.leftDb));
        g.setColour(atAlpha(primary(), 0.14f, fade));
        g.fillEllipse(c.x - 4.0f, c.y - 2.0f, 8.0f, 8.0f);
        g.setColour(faded(colours.accentPink, fade));
        g.drawEllipse(c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f, point.forecast ? 1.5f : 2.0f);
        if (point.leftUnheard)
            drawUnheardArrow(g, c, c.y + 4.0f, colours.accentPink, fade);
        if (point.leftOutlier)
        {
            // With no finite raw level there is no second place to draw, so the cross goes on the
            // current marker.
            if (!std::isfinite(point.leftRawDb))
                drawOutlierCross(g, c, colours.accentPink, fade);
            else
            {
                const juce::Point<float> r(c.x, yFor(p, point.leftRawDb));
                drawDashedLink(g, r, c, link);
                g.setColour(hollow);
                g.drawEllipse(r.x - 4.0f, r.y - 4.0f, 8.0f, 8.0f, 1.5f);
                // The raw marker and its cross keep a fixed strength, whatever the forecast fade.
                drawOutlierCross(g, r, primary(), 0.75f);
            }
        }
    }
    for (const auto& point : dataPoints)
    {
        if (!point.hasRight)
            continue;
        const float fade = point.forecast ? 0.45f : 1.0f;
        const juce::Point<float> c(xFor(p, point.frequency), yFor(p, point.rightDb));
        const auto marker = triangleAt(c);
        g.setColour(atAlpha(primary(), 0.14f, fade));
        g.fillPath(marker, juce::AffineTransform::translation(0.0f, 2.0f));
        g.setColour(faded(colours.accentPurple, fade));
        g.strokePath(marker, juce::PathStrokeType(point.forecast ? 1.5f : 2.0f, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
        if (point.rightUnheard)
            drawUnheardArrow(g, c, c.y + 3.0f, colours.accentPurple, fade);
        if (point.rightOutlier)
        {
            if (!std::isfinite(point.rightRawDb))
                drawOutlierCross(g, {c.x, c.y - 1.0f}, colours.accentPurple, fade);
            else
            {
                const juce::Point<float> r(c.x, yFor(p, point.rightRawDb));
                drawDashedLink(g, r, c, link);
                g.setColour(hollow);
                g.strokePath(triangleAt(r),
                             juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                drawOutlierCross(g, r, primary(), 0.75f);
            }
        }
    }
}

void ScatterPlotComponent::drawDashedLink(juce::Graphics& g, juce::Point<float> r, juce::Point<float> c,
                                          juce::Colour colour)
{
    const float d = r.getDistanceFrom(c);
    // Ends that coincide need no link, and the division below would otherwise be by zero or nearly
    // so.
    if (d < 0.1f)
        return;
    g.setColour(colour);
    // The share of the link that covers 3 px. For a distance of 8 px it is 0.375: dashes run from
    // 0 to 3 and from 6 to 8, the last one cut by the min. Both ends must be finite, since an
    // infinite distance gives a step of 0 and the loop would not advance.
    const float step = 3.0f / d;
    for (float t0 = 0.0f; t0 < 1.0f; t0 += 2.0f * step)
    {
        const float t1 = std::min(t0 + step, 1.0f);
        g.drawLine({r + (c - r) * t0, r + (c - r) * t1}, 1.2f);
    }
}

void ScatterPlotComponent::drawUnheardArrow(juce::Graphics& g, juce::Point<float> centre, float markerBottom,
                                            juce::Colour colour, float fade)
{
    juce::Path arrow;
    arrow.startNewSubPath(centre.x, markerBottom + 1.0f);
    arrow.lineTo(centre.x, markerBottom + 10.0f);
    // A new sub-path for the head, so that no line joins the tip of the shaft to the head's left
    // end.
    arrow.startNewSubPath(centre.x - 3.0f, markerBottom + 6.5f);
    arrow.lineTo(centre.x, markerBottom + 10.0f);
    arrow.lineTo(centre.x + 3.0f, markerBottom + 6.5f);
    g.setColour(faded(colour, fade));
    g.strokePath(arrow, curvedRound(1.5f));
}

void ScatterPlotComponent::drawOutlierCross(juce::Graphics& g, juce::Point<float> centre, juce::Colour colour,
                                            float fade)
{
    juce::Path cross;
    // The arms reach 6.5 px each way, 2.5 px beyond a circle marker of radius 4, so the cross
    // stays visible over it.
    cross.startNewSubPath(centre.x - 6.5f, centre.y - 6.5f);
    cross.lineTo(centre.x + 6.5f, centre.y + 6.5f);
    cross.startNewSubPath(centre.x - 6.5f, centre.y + 6.5f);
    cross.lineTo(centre.x + 6.5f, centre.y - 6.5f);
    g.setColour(faded(colour, fade));
    g.strokePath(cross, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
