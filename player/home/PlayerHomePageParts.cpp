/*
 * Moves state from the player, the parameters and the hearing-test feed into a home page's cards.
 * Cards owns the card objects: build makes the fixed ones, while the two pools start empty and
 * grow on demand through syncContinueCards and growFeatureCards. The free functions keep no state
 * between calls; they read a source, fill a card's fields or a model builder's input, and where a
 * card needs a refresh call it comes after the last field write. Functions that take a card by
 * pointer accept null and skip the card.
 */
#include "player/home/PlayerHomePageParts.h"

#include "common/LocaleManager.h"
#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "player/home/PlayerHomeCards.h"
#include "player/home/PlayerHomeTessalyCard.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/HearingProfileSlots.h"

namespace PlayerHomePageParts
{
// Defined here and not in the header because the header only forward-declares the card classes,
// and unique_ptr needs the complete types to destroy them.
Cards::Cards() = default;
Cards::~Cards() = default;

// The unique_ptrs keep ownership; content only gets child links. The pools are not filled here, so
// feature and continueCard return null until their pools have grown.
void Cards::build(juce::Component& content)
{
    hero = std::make_unique<PlayerHomeHeroCard>();
    currentSound = std::make_unique<PlayerHomeCurrentSoundCard>();
    tessaly = std::make_unique<PlayerHomeTessalyCard>();
    hearing = std::make_unique<PlayerHomeSoundCard>();
    hearing->accent = 200;
    adaptDrive = std::make_unique<PlayerHomeAdaptDriveCard>();
    crossfeed = std::make_unique<PlayerHomeSoundCard>();
    crossfeed->accent = 219;
    // Goes with the crossfeed preview, which gives its plot one combined curve and an empty right
    // one.
    crossfeed->setPreviewCurves(true, false);
    headphone = std::make_unique<PlayerHomeSoundCard>();
    headphone->accent = 238;
    // Children added later lie in front of earlier ones, so this list also sets the stacking
    // order.
    for (juce::Component* card :
         std::initializer_list<juce::Component*>{hero.get(), currentSound.get(), tessaly.get(), hearing.get(),
                                                 adaptDrive.get(), crossfeed.get(), headphone.get()})
        content.addAndMakeVisible(*card);
}

// With three cards in the pool, 0 to 2 give a card, while -1 and 3 give null. The pool still owns
// the result.
PlayerHomeBasicCard* Cards::feature(int i) const noexcept
{
    return i >= 0 && (size_t) i < features.size() ? features[(size_t) i].get() : nullptr;
}

PlayerHomeContinueCard* Cards::continueCard(int i) const noexcept
{
    return i >= 0 && (size_t) i < continueCards.size() ? continueCards[(size_t) i].get() : nullptr;
}

// Gathers the cards as base pointers, then refreshes them in one loop. Fixed cards are still null
// before build, so the null test lets this run at that time too.
void Cards::refreshThemeColours()
{
    std::vector<Theme::ThemeRefreshable*> all{hero.get()};
    for (auto& card : continueCards)
        all.push_back(card.get());
    for (Theme::ThemeRefreshable* card : std::initializer_list<Theme::ThemeRefreshable*>{
             currentSound.get(), tessaly.get(), hearing.get(), adaptDrive.get(), crossfeed.get(), headphone.get()})
        all.push_back(card);
    for (auto& card : features)
        all.push_back(card.get());
    for (auto* card : all)
        if (card != nullptr)
            card->refreshThemeColours();
}

PlayerState readPlayer(PlayerController& controller, PlayerHomeHeroCard* hero)
{
    PlayerState s;
    s.track = controller.getCurrentTrack();
    s.playlistName = controller.getLoadedPlaylistName();
    s.queueLength = controller.getQueueSize();
    s.isPlaying = controller.isPlaying();
    // An index alone is not enough: index 0 with neither a file path nor a title counts as no
    // current track.
    s.hasCurrentTrack = controller.getCurrentIndex() >= 0
                        && (s.track.file.getFullPathName().isNotEmpty() || s.track.title.isNotEmpty());
    if (hero != nullptr)
    {
        // Every field is written before refreshCopy, so the hero card never refreshes from a mix
        // of old and new state.
        hero->track = s.track;
        hero->hasCurrentTrack = s.hasCurrentTrack;
        hero->playlistName = s.playlistName;
        hero->queueLength = s.queueLength;
        hero->isPlaying = s.isPlaying;
        hero->refreshCopy();
    }
    return s;
}

// The pool keeps its largest size so far. With five cards and three models, cards 0 to 2 are
// refilled and cards 3 and 4 are hidden, ready for a later, longer list.
void syncContinueCards(juce::Component& parent, std::vector<std::unique_ptr<PlayerHomeContinueCard>>& pool,
                       const std::vector<PlayerHomeListeningCard>& models)
{
    while (pool.size() < models.size())
    {
        pool.push_back(std::make_unique<PlayerHomeContinueCard>());
        parent.addAndMakeVisible(*pool.back());
    }
    // Runs over the pool and not the models, as otherwise surplus cards would stay visible with
    // their old content.
    for (size_t i = 0; i < pool.size(); ++i)
    {
        auto& card = *pool[i];
        const bool visible = i < models.size();
        card.setVisible(visible);
        if (!visible)
            continue;
        // For index 2 the seed is 7 for an ordinary card and 33 for a placeholder.
        card.setModel(models[i], (int) i + (models[i].placeholder ? 31 : 5));
        // Raises the card without taking keyboard focus. As this runs in index order, the last
        // shown card ends up in front.
        card.toFront(false);
    }
}

// Fields not assigned here keep the defaults of FeatureCardState.
PlayerHomeModelBuilder::FeatureCardState featureCardState(const PlayerHomeSignalFlags& f,
                                                          const juce::String& audioTitle,
                                                          const juce::String& audioSubtitle,
                                                          const juce::String& audioStatus)
{
    PlayerHomeModelBuilder::FeatureCardState state;
    state.hearingActive = f.correctionOn;
    state.crossfeedAvailable = f.crossfeedPresent;
    state.crossfeedEnabled = f.crossfeedOn;
    state.audioTitle = audioTitle;
    state.audioSubtitle = audioSubtitle;
    state.audioStatus = audioStatus;
    return state;
}

// Only adds: a count below the pool's size changes nothing, and surplus cards are not hidden as
// syncContinueCards does.
void growFeatureCards(juce::Component& parent, std::vector<std::unique_ptr<PlayerHomeBasicCard>>& pool, size_t count)
{
    while (pool.size() < count)
    {
        pool.push_back(std::make_unique<PlayerHomeBasicCard>());
        parent.addAndMakeVisible(*pool.back());
    }
}

// The two structs name the same stages differently: leveling becomes adaptive gain, correction
// becomes profile EQ and headphone becomes corrective EQ. Presence and on-state are passed
// separately, so a stage can be available but off.
PlayerHomeModelBuilder::SignalPathState signalPathState(const PlayerHomeSignalFlags& f)
{
    PlayerHomeModelBuilder::SignalPathState s;
    s.adaptiveGainAvailable = f.levelingPresent;
    s.adaptiveGainOn = f.levelingOn;
    s.profileEqAvailable = f.correctionPresent;
    s.profileEqOn = f.correctionOn;
    s.limiterAvailable = f.limiterPresent;
    s.limiterOn = f.limiterActive;
    s.crossfeedAvailable = f.crossfeedPresent;
    s.crossfeedOn = f.crossfeedOn;
    s.correctiveEqAvailable = f.headphonePresent;
    s.correctiveEqOn = f.headphoneOn;
    return s;
}

void pushCurrentSound(PlayerHomeCurrentSoundCard* card, const juce::String& profile1, const juce::String& profile2,
                      const juce::String& device, bool deviceIsLocal, const std::vector<PlayerHomeSignalPill>& pills)
{
    if (card == nullptr)
        return;
    card->profile1Name = profile1;
    card->profile2Name = profile2;
    card->deviceName = device;
    card->deviceIsLocal = deviceIsLocal;
    card->pills = pills;
    card->refreshLocalizedText();
}

void readProfileNames(const ParameterModel* parameters, juce::String& profile1, juce::String& profile2)
{
    // The null test must come first, and the slots are read only when the tree exists. Both output
    // strings are overwritten in either case, so no old name survives.
    const bool correction = parameters != nullptr && parameters->hasTree(ONYR_TREE_HEARING_CORRECTION);
    profile1 = correction ? cleanProfileName(HearingProfileSlots(*parameters, nullptr).name(0)) : juce::String();
    profile2 = correction ? cleanProfileName(HearingProfileSlots(*parameters, nullptr).name(1)) : juce::String();
}

void refreshLowDriveHint(PlayerHomeCurrentSoundCard* card, const ParameterModel* parameters)
{
    if (card == nullptr)
        return;
    const bool hint = shouldShowLowDriveHint(parameters);
    // The card's own field serves as the last shown value, so repeated calls with the same result
    // cost no repaint.
    if (hint != card->showLowDriveHint)
    {
        card->showLowDriveHint = hint;
        card->repaint();
    }
}

void syncTessalyCard(PlayerHomeTessalyCard* card, const PlayerHomeTessalyFeed& feed)
{
    if (card == nullptr)
        return;
    PlayerHomeTessalyCard::SummaryState s;
    s.hasTests = feed.hasTests;
    s.latestCompleted = feed.latestCompleted;
    s.latestLocal = feed.latestLocal;
    s.requested = feed.requested;
    s.checking = feed.fetchInFlight;
    s.testCount = feed.testCount;
    s.title = feed.latestTitle;
    s.dateText = feed.latestDate;
    s.statusText = feed.statusText;
    s.summaryText = feed.summaryText;
    card->setSummaryState(std::move(s));
}

void updateHearingTestPreview(PlayerHomeTessalyCard* card, ConvolutionProcessor* processor)
{
    if (card == nullptr)
        return;
    std::vector<float> f, l, r;
    // A successful query with no frequencies is treated like a failed one: the preview is cleared.
    if (processor != nullptr && processor->getHearingTestProfileData(f, l, r) && !f.empty())
        card->setPreviewData(std::move(f), std::move(l), std::move(r));
    else
        card->clearPreview();
}

// The eyebrow and status are looked up on each call, so a model must be rebuilt after a language
// change. The status text is the same whether leveling is on or off; only active differs.
PlayerHomeBasicCardModel adaptDriveModel(const juce::String& title, const juce::String& subtitle, bool levelingOn)
{
    PlayerHomeBasicCardModel m;
    m.eyebrow = LocaleManager::getInstance().getString("dsppage_home_card_eyebrow_output");
    m.title = title;
    m.subtitle = subtitle;
    m.statusLabel = LocaleManager::getInstance().getString("dsppage_home_open");
    m.active = levelingOn;
    m.action = PlayerHomeFeatureAction::AdaptiveDrive;
    m.icon = PlayerHomeIcon::Drive;
    return m;
}

bool cloudMode(const StateModel* state)
{
    // Only a stored value can turn cloud mode off; a null state or a missing key gives true.
    if (state == nullptr || !state->has(StateKeys::cloudSyncMode))
        return true;
    return static_cast<bool>(state->get(StateKeys::cloudSyncMode));
}
} // namespace PlayerHomePageParts
