#pragma once
// The one audio processor of both deliverables: owns the parameter trees and the engine host,
// chooses per block between the DSP engine and the in-processor chain, handles bypass and latency.

#include "common/AudioProcessorBase.h"
#include "common/Liveness.h"
#include "processor/AdaptiveEvalCaptureWorker.h"
#include "processor/ConvolutionProcessor.h"
#include "common/DisplaySampleRing.h"
#include "processor/CrossfeedProcessor.h"
#include "processor/MultibandParameterSnapshot.h"
#include "processor/ParameterRouter.h"
#include "processor/ParameterUpdateManager.h"
#include "processor/PostDSPEQProcessor.h"
#include "processor/ProductStateHistory.h"
#include "processor/RowListening.h"
#include "common/VisualisationFeed.h"
#include "processor/chain/DriveReductionLookupTable.h"
#include "processor/chain/LimiterChainParameterListener.h"
#include "processor/chain/OnyrLimiterChain.h"
#include "processor/chain/OnyrLimiterShadowProcessor.h"
#include "processor/metering/AudioGlitchMonitor.h"
#include "processor/metering/LoudnessMeterModule.h"
#include "processor/metering/ONYRVisualizationEngine.h"
#include "processor/metering/SelfTestRunner.h"
#include "engine/AdaptiveGainState.h"
#include "engine/AnalysisSummary.h"
#include "engine/kernels/momentary_loudness_meter.h"
#include "common/MadeElsewhere.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <limits>
#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <vector>

class AudioPlayerProcessor;
class NowPlayingInfo;
class ProcessorModels;
class OnyrPortEngine;
class TessalyProcessor;
namespace Migration
{
struct Context;
struct Registry;
} // namespace Migration
namespace Inbox
{
class Registry;
}
class HostTransitions;

