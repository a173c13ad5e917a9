#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 6: three sets of rings spreading outwards from drifting centres over two glows, fading
    and thinning as they grow, in the themed colours. */
class ConcentricRingsBackground : public BackgroundStyleBase
{
public:
    explicit ConcentricRingsBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 17: the same rings in the fixed slate colours. */
class ConcentricRingsBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit ConcentricRingsBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
