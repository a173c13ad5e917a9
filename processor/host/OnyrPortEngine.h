#pragma once
// Binds the DSP engine to the processor: owns the bridge, connects the correction processors'
// design callbacks to the engine's installs and runs the engine over each block in chunks. It sees
// the processor only through ProcessorLink.

#include "common/VisualisationFeed.h"
#include "processor/host/OnyrDspBridge.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>

class ConvolutionProcessor;
class ParameterRouter;
class PostDSPEQProcessor;
struct MultibandParameterSnapshot;

class OnyrPortEngine
{
public:
    /** What the engine host reads and writes of the processor that owns it, by reference (each
        outlives the host): the trees, router and design stages it drives, the flags it copies into
        the engine's block control, the readouts it publishes after each block and the few calls
        it makes into the processor. */
    struct ProcessorLink
    {
        juce::AudioProcessorValueTreeState& mainTree;
        juce::AudioProcessorValueTreeState* correctionTree;
        juce::AudioProcessorValueTreeState* crossfeedTree;
        juce::AudioProcessorValueTreeState* postDspTree;
        ParameterRouter* router;
        ConvolutionProcessor* convolution;
        PostDSPEQProcessor* postDsp;

        // Flags copied into the engine's block control.
        const std::atomic<int>& coreEngineSelected;
        const std::atomic<bool>& onboardingDemoGainActive;
        const std::atomic<bool>& crossfeedSimplePinActive;
        const std::atomic<bool>& bypassOnOfflineRender;
        const std::atomic<uint8_t>& designSuspend;

        // Processing-time measurement, the adaptive state and the visualisation feed.
        std::atomic<int32_t>& engineBlockSize;
        std::atomic<uint8_t>& adaptivePendingPulse;
        std::atomic<float> (&adaptiveReadouts)[3];
        AdaptiveStateFeed& adaptiveStateFeed;
        std::atomic<float>& adaptiveDriveDb;
        std::atomic<float>& adaptiveDriveDisplayDb;
        std::atomic<float>& adaptiveScoreDb;
        std::atomic<bool>& adaptiveCycleActive;
        std::atomic<bool>& adaptiveHoldLatch;
        std::atomic<bool>& laneBWarm;
        std::atomic<bool>& laneBRamping;

        // Latency.
        std::atomic<int>& lookaheadLatency;
        std::atomic<int>& correctionLatency;
        std::atomic<int>& postEqLatency;
        std::atomic<int>& crossfeedLatency;
        std::atomic<int>& engineHostLatency;

        /** The processor renders offline (juce::AudioProcessor::isNonRealtime). */
        std::function<bool()> isNonRealtime;
        /** Hands a ring overflow to the processor's asynchronous update. */
        std::function<void()> reportOverflow;
        /** The feeds' code of the adaptive state's name. */
        std::function<float()> adaptiveStateCode;
        /** One frame per sample into both level feeds; returns the sample index of the first. */
        std::function<int64_t(const float* inL, const float* inR, const float* outL, const float* outR,
                              const float* gainL, const float* gainR, int n)>
            pushLevelFrames;
        /** The latency the running path delays its output by. */
        std::function<void(int total)> requestLatency;
        /** The host bypasses the processor (its bypass parameter or processBlockBypassed). */
        std::function<bool()> hostBypassed;
    };

    explicit OnyrPortEngine(ProcessorLink owner);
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

    ProcessorLink processor;
    OnyrDspBridge bridge;
    juce::AudioBuffer<float> inputCopy;
    juce::AudioBuffer<float> outputCopy;
    std::atomic<bool> overflowNotified{false};
    std::atomic<bool> fastMath{false};

private:
    /** The engine's latency after a block, as the processor reports it to the host. */
    void publishLatency(const onyr_dsp_state* state);
};
