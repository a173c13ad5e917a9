// The processor's parameter, gesture and state-tree listeners and its asynchronous follow-ups.
// Listeners only raise atomics and requests; everything that touches the message thread's world
// (latency, the engine's re-initialisation, the crossfeed pin, history rows) is handed to
// handleAsyncUpdate.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/HearingProfileSlots.h"

#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlayerController.h"
#include "processor/host/OnyrPortEngine.h"

#include <array>

namespace
{

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

float currentValue(juce::AudioProcessorValueTreeState& tree, const char* id, float fallback)
{
    if (auto* value = tree.getRawParameterValue(id))
        return value->load();
    return fallback;
}

/** The rows the adaptive drive derives its settings from: a change of one re-derives them. */
constexpr std::array<bool, ONYR_PARAM_COUNT> adaptiveInputRows = [] {
    std::array<bool, ONYR_PARAM_COUNT> rows{};
    for (const int row :
         {ONYR_PARAM_adaptTargetPercent, ONYR_PARAM_adaptAccelThreshold, ONYR_PARAM_adaptGrEngagementDb,
          ONYR_PARAM_adaptGrEngagementEvals, ONYR_PARAM_adaptVelocityFloor, ONYR_PARAM_adaptWeightA1Momentary,
          ONYR_PARAM_adaptWeightBRms, ONYR_PARAM_adaptWeightBMomentary, ONYR_PARAM_adaptWeightCRms,
          ONYR_PARAM_adaptWeightCMomentary, ONYR_PARAM_macro_enabled, ONYR_PARAM_macro_knob_0, ONYR_PARAM_macro_knob_1,
          ONYR_PARAM_macro_knob_2, ONYR_PARAM_macro_knob_3, ONYR_PARAM_macro_toggle_1, ONYR_PARAM_macro_toggle_2})
        rows[(size_t) row] = true;
    return rows;
}();

const juce::StringArray& mainHistoryProperties()
{
    static const juce::StringArray ids{
        "macro_router_state",     "currentPresetName",        "currentPresetCategory", "currentPresetFilePath",
        "selectedPresetCategory", "persist_device_selection", "force_volume_slider",   "selected_device_uuid",
        "selected_device_name",   "cloud_sync_mode",          "aiAgentMode",           "bypass_on_offline_render"};
    return ids;
}

} // namespace

bool ONYRLimiterAudioProcessor::isCrossfeedSimplePinEnabled() const
{
    return static_cast<bool>(parameters.state.getProperty("cf_simple_pin", 1));
}

void ONYRLimiterAudioProcessor::setEssentialsReceipt(const juce::String& text)
{
    {
        const juce::SpinLock::ScopedLockType lock(essentialsReceiptLock);
        if (essentialsReceipt == text)
            return;
        essentialsReceipt = text;
    }
    essentialsReceiptBroadcaster.sendChangeMessage();
}

juce::String ONYRLimiterAudioProcessor::getEssentialsReceipt() const
{
    const juce::SpinLock::ScopedLockType lock(essentialsReceiptLock);
    return essentialsReceipt;
}

void ONYRLimiterAudioProcessor::setDemoPlayerActive(bool enabled)
{
    const std::lock_guard<std::recursive_mutex> lock(demoPlayerSwitchLock);
    demoPlayerRequestsServed = demoPlayerRequests.load();
    demoPlayerActive.store(enabled, std::memory_order_release);
    if (musicPlayer != nullptr)
    {
        // Switching on always takes the player over; switching off only while it is ours.
        auto& controller = PlayerController::getInstance();
        if (enabled)
        {
            controller.claimAudioProcessor(musicPlayer.get(), musicPlayer.get(), true);
            controller.setPlayerEnabled(true);
        }
        else if (controller.isAudioProcessorOwner(musicPlayer.get()))
            controller.setPlayerEnabled(false);
    }
    if (auto* parameter = parameters.getParameter("demoPlayerEnabled"))
    {
        const float target = enabled ? 1.0f : 0.0f;
        if (parameter->getValue() != target)
            parameter->setValueNotifyingHost(target);
    }
}

