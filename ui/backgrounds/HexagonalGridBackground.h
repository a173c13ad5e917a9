#pragma once

#include "ui/backgrounds/BackgroundStyleBase.h"

/** Style 7: a honeycomb of hexagons that light up near two drifting focus points, outlined where
    they are brightest, in the themed colours. */
class HexagonalGridBackground : public BackgroundStyleBase
{
public:
    explicit HexagonalGridBackground(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};

/** Style 18: the same honeycomb in the fixed slate colours, with a third focus point. */
class HexagonalGridBackgroundQuoz : public BackgroundStyleBase
{
public:
    explicit HexagonalGridBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    void paint(juce::Graphics& g) override;
};
