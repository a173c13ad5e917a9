#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 4: five wavy translucent ribbons of light drifting over a vertical gradient, each made
    of eight joined segments with gradients of their own, in the themed colours. */
class AuroraBandsBackground : public BackgroundStyleBase
{
public:
    explicit AuroraBandsBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;

private:
    juce::Path scratch;
};

/** Style 15: the same ribbons in the fixed slate colours. */
class AuroraBandsBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit AuroraBandsBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;

private:
    juce::Path scratch;
};