class ONYRLimiterAudioProcessor : public AudioProcessorBase,
                                  public RowListener,
                                  public juce::ValueTree::Listener,
                                  public juce::AsyncUpdater,
                                  public juce::AudioProcessorParameter::Listener
{
public:
    /** The choices of the parameter "reset_level". */
    enum class ResetLevel : int
    {
        None = 0,
        Minimal = 1,
        Medium = 2,
        Full = 3
    };

    /** Current revision stamps of the one-off state defaults. */
    static constexpr const char* graphLayoutDefaultsRevision = "2026-09-30-split-column-width-600-v1";
    static constexpr const char* backgroundDefaultRevision = "2026-10-default-background-v1";

    /** The optional parts a processor is built with. Without one, its getter answers null (a
        host without the hearing test, or without the onboarding's demonstration player). */
    struct Parts
    {
        bool hearingTest = true;
        bool onboardingPlayer = true;
    };

    ONYRLimiterAudioProcessor();
    explicit ONYRLimiterAudioProcessor(Parts parts);
    ~ONYRLimiterAudioProcessor() override;

    /** Declares every parameter of the main tree "Parameters", in declaration order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Tessaly"; }
    /** How long the output rings on after the input stops, for the stages that are on. */
    double getTailLengthSeconds() const override;
    /** The one program's name. */
    const juce::String getProgramName(int index) override;
    /** Mono to mono, mono to stereo and stereo to stereo: the layouts the chain processes. */
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    /** The demonstration player's sound replaces the input: always in the standalone
        application; in a plug-in only while an editor of this processor is open, so that a host's
        parameter or a restored state never silences the host's track. */
    bool demoPlayerAudible() const noexcept
    {
        return demoPlayerActive.load(std::memory_order_acquire)
               && (!pluginDeliverable || openEditors.load(std::memory_order_acquire) > 0);
    }

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void handleAsyncUpdate() override;
    /** A change of a parameter named by its identifier (what a caller without the row has). */
    void parameterChanged(const juce::String& parameterID, float newValue);
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    /** Main-tree identifiers the processor does not listen to. */
    static const juce::StringArray& unlistenedParameterIDs();

    /** Posts a deep reset, served at the start of the next block. */
    void requestReset(ResetLevel level, bool keepsState = true);

    /** The in-processor chain over one block, in place. */
    void processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                              const MultibandParameterSnapshot& snapshot);
    /** Applies a snapshot to the chain's run-time settings. */
    void updateAllParameters(const MultibandParameterSnapshot& snapshot);
    /** Resets the chain's run-time state; keepsState false also clears the paired side-chain
        state, fullRelease also frees the sliding-maximum storage. */
    void releaseResources(bool keepsState, bool fullRelease);
    /** The dry block enters the bypass latency ring; bypassAlignedBuffer receives it delayed by
        the reported latency. */
    void feedBypassLatencyRing(const juce::AudioBuffer<float>& block);
    /** One channel of that ring: in[0..n) is written from writeIndex on (wrapping at length) and
        aligned[k] receives the sample written delay frames before in[k], as if frame by frame:
        ring[i] = in[k], then aligned[k] = ring[i - delay]. 0 <= delay < length, 0 <= writeIndex < length. */
    static void delayThroughRing(const float* in, float* ring, float* aligned, int n, int writeIndex, int delay,
                                 int length) noexcept;

    /** Reads the state property "core_engine" and switches the engine path on or off. */
    void syncCoreEngineFromState();
    /** Message thread, after a full state or preset was loaded: the chain and every shadow lane
        settle (unless inside a reset), then the engine is asked to re-evaluate. The flag changes
        nothing. */
    void beginSettlingTransition(bool fromPreset = false);
    /** The settle half of beginSettlingTransition, without the engine event. */
    void requestSettlingTransition();
    /** Posts an engine command while the engine is enabled, live, not overflowed and ready. */
    bool postEngineCommand(int32_t index, double value);

    /** The typed models through which views and services reach this processor
        (processor/ProcessorModels.h). */
    ProcessorModels& models() { return *modelSet; }

    juce::AudioProcessorValueTreeState& getMainTree() { return parameters; }
    /** The local test file of the hearing test the personal sound is made from (the main state
        keeps it); empty for a test of the web service. */
    juce::String personalSoundTestFile();
    /** Names that file (a copy of the main state put back whole); an empty path forgets it. */
    void setPersonalSoundTestFile(const juce::String& path);
    juce::AudioProcessorValueTreeState* getConvolutionTree() { return convolutionTree.get(); }
    juce::AudioProcessorValueTreeState* getCrossfeedTree() { return crossfeedTree.get(); }
    CrossfeedProcessor* getCrossfeedProcessor() { return crossfeedProcessor.get(); }
    CrossfeedParameterManager* getCrossfeedParameterManager() { return crossfeedManager.get(); }
    juce::AudioProcessorValueTreeState* getPostDSPTree() { return postDspTree.get(); }
    ConvolutionProcessor* getConvolutionProcessor() { return convolutionProcessor.get(); }
    PostDSPEQProcessor* getPostDSPEQProcessor() { return postDspProcessor.get(); }
    OnyrPortEngine* getPortEngine() { return portEngine.get(); }
    /** When the audio thread runs its blocks (published by processBlock). */
    const AudioClock& getAudioClock() const { return audioClock; }
    HostTransitions* getHostTransitions() { return hostTransitions.get(); }

    /** Fills out with the working snapshot and, while macros are enabled, the macro modifiers. */
    void captureEffectiveSnapshot(MultibandParameterSnapshot& out) const;

    ParameterUpdateManager& getParameterUpdateManager() { return parameterUpdateManager; }
    ParameterRouter* getParameterRouter() { return parameterRouter.get(); }
    /** Publishes the router's modifier snapshot once more to the audio path and the hearing
        correction (the address the processor published when it was built). Message thread. */
    void publishMacroModifierSnapshot();
    /** Tells the hearing correction, the crossfeed and the post-DSP stages whether the macros are
        on (each reads its own flag on the audio path). Any thread: it stores three flags. */
    void tellStagesMacrosOn(bool enabled) noexcept;
    TessalyProcessor* getTessalyProcessor() { return tessalyProcessor.get(); }
    AudioPlayerProcessor* getMusicPlayer() { return musicPlayer.get(); }
    AudioPlayerProcessor* getOnboardingPlayer() { return onboardingPlayer.get(); }
    Migration::Registry& getMigrationRegistry() { return *migrationRegistry; }
    Inbox::Registry* getInboxRegistry() { return inboxRegistry.get(); }
    /** Takes ownership of the inbox registry that the services started on this processor's
        migration registry (ProcessorServices::start); it goes before the migration registry. */
    void adoptInboxRegistry(MadeElsewhere<Inbox::Registry> registry);
    /** True until this processor starts being destroyed; for calls posted past their starter's
        return, which ask on the message thread before they touch the processor. */
    Liveness::Watch liveness() const { return life.watch(); }

    // ---- Product-state history (message thread) ----
    ProductState::Row captureProductStateRow(const juce::String& label);
    void ensureActiveProductStateSlot(const juce::String& label);
    void commitProductStateHistoryRow(const juce::String& label);
    void notifyProductStateActionStateChanged();
    /** Starts the history again from the current state (one row). */
    void restartProductStateHistory(const juce::String& label);
    void addActionStateListener(ProductState::ActionStateListener* listener);
    void removeActionStateListener(ProductState::ActionStateListener* listener);
    const ProductState::History& getProductStateHistory() const { return productStateHistory; }
    ProductState::History& getProductStateHistory() { return productStateHistory; }
    const std::array<ProductState::Row, 4>& getProductStateSlots() const { return productStateSlots; }
    int getActiveSlotIndex() const { return activeSlotIndex; }
    /** True for the properties of a tree whose changes record a history row. */
    bool isProductStateHistoryProperty(const juce::ValueTree& tree, const juce::Identifier& property) const;
    /** The history label of a history property. */
    static juce::String historyLabelForProperty(const juce::String& property, bool correctionTree);

    // ---- Listeners' follow-ups ----
    /** The main-tree property "cf_simple_pin"; a missing property counts as on. */
    bool isCrossfeedSimplePinEnabled() const;
    void setEssentialsReceipt(const juce::String& text);
    juce::String getEssentialsReceipt() const;
    void setDemoPlayerActive(bool enabled);
    /** Message thread: folds the adaptive drive into "drive"; false off the message thread or
        when "drive" or "inputLevelingEnabled" is missing. */
    bool commitAdaptiveDriveToDriveParameter();
    /** Any thread: the next block, in whichever path runs, restarts the adaptive gain system's
        analysis (gain states, shadow analysis state, ramp) from scratch. The request is the
        metering reset flag, plus the engine's restart request while the engine is live. */
    void requestAdaptiveReset();
    /** Starts the background worker that collects the lanes' evaluation frames (constructor). */
    void startAdaptiveEvalCaptureWorker();
    AdaptiveEvalCaptureWorker* getCaptureWorker() { return captureWorker.get(); }
    /** True while an adaptive analysis request or cycle is active (the worker then polls faster). */
    bool isAdaptiveAnalysisActive() const { return adaptiveAnalysisRequested.load() || adaptiveCycleActive.load(); }

    // ---- Adaptive-drive orchestration over the three shadow lanes (A live, B ramp, C cycle) ----
    /** The lanes' lifecycle operations, installed by the constructor over the three lanes. */
    struct ShadowLifecycleCallbacks
    {
        std::function<void(double, int)> prepare;
        std::function<void(bool, bool)> release;
        std::function<void(bool, OnyrLimiterShadowProcessor::ResetLevel)> deepReset;
        std::function<void()> resetLaneRuntime;
        std::function<void()> beginSettling;
        std::function<void()> beginAnalysisSession;
        std::function<void()> resetAnalysis;

        ShadowLifecycleCallbacks() = default;
        ShadowLifecycleCallbacks(ShadowLifecycleCallbacks&&) = default;
        ShadowLifecycleCallbacks& operator=(ShadowLifecycleCallbacks&&) = default;
    };
    /** Builds the seven callbacks over the given lanes (any may be null). */
    void setShadowLifecycleTargets(OnyrLimiterShadowProcessor* laneA, OnyrLimiterShadowProcessor* laneB,
                                   OnyrLimiterShadowProcessor* laneC);
    void clearShadowLifecycleCallbacks();
    const ShadowLifecycleCallbacks& getShadowLifecycleCallbacks() const { return shadowLifecycle; }
    /** Clears the analysis cycle (adaptiveDriveDb stays). On the audio thread the lanes are reset
        at once; from any other thread their reset is carried out before the next block. */
    void resetShadowAnalysisState();
    /** Asks the next block to re-apply the adaptive drive from base (or the last score when
        base is not above 0), scaled by "adaptTargetPercent". */
    void requestAdaptiveDriveReapply(float base);

    /** Lane A's published live result (estimate, momentary, epoch); equal non-zero epochs store once. */
    void publishLiveResult(float estimate, float momentary, int64_t epoch, const char* label);
    /** Combines the five lane measurements once all three lanes have reported. */
    void combineLaneMeasurements(const MultibandParameterSnapshot& snapshot);
    /** Starts lane C's measurement cycle in place (new epoch, its warm chain and meters kept). */
    void startLaneCCycle();

    /** A lane's result as the processor last read it. */
    struct MirroredLaneResult
    {
        std::atomic<float> driveDb{-100.0f};
        std::atomic<float> momentaryDriveDb{-100.0f};
        std::atomic<float> lastInputDb{-100.0f};
        std::atomic<float> progress{0.0f};
        std::atomic<float> gain{1.0f};
        std::atomic<int> state{0};
        std::atomic<bool> active{false};
        std::atomic<bool> complete{false};
        void clear() noexcept;
    };
    /** Lane A against the audible output over one block. */
    struct LaneComparison
    {
        std::atomic<bool> levelingOn{false};
        std::atomic<bool> laneValid{false};
        std::atomic<bool> laneParametersValid{false};
        std::atomic<uint64_t> comparedBlocks{0};
        std::atomic<uint32_t> timeMs{0};
        std::atomic<float> inputPeak{0.0f};
        std::atomic<float> workPeak{0.0f};
        std::atomic<float> lanePeak{0.0f};
        std::atomic<float> maxDifference{0.0f};
        std::atomic<float> rmsDifference{0.0f};
        std::atomic<int> sampleCount{0};
        void reset(bool leveling) noexcept;
    };
    /** The running figures of lane A against the audible output: the largest |work - lane|,
        |work| and |lane| (NaN never wins) and the sum of the squared differences in double. */
    struct LaneDifference
    {
        float maxDifference = 0.0f;
        float workPeak = 0.0f;
        float lanePeak = 0.0f;
        double sumSquares = 0.0;
    };
    /** Takes n samples of one channel into the figures, sample after sample: the sum grows in
        the samples' order, one rounding per term as the per-sample loop has it. With
        wideRegisters on a machine that has them, in the 256-bit form (the same results). */
    static void accumulateLaneDifference(const float* work, const float* lane, int n, LaneDifference& d,
                                         bool wideRegisters) noexcept;

    std::atomic<int> adaptiveLaneState{0}; // 0 "BASELINE", 1 "RAMP", 2 "HOLD"
    std::atomic<int> adaptiveAnalysisPhase{0};
    std::array<std::atomic<int64_t>, 3> laneResultEpoch{};
    std::array<std::atomic<bool>, 3> laneResultReceived{};
    std::atomic<float> liveResultDb{0.0f};
    std::atomic<float> measurementA1Momentary{0.0f};
    std::atomic<float> measurementBRms{0.0f};
    std::atomic<float> measurementBMomentary{0.0f};
    std::atomic<float> measurementCRms{0.0f};
    std::atomic<float> measurementCMomentary{0.0f};
    std::atomic<int64_t> lastPublishedEpoch{0};
    std::atomic<bool> adaptiveAnalysisRequested{false};
    std::atomic<bool> adaptiveCycleActive{false};
    std::atomic<bool> adaptiveHoldLatch{false};
    std::atomic<bool> lanesArmed{false};
    std::atomic<bool> laneBWarm{false};
    std::atomic<bool> laneBRamping{false};
    std::atomic<bool> laneBRaisedThisCycle{false};
    std::atomic<int> laneBCountdown{0}; // samples; 0 not armed, -1 expired
    std::atomic<int> laneCCountdown{0};
    std::atomic<int> adaptiveStatusCode{0};
    std::atomic<bool> adaptiveDisplayUpdate{false};
    std::array<MirroredLaneResult, 3> mirroredLanes;
    LaneComparison laneComparison;
    /** Audio thread: running averages of lane A's analysis curves, and the cycle's summary of
        lanes B and C. Read for display only. */
    onyr::AnalysisSummary liveCurveAverages;
    onyr::AnalysisSummary adaptiveSummary;
    std::atomic<bool> adaptiveSummaryValid{false};
    /** The processor's own evaluators, reset with the metering and when lane A completes. */
    std::array<AdaptiveGainState, 2> adaptiveGainStates;

    /** Raised while a state is restored (on whichever thread the host restores it). */
    std::atomic<int32_t> stateRestoreDepth{0};
    juce::String pendingHistoryLabel;
    /** The index of the parameter whose gesture ended (-1: not one of ours), until
        handleAsyncUpdate writes its row; noPendingGesture when none. */
    static constexpr int noPendingGesture = std::numeric_limits<int>::min();
    std::atomic<int> pendingGestureParameter{noPendingGesture};
    std::atomic<bool> crossfeedPinRecheckRequested{false};
    /** "demoPlayerEnabled" changed off the message thread (a host's audio thread): the switch
        asked for and a count of such requests; the asynchronous update claims or releases the
        player for the newest one unless a switch made since (setDemoPlayerActive, which counts
        the requests it has seen as served) decided already. The lock keeps two switches on two
        threads (a restore on a host's thread, the update on the message thread) one after the
        other. */
    std::atomic<bool> demoPlayerRequestedOn{false};
    std::atomic<uint32_t> demoPlayerRequests{0};
    uint32_t demoPlayerRequestsServed = 0; // under demoPlayerSwitchLock
    std::recursive_mutex demoPlayerSwitchLock;
    std::atomic<bool> chainParametersChanged{false};
    std::atomic<bool> limiterLayoutChanged{false};
    std::atomic<bool> adaptiveInputsChanged{false};
    std::atomic<bool> inputLevelingRearmRequested{false};
    std::atomic<bool> adaptiveRederiveRequested{false};
    std::atomic<int32_t> simpleLookaheadSamples{1};
    std::atomic<float> adaptiveDriveDb{0.0f};
    std::atomic<float> adaptiveDriveDisplayDb{0.0f};
    std::atomic<float> adaptiveScoreDb{0.0f};
    std::atomic<int64_t> committedEpoch{0};
    juce::ChangeBroadcaster essentialsReceiptBroadcaster;
    juce::ChangeBroadcaster dataChangedBroadcaster;
    /** Told after the graph-panel layouts ("graph_layout_full", "graph_layout_split") changed. */
    juce::ChangeBroadcaster graphLayoutBroadcaster;
    /** The state of the hearing-correction, crossfeed or post-DSP EQ tree as the constructor left
        it (each tree's defaults); an invalid tree for any other tree. */
    juce::ValueTree getStoredDefaultState(const juce::AudioProcessorValueTreeState* tree) const;
    /** While one lives, stateRestoreDepth is raised: parameter edits and state changes record no
        history row and mark no preset modified (message thread). */
    class ScopedHistoryCaptureSuspension
    {
    public:
        explicit ScopedHistoryCaptureSuspension(ONYRLimiterAudioProcessor& owner) : processor(owner)
        {
            ++processor.stateRestoreDepth;
        }
        ~ScopedHistoryCaptureSuspension() { --processor.stateRestoreDepth; }
        ScopedHistoryCaptureSuspension(const ScopedHistoryCaptureSuspension&) = delete;
        ScopedHistoryCaptureSuspension& operator=(const ScopedHistoryCaptureSuspension&) = delete;

    private:
        ONYRLimiterAudioProcessor& processor;
    };
    // Hooks that views install (each empty until one does); the migrations and the inbox call them
    // on the message thread.
    /** Starts the sign-in. */
    std::function<void()> onSignInRequested;
    /** Opens the inbox elsewhere, at the message of that id (empty: its start view); true when
        the request was handled, so the caller opens nothing itself. */
    std::function<bool(const juce::String& messageId)> onOpenInboxRequested;
    /** Opens a part of the program by panel name, such as "panel.learn". */
    std::function<void(const juce::String& panelName)> onOpenPanelRequested;
    /** The interface meters' reset: posts to the message thread the reset that the view showing
        the meters installed (it reaches the meters through weak references); a full release
        calls it. Nothing is posted while none is installed or the message loop is stopping. */
    void resetUIMeteringState();
    /** Installs the meters' reset for its owner, replacing any other. */
    void setUIMeteringReset(const void* owner, std::function<void()> reset);
    /** Removes the meters' reset when it is still the one this owner installed. */
    void clearUIMeteringReset(const void* owner);
    /** Fills the hooks through which the stored-data migrations reach the processor (through
        ProcessorServices; without the services the context stays as it is). */
    void fillMigrationContext(Migration::Context& context);
    /** The follow-up of a successful full sync on the message thread: the sync stamp, the data
     *  change message, then (through ProcessorServices::refresh) the automatic migrations and an
     *  inbox refresh. */
    void finishSuccessfulFullSync();

    // Requests served at the start of the next block.
    std::atomic<bool> resetRequested{false};
    // The three trees' states at the end of construction, for getStoredDefaultState.
    std::array<juce::ValueTree, 3> storedDefaultStates;
    std::atomic<int> resetRequestLevel{static_cast<int>(ResetLevel::Full)};
    std::atomic<bool> resetRequestKeepsState{true};
    // A full reset prepared on the message thread: asked for (with whether the state is kept),
    // the audio thread held while it runs, and a block under way.
    std::atomic<bool> fullResetWanted{false};
    std::atomic<bool> fullResetKeepsState{true};
    std::atomic<bool> audioHeldForReset{false};
    std::atomic<bool> audioBlockUnderWay{false};

    // Flags the views and services set.
    std::atomic<bool> isPreparing{false};
    std::atomic<bool> hearingTestActive{false};
    std::atomic<bool> demoPlayerActive{false};
    std::atomic<bool> onboardingPlayerActive{false};
    /** Built inside a plug-in wrapper (not the standalone application, not a bare processor). */
    const bool pluginDeliverable = wrapperType != wrapperType_Standalone && wrapperType != wrapperType_Undefined;
    /** The top-level editors of this processor that are open; each counts itself in and out. */
    std::atomic<int> openEditors{0};
    /** The hearing test the onboarding is working with; 0 for none. */
    std::atomic<int> currentHearingTestId{0};

    std::atomic<double> preparedSampleRate{0.0};
    std::atomic<double> latencySampleRate{0.0};

    // Block diagnostics.
    std::atomic<uint64_t> blockCounter{0};
    std::atomic<uint64_t> lastBlockMs{0};
    std::atomic<float> outputPeak{0.0f};
    std::atomic<float> inputPeak{0.0f};
    std::atomic<uint64_t> silentBlockRun{0};
    std::atomic<uint64_t> silentBlockTotal{0};
    std::atomic<bool> silenceEventLatched{false};
    std::atomic<float> silenceEventInputPeak{0.0f};
    std::atomic<float> silenceEventOutputPeak{0.0f};
    std::atomic<uint64_t> silenceEventBlock{0};

    // Engine load, measured while the performance figures are watched: while "nav4_button" is on
    // (the drawer that shows them) or while a read-out counts itself in (watchPerformance).
    /** Any thread: a read-out of the performance figures counts itself in while it is on screen
        (true) and out when it leaves (false). While any is counted the audio thread times each
        block from its start to its end and watches the output for glitches; otherwise it reads
        no clock for them. */
    void watchPerformance(bool watching) noexcept { performanceWatchers.fetch_add(watching ? 1 : -1); }
    bool isPerformanceWatched() const noexcept { return performanceWatchers.load(std::memory_order_relaxed) > 0; }
    std::atomic<double> engineBlockMs{0.0};
    std::atomic<double> engineLoadPercent{0.0};
    std::atomic<double> engineLoadLatestPercent{0.0};
    std::atomic<double> engineLoadPeakPercent{0.0};
    std::atomic<bool> engineOverloaded{false};
    std::array<double, 100> engineLoadHistory{}; // the audio thread's alone
    int engineLoadHistoryIndex = 0;
    std::atomic<double> engineLoadAveragePercent{0.0};
    /** Any thread: asks for the load peak, the load history, the overload flag, the captured
        silence event and the silent-block total to be cleared. The audio thread, their one
        writer, clears them before it next writes any of them, so a figure is never torn between
        a reset and a block. The latest load, the average, the block count and the current silent
        run are left as they are: the average follows from the cleared history on the next block. */
    void resetCpuStatistics() noexcept { cpuStatisticsResetRequested.store(true); }
    /** True while a requested reset waits for the audio thread; readers show the cleared figures
        meanwhile. */
    bool isCpuStatisticsResetPending() const noexcept { return cpuStatisticsResetRequested.load(); }

    // Un-bypass fade: the aligned dry signal is held, then crossfaded to the processed one.
    bool previousBlockBypassed = false;
    int unbypassFadePosition = 0;
    int unbypassHoldSamples = 0;
    int unbypassFadeSamples = 0;
    int getBypassRingLength() const { return bypassRingLength; }

    /** Recent output frames for the views, four independent readers' rings. */
    std::array<DisplaySampleRing, 4> displaySampleRings;

    // Flags the engine host copies into the engine's block control.
    std::atomic<bool> onboardingDemoGainActive{false};
    std::atomic<bool> crossfeedSimplePinActive{true};
    std::atomic<bool> bypassOnOfflineRender{false};
    std::atomic<uint8_t> designSuspend{0};
    std::atomic<int> coreEngineSelected{0};

    // The length of the block the engine path last ran.
    std::atomic<int32_t> engineBlockSize{0};

    // Visualisation feeds, written by the engine host's meter callback or by the in-processor chain.
    std::atomic<int64_t> visualisationSampleCounter{0};
    VisualisationFeed<LevelFeedEntry, 65536> levelFeed;
    VisualisationFeed<LevelIndexFeedEntry, 262144> levelIndexFeed;
    AdaptiveStateFeed adaptiveStateFeed;

    // Adaptive display readouts that the visualisation feeds carry.
    std::atomic<bool> adaptivePhaseOverride{false};
    std::atomic<int> adaptiveOverridePhase{0};
    std::atomic<float> adaptiveReadouts[3] = {};
    std::atomic<uint8_t> adaptivePendingPulse{0};
    /** The feeds' code of the adaptive state's name: "RAMP" 0, "HOLD" 1, anything else 3. */
    float adaptiveStateCode() const noexcept;
    /** Audio thread: one frame per sample into both level feeds (a null gain counts as 1);
        returns the sample index of the first frame. */
    int64_t pushLevelFrames(const float* inL, const float* inR, const float* outL, const float* outR,
                            const float* gainL, const float* gainR, int n);

    // Latency.
    // Stage latencies in samples, written by the audio path and read by the performance views.
    std::atomic<int> lookaheadLatency{0};
    std::atomic<int> correctionLatency{0};
    std::atomic<int> postEqLatency{0};
    std::atomic<int> crossfeedLatency{0};
    std::atomic<int> requestedLatency{0};
    std::atomic<int> publishedLatency{0};
    std::atomic<int> reportedLatency{0};
    std::atomic<bool> latencyUpdatePending{false};
    /** Any thread: the latency the running path delays its output by. A total that differs from
        the one the host was told reaches setLatencySamples through the async update. */
    void requestLatency(int total);

    // Engine readouts copied after each engine block, for display.
    std::atomic<int> engineHostLatency{0};
    std::atomic<float> engineOutputPeak{0.0f};

    // Loudness readouts for the views: momentary, short-term, integrated (LUFS), range (LU),
    // true peak left and right (dBTP).
    static constexpr int kLoudnessReadouts = 6;
    std::atomic<float> inputLoudnessReadouts[kLoudnessReadouts];
    std::atomic<float> outputLoudnessReadouts[kLoudnessReadouts];
    /** Served at the start of the next block: the loudness meters start measuring afresh. */
    std::atomic<bool> meteringResetRequested{false};

    /** Dropout, clipping and overrun watch over the output, run while the figures are watched. */
    AudioGlitchMonitor glitchMonitor;

    LoudnessMeterModule& getInputLoudnessMeter() { return inputLoudnessMeter; }
    LoudnessMeterModule& getOutputLoudnessMeter() { return outputLoudnessMeter; }
    ONYRVisualization::ONYRVisualizationEngine* getVisualisationEngine() { return visualisationEngine.get(); }

    /** Message thread: renders the overshoot self-test through the in-processor chain on its own
        thread (at most one at a time); the live output is muted while it runs. */
    bool startSelfTest(float frequencyHz);
    SelfTestResult& getSelfTestResult() { return selfTest.result(); }
    bool isSelfTestRunning() const { return selfTest.isRunning(); }

    /** The in-processor limiter chain and its three shadow lanes (index 0 to 2). */
    OnyrLimiterChain& getLimiterChain() { return limiterChain; }
    OnyrLimiterShadowProcessor* getShadowLane(int index)
    {
        return index >= 0 && index < 3 ? shadowLanes[(size_t) index].get() : nullptr;
    }
    /** Self-test thread, live processing suspended: the limiter stages over one block. */
    void renderSelfTestThroughChain(juce::AudioBuffer<float>& buffer, const MultibandParameterSnapshot& snapshot);

    // ---- Constructor-callback state ----
    /** The four drive-reduction tables, rebuilt on the message thread from the working snapshot
        whenever one of their points changes. */
    enum DriveTableIndex
    {
        onyrPass1DriveTable = 0,
        simpleDriveTable,
        standardDriveTable,
        enhancedDriveTable,
        driveTableCount
    };
    const DriveReductionLookupTable& getDriveReductionTable(int index) const
    {
        return driveReductionTables[(size_t) juce::jlimit(0, (int) driveTableCount - 1, index)];
    }
    const std::array<DriveReductionLookupTable, driveTableCount>& getDriveReductionTables() const
    {
        return driveReductionTables;
    }
    /** The reader of another application's now-playing information. */
    NowPlayingInfo& getNowPlayingInfo() { return *nowPlayingInfo; }
    const juce::String& getNowPlayingTitle() const { return nowPlayingTitle; }
    const juce::String& getNowPlayingArtist() const { return nowPlayingArtist; }

