#pragma once
// The processor as its views and services use it: typed models over its parameters, the main
// state's own properties, its stages, its monitors, its players and the services it carries,
// made once with the processor (ONYRLimiterAudioProcessor::models()). A view holds these models,
// or the one it needs, in place of the processor and its trees: it names a parameter by its typed
// id (Param::drive), which knows its row and its tree, and holds the parameter's handle; it names a state
// property by its key (StateKeys). The models are views of the processor, valid while it
// lives; message thread unless a member says otherwise.

#include "common/ParameterModel.h"
#include "common/StateModel.h"
#include "common/ViewModels.h"
#include "processor/AdaptiveDriveStatus.h"
#include "processor/HearingProfileSlots.h"
#include "params/ParamIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AdaptiveStateFeed;
class AudioGlitchMonitor;
class AudioPlayerProcessor;
class ConvolutionProcessor;
class CrossfeedParameterManager;
class CrossfeedProcessor;
class DisplaySampleRing;
class LoudnessMeterModule;
class ONYRLimiterAudioProcessor;
class ParameterRouter;
class PostDSPEQProcessor;
class TessalyProcessor;
namespace ONYRVisualization
{
class ONYRVisualizationEngine;
}
namespace Migration
{
struct Context;
struct Registry;
} // namespace Migration
namespace Inbox
{
class Registry;
}
namespace ProductState
{
struct History;
struct Row;
class ActionStateListener;
} // namespace ProductState

/** The main state's own properties and those of the other trees' states, by their keys
    (common/StateKeys.h), with the processor's own reading of the personal sound's test file. */
class MainStateModel : public StateModel
{
public:
    explicit MainStateModel(ONYRLimiterAudioProcessor& processor);

    /** The local test file of the hearing test the personal sound is made from (empty for a test
        of the web service). */
    juce::String personalSoundTestFile() const;
    /** Names that file; an empty path forgets it. */
    void setPersonalSoundTestFile(const juce::String& path) const;

private:
    ONYRLimiterAudioProcessor& processor;
};

/** The stages of the chain that views show and the services load: the hearing correction, the
    crossfeed, the post-DSP EQ and the macro router, with the operations that restart them. */
class StageModel
{
public:
    explicit StageModel(ONYRLimiterAudioProcessor& processor);

    ConvolutionProcessor& correction() const;
    CrossfeedProcessor* crossfeed() const;
    CrossfeedParameterManager* crossfeedManager() const;
    PostDSPEQProcessor& postEq() const;
    ParameterRouter& router() const;
    /** The hearing-profile slots of the correction. */
    HearingProfileSlots slots() const;

    /** The state of the hearing-correction, crossfeed or post-DSP tree as the processor was built
        (each tree's defaults); an invalid tree for any other. */
    juce::ValueTree defaultStateOf(const juce::AudioProcessorValueTreeState& tree) const;
    /** A full reset of the chain, served at the start of the next block. */
    void requestFullReset(bool keepsState) const;
    /** After a state or preset was loaded: the chain and its lanes settle, the engine re-evaluates. */
    void beginSettling(bool fromPreset) const;
    /** Posts an engine command while the engine runs; false when it was not posted. */
    bool postEngineCommand(int32_t index, double value) const;
    /** The router's modifiers published once more to the audio path. */
    void publishMacroModifiers() const;
    /** Follows the state property "core_engine" at once. */
    void followCoreEngineChoice() const;
    /** Folds the adaptive drive into "drive"; false off the message thread or without it. */
    bool commitAdaptiveDrive() const;
    /** The adaptive drive's analysis starts again at the next block. */
    void restartAdaptiveAnalysis() const;
    /** The overshoot self-test through the in-processor chain (one at a time). */
    bool startSelfTest(float frequencyHz) const;
    bool selfTestRunning() const;

private:
    ONYRLimiterAudioProcessor& processor;
};

/** What the audio path measures for the views: loudness, levels and pictures of the output, the
    engine's load and the blocks, the latency and the adaptive drive. Readouts are atomics the audio
    thread writes; any thread may read them. */
class MonitorModel
{
public:
    explicit MonitorModel(ONYRLimiterAudioProcessor& processor);

    LoudnessMeterModule& inputLoudness() const;
    LoudnessMeterModule& outputLoudness() const;
    ONYRVisualization::ONYRVisualizationEngine* visualisation() const;
    AudioGlitchMonitor& glitches() const;
    /** One of the four readers' rings of recent output frames (0 to 3). */
    DisplaySampleRing& displayRing(int index) const;
    AdaptiveStateFeed& adaptiveFeed() const;
    /** The rate the processor was last prepared at (0 before). */
    double preparedSampleRate() const;
    /** The rate the host runs the processor at now (0 before it was prepared). */
    double sampleRate() const;

    struct EngineLoad
    {
        double blockMs = 0.0;
        double percent = 0.0;
        double latestPercent = 0.0;
        double peakPercent = 0.0;
        double averagePercent = 0.0;
        bool overloaded = false;
        bool resetPending = false; // the peak and the overload show cleared meanwhile
    };
    EngineLoad engineLoad() const;
    /** A read-out of the load, block time, buffer use and glitch figures counts itself in while
        it is on screen (true) and out when it leaves (false): the audio thread measures them only
        while one is counted (or the performance drawer's "nav4_button" is on). */
    void watchPerformance(bool watching) const;
    /** Clears the load peak, the overload, the silence capture and the silent total (served by the
        audio thread before it next writes them). */
    void resetEngineLoad() const;

