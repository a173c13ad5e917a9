/*
 * Keeps two cached images for a host: the wave in the current style, and the finished frame
 * rendered from it at pixel size. A theme change runs refreshFromTheme, which drops the frame and
 * takes a ready wave, or falls back to the embedded art while ensureWaveLayer requests one.
 * waveArrived swaps in the result and drops the frame again, and the next paint renders it anew. A
 * change of style or wave must therefore clear frameCache.
 */
#include "ui/backgrounds/HeroPainter.h"

#include "ui/backgrounds/HeroRenderer.h"
#include "ui/backgrounds/HeroWaveLayerCache.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/EmbeddedImages.h"

namespace HeroBackground
{
Painter::Painter(juce::Component& hostToPaint, float brightnessToUse, bool mirror, const WaveArt& art)
    : host(hostToPaint), brightness(brightnessToUse), mirrored(mirror), waveArt(art)
{
    // No notification here: onWaveLayerChanged cannot have been set yet.
    refreshFromTheme(false);
    Theme::ThemeManager::getInstance().addChangeListener(this);
}

Painter::~Painter()
{
    Theme::ThemeManager::getInstance().removeChangeListener(this);
    // Turns the weak references held by pending wave requests null, so a late callback does
    // nothing.
    masterReference.clear();
}

void Painter::refreshFromTheme(bool notify)
{
    auto& cache = WaveLayerCache::getInstance();
    style = Style::fromTheme(Theme::ThemeManager::getInstance().getSeeds(), mirrored, brightness);
    style.waveArt = waveArt;
    frameCache = {};

    juce::Image wave = cache.getWaveIfReady(style);
    // The default theme differs from the embedded art only in brightness: build it here, so the
    // first picture is already the themed one.
    if (!wave.isValid() && style.waveNeedsRetint() && style.seeds.isDefault() && style.waveLift <= 0.0001f)
    {
        wave = cache.buildThemedWave(style);
        cache.storeBuiltWave(style, wave);
    }
    waveLayer = wave;
    waveLayerCurrent = wave.isValid();
    if (!waveLayerCurrent)
    {
        waveLayer = waveArt.hasImage() ? EmbeddedImages::fromMemory(waveArt.data, waveArt.dataSize) : juce::Image();
        ensureWaveLayer();
    }

    if (notify)
    {
        if (host.isShowing())
            host.repaint();
        // Called even when the host is hidden, and possibly again from waveArrived if only the
        // placeholder is in place now.
        if (onWaveLayerChanged)
            onWaveLayerChanged();
    }
}

void Painter::ensureWaveLayer()
{
    // paint calls this as well, so a host that had no size at construction still gets its wave
    // later.
    if (waveLayerCurrent || host.getWidth() < 1 || host.getHeight() < 1)
        return;
    if (WaveLayerCache::getInstance().buildGaveNothing(style))
    {
        // Setting the flag also stops paint from asking again at each frame.
        waveLayerCurrent = true; // nothing will come: the picture goes without a wave
        return;
    }
    // A copy, because style may have moved on to another theme by the time the wave is ready.
    const Style requested = style;
    WaveLayerCache::getInstance().buildThemedWaveAsync(requested,
                                                       [self = juce::WeakReference<Painter>(this), requested] {
                                                           if (auto* painter = self.get())
                                                               painter->waveArrived(requested);
                                                       });
}

void Painter::waveArrived(const Style& requested)
{
    if (!style.waveLayerEquals(requested))
        return; // a newer request has its own callback
    const juce::Image wave = WaveLayerCache::getInstance().getWaveIfReady(requested);
    if (!wave.isValid())
    {
        // Another style was built in between: ask again.
        waveLayerCurrent = false;
        ensureWaveLayer();
        return;
    }
    waveLayer = wave;
    waveLayerCurrent = true;
    // The old frame was drawn with the previous wave layer, and paint checks only its validity and
    // size, so it would stay in use.
    frameCache = {};
    host.repaint();
    if (onWaveLayerChanged)
        onWaveLayerChanged();
}

void Painter::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &Theme::ThemeManager::getInstance())
        refreshFromTheme(true);
}

void Painter::paint(juce::Graphics& g, juce::Rectangle<int> area)
{
    ensureWaveLayer();
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;

    // At a scale of 1.5, an area of 1280 by 800 is rendered at 1920 by 1200; scales below 1 count
    // as 1.
    const float scale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const int pw = juce::roundToInt(scale * (float) area.getWidth());
    const int ph = juce::roundToInt(scale * (float) area.getHeight());

    if (!frameCache.isValid() || frameCache.getWidth() != pw || frameCache.getHeight() != ph)
    {
        frameCache = {};
        if (pw >= 1 && ph >= 1)
        {
            frameCache = juce::Image(juce::Image::ARGB, pw, ph, true);
            juce::Graphics frame(frameCache);
            Renderer::renderPicture(frame, pw, ph, style, waveLayer);
        }
    }
    if (!frameCache.isValid())
    {
        g.setColour(style.baseColour.withMultipliedBrightness(style.brightness));
        g.fillRect(area);
        return;
    }

    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // Scales pixels back to the host's units first, by 1280 / 1920 in that case, and then moves to
    // the area's corner; the other order would scale the offset too.
    g.drawImageTransformed(frameCache, juce::AffineTransform::scale((float) area.getWidth() / (float) pw,
                                                                    (float) area.getHeight() / (float) ph)
                                           .translated((float) area.getX(), (float) area.getY()));
}
} // namespace HeroBackground
