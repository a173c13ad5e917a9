// The home pages' model builders against a controller of their own: the continue-listening
// cards (playlist, up-next summary, history, queue, duplicates, the limit, the fallback cards),
// the track subtitles, the signal pills and the feature cards in both wordings.

#include "player/home/PlayerHomeModelBuilder.h"

#include "common/TemplateConstantsV2.h"
#include "tests/player/ControllerFixture.h"

#include <gtest/gtest.h>

using namespace tessaly::test::player;

namespace
{
using Listening = PlayerHomeListeningCard;

// Flattens a card list into one string, so a single comparison covers the number of cards, their
// order and their texts. An empty list gives an empty string. Actions, icons, files and the
// placeholder flag are not part of the text, so tests that depend on them check the cards
// directly.
std::string homeCardSummary(const std::vector<Listening>& cards)
{
    std::string text;
    for (const auto& card : cards)
    {
        if (!text.empty())
            text += " | ";
        text += (card.eyebrow + "/" + card.title + "/" + card.subtitle).toStdString();
        if (card.unavailable)
            text += " (unavailable)";
    }
    return text;
}

// The members are public because the case lambdas reach them through a HomeBuilderTest reference;
// protected access from a test's derived class would not cover that.
class HomeBuilderTest : public ControllerFixture
{
public:
    using ControllerFixture::controller;

    std::vector<Listening> build(int maxCards = 4)
    {
        return PlayerHomeModelBuilder::buildContinueListeningCards(*controller, maxCards);
    }

    void loadPlaylist(const juce::String& name, int tracks)
    {
        std::vector<PlayerController::Track> list;
        for (int i = 0; i < tracks; ++i)
            list.push_back(track("list" + juce::String(i)));
        // An empty name is paired with an empty id, so the session then has no identity at all
        // although it may still hold tracks.
        controller->setLoadedPlaylistSession(name.isEmpty() ? "" : "id1", name, music.getChildFile("p.json"), list, 0);
    }

    /** Queues the tracks and leaves the history empty (queueing makes the first track current,
        which the controller records as played). */
    void enqueueOnly(const std::vector<PlayerController::Track>& list)
    {
        for (const auto& t : list)
            controller->enqueue(t);
        // This runs after the queueing, so a test that wants a history has to call setHistory
        // after enqueueOnly; set earlier, it would be wiped here.
        controller->setHistory({});
    }

    // The title stays empty, so the card has to take it from the file name: "a" with "Ann" is
    // expected as "a/Ann".
    PlayerController::Track withArtist(const char* name, const char* artist)
    {
        return PlayerController::Track(song(juce::String(name) + ".mp3"), {}, artist);
    }
};
} // namespace

