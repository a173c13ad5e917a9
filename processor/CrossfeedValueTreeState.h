#pragma once
// The crossfeed parameter tree: the 24 settings of the crossfeed, in the order the engine's
// parameter table mirrors.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class CrossfeedValueTreeState
{
public:
    static constexpr int parameterCount = 24;

    /** Builds a new, independent tree on the processor (state type "CrossfeedVTS", no undo
        manager); the processor's parameter list owns the parameters. */
    static std::unique_ptr<juce::AudioProcessorValueTreeState> create(juce::AudioProcessor& processor);

    /** The 24 identifiers in declaration order; built once, on first use, and kept for good. */
    static const juce::StringArray& getAllParameterIDs();
};

/** A crossfeed choice that changes other parameters. */
class CrossfeedMetaAudioParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    ~CrossfeedMetaAudioParameterChoice() override;
    bool isMetaParameter() const override { return true; }
};
