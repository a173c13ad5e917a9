// The processor's state blob: saving the four trees under "ONYRLimiterState" and bringing the
// whole processor to a loaded state. A blob is parsed and checked in full before anything is
// applied; an unreadable blob changes no tree but still runs the follow-up steps.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/HostTransitions.h"
#include "common/StateKeys.h"

#include "common/BoundedParse.h"
#include "processor/host/OnyrPortEngine.h"
#include "processor/ProcessorServices.h"
#include "processor/ProcessorStateBlob.h"

namespace
{

constexpr const char* forcedStateDefaultsRevision = "2026-07-03-factory-drive-mode-default-v1";

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

juce::ValueTree removedForSaving(juce::ValueTree copy, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        copy.removeProperty(name, nullptr);
    return copy;
}

void appendTree(juce::XmlElement& root, const juce::ValueTree& tree, const char* tag)
{
    if (auto xml = tree.createXml())
    {
        if (tag != nullptr)
            xml->setTagName(tag);
        root.addChildElement(xml.release());
    }
}

} // namespace

void ONYRLimiterAudioProcessor::markForcedStateDefaultsCurrent()
{
    parameters.state.setProperty("forced_state_defaults_revision", forcedStateDefaultsRevision, nullptr);
}

void ONYRLimiterAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    if (parameterRouter != nullptr)
    {
        parameterRouter->flushPendingChanges();
        parameters.state.setProperty("macro_router_state", parameterRouter->serializeToBlob(), nullptr);
    }

    juce::XmlElement root(ProcessorStateBlob::rootTag);
    auto main = parameters.copyState();
    if (!static_cast<bool>(main.getProperty("persist_device_selection", false)))
    {
        main.removeProperty("selected_device_uuid", nullptr);
        main.removeProperty("selected_device_name", nullptr);
    }
    main.removeProperty("effective_tier", nullptr);
    appendTree(root, main, nullptr);
    if (convolutionTree != nullptr)
        appendTree(root, removedForSaving(convolutionTree->copyState(), {"server_profile_fetch_status"}),
                   ProcessorStateBlob::correctionTag);
    if (crossfeedTree != nullptr)
        appendTree(root, crossfeedTree->copyState(), ProcessorStateBlob::crossfeedTag);
    if (postDspTree != nullptr)
        appendTree(root, postDspTree->copyState(), ProcessorStateBlob::postEqTag);
    copyXmlToBinary(root, destination);
}

void ONYRLimiterAudioProcessor::applyLoadedTrees(const juce::ValueTree& main, const juce::ValueTree& correction,
                                                 const juce::ValueTree& crossfeed, const juce::ValueTree& postEq)
{
    if (main.isValid())
        parameters.replaceState(main);
    if (correction.isValid() && convolutionTree != nullptr)
    {
        convolutionTree->replaceState(correction);
        convolutionTree->state.setProperty("server_profile_fetch_status", juce::String(), nullptr);
    }
    if (crossfeed.isValid() && crossfeedTree != nullptr)
        crossfeedTree->replaceState(crossfeed);
    if (postEq.isValid() && postDspTree != nullptr)
        postDspTree->replaceState(postEq);
}

void ONYRLimiterAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    struct DepthGuard
    {
        std::atomic<int32_t>& depth;
        explicit DepthGuard(std::atomic<int32_t>& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(stateRestoreDepth);
    pendingHistoryLabel.clear();
    pendingGestureParameter.store(noPendingGesture);
    cancelPendingUpdate();

    // 1. Parse and check everything before any tree changes.
    {
        const auto parsed = ProcessorStateBlob::parse(data, sizeInBytes);
        auto sanitise = [](const juce::ValueTree& tree, juce::AudioProcessorValueTreeState* owner) {
            return owner != nullptr ? ProcessorStateBlob::sanitised(tree, owner->state.getType(), *owner)
                                    : juce::ValueTree();
        };
        applyLoadedTrees(sanitise(parsed.main, &parameters), sanitise(parsed.correction, convolutionTree.get()),
                         sanitise(parsed.crossfeed, crossfeedTree.get()), sanitise(parsed.postEq, postDspTree.get()));
    }

    // 2. One-off revision defaults.
    applyRevisionDefaults();
    auto& state = parameters.state;
    if (state.getProperty("forced_state_defaults_revision").toString() != forcedStateDefaultsRevision)
    {
        if (auto* factoryDriveMode = parameters.getParameter("factory_drive_mode"))
            factoryDriveMode->setValue(factoryDriveMode->getDefaultValue());
        if (parameterRouter != nullptr)
        {
            parameterRouter->loadBuiltInDefaults();
            state.setProperty("macro_router_state", parameterRouter->serializeToBlob(), nullptr);
        }
        state.setProperty("forced_state_defaults_revision", forcedStateDefaultsRevision, nullptr);
    }

    // A plug-in's restored state never switches the demonstration player on: the player would
    // take the place of the host's track.
    if (auto* demo = parameters.getRawParameterValue("demoPlayerEnabled"))
        setDemoPlayerActive(!pluginDeliverable && demo->load() > 0.5f);

    // 3. The macro router follows its stored text.
    if (parameterRouter != nullptr)
    {
        const auto routerText = state.getProperty("macro_router_state").toString();
        // The toggles' loaded states first, so the router applies its toggle targets with them.
        parameterRouter->syncMacroControlStateFromVTS();
        if (routerText.isNotEmpty())
            if (auto xml = BoundedParse::parseXml(routerText))
                parameterRouter->loadFromValueTree(juce::ValueTree::fromXml(*xml));
        parameterRouter->syncMacroControlStateFromVTS();
    }

    // 4. Migrations and the inbox see the loaded state later, on the message thread.
    {
        juce::MessageManager::callAsync([this, alive = life.watch()] {
            if (!alive.isAlive())
                return;
            if (const auto& refresh = ProcessorServices::installed().refresh)
                refresh(*this);
        });
    }

    // 5. The working snapshot, the mirrors and the managers take every loaded value.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            if (parameters.getParameter(ranged->getParameterID()) == ranged)
                parameterUpdateManager.updateParameter(ranged->getParameterID(),
                                                       ranged->convertFrom0to1(ranged->getValue()));
    bypassOnOfflineRender.store(static_cast<bool>(state.getProperty("bypass_on_offline_render", true)));
    {
        const auto* macroEnabled = parameters.getRawParameterValue("macro_enabled");
        tellStagesMacrosOn(macroEnabled != nullptr && macroEnabled->load() > 0.5f);
    }
    if (convolutionProcessor != nullptr && convolutionTree != nullptr)
        convolutionProcessor->initializeParameterManager();
    if (crossfeedManager != nullptr && crossfeedTree != nullptr)
    {
        crossfeedManager->initializeFromVTS(*crossfeedTree);
        if (crossfeedProcessor != nullptr)
            crossfeedProcessor->takeOverManagerSnapshot();
    }
    if (convolutionProcessor != nullptr)
        convolutionProcessor->reloadProfilesFromVTS(false);
    if (postDspProcessor != nullptr && postDspTree != nullptr)
    {
        postDspProcessor->getManager().initializeFromVTS(*postDspTree);
        postDspProcessor->reloadCorrectionFromVTS(true);
    }

    // 6. The in-processor chain starts afresh at its next block (requests only: the audio thread
    //    may be running it) and settles.
    limiterChain.multibandResetRequest.store(true);
    limiterChain.holdFilterClearRequest.store(true);
    limiterChain.parametersChanged.store(true);
    requestSettlingTransition();

    // 7. Engine selection and the engine's copy of everything.
    syncCoreEngineFromState();
    crossfeedSimplePinActive.store(isCrossfeedSimplePinEnabled());
    if (portEngine != nullptr)
    {
        portEngine->bridge.resyncAllParameters();
        portEngine->bridge.resyncMacroRouter();
        postEngineCommand(ONYR_CMD_CROSSFEED_REPREPARE, 0.0);
        postEngineCommand(ONYR_CMD_RESET_RUNTIME, 0.0);
    }
    crossfeedPinRecheckRequested.store(true);
    triggerAsyncUpdate();

    // 8. Listeners follow the replaced trees; the history starts again from the loaded state.
    unregisterProductStateListeners();
    registerProductStateListeners();
    restartProductStateHistory("Loaded state");
    notifyProductStateActionStateChanged();

    // The first block after the restore already runs the restored designs (a host may render
    // at once, as after reopening a session): the processor is prepared again now.
    if (preparedOnce.load(std::memory_order_acquire) && !resetGuard)
        hostTransitions->prepareRestoredState();

    if (isMessageThread())
        applyPendingLatency();
    else
    {
        latencyUpdatePending.store(true);
        triggerAsyncUpdate();
    }
}

juce::String ONYRLimiterAudioProcessor::personalSoundTestFile()
{
    return parameters.copyState().getProperty(StateKeys::personalSoundTestFile.name).toString();
}

void ONYRLimiterAudioProcessor::setPersonalSoundTestFile(const juce::String& path)
{
    auto copy = parameters.copyState();
    if (path.isNotEmpty())
        copy.setProperty(StateKeys::personalSoundTestFile.name, path, nullptr);
    else
        copy.removeProperty(StateKeys::personalSoundTestFile.name, nullptr);
    parameters.replaceState(copy);
}
