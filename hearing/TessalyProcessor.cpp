#include "hearing/TessalyProcessor.h"

TessalyProcessor::TessalyProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), false)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "Parameters", createParameterLayout())
{
}

TessalyProcessor::~TessalyProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TessalyProcessor::createParameterLayout()
{
    // The test-state parameters join as the test engine is built; these three carry the
    // presentation state the processor itself reads.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"isPlaying", 1}, "Is Playing", false));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"volumeDb", 1}, "Volume",
                                                           juce::NormalisableRange<float>(-100.0f, 0.0f), -100.0f));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"isTestActive", 1}, "Is Test Active",
                                                          false));
    return layout;
}

void TessalyProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    preparedRate = sampleRate;
    preparedBlock = samplesPerBlock;
}

void TessalyProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // No stimulus set is loaded yet: the test renders silence.
    buffer.clear();
}
