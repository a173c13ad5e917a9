/*
 * Runs a scrolling home page of cards that show playback, recent listening and sound settings.
 * Player state, signal parameters and translated texts are read into stored models and strings,
 * which are pushed to the cards and also decide the height and placement of the content. Both
 * refresh methods end in resized(), which sizes the content and so leads to layoutContent(); the
 * regions stored there then serve header painting, the mouse cursor and clicks. The preview
 * updates read the flags stored by refreshDspState(), so they show the state as of its last run.
 */
#include "player/home/AudioHomeComponent.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "player/home/PlayerHomeCards.h"
#include "player/home/PlayerHomePageParts.h"
#include "player/home/PlayerHomePreviews.h"
#include "player/home/PlayerHomeTessalyCard.h"

namespace
{
// Looks the key up in the language current at the time of the call. Callers keep the resulting
// string, so each stored text has to be fetched again after a language change.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// ---- the scrolling content --------------------------------------------------------------------------

class AudioHomeComponent::Content : public juce::Component
{
public:
    explicit Content(AudioHomeComponent& p) : page(p) {}

    // Closes the loop with the page's resized(): setting a new size on the content lands here, and
    // the page then places the cards for that size.
    void resized() override { page.layoutContent(); }
    void paint(juce::Graphics& g) override { page.paintHeaders(g); }

    void mouseMove(const juce::MouseEvent& e) override
    {
        // Tests against the same regions and callbacks as mouseDown, so the pointing hand and the
        // click follow the same inputs.
        setMouseCursor(PlayerHomeDesktopLayout::isClickable(page.regions, e.position, callbacks())
                           ? juce::MouseCursor::PointingHandCursor
                           : juce::MouseCursor::NormalCursor);
    }
    void mouseExit(const juce::MouseEvent&) override { setMouseCursor(juce::MouseCursor::NormalCursor); }
    void mouseDown(const juce::MouseEvent& e) override
    {
        PlayerHomeDesktopLayout::dispatchClick(page.regions, e.position, callbacks());
    }

private:
    // Built anew for each mouse event, so a handler assigned to the page after construction, or
    // replaced later, is the one used.
    PlayerHomeDesktopLayout::Callbacks callbacks() const
    {
        return {page.onOpenHearingTest, page.onFeatureAction, page.onListeningAction};
    }

