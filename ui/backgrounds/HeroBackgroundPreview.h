#pragma once

#include "ui/backgrounds/HeroPainter.h"

/** The hero picture alone, as the landing and onboarding views paint it (default wave, brightness
    1.15, mirrored), for off-screen pictures ("hero", 1280 by 800). */
class HeroBackgroundPreview : public juce::Component
{
public:
    HeroBackgroundPreview();

    void paint(juce::Graphics& g) override { painter.paint(g, getLocalBounds()); }
    void resized() override { painter.ensureWaveLayer(); }

    /** Whether the themed wave of the current theme is in place. */
    bool isReady() const noexcept { return painter.isWaveLayerCurrent(); }

private:
    HeroBackground::Painter painter;
};
