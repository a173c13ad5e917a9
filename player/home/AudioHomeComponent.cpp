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

    void resized() override { page.layoutContent(); }
    void paint(juce::Graphics& g) override { page.paintHeaders(g); }

    void mouseMove(const juce::MouseEvent& e) override
    {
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
    PlayerHomeDesktopLayout::Callbacks callbacks() const
    {
        return {page.onOpenHearingTest, page.onFeatureAction, page.onListeningAction};
    }

    AudioHomeComponent& page;
};

// ---- construction -------------------------------------------------------------------------------------

AudioHomeComponent::AudioHomeComponent(PlayerServices playerServices)
    : services(playerServices), tessaly(*this, tessalyHooks()),
      bindings(*this, PlayerHomeBindings::PageKind::desktop, bindingHooks())
{
    LocaleManager::getInstance().addLocaleListener(this);
    reloadDeviceTexts();
    refreshSectionHeaderStrings();

    content = std::make_unique<Content>(*this);
    heroCard = std::make_unique<PlayerHomeHeroCard>();
    currentSoundCard = std::make_unique<PlayerHomeCurrentSoundCard>();
    tessalyCard = std::make_unique<PlayerHomeTessalyCard>();
    hearingCard = std::make_unique<PlayerHomeSoundCard>();
    hearingCard->accent = 200;
    adaptDriveCard = std::make_unique<PlayerHomeAdaptDriveCard>();
    crossfeedCard = std::make_unique<PlayerHomeSoundCard>();
    crossfeedCard->accent = 219;
    crossfeedCard->setPreviewCurves(true, false);
    headphoneCard = std::make_unique<PlayerHomeSoundCard>();
    headphoneCard->accent = 238;
    for (juce::Component* card : std::initializer_list<juce::Component*>{heroCard.get(), currentSoundCard.get(),
                                                                          tessalyCard.get(), hearingCard.get(),
                                                                          adaptDriveCard.get(), crossfeedCard.get(),
                                                                          headphoneCard.get()})
        content->addAndMakeVisible(*card);

    viewport.setViewedComponent(content.get(), false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);

    services.player().addListener(this);
    services.lists().addListener(this);
    refreshThemeColours();
    refreshFromPlayerState();
    refreshDspState();
    applyFallbackResponsePreview();
    PlayerHomePreviews::applyCrossfeedFallback(crossfeedCard->getPreview());
    PlayerHomePreviews::applyHeadphoneFallback(headphoneCard->getPreview());
    updateHearingTestPreview();
}

AudioHomeComponent::~AudioHomeComponent()
{
    viewport.setViewedComponent(nullptr, false);
    services.player().removeListener(this);
    services.lists().removeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    bindings.setLimiterVTS(nullptr);
    bindings.setConvolutionVTS(nullptr);
    bindings.setCrossfeedVTS(nullptr);
    bindings.setPostDSPEQVTS(nullptr);
}

juce::Component* AudioHomeComponent::getContent() const noexcept
{
    return content.get();
}

PlayerHomeBasicCard* AudioHomeComponent::getFeatureCard(int i) const noexcept
{
    return i >= 0 && (size_t) i < basicCards.size() ? basicCards[(size_t) i].get() : nullptr;
}

PlayerHomeContinueCard* AudioHomeComponent::getContinueCard(int i) const noexcept
{
    return i >= 0 && (size_t) i < continueCards.size() ? continueCards[(size_t) i].get() : nullptr;
}

PlayerHomeBindings::Hooks AudioHomeComponent::bindingHooks()
{
    PlayerHomeBindings::Hooks h;
    h.adaptiveProcessorAttached = [this](ONYRLimiterAudioProcessor* processor) {
        if (adaptDriveCard != nullptr)
            adaptDriveCard->setAdaptiveProcessor(processor);
    };
    h.limiterTreeAttached = [this] {
        refreshDspState();
        requestTessalyTestsRefresh(tessaly.requested && !tessaly.fetchInFlight && !tessaly.hasTests);
    };
    h.convolutionTreeAttached = [this](juce::AudioProcessorValueTreeState*) {
        if (tessalyCard != nullptr)
            tessalyCard->setConvolutionVTS(bindings.convolutionVTS);
        refreshDspState();
        updateHearingTestPreview();
    };
    h.convolutionProcessorAttached = [this] {
        updateResponsePreview();
        updateHearingTestPreview();
    };
    h.crossfeedTreeAttached = [this] {
        refreshDspState();
        updateCrossfeedResponsePreview();
    };
    h.postDSPEQTreeAttached = [this] {
        refreshDspState();
        updateHeadphoneCorrectionPreview();
    };
    h.postDSPEQProcessorAttached = [this] { updateHeadphoneCorrectionPreview(); };
    h.driveChanged = [this] { PlayerHomePageParts::refreshLowDriveHint(currentSoundCard.get(), bindings.limiterVTS); };
    h.parametersChanged = [this] {
        refreshDspState();
        updateResponsePreview();
        updateCrossfeedResponsePreview();
        updateHeadphoneCorrectionPreview();
        updateHearingTestPreview();
    };
    h.profileNamesChanged = [this] {
        refreshDspState();
        updateResponsePreview();
        updateHearingTestPreview();
    };
    return h;
}

