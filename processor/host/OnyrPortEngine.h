#pragma once
// Binds the DSP engine to the processor: owns the bridge, connects the correction processors'
// design callbacks to the engine's installs and runs the engine over each block in chunks.

#include "processor/host/OnyrDspBridge.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

class ONYRLimiterAudioProcessor;
struct MultibandParameterSnapshot;

class OnyrPortEngine
{
public:
    explicit OnyrPortEngine(ONYRLimiterAudioProcessor& owner);
    ~OnyrPortEngine();

    OnyrPortEngine(const OnyrPortEngine&) = delete;
    OnyrPortEngine& operator=(const OnyrPortEngine&) = delete;

    /** Runs the engine over one block; false (buffers untouched) when the engine cannot run it. */
    bool processBlock(juce::AudioBuffer<float>& hostBuffer, juce::AudioBuffer<float>& workBuffer,
                      const MultibandParameterSnapshot& snapshot, bool bypassed, bool timing, float inputPeak);

    /** The host's bypass: the engine delays the block by its latency; false (buffer untouched)
        when the engine cannot run it. */
    bool processBlockBypassed(juce::AudioBuffer<float>& buffer);

    /** Reports a ring overflow to the processor once per overflow. */
    void notifyOverflow();

    ONYRLimiterAudioProcessor& processor;
    OnyrDspBridge bridge;
    juce::AudioBuffer<float> inputCopy;
    juce::AudioBuffer<float> outputCopy;
    std::atomic<bool> overflowNotified{false};
    std::atomic<bool> fastMath{false};

private:
    /** The engine's latency after a block, as the processor reports it to the host. */
    void publishLatency(const onyr_dsp_state* state);
};
