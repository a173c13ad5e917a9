#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frosted-glass backdrop of slide-in panels, sheets, pop-ups and overlays. Its owner asks it
    to capture an area of another component (what lies behind the card); the card keeps a
    downsampled, blurred and less saturated snapshot of it and paints it clipped to a rounded
    rectangle, with noise, a tint, a gradient border and a soft radial glow on top. The composed
    surface is cached per size and display scale. Subclasses draw their own content over it in
    paintCardContent. The card never captures on its own: owners capture when it has settled, or
    start its timer to capture what lies behind it at intervals. */
class FrostedGlassCard : public juce::Component, public juce::Timer
{
public:
    /** The look of the card. Every change through setSettings drops the cached surface. */
    struct Settings
    {
        int blurRadius = 20;           // in component pixels
        float downsampleScale = 0.25f; // scale of the captured snapshot
        float saturation = 0.7f;       // saturation factor applied to a fresh capture
        float noiseOpacity = 0.03f;
        juce::Colour tint; // FrostedGlass::TINT_DEFAULT
        float cornerRadius = 12.0f;
        bool borderEnabled = true;
        bool glowEnabled = true;
        bool fallbackFillEnabled = true; // without a capture, fill with a fallback colour
        float borderThickness = 2.0f;
        int fallbackStyle = 0;       // 0: FrostedGlass::FALLBACK_BG; 1: translucent black or white by theme
        int borderStyle = 0;         // 0: three-stop dialog-overlay gradient; 1: four-stop panel gradient
        bool enhancedEffects = true; // saturation, noise and glow; off also drops the capture
        juce::Component* captureSource = nullptr;     // what the timer captures from (else the parent)
        juce::Component* hideDuringCapture = nullptr; // made transparent while capturing (else the card)
        bool keepBackgroundOnMove = false;

        Settings();
    };

    FrostedGlassCard();
    ~FrostedGlassCard() override;

    const Settings& getSettings() const noexcept { return settings; }

    /** Takes new settings, drops the cached surface and repaints; switching the enhanced effects
        off also drops the captured background. */
    void setSettings(const Settings& newSettings);

    /** Takes a new background from `area` of `source` (in the source's coordinates). Nothing
        happens for a null source, an empty area, an area outside the source, or while another
        capture runs (a snapshot paints components, which may ask for a capture in turn). The card
        (or the component to hide) is fully transparent during the snapshot. */
    void captureBackgroundForArea(juce::Component* source, juce::Rectangle<int> area);

    bool hasCapturedBackground() const noexcept { return hasBackground; }
    /** Lets go of the captured background (its image is released); the card paints as without
        a capture until the next one. */
    void releaseCapturedBackground();
    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }

    /** `text` made to read (Theme::readableOn) on the card's surface under `area`, in the card's
        coordinates: on the darkest and the lightest of the captured background there, under the
        tint. `text` itself without a capture or outside the card. */
    juce::Colour readableOnSurface(juce::Colour text, juce::Rectangle<int> area, double minimum = 4.5) const;
    const juce::Image& getSurfaceCache() const noexcept { return surfaceCache; }
    float getSurfaceCacheScale() const noexcept { return surfaceCacheScale; }

    /** The subclass's drawing over the surface, with the card's full graphics context; nothing in
        the base. */
    virtual void paintCardContent(juce::Graphics& g);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    /** Captures what lies behind the card again: its area in the capture source, else in the
        parent. */
    void timerCallback() override;

    /** Multiplies every pixel's saturation by `amount` (clamped into 0 to 1 per pixel), keeping
        hue, brightness and alpha. */
    static void applySaturation(juce::Image& image, float amount);

    /** The card's noise: alpha 40 grey speckles from a fixed seed, the same on every call. */
    static juce::Image createNoiseTexture(int width, int height);

private:
    void dropBackgroundUnlessKept();
    void renderSurface(float scale);

    Settings settings;
    juce::Image backgroundImage;
    bool hasBackground = false;
    juce::Image surfaceCache;
    bool surfaceCacheValid = false;
    float surfaceCacheScale = 1.0f;
    juce::Rectangle<int> surfaceCacheBounds;

    static bool sCaptureInProgress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FrostedGlassCard)
};
