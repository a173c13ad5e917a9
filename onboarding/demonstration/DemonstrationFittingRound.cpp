// The panel's side of the guided fitting: one web-service round per request of the guide's
// fitting loop, the round's "fitting_choice" item, the close of the fitting, and the report of a
// failed adjustment or round.

#include "onboarding/demonstration/DemonstrationChatWiring.h"

#include "services/assistant/fitting/PresetAudition.h"
#include "assistant/panel/AIChatPanel.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "net/LoginUtilities.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "services/presets/QuozFullPresetXml.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

bool isSignInFailure(const juce::String& message)
{
    const auto lower = message.toLowerCase();
    for (const auto* marker : {"401", "token", "signature", "expired", "unauthorized"})
        if (lower.contains(marker))
            return true;
    return false;
}
} // namespace

juce::String DemonstrationPanel::makeFittingSessionId(juce::Random& random)
{
    juce::String hex;
    for (int i = 0; i < 32; ++i)
        hex << juce::String::toHexString(random.nextInt(16));
    // Version 4 in the third group, the variant bits 10xx in the fourth.
    hex = hex.replaceSection(12, 1, "4");
    hex = hex.replaceSection(16, 1, juce::String::toHexString(8 + random.nextInt(4)));
    return hex.substring(0, 8) + "-" + hex.substring(8, 12) + "-" + hex.substring(12, 16) + "-" + hex.substring(16, 20)
           + "-" + hex.substring(20);
}

juce::String DemonstrationPanel::selectedModelCode() const
{
    if (chatPanel == nullptr)
        return {};
    return AIModelConfig::getModel(chatPanel->getSelectedModelIndex()).code;
}

juce::String DemonstrationPanel::currentFullPresetXml() const
{
    if (mainProcessor == nullptr)
        return {};
    return QuozFullPresetXml::buildFromCurrentState(mainProcessor->models().parameters);
}

void DemonstrationPanel::failRequestedRound()
{
    if (chatSession == nullptr || chatSession->getFittingLoop() == nullptr)
        return;
    chatSession->resetIdleTime();
    auto& loop = *chatSession->getFittingLoop();
    if (loop.state != OnyrChat::FittingLoop::State::roundRequested)
        return;
    loop.chat.hideWorking();
    loop.state = OnyrChat::FittingLoop::State::failed;
    loop.host.fittingEnded(loop.chosenVersionId, true);
}

void DemonstrationPanel::requestFittingRound(const OnyrChat::FittingRequest& request)
{
    if (request.votes.empty())
    {
        juce::Random random;
        random.setSeedRandomly();
        fittingSessionId = makeFittingSessionId(random);
    }

    AiPresetRequestRunner::FittingContext context;
    context.sessionId = fittingSessionId;
    if (hearingTestId < 1 && borrowedReferenceId.isNotEmpty())
        context.referenceId = borrowedReferenceId;
    else
        context.hearingTestId = hearingTestId;
    context.modelCode = selectedModelCode();
    context.basePresetXml = currentFullPresetXml();

    if (context.basePresetXml.isEmpty())
    {
        failRequestedRound();
        handleAiRequestFailure(missingStateError, missingStateError, {});
        return;
    }

    startProcessingIndicator();
    lastAdjustmentRequest = request.goal;
    juce::Component::SafePointer<DemonstrationPanel> safe(this);
    requestRunner.requestFittingRound(
        request, context, versionList, [](const juce::String&) {},
        [safe](bool ok, const OnyrChat::FittingRound& round, const AiPresetRequestRunner::FittingAiPreset& preset,
               const juce::String& error) {
            if (safe != nullptr)
                safe->handleFittingResult(ok, round, preset, error);
        });
}

void DemonstrationPanel::handleFittingResult(bool ok, const OnyrChat::FittingRound& round,
                                             const AiPresetRequestRunner::FittingAiPreset& preset,
                                             const juce::String& error)
{
    stopProcessingIndicator();
    if (guideSession == nullptr)
        return;

    if (!ok)
    {
        failRequestedRound();
        handleAiRequestFailure(error, error, {});
        writeFittingFailed(true, juce::jmax(0, hearingTestId));
        return;
    }

    if (preset.presetUuid.isNotEmpty())
    {
        basePresetId = preset.presetId;
        basePresetName = preset.presetName;
        basePresetUuid = preset.presetUuid;
        basePresetXmlHash = preset.presetXmlHash;
        statusCard->title = basePresetName;
    }

    if (chatSession != nullptr)
        chatSession->resetIdleTime();
    auto* loop = chatSession != nullptr ? chatSession->getFittingLoop() : nullptr;
    if (loop != nullptr && loop->state == OnyrChat::FittingLoop::State::roundRequested)
    {
        if (!round.done && !round.candidates.empty() && loop->roundNumber <= 7)
            showFittingRound(*loop, round);
        else
            closeFitting(*loop, round);
    }

    if (round.done)
    {
        writeFittingFailed(false, 0);
        statusCard->status = text("demo_updated_prefix") + basePresetName;
        statusCard->repaint();
        setChatStatus(text("demo_ready"));
    }
}

