#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 1: a 12 x 8 field of twinkling diamonds that brighten near a drifting focus point, each
    with a soft drop shadow, in the themed colours. */
class DiamondFieldBackground : public BackgroundStyleBase
{
public:
    explicit DiamondFieldBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 12: the same field in the fixed slate colours, without shadows or brightening. */
class DiamondFieldBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit DiamondFieldBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
