#include "processor/ProcessorModels.h"

#include "processor/ONYRLimiterAudioProcessor.h"

namespace
{
ParameterTrees treesOf(ONYRLimiterAudioProcessor& processor)
{
    return {&processor.getMainTree(), processor.getConvolutionTree(), processor.getCrossfeedTree(),
            processor.getPostDSPTree()};
}
} // namespace

// ---- the state ----------------------------------------------------------------------------------------

MainStateModel::MainStateModel(ONYRLimiterAudioProcessor& owner) : StateModel(treesOf(owner)), processor(owner) {}

juce::String MainStateModel::personalSoundTestFile() const
{
    return processor.personalSoundTestFile();
}

void MainStateModel::setPersonalSoundTestFile(const juce::String& path) const
{
    processor.setPersonalSoundTestFile(path);
}

// ---- the stages -------------------------------------------------------------------------------------

StageModel::StageModel(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

ConvolutionProcessor& StageModel::correction() const
{
    return *processor.getConvolutionProcessor();
}

CrossfeedProcessor* StageModel::crossfeed() const
{
    return processor.getCrossfeedProcessor();
}

CrossfeedParameterManager* StageModel::crossfeedManager() const
{
    return processor.getCrossfeedParameterManager();
}

PostDSPEQProcessor& StageModel::postEq() const
{
    return *processor.getPostDSPEQProcessor();
}

ParameterRouter& StageModel::router() const
{
    return *processor.getParameterRouter();
}

HearingProfileSlots StageModel::slots() const
{
    return HearingProfileSlots(*processor.getConvolutionTree(), processor.getConvolutionProcessor());
}

juce::ValueTree StageModel::defaultStateOf(const juce::AudioProcessorValueTreeState& tree) const
{
    return processor.getStoredDefaultState(&tree);
}

void StageModel::requestFullReset(bool keepsState) const
{
    processor.requestReset(ONYRLimiterAudioProcessor::ResetLevel::Full, keepsState);
}

void StageModel::beginSettling(bool fromPreset) const
{
    processor.beginSettlingTransition(fromPreset);
}

bool StageModel::postEngineCommand(int32_t index, double value) const
{
    return processor.postEngineCommand(index, value);
}

void StageModel::publishMacroModifiers() const
{
    processor.publishMacroModifierSnapshot();
}

void StageModel::followCoreEngineChoice() const
{
    processor.syncCoreEngineFromState();
}

bool StageModel::commitAdaptiveDrive() const
{
    return processor.commitAdaptiveDriveToDriveParameter();
}

void StageModel::restartAdaptiveAnalysis() const
{
    processor.requestAdaptiveReset();
}

bool StageModel::startSelfTest(float frequencyHz) const
{
    return processor.startSelfTest(frequencyHz);
}

bool StageModel::selfTestRunning() const
{
    return processor.isSelfTestRunning();
}

// ---- the monitors -----------------------------------------------------------------------------------

MonitorModel::MonitorModel(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

LoudnessMeterModule& MonitorModel::inputLoudness() const
{
    return processor.getInputLoudnessMeter();
}

LoudnessMeterModule& MonitorModel::outputLoudness() const
{
    return processor.getOutputLoudnessMeter();
}

ONYRVisualization::ONYRVisualizationEngine* MonitorModel::visualisation() const
{
    return processor.getVisualisationEngine();
}

AudioGlitchMonitor& MonitorModel::glitches() const
{
    return processor.glitchMonitor;
}

DisplaySampleRing& MonitorModel::displayRing(int index) const
{
    return processor.displaySampleRings[(size_t) juce::jlimit(0, (int) processor.displaySampleRings.size() - 1, index)];
}

AdaptiveStateFeed& MonitorModel::adaptiveFeed() const
{
    return processor.adaptiveStateFeed;
}

double MonitorModel::preparedSampleRate() const
{
    return processor.preparedSampleRate.load();
}

double MonitorModel::sampleRate() const
{
    return processor.getSampleRate();
}

MonitorModel::EngineLoad MonitorModel::engineLoad() const
{
    EngineLoad load;
    load.blockMs = processor.engineBlockMs.load();
    load.percent = processor.engineLoadPercent.load();
    load.latestPercent = processor.engineLoadLatestPercent.load();
    load.peakPercent = processor.engineLoadPeakPercent.load();
    load.averagePercent = processor.engineLoadAveragePercent.load();
    load.overloaded = processor.engineOverloaded.load();
    load.resetPending = processor.isCpuStatisticsResetPending();
    return load;
}

void MonitorModel::watchPerformance(bool watching) const
{
    processor.watchPerformance(watching);
}

void MonitorModel::resetEngineLoad() const
{
    processor.resetCpuStatistics();
}

MonitorModel::Blocks MonitorModel::blocks() const
{
    Blocks b;
    b.count = processor.blockCounter.load();
    b.lastMs = processor.lastBlockMs.load();
    b.inputPeak = processor.inputPeak.load();
    b.outputPeak = processor.outputPeak.load();
    b.silentRun = processor.silentBlockRun.load();
    b.silentTotal = processor.silentBlockTotal.load();
    b.silenceCaptured = processor.silenceEventLatched.load();
    b.silenceInputPeak = processor.silenceEventInputPeak.load();
    b.silenceOutputPeak = processor.silenceEventOutputPeak.load();
    b.silenceBlock = processor.silenceEventBlock.load();
    return b;
}

MonitorModel::Latency MonitorModel::latency() const
{
    Latency l;
    l.reported = processor.reportedLatency.load();
    l.requested = processor.requestedLatency.load();
    l.correction = processor.correctionLatency.load();
    l.lookahead = processor.lookaheadLatency.load();
    l.postEq = processor.postEqLatency.load();
    l.crossfeed = processor.crossfeedLatency.load();
    return l;
}

AdaptiveDriveStatus MonitorModel::adaptiveDrive() const
{
    return AdaptiveDriveStatus::read(processor);
}

// ---- the players ------------------------------------------------------------------------------------

PlayerModel::PlayerModel(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

AudioPlayerProcessor& PlayerModel::music() const
{
    return *processor.getMusicPlayer();
}

AudioPlayerProcessor* PlayerModel::onboarding() const
{
    return processor.getOnboardingPlayer();
}

void PlayerModel::setDemoPlayerActive(bool active) const
{
    processor.setDemoPlayerActive(active);
}

void PlayerModel::setOnboardingPlayerActive(bool active) const
{
    processor.onboardingPlayerActive.store(active);
}

void PlayerModel::setOnboardingDemoGain(bool active) const
{
    processor.onboardingDemoGainActive.store(active);
}

void PlayerModel::setHearingTestActive(bool active) const
{
    processor.hearingTestActive.store(active);
}

void PlayerModel::setCurrentHearingTest(int id) const
{
    processor.currentHearingTestId.store(id);
}

// ---- the services -----------------------------------------------------------------------------------

ServiceModel::ServiceModel(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

Migration::Registry& ServiceModel::migrations() const
{
    return processor.getMigrationRegistry();
}

Inbox::Registry* ServiceModel::inbox() const
{
    return processor.getInboxRegistry();
}

std::shared_ptr<std::atomic<bool>> ServiceModel::aliveFlag() const
{
    return processor.getAliveFlag();
}

std::function<void()>& ServiceModel::onSignInRequested() const
{
    return processor.onSignInRequested;
}

std::function<bool(const juce::String&)>& ServiceModel::onOpenInboxRequested() const
{
    return processor.onOpenInboxRequested;
}

std::function<void(const juce::String&)>& ServiceModel::onOpenPanelRequested() const
{
    return processor.onOpenPanelRequested;
}

juce::ChangeBroadcaster& ServiceModel::dataChanged() const
{
    return processor.dataChangedBroadcaster;
}

juce::ChangeBroadcaster& ServiceModel::graphLayoutChanged() const
{
    return processor.graphLayoutBroadcaster;
}

void ServiceModel::fillMigrationContext(Migration::Context& context) const
{
    processor.fillMigrationContext(context);
}

void ServiceModel::finishSuccessfulFullSync() const
{
    processor.finishSuccessfulFullSync();
}

// ---- the history ------------------------------------------------------------------------------------

HistoryModel::HistoryModel(ONYRLimiterAudioProcessor& owner) : processor(owner) {}

const ProductState::History& HistoryModel::rows() const
{
    return processor.getProductStateHistory();
}

const std::array<ProductState::Row, 4>& HistoryModel::slots() const
{
    return processor.getProductStateSlots();
}

int HistoryModel::activeSlot() const
{
    return processor.getActiveSlotIndex();
}

void HistoryModel::commitRow(const juce::String& label) const
{
    processor.commitProductStateHistoryRow(label);
}

void HistoryModel::addActionStateListener(ProductState::ActionStateListener* listener) const
{
    processor.addActionStateListener(listener);
}

void HistoryModel::removeActionStateListener(ProductState::ActionStateListener* listener) const
{
    processor.removeActionStateListener(listener);
}

juce::String HistoryModel::essentialsReceipt() const
{
    return processor.getEssentialsReceipt();
}

void HistoryModel::setEssentialsReceipt(const juce::String& text) const
{
    processor.setEssentialsReceipt(text);
}

// ---- all of them ------------------------------------------------------------------------------------

ProcessorModels::ProcessorModels(ONYRLimiterAudioProcessor& owner)
    : parameters(treesOf(owner)), state(owner), stages(owner), monitors(owner), players(owner), services(owner),
      history(owner), processor(owner)
{
}

ProcessorModels* ProcessorModels::of(juce::AudioProcessorValueTreeState& tree)
{
    auto* owner = dynamic_cast<ONYRLimiterAudioProcessor*>(&tree.processor);
    return owner != nullptr ? &owner->models() : nullptr;
}

TessalyProcessor* ProcessorModels::hearingTest() const
{
    return processor.getTessalyProcessor();
}
