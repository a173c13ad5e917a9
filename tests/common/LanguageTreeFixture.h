#pragma once

#include "tests/support/BareAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tessaly::test
{
// A bare processor whose tree holds whatever parameters a test gives it, so the language look-ups
// can be tried on trees with and without "current_language".
class LanguageTreeProcessor : public BareAudioProcessor
{
public:
    explicit LanguageTreeProcessor(juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : tree(*this, nullptr, "Parameters", std::move(layout))
    {
    }

    static std::unique_ptr<LanguageTreeProcessor> withLanguageParameter()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID{"current_language", 1},
                                                             "Current Language", 0, 6, 0));
        return std::make_unique<LanguageTreeProcessor>(std::move(layout));
    }

    static std::unique_ptr<LanguageTreeProcessor> withoutLanguageParameter()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(
            std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"drive", 1}, "Drive", 0.0f, 1.0f, 0.0f));
        return std::make_unique<LanguageTreeProcessor>(std::move(layout));
    }

    juce::AudioProcessorValueTreeState tree;
};
}
