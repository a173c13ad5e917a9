#pragma once
// The hearing-correction processor: designs the correction filter from its tree and hands each
// finished design to whoever listens.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <vector>

class ConvolutionProcessor
{
public:
    using SosDesignCallback = std::function<void(const std::array<double, 93>&, const std::array<double, 93>&,
                                                 const std::array<double, 93>&, const std::array<double, 93>&, double)>;
    using FirDesignCallback =
        std::function<void(const std::vector<float>&, const std::vector<float>&, double, int, int, int)>;

    explicit ConvolutionProcessor(juce::AudioProcessorValueTreeState& tree);

    /** Applies a finished design, if any, on the audio thread; called once per engine block. */
    void serviceDesignPipeline();

    SosDesignCallback onSosDesign;
    FirDesignCallback onFirDesign;

private:
    juce::AudioProcessorValueTreeState& tree;
};
