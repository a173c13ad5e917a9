#pragma once
// A source that plays one file through a buffering reader; the main processor owns two (the music
// player and the onboarding player) and renders them in place of the device input.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class AudioPlayerProcessor : public juce::AudioProcessor
{
public:
    AudioPlayerProcessor();
    ~AudioPlayerProcessor() override;

    const juce::String getName() const override { return "AudioPlayerProcessor"; }
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    /** Clears the buffer and renders the transport into it (nothing while a load is busy). */
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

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

    bool isReadAheadThreadRunning() const { return readAheadThread.isThreadRunning(); }

private:
    juce::TimeSliceThread readAheadThread{"Player read-ahead"};
    std::atomic<bool> loadBusy{false};
};
