#include "player/home/PlayerHomeBindings.h"
#include "common/ProfileNames.h"

#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/HearingProfileSlots.h"

#include <algorithm>
#include <optional>

namespace
{
const juce::StringArray kLimiterParams{ParamIds::limiter_bypass, ParamIds::inputLevelingEnabled, ParamIds::drive};
const juce::StringArray kConvolutionParams{ParamIds::hearingCorrectionEnabled};
const juce::StringArray kDesktopCrossfeedParams{ParamIds::cf_enabled};
const juce::StringArray kMobileCrossfeedParams{
    ParamIds::cf_enabled,           ParamIds::cf_cutoff,           ParamIds::cf_highshelf,
    ParamIds::cf_feedback_param_db, ParamIds::cf_boost_db,         ParamIds::cf_enable_fc,
    ParamIds::cf_approach,          ParamIds::cf_targetSampleRate, ParamIds::cf_legacyWarping};
const juce::StringArray kPostDSPEQParams{ParamIds::postdsp_enabled};

void addListenerIfPresent(juce::AudioProcessorValueTreeState* tree,
                          juce::AudioProcessorValueTreeState::Listener* listener, const juce::String& id,
                          juce::StringArray& registered)
{
    if (tree == nullptr || listener == nullptr || tree->getParameter(id) == nullptr)
        return;
    tree->addParameterListener(id, listener);
    registered.add(id);
}

void removeListeners(juce::AudioProcessorValueTreeState* tree, juce::AudioProcessorValueTreeState::Listener* listener,
                     juce::StringArray& registered)
{
    if (tree != nullptr)
        for (const auto& id : registered)
            tree->removeParameterListener(id, listener);
    registered.clear();
}

std::optional<float> rawValue(juce::AudioProcessorValueTreeState* tree, const char* id)
{
    if (tree != nullptr)
        if (auto* value = tree->getRawParameterValue(id))
            return value->load();
    return std::nullopt;
}
} // namespace

PlayerHomeBindings::PlayerHomeBindings(juce::Component& owner, PageKind k, Hooks h)
    : page(&owner), kind(k), hooks(std::move(h))
{
}

PlayerHomeBindings::~PlayerHomeBindings()
{
    stopTimer();
    cancelPendingUpdate();
    removeListeners(limiterVTS, this, limiterParamIds);
    detachConvolutionTree();
    removeListeners(crossfeedVTS, this, crossfeedParamIds);
    removeListeners(postDSPEQVTS, this, postDSPEQParamIds);
}

const juce::StringArray& PlayerHomeBindings::limiterParams()
{
    return kLimiterParams;
}
const juce::StringArray& PlayerHomeBindings::convolutionParams()
{
    return kConvolutionParams;
}
const juce::StringArray& PlayerHomeBindings::crossfeedParams(PageKind k)
{
    return k == PageKind::mobile ? kMobileCrossfeedParams : kDesktopCrossfeedParams;
}
const juce::StringArray& PlayerHomeBindings::postDSPEQParams()
{
    return kPostDSPEQParams;
}

bool PlayerHomeBindings::onMessageThread(std::function<void(PlayerHomeBindings&)> again)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return true;
    // The bindings live as long as their page, so the page's safe pointer guards them too.
    juce::MessageManager::callAsync([page = page, self = this, again = std::move(again)] {
        if (page != nullptr)
            again(*self);
    });
    return false;
}

void PlayerHomeBindings::rebind(juce::AudioProcessorValueTreeState*& field, juce::StringArray& ids,
                                const juce::StringArray& wanted, juce::AudioProcessorValueTreeState* tree)
{
    removeListeners(field, this, ids);
    field = tree;
    for (const auto& id : wanted)
        addListenerIfPresent(tree, this, id, ids);
}

void PlayerHomeBindings::setAdaptiveProcessor(ONYRLimiterAudioProcessor* processor)
{
    if (!onMessageThread([processor](auto& b) { b.setAdaptiveProcessor(processor); }))
        return;
    adaptiveProcessor = processor;
    if (hooks.adaptiveProcessorAttached)
        hooks.adaptiveProcessorAttached(processor);
}

