#include "player/AudioPlayerProcessor.h"

AudioPlayerProcessor::AudioPlayerProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    readAheadThread.startThread(juce::Thread::Priority::normal);
}

AudioPlayerProcessor::~AudioPlayerProcessor()
{
    readAheadThread.stopThread(2000);
}

void AudioPlayerProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, samplesPerBlock);
}

void AudioPlayerProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
    if (loadBusy.load(std::memory_order_acquire))
        return;
    // No file is loaded until the player's transport is built: the player renders silence.
}