PlayerHomeTessalyFeed::Hooks AudioHomeComponent::tessalyHooks()
{
    PlayerHomeTessalyFeed::Hooks h;
    h.syncCard = [this] { syncTessalyCardState(); };
    h.relayout = [this] { resized(); };
    h.repaint = [this] {
        repaint();
        if (content != nullptr)
            content->repaint();
    };
    h.cloudMode = [this] { return PlayerHomePageParts::cloudMode(bindings.limiterVTS); };
    return h;
}

// ---- layout -------------------------------------------------------------------------------------------

PlayerHomeHeights::ColumnInputs AudioHomeComponent::columnInputs() const
{
    PlayerHomeHeights::ColumnInputs in;
    in.features = featureModels;
    in.listeningCards = (int) continueModels.size();
    in.adaptDriveTitle = adaptDriveTitle;
    in.adaptDriveSubtitle = adaptDriveSubtitle;
    in.hearingTestTitle = hearingTestTitle;
    in.hearingTestBody = hearingTestBody;
    return in;
}

PlayerHomeDesktopLayout::Cards AudioHomeComponent::cards() const
{
    PlayerHomeDesktopLayout::Cards c;
    c.hero = heroCard.get();
    for (const auto& card : continueCards)
        c.continueCards.push_back(card.get());
    c.currentSound = currentSoundCard.get();
    c.hearingTest = tessalyCard.get();
    c.hearing = hearingCard.get();
    c.adaptDrive = adaptDriveCard.get();
    c.crossfeed = crossfeedCard.get();
    c.headphone = headphoneCard.get();
    for (const auto& card : basicCards)
        c.features.push_back(card.get());
    return c;
}

int AudioHomeComponent::getPreferredContentHeight(int contentWidth) const
{
    return PlayerHomeHeights::column(contentWidth, columnInputs()).total;
}

void AudioHomeComponent::resized()
{
    viewport.setBounds(6, 6, std::max(getWidth() - 12, 0), std::max(getHeight() - 12, 0));
    if (content == nullptr)
        return;
    const int width = std::max(viewport.getWidth(), 11) - 10;
    const int height = std::max(viewport.getHeight(), getPreferredContentHeight(width));
    if (content->getWidth() != width || content->getHeight() != height)
        content->setSize(width, height);
    else
        layoutContent();
}

void AudioHomeComponent::layoutContent()
{
    if (content != nullptr)
        regions = PlayerHomeDesktopLayout::layout(content->getWidth(), columnInputs(), continueModels, cards());
}

void AudioHomeComponent::paintHeaders(juce::Graphics& g) const
{
    for (int s = 0; s < PlayerHomeDesktopLayout::sectionCount; ++s)
        PlayerHomeDesktopLayout::drawSectionHeader(g, regions.headers[s], headerTitles[s], headerSubtitles[s]);
}

// ---- player state -------------------------------------------------------------------------------------

void AudioHomeComponent::scheduleRefreshFromPlayerState()
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<AudioHomeComponent>(this)] {
        if (safe != nullptr)
            safe->refreshFromPlayerState();
    });
}

