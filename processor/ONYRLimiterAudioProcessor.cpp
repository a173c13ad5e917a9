/*
 * Runs a stereo limiter processor: builds its parameter trees and stages, prepares them for a
 * sample rate and block size, and processes the audio. A host block enters processBlock, is cut
 * into slices no longer than the prepared size, and each slice goes first to the port engine; when
 * that declines, the in-processor chain runs with its bypass delay ring and shadow lanes.
 * Parameters reach the audio as a snapshot with macro modifiers applied. Resets are requested
 * through atomics and served either at the start of a slice or off the audio thread. The engine
 * and the chain run only after prepareToPlay has completed.
 */
#include "processor/ONYRLimiterAudioProcessor.h"

#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/migration/MigrationRegistry.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/NowPlayingInfo.h"
#include "processor/player/PlayerController.h"
#include "common/StateKeys.h"
#include "processor/host/OnyrPortEngine.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/HostTransitions.h"
#include "processor/LimiterLookahead.h"
#include "processor/CrossfeedValueTreeState.h"
#include "processor/MacroModifierApplication.h"
#include "processor/PostDSPEQParameterKinds.h"
#include "processor/PostDSPEQParameters.h"
#include "processor/ProcessorModels.h"
#include "processor/ProcessorServices.h"

#include <algorithm>
#include <cmath>

namespace
{

/** The post-DSP EQ tree, its settings in the order of their engine rows; each takes its numbers
 *  from its row of the post-DSP table. */
juce::AudioProcessorValueTreeState::ParameterLayout createPostDspLayout()
{
    using namespace PostDSPEQParameters;
    // The qualified call is needed: inside its own initialiser the name id already means this
    // lambda. The 1 is JUCE's version hint for the parameter.
    const auto id = [](int row) { return juce::ParameterID{PostDSPEQParameters::id(row), 1}; };
    // Choice parameters take a position in their list and not a value, so a default of 2 for the
    // FIR size selects "16384".
    const auto index = [](int row) { return static_cast<int>(defaultOf(row)); };
    const auto on = [](int row) { return defaultOf(row) != 0.0; };
    const auto range = [](int row) {
        const auto& declared = of(row);
        // The last argument is the skew; 1.0 keeps the range linear.
        return juce::NormalisableRange<float>(static_cast<float>(declared.min), static_cast<float>(declared.max),
                                              static_cast<float>(declared.step), 1.0f);
    };
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterChoice>(
        id(ONYR_PARAM_postdsp_enabled), "Post-DSP EQ Enabled", juce::StringArray{"Off", "On"},
        index(ONYR_PARAM_postdsp_enabled)));
    layout.add(std::make_unique<juce::AudioParameterFloat>(id(ONYR_PARAM_postdsp_gain_db), "Post-DSP EQ Gain",
                                                           range(ONYR_PARAM_postdsp_gain_db),
                                                           static_cast<float>(defaultOf(ONYR_PARAM_postdsp_gain_db))));
    layout.add(std::make_unique<juce::AudioParameterFloat>(id(ONYR_PARAM_postdsp_wet_dry), "Post-DSP EQ Wet/Dry",
                                                           range(ONYR_PARAM_postdsp_wet_dry),
                                                           static_cast<float>(defaultOf(ONYR_PARAM_postdsp_wet_dry))));
    // The strings are labels only; what is stored is the position, so reordering or inserting
    // entries changes the meaning of saved settings and of the default index.
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterChoice>(
        id(ONYR_PARAM_postdsp_fir_size), "Post-DSP EQ FIR Size",
        juce::StringArray{"4096", "8192", "16384", "32768", "65536"}, index(ONYR_PARAM_postdsp_fir_size)));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterBool>(
        id(ONYR_PARAM_postdsp_use_sos_filters), "Post-DSP EQ Use SOS Filters", on(ONYR_PARAM_postdsp_use_sos_filters)));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterBool>(id(ONYR_PARAM_postdsp_fir_linear_phase),
                                                                 "Post-DSP EQ FIR Linear Phase",
                                                                 on(ONYR_PARAM_postdsp_fir_linear_phase)));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterChoice>(
        id(ONYR_PARAM_postdsp_sos_oversample), "Post-DSP EQ SOS Oversample",
        juce::StringArray{"OFF", "176/192", "352/384"}, index(ONYR_PARAM_postdsp_sos_oversample)));
    layout.add(std::make_unique<PostDSPEQMetaAudioParameterBool>(id(ONYR_PARAM_postdsp_sos_freq_spacing),
                                                                 "Post-DSP EQ SOS Frequency Spacing",
                                                                 on(ONYR_PARAM_postdsp_sos_freq_spacing)));
    return layout;
}

} // namespace