bool ONYRLimiterAudioProcessor::isProductStateHistoryProperty(const juce::ValueTree& tree,
                                                              const juce::Identifier& property) const
{
    const auto name = property.toString();
    if (tree == parameters.state)
        return mainHistoryProperties().contains(name) || name.startsWith("macro_display_name_");
    if (convolutionTree != nullptr && tree == convolutionTree->state)
        return HearingProfileSlots::isSlotProperty(property);
    if (postDspTree != nullptr && tree == postDspTree->state)
        return name == "postdsp_curve_blob";
    return false;
}

juce::String ONYRLimiterAudioProcessor::historyLabelForProperty(const juce::String& property, bool correctionTree)
{
    if (correctionTree)
        return "Convolution profile";
    if (property == "macro_router_state" || property.startsWith("macro_display_name_"))
        return "Macro routing";
    if (property == "currentPresetName" || property == "currentPresetCategory" || property == "currentPresetFilePath"
        || property == "selectedPresetCategory")
        return "Preset tracking";
    if (property == "persist_device_selection" || property == "force_volume_slider"
        || property == "selected_device_uuid" || property == "selected_device_name")
        return "Device preference";
    if (property == "cloud_sync_mode")
        return "Cloud sync preference";
    if (property == "aiAgentMode")
        return "AI mode";
    if (property == "bypass_on_offline_render")
        return "Bounce bypass preference";
    if (property == "postdsp_curve_blob")
        return "PostDSPEQ correction";
    return {};
}

void ONYRLimiterAudioProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    parameterChangedAt(onyr_param_find(parameterID.toRawUTF8()), newValue);
}

// Everything below goes by the row its listener found once. Under host automation this runs on
// the audio thread: it compares no text and allocates nothing.
void ONYRLimiterAudioProcessor::parameterChangedAt(int32_t row, float newValue)
{
    if (row == ONYR_PARAM_cf_insertion_point || row == ONYR_PARAM_cf_Regulate)
    {
        crossfeedPinRecheckRequested.store(true);
        triggerAsyncUpdate();
        return;
    }
    if (row == ONYR_PARAM_editor_mode)
    {
        crossfeedPinRecheckRequested.store(true);
        triggerAsyncUpdate();
    }
    if (row < 0 || row >= ONYR_PARAM_COUNT)
    {
        chainParametersChanged.store(true);
        return;
    }
    parameterUpdateManager.updateRow(row, newValue);

    if (adaptiveInputRows[(size_t) row])
    {
        adaptiveInputsChanged.store(true);
        adaptiveRederiveRequested.store(true);
        if (captureWorker != nullptr)
            captureWorker->rederiveRequested.store(true);
    }
    if (row == ONYR_PARAM_macro_enabled)
        tellStagesMacrosOn(newValue > 0.5f);
    if (row == ONYR_PARAM_demoPlayerEnabled)
    {
        // The player controller takes locks and posts messages: from a host's audio thread the
        // switch is only noted, and the message thread hands the player over.
        if (isMessageThread())
            setDemoPlayerActive(newValue > 0.5f);
        else
        {
            demoPlayerRequestedOn.store(newValue > 0.5f);
            demoPlayerRequests.fetch_add(1);
            triggerAsyncUpdate();
        }
    }
    if (row == ONYR_PARAM_useMathFunctions)
        chainParametersChanged.store(true);

    const int level = resetLevelValue != nullptr ? static_cast<int>(resetLevelValue->load()) : 0;
    const bool leveling = inputLevelingValue != nullptr && inputLevelingValue->load() > 0.5f;
    auto requestBlockReset = [&](bool keepsState) {
        requestReset(static_cast<ResetLevel>(juce::jlimit(0, 3, level)), keepsState);
        if (level >= 2 && leveling)
            meteringResetRequested.store(true);
    };
    // Band re-initialisation and hold-filter clearing follow these rows through the chain's
    // parameter listener; the settling transition covers the chain and the lanes.

    if (row == ONYR_PARAM_typeLimiter1Slot1)
        limiterLayoutChanged.store(true);
    if (row == ONYR_PARAM_typeLimiter1Slot1 || row == ONYR_PARAM_typeLimiter2Slot1)
    {
        requestSettlingTransition();
        requestBlockReset(resetRequestKeepsState.load());
    }
    if (row == ONYR_PARAM_enabledSimpleLimiter2Slot1 && newValue > 0.5f)
        requestSettlingTransition();
    if (row == ONYR_PARAM_tone)
    {
        limiterLayoutChanged.store(true);
        if (newValue > 0.5f)
            requestSettlingTransition();
        requestBlockReset(resetRequestKeepsState.load());
    }
    if (row == ONYR_PARAM_lookaheadSimpleLimiter1Slot1)
    {
        const double rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
        simpleLookaheadSamples.store(juce::jmax(1, juce::roundToInt(rate * newValue / 1000.0)));
    }
    if (row == ONYR_PARAM_force_reset && newValue > 0.5f)
    {
        requestBlockReset(false);
        if (forceResetParameter != nullptr)
            forceResetParameter->setValue(0.0f);
        return;
    }
    if ((row == ONYR_PARAM_safety_enabled || row == ONYR_PARAM_outputLevelingEnabled) && newValue > 0.5f)
        requestSettlingTransition();
    if (row == ONYR_PARAM_inputLevelingEnabled)
    {
        if (newValue <= 0.5f)
            resetShadowAnalysisState();
        else
            inputLevelingRearmRequested.store(true);
    }
    chainParametersChanged.store(true);
}

