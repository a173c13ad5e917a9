#pragma once
// The hearing-test processor: renders the test tones on note commands and owns the test-state
// parameters. The main processor owns one and hands it whole blocks while the hearing test is
// shown.

#include <juce_audio_processors/juce_audio_processors.h>

class TessalyProcessor : public juce::AudioProcessor
{
public:
    TessalyProcessor();
    ~TessalyProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "TessalyProcessor"; }
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    /** Renders the stimuli into the cleared buffer. */
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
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

    juce::AudioProcessorValueTreeState& getTree() { return parameters; }
    double getPreparedSampleRate() const { return preparedRate; }
    int getPreparedBlockSize() const { return preparedBlock; }

private:
    juce::AudioProcessorValueTreeState parameters;
    double preparedRate = 48000.0;
    int preparedBlock = 512;
};
