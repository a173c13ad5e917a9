#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"
#include "ui/backgrounds/HeroPainter.h"

/** Styles 23 to 26: the hero picture as a panel background, with one of the four wave arts. It
    is still (built locked, no timer); when its themed wave arrives it tells its host through
    onContentChanged, so a host showing a snapshot takes it again. */
class TessalyHeroBackground : public BackgroundStyleBase
{
public:
    explicit TessalyHeroBackground(const HeroBackground::WaveArt& waveArt);
    ~TessalyHeroBackground() override = default;

    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;

    HeroBackground::Painter& getPainter() noexcept { return painter; }

private:
    HeroBackground::Painter painter;
};
