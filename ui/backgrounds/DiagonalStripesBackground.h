#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 8: thin diagonal stripes scrolling across two glows, every fourth one wider and
    stronger, crossed by fainter stripes at the complement angle, in the themed colours. */
class DiagonalStripesBackground : public BackgroundStyleBase
{
public:
    explicit DiagonalStripesBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 19: the same stripes in the fixed slate colours. */
class DiagonalStripesBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit DiagonalStripesBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