// Each row describes a player state and the whole card text it must produce, so an extra, missing
// or reordered card fails the row.
TEST_F(HomeBuilderTest, ContinueCardsFollowThePlayersLists)
{
    struct Case
    {
        const char* what;
        // Takes the fixture rather than a controller, because the table is built before
        // makeController() runs for the row; the lambda has to look the controller up when it is
        // called.
        std::function<void(HomeBuilderTest&)> setUp;
        int maxCards;
        std::string expected;
    };
    const Case cases[] = {
        {"playlist without a name",
         [](HomeBuilderTest& t) {
             // Three tracks are loaded, yet no playlist card is expected: without a name and id
             // the session is left out and the list starts with the queue.
             t.loadPlaylist("", 3);
             t.enqueueOnly({t.withArtist("a", "Ann")});
         },
         4, "Queue/Up Next/1 track ready | Queue/a/Ann"},
        {"named playlist without tracks", [](HomeBuilderTest& t) { t.loadPlaylist("Evening", 0); }, 4,
         "Current Playlist/Evening/0 tracks"},
        {"one track and twelve", [](HomeBuilderTest& t) { t.loadPlaylist("Evening", 1); }, 4,
         "Current Playlist/Evening/1 track"},
        {"twelve", [](HomeBuilderTest& t) { t.loadPlaylist("Evening", 12); }, 4, "Current Playlist/Evening/12 tracks"},
        {"two queued",
         [](HomeBuilderTest& t) {
             // The queue gives one summary card plus one card for each track, here 1 + 2 = 3,
             // which fits the limit of 4.
             t.enqueueOnly({t.withArtist("a", "Ann"), t.withArtist("b", "Bo")});
         },
         4, "Queue/Up Next/2 tracks ready | Queue/a/Ann | Queue/b/Bo"},
        {"the same history track twice, and one also queued",
         [](HomeBuilderTest& t) {
             // Repeats are dropped within the history but not between history and queue: the track
             // is listed twice as played and once as queued, and ends up with one Recent and one
             // Queue card.
             const auto a = t.withArtist("a", "Ann");
             t.enqueueOnly({a});
             t.controller->setHistory({a, a});
         },
         4, "Queue/Up Next/1 track ready | Recent/a/Ann | Queue/a/Ann"},
        {"limit",
         [](HomeBuilderTest& t) {
             // Three tracks against a limit of 2: the first two are kept in history order and the
             // third is cut.
             t.controller->setHistory({t.withArtist("a", "Ann"), t.withArtist("b", "Bo"), t.withArtist("c", "Cy")});
         },
         2, "Recent/a/Ann | Recent/b/Bo"},
        {"player disabled",
         [](HomeBuilderTest& t) {
             // Disabling the player marks just the history card as unavailable, since that one
             // would play a file; the playlist and queue cards remain unmarked. The limit of 5
             // leaves room for all four cards.
             t.loadPlaylist("Evening", 1);
             t.enqueueOnly({t.withArtist("b", "Bo")});
             t.controller->setHistory({t.withArtist("a", "Ann")});
             t.controller->setPlayerEnabled(false);
         },
         5, "Current Playlist/Evening/1 track | Queue/Up Next/1 track ready | Recent/a/Ann (unavailable) | Queue/b/Bo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        makeController();
        // Lists, session and enabled flag are reset explicitly, so a row that disables the player
        // or fills a list cannot influence one placed after it.
        controller->clearQueue();
        controller->clearHistory();
        controller->clearLoadedPlaylistSession();
        controller->setPlayerEnabled(true);
        c.setUp(*this);
        EXPECT_EQ(homeCardSummary(build(c.maxCards)), c.expected);
    }
}

TEST_F(HomeBuilderTest, HistoryCardsPlayTheirFileAndQueueCardsOpenTheQueue)
{
    const auto a = withArtist("a", "Ann");
    enqueueOnly({withArtist("b", "Bo")});
    controller->setHistory({a});
    const auto cards = build();
    // The checks below index up to 2, so a wrong count has to end the test here instead of reading
    // past the vector.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].action, PlayerHomeListeningAction::OpenQueue);
    EXPECT_EQ(cards[0].icon, PlayerHomeIcon::Queue);
    EXPECT_EQ(cards[1].action, PlayerHomeListeningAction::PlayFile);
    EXPECT_EQ(cards[1].file, a.file);
    EXPECT_EQ(cards[1].icon, PlayerHomeIcon::Recent);
    EXPECT_EQ(cards[2].action, PlayerHomeListeningAction::OpenQueue);
    // The card shows a queued track but carries no file, because its action opens the queue and
    // has nothing to play itself.
    EXPECT_EQ(cards[2].file, juce::File());
    EXPECT_EQ(cards[2].icon, PlayerHomeIcon::Queue);
    for (const auto& card : cards)
        EXPECT_FALSE(card.placeholder);
}

TEST_F(HomeBuilderTest, NothingToContinueGivesTheFourFallbacksWhateverTheLimit)
{
    const std::string fallbacks = "Local Library/Imported Files/Add songs to build your listening history | "
                                  "Current Playlist/Ready to Play/Saved playlists will appear here | "
                                  "Folders/Browse Music/Folder listening resumes here once available | "
                                  "Queue/Up Next/Queued local tracks will be shown here";
    // A limit of 2 still yields all four fallbacks: the limit applies to real cards and not to
    // these.
    EXPECT_EQ(homeCardSummary(build(2)), fallbacks);
    // With a track in the history, a limit of 0 leaves no real card, and that empty result is
    // again replaced by the fallbacks. Zero therefore does not mean an empty list.
    controller->setHistory({withArtist("a", "Ann")});
    const auto cards = build(0);
    EXPECT_EQ(homeCardSummary(cards), fallbacks);
    // The order matches the fallback texts above. Even the Queue fallback opens the tracks, as
    // there is no queue to show yet.
    const PlayerHomeListeningAction actions[] = {
        PlayerHomeListeningAction::OpenTracks, PlayerHomeListeningAction::OpenLoadedPlaylist,
        PlayerHomeListeningAction::OpenTracks, PlayerHomeListeningAction::OpenTracks};
    const PlayerHomeIcon icons[] = {PlayerHomeIcon::Home, PlayerHomeIcon::Playlist, PlayerHomeIcon::Folder,
                                    PlayerHomeIcon::Queue};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(cards[i].placeholder);
        EXPECT_EQ(cards[i].action, actions[i]);
        EXPECT_EQ(cards[i].icon, icons[i]);
    }
}

