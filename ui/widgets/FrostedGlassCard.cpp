/*
 * Takes a blurred snapshot of what lies behind the card, composes it with noise, tint, border and
 * glow into one cached image, and paints that image. Captures and new settings mark the cache
 * stale and ask for a repaint; the next paint then composes the surface again at the display's
 * scale. hasBackground decides whether the snapshot is used, so a move or resize can retire it
 * while its image stays allocated. A static flag shared by the cards keeps captures from nesting.
 * The state has no lock, so calls belong on the message thread.
 */
#include "ui/widgets/FrostedGlassCard.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/StackBlur.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TC = TemplateConstantsV2;

bool FrostedGlassCard::sCaptureInProgress = false;

namespace
{
const juce::Image& sharedNoise()
{
    // Built at the first use and then shared, so composing a surface does not generate the tile
    // again.
    static const juce::Image noise = FrostedGlassCard::createNoiseTexture(64, 64);
    return noise;
}

/** Brightness as the largest channel over 255. */
float brightness(juce::Colour c)
{
    return (float) std::max({c.getRed(), c.getGreen(), c.getBlue()}) / 255.0f;
}

/** Re-saturates one colour given by its straight (not premultiplied) channels. */
juce::Colour resaturated(juce::uint8 r, juce::uint8 g, juce::uint8 b, float amount)
{
    // Hue and value stay as they are and the saturation is scaled. With amount 0.7, the colour
    // 200, 100, 100 goes from saturation 0.5 to 0.35 and comes out as 200, 130, 130.
    float hue = 0.0f, saturation = 0.0f, value = 0.0f;
    juce::Colour(r, g, b).getHSB(hue, saturation, value);
    return juce::Colour(hue, juce::jlimit(0.0f, 1.0f, saturation * amount), value, (juce::uint8) 255);
}
} // namespace

FrostedGlassCard::Settings::Settings() : tint(TC::FrostedGlass::TINT_DEFAULT) {}

FrostedGlassCard::FrostedGlassCard()
{
    setOpaque(false);
}

FrostedGlassCard::~FrostedGlassCard()
{
    stopTimer();
}

void FrostedGlassCard::setSettings(const Settings& newSettings)
{
    settings = newSettings;
    if (!settings.enhancedEffects)
        hasBackground = false; // the capture carries the saturation change
    surfaceCacheValid = false;
    repaint();
}

void FrostedGlassCard::paintCardContent(juce::Graphics&) {}

void FrostedGlassCard::dropBackgroundUnlessKept()
{
    // The snapshot shows the place the card covered when it was taken. A card that keeps it still
    // composes anew after a resize, because paint compares the cached bounds with the present
    // ones.
    if (settings.keepBackgroundOnMove)
        return;
    hasBackground = false;
    surfaceCacheValid = false;
}

void FrostedGlassCard::releaseCapturedBackground()
{
    backgroundImage = {};
    hasBackground = false;
    surfaceCacheValid = false;
    repaint();
}

void FrostedGlassCard::resized()
{
    dropBackgroundUnlessKept();
}

void FrostedGlassCard::moved()
{
    dropBackgroundUnlessKept();
}

void FrostedGlassCard::timerCallback()
{
    auto* parent = getParentComponent();
    if (auto* source = settings.captureSource; source != nullptr && source != parent)
    {
        // The card's origin has to be converted into the other component's coordinates; the branch
        // for the parent can use the card's bounds directly, since they are in the parent's
        // coordinates already. captureSource is a plain pointer, so the component must stay alive
        // while it is set.
        const auto topLeft = source->getLocalPoint(this, juce::Point<float>()).roundToInt();
        captureBackgroundForArea(source, {topLeft.x, topLeft.y, getWidth(), getHeight()});
    }
    else if (parent != nullptr)
    {
        captureBackgroundForArea(parent, getBoundsInParent());
    }
}