void PlayerHomeBindings::setLimiterVTS(juce::AudioProcessorValueTreeState* tree)
{
    if (!onMessageThread([tree](auto& b) { b.setLimiterVTS(tree); }) || tree == limiterVTS)
        return;
    rebind(limiterVTS, limiterParamIds, kLimiterParams, tree);
    updatePolling();
    if (hooks.limiterTreeAttached)
        hooks.limiterTreeAttached();
}

void PlayerHomeBindings::detachConvolutionTree()
{
    slotWatch.reset();
    removeListeners(convolutionVTS, this, convolutionParamIds);
    convolutionVTS = nullptr;
}

void PlayerHomeBindings::setConvolutionVTS(juce::AudioProcessorValueTreeState* tree)
{
    if (!onMessageThread([tree](auto& b) { b.setConvolutionVTS(tree); }) || tree == convolutionVTS)
        return;
    auto* previous = convolutionVTS;
    detachConvolutionTree();
    convolutionVTS = tree;
    if (tree != nullptr)
    {
        slotWatch = std::make_unique<HearingProfileSlots::Watch>(*tree, [this](int, HearingProfileSlots::Field field) {
            if (field == HearingProfileSlots::Field::name)
                raise(pendingProfileNames);
        });
        for (const auto& id : kConvolutionParams)
            addListenerIfPresent(tree, this, id, convolutionParamIds);
    }
    updatePolling();
    if (hooks.convolutionTreeAttached)
        hooks.convolutionTreeAttached(previous);
}

void PlayerHomeBindings::setConvolutionProcessor(ConvolutionProcessor* processor)
{
    if (!onMessageThread([processor](auto& b) { b.setConvolutionProcessor(processor); }))
        return;
    convolutionProcessor = processor;
    if (hooks.convolutionProcessorAttached)
        hooks.convolutionProcessorAttached();
}

void PlayerHomeBindings::setCrossfeedVTS(juce::AudioProcessorValueTreeState* tree)
{
    if (!onMessageThread([tree](auto& b) { b.setCrossfeedVTS(tree); }) || tree == crossfeedVTS)
        return;
    rebind(crossfeedVTS, crossfeedParamIds, crossfeedParams(kind), tree);
    updatePolling();
    if (hooks.crossfeedTreeAttached)
        hooks.crossfeedTreeAttached();
}

void PlayerHomeBindings::setPostDSPEQVTS(juce::AudioProcessorValueTreeState* tree)
{
    if (!onMessageThread([tree](auto& b) { b.setPostDSPEQVTS(tree); }) || tree == postDSPEQVTS)
        return;
    removeListeners(postDSPEQVTS, this, postDSPEQParamIds);
    if (kind == PageKind::mobile)
        postDSPEQProcessor = nullptr;
    rebind(postDSPEQVTS, postDSPEQParamIds, kPostDSPEQParams, tree);
    updatePolling();
    if (hooks.postDSPEQTreeAttached)
        hooks.postDSPEQTreeAttached();
}

void PlayerHomeBindings::setPostDSPEQProcessor(PostDSPEQProcessor* processor)
{
    if (!onMessageThread([processor](auto& b) { b.setPostDSPEQProcessor(processor); }))
        return;
    postDSPEQProcessor = processor;
    if (hooks.postDSPEQProcessorAttached)
        hooks.postDSPEQProcessorAttached();
}

void PlayerHomeBindings::attachProcessor(juce::AudioProcessorValueTreeState* mainTree,
                                         ONYRLimiterAudioProcessor* processor)
{
    setLimiterVTS(mainTree);
    if (processor == nullptr)
        return;
    setAdaptiveProcessor(processor);
    setConvolutionVTS(processor->getConvolutionTree());
    setConvolutionProcessor(processor->getConvolutionProcessor());
    setCrossfeedVTS(processor->getCrossfeedTree());
    setPostDSPEQVTS(processor->getPostDSPTree());
    setPostDSPEQProcessor(processor->getPostDSPEQProcessor());
}

