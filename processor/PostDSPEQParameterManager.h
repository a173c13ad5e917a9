#pragma once
// Mirrors the eight parameters of the post-DSP tree "PostDSPEQ_VTS" in atomics.

#include "processor/PostDSPEQParameterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PostDSPEQParameterManager : public juce::Thread
{
public:
    PostDSPEQParameterManager();
    ~PostDSPEQParameterManager() override;

    void run() override;

    void initializeFromVTS(juce::AudioProcessorValueTreeState& tree);
    /** Stores the converted value; the five design parameters also mark a change. */
    /** updateRow of the identifier's row, found once by its hash. */
    void updateParameter(const juce::String& identifier, float value);
    /** Stores one value by its engine row (a row of another tree changes nothing); no text is
        compared, as under host automation the writer is the audio thread. */
    void updateRow(int32_t row, float value);
    /** Copies the eight values into a snapshot. */
    void copyTo(PostDSPEQParameterSnapshot& snapshot) const;

    static const std::vector<juce::String>& getAllParameterIDs();
    static bool isDesignParameter(const juce::String& identifier);
    /** The row is one a design is made from (the FIR size, the filter kind, the phase, the SOS
        oversampling and spacing). */
    static bool isDesignRow(int32_t row);

    std::atomic<int> enabled{0};
    std::atomic<float> gainDb{0.0f};
    std::atomic<float> wetDry{100.0f};
    std::atomic<int> firSizeIndex{2};
    std::atomic<int> useSosFilters{0};
    std::atomic<int> firLinearPhase{0};
    std::atomic<int> sosOversample{1};
    std::atomic<int> sosFreqSpacing{0};
    std::atomic<bool> changePending{false};
    std::atomic<bool> stopRequested{false};

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(PostDSPEQParameterManager)
};
