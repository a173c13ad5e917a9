#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 2: fine horizontal lines scrolling down over a moving band and a glow, one line in eight
    highlighted in turn, and a bright sweep running down the picture, in the themed colours. */
class ScanlinesBackground : public BackgroundStyleBase
{
public:
    explicit ScanlinesBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 13: the same scanlines in the fixed slate colours. */
class ScanlinesBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit ScanlinesBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
