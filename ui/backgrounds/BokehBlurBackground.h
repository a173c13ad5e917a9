#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 9: ten soft out-of-focus lights drifting over a vertical gradient, the five largest with
    a thin ring, under a vignette, in the themed colours. */
class BokehBlurBackground : public BackgroundStyleBase
{
public:
    explicit BokehBlurBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 20: the same lights in the fixed slate colours. */
class BokehBlurBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit BokehBlurBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
