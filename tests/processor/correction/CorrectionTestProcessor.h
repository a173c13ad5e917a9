#pragma once
// A bare audio processor on which the tests build parameter trees.

#include <juce_audio_processors/juce_audio_processors.h>

class CorrectionTestProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "test"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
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
};

inline void setParameter(juce::AudioProcessorValueTreeState& tree, const char* id, float plainValue)
{
    auto* p = tree.getParameter(id);
    jassert(p != nullptr);
    p->setValueNotifyingHost(p->convertTo0to1(plainValue));
}
