#pragma once
// Parameter kinds of the post-DSP EQ tree that tell the host a change may move other parameters.

#include <juce_audio_processors/juce_audio_processors.h>

class PostDSPEQMetaAudioParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    ~PostDSPEQMetaAudioParameterBool() override = default;
    bool isMetaParameter() const override { return true; }
};

class PostDSPEQMetaAudioParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    ~PostDSPEQMetaAudioParameterChoice() override = default;
    bool isMetaParameter() const override { return true; }
};
