/*
 * Composes three artwork layers into a cached frame and recolours two of them after theme changes.
 * A theme change only sets flags; the next paint starts a job on copies of the image handles, and
 * its result returns through the message queue to remapFinished, which swaps the layers in and
 * marks the frame stale. The flags, layers and frame belong to the message thread, and the worker
 * touches none of them. paint rebuilds the frame only when it is stale, missing or of another
 * size.
 */
#include "ui/backgrounds/CrossfeedImageBackground.h"

#include "BinaryData.h"
#include "common/DetachedThread.h"
#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/BackgroundImageRecolorer.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/EmbeddedImages.h"

namespace
{
// The recolouring job reuses the base and accent factors, so the layers keep their adjustments
// when the recoloured ones replace them.
constexpr float baseBrightness = 1.28f;
constexpr float accentBrightness = 1.35f;
constexpr float accentAlpha = 1.2f;
constexpr float topAlpha = 1.62f;

juce::Image embedded(const char* data, int size)
{
    return EmbeddedImages::fromMemory(data, size);
}

/** Draws a layer stretched over the whole frame. */
void drawStretched(juce::Graphics& g, const juce::Image& layer, int width, int height)
{
    if (!layer.isValid() || layer.getWidth() < 1 || layer.getHeight() < 1)
        return;
    g.drawImageTransformed(layer, juce::AffineTransform::scale((float) width / (float) layer.getWidth(),
                                                               (float) height / (float) layer.getHeight()));
}
} // namespace

CrossfeedImageBackground::CrossfeedImageBackground()
    : CrossfeedImageBackground(embedded(BinaryData::crossfeed_bg_base_png, BinaryData::crossfeed_bg_base_pngSize),
                               embedded(BinaryData::crossfeed_bg_layer_a_png, BinaryData::crossfeed_bg_layer_a_pngSize),
                               embedded(BinaryData::crossfeed_bg_layer_b_png, BinaryData::crossfeed_bg_layer_b_pngSize))
{
}

CrossfeedImageBackground::CrossfeedImageBackground(juce::Image base, juce::Image accent, juce::Image top)
    : BackgroundStyleBase(true), baseImage(std::move(base)), accentImage(std::move(accent)), topImage(std::move(top))
{
    // The originals are kept beside the adjusted copies because each recolouring starts from them;
    // starting from these would apply the brightness twice.
    baseAdjusted = adjustImage(baseImage, baseBrightness, 1.0f);
    accentAdjusted = adjustImage(accentImage, accentBrightness, accentAlpha);
    topAdjusted = adjustImage(topImage, 1.0f, topAlpha);
    Theme::ThemeManager::getInstance().addChangeListener(this);
}

CrossfeedImageBackground::~CrossfeedImageBackground()
{
    // The manager holds a plain pointer to this listener, so it must be removed before the object
    // goes.
    Theme::ThemeManager::getInstance().removeChangeListener(this);
}

juce::Image CrossfeedImageBackground::adjustImage(const juce::Image& image, float brightnessFactor, float alphaFactor)
{
    if (!image.isValid())
        return {};
    juce::Image copy = image.createCopy();
    // An RGB image has no alpha to scale, so its alpha factor is ignored.
    const bool changeAlpha = alphaFactor != 1.0f && copy.getFormat() != juce::Image::RGB;
    if (brightnessFactor == 1.0f && !changeAlpha)
        return copy;

    const juce::Image::BitmapData pixels(copy, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            juce::Colour c = pixels.getPixelColour(x, y);
            if (brightnessFactor != 1.0f)
                c = c.withMultipliedBrightness(brightnessFactor);
            // Clamped because withAlpha expects 0 to 1: at a factor of 1.62 an alpha of 100
            // becomes 162, while 200 would pass 255 and stops there.
            if (changeAlpha)
                c = c.withAlpha(juce::jlimit(0.0f, 1.0f, (float) c.getAlpha() / 255.0f * alphaFactor));
            pixels.setPixelColour(x, y, c);
        }
    return copy;
}

void CrossfeedImageBackground::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != &Theme::ThemeManager::getInstance())
        return;
    remapEnabled = true;
    remapPending = true;
    // A hidden component starts no work; the flags wait for its next paint, and several changes in
    // between cost one job.
    if (isShowing())
        repaint();
}

void CrossfeedImageBackground::resized()
{
    frameDirty = true;
    repaint();
}

