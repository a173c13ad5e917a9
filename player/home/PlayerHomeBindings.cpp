/*
 * Connects a page to parameter trees and processors and turns their changes into hook calls. An
 * attach call first gets itself onto the message thread, then stores its pointer and runs the
 * matching hook; setModels() also compares tree identities to decide what to listen to again.
 * Changes travel from parameterChanged() or the slot watch through raise() into the `pending`
 * bits, and flushPendingChanges() empties these from an async update or the timer. The free
 * functions at the end read names and on/off states for display and keep no state.
 */
#include "player/home/PlayerHomeBindings.h"
#include "common/ProfileNames.h"

#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/HearingProfileSlots.h"

#include <algorithm>
#include <optional>

namespace
{
const std::vector<ParamId> kLimiterParams{Param::limiter_bypass, Param::inputLevelingEnabled, Param::drive};
const std::vector<ParamId> kConvolutionParams{Param::hearingCorrectionEnabled};
const std::vector<ParamId> kDesktopCrossfeedParams{Param::cf_enabled};
const std::vector<ParamId> kMobileCrossfeedParams{
    Param::cf_enabled,           Param::cf_cutoff,           Param::cf_highshelf,
    Param::cf_feedback_param_db, Param::cf_boost_db,         Param::cf_enable_fc,
    Param::cf_approach,          Param::cf_targetSampleRate, Param::cf_legacyWarping};
const std::vector<ParamId> kPostDSPEQParams{Param::postdsp_enabled};

const void* treeOf(const ParameterModel* parameters, PlayerHomeBindings::Tree tree)
{
    // No model gives the same null as a model without this tree, so attaching null compares as a
    // change exactly for the trees that were attached. The cast relies on Tree having the model's
    // own tree numbering.
    return parameters != nullptr ? parameters->treeIdentity(static_cast<int32_t>(tree)) : nullptr;
}

std::optional<float> valueOf(const ParameterModel* parameters, ParamId id)
{
    // An absent parameter stays distinguishable from one whose value is 0.
    if (parameters != nullptr && parameters->holds(id))
        return parameters->value(id);
    return std::nullopt;
}
} // namespace

PlayerHomeBindings::PlayerHomeBindings(juce::Component& owner, PageKind k, Hooks h)
    : page(&owner), kind(k), hooks(std::move(h))
{
}

PlayerHomeBindings::~PlayerHomeBindings()
{
    // Callbacks are stopped before the listening ends. A change arriving from another thread in
    // between can just set a bit in `pending`, as raise() asks for an async update on the message
    // thread only.
    stopTimer();
    cancelPendingUpdate();
    slotWatch.reset();
    for (auto& l : listening)
        l.reset();
}

const std::vector<ParamId>& PlayerHomeBindings::limiterParams()
{
    return kLimiterParams;
}
const std::vector<ParamId>& PlayerHomeBindings::convolutionParams()
{
    return kConvolutionParams;
}
const std::vector<ParamId>& PlayerHomeBindings::crossfeedParams(PageKind k)
{
    return k == PageKind::mobile ? kMobileCrossfeedParams : kDesktopCrossfeedParams;
}
const std::vector<ParamId>& PlayerHomeBindings::postDSPEQParams()
{
    return kPostDSPEQParams;
}

bool PlayerHomeBindings::onMessageThread(std::function<void(PlayerHomeBindings&)> again)
{
    // False means the call has been posted and the caller must return at once. The posted lambda
    // runs the same setter again, which then passes this check. It carries raw pointers, so the
    // objects must still exist when it runs.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return true;
    // The bindings live as long as their page, so the page's safe pointer guards them too.
    juce::MessageManager::callAsync([page = page, self = this, again = std::move(again)] {
        if (page != nullptr)
            again(*self);
    });
    return false;
}