/** The self-test's view of the in-processor chain. */
class ONYRLimiterAudioProcessor::SelfTestChainAdapter : public SelfTestChain
{
public:
    explicit SelfTestChainAdapter(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

    double selfTestSampleRate() const override { return processor.getSampleRate(); }
    int selfTestBlockSize() const override { return processor.getBlockSize(); }
    // The work buffer has no samples until prepareToPlay sizes it, so its length tells whether the
    // chain has been prepared.
    bool selfTestChainPrepared() const override { return processor.workBuffer.getNumSamples() > 0; }
    void setLiveProcessingSuspended(bool suspended) override { processor.suspendProcessing(suspended); }
    void beginSelfTestRender() override
    {
        // The snapshot is taken once and kept for the whole render, so a parameter moved during
        // the test does not change the measurement halfway. The chain gets the same values before
        // the first block.
        processor.captureEffectiveSnapshot(snapshot);
        processor.updateAllParameters(snapshot);
    }
    void renderSelfTestBlock(juce::AudioBuffer<float>& block) override
    {
        processor.renderSelfTestThroughChain(block, snapshot);
    }

private:
    ONYRLimiterAudioProcessor& processor;
    MultibandParameterSnapshot snapshot;
};

// Forwards track changes from the shared player controller to its processor. It holds a plain
// reference, so the destructor takes it off the listener list before the processor's members go.
class ONYRLimiterAudioProcessor::PlayerLink : public PlayerController::Listener
{
public:
    explicit PlayerLink(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

    void onTrackChanged(int, const PlayerController::Track* track) override
    {
        // Only whether a track is loaded is passed on; the index and the track itself are not
        // kept.
        processor.trackChanged(track != nullptr);
    }

private:
    ONYRLimiterAudioProcessor& processor;
};

ONYRLimiterAudioProcessor::ONYRLimiterAudioProcessor() : ONYRLimiterAudioProcessor(Parts{}) {}

// Builds everything in dependency order: trees, stages, router, port engine, host transitions,
// then state defaults and listeners. Several steps read members made just before them, so moving
// one means checking which pointers it uses. Listeners are attached late, so most of the setup
// writes do not come back as changes.
ONYRLimiterAudioProcessor::ONYRLimiterAudioProcessor(Parts parts)
    : AudioProcessorBase(BusesProperties()
                             .withInput("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      nowPlayingInfo(std::make_unique<NowPlayingInfo>()), migrationRegistry(std::make_unique<Migration::Registry>()),
      parameters(*this, nullptr, "Parameters", createParameterLayout())
{
    resetLoudnessReadouts();
    // The tree's atomics are looked up by name once and kept, which spares later readers the
    // string search. The pointers stay valid as long as the parameter tree does.
    resetLevelValue = parameters.getRawParameterValue(ParamIds::reset_level);
    inputLevelingValue = parameters.getRawParameterValue(ParamIds::inputLevelingEnabled);
    forceResetParameter = parameters.getParameter(ParamIds::force_reset);
    // The network and account dispatchers live while any processor lives.
    const auto& services = ProcessorServices::installed();
    if (services.retain)
    {
        services.retain();
        // The release hook is kept only when retain was called, so the destructor's call balances
        // this one and a processor that never retained releases nothing.
        releaseServices = services.release;
    }

    // The crossfeed stage is optional: without a tree neither its manager nor its processor is
    // made, which is why later uses of them test for null.
    crossfeedTree = CrossfeedValueTreeState::create(*this);
    if (crossfeedTree != nullptr)
    {
        crossfeedManager = std::make_unique<CrossfeedParameterManager>();
        crossfeedManager->initializeFromVTS(*crossfeedTree);
        crossfeedProcessor = std::make_unique<CrossfeedProcessor>(*crossfeedTree, *crossfeedManager);
    }
    if (crossfeedTree != nullptr)
        for (const char* id : {"cf_insertion_point", "cf_Regulate"})
            treeListening.add(*crossfeedTree, id, *this);

    convolutionTree = ConvolutionValueTreeState::create(*this);
    convolutionProcessor = std::make_unique<ConvolutionProcessor>(*convolutionTree);
    // One clock is shared with the convolution stage, the post-DSP stage and the engine bridge.
    // processBlock marks the start and end of audio work on it.
    convolutionProcessor->audioClock.store(&audioClock);
    convolutionProcessor->initializeParameterManager();

    // The hearing test and the onboarding player exist only when asked for in Parts, so both
    // pointers may stay null for the processor's whole life.
    if (parts.hearingTest)
        tessalyProcessor = std::make_unique<TessalyProcessor>();
    musicPlayer = std::make_unique<AudioPlayerProcessor>();
    if (parts.onboardingPlayer)
        onboardingPlayer = std::make_unique<AudioPlayerProcessor>();
    // The controller is a single instance shared by the process. Both the claim and the listener
    // are given back in the destructor, before the player and the link are destroyed.
    PlayerController::getInstance().claimAudioProcessor(musicPlayer.get(), musicPlayer.get(), false);
    playerLink = std::make_unique<PlayerLink>(*this);
    PlayerController::getInstance().addListener(playerLink.get());

    // Building a tree on this processor also adds its parameters to the processor's own list, so
    // getParameters() later returns those of the side trees as well as the main ones.
    postDspTree =
        std::make_unique<juce::AudioProcessorValueTreeState>(*this, nullptr, "PostDSPEQ_VTS", createPostDspLayout());
    postDspProcessor = std::make_unique<PostDSPEQProcessor>(*postDspTree);
    postDspProcessor->audioClock.store(&audioClock);
    // The models once the four trees stand: the parameter model finds each row in its tree now.
    modelSet = std::make_unique<ProcessorModels>(*this);

    // Macro router (its registry, display names and listening are its own), then its modifiers
    // published to every reader.
    parameterRouter =
        std::make_unique<ParameterRouter>(parameters, convolutionTree.get(), crossfeedTree.get(), postDspTree.get());
    // The readers get the address of the router's snapshot and not a copy, so they see later
    // changes without a new hand-over. The price is lifetime: the pointers must be cleared before
    // the router goes, as the destructor does.
    const MacroModifierSnapshot* modifiers = &parameterRouter->getModifierSnapshot();
    macroModifiers.store(modifiers);
    convolutionProcessor->macroModifiers.store(modifiers);
    // The stage applies the modifiers itself through this hook. The lambda captures nothing and
    // works only on its two arguments, so it carries no lifetime of its own.
    convolutionProcessor->applyConvolutionMacroModifiers = [](ConvolutionParameterSnapshot& snapshot,
                                                              const MacroModifierSnapshot& map) {
        ::applyConvolutionMacroModifiers(snapshot, map);
    };
    postDspProcessor->macroModifiers.store(modifiers);
    postDspProcessor->applyPostDspMacroModifiers = [](PostDSPEQParameterSnapshot& snapshot,
                                                      const MacroModifierSnapshot& map) {
        ::applyPostDSPEQMacroModifiers(snapshot, map);
    };
    if (crossfeedProcessor != nullptr)
    {
        crossfeedProcessor->macroModifiers.store(modifiers);
        crossfeedProcessor->applyCrossfeedMacroModifiers = [](CrossfeedParameterSnapshot& snapshot,
                                                              const MacroModifierSnapshot& map) {
            ::applyCrossfeedMacroModifiers(snapshot, map);
        };
    }

    // The link gives the engine the trees, stages, flags and callbacks it shares with this class.
    // The callbacks capture this and read members when they are called, so hostBypassed must not
    // be called until hostTransitions is made just below.
    portEngine = std::make_unique<OnyrPortEngine>(OnyrPortEngine::ProcessorLink{
        .mainTree = parameters,
        .correctionTree = convolutionTree.get(),
        .crossfeedTree = crossfeedTree.get(),
        .postDspTree = postDspTree.get(),
        .router = parameterRouter.get(),
        .convolution = convolutionProcessor.get(),
        .postDsp = postDspProcessor.get(),
        .coreEngineSelected = coreEngineSelected,
        .onboardingDemoGainActive = onboardingDemoGainActive,
        .crossfeedSimplePinActive = crossfeedSimplePinActive,
        .bypassOnOfflineRender = bypassOnOfflineRender,
        .designSuspend = designSuspend,
        .engineBlockSize = engineBlockSize,
        .adaptivePendingPulse = adaptivePendingPulse,
        .adaptiveReadouts = adaptiveReadouts,
        .adaptiveStateFeed = adaptiveStateFeed,
        .adaptiveDriveDb = adaptiveDriveDb,
        .adaptiveDriveDisplayDb = adaptiveDriveDisplayDb,
        .adaptiveScoreDb = adaptiveScoreDb,
        .adaptiveCycleActive = adaptiveCycleActive,
        .adaptiveHoldLatch = adaptiveHoldLatch,
        .laneBWarm = laneBWarm,
        .laneBRamping = laneBRamping,
        .lookaheadLatency = lookaheadLatency,
        .correctionLatency = correctionLatency,
        .postEqLatency = postEqLatency,
        .crossfeedLatency = crossfeedLatency,
        .engineHostLatency = engineHostLatency,
        .isNonRealtime = [this] { return isNonRealtime(); },
        .reportOverflow = [this] { triggerAsyncUpdate(); },
        .adaptiveStateCode = [this] { return adaptiveStateCode(); },
        .pushLevelFrames = [this](const float* inL, const float* inR, const float* outL, const float* outR,
                                  const float* gainL, const float* gainR,
                                  int n) { return pushLevelFrames(inL, inR, outL, outR, gainL, gainR, n); },
        .requestLatency = [this](int total) { requestLatency(total); },
        .hostBypassed = [this] { return hostTransitions->hostBypassed(); }});
    portEngine->bridge.audioClock.store(&audioClock);
    hostTransitions = std::make_unique<HostTransitions>(*this);
    hostTransitions->observeDesigns();

    // The built-in assignments are loaded only into an empty router, and the result is written to
    // the state at once so that the saved blob and the live router agree.
    if (!parameterRouter->hasAnyAssignments())
    {
        parameterRouter->loadBuiltInDefaults();
        parameters.state.setProperty("macro_router_state", parameterRouter->serializeToBlob(), nullptr);
    }
    // Runs after the port engine exists, because it ends in syncCoreEngineFromState, which sets
    // the bridge's enabled flag. It also runs before this object listens to the state, so these
    // writes do not arrive as user changes.
    writeStateDefaults();

    // Every main-tree parameter except the few that only the router and the views follow.
    const auto& unlistened = unlistenedParameterIDs();
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            const auto id = ranged->getParameterID();
            // The processor's list also holds the side trees' parameters. Looking the id up in the
            // main tree and comparing pointers keeps those out, even if a side tree used the same
            // id.
            if (parameters.getParameter(id) == ranged && !unlistened.contains(id))
                treeListening.add(parameters, id, *this);
        }

    // Initial hand-over; the rest take effect through the listeners and the snapshot defaults.
    if (auto* macroEnabled = parameters.getRawParameterValue("macro_enabled"))
    {
        // Switches are stored as floats, so anything above 0.5 counts as on. The value goes to the
        // update manager as exactly 1 or 0, and the stages that apply macros themselves are told
        // separately.
        const bool enabled = macroEnabled->load() > 0.5f;
        parameterUpdateManager.updateParameter("macro_enabled", enabled ? 1.0f : 0.0f);
        tellStagesMacrosOn(enabled);
    }
    // An id the tree does not have yields a null pointer and is skipped. The others are pushed
    // with their current values, so the first snapshot does not depend on a listener having fired.
    for (const char* id : {"outputBlockSize", "outputOverlap", "softSafetyAlgorithm", "softSafetyPeakSmootherMVP2",
                           "softSafetyRmsSmootherMVP2", "softSafetyLimiterReleaseMVP2", "softSafetyReferenceMode",
                           "softSafetyDeadband", "softSafetyHoldMs", "softSafetyLookaheadMs", "softSafetyCrestBias",
                           "softSafetyExploitAmount", "factory_drive_mode", "htProfile0DriveDb", "htProfile1DriveDb",
                           "thresholdLimiter2Slot1", "standardThresholdL2S1", "enhancedThresholdL2S1"})
        if (auto* value = parameters.getRawParameterValue(id))
            parameterUpdateManager.updateParameter(id, value->load());

    visualisationEngine = std::make_unique<ONYRVisualization::ONYRVisualizationEngine>();
    selfTestChain = std::make_unique<SelfTestChainAdapter>(*this);
    createShadowLanes();

    parameters.state.addListener(this);
    // Remembers that the state listener was attached, so the destructor removes it only in that
    // case.
    listeningToTrees = true;

    // Stored-data migrations run at once, then the inbox starts on their registry.
    installConstructorCallbacks();
    if (services.start)
        services.start(*this);

    startAdaptiveEvalCaptureWorker();
    markForcedStateDefaultsCurrent();
    // Gesture and product-state listeners, then the first history row.
    installStateListeners();

    // What a factory reset returns the three side trees to.
    const std::array<juce::AudioProcessorValueTreeState*, 3> sideTrees{convolutionTree.get(), crossfeedTree.get(),
                                                                       postDspTree.get()};
    // Copied last, so each default includes whatever the steps above wrote to the tree. The array
    // order, convolution, crossfeed, post-DSP, must match the one in getStoredDefaultState,
    // because the index is the only link between tree and copy. A missing crossfeed tree leaves
    // its slot empty.
    for (size_t i = 0; i < sideTrees.size(); ++i)
        if (sideTrees[i] != nullptr)
            storedDefaultStates[i] = sideTrees[i]->copyState();
}

// Finds the stored default by comparing addresses and returns an invalid tree when the argument is
// none of the three side trees. A ValueTree is a handle to shared data, so a caller that wants to
// edit the result should work on a copy, or the stored default changes with it.
juce::ValueTree ONYRLimiterAudioProcessor::getStoredDefaultState(const juce::AudioProcessorValueTreeState* tree) const
{
    // Without this test a null argument would match the empty slot of a crossfeed tree that was
    // never made.
    if (tree == nullptr)
        return {};
    const std::array<const juce::AudioProcessorValueTreeState*, 3> sideTrees{convolutionTree.get(), crossfeedTree.get(),
                                                                             postDspTree.get()};
    for (size_t i = 0; i < sideTrees.size(); ++i)
        if (sideTrees[i] == tree)
            return storedDefaultStates[i];
    return {};
}

// Takes the object apart against the direction of its data flow: first the work that may still
// call in, then the engine, then the listeners, and finally the pointers the stages hold. The
// members are destroyed only after this body, so nothing may still be calling in by its end.
ONYRLimiterAudioProcessor::~ONYRLimiterAudioProcessor()
{
    // Calls posted by or for this processor do nothing from here on.
    life.end();
    // A running self-test renders through this processor's chain by way of the adapter, so it has
    // to finish while the chain is whole.
    selfTest.waitForCompletion();
    // The capture worker reads the shadow lanes: it stops before anything else goes.
    if (captureWorker != nullptr)
        captureWorker->stop();
    // No lifecycle callback may reach a lane once the processor starts going.
    clearShadowLifecycleCallbacks();
    // The engine reads every tree and the router: it goes first.
    portEngine.reset();
    if (listeningToTrees)
    {
        parameters.state.removeListener(this);
        listeningToTrees = false;
    }
    removeStateListeners();
    // Comes after the engine is gone, because the engine's overflow callback is one of the things
    // that trigger an async update. Cancelling first would leave room for a new one.
    cancelPendingUpdate();
    nowPlayingInfo->onUpdate = nullptr;
    // The controller outlives this object, so the link and the player must be withdrawn before
    // their unique pointers free them.
    PlayerController::getInstance().removeListener(playerLink.get());
    PlayerController::getInstance().clearAudioProcessorIfMatching(musicPlayer.get());
    treeListening.reset();
    // The stages outlive the router: they stop reading its modifiers first.
    macroModifiers.store(nullptr);
    if (convolutionProcessor != nullptr)
        convolutionProcessor->macroModifiers.store(nullptr);
    if (postDspProcessor != nullptr)
        postDspProcessor->macroModifiers.store(nullptr);
    if (crossfeedProcessor != nullptr)
        crossfeedProcessor->macroModifiers.store(nullptr);
    // Balances the retain made in the constructor. It comes last in the body, so the shared
    // services are still held during the steps above.
    if (releaseServices)
        releaseServices();
}

// The editor comes from an installed factory. With no factory the result is null.
juce::AudioProcessorEditor* ONYRLimiterAudioProcessor::createEditor()
{
    if (const auto& factory = ProcessorServices::installed().createEditor)
        return factory(*this);
    return nullptr;
}

void ONYRLimiterAudioProcessor::adoptInboxRegistry(MadeElsewhere<Inbox::Registry> registry)
{
    inboxRegistry = std::move(registry);
}

const juce::StringArray& ONYRLimiterAudioProcessor::unlistenedParameterIDs()
{
    static const juce::StringArray ids{"current_language",
                                       "graph_inspector_active",
                                       "macro_bipolar_0",
                                       "macro_bipolar_1",
                                       "macro_bipolar_2",
                                       "macro_bipolar_3",
                                       "nav10_button",
                                       "nav11_button",
                                       "onboarding_completed",
                                       "polar_sample_3d",
                                       "polar_sample_perspective",
                                       "polar_sample_pitch",
                                       "polar_sample_roll",
                                       "polar_sample_yaw",
                                       "reserveStereoMode",
                                       "reserveTestButton"};
    return ids;
}

// Writes the starting state of a new processor. Most properties are overwritten without a test, so
// this belongs before a saved state is loaded; core_engine alone is kept if it is already there.
// The null undo manager keeps these writes out of any undo history.
void ONYRLimiterAudioProcessor::writeStateDefaults()
{
    auto& state = parameters.state;
    state.setProperty("profile_sync_last_attempt_ms", juce::var(static_cast<juce::int64>(0)), nullptr);
    state.setProperty("profile_sync_last_success_ms", juce::var(static_cast<juce::int64>(0)), nullptr);
    state.setProperty("profile_sync_last_error", juce::String(), nullptr);
    state.setProperty(StateKeys::cloudSyncMode.name, true, nullptr);
    state.setProperty("mood_macro_override", 1, nullptr);
    state.setProperty("graph_layout_defaults_revision", graphLayoutDefaultsRevision, nullptr);
    state.setProperty("background_default_revision", backgroundDefaultRevision, nullptr);
    state.setProperty("cf_simple_pin", 1, nullptr);
    if (!state.hasProperty("core_engine"))
        state.setProperty("core_engine", 1, nullptr);
    // Brings the atomics and the bridge in line with the property just settled. Properties not yet
    // written at this point are read with their fallbacks, which for bypass_on_offline_render is
    // the same value, true, that is written below.
    syncCoreEngineFromState();
    state.setProperty("theme_auto_mode", 0, nullptr);
    state.setProperty("bypass_on_offline_render", true, nullptr);
    bypassOnOfflineRender.store(true);
    state.setProperty("aiAgentMode", 0, nullptr);
    state.setProperty("player_playlist_index", -1, nullptr);
    state.setProperty("player_position_seconds", 0.0, nullptr);
    state.setProperty("player_selected_index", -1, nullptr);
    state.setProperty("player_panel_collapsed", true, nullptr);
    state.setProperty("player_expanded", false, nullptr);
}

// Applies a changed default once per revision. A state whose stored revision differs gets a right
// column width of 600 and the current revision; the next call then finds them equal and leaves a
// width chosen since alone.
void ONYRLimiterAudioProcessor::applyRevisionDefaults()
{
    auto& state = parameters.state;
    // Compared as text, so the stored value may have come back from a saved state in another type.
    // A missing property reads as empty text and no special case is needed.
    if (state.getProperty("graph_layout_defaults_revision").toString() != graphLayoutDefaultsRevision)
    {
        state.setProperty("ui_editor_right_column_width", 600, nullptr);
        state.setProperty("graph_layout_defaults_revision", graphLayoutDefaultsRevision, nullptr);
    }
}

// Files a reset to be carried out elsewhere. A Full one goes to the message thread when there is
// one and the processor runs in real time, since it prepares every stage again. The other levels,
// and Full in an offline render, wait for serveDeepReset at the start of the next slice.
void ONYRLimiterAudioProcessor::requestReset(ResetLevel level, bool keepsState)
{
    if (level == ResetLevel::Full && preparesFullResetOffAudioThread())
    {
        postFullReset(keepsState);
        return;
    }
    // Level and keepsState are stored before the flag. The reader tests the flag first, so once it
    // sees the request it also sees the values that belong to it. Two requests before one block
    // merge into the later one.
    resetRequestLevel.store(static_cast<int>(level));
    resetRequestKeepsState.store(keepsState);
    resetRequested.store(true);
}

// Asks for the manager without creating one, so a process that has no message loop does not gain
// one here. Offline renders also answer false: their reset is done inside the render, in step with
// its blocks.
bool ONYRLimiterAudioProcessor::preparesFullResetOffAudioThread() const
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr && !isNonRealtime();
}

// Uses its own pair of flags, apart from those of the block-served resets, so the two kinds cannot
// consume each other's request. The flags are set before the update is triggered, because the
// handler may run at once on another thread.
void ONYRLimiterAudioProcessor::postFullReset(bool keepsState)
{
    fullResetKeepsState.store(keepsState);
    fullResetWanted.store(true);
    triggerAsyncUpdate();
}

// Carries out a posted full reset while audio is held silent. It returns false when a block is
// still running after the wait; the request and the hold then both stay in place, so the caller
// has to serve it again, and blocks give silence until it succeeds.
bool ONYRLimiterAudioProcessor::serveFullReset()
{
    // The hold and the block's mark are sequentially consistent: either the block sees the hold
    // as it starts and leaves everything alone, or this sees the block under way and waits for
    // its end (one block at most).
    audioHeldForReset.store(true);
    for (int waited = 0; audioBlockUnderWay.load(); ++waited)
    {
        // At 1 ms a turn the wait lasts roughly 200 ms or somewhat more, since sleep may overrun.
        // The bound keeps a stuck audio callback from blocking this thread for good.
        if (waited >= 200)
            return false;
        juce::Thread::sleep(1);
    }
    // Cleared before the work starts, so a request made during the reset stays set and is not
    // lost.
    fullResetWanted.store(false);
    // The exchange takes this request's keepsState and puts back true, so an earlier false does
    // not leak into a later reset.
    runDeepReset(static_cast<int>(ResetLevel::Full), fullResetKeepsState.exchange(true));
    audioHeldForReset.store(false);
    return true;
}

// Produces the values the processing should use: the stored parameters, changed by the macro
// modifiers when macros are on. The stored parameters themselves are not touched, so switching
// macros off brings the plain values back.
void ONYRLimiterAudioProcessor::captureEffectiveSnapshot(MultibandParameterSnapshot& out) const
{
    parameterUpdateManager.getSnapshot().copyTo(out);
    if (!out.macro_enabled.load())
        return;
    // The pointer is null once the destructor has withdrawn it; the unmodified values are then
    // used. The acquire pairs with the release store in publishMacroModifierSnapshot.
    if (const auto* modifiers = macroModifiers.load(std::memory_order_acquire))
        applyMacroModifiers(out, *modifiers);
}

// Keeps the block's parameter copy current without copying on every block. With macros off and an
// unchanged count it costs one comparison; with macros on it copies each time.
void ONYRLimiterAudioProcessor::refreshBlockSnapshot() noexcept
{
    // The count is read before the copy: a value stored during the copy raises it again, and the
    // next block copies once more. Modifiers change values the count does not see.
    const uint64_t version = parameterUpdateManager.version();
    // Example: the count is 7 when read and a store during the copy makes it 8. Version 7 is
    // remembered, so the next block sees 8 and copies again. Remembering the count after the copy
    // would hide that store.
    if (version == blockSnapshotVersion && !blockSnapshot.macro_enabled.load(std::memory_order_relaxed))
        return;
    blockSnapshotVersion = version;
    captureEffectiveSnapshot(blockSnapshot);
    // Goes up once per new copy, so a reader can compare serials to tell whether the block's
    // values may have changed.
    ++blockSnapshotSerial;
}

// Sizes every buffer and prepares every stage, then works out the latency. It is called by the
// host and also by runDeepReset with resetGuard set; in the second case the engine bridge is left
// alone and the latency is published in another way. At least one sample per block is assumed,
// even if the host passes zero.
void ONYRLimiterAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    // While this is set processBlockSlice returns at once, so no slice works with half-sized
    // buffers. computeLatency clears it, on each of its paths; a new early return in either method
    // would have to do the same or audio would stay off.
    isPreparing.store(true);
    // Marks the block's copy as outdated, so the first slice after preparation takes a new one
    // whatever the count says.
    blockSnapshotVersion = noBlockSnapshot;
    const int block = std::max(samplesPerBlock, 1);
    preparedSampleRate.store(sampleRate);

