#pragma once
// Mirrors the crossfeed tree's 24 settings into a snapshot, clamped to the kernel's ranges.

#include "processor/CrossfeedParameterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CrossfeedParameterManager : public juce::Thread
{
public:
    CrossfeedParameterManager();
    ~CrossfeedParameterManager() override;

    void run() override;

    void initializeFromVTS(juce::AudioProcessorValueTreeState& tree);
    /** Settings 1 to 10, 11 to 19 and 20 to 24 of the snapshot; each returns whether it matched. */
    bool updateParameters1(const juce::String& id, float value);
    bool updateParameters2(const juce::String& id, float value);
    bool updateParameters3(const juce::String& id, float value);
    bool updateParameter(const juce::String& id, float value);

    CrossfeedParameterSnapshot snapshot;
    std::atomic<bool> stopRequested{false};
};