void PlayerHomeBindings::rebind(Tree tree, const std::vector<ParamId>& wanted)
{
    // The old listening goes first and both lists are emptied together, so listened() matches what
    // is registered; for a detached tree both stay empty.
    listening[tree].reset();
    listenedIds[tree].clear();
    if (trees[tree] == nullptr)
        return;
    // Reads `parameters`, so setModels() has to store the new model before it calls here.
    for (const auto id : wanted)
        if (parameters->holds(id))
        {
            listening[tree].add(parameters->handle(id).listen(*this));
            listenedIds[tree].push_back(id);
        }
}

void PlayerHomeBindings::setAdaptiveProcessor(ONYRLimiterAudioProcessor* processor)
{
    if (!onMessageThread([processor](auto& b) { b.setAdaptiveProcessor(processor); }))
        return;
    adaptiveProcessor = processor;
    if (hooks.adaptiveProcessorAttached)
        hooks.adaptiveProcessorAttached(processor);
}

void PlayerHomeBindings::setModels(const ParameterModel* parametersToUse, const StateModel* stateToUse)
{
    if (!onMessageThread([parametersToUse, stateToUse](auto& b) { b.setModels(parametersToUse, stateToUse); }))
        return;
    state = stateToUse;
    // All trees are compared before any is replaced. `parameters` follows the new model object
    // even when every tree is the same; then no listening is redone and no tree hook runs.
    std::array<bool, treeCount> changed{};
    for (size_t t = 0; t < treeCount; ++t)
        changed[t] = treeOf(parametersToUse, static_cast<Tree>(t)) != trees[t];
    parameters = parametersToUse;
    // Indexed by Tree, like `attached` below: both lists must keep the enum's order.
    const std::array<const std::vector<ParamId>*, treeCount> wanted{&kLimiterParams, &kConvolutionParams,
                                                                    &crossfeedParams(kind), &kPostDSPEQParams};
    for (size_t t = 0; t < treeCount; ++t)
        if (changed[t])
        {
            // The watch was made from the previous convolution tree, so it ends before that tree
            // is replaced; a new one follows below if there is a tree to watch.
            if (t == convolution)
                slotWatch.reset();
            trees[t] = treeOf(parameters, static_cast<Tree>(t));
            rebind(static_cast<Tree>(t), *wanted[t]);
        }
    if (changed[convolution] && trees[convolution] != nullptr)
        slotWatch =
            std::make_unique<HearingProfileSlots::Watch>(*parameters, [this](int, HearingProfileSlots::Field field) {
                if (field == HearingProfileSlots::Field::name)
                    raise(pendingProfileNames);
            });
    // The hooks below then see no post-DSP processor until setPostDSPEQProcessor() is called
    // again.
    if (changed[postDSPEQ] && kind == PageKind::mobile)
        postDSPEQProcessor = nullptr;
    updatePolling();
    const std::array<std::function<void()>*, treeCount> attached{
        &hooks.limiterTreeAttached, &hooks.convolutionTreeAttached, &hooks.crossfeedTreeAttached,
        &hooks.postDSPEQTreeAttached};
    // Hooks run after all trees, the watch and the timer are switched, so the first one already
    // sees the whole new state.
    for (size_t t = 0; t < treeCount; ++t)
        if (changed[t] && *attached[t])
            (*attached[t])();
}

void PlayerHomeBindings::setConvolutionProcessor(ConvolutionProcessor* processor)
{
    if (!onMessageThread([processor](auto& b) { b.setConvolutionProcessor(processor); }))
        return;
    convolutionProcessor = processor;
    if (hooks.convolutionProcessorAttached)
        hooks.convolutionProcessorAttached();
}

void PlayerHomeBindings::setPostDSPEQProcessor(PostDSPEQProcessor* processor)
{
    if (!onMessageThread([processor](auto& b) { b.setPostDSPEQProcessor(processor); }))
        return;
    postDSPEQProcessor = processor;
    if (hooks.postDSPEQProcessorAttached)
        hooks.postDSPEQProcessorAttached();
}

