/*
 * Scripts the guide's side of the onboarding chat. Calls that report preset progress, playback,
 * switch changes, typed text and idle time move a stage value on and append lines, controls and
 * delays to a ChatQueue. The queue reports back as items are shown, changed or revealed, which
 * resets the idle clock, extends the typing bubble or opens the input. A line leaves its pause in
 * lastPause, and the next one spends it as a delay before itself. An attached FittingLoop speaks
 * and asks for rounds through two adapters that lead back to this session.
 */
#include "onboarding/demonstration/DemonstrationSession.h"

#include "services/assistant/chat/AssistantSession.h"

#include <algorithm>
#include <utility>

namespace OnyrChat
{
namespace
{
// A group is what cancelGroup can withdraw together. Holding lines go when the bubble goes, the
// post-AI items go when another adjustment arrives, and the nudge has a group of its own so that
// it can be withdrawn while the controls before it stay.
const juce::String kDefaultGroup;
const juce::String kHoldingGroup = "ai-wait";
const juce::String kPostAiGroup = "post-ai";
const juce::String kPostAiNudgeGroup = "post-ai-nudge";
} // namespace

// The queue and host are kept as plain pointers and must outlive the session, whose destructor
// still calls the queue. The adapters are made here so that attachFittingLoop can hand them over
// at any later time.
DemonstrationSession::DemonstrationSession(ChatQueue& q, Host& h) : queue(&q), host(&h)
{
    queue->addListener(this);
    fittingChat = std::make_unique<FittingChat>(*this);
    fittingHost = std::make_unique<FittingHost>(*this);
}

DemonstrationSession::~DemonstrationSession()
{
    queue->removeListener(this);
}

// The returned reference holds until another loop is attached or the session is destroyed. Without
// this call fittingLoop stays null, and the script takes the flows without fitting.
FittingLoop& DemonstrationSession::attachFittingLoop(PresetAudition& audition)
{
    fittingLoop = std::make_unique<FittingLoop>(*queue, audition, *fittingChat, *fittingHost);
    return *fittingLoop;
}

// Reading time in seconds, kept between 2.5 and 8. A text of 100 characters gives 2.0 + 3.0 = 5.0;
// 10 characters give 2.3, raised to 2.5; 300 give 11.0, cut to 8.0.
double DemonstrationSession::automaticPause(const juce::String& text)
{
    const auto codePoints = static_cast<double>(text.length());
    if (codePoints == 0.0)
        return 2.5;
    return std::min(8.0, std::max(2.5, 2.0 + 0.03 * codePoints));
}

// Busy means that a round has been asked for or is on screen. A loop that is idle, finished or
// failed is not busy, and neither is a missing one, so a true result also guarantees that
// fittingLoop can be dereferenced.
bool DemonstrationSession::loopBusy() const noexcept
{
    if (fittingLoop == nullptr)
        return false;
    const auto state = fittingLoop->state;
    return state == FittingLoop::State::roundRequested || state == FittingLoop::State::roundShown
           || state == FittingLoop::State::cardHeard;
}

bool DemonstrationSession::fittingWanted() const
{
    return fittingLoop != nullptr && host->usesFitting();
}

// Spends the pause the previous item asked for. Before the first item there is nothing to wait
// for; after that, a pause of 0.0 still gives a beat of 0.5 seconds. The delay joins the given
// group, so cancelling the group withdraws it too.
void DemonstrationSession::pauseDelay(const juce::String& group)
{
    if (!hasLastPause)
        return;
    queue->enqueueDelay(lastPause > 0.0 ? lastPause : 0.5, group);
}

// ---------------------------------------------------------------------------------------------
// Line primitives

juce::String DemonstrationSession::sayKey(const juce::String& key, double seconds, const juce::String& group,
                                          bool pauseBefore)
{
    if (seconds < 0.0)
        seconds = automaticPause(host->localise(key));
    // The bubble is closed before the delay is queued, so that the closing does not have to wait
    // for that delay.
    hideTyping();
    if (pauseBefore)
        pauseDelay(group);

    auto item = makeTextItem("ai", {}, key);
    item.id = queue->makeId("text");
    item.group = group;
    const auto id = item.id;
    queue->enqueueShow(std::move(item));
    hasLastPause = true;
    lastPause = seconds;
    return id;
}

// Like sayKey, but for text that is already composed. A user's own message gets no delay in front,
// so it is not held back by the pause of the guide's last line.
juce::String DemonstrationSession::sayText(const juce::String& sender, const juce::String& text, double seconds,
                                           const juce::String& group, bool unprompted)
{
    if (seconds < 0.0)
        seconds = automaticPause(text);
    hideTyping();
    if (sender != "user")
        pauseDelay(group);

    auto item = makeTextItem(sender, text, {});
    item.id = queue->makeId("text");
    item.group = group;
    if (unprompted)
        item.fields.put("unprompted", true);
    const auto id = item.id;
    queue->enqueueShow(std::move(item));
    hasLastPause = true;
    lastPause = seconds;
    return id;
}

// Queues an interactive item whose type is the control id. It is marked as awaiting a resolve, and
// the preset card takes the preset name and version as they are at the time of this call, not when
// it is shown.
juce::String DemonstrationSession::sayControl(const juce::String& controlId, double seconds, const juce::String& group,
                                              bool sameRow, bool pauseBefore)
{
    hideTyping();
    if (pauseBefore)
        pauseDelay(group);

    ChatItem item;
    item.type = controlId;
    item.id = queue->makeId(controlId);
    item.group = group;
    item.awaitsResolve = true;
    if (sameRow)
        item.fields.put("same_row", true);
    // A control a hand reaches for keeps room under it for a nudge said later by itself, which
    // then shows without moving it.
    if (controlId != "preset_summary_card")
        item.fields.put("room_below", true);
    else
    {
        item.fields.set("preset_name", presetName);
        const auto versionId = host->currentPresetVersionId();
        if (versionId.isNotEmpty())
            item.fields.set("version_id", versionId);
    }
    const auto id = item.id;
    queue->enqueueShow(std::move(item));
    hasLastPause = true;
    lastPause = seconds;
    return id;
}

// Saying the same notice twice in a row gives one item: if the text is unchanged and nothing was
// queued after it, the earlier id is returned. Once another item has followed, the same text is
// said again.
juce::String DemonstrationSession::notice(const juce::String& text, double seconds)
{
    idleSeconds = 0.0;
    if (text == lastNoticeText && lastNoticeId.isNotEmpty() && lastItemId() == lastNoticeId)
        return lastNoticeId;
    lastNoticeText = text;
    lastNoticeId = sayText("ai", text, seconds, kDefaultGroup);
    return lastNoticeId;
}

juce::String DemonstrationSession::lastItemId() const
{
    // Pending entries come after the shown ones, so the newest item is the last pending show.
    // Delays and updates are passed over because they add no item.
    for (auto it = queue->pending.rbegin(); it != queue->pending.rend(); ++it)
        if (it->kind == ChatQueue::Entry::Kind::show)
            return it->item.id;
    return queue->shownItems.empty() ? juce::String() : queue->shownItems.back().id;
}

void DemonstrationSession::notice(const juce::String& localeKey)
{
    notice(host->localise(localeKey), -1.0);
}

// ---------------------------------------------------------------------------------------------
// Typing bubble and holding lines

void DemonstrationSession::showTyping()
{
    if (holdingItemId.isNotEmpty())
        return;
    ChatItem item;
    item.type = "generating";
    item.id = queue->makeId("generating");
    item.group = kDefaultGroup;
    item.awaitsResolve = true;
    holdingItemId = item.id;
    queue->enqueueShow(std::move(item));
}

void DemonstrationSession::hideTyping()
{
    if (holdingItemId.isEmpty())
        return;
    // The queued holding lines are withdrawn first, as they would otherwise update a bubble that
    // is gone. The id is cleared before resolve, so a change reported during that call no longer
    // matches the bubble in itemChanged.
    queue->cancelGroup(kHoldingGroup);
    const auto id = holdingItemId;
    holdingItemId.clear();
    holdingLines.clear();
    holdingLinesSent = 0;
    queue->resolve(id, {});
}

// Turns the bubble into a progress line, opening one if needed, and starts the chain of holding
// lines that keeps a long wait alive.
void DemonstrationSession::showProgressLine(const juce::String& text)
{
    idleSeconds = 0.0;
    showTyping();
    holdingLines = juce::StringArray(text);
    pauseDelay(kDefaultGroup);
    ChatFields update;
    update.put("lines", holdingLines);
    update.put("show_dots", false);
    queue->enqueueUpdate(holdingItemId, update, kDefaultGroup);
    hasLastPause = true;
    lastPause = 1.0;
    holdingIndex = 0;
    queueNextHoldingLine();
}

// Queues one more line for the bubble. With the pause of 1.0 left by showProgressLine, the first
// has 12 + 1 = 13 seconds of delay before it; the later ones have 12.5, since itemChanged sets the
// pause to zero. The index stops at 7, so from then on the last text is repeated.
void DemonstrationSession::queueNextHoldingLine()
{
    if (holdingItemId.isEmpty())
        return;
    queue->enqueueDelay(12.0, kHoldingGroup);
    pauseDelay(kHoldingGroup);

    auto lines = holdingLines;
    lines.add(host->localise("ai_holding_bubble_" + juce::String(std::min(holdingIndex, 7))));
    // The expected line count is how itemChanged recognises that this very update has arrived.
    holdingLinesSent = static_cast<size_t>(lines.size());
    ChatFields update;
    update.put("lines", lines);
    queue->enqueueUpdate(holdingItemId, update, kHoldingGroup);
}

void DemonstrationSession::itemShown(const ChatItem&)
{
    idleSeconds = 0.0;
}

void DemonstrationSession::itemChanged(const ChatItem& item)
{
    if (item.id != holdingItemId || holdingItemId.isEmpty() || holdingLinesSent == 0)
        return;
    juce::StringArray lines;
    if (const auto* value = item.fields.find("lines"))
        if (const auto* list = std::get_if<juce::StringArray>(value))
            lines = *list;
    // Changes with another line count are not the awaited one. After showProgressLine the bubble
    // first changes to one line while two are expected, so nothing happens; when the second line
    // arrives the counts agree, and the next holding line is queued.
    if (static_cast<size_t>(lines.size()) != holdingLinesSent)
        return;
    holdingLines = lines;
    lastPause = 0.0;
    ++holdingIndex;
    queueNextHoldingLine();
}

// Runs an item's callback once, when it leaves the revealing state. The callback is moved out and
// erased before it runs, so it may register others without disturbing the entry in use.
void DemonstrationSession::itemStateChanged(const ChatItem& item, ItemState previous)
{
    if (previous != ItemState::revealing)
        return;
    const auto found = revealCallbacks.find(item.id);
    if (found == revealCallbacks.end())
        return;
    auto callback = std::move(found->second);
    revealCallbacks.erase(found);
    if (callback)
        callback();
}

// ---------------------------------------------------------------------------------------------
// The script

void DemonstrationSession::startGuide(int demoStep)
{
    idleSeconds = 0.0;
    if (demoStep < 1 || demoStep > 4 || stage != NotStarted)
        return;

    // With fitting available online, the opening does not wait for a preset, as the user can be
    // asked about music meanwhile.
    if (fittingLoop != nullptr && !host->isOffline() && host->usesFitting())
    {
        startFittingOpening();
    }
    else if (generating)
    {
        stage = Welcomed;
        sayKey("onboarding_guide_welcome_generating", 0.0, kDefaultGroup, true);
    }
    else if (presetIsReady)
    {
        if (host->isOffline())
            startOfflineReadyFlow();
        else if (fittingWanted())
            startFittingOpening();
        else
            startOnlineReadyFlow();
    }
    else
    {
        // Nothing is said yet; presetReady goes on from here.
        stage = AwaitingPreset;
    }
}

// During the fitting opening, a goal typed too early now starts the fitting. If there is none but
// the question has been revealed, the input is opened again, which matters after presetError has
// closed it.
void DemonstrationSession::presetGenerating()
{
    idleSeconds = 0.0;
    generating = true;
    if (inFittingRange())
    {
        if (stage != FittingOpening)
            return;
        if (pendingGoal.isNotEmpty())
        {
            // The member is emptied before beginFitting, which stores the goal there again if the
            // preset is still not ready.
            const auto goal = std::exchange(pendingGoal, {});
            beginFitting(goal);
        }
        else if (musicQuestionShown)
        {
            host->setInputEnabled(true);
        }
        return;
    }
    // startGuide will begin with the fitting opening in this case, so no bubble is put up ahead of
    // it.
    if (stage == NotStarted && fittingLoop != nullptr && !host->isOffline() && host->usesFitting())
        return;
    showTyping();
}

void DemonstrationSession::presetReady(const juce::String& name)
{
    idleSeconds = 0.0;
    generating = false;
    presetIsReady = true;
    presetName = name;

    if (inFittingRange())
    {
        if (pendingGoal.isNotEmpty())
        {
            const auto goal = std::exchange(pendingGoal, {});
            // In the Fitting stage beginFitting has already said its lines and was only waiting
            // for the preset, so the loop starts directly. In the other stages the lines are still
            // to be said, and beginFitting does both.
            if (stage == Fitting)
            {
                if (fittingLoop != nullptr)
                    fittingLoop->start(goal);
            }
            else
            {
                beginFitting(goal);
            }
        }
        else if (stage == FittingOpening && musicQuestionShown)
        {
            host->setInputEnabled(true);
        }
        return;
    }

    hideTyping();
    // Before the guide starts, the preset is only noted; startGuide finds presetIsReady set and
    // picks the flow itself.
    if (stage == NotStarted)
        return;
    if (host->isOffline())
        startOfflineReadyFlow();
    else if (fittingWanted())
        startFittingOpening();
    else
        startOnlineReadyFlow();
}

void DemonstrationSession::presetError(const juce::String& message)
{
    idleSeconds = 0.0;
    generating = false;
    if (inFittingRange())
    {
        pendingGoal.clear();
        // A fitting that was still waiting for its preset goes back to the opening, so that a new
        // attempt can ask for a goal again. A busy loop keeps its stage.
        if (stage == Fitting && !loopBusy())
            stage = FittingOpening;
        host->setInputEnabled(false);
    }
    sayText("ai",
            host->localise("onboarding_guide_preset_error_prefix") + message
                + host->localise(host->hasHearingTest() ? "onboarding_guide_preset_error_suffix_after_test"
                                                        : "onboarding_guide_preset_error_suffix"),
            0.0, kDefaultGroup);
}

void DemonstrationSession::presetNotKept(const juce::String& reason)
{
    idleSeconds = 0.0;
    sayText("ai", reason, 0.0, kDefaultGroup);
}

// The numbers are the waits after each item: 2 seconds before the card, 1 before the second line,
// 1 before the play control.
void DemonstrationSession::startOnlineReadyFlow()
{
    sayKey("onboarding_guide_preset_ready_1", 2.0, kDefaultGroup, true);
    sayControl("preset_summary_card", 1.0, kDefaultGroup, false, true);
    sayKey("onboarding_guide_preset_ready_2", 1.0, kDefaultGroup, true);
    sayControl("play_control", 0.0, kDefaultGroup, false, true);
    stage = AwaitingFirstPlay;
    // Playback may have started before the control was offered. The next part is then queued at
    // once, and continueAfterFirstPlay does the same for an early toggle, so the script cannot
    // wait for something already done.
    if (firstPlayDone)
        continueAfterFirstPlay();
}

void DemonstrationSession::startOfflineReadyFlow()
{
    sayText("ai",
            host->localise("onboarding_guide_offline_preset_ready_prefix") + presetName
                + host->localise("onboarding_guide_offline_preset_ready_suffix"),
            2.0, kDefaultGroup);
    sayControl("preset_summary_card", 1.0, kDefaultGroup, false, true);
    // The play control comes last: a line after it would scroll the chat and move the control
    // from under the hand that is reaching for it.
    sayKey("onboarding_guide_offline_play_nudge", 0.0, kDefaultGroup, true);
    sayControl("play_control", 0.0, kDefaultGroup, false, true);
    stage = AwaitingFirstPlay;
    if (firstPlayDone)
        continueAfterFirstPlay();
}

void DemonstrationSession::startFittingOpening()
{
    sayKey("fitting_intro", 4.0, kDefaultGroup, true);
    const auto questionId = sayKey("fitting_music_question", 0.0, kDefaultGroup, true);
    // The input opens only when the question has been revealed, and not if the fitting has begun
    // or a goal is already waiting. musicQuestionShown is set in either case, because
    // presetGenerating and presetReady rely on it to open the input later.
    revealCallbacks[questionId] = [this] {
        musicQuestionShown = true;
        if (stage == FittingOpening && pendingGoal.isEmpty())
            host->setInputEnabled(true);
    };
    stage = FittingOpening;
}

void DemonstrationSession::playbackStarted()
{
    idleSeconds = 0.0;
    if (!firstPlayDone)
    {
        firstPlayDone = true;
        if (stage == AwaitingFirstPlay)
            continueAfterFirstPlay();
    }
    // Runs on every start, not just the first, since playing again is also the awaited reaction to
    // an AI adjustment.
    handlePostAiInteraction();
}

void DemonstrationSession::toggleChanged(int mode)
{
    idleSeconds = 0.0;
    // Only mode 1 counts as the first toggle, while a change to any mode counts as a reaction to
    // an adjustment below.
    if (mode == 1 && !firstToggleDone)
    {
        firstToggleDone = true;
        if (stage == AwaitingFirstToggle)
            continueAfterFirstToggle();
    }
    handlePostAiInteraction();
}

void DemonstrationSession::continueAfterFirstPlay()
{
    queue->enqueueDelay(3.0, kDefaultGroup);
    if (host->isOffline())
    {
        sayKey("onboarding_guide_offline_toggle_prompt", 2.0, kDefaultGroup, true);
        sayControl("original_personal_toggle", 0.0, kDefaultGroup, false, true);
    }
    else
    {
        sayKey("onboarding_guide_first_play_prompt", 2.0, kDefaultGroup, true);
        sayControl("original_personal_toggle", 1.6, kDefaultGroup, false, true);
    }
    stage = AwaitingFirstToggle;
    if (firstToggleDone)
        continueAfterFirstToggle();
}

void DemonstrationSession::continueAfterFirstToggle()
{
    // Offline the script ends here with the way forward and the input is not opened. Online it
    // goes on to the comparison, where typed requests are possible.
    if (host->isOffline())
    {
        queue->enqueueDelay(2.0, kDefaultGroup);
        sayKey("onboarding_guide_offline_complete", 0.0, kDefaultGroup, true);
        sayKey("onboarding_guide_offline_sync_prompt", 0.0, kDefaultGroup, true);
        sayKey("onboarding_guide_navigate_forward", 0.0, kDefaultGroup, true);
        sayControl("navigate_forward", 0.0, kDefaultGroup, false, false);
        stage = OfflineComplete;
        return;
    }
    queue->enqueueDelay(3.0, kDefaultGroup);
    sayKey("onboarding_guide_first_toggle_1", 3.2, kDefaultGroup, true);
    const auto secondId = sayKey("onboarding_guide_first_toggle_2", 3.2, kDefaultGroup, true);
    sayKey("onboarding_guide_first_toggle_3", 3.2, kDefaultGroup, true);
    // Typing is allowed from the second line on, without waiting for the third.
    revealCallbacks[secondId] = [this] { host->setInputEnabled(true); };
    stage = Comparing;
}

// Shows the message, then decides who it is for. The result is true when the fitting has dealt
// with it, and false when it is an ordinary chat message or a goal that must wait for a preset.
bool DemonstrationSession::handleUserMessage(const juce::String& text)
{
    idleSeconds = 0.0;
    sayText("user", text, 0.0, kDefaultGroup);
    userHasTyped = true;

    if (fittingLoop == nullptr || !inFittingRange() || (stage == FittingOpening && !host->usesFitting()))
    {
        showTyping();
        return false;
    }

    const auto loopState = fittingLoop->state;
    // A typed message can start a new fitting after a failure, or after a finished one that
    // offered a restart.
    const bool mayRestart = loopState == FittingLoop::State::failed
                            || (loopState == FittingLoop::State::finished && fittingLoop->restartOffered);
    if (stage == FittingOpening || (stage == FittingEnded && mayRestart))
    {
        if (presetIsReady || generating)
        {
            beginFitting(text);
            return true;
        }
        // No preset exists and none is being made, so the goal is kept until presetGenerating or
        // presetReady picks it up.
        pendingGoal = text;
        return false;
    }

    const bool roundOnScreen =
        loopState == FittingLoop::State::roundShown || loopState == FittingLoop::State::cardHeard;
    // Feedback is collected while a round is on screen. Two messages, "warmer" and "less bass",
    // become one text with a line break between them. At other times the message stays in the chat
    // but does not reach the loop.
    if (fittingLoop->acceptsFeedback && roundOnScreen && text.isNotEmpty())
    {
        if (fittingLoop->feedback.isNotEmpty())
            fittingLoop->feedback << "\n";
        fittingLoop->feedback << text;
        fittingChat->sayKey("fitting_feedback_noted", 0.0);
    }
    return true;
}

// Closes the input, announces the fitting and starts the loop if the preset is ready. Otherwise
// the goal waits in pendingGoal behind a typing bubble until presetReady starts the loop.
void DemonstrationSession::beginFitting(const juce::String& goal)
{
    host->setInputEnabled(false);
    stage = Fitting;
    sayKey("fitting_building", -1.0, kDefaultGroup, true);
    sayKey("fitting_explain_first", -1.0, kDefaultGroup, true);
    if (presetIsReady)
    {
        if (fittingLoop != nullptr)
            fittingLoop->start(goal);
        return;
    }
    pendingGoal = goal;
    if (holdingItemId.isEmpty())
    {
        pauseDelay(kDefaultGroup);
        showTyping();
        hasLastPause = true;
        lastPause = 0.0;
    }
}

// Ends a running fitting from outside. The loop's items are closed and its state set to finished
// before the end is reported, and the flag keeps fittingEnded from adding its closing line and
// forward control.
void DemonstrationSession::abandonFitting()
{
    pendingGoal.clear();
    if (!loopBusy())
        return;
    suppressFittingClose = true;
    fittingLoop->chat.hideWorking();
    fittingLoop->endRoundItems();
    fittingLoop->state = FittingLoop::State::finished;
    fittingHost->fittingEnded(fittingLoop->chosenVersionId, false);
    suppressFittingClose = false;
}

void DemonstrationSession::aiAdjustmentApplied(const juce::String& text)
{
    notice(text, 2.5);
    idleSeconds = 0.0;
    hideTyping();
    postAiState = 1;
    // The count is compared before it is raised: the first two calls see 0 and 1 and leave the
    // input alone, the third sees 2 and closes it.
    if (aiAdjustmentCount++ >= 2)
        host->setInputEnabled(false);
    // Items still queued from the previous adjustment are dropped, so that two sets of controls do
    // not follow one another.
    queue->cancelGroup(kPostAiNudgeGroup);
    queue->cancelGroup(kPostAiGroup);

    sayControl("preset_summary_card", 1.0, kPostAiGroup, false, true);
    sayKey("onboarding_guide_ai_adjustment_followup", 2.0, kPostAiGroup, true);
    sayControl("play_control", 2.0, kPostAiGroup, false, true);
    sayControl("original_personal_toggle", 2.0, kPostAiGroup, true, false);
    // The nudge's delay goes into the post-AI group, not the nudge's own. It therefore stays in
    // the queue when the nudge alone is cancelled, and handlePostAiInteraction counts on that.
    pauseDelay(kPostAiGroup);
    const auto nudge = aiAdjustmentCount < 2    ? "onboarding_guide_post_ai_nudge_1"
                       : aiAdjustmentCount == 2 ? "onboarding_guide_post_ai_nudge_2nd_pass"
                                                : "onboarding_guide_post_ai_nudge_final";
    sayKey(nudge, 2.0, kPostAiNudgeGroup, false);
}

// Reacts to the first play or switch change after an adjustment. State 1 means that the reaction
// is awaited and 2 that it has been answered, so further plays add nothing until
// aiAdjustmentApplied sets 1 again.
void DemonstrationSession::handlePostAiInteraction()
{
    if (postAiState != 1)
        return;
    postAiState = 2;
    const auto removed = queue->cancelGroup(kPostAiNudgeGroup);
    queue->enqueueDelay(2.0, kPostAiGroup);
    const auto key = aiAdjustmentCount < 2    ? "onboarding_guide_navigate_forward_after_ai_1"
                     : aiAdjustmentCount == 2 ? "onboarding_guide_navigate_forward_after_ai_2"
                                              : "onboarding_guide_navigate_forward_after_ai_final";
    // If the nudge was still waiting, its delay remains queued and no other is added. If nothing
    // was removed, the nudge has already gone out and its own pause is spent here.
    sayKey(key, 0.0, kPostAiGroup, removed == 0);
    sayControl("navigate_forward", 0.0, kPostAiGroup, false, false);
}

void DemonstrationSession::sayNudge(const juce::String& key)
{
    sayText("ai", host->localise(key), 0.0, kDefaultGroup, true);
    idleSeconds = 0.0;
}

// Expects one call per second, as each adds 1.0. The count is reset by shown items and by the
// user's actions, and a nudge is held back while the queue has work, a preset is missing or being
// made, or the fitting is under way.
void DemonstrationSession::idleTick()
{
    idleSeconds += 1.0;
    if (queue->currentReveal().has_value() || !queue->pending.empty())
        return;
    if (generating || !presetIsReady || inFittingRange())
        return;

    if (host->isOffline())
    {
        if (!idleNudgeGiven && idleSeconds >= 15.0)
        {
            idleNudgeGiven = true;
            sayNudge("onboarding_guide_offline_skip_nudge");
        }
        return;
    }

    // The first nudge comes after 20 quiet seconds and later ones after 45. Which one is said
    // depends on the first step not yet done; once the user has played, toggled and typed, none is
    // left to say.
    if (idleSeconds < (idleNudgeGiven ? 45.0 : 20.0))
        return;
    idleNudgeGiven = true;
    if (!firstPlayDone)
        sayNudge("onboarding_guide_idle_before_play");
    else if (!firstToggleDone)
        sayNudge("onboarding_guide_idle_before_toggle");
    else if (!userHasTyped)
        sayNudge("onboarding_guide_idle_after_comparison");
}

// Returns the session to its state before startGuide, dropping queued items and reveal callbacks
// with it. The host is not called, so the input stays as it was.
void DemonstrationSession::reset()
{
    queue->clear();
    stage = NotStarted;
    postAiState = 0;
    aiAdjustmentCount = 0;
    generating = presetIsReady = firstPlayDone = firstToggleDone = false;
    userHasTyped = idleNudgeGiven = suppressFittingClose = false;
    presetName.clear();
    holdingItemId.clear();
    pendingGoal.clear();
    lastNoticeText.clear();
    lastNoticeId.clear();
    holdingLines.clear();
    holdingIndex = 0;
    holdingLinesSent = 0;
    hasLastPause = false;
    lastPause = 0.0;
    idleSeconds = 0.0;
    revealCallbacks.clear();
    musicQuestionShown = false;

    if (fittingLoop != nullptr)
    {
        // The loop is emptied in place instead of being replaced, so the reference given out by
        // attachFittingLoop remains valid.
        auto& loop = *fittingLoop;
        loop.state = FittingLoop::State::idle;
        loop.roundNumber = 0;
        loop.goal.clear();
        loop.votes.clear();
        loop.favouriteId.clear();
        loop.chosenVersionId.clear();
        loop.finalRound = false;
        loop.feedback.clear();
        loop.acceptsFeedback = false;
        loop.restartOffered = false;
        loop.candidates.clear();
        loop.roundItemId.clear();
        loop.selectedId.clear();
        loop.heardIds.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// The fitting loop's adapters

void DemonstrationSession::FittingChat::sayKey(const juce::String& key, double seconds)
{
    session->sayKey(key, seconds, kDefaultGroup, true);
}

void DemonstrationSession::FittingChat::sayText(const juce::String& text, double seconds)
{
    session->sayText("ai", text, seconds, kDefaultGroup);
}

void DemonstrationSession::FittingChat::showWorking()
{
    if (session->holdingItemId.isNotEmpty())
        return;
    // The pending pause is spent before the bubble and then set to zero, so the line after it
    // waits just the 0.5 second beat.
    session->pauseDelay(kDefaultGroup);
    session->showTyping();
    session->hasLastPause = true;
    session->lastPause = 0.0;
}

void DemonstrationSession::FittingChat::hideWorking()
{
    session->hideTyping();
}

// Prepares for items the loop queues itself: the bubble closes and the last pause is spent here,
// because those items do not pass through the say methods.
void DemonstrationSession::FittingChat::beforeItems()
{
    session->hideTyping();
    session->pauseDelay(kDefaultGroup);
    session->hasLastPause = true;
    session->lastPause = 0.0;
}

void DemonstrationSession::FittingHost::requestFittingRound(const FittingRequest& request)
{
    session->host->requestFittingRound(request);
}

void DemonstrationSession::FittingHost::setInputEnabled(bool enabled)
{
    session->host->setInputEnabled(enabled);
}

juce::String DemonstrationSession::FittingHost::localise(const juce::String& key) const
{
    return session->host->localise(key);
}

void DemonstrationSession::FittingHost::ensurePlaying()
{
    session->host->ensurePlaying();
}

void DemonstrationSession::FittingHost::fittingEnded(const juce::String& text, bool failed)
{
    // The stage is set before the closing items and the host call, so a message typed from now on
    // is judged as coming after the fitting.
    session->stage = FittingEnded;
    if (!session->suppressFittingClose && !failed)
    {
        const auto* loop = session->fittingLoop.get();
        // When the loop finished with an offer to start again, the line about moving on is left
        // out, but the forward control is still given. After a failure neither is added.
        const bool restartClosed =
            loop != nullptr && loop->state == FittingLoop::State::finished && loop->restartOffered;
        if (!restartClosed)
            session->sayKey("fitting_move_on", 0.0, kDefaultGroup, true);
        session->sayControl("navigate_forward", 0.0, kDefaultGroup, false, false);
    }
    session->host->fittingEnded(text, failed);
}
} // namespace OnyrChat