    struct Blocks
    {
        uint64_t count = 0;
        uint64_t lastMs = 0;
        float inputPeak = 0.0f;
        float outputPeak = 0.0f;
        uint64_t silentRun = 0;
        uint64_t silentTotal = 0;
        bool silenceCaptured = false;
        float silenceInputPeak = 0.0f;
        float silenceOutputPeak = 0.0f;
        uint64_t silenceBlock = 0;
    };
    Blocks blocks() const;

    struct Latency
    {
        int reported = 0;
        int requested = 0;
        int correction = 0;
        int lookahead = 0;
        int postEq = 0;
        int crossfeed = 0;
    };
    Latency latency() const;

    /** The adaptive drive's status as the lanes last reported it. */
    AdaptiveDriveStatus adaptiveDrive() const;

private:
    ONYRLimiterAudioProcessor& processor;
};

/** The music player, the onboarding's demonstration player and the switches with which the
    onboarding and the hearing test tell the audio path what plays. Any thread. */
class PlayerModel
{
public:
    explicit PlayerModel(ONYRLimiterAudioProcessor& processor);

    AudioPlayerProcessor& music() const;
    /** Null for a processor built without it. */
    AudioPlayerProcessor* onboarding() const;
    /** The demonstration player's sound replaces the input while on. */
    void setDemoPlayerActive(bool active) const;
    void setOnboardingPlayerActive(bool active) const;
    void setOnboardingDemoGain(bool active) const;
    void setHearingTestActive(bool active) const;
    /** The hearing test the onboarding works with; 0 for none. */
    void setCurrentHearingTest(int id) const;

private:
    ONYRLimiterAudioProcessor& processor;
};

/** The services the processor carries for its views: the stored-data migrations and the inbox,
    the hooks views install for the migrations and the inbox to call, and the notices of changed
    data. */
class ServiceModel
{
public:
    explicit ServiceModel(ONYRLimiterAudioProcessor& processor);

    Migration::Registry& migrations() const;
    /** Null until the services started one. */
    Inbox::Registry* inbox() const;
    /** True while the processor lives: a posted callback holds a copy and does nothing once false. */
    std::shared_ptr<std::atomic<bool>> aliveFlag() const;

    /** Starts the sign-in (empty until a view installs it). */
    std::function<void()>& onSignInRequested() const;
    /** Opens the inbox elsewhere at a message (empty id: its start view); true when handled. */
    std::function<bool(const juce::String& messageId)>& onOpenInboxRequested() const;
    /** Opens a part of the program by panel name, such as "panel.learn". */
    std::function<void(const juce::String& panelName)>& onOpenPanelRequested() const;

    /** Told after stored data changed (a sync, a migration). */
    juce::ChangeBroadcaster& dataChanged() const;
    /** Told after the graph panels' layouts changed. */
    juce::ChangeBroadcaster& graphLayoutChanged() const;
    /** Fills the hooks through which the migrations reach the processor. */
    void fillMigrationContext(Migration::Context& context) const;
    /** The follow-up of a successful full sync: its stamp, the data notice, the migrations and
        an inbox refresh. */
    void finishSuccessfulFullSync() const;

private:
    ONYRLimiterAudioProcessor& processor;
};

/** The product-state history (the undo rows and the four A to D slots) and the Essentials
    receipt. */
class HistoryModel
{
public:
    explicit HistoryModel(ONYRLimiterAudioProcessor& processor);

    const ProductState::History& rows() const;
    const std::array<ProductState::Row, 4>& slots() const;
    int activeSlot() const;
    void commitRow(const juce::String& label) const;
    void addActionStateListener(ProductState::ActionStateListener* listener) const;
    void removeActionStateListener(ProductState::ActionStateListener* listener) const;
    juce::String essentialsReceipt() const;
    void setEssentialsReceipt(const juce::String& text) const;

private:
    ONYRLimiterAudioProcessor& processor;
};

/** One of each model of a processor. */
class ProcessorModels
{
public:
    explicit ProcessorModels(ONYRLimiterAudioProcessor& processor);
    /** The models of the processor a tree belongs to; null for a tree of another processor (a
        view shown over a bare tree). */
    static ProcessorModels* of(juce::AudioProcessorValueTreeState& tree);
    ProcessorModels(const ProcessorModels&) = delete;
    ProcessorModels& operator=(const ProcessorModels&) = delete;

    ParameterModel parameters;
    MainStateModel state;
    StageModel stages;
    MonitorModel monitors;
    PlayerModel players;
    ServiceModel services;
    HistoryModel history;
    /** The parameter and state models together, as a view that reads both holds them. */
    ViewModels view() const { return {parameters, state}; }

    /** The hearing test's processor; null for a processor built without it. */
    TessalyProcessor* hearingTest() const;

private:
    ONYRLimiterAudioProcessor& processor;
};
