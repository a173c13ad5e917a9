/*
 * Runs a fitting as a request and answer cycle. start empties the record and asks the host for a
 * round, cardPressed loads the pressed card's preset and marks it on the round's item, and
 * voteSubmitted stores the vote, closes the round and asks again. Both handlers look the card up
 * in candidates and reach the chat item through roundItemId, so these must describe the round on
 * screen before a press or vote arrives.
 */
#include "services/assistant/fitting/FittingLoop.h"

namespace OnyrChat
{
FittingLoop::FittingLoop(ChatQueue& q, PresetAudition& a, Chat& c, Host& h) : queue(q), audition(a), chat(c), host(h) {}

juce::String FittingLoop::groupForRound(int n)
{
    return "fitting-round-" + juce::String(n);
}

const FittingCandidate* FittingLoop::findCandidate(const juce::String& id) const
{
    for (const auto& candidate : candidates)
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

void FittingLoop::start(const juce::String& goalText)
{
    // Idle, finished and failed pass, so a new fitting can follow one that has ended.
    if (state == State::roundRequested || state == State::roundShown || state == State::cardHeard)
        return;

    state = State::roundRequested;
    roundNumber = 0;
    goal = goalText;
    votes.clear();
    favouriteId.clear();
    chosenVersionId.clear();
    finalRound = false;
    feedback.clear();
    restartOffered = false;
    candidates.clear();
    roundItemId.clear();
    selectedId.clear();
    heardIds.clear();

    chat.showWorking();
    FittingRequest request;
    request.goal = goal;
    host.requestFittingRound(request);
}

void FittingLoop::cardPressed(const juce::String& candidateId)
{
    const auto* candidate = findCandidate(candidateId);
    if (candidate == nullptr)
        return;

    audition.load(candidate->versionId);
    host.ensurePlaying();

    selectedId = candidateId;
    heardIds.addIfNotAlreadyThere(candidateId);
    state = State::cardHeard;

    // Both lists of marks are sent whole: pressing a, b, then a again gives selected_id a and
    // heard_ids a, b.
    ChatFields update;
    update.set("selected_id", selectedId);
    update.put("heard_ids", heardIds);
    update.put("can_choose", true);
    queue.updateNow(roundItemId, update);
}

void FittingLoop::voteSubmitted(const juce::String& candidateId)
{
    const auto* candidate = findCandidate(candidateId);
    if (candidate == nullptr)
        return;

    FittingVote vote;
    for (const auto& c : candidates)
        vote.shownIds.add(c.id);
    vote.chosenId = candidateId;
    votes.push_back(std::move(vote));
    favouriteId = candidateId;
    // Copied before the queue is touched, because its listeners may run then and candidate points
    // into candidates.
    chosenVersionId = candidate->versionId;

    ChatFields result;
    result.set("choice", candidateId);
    // Has to precede endRoundItems, which clears roundItemId and would end the item without a
    // choice.
    queue.resolve(roundItemId, std::move(result));
    endRoundItems();
    audition.load(chosenVersionId);

    juce::String key;
    if (finalRound)
    {
        host.setInputEnabled(false);
        key = "fitting_finishing";
    }
    else
    {
        // roundNumber still names the round just voted on: 1 picks the tone line, 2 and later the
        // dynamics line.
        key = roundNumber == 1 ? "fitting_explain_tone" : "fitting_explain_dynamics";
    }
    chat.sayKey(key, -1.0);

    state = State::roundRequested;
    chat.showWorking();

    FittingRequest request;
    request.goal = goal;
    request.votes = votes;
    request.favouriteId = favouriteId;
    request.chosenVersionId = chosenVersionId;
    request.feedback = feedback;
    host.requestFittingRound(request);
}

void FittingLoop::endRoundItems()
{
    if (roundNumber == 0)
        return;

    const auto group = groupForRound(roundNumber);
    queue.cancelGroup(group);

    juce::StringArray open;
    for (const auto& item : queue.shownItems)
        if (item.group == group && !isFinalState(item.state))
            open.add(item.id);

    // Each id is looked up again: a listener told of one item's end may change the transcript.
    for (const auto& id : open)
    {
        if (auto* item = queue.findShown(id))
        {
            // A listener told of an earlier item's end may have closed this one already.
            if (isFinalState(item->state))
                continue;
            // Dropping the running show keeps the queue from playing on a reveal for an ended
            // item.
            if (queue.running && queue.running->kind == ChatQueue::Entry::Kind::show && queue.running->id == id)
                queue.running.reset();
            queue.setState(*item, ItemState::ended);
        }
        else
        {
            auto& pending = queue.pending;
            for (auto it = pending.begin(); it != pending.end(); ++it)
                if (it->kind == ChatQueue::Entry::Kind::show && it->item.id == id)
                {
                    // The erase invalidates the iterator, so the walk must stop here.
                    pending.erase(it);
                    break;
                }
        }
    }

    roundItemId.clear();
    selectedId.clear();
    heardIds.clear();
}
} // namespace OnyrChat