    if (visualisationEngine == nullptr)
        visualisationEngine = std::make_unique<ONYRVisualization::ONYRVisualizationEngine>();
    visualisationEngine->startProcessing(sampleRate, &levelFeed, &levelIndexFeed);

    MultibandParameterSnapshot snapshot;
    captureEffectiveSnapshot(snapshot);

    // Bypass ring and fade buffers; every buffer keeps its memory when already large enough.
    const int outs = std::max(1, getTotalNumOutputChannels());
    // At least two channels, so that a mono layout still has room for a stereo pair in the work
    // buffer.
    const int channels = std::max({2, getTotalNumInputChannels(), getTotalNumOutputChannels()});
    // The three flags tell JUCE not to keep the old contents, to clear added space, and to avoid
    // giving memory back. A smaller block size therefore does not allocate.
    unbypassHoldBuffer.setSize(outs, block, false, true, true);
    unbypassHoldBuffer.clear();
    // Starts from the current bypass setting. A first block in the same setting is then no
    // transition and starts no fade.
    previousBlockBypassed = snapshot.bypass.load();
    unbypassFadePosition = unbypassHoldSamples = unbypassFadeSamples = 0;
    // The ring must hold the longest delay plus one whole block. At 48000 Hz with blocks of 512
    // that is 512 + 65572 + 720 + 1 = 66805 samples, the 720 being 15 ms. Without a valid rate the
    // 15 ms part drops out.
    bypassRingLength =
        sampleRate > 0.0 ? block + 65572 + static_cast<int>(std::ceil(sampleRate * 15.0 / 1000.0)) + 1 : block + 65573;
    bypassRing.setSize(outs, bypassRingLength, false, true, true);
    bypassRing.clear();
    bypassRingWriteIndex = 0;
    bypassAlignedBuffer.setSize(outs, block, false, true, true);
    bypassAlignedBuffer.clear();