void ONYRLimiterAudioProcessor::parameterGestureChanged(int parameterIndex, bool gestureIsStarting)
{
    if (gestureIsStarting || stateRestoreDepth.load() >= 1 || !isMessageThread())
        return;
    // This runs under the parameter's listener lock, which a state restored on another thread
    // takes inside the tree's lock; the row copies the trees under the tree's lock, so it is
    // written on the next turn of the message loop, once the listener lock has been let go.
    pendingGestureParameter.store(parameterIndex);
    triggerAsyncUpdate();
}

void ONYRLimiterAudioProcessor::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    const bool mainTree = tree == parameters.state;
    if (property == juce::Identifier("core_engine"))
        syncCoreEngineFromState();
    if (property == juce::Identifier("cf_simple_pin"))
        crossfeedSimplePinActive.store(isCrossfeedSimplePinEnabled());
    if (mainTree)
    {
        if (property == juce::Identifier("bypass_on_offline_render"))
            bypassOnOfflineRender.store(static_cast<bool>(tree.getProperty(property, true)));
        if (property == juce::Identifier("cf_simple_pin"))
        {
            crossfeedPinRecheckRequested.store(true);
            triggerAsyncUpdate();
        }
    }
    const bool messageThread = isMessageThread();
    if (messageThread)
        applyPendingLatency();
    if (stateRestoreDepth >= 1 || !messageThread || !isProductStateHistoryProperty(tree, property))
        return;
    const auto name = property.toString();
    if (mainTree && name == "currentPresetName")
    {
        const auto presetName = tree.getProperty(property).toString().trim();
        if (presetName.isNotEmpty())
        {
            const auto category = tree.getProperty("currentPresetCategory").toString().trim();
            setEssentialsReceipt(category.isNotEmpty() ? "Loaded " + category + " - " + presetName
                                                       : "Loaded preset - " + presetName);
        }
    }
    if (pendingHistoryLabel.isEmpty())
        pendingHistoryLabel =
            historyLabelForProperty(name, convolutionTree != nullptr && tree == convolutionTree->state);
    triggerAsyncUpdate();
}

void ONYRLimiterAudioProcessor::requestLatency(int total)
{
    // Every block asks; one that asks for the latency already asked for changes nothing.
    if (publishedLatency.load(std::memory_order_acquire) == total
        && requestedLatency.load(std::memory_order_acquire) == total)
        return;
    publishedLatency.store(total);
    const int previous = requestedLatency.exchange(total);
    if (total != previous && total != reportedLatency.load() && !latencyUpdatePending.exchange(true))
        triggerAsyncUpdate();
}

void ONYRLimiterAudioProcessor::applyPendingLatency()
{
    const int latency = requestedLatency.load();
    // The host learns a latency only here; its own value is compared too, so a latency that some
    // path recorded without telling the host still reaches it.
    if (latencySampleRate.load() > 0.0 && latency >= 0
        && (latency != reportedLatency.load() || latency != getLatencySamples()))
    {
        publishedLatency.store(latency);
        reportedLatency.store(latency);
        setLatencySamples(latency);
    }
}

