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
    /** Settings 1 to 10, 11 to 19 and 20 to 24 of the snapshot, by the engine row; each returns
        whether it matched. No text is compared: under host automation the writer is the audio
        thread. */
    bool updateParameters1(int32_t row, float value);
    bool updateParameters2(int32_t row, float value);
    bool updateParameters3(int32_t row, float value);
    bool updateRow(int32_t row, float value);
    /** updateRow of the identifier's row, found once by its hash. */
    bool updateParameter(const juce::String& id, float value);

    CrossfeedParameterSnapshot snapshot;
    std::atomic<bool> stopRequested{false};
};
