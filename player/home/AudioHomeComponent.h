#pragma once
// The home page of the desktop music player: a scrolling column of cards (now playing, up to four
// continue-listening cards, the current sound with its profiles and signal path, the hearing-test
// summary, the four sound-lab cards with live previews, two compact and two wide feature cards)
// under section headers. The desktop player panel builds it, attaches the processor's trees and
// processors and installs the three callbacks; the page opens nothing itself.
//
// The column is laid out when the content is resized and after every refresh
// (PlayerHomeDesktopLayout), so its hit regions exist before it is painted.
//
// Threads: the message thread. The player and playlist notices post their refresh (one per
// notice); parameter changes reach the page through PlayerHomeBindings; the attach operations and
// localeChanged post themselves when called elsewhere.

#include "common/LocaleListener.h"
#include "processor/player/PlaylistManager.h"
#include "player/home/PlayerHomeBindings.h"
#include "player/home/PlayerHomePageParts.h"
#include "player/home/PlayerHomeDesktopLayout.h"
#include "player/home/PlayerHomeTessalyState.h"
#include "player/home/PlayerServices.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>
#include <vector>

class PlayerHomeAdaptDriveCard;
class PlayerHomeBasicCard;
class PlayerHomeContinueCard;
class PlayerHomeCurrentSoundCard;
class PlayerHomeHeroCard;
class PlayerHomeSoundCard;
class PlayerHomeTessalyCard;

class AudioHomeComponent : public RoundedPanelBase,
                           public Theme::ThemeRefreshable,
                           public LocaleListener,
                           public PlayerController::Relay,
                           public PlaylistManager::Listener,
                           public PlayerHomeAttachOperations<AudioHomeComponent>
{
public:
    class Content;

    explicit AudioHomeComponent(PlayerServices services = {});
    ~AudioHomeComponent() override;

    // The host's callbacks; an empty one makes its clicks do nothing.
    std::function<void()> onOpenHearingTest;
    std::function<void(int action)> onFeatureAction;
    std::function<void(int action, juce::File file)> onListeningAction;

    // Refreshes (message thread).
    void refreshFromPlayerState();
    void scheduleRefreshFromPlayerState();
    void refreshDspState();
    void updateResponsePreview();
    void updateCrossfeedResponsePreview();
    void updateHeadphoneCorrectionPreview();
    void updateHearingTestPreview();
    void applyFallbackResponsePreview();
    void requestTessalyTestsRefresh(bool force) { tessaly.requestRefresh(force); }
    void refreshLowDriveHint();
    void syncTessalyCardState();
    void refreshSectionHeaderStrings();
    void syncPrimarySoundCards();
    /** Lays the column out at the content's width (the content's own height follows). */
    void layoutContent();

    /** The column's height for a content width. */
    int getPreferredContentHeight(int contentWidth) const;

    // Read by the host and the tests.
    juce::Component* getContent() const noexcept;
    juce::Viewport& getViewport() noexcept { return viewport; }
    const PlayerHomeDesktopLayout::Result& getHitRegions() const noexcept { return regions; }
    PlayerHomeHeroCard* getHeroCard() const noexcept { return cards.hero.get(); }
    PlayerHomeCurrentSoundCard* getCurrentSoundCard() const noexcept { return cards.currentSound.get(); }
    PlayerHomeTessalyCard* getTessalyCard() const noexcept { return cards.tessaly.get(); }
    PlayerHomeSoundCard* getHearingCard() const noexcept { return cards.hearing.get(); }
    PlayerHomeSoundCard* getCrossfeedCard() const noexcept { return cards.crossfeed.get(); }
    PlayerHomeSoundCard* getHeadphoneCard() const noexcept { return cards.headphone.get(); }
    PlayerHomeAdaptDriveCard* getAdaptDriveCard() const noexcept { return cards.adaptDrive.get(); }
    PlayerHomeBasicCard* getFeatureCard(int i) const noexcept { return cards.feature(i); }
    PlayerHomeContinueCard* getContinueCard(int i) const noexcept { return cards.continueCard(i); }
    const std::vector<PlayerHomeBasicCardModel>& getFeatureModels() const noexcept { return featureModels; }
    const std::vector<PlayerHomeListeningCard>& getContinueModels() const noexcept { return continueModels; }
    const PlayerHomeBindings& getBindings() const noexcept { return bindings; }
    PlayerHomeTessalyFeed& getTessalyFeed() noexcept { return tessaly; }

    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    void playerStateChanged() override { scheduleRefreshFromPlayerState(); }
    void onPlaylistsChanged() override { scheduleRefreshFromPlayerState(); }

private:
    friend class PlayerHomeAttachOperations<AudioHomeComponent>;
    friend class Content;

    PlayerHomeHeights::ColumnInputs columnInputs() const;
    PlayerHomeDesktopLayout::Cards layoutCards() const;
    void reloadDeviceTexts();
    void paintHeaders(juce::Graphics& g) const;

    PlayerServices services;
    juce::Viewport viewport;
    std::unique_ptr<Content> content;
    PlayerHomePageParts::Cards cards;

    std::vector<PlayerHomeListeningCard> continueModels;
    std::vector<PlayerHomeSignalPill> signalPills;
    std::vector<PlayerHomeBasicCardModel> featureModels;
    PlayerHomeSignalFlags signal;
    juce::String profile1Name, profile2Name;
    bool essentialsMode = false;
    juce::String audioTitle, audioSubtitle, audioStatus, balanceTitle, balanceSubtitle, balanceStatus;
    juce::String hearingTestTitle, hearingTestBody, adaptDriveTitle, adaptDriveSubtitle;
    juce::String headerTitles[PlayerHomeDesktopLayout::sectionCount],
        headerSubtitles[PlayerHomeDesktopLayout::sectionCount];
    PlayerHomeDesktopLayout::Result regions;

    // Last, so that they go first: nothing they post or call reaches a destroyed card.
    PlayerHomeTessalyFeed tessaly;
    PlayerHomeBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioHomeComponent)
};