void DemonstrationPanel::showFittingRound(OnyrChat::FittingLoop& loop, const OnyrChat::FittingRound& round)
{
    ++loop.roundNumber;
    loop.candidates = round.candidates;
    loop.finalRound = round.finalRound;
    loop.feedback.clear();
    loop.roundItemId.clear();
    loop.selectedId.clear();
    loop.heardIds.clear();

    juce::String carriedId;
    juce::StringArray ids, labels, names, descriptions, characters;
    for (size_t i = 0; i < loop.candidates.size(); ++i)
    {
        auto& candidate = loop.candidates[i];
        if (candidate.carried && candidate.versionId.isEmpty())
            candidate.versionId = loop.chosenVersionId;
        if (candidate.label.isEmpty())
            candidate.label = juce::String::charToString(static_cast<juce::juce_wchar>('A' + (i % 26)));
        if (candidate.carried && carriedId.isEmpty())
            carriedId = candidate.id;
        ids.add(candidate.id);
        labels.add(candidate.label);
        names.add(candidate.name);
        descriptions.add(candidate.description);
        characters.add(candidate.character);
    }
    if (carriedId.isNotEmpty())
    {
        loop.selectedId = carriedId;
        loop.heardIds.add(carriedId);
    }

    loop.chat.beforeItems();
    auto& queue = chatPanel->getQueue();
    OnyrChat::ChatItem item;
    item.type = "fitting_choice";
    item.id = queue.makeId("fitting_choice");
    item.group = OnyrChat::FittingLoop::groupForRound(loop.roundNumber);
    item.awaitsResolve = true;
    item.fields.put("option_ids", ids);
    item.fields.put("option_labels", labels);
    item.fields.put("option_names", names);
    item.fields.put("option_descriptions", descriptions);
    item.fields.put("option_characters", characters);
    item.fields.set("carried_id", carriedId);
    item.fields.set("selected_id", loop.selectedId);
    item.fields.put("heard_ids", loop.heardIds);
    item.fields.put("can_choose", false);
    item.fields.put("step", static_cast<std::int64_t>(loop.roundNumber));
    item.fields.put("steps", static_cast<std::int64_t>(3));
    item.fields.set("title_key", loop.roundNumber == 1 ? "fitting_step_1_caps"
                                 : round.finalRound    ? "fitting_step_3_caps"
                                                       : "fitting_step_2_caps");
    item.fields.set("hint_key", round.finalRound        ? "fitting_hint_final"
                                : loop.roundNumber == 1 ? "fitting_hint_first"
                                                        : "fitting_hint_next");
    item.fields.set("submit_label_key", "fitting_vote_submit");
    const auto itemId = item.id;
    queue.enqueueShow(std::move(item));

    loop.roundItemId = itemId;
    loop.state = OnyrChat::FittingLoop::State::roundShown;
    if (round.finalRound)
        loop.host.setInputEnabled(true);
}

void DemonstrationPanel::closeFitting(OnyrChat::FittingLoop& loop, const OnyrChat::FittingRound& round)
{
    loop.chat.hideWorking();
    loop.endRoundItems();
    loop.finalRound = false;

    const auto keep = round.done && round.finalVersionId.isNotEmpty() ? round.finalVersionId : loop.chosenVersionId;
    if (keep.isNotEmpty())
    {
        presetAudition->load(keep);
        loop.chosenVersionId = keep;
    }

    if (round.done && round.feedbackOutcome == "restart")
    {
        loop.restartOffered = true;
        if (round.message.isNotEmpty())
            loop.chat.sayText(round.message, -1.0);
        else
            loop.chat.sayKey("fitting_restart", -1.0);
        loop.chat.sayKey("fitting_restart_offer", 0.0);
        loop.host.setInputEnabled(true);
    }
    else
    {
        loop.restartOffered = false;
        if (round.message.isNotEmpty())
            loop.chat.sayText(round.message, -1.0);
        loop.chat.sayKey("fitting_closing", -1.0);
    }

    loop.state = OnyrChat::FittingLoop::State::finished;
    loop.host.fittingEnded(loop.chosenVersionId, false);
}

void DemonstrationPanel::handleAiRequestFailure(const juce::String& error, const juce::String& message,
                                                const juce::String& generationId)
{
    juce::ignoreUnused(error);
    statusCard->status = text("demo_adjustment_failed");
    statusCard->repaint();
    if (chatPanel == nullptr)
        return;

    chatPanel->setInputEnabled(true);
    setChatStatus(text("demo_error_status"));
    showGenerationId(generationId);
    if (chatSession == nullptr)
        return;

    chatSession->resetIdleTime();
    const bool signIn = isSignInFailure(message);
    auto suffix = signIn ? text("onboarding_guide_ai_error_auth") : text("onboarding_guide_ai_error_recovery");
    suffix = suffix.replace("{support_email}", supportEmailAddress).replace("{community_link}", communityChatLink);
    chatSession->sayText("ai", text("onboarding_guide_ai_error_prefix") + message + suffix, 0.0, {});
    if (!signIn)
    {
        chatSession->sayKey("onboarding_guide_navigate_forward", 0.0, {}, true);
        chatSession->sayControl("navigate_forward", 0.0, {}, false, false);
    }
}
