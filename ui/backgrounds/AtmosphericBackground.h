#pragma once

#include "ui/backgrounds/AnimatedBackground.h"

/** The atmospheric orbs background, style 0 of the background styles and the default one: six
    soft orbs drifting on the dark base, two rotated light streaks, a faint diagonal wash, 48 thin
    wavy lines in three groups and a dark veil, painted from the themed Atmospheric colours. Every
    frame is a function of the phase and the size. */
class AtmosphericBackground : public AnimatedBackground
{
public:
    explicit AtmosphericBackground(bool startPaused) : AnimatedBackground(startPaused) {}
    void paint(juce::Graphics& g) override;

private:
    juce::Path scratch;
};

/** The same background in the fixed slate colours (AtmosphericB), style 11. */
class AtmosphericBackgroundQuoz : public AnimatedBackground
{
public:
    explicit AtmosphericBackgroundQuoz(bool startPaused) : AnimatedBackground(startPaused) {}
    void paint(juce::Graphics& g) override;

private:
    juce::Path scratch;
};
