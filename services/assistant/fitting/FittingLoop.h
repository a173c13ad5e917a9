#pragma once

#include "services/assistant/chat/ChatQueue.h"
#include "services/assistant/fitting/FittingRecords.h"
#include "services/assistant/fitting/PresetAudition.h"

#include <cstdint>
#include <vector>

namespace OnyrChat
{
// A fitting: a short dialogue in rounds on a chat queue. The listener states a goal, auditions
// each round's candidate cards and votes; every vote goes back with the whole history until the
// final preset arrives. The loop keeps the votes, the heard cards and the selection, updates and
// closes the round's items and speaks the lines between rounds. It does not talk to the network
// and does not build a round's items: its owner implements Host (one service call per request)
// and Chat (the loop's voice), and when a round arrives it fills the round members below and
// shows the round's "fitting_choice" item in the group groupForRound(roundNumber).
// Message thread only.
class FittingLoop
{
public:
    // The loop's voice in the conversation.
    class Chat
    {
    public:
        virtual ~Chat() = default;
        // A guide line looked up by key; a negative delay asks for the owner's default pause.
        virtual void sayKey(const juce::String& localeKey, double delaySeconds) = 0;
        virtual void sayText(const juce::String& text, double delaySeconds) = 0;
        virtual void showWorking() = 0;
        virtual void hideWorking() = 0;
        // Called by the owner before it shows a round's items.
        virtual void beforeItems() = 0;
    };

    // The loop's owner.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void requestFittingRound(const FittingRequest& request) = 0;
        virtual void setInputEnabled(bool enabled) = 0;
        virtual juce::String localise(const juce::String& key) const = 0;
        // Makes sure music plays, so that a card can be heard.
        virtual void ensurePlaying() = 0;
        virtual void fittingEnded(const juce::String& versionId, bool failed) = 0;
    };

    enum class State : std::int32_t
    {
        idle = 0,
        roundRequested = 1,
        roundShown = 2,
        cardHeard = 3, // voting allowed
        finished = 4,
        failed = 5
    };

    FittingLoop(ChatQueue& queue, PresetAudition& audition, Chat& chat, Host& host);

    // The group of every chat item of round n: "fitting-round-<n>".
    static juce::String groupForRound(int roundNumber);

    // Begins a fitting; does nothing while one runs (round requested, shown or being heard).
    void start(const juce::String& goal);

    // The listener pressed a card to hear it; unknown ids are ignored.
    void cardPressed(const juce::String& candidateId);

    // The listener voted; unknown ids are ignored.
    void voteSubmitted(const juce::String& candidateId);

    // Closes the round on screen: drops its pending entries and a running pause of it, ends its
    // open items (state ended) and forgets the round's choice item and selection.
    void endRoundItems();

    ChatQueue& queue;
    PresetAudition& audition;
    Chat& chat;
    Host& host;

    State state = State::idle;
    std::int32_t roundNumber = 0; // the round on screen, 1 for the first; 0 before it
    juce::String goal;
    std::vector<FittingVote> votes;
    juce::String favouriteId;                 // the last vote's candidate
    juce::String chosenVersionId;             // and its version
    bool finalRound = false;                  // copied by the owner from the last round
    juce::String feedback;                    // sent with the next request
    bool acceptsFeedback = false;             // the round on screen takes free feedback (set by the owner)
    bool restartOffered = false;              // the service's feedback outcome was "restart"
    std::vector<FittingCandidate> candidates; // the round on screen
    juce::String roundItemId;                 // the round's choice item
    juce::String selectedId;                  // the card pressed last
    juce::StringArray heardIds;               // the cards pressed in this round, once each, first press order

private:
    const FittingCandidate* findCandidate(const juce::String& id) const;
};
} // namespace OnyrChat