private:
    /** Another application started a new title or artist: leveling measures afresh. */
    void followNowPlaying(const juce::String& title, const juce::String& artist);
    /** Replaces one table's points by the working snapshot's six and rebuilds its cubic. */
    void rebuildDriveReductionTable(int index);

    std::unique_ptr<NowPlayingInfo> nowPlayingInfo;
    juce::String nowPlayingTitle;
    juce::String nowPlayingArtist;
    std::array<DriveReductionLookupTable, driveTableCount> driveReductionTables;

private:
    class SelfTestChainAdapter;
    /** The processor's listener on the music player's controller (PlayerController::Listener):
        a new track of the built-in player re-arms leveling (onTrackChanged). */
    class PlayerLink;
    friend class PlayerLink;
    std::unique_ptr<PlayerLink> playerLink;
    /** The release of the task-pool reference taken at construction (empty when none was). */
    std::function<void()> releaseServices;
    std::mutex uiMeteringResetLock;
    const void* uiMeteringResetOwner = nullptr;
    std::function<void()> uiMeteringReset;
    /** The built-in player moved to a track (none: track is false). */
    void trackChanged(bool track);
    friend class HostTransitions;
    /** What the host meets beyond the Parts' block path: the gain ramps, bypass and switch
        crossfades, the design installs before audio, the tail (HostTransitions.h). */
    std::unique_ptr<HostTransitions> hostTransitions;

    /** One host block of at most the prepared capacity. */
    void processBlockSlice(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void serveDeepReset();
    /** A reset of a level, with the resetting guard set: on the audio thread for the lower
        levels, on the message thread for a full one while the audio thread is held. */
    void runDeepReset(int level, bool keepsState);
    /** Whether a full reset is prepared on the message thread (a real-time run with a message
        loop) rather than in the next block. */
    bool preparesFullResetOffAudioThread() const;
    /** Asks for a full reset on the message thread; the audio thread only holds still for it. */
    void postFullReset(bool keepsState);
    /** On the message thread: holds the audio thread (its next blocks are silent and touch
        nothing), prepares everything again, lets it go. False while a block still runs. */
    bool serveFullReset();
    /** Constructor step: the three shadow lanes, their correction feeds, the chain's listener. */
    void createShadowLanes();
    /** Prepare step: sizes the limiter chain and prepares the lanes. */
    void prepareLimiterChain(double sampleRate, int blockSize, const MultibandParameterSnapshot& snapshot);
    /** Un-bypass fade and bypass substitution around the in-processor chain. */
    void runInProcessorPath(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                            const MultibandParameterSnapshot& snapshot, bool bypassed, bool timing);
    /** Audio thread: the block's processing time (from startMs, juce::Time's high-resolution
        milliseconds, to now) as its load, block time and buffer use, into the load history. */
    void recordEngineLoad(double startMs, int numSamples);
    std::atomic<int> performanceWatchers{0};
    /** Audio thread, before it writes a figure that resetCpuStatistics clears: serves a reset
        asked for since. */
    void serveCpuStatisticsReset() noexcept;
    std::atomic<bool> cpuStatisticsResetRequested{false};
    /** Every output frame into each of the display rings. */
    void pushDisplayFrames(const juce::AudioBuffer<float>& output);
    /** The in-processor chain's feeds of one block: levels with gain reduction, the adaptive
        telemetry (its events in the first frame only) and the display rings. */
    void feedChainVisualisation(const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output);
    void recordBlockDiagnostics(const juce::AudioBuffer<float>& buffer, float blockInputPeak);
    void computeLatency(double sampleRate, const MultibandParameterSnapshot& snapshot);
    /** The crossfeed stage's latency part in samples (0 while it is absent, off or not ready). */
    int crossfeedLatencySamples() const;
    void writeStateDefaults();
    void applyRevisionDefaults();
    // A new processor already holds the forced defaults: stamp it, so that restoring its own
    // state never re-applies them over what the listener changed since.
    void markForcedStateDefaultsCurrent();
    void serveMeteringReset();
    void resetLoudnessReadouts();
    /** The block's loudness, momentary and visualisation feeds from its input and output. */
    void feedBlockMeters(const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                         const MultibandParameterSnapshot& snapshot);
    /** Self-test muting and the glitch monitor's checks over the finished host buffer. */
    void finishBlock(juce::AudioBuffer<float>& buffer, bool timing);

    std::unique_ptr<ProcessorModels> modelSet;
    // The migration registry outlives the inbox registry that listens to it.
    std::unique_ptr<Migration::Registry> migrationRegistry;
    Liveness life;
    MadeElsewhere<Inbox::Registry> inboxRegistry;

    juce::AudioProcessorValueTreeState parameters;
    // When the audio thread runs its blocks, for the threads that work in its shadow (declared
    // before them: it outlives them).
    AudioClock audioClock;
    std::unique_ptr<juce::AudioProcessorValueTreeState> crossfeedTree;
    std::unique_ptr<CrossfeedParameterManager> crossfeedManager;
    std::unique_ptr<CrossfeedProcessor> crossfeedProcessor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> convolutionTree;
    std::unique_ptr<ConvolutionProcessor> convolutionProcessor;
    std::unique_ptr<TessalyProcessor> tessalyProcessor;
    std::unique_ptr<AudioPlayerProcessor> musicPlayer;
    std::unique_ptr<AudioPlayerProcessor> onboardingPlayer;
    std::unique_ptr<juce::AudioProcessorValueTreeState> postDspTree;
    std::unique_ptr<PostDSPEQProcessor> postDspProcessor;
    ParameterUpdateManager parameterUpdateManager;
    /** What parameterChanged reads on the changing thread, found once when the trees stand. */
    std::atomic<float>* resetLevelValue = nullptr;
    std::atomic<float>* inputLevelingValue = nullptr;
    juce::RangedAudioParameter* forceResetParameter = nullptr;
    /** A change as the trees' listeners bring it, with the row found once when they were made (a
        row below 0 names none). */
    void parameterChangedAt(int32_t row, float newValue) override;
    /** The processor's own hearing of its trees' parameters (parameterChangedAt). */
    RowListening treeListening;
    std::unique_ptr<ParameterRouter> parameterRouter;
    std::atomic<const MacroModifierSnapshot*> macroModifiers{nullptr};
    std::unique_ptr<OnyrPortEngine> portEngine;

    juce::AudioBuffer<float> workBuffer;
    /** The block's largest channel magnitude of workBuffer as it came in, when workBuffer is the
        device input unchanged (its magnitude then is the input peak already taken); else -1. */
    float workBufferInputPeak = -1.0f;
    /** The block's effective parameters (audio thread only), copied again whole when a value was
        stored since the last copy (the store count differs) or while macro modifiers apply. */
    MultibandParameterSnapshot blockSnapshot;
    static constexpr uint64_t noBlockSnapshot = ~uint64_t{0};
    uint64_t blockSnapshotVersion = noBlockSnapshot;
    /** Counts the captures into blockSnapshot: the same serial, the same values (the lanes' rings
        copy a snapshot only when its serial is new to them). */
    uint64_t blockSnapshotSerial = 0;
    /** The chain's values of the block snapshot with the serial beside them (0: of another). */
    LimiterChainParameters chainParameters;
    uint64_t chainParametersSerial = 0;
    void refreshBlockSnapshot() noexcept;
    juce::AudioBuffer<float> bypassRing;
    juce::AudioBuffer<float> bypassAlignedBuffer;
    juce::AudioBuffer<float> unbypassHoldBuffer;
    int bypassRingLength = 0;
    int bypassRingWriteIndex = 0;
    int preparedBlockCapacity = 0;
    /** Set while a reset runs (on the audio thread for a posted deep reset); read by the
        parameter listeners on the message thread. */
    std::atomic<bool> resetGuard{false};
    bool listeningToTrees = false;

    // Product-state history and its four slots (A to D).
    ProductState::History productStateHistory;
    std::array<ProductState::Row, 4> productStateSlots;
    int32_t activeSlotIndex = -1;
    std::vector<ProductState::ActionStateListener*> actionStateListeners;
    juce::String essentialsReceipt;
    mutable juce::SpinLock essentialsReceiptLock;
    std::unique_ptr<AdaptiveEvalCaptureWorker> captureWorker;
    bool listeningToStageTrees = false;
    bool listeningToGestures = false;
    /** Message thread: publishes the requested latency when it differs from the reported one. */
    void applyPendingLatency();
    /** A stage's latency changed: published on the message thread, handed over from any other. */
    void latencyFollowUp();
    /** Latency, profile and drive-table callbacks of the stages and the update manager. */
    void installConstructorCallbacks();
    /** Property listeners on the hearing-correction, crossfeed and post-DSP trees. */
    void registerProductStateListeners();
    void unregisterProductStateListeners();
    /** Gesture listeners on every parameter, the property listeners, and the first history row. */
    void installStateListeners();
    void removeStateListeners();
    /** Applies a parsed state; every part has been validated first. */
    void applyLoadedTrees(const juce::ValueTree& main, const juce::ValueTree& correction,
                          const juce::ValueTree& crossfeed, const juce::ValueTree& postEq);

    // The in-processor limiter chain (declared after the trees it listens to, so it goes first).
    OnyrLimiterChain limiterChain;
    std::unique_ptr<LimiterChainParameterListener> limiterChainListener;
    juce::AudioBuffer<float> preChainCopy;
    int preChainCopyChannels = 0; // capacity prepared for the dry copy
    int preChainCopySamples = 0;
    /** The lanes' corrections share their section passes through this (see runShadowLanes). */
    std::unique_ptr<ConvolutionProcessor::SectionSharing> laneSectionSharing =
        std::make_unique<ConvolutionProcessor::SectionSharing>();
    std::array<std::unique_ptr<OnyrLimiterShadowProcessor>, 3> shadowLanes;
    ShadowLifecycleCallbacks shadowLifecycle;
    bool tearingDownLifecycle = false;
    // Lane copies of the work buffer, sized at preparation.
    std::array<juce::AudioBuffer<float>, 3> laneCopies;
    int laneCopyCapacity = 0; // samples and channels prepared for each lane copy
    int laneCopyChannels = 0;
    /** True on the thread that is inside this processor's block function. */
    static bool& insideAudioBlock() noexcept;
    std::array<bool, 3> laneRuns{};
    float laneAInputPeak = 0.0f;
    std::atomic<bool> laneAnalysisResetPending{false};
    std::atomic<bool> adaptiveReapplyRequested{false};
    std::atomic<float> adaptiveReapplyBase{0.0f};
    /** Block step before the chain: lane scheduling and the lanes' copies of the work buffer. */
    void scheduleShadowLanes(const juce::AudioBuffer<float>& work, const MultibandParameterSnapshot& snapshot);
    /** Block step after the chain: runs the scheduled lanes, reads their results, compares lane A. */
    void runShadowLanes(const juce::AudioBuffer<float>& work, const MultibandParameterSnapshot& snapshot);
    /** The chain's analysis start at the end of its block (or the reset when leveling is off). */
    void takeAdaptiveAnalysisStart(const MultibandParameterSnapshot& snapshot);
    void evaluateLaneA(const OnyrLimiterShadowProcessor::ShadowAnalysisResult& r,
                       const MultibandParameterSnapshot& snapshot);
    void evaluateLaneB(const OnyrLimiterShadowProcessor::ShadowAnalysisResult& r,
                       const MultibandParameterSnapshot& snapshot);
    void evaluateLaneC(const OnyrLimiterShadowProcessor::ShadowAnalysisResult& r,
                       const MultibandParameterSnapshot& snapshot);
    void mirrorLane(int index, const OnyrLimiterShadowProcessor::ShadowAnalysisResult& r);
    /** A lane's final result taken alone as the committed adaptive drive. */
    void takeLaneResultAsFinal(int lane, const OnyrLimiterShadowProcessor::ShadowAnalysisResult& r);
    void resetLanesBAndC();
    /** The five measurements, the lanes' received flags and epochs, the summary's valid flag. */
    void clearLaneMeasurements() noexcept;
    void resetProcessorAdaptiveGainStates();
    /** The part of the analysis reset that only the audio thread may do: the lanes' rings, the
        summaries and the processor's evaluators. */
    void resetAudioThreadAnalysisState();
    bool selfTestRendering = false;
    std::atomic<bool> preparedOnce{false};

    // Declared after the feeds they read, so they stop first.
    std::unique_ptr<ONYRVisualization::ONYRVisualizationEngine> visualisationEngine;
    LoudnessMeterModule inputLoudnessMeter;
    LoudnessMeterModule outputLoudnessMeter;
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter inputMomentaryMeter;
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter outputMomentaryMeter;
    std::unique_ptr<SelfTestChain> selfTestChain;
    SelfTestRunner selfTest;
};
