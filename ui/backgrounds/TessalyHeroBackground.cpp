/*
 * Hands painting to the hero painter and reports a changed wave layer to the host through
 * notifyContentChanged.
 */
#include "ui/backgrounds/TessalyHeroBackground.h"

TessalyHeroBackground::TessalyHeroBackground(const HeroBackground::WaveArt& waveArt)
    : BackgroundStyleBase(true), painter(*this, 1.15f, true, waveArt)
{
    painter.onWaveLayerChanged = [this] { notifyContentChanged(); };
}

void TessalyHeroBackground::paint(juce::Graphics& g)
{
    applyRoundedClipIfEnabled(g);
    painter.paint(g, getLocalBounds());
}

void TessalyHeroBackground::visibilityChanged()
{
    // A component that is not on screen requests no wave layer here.
    if (isShowing())
        painter.ensureWaveLayer();
}
