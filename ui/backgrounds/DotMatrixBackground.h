#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 5: a 24 px grid of dots whose size, opacity and colour ripple outwards from two drifting
    glows, in the themed colours. */
class DotMatrixBackground : public BackgroundStyleBase
{
public:
    explicit DotMatrixBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 16: the same dot grid in the fixed slate colours. */
class DotMatrixBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit DotMatrixBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
