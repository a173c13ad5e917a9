#pragma once
// Pure functions that turn the player's state and the sound chain's switches into the home
// pages' records: continue-listening cards, signal-path pills and feature cards. Every text is
// looked up in the current language when built, so callers rebuild after a language change.
// Message thread only.

#include "processor/player/PlayerController.h"
#include "player/home/PlayerHomeModels.h"

#include <vector>

namespace PlayerHomeModelBuilder
{
/** Which stages exist ("available") and which are switched on. */
struct SignalPathState
{
    bool adaptiveGainAvailable = false;
    bool adaptiveGainOn = false;
    bool profileEqAvailable = false;
    bool profileEqOn = false;
    bool limiterAvailable = false;
    bool limiterOn = false;
    bool crossfeedAvailable = false;
    bool crossfeedOn = false;
    bool correctiveEqAvailable = false;
    bool correctiveEqOn = false;
};

struct FeatureCardState
{
    bool hearingActive = false;
    bool crossfeedAvailable = false;
    bool crossfeedEnabled = false;
    juce::String audioTitle, audioSubtitle, audioStatus;
    juce::String balanceTitle, balanceSubtitle, balanceStatus;
    bool simpleMode = false;
};

/** The loaded playlist, the up-next summary, the history and the queue, at most maxCards of them
    (duplicates of title and eyebrow dropped); the four fallback cards when none could be added. */
std::vector<PlayerHomeListeningCard> buildContinueListeningCards(PlayerController& controller, int maxCards);
/** The title, else the file's name without extension, else empty. */
juce::String trackTitle(const PlayerController::Track& track);
/** The number followed by " track" when it is 1, else " tracks", in the current language. */
juce::String trackCountText(int count);
PlayerHomeListeningCard makeTrackListeningCard(const PlayerController::Track& track, const juce::String& eyebrow);
/** The artist, else the name of the file's folder (the file's name at the root), else "Local Library". */
juce::String trackSubtitle(const PlayerController::Track& track);
std::vector<PlayerHomeSignalPill> buildSignalPills(const SignalPathState& state, bool simpleMode);
/** The seven feature cards; the first three are the pages' primary sound cards. */
std::vector<PlayerHomeBasicCardModel> buildFeatureCards(const FeatureCardState& state);
} // namespace PlayerHomeModelBuilder