    workBuffer.setSize(channels, block, false, true, true);
    // processBlock cuts host blocks to this length, so it must match the size the buffers above
    // were given.
    preparedBlockCapacity = block;
    hostTransitions->prepareFades(channels, block, previousBlockBypassed);

    if (convolutionProcessor != nullptr)
        convolutionProcessor->prepareToPlay(sampleRate, block);
    if (crossfeedManager != nullptr && crossfeedProcessor != nullptr)
    {
        // The stop request is cleared before the thread is started, so a new run does not begin
        // with an old request standing. A thread that is already running is kept.
        crossfeedManager->stopRequested.store(false);
        if (!crossfeedManager->isThreadRunning())
            crossfeedManager->startThread();
        crossfeedProcessor->hostSampleRate.store(sampleRate);
        crossfeedProcessor->resetState();
    }
    if (postDspProcessor != nullptr)
        postDspProcessor->prepareToPlay(sampleRate, block);
    if (tessalyProcessor != nullptr)
        tessalyProcessor->prepareToPlay(sampleRate, block);
    if (musicPlayer != nullptr)
        musicPlayer->prepareToPlay(sampleRate, block);
    if (onboardingPlayer != nullptr)
        onboardingPlayer->prepareToPlay(sampleRate, block);
    // The host's preparation (or any offline one) installs the current designs before audio runs.
    if (!resetGuard || isNonRealtime())
        hostTransitions->settleDesigns();

    // The chain is prepared before it is given its parameters, so the values land in the freshly
    // prepared stages. Both calls use the same snapshot, and so does the latency below.
    prepareLimiterChain(sampleRate, block, snapshot);
    updateAllParameters(snapshot);

    inputLoudnessMeter.prepare(sampleRate, block);
    outputLoudnessMeter.prepare(sampleRate, block);
    inputMomentaryMeter.prepare(sampleRate);
    outputMomentaryMeter.prepare(sampleRate);

    // Skipped during an internal reset, which must not start the engine afresh. The input and
    // output copies have at least two channels, because the meters and displays read a stereo pair
    // from them.
    if (!resetGuard && portEngine != nullptr)
    {
        const int engineChannels = std::max(1, getTotalNumOutputChannels());
        const int copyChannels = std::max({2, engineChannels, getTotalNumInputChannels()});
        portEngine->inputCopy.setSize(copyChannels, block, false, true, true);
        portEngine->outputCopy.setSize(copyChannels, block, false, true, true);
        auto& bridge = portEngine->bridge;
        // The audio mutex is taken before the install mutex, as in syncCoreEngineFromState. Taking
        // them in different orders in two places could deadlock.
        bridge.audioMutex.lock();
        bridge.installMutex.lock();
        bridge.sampleRate = sampleRate;
        bridge.maxBlockSize = block;
        bridge.numChannels = engineChannels;
        bridge.prepared = true;
        // A disabled engine only gets its format recorded. Because prepared is now true,
        // syncCoreEngineFromState can start it later without another prepareToPlay.
        if (bridge.enabled.load())
            bridge.initialiseLocked();
        bridge.installMutex.unlock();
        bridge.audioMutex.unlock();
    }

