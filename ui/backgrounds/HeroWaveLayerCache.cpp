/*
 * Recolours embedded wave images for a theme and keeps the latest result per wave art. A request
 * first tries the slot; if its image does not fit, the style is left there as pending and one
 * worker loops until no newer request remains, then posts the waiting callbacks to the message
 * thread. Slot state changes only under the lock, while the recolouring itself runs outside it.
 */
#include "ui/backgrounds/HeroWaveLayerCache.h"

#include "common/DetachedThread.h"
#include "common/WorkerStop.h"
#include "ui/theme/ThemeEngine.h"
#include "ui/widgets/EmbeddedImages.h"

#include <algorithm>

namespace HeroBackground
{
namespace
{
juce::Image embeddedWave(const WaveArt& art)
{
    return art.hasImage() ? EmbeddedImages::fromMemory(art.data, art.dataSize) : juce::Image();
}

/** Lifts dark pixels towards the tint: k = lift * (1 - the largest channel). */
void liftDarkPixels(juce::Image& image, juce::Colour tint, float lift)
{
    // A single-channel image holds no colour to lift.
    if (image.getFormat() == juce::Image::SingleChannel)
        return;
    const float tR = tint.getFloatRed(), tG = tint.getFloatGreen(), tB = tint.getFloatBlue();
    const bool hasAlpha = image.getFormat() == juce::Image::ARGB;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const juce::Colour c = pixels.getPixelColour(x, y);
            if (hasAlpha && c.getAlpha() == 0)
                continue;
            const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
            // With lift 0.5 a pixel whose largest channel is 0.2 gets k = 0.4, so a tint channel
            // of 0.5 adds 0.2. A pixel with a channel at full value gets k = 0 and stays as it is.
            const float k = lift * (1.0f - std::max({r, g, b}));
            pixels.setPixelColour(x, y,
                                  juce::Colour::fromFloatRGBA(std::min(r + k * tR, 1.0f), std::min(g + k * tG, 1.0f),
                                                              std::min(b + k * tB, 1.0f), c.getFloatAlpha()));
        }
}
} // namespace

WaveLayerCache& WaveLayerCache::getInstance()
{
    // Never destroyed: a worker may still be finishing while the process exits.
    static auto* instance = new WaveLayerCache();
    return *instance;
}

juce::Image WaveLayerCache::buildThemedWave(const Style& style)
{
    juce::Image loaded = embeddedWave(style.waveArt);
    // This early return leaves the build count alone: only retinted waves are counted.
    if (!loaded.isValid() || !style.waveNeedsRetint())
        return loaded;

    BackgroundImageRecolorer::SampledAnchors sampled;
    {
        // The anchors are shared by the threads that build waves. They are sampled under the lock
        // and copied out, so the slow recolouring below can run without it.
        const juce::ScopedLock sl(lock);
        if (!anchorsValid || anchorsSource != style.waveArt.data)
        {
            // One anchor set is kept: switching between wave arts samples again.
            anchors = BackgroundImageRecolorer::sampleAnchors(loaded);
            anchorsSource = style.waveArt.data;
            anchorsValid = true;
        }
        sampled = anchors;
    }

    const auto adjusted = Theme::Detail::applyPastelAmount(style.seeds);
    const auto darkTarget = Theme::Detail::deriveColour(adjusted, {3, sampled.dark.colour});
    const auto lightTarget = Theme::Detail::deriveColour(adjusted, {2, sampled.light.colour});
    juce::Image result = BackgroundImageRecolorer::recolor(loaded, sampled, darkTarget, lightTarget, style.brightness);

    if (style.waveLift > 0.0001f)
    {
        // Images share their pixels when copied by value. If recolor handed back the loaded image
        // itself, lifting in place would change the source pixels, so it is copied first.
        if (result.getPixelData() == loaded.getPixelData())
            result = loaded.createCopy();
        liftDarkPixels(result, style.baseColour.withMultipliedBrightness(style.brightness),
                       juce::jlimit(0.0f, 1.0f, style.waveLift));
    }
    ++builds;
    return result;
}

