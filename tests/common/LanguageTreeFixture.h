#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tessaly::test
{
// A bare processor whose tree holds whatever parameters a test gives it, so the language look-ups
// can be tried on trees with and without "current_language".
class LanguageTreeProcessor : public juce::AudioProcessor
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
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"drive", 1}, "Drive", 0.0f, 1.0f, 0.0f));
        return std::make_unique<LanguageTreeProcessor>(std::move(layout));
    }

    const juce::String getName() const override { return "LanguageTree"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
}