    // The page owns this component through its content pointer, so the reference holds for as long
    // as the content exists.
    AudioHomeComponent& page;
};

// ---- construction -------------------------------------------------------------------------------------

AudioHomeComponent::AudioHomeComponent(PlayerServices playerServices)
    : PlayerController::Relay(PlayerHomePageParts::homeNotices), services(playerServices),
      tessaly(*this, PlayerHomePageParts::tessalyHooks(*this)),
      bindings(*this, PlayerHomeBindings::PageKind::desktop, PlayerHomePageParts::bindingHooks(*this, false))
{
    LocaleManager::getInstance().addLocaleListener(this);
    // The texts must be in place before the refreshes below, because refreshDspState() copies them
    // into the card models and the column height is worked out from some of them.
    reloadDeviceTexts();
    refreshSectionHeaderStrings();

    // The content comes before the cards, which are built onto it, and the cards come before the
    // theme and state refreshes that write to them.
    content = std::make_unique<Content>(*this);
    cards.build(*content);

    // Passing false leaves ownership with the content pointer; the viewport only shows the
    // component and must not delete it.
    viewport.setViewedComponent(content.get(), false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);

    services.player().addListener(this);
    services.lists().addListener(this);
    refreshThemeColours();
    refreshFromPlayerState();
    refreshDspState();
    // The hearing, crossfeed and headphone previews start from fallbacks, while the hearing test
    // preview below is given the convolution processor at once.
    applyFallbackResponsePreview();
    PlayerHomePreviews::applyCrossfeedFallback(cards.crossfeed->getPreview());
    PlayerHomePreviews::applyHeadphoneFallback(cards.headphone->getPreview());
    updateHearingTestPreview();
}

// The viewport lets go of the content first, so it never points at a deleted component, and the
// listener removals mirror the registrations in the constructor.
AudioHomeComponent::~AudioHomeComponent()
{
    viewport.setViewedComponent(nullptr, false);
    services.player().removeListener(this);
    services.lists().removeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    // The bindings, destroyed first of the members, unregister from the trees without refreshing.
}

juce::Component* AudioHomeComponent::getContent() const noexcept
{
    return content.get();
}

// ---- layout -------------------------------------------------------------------------------------------

PlayerHomeHeights::ColumnInputs AudioHomeComponent::columnInputs() const
{
    // Gathers everything besides the width that the column is measured from. Both the height
    // calculation and the layout take their inputs here, so the two can't work from different
    // models or texts.
    PlayerHomeHeights::ColumnInputs in;
    in.features = featureModels;
    in.listeningCards = (int) continueModels.size();
    in.adaptDriveTitle = adaptDriveTitle;
    in.adaptDriveSubtitle = adaptDriveSubtitle;
    in.hearingTestTitle = hearingTestTitle;
    in.hearingTestBody = hearingTestBody;
    return in;
}

// Collects raw pointers that own nothing and are valid only while the card set is unchanged. It is
// called afresh for each layout, because the refreshes can add continue and feature cards.
PlayerHomeDesktopLayout::Cards AudioHomeComponent::layoutCards() const
{
    PlayerHomeDesktopLayout::Cards c;
    c.hero = cards.hero.get();
    for (const auto& card : cards.continueCards)
        c.continueCards.push_back(card.get());
    c.currentSound = cards.currentSound.get();
    c.hearingTest = cards.tessaly.get();
    c.hearing = cards.hearing.get();
    c.adaptDrive = cards.adaptDrive.get();
    c.crossfeed = cards.crossfeed.get();
    c.headphone = cards.headphone.get();
    for (const auto& card : cards.features)
        c.features.push_back(card.get());
    return c;
}

// Expects the width of the content, not of this component; resized() passes the viewport's width
// less 10.
int AudioHomeComponent::getPreferredContentHeight(int contentWidth) const
{
    return PlayerHomeHeights::column(contentWidth, columnInputs()).total;
}

// Also called directly by both refresh methods, since new models can change the column's height
// while the component keeps its size.
void AudioHomeComponent::resized()
{
    viewport.setBounds(6, 6, std::max(getWidth() - 12, 0), std::max(getHeight() - 12, 0));
    if (content == nullptr)
        return;
    // The lower bound of 11 keeps the content at least 1 pixel wide. A component 400 wide gives a
    // viewport of 388 and content of 378.
    const int width = std::max(viewport.getWidth(), 11) - 10;
    // The content is never shorter than the viewport, so a short column still fills the visible
    // area.
    const int height = std::max(viewport.getHeight(), getPreferredContentHeight(width));
    // setSize() reaches layoutContent() through the content's own resized(), but only when the
    // size really changes. With an equal size the direct call is needed, or new models and cards
    // would keep the old placement.
    if (content->getWidth() != width || content->getHeight() != height)
        content->setSize(width, height);
    else
        layoutContent();
}

void AudioHomeComponent::layoutContent()
{
    // Replaces all regions at once. Headers, cursor and clicks read them until the next layout, so
    // this has to run after any change to the models or cards.
    if (content != nullptr)
        regions = PlayerHomeDesktopLayout::layout(content->getWidth(), columnInputs(), continueModels, layoutCards());
}

void AudioHomeComponent::paintHeaders(juce::Graphics& g) const
{
    for (int s = 0; s < PlayerHomeDesktopLayout::sectionCount; ++s)
        PlayerHomeDesktopLayout::drawSectionHeader(g, regions.headers[s], headerTitles[s], headerSubtitles[s]);
}

// ---- player state -------------------------------------------------------------------------------------

void AudioHomeComponent::scheduleRefreshFromPlayerState()
{
    // Puts the refresh off to a later turn of the message loop. The safe pointer turns null if the
    // page is deleted in between, and the queued call then does nothing.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<AudioHomeComponent>(this)] {
        if (safe != nullptr)
            safe->refreshFromPlayerState();
    });
}

