#pragma once

#include "ui/backgrounds/HeroStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace HeroBackground
{
/** Paints the themed hero picture for a host component, which calls paint from its own paint.
    The painter follows the theme manager: at every theme change it takes the new style and shows
    the unthemed wave art until the themed one arrives from the wave layer cache (the default
    theme builds it at once, so it never shows a placeholder). The finished picture is kept at
    the display's pixel size, so an ordinary repaint is one image draw. Message thread only. */
class Painter : public juce::ChangeListener
{
public:
    Painter(juce::Component& host, float brightness, bool mirrored, const WaveArt& waveArt);
    ~Painter() override;

    /** Draws the picture over the area of the host. */
    void paint(juce::Graphics& g, juce::Rectangle<int> area);

    /** Asks the cache for the themed wave of the current style unless it is here already or the
        host has no size yet. */
    void ensureWaveLayer();

    /** Takes the style of the theme manager's seeds; with notify, repaints a showing host and
        calls onWaveLayerChanged. */
    void refreshFromTheme(bool notify);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    /** Called after the picture changed because of a theme change or a newly arrived wave. */
    std::function<void()> onWaveLayerChanged;

    const Style& getStyle() const noexcept { return style; }
    bool isWaveLayerCurrent() const noexcept { return waveLayerCurrent; }
    const juce::Image& getWaveLayer() const noexcept { return waveLayer; }
    const juce::Image& getFrameCache() const noexcept { return frameCache; }

private:
    void waveArrived(const Style& requested);

    juce::Component& host;
    float brightness;
    bool mirrored;
    WaveArt waveArt;
    Style style;
    juce::Image waveLayer;
    juce::Image frameCache;
    bool waveLayerCurrent = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Painter)
    JUCE_DECLARE_NON_COPYABLE(Painter)
};
} // namespace HeroBackground
