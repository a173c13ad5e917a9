/*
 * Builds components filled with fixed demo content for the home cards, the search views and the
 * history panel. Each factory creates a component, gives it its data while it still holds the
 * concrete type, and returns it as a plain juce::Component owned by the caller. Several are first
 * wrapped in a solid backdrop, which then owns them. The search page comes back bare and without
 * data; fillDemo is the second step that supplies it, looking through a backdrop if there is one.
 */
#include "player/home/PlayerHomeCardPreviews.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "player/home/AudioHistoryComponent.h"
#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "player/search/AudioSearchComponent.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "common/Plurals.h"

namespace
{
// Paints a solid ground behind one owned child and stretches the child over it, so the caller
// handles the pair as a single component.
class PreviewBackdrop : public juce::Component
{
public:
    // The child is dereferenced at once, so the pointer passed in must not be null. Ownership has
    // moved to the member by then, which is why the body uses child and not c.
    explicit PreviewBackdrop(std::unique_ptr<juce::Component> c) : child(std::move(c)) { addAndMakeVisible(*child); }
    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID); }
    void resized() override { child->setBounds(getLocalBounds().reduced(inset)); }
    juce::Component& content() { return *child; }
    // Read only in resized, so a new value shows at the next layout. At 0 the child covers the
    // whole backdrop.
    int inset = 0;

private:
    std::unique_ptr<juce::Component> child;
};

const char* const kDemoTitles[] = {"Harbour Lines", "Slow Tide",   "Paper Moons", "Northern Room",
                                   "Glass Garden",  "Low Light",   "Amber Hours", "Quiet Engine",
                                   "Salt and Iron", "Open Window", "Blue Static", "Long Way Home"};
const char* const kDemoArtists[] = {"Mira Sol", "The Fernweh", "Odd Harbor", "Lune"};

// The loop bound must match the number of titles and the modulus the number of artists. The
// artists repeat every four tracks: index 4, Glass Garden, gets Mira Sol again.
std::vector<PlayerController::Track> demoTracks()
{
    std::vector<PlayerController::Track> tracks;
    for (int i = 0; i < 12; ++i)
        tracks.emplace_back(juce::File("/Music/Demo/" + juce::String(kDemoTitles[i]) + ".flac"), kDemoTitles[i],
                            kDemoArtists[i % 4]);
    return tracks;
}

/** The five styles, each on a card panel, with their texts from the home pages' builders. */
class CardStyles : public juce::Component
{
public:
    CardStyles()
    {
        for (auto& panel : panels)
            addAndMakeVisible(panel);
    }