TEST_F(HomeBuilderTest, TrackCardsNameTheArtistElseTheFolder)
{
    using PlayerHomeModelBuilder::trackSubtitle;
    // The four lines walk down the chain of substitutes: the artist, then the parent folder's
    // name, then the file name when the parent is the root and has no name, and "Local Library"
    // for a track without a file.
    EXPECT_EQ(trackSubtitle(PlayerController::Track(juce::File("/Music/a/song.mp3"), "Song", "Ann")), "Ann");
    EXPECT_EQ(trackSubtitle(PlayerController::Track(juce::File("/Music/a/song.mp3"), "Song", "")), "a");
    EXPECT_EQ(trackSubtitle(PlayerController::Track(juce::File("/song.mp3"), "Song", "")), "song.mp3");
    EXPECT_EQ(trackSubtitle(PlayerController::Track()), "Local Library");

    const auto card = PlayerHomeModelBuilder::makeTrackListeningCard(
        PlayerController::Track(juce::File("/Music/a/song.mp3"), "", ""), "Queue");
    // An empty title is replaced by the file name without its extension.
    EXPECT_EQ(card.title, "song");
    EXPECT_EQ(card.icon, PlayerHomeIcon::Queue);
    EXPECT_EQ(PlayerHomeModelBuilder::makeTrackListeningCard(PlayerController::Track(), "Recent").title, "");
    // The icon is chosen by an exact match of the eyebrow text: "Queue" gets the queue icon, while
    // lower-case "queue" falls through to Recent.
    EXPECT_EQ(PlayerHomeModelBuilder::makeTrackListeningCard(PlayerController::Track(), "queue").icon,
              PlayerHomeIcon::Recent);
}