void PlayerHomeBindings::attachProcessor(std::optional<ViewModels> models, ONYRLimiterAudioProcessor* processor)
{
    // The models go first: on a mobile page setModels() may clear postDSPEQProcessor, which the
    // last call here sets. The stages are looked up on the calling thread, even when the setters
    // post themselves.
    setModels(models ? &models->parameters : nullptr, models ? &models->state : nullptr);
    if (processor == nullptr)
        return;
    setAdaptiveProcessor(processor);
    setConvolutionProcessor(&processor->models().stages.correction());
    setPostDSPEQProcessor(&processor->models().stages.postEq());
}

void PlayerHomeBindings::raise(unsigned k) noexcept
{
    // Bits of different kinds add up and repeats merge: a drive change, another parameter and a
    // second drive change leave 1 | 2 = 3, which means two refreshes.
    pending.fetch_or(k, std::memory_order_acq_rel);
    // Only the message thread asks for a prompt call; every other thread is picked up by the poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void PlayerHomeBindings::parameterChanged(ParamId id, float)
{
    raise(id == Param::drive ? pendingDrive : pendingParameters);
}

bool PlayerHomeBindings::hasPendingChanges() const noexcept
{
    return pending.load(std::memory_order_acquire) != 0;
}

void PlayerHomeBindings::flushPendingChanges()
{
    // Takes and clears all bits in one step, so a change raised while the hooks run is kept for
    // the next flush.
    const auto kinds = pending.exchange(0, std::memory_order_acq_rel);
    if (kinds == 0)
        return;
    // A refresh may destroy the page (a test, a host closing it): stop once it is gone.
    const auto alive = page;
    if ((kinds & pendingDrive) != 0 && hooks.driveChanged)
        hooks.driveChanged();
    // Tested through the local copy, because the members, `page` included, may be gone with the
    // page after a hook.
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
    const bool anyTree = std::any_of(trees.begin(), trees.end(), [](auto* tree) { return tree != nullptr; });
    // A running timer is left alone, so attaching another tree does not push back the next poll.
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
    // The later of the two separators counts: "a/b\Left [id=7]" becomes "Left [id=7]" here and
    // "Left" below. The tag is searched from its leading space, and at index 0 it is kept, as
    // cutting there would leave no name.
    const int separator = std::max(name.lastIndexOfChar('/'), name.lastIndexOfChar('\\'));
    if (separator >= 0)
        name = name.substring(separator + 1);
    const int tag = name.indexOf(" [id=");
    if (tag >= 1)
        name = name.substring(0, tag).trim();
    return ProfileNames::readable(name.trim());
}

bool shouldShowLowDriveHint(const ParameterModel* parameters)
{
    if (parameters == nullptr || !parameters->hasTree(ONYR_TREE_MAIN))
        return false;
    // An absent leveling value does not hide the hint; the drive value then decides.
    if (const auto leveling = valueOf(parameters, Param::inputLevelingEnabled); leveling && *leveling > 0.5f)
        return false;
    const auto drive = valueOf(parameters, Param::drive);
    return drive && *drive < 0.5f;
}

PlayerHomeSignalFlags PlayerHomeSignalFlags::read(const ParameterModel* parameters)
{
    PlayerHomeSignalFlags f;
    const auto onPair = [parameters](ParamId id, bool& present, bool& on) {
        const auto value = valueOf(parameters, id);
        present = value.has_value();
        on = present && *value >= 0.5f;
    };
    onPair(Param::hearingCorrectionEnabled, f.correctionPresent, f.correctionOn);
    onPair(Param::cf_enabled, f.crossfeedPresent, f.crossfeedOn);
    onPair(Param::inputLevelingEnabled, f.levelingPresent, f.levelingOn);
    onPair(Param::postdsp_enabled, f.headphonePresent, f.headphoneOn);
    // The parameter is a bypass, so its sense is reversed: below 0.5 the limiter is active. When
    // it is absent both flags are false.
    const auto bypass = valueOf(parameters, Param::limiter_bypass);
    f.limiterPresent = bypass.has_value();
    f.limiterActive = f.limiterPresent && *bypass < 0.5f;
    return f;
}
