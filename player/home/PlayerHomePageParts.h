#pragma once
// The operations the desktop and the mobile home page share, written once with the pages'
// differences as parameters: copying the player's state into the hero card, the continue-card pool,
// the current-sound card's inputs, the hearing-test card's state and preview, the profile names and
// the low-drive hint, and the adaptive-drive card's model. Message thread only.

#include "player/PlayerController.h"
#include "player/home/PlayerHomeBindings.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "player/home/PlayerHomeTessalyState.h"

#include <memory>
#include <vector>

class ConvolutionProcessor;
class PlayerHomeContinueCard;
class PlayerHomeCurrentSoundCard;
class PlayerHomeHeroCard;
class PlayerHomeTessalyCard;

namespace PlayerHomePageParts
{
/** What the pages keep of the player. */
struct PlayerState
{
    PlayerController::Track track;
    juce::String playlistName;
    int queueLength = 0;
    bool hasCurrentTrack = false;
    bool isPlaying = false;
};

/** Reads the controller and hands the state to the hero card (when there is one). */
PlayerState readPlayer(PlayerController& controller, PlayerHomeHeroCard* hero);

/** Grows the pool to the models (new cards added to parent, visible), then shows card i with model
    i (seed i + 31 for a placeholder, else i + 5) and hides the rest. */
void syncContinueCards(juce::Component& parent, std::vector<std::unique_ptr<PlayerHomeContinueCard>>& pool,
                       const std::vector<PlayerHomeListeningCard>& models);

PlayerHomeModelBuilder::SignalPathState signalPathState(const PlayerHomeSignalFlags& flags);

/** The current-sound card's inputs, then its relabel. */
void pushCurrentSound(PlayerHomeCurrentSoundCard* card, const juce::String& profile1, const juce::String& profile2,
                      const juce::String& device, bool deviceIsLocal, const std::vector<PlayerHomeSignalPill>& pills);

/** The cleaned names of correction slots 1 and 2 (empty without a tree). */
void readProfileNames(juce::AudioProcessorValueTreeState* correctionTree, juce::String& profile1, juce::String& profile2);

/** Sets the card's hint from the main tree; repaints only on a change. */
void refreshLowDriveHint(PlayerHomeCurrentSoundCard* card, juce::AudioProcessorValueTreeState* mainTree);

/** The card's copy of the page's hearing-test state. */
void syncTessalyCard(PlayerHomeTessalyCard* card, const PlayerHomeTessalyFeed& feed);

/** The active hearing-test profile as the card's preview, or a cleared one. */
void updateHearingTestPreview(PlayerHomeTessalyCard* card, ConvolutionProcessor* processor);

/** The adaptive-drive card's model. */
PlayerHomeBasicCardModel adaptDriveModel(const juce::String& title, const juce::String& subtitle, bool levelingOn);

/** The page's cloud mode: the main tree's "cloud_sync_mode", true when missing. */
bool cloudMode(juce::AudioProcessorValueTreeState* mainTree);
} // namespace PlayerHomePageParts
