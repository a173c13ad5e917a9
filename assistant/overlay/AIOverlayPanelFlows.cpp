// The overlay's request flows: routing (ask), adjustment (preset), help and tutorial (learn), with
// the busy state, the working line and status, and the watchdog for answers that never come.

#include "assistant/overlay/AIOverlayPanel.h"

#include "services/assistant/fitting/ProcessorPresetLoader.h"
#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "net/TaskManager.h"
#include "services/presets/QuozFullPresetXml.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/HearingProfileSlots.h"
#include "processor/MainParameters.h"

#include <cmath>

namespace
{
juce::String tr(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Cuts the server's test id out of a profile name or path: "Left ear [id=srv-42]" gives "42",
// without the srv- prefix. The last tag wins when the text holds several. The result is empty when
// there is no tag or its closing bracket is missing, and resolveHearingData reads that as no id.
juce::String AIOverlayPanel::serverTestIdOf(const juce::String& profileName)
{
    static const juce::String marker = "[id=srv-";
    const int start = profileName.lastIndexOf(marker);
    if (start < 0)
        return {};
    const auto after = profileName.substring(start + marker.length());
    const int end = after.indexOfChar(']');
    if (end < 0)
        return {};
    return after.substring(0, end).trim();
}

juce::String AIOverlayPanel::modelCode() const
{
    if (chatPanel == nullptr)
        return {};
    return AIModelConfig::getModel(selectedAgentDropdownIndex(chatPanel->getModelSelector())).code;
}

// --- the three fixed sequences ---

void AIOverlayPanel::beginRequest(const juce::String& statusKey, RequestKind kind)
{
    busy = true;
    // A new number turns the callbacks of earlier requests stale. Callers must run beginRequest
    // before they capture requestNumber, or their own answer would be dropped as well.
    ++requestNumber;
    requestKind = kind;
    const juce::int64 limit = kind == RequestKind::route      ? routeLimitMs
                              : kind == RequestKind::help     ? helpLimitMs
                              : kind == RequestKind::tutorial ? tutorialLimitMs
                                                              : adjustLimitMs;
    // The watchdog looks once a second, so a request can run up to about a second past its limit
    // before it is given up.
    requestDeadlineMs = systemNowMs() + limit;
    if (requestWatchdog != nullptr)
        requestWatchdog->startTimer(1000); // checkRequestDeadline once a second

    if (chatPanel != nullptr)
    {
        chatPanel->setInputEnabled(false);
        if (chatSession != nullptr)
            chatSession->showWorking();
        chatPanel->setStatusText(tr(statusKey));
    }
    startStatusAnimation(statusKey);
}

// Undoes beginRequest. The answer handlers call it before they show anything, and runRouteDecision
// depends on that order: the follow-up request it starts would otherwise be refused as busy.
void AIOverlayPanel::finishRequest()
{
    busy = false;
    requestKind = RequestKind::none;
    if (requestWatchdog != nullptr)
        requestWatchdog->stopTimer();
    stopStatusAnimation();
    if (chatPanel == nullptr)
        return;
    if (chatSession != nullptr)
    {
        chatSession->working = false;
        chatSession->holdingActive = false;
        chatSession->holdingElapsed = 0.0;
        chatSession->endWorkingItem();
    }
    chatPanel->setInputEnabled(true);
    chatPanel->setStatusText(tr("ai_panel_status_ready"));
}

bool AIOverlayPanel::refuseWhileBusy()
{
    if (!busy)
        return false;
    if (chatPanel != nullptr)
        chatSayAi(tr("ai_panel_already_processing"), {});
    return true;
}

// An empty id leaves the earlier one in place, so the report link keeps pointing at the last
// answer that had one.
void AIOverlayPanel::storeGenerationId(const juce::String& id)
{
    if (chatPanel != nullptr && id.isNotEmpty())
        chatPanel->setLastGenerationId(id);
}

void AIOverlayPanel::checkRequestDeadline()
{
    if (!busy || systemNowMs() < requestDeadlineMs)
        return;
    // Read before finishRequest, which sets requestKind to none; read afterwards, a timed-out
    // adjustment would not reach onRequestFailed.
    const bool adjustment = requestKind == RequestKind::adjust;
    const auto message = tr("ai_panel_request_timeout");
    finishRequest(); // also makes the late answer, should it come, a stale one
    showErrorMessage(message);
    if (adjustment && onRequestFailed && getParentComponent() != nullptr)
        onRequestFailed(message);
}

// --- ask: routing ---

void AIOverlayPanel::submitRouted(const juce::String& text)
{
    if (!isCloudMode() || refuseWhileBusy())
        return;
    beginRequest("ai_panel_status_routing", RequestKind::route);
    // The reply carries a weak reference and the request's number: the first covers an overlay
    // deleted meanwhile, the second an answer overtaken by a timeout or a newer request. Both are
    // tested inside runOnMessageThread, right before use, as either can change while the call
    // waits.
    TaskManager::getInstance().network()->aiRouteIntent(
        text, hasAdjustedThisSession,
        [weak = juce::WeakReference<AIOverlayPanel>(this), number = requestNumber, text](const AIRouteResult& route) {
            runOnMessageThread([weak, number, text, route] {
                if (auto* self = weak.get(); self != nullptr && self->isCurrentRequest(number))
                    self->runRouteDecision(text, route);
            });
        });
}

// Turns the routing answer into a request on the same text. Help and tutorial need a successful
// answer with that intent; anything else, a failed routing call included, becomes an adjustment.
// If the mode was switched or the overlay closed during the wait, the text goes no further.
void AIOverlayPanel::runRouteDecision(const juce::String& text, const AIRouteResult& route)
{
    finishRequest();
    if (mode != AIPanelMode::autoRoute || !isOpen)
        return;

    if (route.success && route.intent == "help")
    {
        if (chatPanel != nullptr)
            chatSaySystem(tr("ai_panel_routed_help"), "ai_panel_routed_help");
        submitHelpQuery(text);
        return;
    }
    if (route.success && route.intent == "tutorial")
    {
        if (chatPanel != nullptr)
            chatSaySystem(tr("ai_panel_routed_tutorial"), "ai_panel_routed_tutorial");
        submitTutorialRequest(text, true);
        return;
    }

    // The default recipe stays unless the route names a prompt version; its three values are then
    // taken together, so a recipe is not mixed from both sources.
    auto selection = defaultAgentSelection();
    if (route.success && route.prompt_version.isNotEmpty())
        selection = {route.prompt_version, route.feedback, route.dual_pass};

    // Two passes outrank the feedback: dual pass with feedback "good" announces the deep
    // adjustment, "good" alone the fine one and everything else the full one.
    const juce::String key = selection.dualPass             ? "ai_panel_routed_adjust_deep"
                             : selection.feedback == "good" ? "ai_panel_routed_adjust_fine"
                                                            : "ai_panel_routed_adjust_full";
    if (chatPanel != nullptr)
        chatSaySystem(tr(key), key);
    submitGoal(text, &selection);
}

// --- preset: adjustment ---

bool AIOverlayPanel::resolveHearingData(juce::String& reference, int& testId) const
{
    // Collects up to two ways to name the hearing data: a reference from slot 0 and a local test
    // id. The id starts as hearingTestId and is replaced when slot 0 carries a server id that a
    // listed test shares. If slot 0 names "a7" and test 12 has testId "A7", testId becomes 12.
    reference.clear();
    testId = hearingTestId;
    if (hostState && models.parameters.hasTree(ONYR_TREE_HEARING_CORRECTION))
    {
        const HearingProfileSlots slots(models.parameters, nullptr);
        reference = slots.reference(0).trim();
        auto serverId = serverTestIdOf(slots.path(0));
        if (serverId.isEmpty())
            serverId = serverTestIdOf(slots.name(0));
        if (serverId.isNotEmpty())
            for (const auto& test : hearingTests)
                if (test.id >= 1 && test.testId.equalsIgnoreCase(serverId))
                {
                    testId = test.id;
                    break;
                }
    }
    return reference.isNotEmpty() || testId > 0;
}

void AIOverlayPanel::submitGoal(const juce::String& text, const AgentSelection* selection)
{
    if (!isCloudMode() || refuseWhileBusy())
        return;

    // The checks from here to beginRequest can end the call, so they come first: nothing has been
    // made busy yet and no finishRequest is owed. Without hostState there is no state to build on
    // and the goal is refused.
    const auto baseState = hostState ? QuozFullPresetXml::buildFromCurrentState(models.parameters) : juce::String();
    if (baseState.isEmpty())
    {
        if (chatPanel != nullptr)
            chatSayAi(tr("ai_panel_state_error"), {});
        return;
    }

    juce::String reference;
    int testId = 0;
    if (!resolveHearingData(reference, testId))
    {
        if (chatPanel != nullptr)
            chatSayAi(tr("ai_panel_no_test_error"), {});
        return;
    }

    beginRequest("ai_panel_status_processing", RequestKind::adjust);
    startHoldingBubbles();

    AiPresetRequestRunner::AdjustRequest request;
    request.goal = text;
    request.basePresetXml = baseState;
    request.modelCode = modelCode();
    if (selection != nullptr)
    {
        request.promptVersion = selection->promptVersion;
        request.feedback = selection->feedback;
        request.dualPass = selection->dualPass;
    }
    else
    {
        // With no routed recipe the picker decides. getAgent clamps its argument, so -1 for no
        // selection gives row 0.
        const auto& agent = AIAgentConfig::getAgent(chatPanel != nullptr ? chatPanel->getSelectedAgentIndex() : 0);
        request.promptVersion = agent.promptVersion;
        request.feedback = agent.feedback;
        request.dualPass = agent.dualPass;
    }
    lastRequestDualPass = request.dualPass;
    // One of the two is filled in, not both: a test id is sent when there is no reference.
    if (reference.isNotEmpty())
        request.averageProfileRef = reference;
    else
        request.hearingTestId = testId;

    // The runner delivers nothing once it (a member of this overlay) is gone.
    const auto number = requestNumber;
    // The preview is an interim message: it leaves the request busy, with its deadline running,
    // until the result callback arrives.
    presetRunner.adjust(
        request, tr("ai_panel_pass1_analyzing"),
        [this, number](const juce::String& preview) {
            if (!isCurrentRequest(number))
                return;
            chatSayAi(tr("ai_panel_pass1_header") + "\n" + preview, {});
        },
        [this, number](const AiPresetRequestRunner::AdjustResult& result) {
            if (isCurrentRequest(number))
                handleAdjustResult(result);
        });
}

// Without a processor there is nothing to load into and the call counts as success, so the owner
// still gets onPresetApplied with the file.
bool AIOverlayPanel::loadReturnedPreset(const juce::File& file, juce::String& error)
{
    if (processor == nullptr)
        return true;
    return ProcessorPresetLoader::loadFile(*processor, file.getFullPathName(), error);
}

void AIOverlayPanel::handleAdjustResult(const AiPresetRequestRunner::AdjustResult& result)
{
    if (chatSession != nullptr)
    {
        chatSession->holdingActive = false;
        chatSession->holdingElapsed = 0.0;
    }
    finishRequest();

    juce::String failure;
    // Success takes two steps, the server's result and the local load. If the load fails, failure
    // keeps the loader's text; if the server failed, its user message is preferred to the raw
    // error.
    bool ok = result.success;
    if (ok && !loadReturnedPreset(result.preset_file, failure))
        ok = false; // a preset that did not load was not applied
    else if (!ok)
        failure = result.ai_user_message.isNotEmpty() ? result.ai_user_message : result.error;

    const bool withParent = getParentComponent() != nullptr;
    if (!ok)
    {
        if (chatPanel != nullptr)
        {
            storeGenerationId(result.generation_id);
            showErrorMessage(failure);
        }
        if (onRequestFailed && withParent)
            onRequestFailed(failure);
        return;
    }

    hasAdjustedThisSession = true;
    if (chatPanel != nullptr)
    {
        juce::String text;
        if (lastRequestDualPass && result.has_pass1_preview)
            text << tr("ai_panel_pass2_header");
        // The bold mark is closed here but not opened, so the translated prefix has to carry the
        // opening pair of asterisks.
        text << tr(result.is_new_preset ? "ai_panel_created_preset_prefix" : "ai_panel_updated_preset_prefix")
             << result.preset_name << "**\n\n";
        const auto summary = result.ai_user_message.isNotEmpty() ? result.ai_user_message : result.ai_change_summary;
        if (summary.isNotEmpty())
            text << summary << "\n\n";
        text << tr("ai_panel_preset_applied");
        if (result.is_legacy)
            text << "\n\n" << tr("ai_panel_legacy_raw_profile_notice");
        chatSayAi(text, {});
        storeGenerationId(result.generation_id);
    }
    if (onPresetApplied && withParent)
        onPresetApplied(result.preset_file, result.preset_name);
}

// --- help ---

void AIOverlayPanel::submitHelpQuery(const juce::String& text)
{
    if (!isCloudMode() || refuseWhileBusy())
        return;
    beginRequest("ai_panel_status_thinking", RequestKind::help);
    TaskManager::getInstance().network()->aiHelpChat(
        text, "QUOZ", modelCode(),
        [weak = juce::WeakReference<AIOverlayPanel>(this), number = requestNumber](const AIChatResponse& response) {
            runOnMessageThread([weak, number, response] {
                if (auto* self = weak.get(); self != nullptr && self->isCurrentRequest(number))
                    self->handleAIChatResponse(response);
            });
        });
}

void AIOverlayPanel::handleAIChatResponse(const AIChatResponse& response)
{
    finishRequest();
    if (chatPanel == nullptr)
        return;
    if (response.success)
    {
        chatSayAi(response.response, {});
        storeGenerationId(response.generation_id);
    }
    else
    {
        showErrorMessage(response.error);
    }
}

// --- learn: tutorials ---

void AIOverlayPanel::submitTutorialRequest(const juce::String& text, bool routed)
{
    if (!isCloudMode() || refuseWhileBusy())
        return;
    beginRequest("ai_panel_status_building_tutorial", RequestKind::tutorial);

    const auto model = routed ? juce::String("sonnet_5_5") : modelCode();
    auto manifest = targetManifestProvider ? targetManifestProvider() : juce::var();
    // A missing or unusable manifest becomes an object with an empty "targets" object, so the
    // request keeps its shape. The juce::var objects take over the two raw allocations by
    // reference count.
    if (!manifest.isObject())
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("targets", juce::var(new juce::DynamicObject()));
        manifest = juce::var(object);
    }

    juce::String profile = "advanced_editor";
    juce::String editorMode = "Advanced";
    // The value is rounded to the nearest whole number: 0.6 gives 1 and the simple editor, 1.5
    // gives 2 and the essentials editor. Other results, or a missing parameter, keep the advanced
    // defaults above.
    if (models.parameters.holds(Param::editor_mode))
    {
        const int rounded = (int) std::lround(models.parameters.value(Param::editor_mode));
        if (rounded == 1)
        {
            profile = "simple_editor";
            editorMode = "Simple";
        }
        else if (rounded == 2)
        {
            profile = "essentials_editor";
            editorMode = "Essentials";
        }
    }

    TaskManager::getInstance().network()->generateTutorial(
        text, AppConstants::applicationVersion, manifest, profile, editorMode, model,
        [weak = juce::WeakReference<AIOverlayPanel>(this),
         number = requestNumber](const TutorialGenerateResult& result) {
            if (auto* self = weak.get(); self != nullptr && self->isCurrentRequest(number))
                self->handleTutorialResult(result);
        });
}

void AIOverlayPanel::handleTutorialResult(const TutorialGenerateResult& result)
{
    finishRequest();
    if (chatPanel == nullptr)
        return;
    if (!result.success)
    {
        storeGenerationId(result.generation_id);
        // A blocked request that comes with a text is answered in the assistant's voice; other
        // failures, or a block without text, show as errors.
        if (result.safety_blocked && result.error.isNotEmpty())
            chatSayAi(result.error, {});
        else
            showErrorMessage(result.error);
        return;
    }

    juce::String line;
    line << "**" << tr("ai_panel_tutorial_started_prefix") << result.title << "**";
    if (result.description.isNotEmpty())
        line << "\n\n" << result.description;
    chatSayAi(line, {});
    if (chatSession != nullptr)
    {
        // The play button follows as a separate line with a delay of 2.0. Its action is
        // "play_tutorial:", the id, a colon and the title. The title can contain colons itself, as
        // in "play_tutorial:demo:EQ: the basics", so only the first two may be taken as
        // separators.
        OnyrChat::AssistantSession::Later later;
        later.delay = 2.0;
        later.actions.push_back({tr("ai_panel_play_tutorial"), "play_tutorial:" + result.id + ":" + result.title});
        chatSession->deferredLines.push_back(std::move(later));
        startChatClockIfNeeded();
    }
    storeGenerationId(result.generation_id);
}