    // Cuts the area from the top down into fixed heights: 150 + 12 + 190 + 12 + 118 = 482, so with
    // the 18 px margins a height of 518 shows every card in full. At a width of 636 the inner
    // width is 600: the hero gets 372, the row 216 after the 12 px gap, and the tile and wide
    // cards 294 each.
    void resized() override
    {
        auto area = getLocalBounds().reduced(18).toFloat();
        auto top = area.removeFromTop(150.0f);
        boxes[0] = top.removeFromLeft(top.getWidth() * 0.62f);
        top.removeFromLeft(12.0f);
        boxes[1] = top.removeFromTop(86.0f);
        area.removeFromTop(12.0f);
        auto middle = area.removeFromTop(190.0f);
        // The gap comes off before halving, so both cards end up equally wide.
        boxes[2] = middle.removeFromLeft((middle.getWidth() - 12.0f) / 2.0f);
        middle.removeFromLeft(12.0f);
        boxes[3] = middle;
        area.removeFromTop(12.0f);
        boxes[4] = area.removeFromTop(118.0f);
        // Panels need whole pixels while the cards are drawn in the unrounded boxes, so the two
        // can differ by a fraction of a pixel.
        for (size_t i = 0; i < panels.size(); ++i)
            panels[i].setBounds(boxes[i].toNearestInt());
    }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID); }

    // The panels are children and paint after paint(), so the cards are drawn here to land on top
    // of them. The models are rebuilt at each repaint, with their texts looked up afresh.
    void paintOverChildren(juce::Graphics& g) override
    {
        const auto& locale = LocaleManager::getInstance();
        const auto features =
            PlayerHomeModelBuilder::buildFeatureCards({true, true, true, {}, {}, {}, {}, {}, {}, false});

        PlayerHomeCard::Model hero;
        hero.style = PlayerHomeCard::Hero;
        hero.eyebrow = locale.getString("dsppage_home_current_playlist");
        hero.title = kDemoTitles[0];
        hero.subtitle = kDemoArtists[0];
        hero.footer = Plurals::format("count_tracks_ready", 3);
        PlayerHomeCard::draw(g, boxes[0], hero);

        PlayerHomeCard::Model row;
        row.style = PlayerHomeCard::Row;
        row.eyebrow = locale.getString("dsppage_home_recent");
        row.title = kDemoTitles[1];
        row.subtitle = kDemoArtists[1];
        row.showChevron = true;
        // Replaces the meter artwork that the hero card, with its painter left empty, falls back
        // to. It captures nothing, so it can outlive this call.
        row.artworkPainter = [](juce::Graphics& gg, juce::Rectangle<float> r, bool compact, bool dimmed) {
            PlayerHomeCard::drawIconArtwork(gg, r, PlayerHomeIcon::Recent, 7, compact, dimmed);
        };
        PlayerHomeCard::draw(g, boxes[1], row);

        // Takes the feature cards through PlayerHomeCardFields instead of filling a Model by hand;
        // only the card and the style differ between the two calls. Both indexes are unchecked, so
        // the builder must return at least two cards.
        const auto featureModel = [](const PlayerHomeBasicCardModel& card, int style) {
            PlayerHomeCardFields fields;
            fields.setModel(card);
            fields.accent = 11;
            return fields.cardModel(style);
        };
        PlayerHomeCard::draw(g, boxes[2], featureModel(features[0], PlayerHomeCard::Tile));
        PlayerHomeCard::draw(g, boxes[3], featureModel(features[1], PlayerHomeCard::Wide));

        PlayerHomeCard::Model text;
        text.style = PlayerHomeCard::TextOnly;
        text.title = locale.getString("dsppage_search_streaming_coming");
        text.subtitle = locale.getString("dsppage_search_streaming_body");
        PlayerHomeCard::draw(g, boxes[4], text);
    }

private:
    // Both arrays share one index per card: resized writes the boxes and paintOverChildren reads
    // them. The boxes are empty until the first layout.
    std::array<PlayerHomeCardPanel, 5> panels;
    std::array<juce::Rectangle<float>, 5> boxes;
};
} // namespace

