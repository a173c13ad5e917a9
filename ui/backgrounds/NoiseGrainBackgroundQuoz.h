#pragma once

#include "ui/backgrounds/BackgroundSpectrum.h"
#include "ui/backgrounds/BackgroundStyleBase.h"

#include <array>

/** Style 21, the audio-reactive background: two mirrored banks of small cells whose lit height
    follows the spectrum of what the processor plays, read from the processor's output ring, over
    two glows, in the fixed slate colours with two themed accents. The columns split 120 Hz to
    12 kHz evenly on a log scale. While the smoothed spectrum stays below -35 dB (or before any
    spectrum) the style ticks every 500 ms instead of every 100 ms. */
class NoiseGrainBackgroundQuoz : public BackgroundStyleBase
{
public:
    static constexpr int maxBands = 64;
    static constexpr int liveIntervalMs = 100;
    static constexpr int quietIntervalMs = 500;

    explicit NoiseGrainBackgroundQuoz(bool startPaused) : BackgroundStyleBase(startPaused) {}
    ~NoiseGrainBackgroundQuoz() override = default;

    /** The ring to listen to (not owned; null: none). */
    void setSampleRing(const BackgroundAudioRing* ring) noexcept { spectrum.attach(ring); }
    const BackgroundAudioRing* getSampleRing() const noexcept { return spectrum.getRing(); }

    /** Unless paused: reads the ring, picks the tick interval, advances the phase and repaints. */
    void timerCallback() override;
    void paint(juce::Graphics& g) override;

    /** One cell: lit cells fill with a colour that brightens up the column, unlit ones are
        outlined, pulsing slowly. */
    void drawCell(juce::Graphics& g, juce::Rectangle<float> cell, juce::Colour colour, bool lit, int index,
                  int litCount, float level, float pulse);

    const BackgroundSpectrum& getSpectrum() const noexcept { return spectrum; }
    const std::array<float, maxBands>& getBandTargets() const noexcept { return bandTargets; }
    const std::array<float, maxBands>& getBandLevels() const noexcept { return bandLevels; }
    int getTimerIntervalMs() const noexcept { return timerIntervalMs; }

private:
    void updateBandTargets(int bands);
    /** The lit and unlit cell shapes at the origin, made again only when the cell size changes
        (some 2500 cells a frame share them). */
    void prepareCellShapes(juce::Rectangle<float> cell);

    BackgroundSpectrum spectrum;
    std::array<float, maxBands> bandTargets{};
    std::array<float, maxBands> bandLevels{};
    int timerIntervalMs = liveIntervalMs;
    juce::Rectangle<float> cellShapeSize;
    juce::Path litCell, unlitOutline;
};
