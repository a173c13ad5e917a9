#pragma once
// The Home tab of the phone-style layout: a vertically scrolling column of cards showing what is
// playing and what can be resumed, how the sound is shaped now (profile names, signal path, the
// three response previews, the adaptive drive), the hearing-test summary, the assistant, help and
// listening-setup cards and, when an inbox exists, the inbox. Page 0 of the carousel host, which
// builds it, attaches the processor's trees and installs its navigation callbacks.
//
// The page opens nothing itself: a left swipe of 48 px or more over a card, or a tap in the card's
// right-hand 48 px strip, runs the card's callback. A one-second timer requests the first
// hearing-test summary (and again after a sign-in) and refreshes the previews.
//
// Threads: the message thread. setActiveDeviceName, setAudioDeviceSummary, localeChanged, the
// attach operations and the player notices post themselves there; parameter changes reach it
// through PlayerHomeBindings.

#include "common/LocaleListener.h"
#include "processor/player/PlayerController.h"
#include "player/home/PlayerHomeBindings.h"
#include "player/home/PlayerHomePageParts.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "player/home/PlayerHomeTessalyState.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class CustomErrorDialog;
class MobileDspInboxPanel;
class PlayerHomeAdaptDriveCard;
class PlayerHomeBasicCard;
class PlayerHomeContinueCard;
class PlayerHomeCurrentSoundCard;
class PlayerHomeHeroCard;
class PlayerHomeSoundCard;
class PlayerHomeTessalyCard;
class TargetRegistry;
class VerticalOnlyViewport;
namespace Inbox
{
class Registry;
}

