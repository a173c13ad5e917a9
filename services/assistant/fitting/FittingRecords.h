#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace OnyrChat
{
// One candidate card of a fitting round.
struct FittingCandidate
{
    juce::String id;    // the service's candidate id
    juce::String label; // short card label
    juce::String name;
    juce::String character; // a word for the sound's character
    juce::String description;
    bool carried = false;   // the candidate chosen in the previous round, carried over
    juce::String versionId; // the preset version that auditioning this card loads
};

// One vote: every candidate id of the round in card order, and the one chosen.
struct FittingVote
{
    juce::StringArray shownIds;
    juce::String chosenId;
};

// What the fitting dialogue asks its host to send for the next round.
struct FittingRequest
{
    juce::String goal;              // the listener's words
    std::vector<FittingVote> votes; // every vote of this fitting so far
    juce::String favouriteId;       // the candidate just chosen; empty on the first request
    juce::String chosenVersionId;   // that candidate's version; empty on the first request
    juce::String feedback;          // free feedback collected for this request; empty when none
};

// One answer of the service, as the host hands it to the dialogue's owner.
struct FittingRound
{
    std::vector<FittingCandidate> candidates;
    bool finalRound = false;      // the last round before the final preset
    bool done = false;            // the answer carries the final preset instead of a round
    juce::String finalVersionId;  // the version made from the final preset
    juce::String feedbackOutcome; // the service's verdict on the feedback ("restart", ...)
    juce::String message;         // a line from the service to show in the chat
};
} // namespace OnyrChat