namespace PlayerHomeCardPreviews
{
std::unique_ptr<juce::Component> createCardStyles()
{
    return std::make_unique<CardStyles>();
}

std::unique_ptr<juce::Component> createAdaptDriveCard(ONYRLimiterAudioProcessor& processor)
{
    auto card = std::make_unique<PlayerHomeAdaptDriveCard>();
    const auto& locale = LocaleManager::getInstance();
    PlayerHomeBasicCardModel model;
    model.eyebrow = locale.getString("dsppage_home_card_eyebrow_output");
    model.title = locale.getString("mobileadaptdrive_title");
    model.statusLabel = locale.getString("dsppage_home_open");
    model.active = true;
    model.action = PlayerHomeFeatureAction::AdaptiveDrive;
    model.icon = PlayerHomeIcon::Drive;
    card->setCardState(model);
    // A session under way (drive 2.5 dB, two lanes measured) while the card reads its lines; the
    // processor is put back at once, so the views drawn after this one see it as it was.
    const bool cycle = processor.adaptiveCycleActive.load();
    const int laneState = processor.adaptiveLaneState.load();
    const float drive = processor.adaptiveDriveDb.load(), bRms = processor.measurementBRms.load(),
                cMomentary = processor.measurementCMomentary.load();
    processor.adaptiveCycleActive.store(true);
    processor.adaptiveLaneState.store(1);
    processor.adaptiveDriveDb.store(2.5f);
    processor.measurementBRms.store(1.2f);
    processor.measurementCMomentary.store(-0.4f);
    // The card has to take its readings inside this call, because the saved values go back right
    // after it. Moving it above the stores would show the processor's real state instead of the
    // demo session.
    card->setAdaptiveProcessor(&processor);
    processor.adaptiveCycleActive.store(cycle);
    processor.adaptiveLaneState.store(laneState);
    processor.adaptiveDriveDb.store(drive);
    processor.measurementBRms.store(bRms);
    processor.measurementCMomentary.store(cMomentary);
    // The card is handed over last, since the local pointer is null after the move.
    auto host = std::make_unique<PreviewBackdrop>(std::move(card));
    return host;
}

std::unique_ptr<juce::Component> createSearchPage()
{
    return std::make_unique<AudioSearchComponent>();
}

std::unique_ptr<juce::Component> createCompactSearch()
{
    auto surface = std::make_unique<PlayerSearchSurface>();
    auto tracks = demoTracks();
    std::vector<PlayerSearchResult> rows;
    const auto& locale = LocaleManager::getInstance();
    rows.push_back(PlayerSearchModelBuilder::makeTrackResult(tracks[0], locale.getString("dsppage_search_source_song"),
                                                             PlayerSearchResultKind::CurrentTrack,
                                                             PlayerSearchResultAction::PlayTrack));
    // Starts at 1 because track 0 is already listed as the current one, which gives four rows
    // without a repeat.
    for (int i = 1; i < 4; ++i)
        rows.push_back(PlayerSearchModelBuilder::makeTrackResult(
            tracks[(size_t) i], locale.getString("dsppage_search_chip_recent"), PlayerSearchResultKind::HistoryTrack,
            PlayerSearchResultAction::PlayTrack));
    surface->setResults(std::move(rows));
    return std::make_unique<PreviewBackdrop>(std::move(surface));
}

// Tracks 0 to 7 become the history and 8 to 11 the queue, so no track is in both. The lists go in
// before a current row and a selection are set on them.
std::unique_ptr<juce::Component> createHistory()
{
    auto panel = std::make_unique<AudioHistoryComponent>();
    std::vector<PlaylistItem> history, queue;
    const auto tracks = demoTracks();
    for (size_t i = 0; i < 8; ++i)
        history.emplace_back(tracks[i].file, tracks[i].title, tracks[i].artist);
    for (size_t i = 8; i < 12; ++i)
        queue.emplace_back(tracks[i].file, tracks[i].title, tracks[i].artist);
    panel->replaceHistory(history);
    panel->replaceQueue(queue);
    panel->setExpanded(true);
    panel->setTabbedLayout(true);
    panel->showTab(1);
    panel->setCurrentHistoryRow(0);
    juce::SparseSet<int> selected;
    // The end of a juce::Range is exclusive, so this selects rows 2 and 3, apart from the current
    // row 0.
    selected.addRange({2, 4});
    panel->historyTable.selectRows(selected);
    return std::make_unique<PreviewBackdrop>(std::move(panel));
}

// Accepts a wrapped or a bare view; one whose content is not the search page is left unchanged.
void fillDemo(juce::Component& view)
{
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view);
    auto& content = backdrop != nullptr ? backdrop->content() : view;
    if (auto* page = dynamic_cast<AudioSearchComponent*>(&content))
    {
        auto& controller = PlayerController::getInstance();
        auto tracks = demoTracks();
        // This goes to the shared controller and stays there after the call, unlike the processor
        // values that createAdaptDriveCard puts back. It precedes the rebuild so that the new
        // history is in place by then.
        controller.setHistory(tracks);
        page->rebuildSearchResults();
    }
}
} // namespace PlayerHomeCardPreviews