void PlayerHomeBindings::raise(unsigned k) noexcept
{
    pending.fetch_or(k, std::memory_order_acq_rel);
    // Only the message thread asks for a prompt call; every other thread is picked up by the poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void PlayerHomeBindings::parameterChanged(const juce::String& parameterId, float)
{
    raise(parameterId == ParamIds::drive ? pendingDrive : pendingParameters);
}

bool PlayerHomeBindings::hasPendingChanges() const noexcept
{
    return pending.load(std::memory_order_acquire) != 0;
}

void PlayerHomeBindings::flushPendingChanges()
{
    const auto kinds = pending.exchange(0, std::memory_order_acq_rel);
    if (kinds == 0)
        return;
    // A refresh may destroy the page (a test, a host closing it): stop once it is gone.
    const auto alive = page;
    if ((kinds & pendingDrive) != 0 && hooks.driveChanged)
        hooks.driveChanged();
    if (alive == nullptr)
        return;
    if ((kinds & pendingParameters) != 0 && hooks.parametersChanged)
        hooks.parametersChanged();
    if (alive == nullptr)
        return;
    if ((kinds & pendingProfileNames) != 0 && hooks.profileNamesChanged)
        hooks.profileNamesChanged();
}

void PlayerHomeBindings::handleAsyncUpdate()
{
    flushPendingChanges();
}

void PlayerHomeBindings::timerCallback()
{
    if (hasPendingChanges())
        flushPendingChanges();
}

void PlayerHomeBindings::updatePolling()
{
    const bool anyTree =
        limiterVTS != nullptr || convolutionVTS != nullptr || crossfeedVTS != nullptr || postDSPEQVTS != nullptr;
    if (anyTree && !isTimerRunning())
        startTimer(pollIntervalMs);
    else if (!anyTree)
        stopTimer();
}

juce::String cleanProfileName(const juce::String& storedName)
{
    if (storedName.isEmpty())
        return {};
    auto name = storedName;
    const int separator = std::max(name.lastIndexOfChar('/'), name.lastIndexOfChar('\\'));
    if (separator >= 0)
        name = name.substring(separator + 1);
    const int tag = name.indexOf(" [id=");
    if (tag >= 1)
        name = name.substring(0, tag).trim();
    return ProfileNames::readable(name.trim());
}

bool shouldShowLowDriveHint(juce::AudioProcessorValueTreeState* mainTree)
{
    if (mainTree == nullptr || mainTree->processor.getParameters().isEmpty())
        return false;
    if (const auto leveling = rawValue(mainTree, ParamIds::inputLevelingEnabled); leveling && *leveling > 0.5f)
        return false;
    const auto drive = rawValue(mainTree, ParamIds::drive);
    return drive && *drive < 0.5f;
}

PlayerHomeSignalFlags PlayerHomeSignalFlags::read(juce::AudioProcessorValueTreeState* limiter,
                                                  juce::AudioProcessorValueTreeState* convolution,
                                                  juce::AudioProcessorValueTreeState* crossfeed,
                                                  juce::AudioProcessorValueTreeState* postDSPEQ)
{
    PlayerHomeSignalFlags f;
    const auto onPair = [](juce::AudioProcessorValueTreeState* tree, const char* id, bool& present, bool& on) {
        const auto value = rawValue(tree, id);
        present = value.has_value();
        on = present && *value >= 0.5f;
    };
    onPair(convolution, ParamIds::hearingCorrectionEnabled, f.correctionPresent, f.correctionOn);
    onPair(crossfeed, ParamIds::cf_enabled, f.crossfeedPresent, f.crossfeedOn);
    onPair(limiter, ParamIds::inputLevelingEnabled, f.levelingPresent, f.levelingOn);
    onPair(postDSPEQ, ParamIds::postdsp_enabled, f.headphonePresent, f.headphoneOn);
    const auto bypass = rawValue(limiter, ParamIds::limiter_bypass);
    f.limiterPresent = bypass.has_value();
    f.limiterActive = f.limiterPresent && *bypass < 0.5f;
    return f;
}