TEST_F(HomeBuilderTest, SignalPillsListTheAvailableStages)
{
    using State = PlayerHomeModelBuilder::SignalPathState;
    EXPECT_TRUE(PlayerHomeModelBuilder::buildSignalPills(State{}, false).empty());

    // The flags are filled by position, so inserting or reordering a bool in the state would still
    // compile and silently change the meaning. The two false values produce the two Off pills.
    State all{true, true, true, false, true, true, true, false, true, true};
    const auto labels = [](const std::vector<PlayerHomeSignalPill>& pills) {
        std::string text;
        for (const auto& pill : pills)
            text += (pill.label + "=" + pill.stateText + (pill.on ? "+" : "-") + ";").toStdString();
        return text;
    };
    EXPECT_EQ(labels(PlayerHomeModelBuilder::buildSignalPills(all, false)),
              "Adaptive Gain=On+;Hearing EQ=Off-;Limiter=On+;Crossfeed=Off-;Corrective EQ=On+;");
    // The second argument changes the labels alone; the order and the on/off states match the
    // first call.
    EXPECT_EQ(labels(PlayerHomeModelBuilder::buildSignalPills(all, true)),
              "Auto Level=On+;Hearing EQ=Off-;Loud=On+;Speaker Imaging=Off-;Headphone EQ=On+;");

    State onlyLimiter;
    onlyLimiter.limiterAvailable = true;
    // Being available is enough for a pill to appear, and stages that are not available leave no
    // gap in the list.
    const auto pills = PlayerHomeModelBuilder::buildSignalPills(onlyLimiter, false);
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_EQ(pills[0].colour, TemplateConstantsV2::CorePalette::PURPLE_MAGENTA);
}

TEST_F(HomeBuilderTest, FeatureCardsInBothWordings)
{
    PlayerHomeModelBuilder::FeatureCardState state;
    // These two texts become card titles unchanged, on the fifth and seventh cards, and both cards
    // have an empty status.
    state.balanceTitle = "12 credits";
    state.audioTitle = "Speakers";
    const auto statuses = [](const std::vector<PlayerHomeBasicCardModel>& cards) {
        std::string text;
        for (const auto& card : cards)
            text += (card.title + ":" + card.statusLabel + (card.active ? "+" : "") + ";").toStdString();
        return text;
    };

    struct Case
    {
        bool hearing, available, enabled, simple;
        std::string expected;
    };
    // The first row has crossfeed enabled but not available: the label is the plain "Open" while
    // the card still counts as active. Available and enabled gives "Crossfeed On", available but
    // not enabled gives "Ready" and an inactive card.
    const Case cases[] = {
        {false, false, true, false,
         "Hearing and Personalization:Open;Crossfeed:Open+;Headphone Correction:Open EQ;Ask ONYR:Open;12 credits:;"
         "Guided tours:Open Learn;Speakers:;"},
        {true, true, true, false,
         "Hearing and Personalization:Profile on+;Crossfeed:Crossfeed On+;Headphone Correction:Open EQ;Ask ONYR:Open;"
         "12 credits:;Guided tours:Open Learn;Speakers:;"},
        {false, true, false, true,
         "Hearing EQ:Open;Speaker Imaging:Ready;Headphone EQ:Open EQ;Ask ONYR:Open;12 credits:;Guided tours:Open Learn;"
         "Speakers:;"},
    };
    for (const auto& c : cases)
    {
        state.hearingActive = c.hearing;
        state.crossfeedAvailable = c.available;
        state.crossfeedEnabled = c.enabled;
        state.simpleMode = c.simple;
        EXPECT_EQ(statuses(PlayerHomeModelBuilder::buildFeatureCards(state)), c.expected);
    }

    // The state still holds the last row's values, so these actions and icons are checked in the
    // simple wording.
    const auto cards = PlayerHomeModelBuilder::buildFeatureCards(state);
    const PlayerHomeFeatureAction actions[] = {PlayerHomeFeatureAction::HearingPersonalization,
                                               PlayerHomeFeatureAction::Crossfeed,
                                               PlayerHomeFeatureAction::HeadphoneCorrection,
                                               PlayerHomeFeatureAction::Assistant,
                                               PlayerHomeFeatureAction::Account,
                                               PlayerHomeFeatureAction::Learn,
                                               PlayerHomeFeatureAction::AudioSettings};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(cards[i].action, actions[i]) << i;
    EXPECT_EQ(cards[1].icon, PlayerHomeIcon::Spatial);
    // The credits card has its own Account action but shares the Assistant icon.
    EXPECT_EQ(cards[4].icon, PlayerHomeIcon::Assistant);
}