void FrostedGlassCard::captureBackgroundForArea(juce::Component* source, juce::Rectangle<int> area)
{
    if (source == nullptr || area.isEmpty() || sCaptureInProgress)
        return;
    const auto clipped = area.getIntersection(source->getLocalBounds());
    if (clipped.isEmpty())
        return;

    // The flag has to be cleared on each way out from here on; a return added in between would
    // block captures for every card.
    sCaptureInProgress = true;
    auto* hidden = settings.hideDuringCapture != nullptr ? settings.hideDuringCapture : this;
    const float previousAlpha = hidden->getAlpha();
    // Left visible, the card would be blurred into its own backdrop. The alpha is put back right
    // after the snapshot, and a component that was already transparent is not touched.
    if (previousAlpha != 0.0f)
        hidden->setAlpha(0.0f);

    backgroundImage = StackBlur::createDownsampledBlur(source, clipped, settings.blurRadius, settings.downsampleScale);

    if (previousAlpha != 0.0f)
        hidden->setAlpha(previousAlpha);
    // Worked into the snapshot once, not at each paint, so a changed saturation setting shows from
    // the next capture on.
    if (settings.enhancedEffects && settings.saturation != 1.0f && backgroundImage.isValid())
        applySaturation(backgroundImage, settings.saturation);

    hasBackground = backgroundImage.isValid();
    surfaceCacheValid = false;
    repaint();
    sCaptureInProgress = false;
}

void FrostedGlassCard::paint(juce::Graphics& g)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // At least one image pixel per component unit. At a display scale of 2, a card of 300 by 200
    // gets a cache of 600 by 400.
    const float scale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const bool cacheUsable = surfaceCacheValid && surfaceCache.isValid() && surfaceCacheBounds == getLocalBounds()
                             && std::abs(surfaceCacheScale - scale) < 0.01f;
    if (!cacheUsable)
        renderSurface(scale);

    // The cache has whole pixels, so the factors come from its real size: a width of 101 at scale
    // 1.25 is rounded from 126.25 to 126, and 101 / 126 fills the card exactly where 1 / 1.25
    // would fall short.
    g.drawImageTransformed(surfaceCache,
                           juce::AffineTransform::scale((float) getWidth() / (float) surfaceCache.getWidth(),
                                                        (float) getHeight() / (float) surfaceCache.getHeight()));
    paintCardContent(g);
}

juce::Colour FrostedGlassCard::readableOnSurface(juce::Colour text, juce::Rectangle<int> area, double minimum) const
{
    if (!hasBackground || !backgroundImage.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return text;
    // The image is stretched over the card: map the area into its pixels.
    const float sx = (float) backgroundImage.getWidth() / (float) getWidth();
    const float sy = (float) backgroundImage.getHeight() / (float) getHeight();
    // Rounded outwards so that partly covered pixels count. With a snapshot a quarter of the
    // card's width, 10 to 50 becomes 2.5 to 12.5 and then 2 to 13.
    const auto pixels = area.toFloat()
                            .transformedBy(juce::AffineTransform::scale(sx, sy))
                            .getSmallestIntegerContainer()
                            .getIntersection(backgroundImage.getBounds());
    if (pixels.isEmpty())
        return text;
    const juce::Image::BitmapData data(backgroundImage, juce::Image::BitmapData::readOnly);
    // Where the capture is not opaque, the theme's window background shows through.
    const auto window = TC::CorePalette::DARK_BG.withAlpha(1.0f);
    juce::Colour darkest, lightest;
    // Both start outside the range of brightness, so the first pixel sets darkest and lightest.
    float low = 2.0f, high = -1.0f;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            // Stacked in the order renderSurface uses, capture first and tint over it; noise, glow
            // and border are left out.
            const auto surface = window.overlaidWith(data.getPixelColour(x, y)).overlaidWith(settings.tint);
            const float level = surface.getPerceivedBrightness();
            if (level < low)
                low = level, darkest = surface;
            if (level > high)
                high = level, lightest = surface;
        }
    return Theme::readableOn(text, {darkest, lightest}, minimum);
}

