#pragma once
// The post-DSP correction EQ processor: designs the headphone correction from its tree and hands
// each finished design to whoever listens.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <vector>

class PostDSPEQProcessor : public juce::AudioProcessorValueTreeState::Listener
{
public:
    using SosDesignCallback = std::function<void(const std::array<double, 93>&, const std::array<double, 93>&,
                                                 const std::array<double, 93>&, const std::array<double, 93>&, double)>;
    using FirDesignCallback =
        std::function<void(const std::vector<float>&, const std::vector<float>&, double, int, int, int)>;

    explicit PostDSPEQProcessor(juce::AudioProcessorValueTreeState& tree);
    ~PostDSPEQProcessor() override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    /** Applies a finished design, if any, on the audio thread; called once per engine block. */
    void serviceDesignPipeline();

    SosDesignCallback onSosDesigned;
    FirDesignCallback onFirDesigned;

private:
    juce::AudioProcessorValueTreeState& tree;
};