    // Set once all buffers are ready. processBlockSlice reads it with acquire before it touches
    // them.
    preparedOnce.store(true);
    computeLatency(sampleRate, snapshot);
}

// Adds up the delays of the stages and publishes the total. Example: correction 0, lookahead 240,
// post EQ 0 and crossfeed 64 give 304 samples. It also ends the preparation by clearing
// isPreparing, so it has to be the last step of prepareToPlay.
void ONYRLimiterAudioProcessor::computeLatency(double sampleRate, const MultibandParameterSnapshot& snapshot)
{
    latencySampleRate.store(sampleRate);
    if (sampleRate <= 0.0)
    {
        lookaheadLatency = 0;
    }
    else
    {
        lookaheadLatency = limiterLookaheadSamples(snapshot, sampleRate);
    }
    // A missing stage or a negative figure counts as zero, so no stage can lower the total.
    correctionLatency = convolutionProcessor != nullptr ? std::max(0, convolutionProcessor->getLatencySamples()) : 0;
    postEqLatency = postDspProcessor != nullptr ? std::max(0, postDspProcessor->getReportedLatencySamples()) : 0;
    crossfeedLatency = crossfeedLatencySamples();

    int total = correctionLatency + lookaheadLatency + postEqLatency + crossfeedLatency;
    if (!resetGuard)
    {
        // The host's own preparation: the latency holds before prepareToPlay returns, whichever
        // thread the host prepares on, and it is the delay of the path that runs.
        total = hostTransitions->preparedLatency(total);
        requestedLatency.store(total);
        publishedLatency.store(total);
        reportedLatency.store(total);
        isPreparing.store(false);
        // Called only after the atomics are up to date: a changed latency makes JUCE notify its
        // listeners at once, and a listener may ask for the values straight away.
        setLatencySamples(total);
        return;
    }
    // From here on the call comes from an internal reset. The host is told directly only on the
    // message thread; elsewhere the pending flag and the async update carry the work over, and
    // reportedLatency, which sets the delay of the bypassed signal, is left as it was.
    requestedLatency.store(total);
    publishedLatency.store(total);
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        reportedLatency.store(total);
        isPreparing.store(false);
        setLatencySamples(total);
        return;
    }
    isPreparing.store(false);
    latencyUpdatePending.store(true);
    triggerAsyncUpdate();
}

// The host's release, built on the overload that runDeepReset also uses. Only the host's call
// releases the loudness meters and the hearing test here.
void ONYRLimiterAudioProcessor::releaseResources()
{
    releaseResources(false, true);
    resetShadowAnalysisState();
    inputLoudnessMeter.release();
    outputLoudnessMeter.release();
    if (tessalyProcessor != nullptr)
        tessalyProcessor->releaseResources();
}

bool ONYRLimiterAudioProcessor::startSelfTest(float frequencyHz)
{
    return selfTest.startSelfTest(frequencyHz, *selfTestChain);
}

// Asks the registered view to clear its meters. The callback is copied under the lock and posted
// after it is let go, so a setUIMeteringReset on another thread never waits for the post. Without
// a callback or a running message loop nothing happens.
void ONYRLimiterAudioProcessor::resetUIMeteringState()
{
    std::function<void()> reset;
    {
        const std::lock_guard<std::mutex> lock(uiMeteringResetLock);
        reset = uiMeteringReset;
    }
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (!reset || manager == nullptr || manager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync(std::move(reset));
}

void ONYRLimiterAudioProcessor::setUIMeteringReset(const void* owner, std::function<void()> reset)
{
    const std::lock_guard<std::mutex> lock(uiMeteringResetLock);
    uiMeteringResetOwner = owner;
    uiMeteringReset = std::move(reset);
}

// Only the current owner can clear the callback. If a second view registers before the first one
// closes, the first view's late call finds another owner and leaves the new callback in place.
void ONYRLimiterAudioProcessor::clearUIMeteringReset(const void* owner)
{
    const std::lock_guard<std::mutex> lock(uiMeteringResetLock);
    if (uiMeteringResetOwner != owner)
        return;
    uiMeteringResetOwner = nullptr;
    uiMeteringReset = nullptr;
}

void ONYRLimiterAudioProcessor::resetLoudnessReadouts()
{
    // The reading at index 3 rests at 0, the others at -100. feedBlockMeters uses the same resting
    // values for readings it does not measure.
    const float reset[kLoudnessReadouts] = {-100.0f, -100.0f, -100.0f, 0.0f, -100.0f, -100.0f};
    for (int i = 0; i < kLoudnessReadouts; ++i)
    {
        inputLoudnessReadouts[i].store(reset[i]);
        outputLoudnessReadouts[i].store(reset[i]);
    }
}

// Clears meters, gain states and lane comparison at the start of a slice, on the thread that feeds
// them. The plain load comes first because most blocks have no request and a load is cheaper than
// an exchange; the exchange then makes sure that one request is served once.
void ONYRLimiterAudioProcessor::serveMeteringReset()
{
    if (!meteringResetRequested.load(std::memory_order_acquire) || !meteringResetRequested.exchange(false))
        return;
    const auto* levelingValue = parameters.getRawParameterValue("inputLevelingEnabled");
    const bool leveling = levelingValue != nullptr && levelingValue->load() > 0.5f;
    resetProcessorAdaptiveGainStates();
    const bool guardWasSet = resetGuard;
    // The guard is raised just around this call and then put back to what it was, so a reset that
    // already holds it keeps it.
    resetGuard = true;
    resetShadowAnalysisState();
    resetGuard = guardWasSet;
    limiterChain.outputGainStage.resetState();
    adaptiveDriveDb.store(0.0f);

    inputLoudnessMeter.resetMeasurement();
    outputLoudnessMeter.resetMeasurement();
    // Preparing a meter again with its own rate starts it from empty without changing its format.
    inputMomentaryMeter.prepare(inputMomentaryMeter.getSampleRate());
    outputMomentaryMeter.prepare(outputMomentaryMeter.getSampleRate());
    resetLoudnessReadouts();
    // JUCE remembers whether a buffer has been cleared, so a buffer that is already silent is not
    // written again on the audio thread.
    if (!preChainCopy.hasBeenCleared())
        preChainCopy.clear();
    if (!limiterChain.gainReductionMeter.hasBeenCleared())
        limiterChain.gainReductionMeter.clear();
    laneComparison.reset(leveling);
    if (!resetGuard && shadowLifecycle.resetLaneRuntime)
        shadowLifecycle.resetLaneRuntime();
    if (levelingValue != nullptr && levelingValue->load() > 0.5f) // read again: the resets may have changed it
        adaptiveAnalysisRequested.store(true);
}

// Feeds the level meters and the visualiser with one block's input and output. With the loudness
// meter on, both full meters run, even if leveling is on too. With leveling alone only the
// momentary meters run. With both off the readouts keep their last values.
void ONYRLimiterAudioProcessor::feedBlockMeters(const juce::AudioBuffer<float>& input,
                                                const juce::AudioBuffer<float>& output,
                                                const MultibandParameterSnapshot& snapshot)
{
    if (output.getNumSamples() == 0 || input.getNumChannels() == 0 || output.getNumChannels() == 0)
        return;
    // The shorter of the two lengths is used, so neither buffer is read past its end.
    const int n = std::min(input.getNumSamples(), output.getNumSamples());
    const float* inL = input.getReadPointer(0);
    // A mono buffer is read twice, as left and as right, so the meters get a pair in any case.
    const float* inR = input.getNumChannels() > 1 ? input.getReadPointer(1) : inL;
    const float* outL = output.getReadPointer(0);
    const float* outR = output.getNumChannels() > 1 ? output.getReadPointer(1) : outL;
    const bool loudness = snapshot.loudnessMeterEnabled > 0.5f;
    const bool leveling = snapshot.inputLevelingEnabled > 0.5f;

    // With leveling alone, the input's momentary meter is measured below, together with the
    // output's: nothing reads it in between.
    if (loudness)
        inputLoudnessMeter.pushSamples(inL, inR, n);

    if (visualisationEngine != nullptr && visualisationEngine->isRunning())
        visualisationEngine->pushAudioFrames(inL, inR, n);

    constexpr auto relaxed = std::memory_order_relaxed;
    if (loudness)
    {
        outputLoudnessMeter.pushSamples(outL, outR, n);
        // The readout arrays are filled by index from the module's readings, so the two counts
        // must be equal; a mismatch stops the build.
        static_assert(kLoudnessReadouts == LoudnessMeterModule::kReadings);
        auto publish = [](const LoudnessMeterModule& m, std::atomic<float>* readouts) {
            float values[LoudnessMeterModule::kReadings];
            m.currentReadings(values);
            for (int i = 0; i < LoudnessMeterModule::kReadings; ++i)
                readouts[i].store(values[i], std::memory_order_relaxed);
        };
        publish(inputLoudnessMeter, inputLoudnessReadouts);
        publish(outputLoudnessMeter, outputLoudnessReadouts);
    }
    else if (leveling)
    {
        ONYR_LoudnessMomentary::MomentaryLoudnessMeter::processPair(inputMomentaryMeter, inL, inR, outputMomentaryMeter,
                                                                    outL, outR, n);
        // Only the first reading is measured in this mode. The others are set to their resting
        // values, so figures left from the full meter do not stay on show.
        const float in[kLoudnessReadouts] = {
            inputMomentaryMeter.getLastReading(), -100.0f, -100.0f, 0.0f, -100.0f, -100.0f};
        const float out[kLoudnessReadouts] = {
            outputMomentaryMeter.getLastReading(), -100.0f, -100.0f, 0.0f, -100.0f, -100.0f};
        for (int i = 0; i < kLoudnessReadouts; ++i)
        {
            inputLoudnessReadouts[i].store(in[i], relaxed);
            outputLoudnessReadouts[i].store(out[i], relaxed);
        }
    }
}

// Last step of a timed or silent block. During a self-test the output is cleared, so the test tone
// is not heard; the glitch check then looks at the buffer as the host will get it.
void ONYRLimiterAudioProcessor::finishBlock(juce::AudioBuffer<float>& buffer, bool timing)
{
    if (selfTest.isRunning())
        buffer.clear();
    if (timing)
    {
        glitchMonitor.analyzeOutputBuffer(buffer);
        glitchMonitor.endProcessingTimeMeasurement(buffer, getSampleRate());
    }
}

// Copies the engine choice and two switches from the state into atomics the audio thread can read,
// then starts or releases the engine to match. Modes 1 and 2 select the engine, 2 with fast maths;
// 0 and 3 select the in-processor path; a value outside 0 to 3 is treated as 1.
void ONYRLimiterAudioProcessor::syncCoreEngineFromState()
{
    int mode = static_cast<int>(parameters.state.getProperty("core_engine", 1));
    if (mode >= 4 || mode < 0)
        mode = 1;
    const bool engineSelected = mode == 1 || mode == 2;
    coreEngineSelected.store(engineSelected ? 1 : 0);
    crossfeedSimplePinActive.store(static_cast<bool>(parameters.state.getProperty("cf_simple_pin", true)));
    bypassOnOfflineRender.store(static_cast<bool>(parameters.state.getProperty("bypass_on_offline_render", true)));
    // The atomics above are set even without an engine, so that one made later starts from the
    // right values.
    if (portEngine == nullptr)
        return;
    portEngine->fastMath.store(mode == 2);

    auto& bridge = portEngine->bridge;
    bridge.audioMutex.lock();
    bridge.installMutex.lock();
    // Only a real change starts or releases the engine, so a repeated call costs no rebuild. Both
    // mutexes are held, so no block is inside the engine while it is replaced. An engine enabled
    // before preparation is started by prepareToPlay.
    if (bridge.enabled.load() != engineSelected)
    {
        bridge.enabled.store(engineSelected);
        if (!engineSelected)
            bridge.releaseEngineLocked();
        else if (bridge.prepared)
            bridge.initialiseLocked();
    }
    bridge.installMutex.unlock();
    bridge.audioMutex.unlock();
}

bool ONYRLimiterAudioProcessor::postEngineCommand(int32_t index, double value)
{
    if (portEngine == nullptr)
        return false;
    return portEngine->bridge.postCommand(index, value);
}

// Entry point of the host's audio. Two scope objects mark the block as running and unmark it on
// every way out, including the early return for a held reset. They are destroyed in reverse order,
// so the reset's mark falls before the clock is told that the block has ended.
void ONYRLimiterAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The threads beside the audio keep off its core from now until the block ends.
    struct Published
    {
        AudioClock& clock;
        Published(AudioClock& c, int frames, double rate) : clock(c) { clock.blockStarts(frames, rate); }
        ~Published() { clock.blockEnds(); }
    } published(audioClock, buffer.getNumSamples(), getSampleRate());
    // A full reset being prepared on the message thread: silence, and nothing else touched.
    struct UnderWay
    {
        std::atomic<bool>& flag;
        explicit UnderWay(std::atomic<bool>& f) : flag(f) { flag.store(true); }
        ~UnderWay() { flag.store(false); }
    } underWay(audioBlockUnderWay);
    // Read only after the mark above is up. Reading it first would let a reset begin between the
    // two steps without either side noticing.
    if (audioHeldForReset.load())
    {
        buffer.clear();
        return;
    }
    HostTransitions::spreadMonoInput(*this, buffer);
    // A host block longer than the prepared size runs as consecutive slices of at most that size,
    // so nothing on the block path has to grow.
    const int n = buffer.getNumSamples();
    const int capacity = preparedBlockCapacity;
    // A capacity of zero means nothing was prepared. The block is passed on whole and
    // processBlockSlice decides what to do with it.
    if (capacity <= 0 || n <= capacity)
    {
        processBlockSlice(buffer, midi);
        return;
    }
    // Example: 1200 samples with a capacity of 512 run as slices of 512, 512 and 176. Each slice
    // points into the host's own memory, so the results are written in place and nothing is copied
    // back.
    for (int start = 0; start < n; start += capacity)
    {
        juce::AudioBuffer<float> slice(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                       std::min(capacity, n - start));
        processBlockSlice(slice, midi);
    }
}

