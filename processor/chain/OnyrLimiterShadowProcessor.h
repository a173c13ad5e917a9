#pragma once
// A shadow lane: a private, complete copy of the in-processor limiter chain that the processor
// runs beside its live path on copies of the same input block, so that the adaptive-drive
// analysis can try more drive without touching what the listener hears. A lane is an audio
// processor of its own (prepared, released, reset and run with the processor's calls), never
// given to a host, with no editor and no stored state.

#include "common/AudioProcessorBase.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionSnapshotRing.h"
#include "processor/MultibandParameterSnapshot.h"
#include "processor/chain/LimiterChainParameters.h"
#include "processor/chain/OnyrLimiterChain.h"
#include "engine/AdaptiveGainState.h"
#include "engine/AnalysisSummary.h"
#include "engine/kernels/momentary_loudness_meter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class OnyrLimiterShadowProcessor : public AudioProcessorBase, public juce::AudioProcessorValueTreeState::Listener
{
public:
    enum ResetLevel
    {
        resetNone = 0,
        resetDelayLines = 1,
        resetRelease = 2,
        resetPrepare = 3
    };

    /** Roles of an analysis session's capture frames. */
    enum class AdaptiveEvalCaptureRole : uint8_t
    {
        none = 0,
        laneOneAnalysis = 1,
        laneTwoRamp = 2,
        laneThreeAnalysis = 3
    };

    /** One evaluation step of an analysis session, as the capture worker receives it. */
    struct AdaptiveEvalCaptureFrame
    {
        int64_t epoch = 0;
        int64_t captureClock = 0;
        int32_t stepIndex = 0;
        uint8_t role = 0;
        float rmsInputDb = 0, rmsOutputDb = 0, momentaryInput = 0, momentaryOutput = 0;
        float drivenPeak = 0, blockGainReductionDb = 0, rmsDriveBeforeDb = 0, momentaryDriveBeforeDb = 0;
        float targetPercent = 0, evalIntervalMs = 0, rampRateDbSec = 0, velocityFloor = 0, maxDriveDb = 0,
              peakThreshold = 0;
        uint8_t peakGate = 0;
        float baselineMs = 0, accelThreshold = 0;
        int32_t engagementEvals = 0;
        float engagementDb = 0;
        float constants[5] = {1.0f, 0.7f, 1.0f, 1.5f, 1.0f};
        int32_t constantCount = 3;
        float constantFactor = 0.3f;
        uint32_t reserved = 0;
    };

    struct CaptureSlot
    {
        std::atomic<uint32_t> frameCount{0};
        AdaptiveEvalCaptureFrame frames[64];
    };

    /** The published analysis result, read by value. */
    struct ShadowAnalysisResult
    {
        bool active = false;
        bool complete = false;
        float driveDb = 0.0f;
        float progress = 0.0f;
        int evaluations = 0;
        float lastInputDb = -100.0f;
        int rmsState = 0;
        int phase = 0;
        int64_t epoch = 0;
        bool peakEvent = false;
        float momentaryDriveDb = 0.0f;
        int momentaryState = 0;
        float rmsVelocity = 0.0f, rmsAcceleration = 0.0f;
        float momentaryVelocity = 0.0f, momentaryAcceleration = 0.0f;
    };

    /** 300 ms running RMS of the dry input and the processed output, two channels each. */
    class LaneLocalRmsMeter
    {
    public:
        void prepare(double sampleRate);
        void clear() noexcept;
        void push(float inL, float inR, float outL, float outR) noexcept;
        /** n pushes of samples 0 … n - 1, as n calls of push would (the four rings are apart). */
        void pushBlock(const float* inL, const float* inR, const float* outL, const float* outR, int n) noexcept;
        float getInputRmsDb() const noexcept;
        float getOutputRmsDb() const noexcept;
        bool isValid() const noexcept { return valid; }
        int getWindow() const noexcept { return window; }
        /** The running sum of squares over ring c (input left, input right, output left, output right). */
        double getSum(int c) const noexcept { return sums[(size_t) c]; }

    private:
        static float levelDb(double sumA, double sumB, int n) noexcept;
        juce::AudioBuffer<float> rings; // input L, input R, output L, output R
        std::array<double, 4> sums{};
        int window = 0;
        int writeIndex = 0;
        bool valid = false;
        bool cleared = false;
    };

    OnyrLimiterShadowProcessor();
    ~OnyrLimiterShadowProcessor() override;

    // ---- AudioProcessor ------------------------------------------------------------------------
    const juce::String getName() const override { return "Tessaly"; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override { releaseResources(false, true); }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.02; }
    void getStateInformation(juce::MemoryBlock& destination) override { destination.reset(); }

    // ---- Listener ------------------------------------------------------------------------------
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // ---- Chain ---------------------------------------------------------------------------------
    void processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void releaseResources(bool keepSafetyState, bool full);
    void performDeepReset(bool releaseFlag, ResetLevel level);
    void requestDeepReset(ResetLevel level, bool flag) noexcept;
    void requestSettle() noexcept { chain.requestSettle(); }

    // ---- Sessions ------------------------------------------------------------------------------
    void beginShadowAnalysisSession();
    void beginShadowWarmupSession();
    void beginShadowRampFromWarmState();
    /** Starts an analysis from baseline (role 3) in place: the incoming rings, the chain state
        and the meters of a warmed lane are kept. */
    void beginShadowAnalysisFromWarmState();
    void resetShadowAnalysisState(const char* reason);
    void resetLocalDspRuntimeState() noexcept { chain.resetLocalDspRuntimeState(); }
    void resetAllLoudnessMeters();
    ShadowAnalysisResult getShadowAnalysisResult() const;

    /** Processor side: pushes the block's snapshot; false (nothing written) when the ring is full.
        A serial other than 0 names the snapshot's content (the same serial, the same values):
        a slot that holds that content already is not written again, and the lane takes it
        without a copy when it holds it already. */
    bool pushSnapshot(const MultibandParameterSnapshot& snapshot, uint64_t serial = 0) noexcept;
    /** Empties both incoming rings and clears the snapshot-received flag. */
    void emptyIncomingRings() noexcept;

    /** The incoming correction ring that the processor's correction stage feeds. */
    ConvolutionSnapshotRing& getCorrectionRing() noexcept { return correctionRing; }

    /** The processor's correction stage, which filters the lane's input before the lane runs in
     *  each block: the lane's own correction takes over from it what it already computed (see
     *  ConvolutionProcessor::setTwin). Null for none; set with the audio thread stopped. */
    void setCorrectionTwin(const ConvolutionProcessor* twin) noexcept
    {
        if (correction != nullptr)
            correction->setTwin(twin);
    }

    /** The lanes' shared section passes, with this lane's place among them (see
     *  ConvolutionProcessor::setSectionSharing). Null for none; set with the audio thread stopped. */
    void setCorrectionSharing(ConvolutionProcessor::SectionSharing* sharing, int lane) noexcept
    {
        if (correction != nullptr)
            correction->setSectionSharing(sharing, lane);
    }

    /** The lane's own correction stage (null when its tree could not be built). */
    const ConvolutionProcessor* getCorrection() const noexcept { return correction.get(); }
    ConvolutionProcessor* getCorrection() noexcept { return correction.get(); }

    // ---- State the processor and tests read ----------------------------------------------------
    OnyrLimiterChain chain{true};
    LimiterChainParameters working;     // the lane's working parameters
    LimiterChainParameters lastApplied; // values of the previous block
    std::atomic<bool> snapshotReceived{false};
    std::atomic<bool> parametersChanged{false};
    std::atomic<bool> preparing{false};
    std::atomic<float> laneDriveOffsetDb{0.0f};
    std::atomic<int> parameterApplications{0};
    /** Largest magnitude of the last block's dry input, over every channel. */
    std::atomic<float> lastInputPeak{0.0f};
    /** Written by the processor (-1 asks for a re-analysis); the lane does not read it. */
    std::atomic<int64_t> cycleMarker{-1};

    // The two evaluators of an analysis: one fed by the 300 ms RMS meter, one by the momentary
    // loudness meters.
    AdaptiveGainState rmsEvaluator;
    AdaptiveGainState momentaryEvaluator;

    /** Drive and acceleration per evaluation of this session, and the final drive. */
    const onyr::PassScratch& getRmsHistory() const noexcept { return rmsHistory; }
    const onyr::PassScratch& getMomentaryHistory() const noexcept { return momentaryHistory; }

    LaneLocalRmsMeter rmsMeter;
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter inputMomentaryMeter;
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter outputMomentaryMeter;

    // Capture slots shared with the capture worker (flags: 0 free, 1 lane, 2 full, 3 reading).
    std::array<CaptureSlot, 4> captureSlots;
    std::array<std::atomic<uint8_t>, 4> captureFlags{};
    int ownedSlot = -1;
    std::atomic<uint64_t> droppedFrames{0};
    int64_t captureClock = 0;
    int64_t captureEpoch = 0;
    int stepIndex = 0;
    int framesWritten = 0;
    AdaptiveEvalCaptureRole role = AdaptiveEvalCaptureRole::none;

    /** Claims a free capture slot (or restarts the owned one). */
    void claimCaptureSlot() noexcept;
    /** Hands the owned slot to the worker (flag 2 with frames, 0 without). */
    void releaseCaptureSlot() noexcept;

    double getStoredSampleRate() const noexcept { return storedRate; }
    int getStoredBlockSize() const noexcept { return storedBlock; }

private:
    struct PublishedResult
    {
        std::atomic<bool> active{false}, complete{false}, peakEvent{false};
        std::atomic<float> driveDb{0.0f}, progress{0.0f}, lastInputDb{-100.0f}, momentaryDriveDb{0.0f};
        std::atomic<float> rmsVelocity{0.0f}, rmsAcceleration{0.0f}, momentaryVelocity{0.0f},
            momentaryAcceleration{0.0f};
        std::atomic<int> evaluations{0}, rmsState{0}, phase{0}, momentaryState{0};
        std::atomic<int64_t> epoch{0};
    };

    /** Levels and block values of one evaluation step. */
    struct EvaluationInputs
    {
        float rmsInputDb = -100.0f, rmsOutputDb = -100.0f;
        float momentaryInput = -100.0f, momentaryOutput = -100.0f;
        float drivenPeak = 0.0f, gainReductionDb = 0.0f;
        int64_t blockStartClock = 0;
    };

    static uint64_t configurationHash(const MultibandParameterSnapshot& s) noexcept;
    void setIdleResult() noexcept;
    void sessionStartResult(int startState) noexcept;
    void startCaptureSession(AdaptiveEvalCaptureRole newRole) noexcept;
    void resetEvaluator(AdaptiveGainState& evaluator) noexcept;
    void copyEvaluatorSettings() noexcept;
    void runAnalysisStep(int blockLength, float inputPeak, float driveOffsetDb) noexcept;
    float blockGainReductionDb(int blockLength) const noexcept;
    void writeCaptureFrame(const EvaluationInputs& in) noexcept;

    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<juce::AudioProcessorValueTreeState> correctionTree;
    std::unique_ptr<ConvolutionProcessor> correction;
    ConvolutionSnapshotRing correctionRing;
    /** The release of the task-pool reference taken at construction (empty when none was). */
    std::function<void()> releaseServices;

    std::array<MultibandParameterSnapshot, 8> ring;
    std::array<uint64_t, 8> ringSerials{}; // the serial of each slot's content, 0 for none known
    std::atomic<uint64_t> ringWrite{0}, ringRead{0};
    MultibandParameterSnapshot received;
    uint64_t receivedSerial = 0;
    uint64_t lastHash = 0;
    /** The parameter handler wrote a working value, which the next block's values replace. */
    std::atomic<bool> workingEdited{false};
    /** Raised whenever the working values are read again (the chain keeps its block values by it). */
    uint64_t workingVersion = 0;

    std::atomic<bool> deepResetRequested{false};
    std::atomic<int> requestedLevel{resetPrepare};
    std::atomic<bool> deepResetFlag{true};

    PublishedResult result;
    bool completionLatched = false;
    onyr::PassScratch rmsHistory;
    onyr::PassScratch momentaryHistory;

    juce::AudioBuffer<float> preChain;
    /** What prepareToPlay sized the dry copy for: a block within it reuses its memory whatever the
        size of the block before; a larger one is refused. */
    int scratchChannels = 0;
    int scratchFrames = 0;
    double storedRate = 0.0;
    int storedBlock = 0;
};