// Must run on the message thread. It does not check for a job already running; paint and
// remapFinished call it only when none is.
void CrossfeedImageBackground::refreshRemappedBackground()
{
    const juce::Colour purple = TemplateConstantsV2::CorePalette::ACCENT_PURPLE;
    const juce::Colour pink = TemplateConstantsV2::CorePalette::ACCENT_PINK;
    remapPending = false;
    remapInFlight = true;
    ++remapJobsStarted;

    // The colours are captured by value so that both layers use one pair even if the theme changes
    // midway. The image handles share their pixels and keep them alive should the component be
    // deleted first.
    auto job = [self = juce::Component::SafePointer<CrossfeedImageBackground>(this), base = baseImage,
                accent = accentImage, purple, pink] {
        using namespace BackgroundImageRecolorer;
        auto baseResult = recolor(base, sampleAnchors(base), purple, pink, baseBrightness);
        juce::Image accentResult;
        // recolor already applies the accent brightness, so adjustImage gets 1.0 here and adds
        // only the alpha.
        if (accent.isValid())
            accentResult = CrossfeedImageBackground::adjustImage(
                recolor(accent, sampleAnchors(accent), purple, pink, accentBrightness), 1.0f, accentAlpha);
        juce::MessageManager::callAsync(
            [self, baseResult, accentResult, accentWasValid = accent.isValid(), purple, pink]() mutable {
                // The component may have been deleted while the job ran; the pointer is then null
                // and the result is dropped.
                if (self != nullptr)
                    self->remapFinished(std::move(baseResult), std::move(accentResult), accentWasValid, purple, pink);
            });
    };
    // Even when run here the job delivers through callAsync, so remapFinished does not run inside
    // this call.
    if (!DetachedThread::launch(job))
        job(); // no thread to be had: recolour here rather than never
}

void CrossfeedImageBackground::remapFinished(juce::Image baseResult, juce::Image accentResult, bool accentWasValid,
                                             juce::Colour purple, juce::Colour pink)
{
    // Cleared first, since the restart below sets it again.
    remapInFlight = false;
    ++remapResultsReceived;
    const bool outdated = purple != TemplateConstantsV2::CorePalette::ACCENT_PURPLE
                          || pink != TemplateConstantsV2::CorePalette::ACCENT_PINK;
    // accentWasValid tells an accent layer that was null from the start, which is fine, from one
    // whose recolouring gave nothing. Both layers are taken or neither, so the frame does not mix
    // two themes.
    if (outdated || !baseResult.isValid() || (accentWasValid && !accentResult.isValid()))
    {
        remapPending = true;
        if (remapEnabled && baseImage.isValid())
            refreshRemappedBackground();
        return;
    }
    baseRemapped = std::move(baseResult);
    accentRemapped = std::move(accentResult);
    remappedColours = {purple, pink};
    frameDirty = true;
    repaint();
    // Lets a host that shows a still snapshot take it again.
    notifyContentChanged();
}

void CrossfeedImageBackground::composeFrame()
{
    // Recorded before the size test, so an empty component also counts as composed at its present
    // bounds.
    frameBounds = getLocalBounds();
    frameDirty = false;
    if (getWidth() < 1 || getHeight() < 1)
    {
        frame = {};
        return;
    }
    frame = juce::Image(juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g(frame);
    g.fillAll(TemplateConstantsV2::Atmospheric::BASE);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // Prefers the recoloured layer, then the adjusted one, then the original, so a layer stays
    // visible until its recoloured version arrives.
    const auto pick = [](const juce::Image& first, const juce::Image& second, const juce::Image& third) {
        return first.isValid() ? first : (second.isValid() ? second : third);
    };
    drawStretched(g, pick(baseRemapped, baseAdjusted, baseImage), getWidth(), getHeight());
    drawStretched(g, pick(accentRemapped, accentAdjusted, accentImage), getWidth(), getHeight());
    drawStretched(g, topAdjusted.isValid() ? topAdjusted : topImage, getWidth(), getHeight()); // never recoloured
}

void CrossfeedImageBackground::paint(juce::Graphics& g)
{
    applyRoundedClipIfEnabled(g);
    // Comes before composing but does not wait: the result arrives in a later message, so this
    // paint still uses the old layers.
    if (remapEnabled && remapPending && !remapInFlight && baseImage.isValid())
        refreshRemappedBackground();
    if (frameDirty || !frame.isValid() || frameBounds != getLocalBounds())
        composeFrame();

    if (!frame.isValid())
    {
        g.setColour(TemplateConstantsV2::Atmospheric::BASE);
        g.fillRect(getLocalBounds());
    }
    else
        g.drawImageAt(frame, 0, 0);
}