void ONYRLimiterAudioProcessor::serveDeepReset()
{
    // Most blocks find nothing asked: a load, not an exchange, tells them so.
    if (!resetRequested.load(std::memory_order_acquire) || !resetRequested.exchange(false))
        return;
    const int level = resetRequestLevel.load();
    // The exchange puts back true, so the next request starts from that value unless it says
    // otherwise.
    const bool keepsState = resetRequestKeepsState.exchange(true);
    if (level == static_cast<int>(ResetLevel::None))
        return;
    // A full reset reaches this block only where no message loop prepares it (an offline
    // render, a processor without one): see requestReset.
    runDeepReset(level, keepsState);
}

// Does the work of a reset, from the audio block or from serveFullReset. Minimal clears only the
// bypass fade and the lanes' rings; higher levels also release the stages; Full then prepares
// again with the last known rate and size. The guard tells the nested calls that this is not the
// host's own preparation.
void ONYRLimiterAudioProcessor::runDeepReset(int level, bool keepsState)
{
    const bool guardWasSet = resetGuard;
    resetGuard = true;
    previousBlockBypassed = parameterUpdateManager.getSnapshot().bypass.load();
    if (!unbypassHoldBuffer.hasBeenCleared())
        unbypassHoldBuffer.clear();
    unbypassFadePosition = unbypassHoldSamples = unbypassFadeSamples = 0;
    if (level != static_cast<int>(ResetLevel::Minimal))
        releaseResources(keepsState, false);
    if (level == static_cast<int>(ResetLevel::Full))
    {
        const double rate = preparedSampleRate.load();
        // A processor that was never prepared has no rate or capacity to return to, so the
        // preparation is left out.
        if (rate > 0.0 && preparedBlockCapacity >= 1)
            prepareToPlay(rate, preparedBlockCapacity);
        MultibandParameterSnapshot fresh;
        captureEffectiveSnapshot(fresh);
        updateAllParameters(fresh);
    }
    // The lanes' incoming rings and the correction rings that feed them start empty.
    for (auto& lane : shadowLanes)
        if (lane != nullptr)
            lane->emptyIncomingRings();
    // The guard is put back before the lanes are told, and they are told only by the outermost
    // reset, so nested resets do not reach them twice. The level crosses over as a number, so both
    // enums must number their levels alike.
    resetGuard = guardWasSet;
    if (!guardWasSet && shadowLifecycle.deepReset)
        shadowLifecycle.deepReset(keepsState, static_cast<OnyrLimiterShadowProcessor::ResetLevel>(level));
}