void FrostedGlassCard::renderSurface(float scale)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r(0.0f, 0.0f, w, h);
    // Cleared to transparent, because what lies outside the rounded corners is not filled later.
    surfaceCache = juce::Image(juce::Image::ARGB, std::max(juce::roundToInt(scale * w), 1),
                               std::max(juce::roundToInt(scale * h), 1), true);
    juce::Graphics g(surfaceCache);
    g.addTransform(juce::AffineTransform::scale(scale));

    juce::Path clip;
    clip.addRoundedRectangle(r, settings.cornerRadius);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(clip);
        bool filled = true;
        if (hasBackground && backgroundImage.isValid())
            g.drawImage(backgroundImage, r, juce::RectanglePlacement::stretchToFit);
        else if (settings.fallbackFillEnabled)
        {
            // A light primary text means a dark theme and gets black at about 85 percent; a dark
            // text gets white at 80 percent.
            if (settings.fallbackStyle == 1)
                g.setColour(brightness(TC::Text::PRIMARY) >= 0.5f ? juce::Colour(0xD9000000u)
                                                                  : juce::Colour(0xCCFFFFFFu));
            else
                g.setColour(TC::FrostedGlass::FALLBACK_BG);
            g.fillRect(r);
        }
        else
            filled = false;

        // Without a capture or a fallback, noise and tint are left out too, and just the border
        // and the glow can remain.
        if (filled)
        {
            if (settings.enhancedEffects && settings.noiseOpacity > 0.0f)
            {
                g.setTiledImageFill(sharedNoise(), 0, 0, settings.noiseOpacity);
                g.fillRect(r);
            }
            g.setColour(settings.tint);
            g.fillRect(r);
        }
    }

    // Drawn once the clip is lifted: the stroke is centred on the edge, and the clip would cut
    // away its outer half at the corners.
    if (settings.borderEnabled && settings.borderThickness > 0.0f)
    {
        if (settings.borderStyle == 1)
            g.setGradientFill(WidgetColours::panelBorderGradient({0.0f, 0.0f}, {w, h}));
        else
        {
            juce::ColourGradient border(TC::DialogOverlay::BORDER_1, 0.0f, 0.0f, TC::DialogOverlay::BORDER_3, w, h,
                                        false);
            border.addColour(0.5, TC::DialogOverlay::BORDER_2);
            g.setGradientFill(border);
        }
        g.drawRoundedRectangle(r, settings.cornerRadius, settings.borderThickness);
    }

    if (settings.enhancedEffects && settings.glowEnabled)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(clip);
        // The second point sets the radius of the glow at 0.6 of the width, so 180 for a card 300
        // wide, whatever its height.
        g.setGradientFill(juce::ColourGradient(TC::DialogOverlay::RADIAL_CENTER, w * 0.5f, h * 0.5f,
                                               TC::DialogOverlay::RADIAL_EDGE, w * 0.5f + 0.6f * w, h * 0.5f, true));
        g.fillRect(r);
    }

    // paint compares these with the current size and scale before it uses the cache again.
    surfaceCacheBounds = getLocalBounds();
    surfaceCacheScale = scale;
    surfaceCacheValid = true;
}

void FrostedGlassCard::applySaturation(juce::Image& image, float amount)
{
    if (!image.isValid())
        return;
    const auto format = image.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB)
        return; // grey with alpha: no saturation to change

    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            auto* pixel = data.getPixelPointer(x, y);
            if (format == juce::Image::RGB)
            {
                auto& p = *reinterpret_cast<juce::PixelRGB*>(pixel);
                const auto c = resaturated(p.getRed(), p.getGreen(), p.getBlue(), amount);
                p.setARGB(255, c.getRed(), c.getGreen(), c.getBlue());
                continue;
            }
            auto& p = *reinterpret_cast<juce::PixelARGB*>(pixel);
            const std::uint32_t alpha = p.getAlpha();
            const auto straight = [alpha](std::uint32_t channel) {
                // ARGB pixels hold their channels multiplied by alpha, which has to be undone
                // before the saturation can be read: 64 at alpha 128 is 127 straight. Alpha 0
                // would divide by zero and gives 0; the limit of 255 catches a channel larger than
                // its alpha.
                return alpha == 0 ? (juce::uint8) 0 : (juce::uint8) std::min<std::uint32_t>(255, channel * 255 / alpha);
            };
            const auto premultiplied = [alpha](juce::uint8 channel) {
                // The result does not exceed alpha, as a premultiplied pixel requires.
                return (juce::uint8)((channel * alpha + 127) >> 8);
            };
            const auto c = resaturated(straight(p.getRed()), straight(p.getGreen()), straight(p.getBlue()), amount);
            p.setARGB((juce::uint8) alpha, premultiplied(c.getRed()), premultiplied(c.getGreen()),
                      premultiplied(c.getBlue()));
        }
    }
}

juce::Image FrostedGlassCard::createNoiseTexture(int width, int height)
{
    // Not cleared, since the loops write each pixel; a size of zero or less becomes 1.
    juce::Image noise(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), false);
    const juce::Image::BitmapData data(noise, juce::Image::BitmapData::writeOnly);
    std::uint64_t state = 42;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            state = state * 0x5DEECE66Dull + 11u;
            // Taken from the upper bits, as the low bits of such a generator repeat after short
            // cycles.
            const auto v = (std::uint32_t)((state >> 40) & 0xFFu);
            // Scales 0 to 255 down to 0 to 40, so that the premultiplied grey stays within the
            // alpha of 40: 255 gives 10327 >> 8, which is 40.
            const auto grey = (juce::uint8)((v * 40u + 127u) >> 8);
            reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x, y))->setARGB(40, grey, grey, grey);
        }
    return noise;
}