juce::Image WaveLayerCache::getWaveIfReady(const Style& style)
{
    if (!style.waveNeedsRetint())
        return embeddedWave(style.waveArt);
    const juce::ScopedLock sl(lock);
    const auto found = slots.find(style.waveArt.data);
    // The slot is found by wave art alone and holds one style's image, so the style must be
    // compared too: after a theme change the old image is still there but must not be returned.
    if (found != slots.end() && found->second.image.isValid() && found->second.builtStyle.waveLayerEquals(style))
        return found->second.image;
    return {};
}

bool WaveLayerCache::isBuilding() const
{
    const juce::ScopedLock sl(lock);
    return std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return slot.second.building; });
}

bool WaveLayerCache::buildGaveNothing(const Style& style)
{
    if (!style.waveArt.hasImage())
        return true;
    const juce::ScopedLock sl(lock);
    const auto found = slots.find(style.waveArt.data);
    // While a build is running the answer is still open, so an empty image counts only when no
    // worker is busy.
    return found != slots.end() && found->second.hasBuilt && !found->second.building && !found->second.image.isValid()
           && found->second.builtStyle.waveLayerEquals(style);
}

void WaveLayerCache::storeBuiltWave(const Style& style, const juce::Image& image)
{
    const juce::ScopedLock sl(lock);
    // Only the result is replaced. Waiters and a running build are left alone, and that build
    // overwrites this image when it ends.
    auto& slot = slots[style.waveArt.data];
    slot.image = image;
    slot.builtStyle = style;
    slot.hasBuilt = true;
}

void WaveLayerCache::buildThemedWaveAsync(const Style& style, std::function<void()> onReady)
{
    // Here the callback runs on the calling thread, before this method returns.
    if (getWaveIfReady(style).isValid())
    {
        if (onReady)
            onReady();
        return;
    }

    const char* key = style.waveArt.data;
    {
        const juce::ScopedLock sl(lock);
        auto& slot = slots[key];
        // The waiter is queued under the same lock in which the worker collects waiters and clears
        // building, so it is either picked up by that worker or a new one is started.
        if (onReady)
            slot.waiters.push_back(std::move(onReady));
        // A pending rebuild rules out this shortcut. If A is building, B is pending and A is asked
        // for again, the slot would end with B; instead A becomes the pending style.
        if (slot.building && !slot.rebuildRequested && slot.buildingStyle.waveLayerEquals(style))
            return; // the build under way gives this very image
        slot.pendingStyle = style;
        slot.rebuildRequested = true;
        if (slot.building)
            return; // the running worker sees the request
        // Set before the lock is released, so a second request cannot start another worker for
        // this slot.
        slot.building = true;
    }
    // needs no guard: the cache is never destroyed (getInstance)
    if (!DetachedThread::launch([this, key] { runWorker(key); }))
        runWorker(key); // no thread to be had: build here rather than never
}

void WaveLayerCache::runWorker(const char* key)
{
    // Declared outside the locked scopes, so callbacks dropped at shutdown are destroyed after the
    // lock is released.
    std::vector<std::function<void()>> waiters;
    for (;;)
    {
        Style style;
        {
            const juce::ScopedLock sl(lock);
            auto& slot = slots[key];
            if (WorkerStop::requested())
            {
                // JUCE is shutting down (the plug-in's code may go next): no further build. The
                // waiters are let go unanswered; a later request starts a worker again.
                slot.building = false;
                slot.rebuildRequested = true;
                waiters.swap(slot.waiters);
                return;
            }
            // Taking the style and clearing the flag under one lock means a later request sets the
            // flag again and is not lost.
            style = slot.pendingStyle;
            slot.buildingStyle = style;
            slot.rebuildRequested = false;
        }
        if (workerHook)
            workerHook();
        juce::Image image = buildThemedWave(style);

        const juce::ScopedLock sl(lock);
        auto& slot = slots[key];
        // The result is stored even when a newer request is pending or the image is null;
        // buildGaveNothing relies on the null being recorded.
        slot.image = image;
        slot.builtStyle = style;
        slot.hasBuilt = true;
        if (slot.rebuildRequested)
            continue;
        waiters.swap(slot.waiters);
        slot.building = false;
        break;
    }
    // Waiters of merged requests are called too, and the image may then be for a later style than
    // theirs, so a waiter should ask getWaveIfReady again.
    if (!waiters.empty())
        juce::MessageManager::callAsync([waiters = std::move(waiters)] {
            for (const auto& waiter : waiters)
                waiter();
        });
}
} // namespace HeroBackground
