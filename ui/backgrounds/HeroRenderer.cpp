/*
 * Paints the hero picture back to front onto a JUCE graphics context, working in units of a fixed
 * design canvas. renderPicture fills the base in pixels, then installs the canvas transform that
 * the wave, the two glows and the logo mark rely on, so those steps have to follow it. The wave
 * undoes the canvas mirroring when its art asks for that. The logo path is parsed from embedded
 * SVG text on first use and shared by later paints.
 */
#include "ui/backgrounds/HeroRenderer.h"

#include "BinaryData.h"
#include "common/BoundedParse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace HeroBackground::Renderer
{
namespace
{
// Pairs of a fraction of the glow radius and the share of the glow strength left there. The
// fractions rise from 0 to 1, and the last share is 0, so the glow ends without a visible edge.
// fillGlow uses the indexes 0 and 12 as the gradient's two ends.
constexpr float glowStops[13][2] = {
    {0.0f, 0.1961f},    {0.3665f, 0.1945f}, {0.4275f, 0.1905f}, {0.4915f, 0.1788f}, {0.5475f, 0.1624f},
    {0.606f, 0.1401f},  {0.681f, 0.1046f},  {0.758f, 0.0644f},  {0.8405f, 0.0311f}, {0.879f, 0.0202f},
    {0.9355f, 0.0081f}, {0.998f, 0.0002f},  {1.0f, 0.0f},
};

/** The logo mark's place on the canvas: a rotation by 41.54 degrees with scale 33.7617. */
const juce::AffineTransform markTransform(25.268988f, 22.390478f, -618.055f, -22.390478f, 25.268988f, 377.967f);

juce::uint8 alphaByte(float alpha) noexcept
{
    // Out-of-range values are clamped before the cast, which could otherwise wrap. An alpha of
    // 0.039215688 gives 10.
    return alpha <= 0.0f ? (juce::uint8) 0
                         : (alpha >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt(alpha * 255.0f));
}

void drawWave(juce::Graphics& g, const Style& style, juce::Image wave, float sx, float sy)
{
    const auto& art = style.waveArt;
    const int iw = wave.getWidth(), ih = wave.getHeight();
    float kx, ky, x0, y0;
    if (art.fixedScale > 0.0f)
    {
        kx = ky = art.fixedScale;
        x0 = art.fixedX;
        y0 = art.fixedY;
    }
    else
    {
        // With keepAspect the canvas's uneven scaling is cancelled. For sx 0.5 and sy 1 the aspect
        // is 0.5, so ky is half of kx and both axes show the image at 0.5 * kx pixels.
        const float aspect = art.keepAspect ? std::max(sx / std::max(sy, 0.0001f), 0.01f) : 1.0f;
        kx = art.widthFraction * canvasWidth / (float) (iw > 1 ? iw : 1);
        ky = aspect * kx;
        x0 = art.offsetX;
        // A 2688 x 721 image fitted to the full width has kx of about 1.305. With an aspect of 1
        // and dropBelow 350 its top lands near 2481 - 941 + 350 = 1890, and the lowest 350 units
        // fall off the canvas.
        y0 = canvasHeight - (float) ih * ky + art.dropBelow * aspect;
    }

    // Halve the image while it would be shown at less than half its resolution.
    float shownScale = sx * kx;
    // Shrinking in steps averages pixels that one large reduction could skip. A shown scale of
    // 0.25 takes one halving to 0.5 and stops. The size limits keep the image from going below 32
    // x 8.
    while (shownScale < 0.5f && wave.getWidth() >= 65 && wave.getHeight() >= 17)
    {
        wave = wave.rescaled(wave.getWidth() / 2, wave.getHeight() / 2, juce::Graphics::highResamplingQuality);
        shownScale *= 2.0f;
    }
    // iw still holds the original width, so the scales grow by what the halving took away: 3510
    // pixels reduced to 1755 give a factor of 2, and the wave covers the same canvas width.
    const float shrink = (float) iw / (float) wave.getWidth();
    kx *= shrink;
    ky *= shrink;

    // On a mirrored canvas this second flip cancels the one renderPicture put on the context, so
    // the wave shows at the same place and the same way round as on an unmirrored canvas.
    const auto placement = style.mirrored && art.flipWithCanvas
                               ? juce::AffineTransform(-kx, 0.0f, canvasWidth - x0, 0.0f, ky, y0)
                               : juce::AffineTransform(kx, 0.0f, x0, 0.0f, ky, y0);
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed(wave, placement);
}

void drawLogoMark(juce::Graphics& g, const Style& style)
{
    const auto& mark = getLogoMarkPath();
    if (style.markAlpha <= 0.0f || mark.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state(g);
    // The limit is in canvas units, so it scales and mirrors with the picture. The saved state
    // lifts it again on return.
    g.reduceClipRegion(juce::Rectangle<int>(0, 0, 1568, 1374));
    const auto alpha = alphaByte(style.markAlpha);
    // The gradient ends are given in the mark's own coordinates and need the same transform as the
    // path, or the colours would not line up with the rotated shape.
    juce::Point<float> from(27.8022f, 53.1726f), to(26.8688f, -0.2992f);
    from.applyTransform(markTransform);
    to.applyTransform(markTransform);
    g.setGradientFill(juce::ColourGradient(
        style.markColourStart.withMultipliedBrightness(style.brightness).withAlpha(alpha), from,
        style.markColourEnd.withMultipliedBrightness(style.brightness).withAlpha(alpha), to, false));
    if (!g.getClipBounds().isEmpty())
        g.fillPath(mark, markTransform);
}
} // namespace

void fillGlow(juce::Graphics& g, juce::Rectangle<float> bounds, juce::Point<float> centre, float radiusX, float radiusY,
              const Style& style)
{
    if (style.glowStrength <= 0.0f)
        return;
    const juce::Colour c = style.glowColour.withMultipliedBrightness(style.brightness);
    const auto stopColour = [&](int i) { return c.withAlpha(alphaByte(style.glowStrength * glowStops[i][1])); };

    // The constructor sets the two outer stops, so the loop adds only 1 to 11. The gradient is
    // built as a circle of radiusY.
    juce::ColourGradient gradient(stopColour(0), centre, stopColour(12), {centre.x, centre.y + radiusY}, true);
    for (int i = 1; i < 12; ++i)
        gradient.addColour(glowStops[i][0], stopColour(i));
    juce::FillType fill(gradient);
    // Moving the centre to the origin before scaling keeps it in place while the circle becomes an
    // ellipse. For 1844.95 by 1627.67 the horizontal factor is about 1.13; equal radii need no
    // transform.
    if (std::abs(radiusX - radiusY) > 0.01f)
        fill.transform = juce::AffineTransform::translation(-centre).scaled(radiusX / radiusY, 1.0f).translated(centre);
    g.setFillType(fill);
    g.fillRect(bounds);
}

juce::Path largestSvgPath(const juce::String& svgText)
{
    juce::Path mark;
    const auto document = BoundedParse::parseXml(svgText);
    if (document == nullptr)
        return mark;

    float largest = 0.0f;
    // A std::function, because the lambda has to call itself to reach paths nested in groups.
    std::function<void(const juce::XmlElement&)> visit = [&](const juce::XmlElement& element) {
        if (element.getTagName().equalsIgnoreCase("path"))
        {
            const auto path = juce::Drawable::parseSVGPath(element.getStringAttribute("d"));
            const auto area = path.getBounds().getWidth() * path.getBounds().getHeight();
            // The strict comparison skips paths without area and keeps the first of several equal
            // ones.
            if (area > largest)
            {
                largest = area;
                mark = path;
            }
        }
        for (const auto* child : element.getChildIterator())
            visit(*child);
    };
    visit(*document);
    mark.setUsingNonZeroWinding(false);
    return mark;
}

const juce::Path& getLogoMarkPath()
{
    static const juce::Path mark =
        largestSvgPath(juce::String::fromUTF8(BinaryData::logo_mark_svg, BinaryData::logo_mark_svgSize));
    return mark;
}

void renderPicture(juce::Graphics& g, int pixelWidth, int pixelHeight, const Style& style, const juce::Image& waveLayer)
{
    // The clip, transform and resampling quality set here stay on the context after the return, so
    // a caller that goes on drawing has to save and restore its state.
    g.reduceClipRegion(0, 0, pixelWidth, pixelHeight);
    g.setColour(style.baseColour.withMultipliedBrightness(style.brightness));
    g.fillRect(0, 0, pixelWidth, pixelHeight);

    const float sx = (float) pixelWidth / canvasWidth, sy = (float) pixelHeight / canvasHeight;
    // The mirrored form maps canvas x to sx * (canvasWidth - x): the left edge lands on pixelWidth
    // and the right edge on 0.
    g.addTransform(style.mirrored ? juce::AffineTransform(-sx, 0.0f, sx * canvasWidth, 0.0f, sy, 0.0f)
                                  : juce::AffineTransform::scale(sx, sy));
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    if (waveLayer.isValid())
        drawWave(g, style, waveLayer, sx, sy);

    const juce::Rectangle<float> canvas(0.0f, 0.0f, canvasWidth, canvasHeight);
    fillGlow(g, canvas, {2823.27f, 2277.92f}, 1844.95f, 1627.67f, style);
    fillGlow(g, canvas, {295.64f, 1500.63f}, 1546.51f, 1546.51f, style);
    drawLogoMark(g, style);
}
} // namespace HeroBackground::Renderer