class DspPagePlayerHome : public RoundedPanelBase,
                          public Theme::ThemeRefreshable,
                          public LocaleListener,
                          public PlayerController::Relay,
                          private juce::Timer,
                          public PlayerHomeAttachOperations<DspPagePlayerHome>
{
public:
    /** The assistant overlay's auto mode (each request is routed), passed to onOpenAssistant. */
    static constexpr int assistantAutoMode = 3;
    static constexpr int tickMs = 1000;
    /** The feature models of the assistant, learn and listening-setup cards (the Balance model has
        no card on this page). */
    static constexpr int featureSlots[3] = {3, 5, 6};

    /** One actionable card of the content's latest layout. */
    struct SwipeRegion
    {
        juce::Rectangle<int> bounds; // content coordinates
        int action = 0;              // 1 to 9
        int index = -1;              // the feature model for action 7
        int code = 0;                // the listening action for action 8
        juce::String path;           // the file for action 8
    };

    class ScrollContent;

    /** controller: the player whose state the page shows (the process's when null). */
    explicit DspPagePlayerHome(PlayerController* controller = nullptr);
    ~DspPagePlayerHome() override;

    // Navigation callbacks; an empty one is never called.
    std::function<void()> onOpenHearingPersonalization, onOpenCrossfeed, onOpenHeadphoneCorrection, onOpenHearingTest,
        onOpenResponseGraph, onOpenLearn, onOpenAccount, onOpenAdaptiveDrive, onOpenAudioSettings, onOpenInbox;
    std::function<void(int mode)> onOpenAssistant;
    std::function<void(int action, juce::File file)> onListeningAction;

    void attachInbox(Inbox::Registry* registry);

    void setActiveDeviceName(const juce::String& name, bool isLocalDevice);
    void setAudioDeviceSummary(const juce::String& title, const juce::String& details, const juce::String& action);
    void registerDemoTargets(TargetRegistry& registry);

    // Refreshes (message thread).
    void refreshFromPlayerState();
    void scheduleRefreshFromPlayerState();
    void refreshDspState();
    void updateProfileNames();
    void refreshLowDriveHint();
    void updateResponsePreview();
    void updateCrossfeedResponsePreview();
    void updateHeadphoneCorrectionPreview();
    void updateHearingTestPreview();
    void applyFallbackResponsePreview();
    void applyFallbackCrossfeedResponsePreview();
    void applyFallbackHeadphoneCorrectionPreview();
    void requestTessalyTestsRefresh(bool force) { tessaly.requestRefresh(force); }
    void syncTessalyCardState();
    void refreshSectionHeaderStrings();
    void syncPrimarySoundCards();
    void refreshInboxStandingCard();
    void invokeSwipeRegion(const SwipeRegion& region);
    /** The timer's work, callable directly. */
    void tick() { timerCallback(); }

    /** The content height for a content width, as the layout places the cards. */
    int getPreferredContentHeight(int contentWidth) const;

    // Read by the host, the tests and the demonstration targets.
    /** The scrolling content, parent of every card (its gestures are the page's). */
    juce::Component* getContent() const noexcept;
    juce::Viewport* getViewport() const noexcept;
    const std::vector<SwipeRegion>& getSwipeRegions() const noexcept { return swipeRegions; }
    PlayerHomeHeroCard* getHeroCard() const noexcept { return cards.hero.get(); }
    PlayerHomeCurrentSoundCard* getCurrentSoundCard() const noexcept { return cards.currentSound.get(); }
    PlayerHomeTessalyCard* getTessalyCard() const noexcept { return cards.tessaly.get(); }
    PlayerHomeSoundCard* getHearingCard() const noexcept { return cards.hearing.get(); }
    PlayerHomeSoundCard* getCrossfeedCard() const noexcept { return cards.crossfeed.get(); }
    PlayerHomeSoundCard* getHeadphoneCard() const noexcept { return cards.headphone.get(); }
    PlayerHomeAdaptDriveCard* getAdaptDriveCard() const noexcept { return cards.adaptDrive.get(); }
    PlayerHomeBasicCard* getFeatureCard(int i) const noexcept { return cards.feature(i); }
    PlayerHomeContinueCard* getContinueCard(int i) const noexcept { return cards.continueCard(i); }
    MobileDspInboxPanel* getInboxPanel() const noexcept { return inboxPanel.get(); }
    PlayerHomeBasicCard* getInboxStandingCard() const noexcept { return inboxStandingCard.get(); }
    CustomErrorDialog* getTessalyErrorDialog() const noexcept { return tessalyErrorDialog.get(); }
    const PlayerHomeBindings& getBindings() const noexcept { return bindings; }
    const PlayerHomeTessalyFeed& getTessalyFeed() const noexcept { return tessaly; }
    PlayerHomeTessalyFeed& getTessalyFeed() noexcept { return tessaly; }
    const std::vector<PlayerHomeBasicCardModel>& getFeatureModels() const noexcept { return featureModels; }
    const std::vector<PlayerHomeListeningCard>& getContinueModels() const noexcept { return continueModels; }
    const PlayerHomeSignalFlags& getSignalFlags() const noexcept { return signal; }
    const juce::String& getProfileName(int slot) const noexcept { return slot == 0 ? profile1Name : profile2Name; }
    bool isAudioDeviceSummarySet() const noexcept { return audioDeviceSummarySet; }
    const juce::String& getAudioDeviceTitle() const noexcept { return audioDeviceTitle; }
    const juce::String& getAudioDeviceDetails() const noexcept { return audioDeviceDetails; }
    const juce::String& getAudioDeviceAction() const noexcept { return audioDeviceAction; }
    const juce::String& getActiveDeviceName() const noexcept { return activeDeviceName; }
    bool isActiveDeviceLocal() const noexcept { return activeDeviceIsLocal; }
    bool isResponsePreviewShown() const noexcept { return responsePreviewShown; }
    bool hasShownTessalyError() const noexcept { return tessalyErrorShown; }

    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void refreshThemeColours() override;
    void localeChanged() override;

    void playerStateChanged() override { scheduleRefreshFromPlayerState(); }

private:
    friend class PlayerHomeAttachOperations<DspPagePlayerHome>;
    friend class ScrollContent;
    struct Geometry;

    void timerCallback() override;
    Geometry computeGeometry(int contentWidth) const;
    void layoutContent();
    void syncContinueListeningCards();
    void rebuildSoundLabCards();
    void showTessalyFetchErrorNotification();
    void drawSectionTitle(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title,
                          const juce::String& subtitle) const;
    void paintSectionTitles(juce::Graphics& g) const;
    PlayerHomeTessalyFeed::Hooks tessalyHooks();

    PlayerController& controller;
    std::unique_ptr<VerticalOnlyViewport> viewport;
    std::unique_ptr<ScrollContent> content;
    PlayerHomePageParts::Cards cards;
    std::unique_ptr<MobileDspInboxPanel> inboxPanel;
    std::unique_ptr<PlayerHomeBasicCard> inboxStandingCard;
    std::unique_ptr<CustomErrorDialog> tessalyErrorDialog;

    std::vector<PlayerHomeListeningCard> continueModels;
    std::vector<PlayerHomeSignalPill> signalPills;
    std::vector<PlayerHomeBasicCardModel> featureModels;
    PlayerController::Track currentTrack;
    juce::String loadedPlaylistName;
    int queueLength = 0;
    bool hasCurrentTrack = false, isPlaying = false;
    juce::String profile1Name, profile2Name;
    juce::String activeDeviceName;
    bool activeDeviceIsLocal = true;
    juce::String audioDeviceTitle, audioDeviceDetails, audioDeviceAction;
    bool audioDeviceSummarySet = false;
    PlayerHomeSignalFlags signal;
    bool responsePreviewShown = false;
    bool tessalyErrorShown = false;
    juce::String hearingTestTitle, hearingTestSummary, adaptDriveTitle, adaptDriveSubtitle;

    struct Section
    {
        juce::String title, subtitle;
    };
    Section listeningRoom, continueListening, yourSound, personalization, soundLab, assistant, help, listeningSetup,
        inboxSection;

    Inbox::Registry* inboxRegistry = nullptr;
    PlayerHomeBasicCardModel inboxStandingModel;
    std::vector<SwipeRegion> swipeRegions;
    juce::Font sectionTitleFont, sectionSubtitleFont;

    // Last, so that they are destroyed first: nothing they post or call reaches a destroyed card.
    PlayerHomeTessalyFeed tessaly;
    PlayerHomeBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPagePlayerHome)
};