void AudioHomeComponent::refreshFromPlayerState()
{
    PlayerHomePageParts::readPlayer(services.player(), cards.hero.get());
    // The models come first, then the cards are matched to them, and only then does resized() run,
    // because the layout reads both.
    continueModels = PlayerHomeModelBuilder::buildContinueListeningCards(services.player(), 4);
    if (content != nullptr)
        PlayerHomePageParts::syncContinueCards(*content, cards.continueCards, continueModels);
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

// ---- signal state -------------------------------------------------------------------------------------

void AudioHomeComponent::refreshDspState()
{
    PlayerHomePageParts::readProfileNames(bindings.parameters, profile1Name, profile2Name);
    // The flags are stored as well as used here: the pills, the feature models and the adapt drive
    // state below derive from them, and the preview updates read them later.
    signal = PlayerHomeSignalFlags::read(bindings.parameters);
    signalPills =
        PlayerHomeModelBuilder::buildSignalPills(PlayerHomePageParts::signalPathState(signal), essentialsMode);
    PlayerHomePageParts::pushCurrentSound(cards.currentSound.get(), profile1Name, profile2Name, {}, true, signalPills);
    refreshLowDriveHint();
    syncTessalyCardState();

    auto state = PlayerHomePageParts::featureCardState(signal, audioTitle, audioSubtitle, audioStatus);
    state.balanceTitle = balanceTitle;
    state.balanceSubtitle = balanceSubtitle;
    state.balanceStatus = balanceStatus;
    state.simpleMode = essentialsMode;
    // Models 0 to 2 go to the three fixed sound cards in syncPrimarySoundCards(); those from index
    // 3 on go to the extra feature cards below.
    featureModels = PlayerHomeModelBuilder::buildFeatureCards(state);
    syncPrimarySoundCards();

    if (content != nullptr)
    {
        // The size is checked before subtracting because it is unsigned: with 2 models, 2 - 3
        // would wrap to a huge count instead of asking for none.
        PlayerHomePageParts::growFeatureCards(*content, cards.features,
                                              featureModels.size() > 3 ? featureModels.size() - 3 : 0);
        for (size_t i = 0; i < cards.features.size(); ++i)
        {
            auto& card = *cards.features[i];
            // Cards beyond the last model are hidden, not deleted. With 5 models, cards 0 and 1
            // show models 3 and 4, and a card 2 left from a longer list is hidden and skipped.
            card.setVisible(i + 3 < featureModels.size());
            if (!card.isVisible())
                continue;
            card.setModel(featureModels[i + 3]);
            // The first two extra cards are compact and the later ones wide. The accent below goes
            // up by 19 per card: 257, 276, 295.
            card.layout = i >= 2 ? PlayerHomeBasicCard::wide : PlayerHomeBasicCard::compact;
            card.accent = 257 + 19 * (int) i;
            card.repaint();
            // Brings the card forward without taking keyboard focus. As the loop runs upwards, a
            // later card ends up above an earlier one.
            card.toFront(false);
        }
    }
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

// Relies on the order of the feature models: 0 is hearing, 1 crossfeed, 2 headphone. A card whose
// index is past the end keeps its former model. The adapt drive card is set apart from that list,
// from its own texts and the levelling flag.
void AudioHomeComponent::syncPrimarySoundCards()
{
    const std::pair<PlayerHomeSoundCard*, size_t> primaries[] = {
        {cards.hearing.get(), 0}, {cards.crossfeed.get(), 1}, {cards.headphone.get(), 2}};
    for (const auto& [card, model] : primaries)
        if (card != nullptr && model < featureModels.size())
        {
            card->setModel(featureModels[model]);
            card->repaint();
        }
    if (cards.adaptDrive != nullptr)
        cards.adaptDrive->setCardState(
            PlayerHomePageParts::adaptDriveModel(adaptDriveTitle, adaptDriveSubtitle, signal.levelingOn));
}

void AudioHomeComponent::refreshLowDriveHint()
{
    PlayerHomePageParts::refreshLowDriveHint(cards.currentSound.get(), bindings.parameters);
}

void AudioHomeComponent::syncTessalyCardState()
{
    PlayerHomePageParts::syncTessalyCard(cards.tessaly.get(), tessaly);
}

// ---- previews -------------------------------------------------------------------------------------------

void AudioHomeComponent::updateResponsePreview()
{
    // The on/off state comes from the stored flags, not from a new read of the parameters, so
    // refreshDspState() must run first after a switch has changed.
    if (cards.hearing != nullptr)
        PlayerHomePreviews::updateHearing(cards.hearing->getPreview(),
                                          PlayerHomePreviews::sourceOf(bindings.convolutionProcessor),
                                          signal.correctionOn, false);
}

void AudioHomeComponent::applyFallbackResponsePreview()
{
    if (cards.hearing != nullptr)
        PlayerHomePreviews::applyHearingFallback(cards.hearing->getPreview());
}

void AudioHomeComponent::updateCrossfeedResponsePreview()
{
    if (cards.crossfeed != nullptr)
        PlayerHomePreviews::updateCrossfeed(cards.crossfeed->getPreview(), bindings.parameters, signal.crossfeedOn);
}

void AudioHomeComponent::updateHeadphoneCorrectionPreview()
{
    if (cards.headphone != nullptr)
        PlayerHomePreviews::updateHeadphone(cards.headphone->getPreview(),
                                            PlayerHomePreviews::sourceOf(bindings.postDSPEQProcessor),
                                            signal.headphoneOn);
}

void AudioHomeComponent::updateHearingTestPreview()
{
    PlayerHomePageParts::updateHearingTestPreview(cards.tessaly.get(), bindings.convolutionProcessor);
}

// ---- texts, theme -----------------------------------------------------------------------------------------

void AudioHomeComponent::reloadDeviceTexts()
{
    audioTitle = text("dsppage_home_audio_device");
    audioSubtitle = text("dsppage_home_audio_device_details");
    audioStatus = text("dsppage_home_setup");
    balanceTitle = text("dsppage_home_card_balance_title");
    balanceSubtitle = text("dsppage_home_card_balance_subtitle");
    balanceStatus = text("dsppage_home_card_balance_status");
}

void AudioHomeComponent::refreshSectionHeaderStrings()
{
    using namespace PlayerHomeDesktopLayout;
    // The position in this table is the section index that paintHeaders() uses for both texts and
    // regions, so the rows must stay in the layout's section order.
    const std::pair<const char*, const char*> keys[sectionCount] = {
        {"dsppage_home_local_listening_room", "dsppage_home_import_or_queue"},
        {"dsppage_home_continue_listening", nullptr},
        {"dsppage_home_your_sound", "dsppage_home_your_sound_subtitle"},
        {"dsppage_home_personalization", "dsppage_home_personalization_subtitle"},
        {"dsppage_home_sound_lab", "dsppage_home_sound_lab_subtitle"},
        {"dsppage_home_onyr_ai", "dsppage_home_onyr_ai_subtitle"},
        {"dsppage_home_help_caps", "dsppage_home_guided_walkthroughs"},
        {"dsppage_home_listening_setup", "dsppage_home_audio_device_readiness"},
    };
    for (int s = 0; s < sectionCount; ++s)
    {
        headerTitles[s] = text(keys[s].first);
        // A null key marks a section without a subtitle, such as the second one; it gives an empty
        // string and is never looked up.
        headerSubtitles[s] = keys[s].second != nullptr ? text(keys[s].second) : juce::String();
    }
    hearingTestTitle = text("dsppage_home_tessaly_hearing_test");
    hearingTestBody = text("dsppage_home_tessaly_no_saved_tests_summary");
    // The wording depends on the mode at the time of the call, so these two strings must be
    // reloaded when essentialsMode changes.
    adaptDriveTitle = text(essentialsMode ? "essentials_home_card_adaptdrive_title" : "mobileadaptdrive_title");
    adaptDriveSubtitle =
        text(essentialsMode ? "essentials_home_card_adaptdrive_subtitle" : "dsppage_home_card_adaptdrive_subtitle");
}

// Reloads on a later message-loop turn, guarded against the page being deleted meanwhile. The
// strings are fetched before the refreshes, which carry them into the models, the cards and the
// column height.
void AudioHomeComponent::localeChanged()
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<AudioHomeComponent>(this)] {
        if (safe == nullptr)
            return;
        safe->reloadDeviceTexts();
        safe->refreshSectionHeaderStrings();
        safe->refreshFromPlayerState();
        safe->refreshDspState();
        safe->repaint();
        if (safe->content != nullptr)
            safe->content->repaint();
    });
}

// Copies the colours into the page and its scroll bar, so a theme change shows there only once
// this has run again. The cards must already be built.
void AudioHomeComponent::refreshThemeColours()
{
    backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID;
    borderColour = TemplateConstantsV2::AudioBrowser::WHITE_19;
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              TemplateConstantsV2::StylizedTable::SCROLLBAR_THUMB);
    cards.refreshThemeColours();
    repaint();
    if (content != nullptr)
        content->repaint();
}
