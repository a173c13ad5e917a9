#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 3: 24 rays and 12 fine rays turning slowly around a drifting, pulsing glow, in the
    themed colours. */
class StarburstRaysBackground : public BackgroundStyleBase
{
public:
    explicit StarburstRaysBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;

private:
    juce::Path scratch;
};

/** Style 14: the same rays in the fixed slate colours. */
class StarburstRaysBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit StarburstRaysBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;

private:
    juce::Path scratch;
};
