#pragma once
// The one audio processor of both deliverables: owns the parameter trees and the engine host,
// chooses per block between the DSP engine and the in-processor chain, handles bypass and latency.

#include "processor/ConvolutionProcessor.h"
#include "processor/MultibandParameterSnapshot.h"
#include "processor/PostDSPEQProcessor.h"
#include "processor/VisualisationFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>

class OnyrPortEngine;

class ONYRLimiterAudioProcessor : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    ONYRLimiterAudioProcessor();
    ~ONYRLimiterAudioProcessor() override;

    /** Declares every parameter of the main tree "Parameters", in declaration order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Tessaly"; }
    double getTailLengthSeconds() const override { return 0.02; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void handleAsyncUpdate() override;

    /** Reads the state property "core_engine" and switches the engine path on or off. */
    void syncCoreEngineFromState();
    /** Posts engine command 0 (a re-evaluation request) when a settling transition begins. */
    void beginSettlingTransition();
    /** Posts an engine command while the engine is enabled, live, not overflowed and ready. */
    bool postEngineCommand(int32_t index, double value);

    juce::AudioProcessorValueTreeState& getMainTree() { return parameters; }
    juce::AudioProcessorValueTreeState* getConvolutionTree() { return convolutionTree.get(); }
    juce::AudioProcessorValueTreeState* getCrossfeedTree() { return crossfeedTree.get(); }
    juce::AudioProcessorValueTreeState* getPostDSPTree() { return postDspTree.get(); }
    ConvolutionProcessor* getConvolutionProcessor() { return convolutionProcessor.get(); }
    PostDSPEQProcessor* getPostDSPEQProcessor() { return postDspProcessor.get(); }
    OnyrPortEngine* getPortEngine() { return portEngine.get(); }

    /** The block's parameter snapshot (the fields the block path reads). */
    MultibandParameterSnapshot captureEffectiveSnapshot() const;

    // Flags the engine host copies into the engine's block control.
    std::atomic<bool> onboardingDemoGainActive{false};
    std::atomic<bool> crossfeedSimplePinActive{true};
    std::atomic<bool> bypassOnOfflineRender{false};
    std::atomic<uint8_t> designSuspend{0};
    std::atomic<int> coreEngineSelected{0};

    // Processing-time measurement of the engine path.
    std::atomic<int32_t> engineBlockSize{0};
    std::atomic<double> engineBlockStartMs{0.0};

    // Visualisation feeds written by the engine host's meter callback.
    std::atomic<int64_t> visualisationSampleCounter{0};
    VisualisationFeed<LevelFeedEntry, 65536> levelFeed;
    VisualisationFeed<LevelIndexFeedEntry, 262144> levelIndexFeed;
    VisualisationFeed<AdaptiveStateFeedEntry, 262144> adaptiveStateFeed;

    // Adaptive display readouts that the meter callback reads.
    std::atomic<bool> adaptivePhaseOverride{false};
    std::atomic<int> adaptiveOverridePhase{0};
    std::atomic<int> adaptivePhase{0};
    std::atomic<float> adaptiveReadouts[3] = {};
    std::atomic<uint8_t> adaptivePendingPulse{0};

    // Latency.
    int lookaheadLatency = 0;
    int correctionLatency = 0;
    int postEqLatency = 0;
    int crossfeedLatency = 0;
    std::atomic<int> requestedLatency{0};
    std::atomic<int> publishedLatency{0};
    std::atomic<int> reportedLatency{0};
    std::atomic<bool> latencyUpdatePending{false};

    // Engine readouts copied after each engine block, for display.
    std::atomic<int> engineHostLatency{0};
    std::atomic<float> engineOutputPeak{0.0f};

private:
    void copyBypassThroughLatencyRing(juce::AudioBuffer<float>& buffer);

    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<juce::AudioProcessorValueTreeState> crossfeedTree;
    std::unique_ptr<juce::AudioProcessorValueTreeState> convolutionTree;
    std::unique_ptr<ConvolutionProcessor> convolutionProcessor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> postDspTree;
    std::unique_ptr<PostDSPEQProcessor> postDspProcessor;
    std::unique_ptr<OnyrPortEngine> portEngine;

    juce::AudioBuffer<float> workBuffer;
    juce::AudioBuffer<float> bypassRing;
    juce::AudioBuffer<float> bypassAlignedBuffer;
    int bypassRingWriteIndex = 0;
    std::atomic<bool> preparedOnce{false};
};