// Processes one slice: serves pending resets, then runs the hearing test, the engine or the
// in-processor chain. Resets come before the snapshot is refreshed, so the slice works with values
// taken after them. While a preparation is under way the buffer is left as it came.
void ONYRLimiterAudioProcessor::processBlockSlice(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (isPreparing.load())
        return;
    hostTransitions->beginBlock();
    // The correction's pass of the slice before is no longer the lanes' to take.
    if (convolutionProcessor != nullptr)
        convolutionProcessor->forgetPass();
    // Marks the scope as audio work and clears the mark on every return below.
    struct AudioBlockMark
    {
        AudioBlockMark() { insideAudioBlock() = true; }
        ~AudioBlockMark() { insideAudioBlock() = false; }
    } mark;
    serveDeepReset();
    serveMeteringReset();

    // The performance figures are measured only while something shows them: the block is timed
    // from here, where its processing starts, to its end.
    const bool watched = isPerformanceWatched();
    if (tessalyProcessor != nullptr && hearingTestActive.load())
    {
        // The test's own sounds: the block still counts as audio that ran (no stall is shown
        // while they play), and it is timed like any other while the figures are watched. Its
        // output is not searched for dropouts: every tone of the test ends in silence.
        const bool timedTest = watched || blockSnapshot.nav4_button.load();
        const double testStartMs = timedTest ? juce::Time::getMillisecondCounterHiRes() : 0.0;
        if (timedTest)
            glitchMonitor.beginProcessingTimeMeasurement();
        buffer.clear();
        tessalyProcessor->processBlock(buffer, midi);
        if (selfTest.isRunning())
            buffer.clear();
        if (timedTest)
        {
            recordEngineLoad(testStartMs, buffer.getNumSamples());
            glitchMonitor.endProcessingTimeMeasurement(buffer, getSampleRate());
        }
        // The device input is not the test's: the test plays into a cleared buffer.
        recordBlockDiagnostics(buffer, 0.0f);
        return;
    }

    // Leaves the buffer alone until a first preparation has finished and sized the work buffer.
    if (!preparedOnce.load(std::memory_order_acquire) || workBuffer.getNumSamples() == 0)
        return;

    refreshBlockSnapshot();
    const MultibandParameterSnapshot& snapshot = blockSnapshot;
    // Three things bypass the slice: the user's switch, an offline render with bypass chosen for
    // it, and the host's own bypass. They are treated alike from here on.
    const bool bypassed =
        snapshot.bypass.load() || (isNonRealtime() && bypassOnOfflineRender.load()) || hostTransitions->hostBypassed();
    const bool timing = watched || snapshot.nav4_button.load();
    const double startMs = timing ? juce::Time::getMillisecondCounterHiRes() : 0.0;
    if (timing)
        glitchMonitor.beginProcessingTimeMeasurement();

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    float blockInputPeak = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
        blockInputPeak = std::max(blockInputPeak, buffer.getMagnitude(ch, 0, n));

    // The working signal: the device input, or one of the two players (the input is discarded).
    workBuffer.setSize(channels, n, false, false, true);
    const bool fromPlayer = onboardingPlayerActive.load() || demoPlayerAudible();
    // Peaks are never negative, so -1 marks that no input peak has been measured for the work
    // buffer. It stays that way when a player supplies the signal.
    workBufferInputPeak = -1.0f;
    if (!fromPlayer)
    {
        for (int ch = 0; ch < channels; ++ch)
            workBuffer.copyFrom(ch, 0, buffer, ch, 0, n);
        workBufferInputPeak = blockInputPeak;
    }
    else
    {
        workBuffer.clear();
        AudioPlayerProcessor* player = onboardingPlayerActive.load() ? onboardingPlayer.get() : musicPlayer.get();
        if (player != nullptr)
        {
            player->processBlock(workBuffer, midi);
            // The peak becomes the larger of the device's and the player's: 0.02 at the input and
            // 0.5 from the player give 0.5. The dropout check later compares the output with it.
            for (int ch = 0; ch < channels; ++ch)
                blockInputPeak = std::max(blockInputPeak, workBuffer.getMagnitude(ch, 0, n));
        }
    }

    // The engine returns true when it has handled the slice. Meters and displays are then fed from
    // its own input and output copies, since the buffer may already hold something else. On false
    // the in-processor path takes the same work buffer.
    if (portEngine != nullptr
        && portEngine->processBlock(buffer, workBuffer, snapshot, bypassed, timing, blockInputPeak))
    {
        feedBlockMeters(portEngine->inputCopy, portEngine->outputCopy, snapshot);
        if (!bypassed)
            pushDisplayFrames(portEngine->outputCopy);
        if (timing)
            recordEngineLoad(startMs, n);
        finishBlock(buffer, timing);
        recordBlockDiagnostics(buffer, blockInputPeak);
        return;
    }

    runInProcessorPath(buffer, midi, snapshot, bypassed, timing);
    if (timing)
        recordEngineLoad(startMs, n);
    recordBlockDiagnostics(buffer, blockInputPeak);
}

// Runs the chain on the work buffer and mixes in the dry signal wherever bypass starts or ends.
// The dry signal is delayed by the reported latency first, so both sides of a crossfade line up in
// time. The chain runs even when bypassed, which keeps its filters and gains current for the
// return.
void ONYRLimiterAudioProcessor::runInProcessorPath(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                                   const MultibandParameterSnapshot& snapshot, bool bypassed,
                                                   bool timing)
{
    const int n = workBuffer.getNumSamples();
    const int workChannels = workBuffer.getNumChannels();
    feedBypassLatencyRing(workBuffer);

    // Un-bypass fade: 20 ms of the aligned dry signal, then 50 ms linear to the processed one.
    if (bypassed)
    {
        // Bypassing again during a fade drops the rest of it.
        unbypassFadePosition = unbypassHoldSamples = unbypassFadeSamples = 0;
    }
    else if (previousBlockBypassed)
    {
        const double rate = getSampleRate() > 0.0             ? getSampleRate()
                            : preparedSampleRate.load() > 0.0 ? preparedSampleRate.load()
                                                              : 48000.0;
        // At 48000 Hz this gives 960 samples of hold and 2400 of fade. The added 0.5 rounds to the
        // nearest sample, and at least one sample keeps the division by the fade length valid.
        unbypassHoldSamples = std::max(1, static_cast<int>(0.02 * rate + 0.5));
        unbypassFadeSamples = std::max(1, static_cast<int>(0.05 * rate + 0.5));
        unbypassFadePosition = 0;
    }
    // When no fade is set up all three counters are zero, and 0 < 0 is false.
    const bool fadeActive = unbypassFadePosition < unbypassHoldSamples + unbypassFadeSamples;
    if (fadeActive)
    {
        // The dry signal is saved before the chain runs, because the chain overwrites the work
        // buffer. If the delayed copy cannot be used, the undelayed input is taken.
        unbypassHoldBuffer.setSize(workChannels, n, false, false, true);
        const bool alignedUsable = bypassRingLength >= 1 && bypassAlignedBuffer.getNumSamples() >= n
                                   && bypassAlignedBuffer.getNumChannels() > 0;
        for (int c = 0; c < workChannels; ++c)
        {
            if (!alignedUsable)
                unbypassHoldBuffer.copyFrom(c, 0, workBuffer, c, 0, n);
            else if (bypassAlignedBuffer.hasBeenCleared())
                unbypassHoldBuffer.clear(c, 0, n);
            else
                unbypassHoldBuffer.copyFrom(c, 0, bypassAlignedBuffer,
                                            std::min(c, bypassAlignedBuffer.getNumChannels() - 1), 0, n);
        }
    }

    // The shadow lanes take their copies of the input before the chain.
    scheduleShadowLanes(workBuffer, snapshot);
    processBlockInternal(workBuffer, midi, snapshot);

    // A gain that changed ramps; bypassed, the chain ran (its state stays current) but the
    // aligned dry signal is heard, crossfaded in over a few milliseconds.
    hostTransitions->rampChainGain(workBuffer, snapshot, snapshot.inputLevelingEnabled.load() > 0.5f);
    // Stays false when there is no delayed dry signal to fade to. It becomes previousBlockBypassed
    // below, so the fade out of bypass starts only after a block that crossfadeChainBypass
    // reported as fully bypassed.
    bool fullyBypassed = false;
    if (bypassRingLength >= 1 && bypassAlignedBuffer.getNumSamples() >= n)
        fullyBypassed =
            hostTransitions->crossfadeChainBypass(workBuffer, bypassAlignedBuffer, bypassed, previousBlockBypassed);

    runShadowLanes(workBuffer, snapshot);

    if (fadeActive && unbypassHoldBuffer.getNumSamples() >= n)
    {
        const int hold = unbypassHoldSamples;
        const int fade = unbypassFadeSamples;
        // Limits the mix to what is left of the fade. With 960 + 2400 = 3360 samples and blocks of
        // 512, six blocks mix in full and the seventh mixes its first 288 samples; the rest is
        // already the processed signal.
        const int count = std::min(hold + fade - unbypassFadePosition, n);
        const int shared = std::min(unbypassHoldBuffer.getNumChannels(), workChannels);
        for (int c = 0; c < shared; ++c)
        {
            const float* held = unbypassHoldBuffer.getReadPointer(c);
            float* work = workBuffer.getWritePointer(c);
            for (int k = 0; k < count; ++k)
            {
                const int p = unbypassFadePosition + k;
                // At hold 960 and fade 2400, samples 0 to 959 have gain 0, sample 960 has 1/2400
                // and sample 3359 reaches exactly 1, so there is no step where the fade ends.
                const float g =
                    p < hold ? 0.0f
                             : std::clamp(static_cast<float>(p - hold + 1) / static_cast<float>(fade), 0.0f, 1.0f);
                work[k] = held[k] + (work[k] - held[k]) * g;
            }
        }
        unbypassFadePosition += count;
        if (unbypassFadePosition >= hold + fade)
            unbypassFadePosition = unbypassHoldSamples = unbypassFadeSamples = 0;
    }

    const float trimDb = snapshot.demoOutputGain.load();
    // Lowers the level for the onboarding demo only in real time, so renders keep their level. -6
    // dB gives a factor of about 0.5, -100 dB or less gives true silence, and zero or positive
    // values change nothing.
    if (onboardingDemoGainActive.load() && !isNonRealtime() && trimDb < 0.0f)
        workBuffer.applyGain(trimDb <= -100.0f ? 0.0f : std::pow(10.0f, trimDb * 0.05f));

    // Output channels beyond those of the work buffer repeat its last channel, so none of them
    // keeps its old contents.
    for (int ch = 0; ch < buffer.getNumChannels() && workChannels > 0; ++ch)
        buffer.copyFrom(ch, 0, workBuffer, std::min(ch, workChannels - 1), 0, std::min(n, buffer.getNumSamples()));
    previousBlockBypassed = fullyBypassed;
    finishBlock(buffer, timing);
}