void AudioHomeComponent::refreshFromPlayerState()
{
    PlayerHomePageParts::readPlayer(services.player(), heroCard.get());
    continueModels = PlayerHomeModelBuilder::buildContinueListeningCards(services.player(), 4);
    if (content != nullptr)
        PlayerHomePageParts::syncContinueCards(*content, continueCards, continueModels);
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

// ---- signal state -------------------------------------------------------------------------------------

void AudioHomeComponent::refreshDspState()
{
    PlayerHomePageParts::readProfileNames(bindings.convolutionVTS, profile1Name, profile2Name);
    signal = PlayerHomeSignalFlags::read(bindings.limiterVTS, bindings.convolutionVTS, bindings.crossfeedVTS,
                                         bindings.postDSPEQVTS);
    signalPills = PlayerHomeModelBuilder::buildSignalPills(PlayerHomePageParts::signalPathState(signal), essentialsMode);
    PlayerHomePageParts::pushCurrentSound(currentSoundCard.get(), profile1Name, profile2Name, {}, true, signalPills);
    PlayerHomePageParts::refreshLowDriveHint(currentSoundCard.get(), bindings.limiterVTS);
    syncTessalyCardState();

    PlayerHomeModelBuilder::FeatureCardState state;
    state.hearingActive = signal.correctionOn;
    state.crossfeedAvailable = signal.crossfeedPresent;
    state.crossfeedEnabled = signal.crossfeedOn;
    state.audioTitle = audioTitle;
    state.audioSubtitle = audioSubtitle;
    state.audioStatus = audioStatus;
    state.balanceTitle = balanceTitle;
    state.balanceSubtitle = balanceSubtitle;
    state.balanceStatus = balanceStatus;
    state.simpleMode = essentialsMode;
    featureModels = PlayerHomeModelBuilder::buildFeatureCards(state);
    syncPrimarySoundCards();

    if (content != nullptr)
    {
        const size_t wanted = featureModels.size() > 3 ? featureModels.size() - 3 : 0;
        while (basicCards.size() < wanted)
        {
            basicCards.push_back(std::make_unique<PlayerHomeBasicCard>());
            content->addAndMakeVisible(*basicCards.back());
        }
        for (size_t i = 0; i < basicCards.size(); ++i)
        {
            auto& card = *basicCards[i];
            card.setVisible(i + 3 < featureModels.size());
            if (!card.isVisible())
                continue;
            card.setModel(featureModels[i + 3]);
            card.layout = i >= 2 ? PlayerHomeBasicCard::wide : PlayerHomeBasicCard::compact;
            card.accent = 257 + 19 * (int) i;
            card.repaint();
            card.toFront(false);
        }
    }
    resized();
    repaint();
    if (content != nullptr)
        content->repaint();
}

void AudioHomeComponent::syncPrimarySoundCards()
{
    const std::pair<PlayerHomeSoundCard*, size_t> primaries[] = {{hearingCard.get(), 0}, {crossfeedCard.get(), 1},
                                                                 {headphoneCard.get(), 2}};
    for (const auto& [card, model] : primaries)
        if (card != nullptr && model < featureModels.size())
        {
            card->setModel(featureModels[model]);
            card->repaint();
        }
    if (adaptDriveCard != nullptr)
        adaptDriveCard->setCardState(PlayerHomePageParts::adaptDriveModel(adaptDriveTitle, adaptDriveSubtitle,
                                                                          signal.levelingOn));
}

void AudioHomeComponent::syncTessalyCardState()
{
    PlayerHomePageParts::syncTessalyCard(tessalyCard.get(), tessaly);
}

// ---- previews -------------------------------------------------------------------------------------------

void AudioHomeComponent::updateResponsePreview()
{
    if (hearingCard != nullptr)
        PlayerHomePreviews::updateHearing(hearingCard->getPreview(), PlayerHomePreviews::sourceOf(bindings.convolutionProcessor),
                                          signal.correctionOn, false);
}

void AudioHomeComponent::applyFallbackResponsePreview()
{
    if (hearingCard != nullptr)
        PlayerHomePreviews::applyHearingFallback(hearingCard->getPreview());
}

void AudioHomeComponent::updateCrossfeedResponsePreview()
{
    if (crossfeedCard != nullptr)
        PlayerHomePreviews::updateCrossfeed(crossfeedCard->getPreview(), bindings.crossfeedVTS, signal.crossfeedOn);
}

void AudioHomeComponent::updateHeadphoneCorrectionPreview()
{
    if (headphoneCard != nullptr)
        PlayerHomePreviews::updateHeadphone(headphoneCard->getPreview(),
                                            PlayerHomePreviews::sourceOf(bindings.postDSPEQProcessor), signal.headphoneOn);
}

void AudioHomeComponent::updateHearingTestPreview()
{
    PlayerHomePageParts::updateHearingTestPreview(tessalyCard.get(), bindings.convolutionProcessor);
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
        headerSubtitles[s] = keys[s].second != nullptr ? text(keys[s].second) : juce::String();
    }
    hearingTestTitle = text("dsppage_home_tessaly_hearing_test");
    hearingTestBody = text("dsppage_home_tessaly_no_saved_tests_summary");
    adaptDriveTitle = text(essentialsMode ? "essentials_home_card_adaptdrive_title" : "mobileadaptdrive_title");
    adaptDriveSubtitle =
        text(essentialsMode ? "essentials_home_card_adaptdrive_subtitle" : "dsppage_home_card_adaptdrive_subtitle");
}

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

void AudioHomeComponent::refreshThemeColours()
{
    backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID;
    borderColour = TemplateConstantsV2::AudioBrowser::WHITE_19;
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              TemplateConstantsV2::StylizedTable::SCROLLBAR_THUMB);
    std::vector<Theme::ThemeRefreshable*> all{heroCard.get()};
    for (auto& card : continueCards)
        all.push_back(card.get());
    for (Theme::ThemeRefreshable* card : std::initializer_list<Theme::ThemeRefreshable*>{
             currentSoundCard.get(), tessalyCard.get(), hearingCard.get(), adaptDriveCard.get(), crossfeedCard.get(),
             headphoneCard.get()})
        all.push_back(card);
    for (auto& card : basicCards)
        all.push_back(card.get());
    for (auto* card : all)
        if (card != nullptr)
            card->refreshThemeColours();
    repaint();
    if (content != nullptr)
        content->repaint();
}
