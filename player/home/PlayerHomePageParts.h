#pragma once
// The operations the desktop and the mobile home page share, written once with the pages'
// differences as parameters: copying the player's state into the hero card, the continue-card pool,
// the current-sound card's inputs, the hearing-test card's state and preview, the profile names and
// the low-drive hint, and the adaptive-drive card's model. Message thread only.

#include "processor/player/PlayerController.h"
#include "player/home/PlayerHomeBindings.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "player/home/PlayerHomeTessalyState.h"

#include <memory>
#include <vector>

class ConvolutionProcessor;
class PlayerHomeBasicCard;
class PlayerHomeContinueCard;
class PlayerHomeCurrentSoundCard;
class PlayerHomeHeroCard;
class PlayerHomeTessalyCard;

class PlayerHomeAdaptDriveCard;
class PlayerHomeSoundCard;

namespace PlayerHomePageParts
{
/** The player's notices a home page refreshes its cards on. */
inline constexpr int homeNotices = PlayerController::Relay::queue | PlayerController::Relay::track
                                   | PlayerController::Relay::transport | PlayerController::Relay::history
                                   | PlayerController::Relay::loadedPlaylist | PlayerController::Relay::enabled;

/** The cards both pages own, children of the page's scrolling content. */
struct Cards
{
    Cards();
    ~Cards();

    /** Builds the fixed cards (hero, current sound, hearing test, the hearing sound card, the
        adaptive drive, the crossfeed and headphone sound cards) and adds them to content in that order. */
    void build(juce::Component& content);
    /** Every card's refreshThemeColours. */
    void refreshThemeColours();
    /** The pools' cards, null outside them. */
    PlayerHomeBasicCard* feature(int i) const noexcept;
    PlayerHomeContinueCard* continueCard(int i) const noexcept;

    std::unique_ptr<PlayerHomeHeroCard> hero;
    std::vector<std::unique_ptr<PlayerHomeContinueCard>> continueCards;
    std::unique_ptr<PlayerHomeCurrentSoundCard> currentSound;
    std::unique_ptr<PlayerHomeTessalyCard> tessaly;
    std::unique_ptr<PlayerHomeSoundCard> hearing;
    std::unique_ptr<PlayerHomeAdaptDriveCard> adaptDrive;
    std::unique_ptr<PlayerHomeSoundCard> crossfeed, headphone;
    std::vector<std::unique_ptr<PlayerHomeBasicCard>> features;
};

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

/** The feature cards' inputs: the signal path's correction and crossfeed, and the audio card's
    texts (the balance texts empty, not the simple mode). */
PlayerHomeModelBuilder::FeatureCardState featureCardState(const PlayerHomeSignalFlags& flags,
                                                          const juce::String& audioTitle,
                                                          const juce::String& audioSubtitle,
                                                          const juce::String& audioStatus);

/** Grows the feature-card pool to count cards, each new one added to parent, visible. */
void growFeatureCards(juce::Component& parent, std::vector<std::unique_ptr<PlayerHomeBasicCard>>& pool, size_t count);

/** The current-sound card's inputs, then its relabel. */
void pushCurrentSound(PlayerHomeCurrentSoundCard* card, const juce::String& profile1, const juce::String& profile2,
                      const juce::String& device, bool deviceIsLocal, const std::vector<PlayerHomeSignalPill>& pills);

/** The cleaned names of correction slots 1 and 2 (empty without a correction tree). */
void readProfileNames(const ParameterModel* parameters, juce::String& profile1, juce::String& profile2);

/** Sets the card's hint from the parameters; repaints only on a change. */
void refreshLowDriveHint(PlayerHomeCurrentSoundCard* card, const ParameterModel* parameters);

/** The card's copy of the page's hearing-test state. */
void syncTessalyCard(PlayerHomeTessalyCard* card, const PlayerHomeTessalyFeed& feed);

/** The active hearing-test profile as the card's preview, or a cleared one. */
void updateHearingTestPreview(PlayerHomeTessalyCard* card, ConvolutionProcessor* processor);

/** The adaptive-drive card's model. */
PlayerHomeBasicCardModel adaptDriveModel(const juce::String& title, const juce::String& subtitle, bool levelingOn);

/** The page's cloud mode: the state's "cloud_sync_mode", true when missing. */
bool cloudMode(const StateModel* state);

/** The hearing-test summary's hooks of a page, whose content is repainted with it. */
template <typename Page>
PlayerHomeTessalyFeed::Hooks tessalyHooks(Page& page)
{
    PlayerHomeTessalyFeed::Hooks h;
    h.syncCard = [&page] { page.syncTessalyCardState(); };
    h.relayout = [&page] { page.resized(); };
    h.repaint = [&page] {
        page.repaint();
        if (auto* content = page.getContent())
            content->repaint();
    };
    h.cloudMode = [&page] { return cloudMode(page.getBindings().state); };
    return h;
}

/** What a page runs for its bindings. dspRefreshRunsPreviews: the page's refreshDspState already
    runs the four previews (the mobile page), so a change runs it alone. */
template <typename Page>
PlayerHomeBindings::Hooks bindingHooks(Page& page, bool dspRefreshRunsPreviews)
{
    PlayerHomeBindings::Hooks h;
    h.adaptiveProcessorAttached = [&page](ONYRLimiterAudioProcessor* processor) {
        if (auto* card = page.getAdaptDriveCard())
            card->setAdaptiveProcessor(processor);
    };
    h.limiterTreeAttached = [&page] {
        page.refreshDspState();
        const auto& feed = page.getTessalyFeed();
        page.requestTessalyTestsRefresh(feed.requested && !feed.fetchInFlight && !feed.hasTests);
    };
    h.convolutionTreeAttached = [&page, dspRefreshRunsPreviews] {
        if (auto* card = page.getTessalyCard())
            card->setParameters(page.getBindings().parameters);
        page.refreshDspState();
        if (!dspRefreshRunsPreviews)
            page.updateHearingTestPreview();
    };
    h.convolutionProcessorAttached = [&page] {
        page.updateResponsePreview();
        page.updateHearingTestPreview();
    };
    h.crossfeedTreeAttached = [&page] {
        page.refreshDspState();
        page.updateCrossfeedResponsePreview();
    };
    h.postDSPEQTreeAttached = [&page] {
        page.refreshDspState();
        page.updateHeadphoneCorrectionPreview();
    };
    h.postDSPEQProcessorAttached = [&page] { page.updateHeadphoneCorrectionPreview(); };
    h.driveChanged = [&page] { page.refreshLowDriveHint(); };
    h.parametersChanged = [&page, dspRefreshRunsPreviews] {
        page.refreshDspState();
        if (dspRefreshRunsPreviews)
            return;
        page.updateResponsePreview();
        page.updateCrossfeedResponsePreview();
        page.updateHeadphoneCorrectionPreview();
        page.updateHearingTestPreview();
    };
    h.profileNamesChanged = [&page, dspRefreshRunsPreviews] {
        page.refreshDspState();
        if (dspRefreshRunsPreviews)
            return;
        page.updateResponsePreview();
        page.updateHearingTestPreview();
    };
    return h;
}
} // namespace PlayerHomePageParts