void ONYRLimiterAudioProcessor::pushDisplayFrames(const juce::AudioBuffer<float>& output)
{
    if (output.getNumChannels() < 1)
        return;
    const float* left = output.getReadPointer(0);
    const float* right = output.getNumChannels() > 1 ? output.getReadPointer(1) : left;
    DisplaySampleRing::pushToEach(displaySampleRings, left, right, output.getNumSamples());
}

// Relates the time spent on a slice to the time its samples last. 480 samples at 48000 Hz last 10
// ms, so 2.5 ms of work is a load of 25 percent; from 90 percent the overload flag is set. With no
// valid rate or length nothing is recorded, which also avoids dividing by zero.
void ONYRLimiterAudioProcessor::recordEngineLoad(double startMs, int numSamples)
{
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : preparedSampleRate.load();
    if (rate <= 0.0 || numSamples <= 0)
        return;
    // A requested reset is served before the new figure is written, so this slice becomes the
    // first entry of the fresh statistics.
    serveCpuStatisticsReset();
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    const double budget = numSamples / rate * 1000.0;
    const double load = elapsed / budget * 100.0;
    engineLoadPercent.store(load);
    engineLoadLatestPercent.store(load);
    engineBlockMs.store(elapsed);
    if (load > engineLoadPeakPercent.load())
        engineLoadPeakPercent.store(load);
    engineOverloaded.store(load >= 90.0);
    engineLoadHistory[static_cast<size_t>(engineLoadHistoryIndex)] = load;
    double sum = 0.0;
    for (double value : engineLoadHistory)
        sum += value;
    // Divides by the full 100 places of the history even when they are not all filled. Ten slices
    // at 50 percent after a reset show an average of 5, and it climbs as the history fills.
    engineLoadAveragePercent.store(sum / 100.0);
    engineLoadHistoryIndex = (engineLoadHistoryIndex + 1) % 100;
}

// Clears the peak, the history and the silence event on the audio thread, which is also the one
// that writes them. It is called from both recording methods because untimed slices reach only
// recordBlockDiagnostics; whichever comes first takes the request.
void ONYRLimiterAudioProcessor::serveCpuStatisticsReset() noexcept
{
    if (!cpuStatisticsResetRequested.load(std::memory_order_relaxed) || !cpuStatisticsResetRequested.exchange(false))
        return;
    engineLoadPeakPercent.store(0.0);
    engineLoadHistoryIndex = 0;
    engineLoadHistory.fill(0.0);
    engineOverloaded.store(false);
    silenceEventLatched.store(false);
    silenceEventInputPeak.store(0.0f);
    silenceEventOutputPeak.store(0.0f);
    silenceEventBlock.store(0);
    silentBlockTotal.store(0);
}

void ONYRLimiterAudioProcessor::recordBlockDiagnostics(const juce::AudioBuffer<float>& buffer, float blockInputPeak)
{
    serveCpuStatisticsReset();
    // The audio thread is the one writer of these: plain stores in place of locked read-modify-
    // writes and exchanges, which cost more than the rest of a short block's bookkeeping.
    constexpr auto release = std::memory_order_release;
    const uint64_t block = blockCounter.load(std::memory_order_relaxed) + 1;
    blockCounter.store(block, release);
    // juce::Time::getMillisecondCounter's value, without its exchange of the last value it gave.
    lastBlockMs.store(static_cast<uint32_t>(juce::Time::getHighResolutionTicks() / 1000), release);
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max(peak, buffer.getMagnitude(ch, 0, buffer.getNumSamples()));
    outputPeak.store(peak, release);
    inputPeak.store(blockInputPeak, release);
    // An output peak below 0.0001, which is -80 dB, counts as silent.
    if (peak < 1.0e-4f)
    {
        const uint64_t runBefore = silentBlockRun.fetch_add(1);
        silentBlockTotal.fetch_add(1);
        // Catches the output falling silent while the input does not. Only the first block of a
        // silent run is looked at, and only the first event is kept until the statistics are
        // reset. An input of 0.3 with an output of 0 is recorded; an input of 0.005 is taken as
        // silence at the source.
        if (runBefore == 0 && blockInputPeak > 0.01f && !silenceEventLatched.load())
        {
            silenceEventLatched.store(true);
            silenceEventInputPeak.store(blockInputPeak);
            silenceEventOutputPeak.store(peak);
            silenceEventBlock.store(block);
        }
    }
    else if (silentBlockRun.load(std::memory_order_relaxed) != 0)
    {
        silentBlockRun.store(0, release);
    }
}

// Writes the slice into the ring and reads it back delayed by the reported latency into
// bypassAlignedBuffer. It runs on every slice of the in-processor path, bypassed or not, so the
// ring already holds the past signal when bypass is switched on.
void ONYRLimiterAudioProcessor::feedBypassLatencyRing(const juce::AudioBuffer<float>& block)
{
    const int n = block.getNumSamples();
    if (bypassRingLength < 1 || bypassRing.getNumSamples() < bypassRingLength || n == 0)
        return;
    // Limited to what the ring can hold; a delay equal to its length would read the slot just
    // written.
    const int delay = std::clamp(reportedLatency.load(), 0, bypassRingLength - 1);
    const int ringChannels = bypassRing.getNumChannels();
    if (bypassAlignedBuffer.getNumChannels() != ringChannels || bypassAlignedBuffer.getNumSamples() != n)
        bypassAlignedBuffer.setSize(ringChannels, n, false, false, true);
    const int shared = std::min(ringChannels, block.getNumChannels());
    for (int c = 0; c < shared; ++c)
        delayThroughRing(block.getReadPointer(c), bypassRing.getWritePointer(c), bypassAlignedBuffer.getWritePointer(c),
                         n, bypassRingWriteIndex, delay, bypassRingLength);
    // Ring channels the block does not have are silenced, so they do not play an older slice
    // again.
    for (int c = shared; c < ringChannels; ++c)
        bypassAlignedBuffer.clear(c, 0, n);
    // Moved on once, after all channels, because each of them uses the same starting position.
    bypassRingWriteIndex = (bypassRingWriteIndex + n) % bypassRingLength;
}

// Example with length 10, write index 8, delay 3 and four frames: two frames go to slots 8 and 9
// and two to slots 0 and 1. Reading starts at 8 - 3 = 5 and takes slots 5 to 8, which are three
// older frames and then the first new one.
void ONYRLimiterAudioProcessor::delayThroughRing(const float* in, float* ring, float* aligned, int n, int writeIndex,
                                                 int delay, int length) noexcept
{
    if (n + delay <= length)
    {
        // No frame of the block lands on a slot the block still has to read (that takes more than
        // length - delay frames), so the block goes into the ring first and is read back after,
        // each as at most two copies split at the ring's end.
        const int first = std::min(n, length - writeIndex);
        std::copy(in, in + first, ring + writeIndex);
        std::copy(in + first, in + n, ring);
        // A start that would fall before the ring wraps to its end: write index 1 and delay 3 give
        // 1 - 3 + 10 = 8.
        const int start = writeIndex >= delay ? writeIndex - delay : writeIndex - delay + length;
        const int head = std::min(n, length - start);
        std::copy(ring + start, ring + start + head, aligned);
        std::copy(ring, ring + (n - head), aligned + head);
        return;
    }
    // With a block and delay too long for the ring together, writing it all first would overwrite
    // frames still to be read. Here each frame is written and its delayed partner read at once.
    // Writing first also makes a delay of 0 return the input itself.
    int i = writeIndex;
    for (int k = 0; k < n; ++k)
    {
        ring[i] = in[k];
        int r = i - delay;
        if (r < 0)
            r += length;
        aligned[k] = ring[r];
        i = i + 1 == length ? 0 : i + 1;
    }
}

void ONYRLimiterAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host's bypass is the processor's own: the dry signal delayed by the reported latency,
    // crossfaded in and out, on whichever path runs (the engine delays the dry signal by its own
    // latency, the chain by the reported one).
    hostTransitions->processHostBypassed(buffer, midi);
}

// Hands the address of the router's modifier snapshot to this processor and to the convolution
// stage. The release order makes the contents written before it visible to a reader that loads the
// pointer with acquire.
void ONYRLimiterAudioProcessor::publishMacroModifierSnapshot()
{
    if (parameterRouter == nullptr)
        return;
    const MacroModifierSnapshot* modifiers = &parameterRouter->getModifierSnapshot();
    macroModifiers.store(modifiers, std::memory_order_release);
    if (convolutionProcessor != nullptr)
        convolutionProcessor->macroModifiers.store(modifiers, std::memory_order_release);
}

// Each stage keeps its own switch, because it applies the macro modifiers itself and not from the
// block snapshot. The null tests cover a missing crossfeed stage.
void ONYRLimiterAudioProcessor::tellStagesMacrosOn(bool enabled) noexcept
{
    if (convolutionProcessor != nullptr)
        convolutionProcessor->macroModifiersEnabled.store(enabled);
    if (crossfeedProcessor != nullptr)
        crossfeedProcessor->macroModifiersActive.store(enabled);
    if (postDspProcessor != nullptr)
        postDspProcessor->macroEnabled.store(enabled);
}