void ONYRLimiterAudioProcessor::handleAsyncUpdate()
{
    if (fullResetWanted.load() && !serveFullReset())
        triggerAsyncUpdate(); // a block still ran: tried again on the next round
    if (latencyUpdatePending.exchange(false))
        applyPendingLatency();

    if (portEngine != nullptr)
    {
        portEngine->overflowNotified.store(false);
        auto& bridge = portEngine->bridge;
        if (bridge.overflowed.load())
        {
            bridge.audioMutex.lock();
            bridge.installMutex.lock();
            if (bridge.enabled.load() && bridge.prepared)
                bridge.initialiseLocked();
            bridge.installMutex.unlock();
            bridge.audioMutex.unlock();
        }
    }

    if (crossfeedPinRecheckRequested.exchange(false) && crossfeedTree != nullptr && isCrossfeedSimplePinEnabled()
        && juce::roundToInt(currentValue(parameters, "editor_mode", 0.0f)) == 1)
    {
        ++stateRestoreDepth;
        auto pin = [this](const char* id, int index) {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(crossfeedTree->getParameter(id));
            if (choice == nullptr || choice->getIndex() == index)
                return;
            choice->beginChangeGesture();
            choice->setValueNotifyingHost(choice->convertTo0to1(static_cast<float>(index)));
            choice->endChangeGesture();
        };
        pin("cf_insertion_point", 1);
        pin("cf_Regulate", 0);
        --stateRestoreDepth;
    }

    {
        const std::lock_guard<std::recursive_mutex> lock(demoPlayerSwitchLock);
        if (demoPlayerRequests.load() != demoPlayerRequestsServed)
            setDemoPlayerActive(demoPlayerRequestedOn.load());
    }

    if (const int gesture = pendingGestureParameter.exchange(noPendingGesture);
        gesture != noPendingGesture && stateRestoreDepth.load() < 1)
    {
        const auto& all = getParameters();
        juce::String gestureLabel = "Parameter edit";
        if (gesture >= 0 && gesture < all.size())
            gestureLabel = all[gesture]->getName(64);
        parameters.state.setProperty("currentPresetDirty", true, nullptr);
        commitProductStateHistoryRow(gestureLabel);
    }

    const auto label = pendingHistoryLabel;
    pendingHistoryLabel.clear();
    if (label.isNotEmpty() && stateRestoreDepth < 1)
    {
        if (label != "Preset tracking")
            parameters.state.setProperty("currentPresetDirty", true, nullptr);
        commitProductStateHistoryRow(label);
    }
}

void ONYRLimiterAudioProcessor::trackChanged(bool track)
{
    if (!track || musicPlayer == nullptr || !PlayerController::getInstance().isAudioProcessorOwner(musicPlayer.get()))
        return;
    if (currentValue(parameters, "inputLevelingEnabled", 0.0f) > 0.5f)
        inputLevelingRearmRequested.store(true);
}

void ONYRLimiterAudioProcessor::registerProductStateListeners()
{
    if (listeningToStageTrees)
        return;
    if (convolutionTree != nullptr)
        convolutionTree->state.addListener(this);
    if (crossfeedTree != nullptr)
        crossfeedTree->state.addListener(this);
    if (postDspTree != nullptr)
        postDspTree->state.addListener(this);
    listeningToStageTrees = true;
}

void ONYRLimiterAudioProcessor::unregisterProductStateListeners()
{
    if (!listeningToStageTrees)
        return;
    if (convolutionTree != nullptr)
        convolutionTree->state.removeListener(this);
    if (crossfeedTree != nullptr)
        crossfeedTree->state.removeListener(this);
    if (postDspTree != nullptr)
        postDspTree->state.removeListener(this);
    listeningToStageTrees = false;
}

void ONYRLimiterAudioProcessor::installStateListeners()
{
    if (!listeningToGestures)
    {
        for (auto* parameter : getParameters())
            parameter->addListener(this);
        listeningToGestures = true;
    }
    registerProductStateListeners();
    restartProductStateHistory("Initial");
}

void ONYRLimiterAudioProcessor::removeStateListeners()
{
    if (listeningToGestures)
    {
        for (auto* parameter : getParameters())
            parameter->removeListener(this);
        listeningToGestures = false;
    }
    unregisterProductStateListeners();
}
