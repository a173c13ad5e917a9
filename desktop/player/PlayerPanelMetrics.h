#pragma once
// What the player panel reports about playback and the audio path: two summary lines for the
// transport card's summary button and ten cells of the file-information sheet. The values are
// gathered once per update into a MetricsSources, turned into texts by pure functions, and handed
// to the widgets by a PlayerPanelMetricsPresenter that touches a label only when its text changed.
// AudioPlayerPanel::MetricsUpdateTimer (AudioPlayerPanel.h) drives the updates four times a second.
//
// Threads: the message thread only. gatherMetricsSources reads the player's file information as
// one snapshot under its lock and every other value without a lock (a figure may be a block old).

#include "processor/player/AudioPlayerProcessor.h"
#include "desktop/player/AudioPlayerPanel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include "common/ParameterModel.h"
#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>

class ONYRLimiterAudioProcessor;
class PlayerFileInfoPanel;
class PlayerFileInfoSummaryButton;

namespace PlayerPanelMetrics
{
/** Everything one update reads. */
struct MetricsSources
{
    AudioPlayerProcessor::MetricsSnapshot player;
    juce::String inputDeviceName, outputDeviceName;
    double inputRate = 0.0, outputRate = 0.0;
    int inputBufferSize = 0, outputBufferSize = 0;
    double dspRate = 0.0;
    int dspBlockSize = 0;
    double dspBlockMs = 0.0, dspLoadPercent = 0.0;
    float inputGain = 0.0f, driveGain = 0.0f, outputGain = 0.0f;
};

/** Reads the sources; every pointer may be null (no player, no standalone device, no main
    processor, no parameters), which leaves its values at 0 and its names empty. */
MetricsSources gatherMetricsSources(const AudioPlayerProcessor* player, juce::AudioDeviceManager* devices,
                                    const ONYRLimiterAudioProcessor* processor, const ParameterModel* parameters);

/** "--" for 0 or less; below 1000 the short form (500); else kHz with one decimal below 100 kHz
    (44.1k, 48.0k) and the short form from there (192k). */
juce::String formatSampleRate(double rate);
/** 999, 1.0k, 2.5M. */
juce::String formatMetricCount(std::uint64_t count);

std::array<juce::String, 2> summaryLines(const MetricsSources& sources);
/** The sheet's ten cells, in PlayerFileInfoPanel::Cell order. */
std::array<juce::String, 10> cellTexts(const MetricsSources& sources);

enum class CellTone
{
    secondary,
    attention,
    danger
};
/** A load of 80 % or more is danger; a load that is not a number is never coloured. */
CellTone loadTone(double loadPercent);
/** Attention while any block was locked or any dropout counted since the last load. */
CellTone readAheadTone(const AudioPlayerProcessor::MetricsSnapshot& player);
juce::Colour toneColour(CellTone tone);
} // namespace PlayerPanelMetrics

/** Hands the texts to the summary button and the sheet, each only when it differs from the one it
    gave last; either widget may be null. The caches start empty, so the first update sets all. */
class PlayerPanelMetricsPresenter
{
public:
    void apply(const PlayerPanelMetrics::MetricsSources& sources, PlayerFileInfoSummaryButton* summary,
               PlayerFileInfoPanel* sheet);

    const std::array<juce::String, 10>& getCachedCellTexts() const noexcept { return cachedCellTexts; }
    const std::array<juce::String, 2>& getCachedSummaryLines() const noexcept { return cachedSummaryLines; }

private:
    std::array<juce::String, 10> cachedCellTexts;
    std::array<juce::String, 2> cachedSummaryLines;
};
