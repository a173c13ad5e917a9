// The transport card: the first track it shows (player's track, loaded file, demo track or the
// failure texts), its layout, names too wide for it scrolling, seeking by press and drag, system
// now-playing reports, the repeat button following the player's mode, the time format and
// language changes.

#include "player/library/AudioPlayerComponent.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/NowPlayingSource.h"
#include "processor/player/PlaylistManager.h"
#include "ui/widgets/AnimationHold.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Fixture that owns everything a card depends on but leaves the card itself unbuilt, because what
// the card shows first depends on the state it finds when constructed. A test therefore arranges
// files, processor and player first and then calls makeCard().
class TransportCardTest : public ::testing::Test
{
protected:
    TransportCardTest()
    {
        // LocaleManager is one object shared by the whole process, and many expectations below are
        // English literals, so the language is set before the player or a card exists. The
        // destructor sets it again because one test switches to other languages.
        LocaleManager::getInstance().initialize("en");
        PlayerController::Options options;
        options.bookmarks = &bookmarks;
        options.playlists = &playlists;
        // The player is asked to run without its timer, so the positions checked below come from
        // the calls a test makes, not from time passing.
        options.runTimer = false;
        controller = std::make_unique<PlayerController>(options);
    }

    ~TransportCardTest() override
    {
        // The card was built on a reference to the player, so it has to go before the controller
        // does.
        card.reset();
        controller.reset();
        LocaleManager::getInstance().initialize("en");
    }

    // Builds the card at the size the layout numbers below are worked out for. When a card already
    // exists, the new one is constructed before the assignment destroys the old one, so tests that
    // rebuild it call card.reset() first to keep two cards from sharing the player.
    void makeCard(bool withParent = true)
    {
        // The function handed to NowPlayingInfo returns a constant 1000.0, so nothing read through
        // it advances during a test.
        card = std::make_unique<AudioPlayerComponent>(processor, nullptr, *controller,
                                                      std::make_unique<NowPlayingInfo>(bridge, [] { return 1000.0; }));
        if (withParent)
            parent.addAndMakeVisible(*card);
        card->setBounds(0, 0, 944, 80);
    }

    // Writes a mono file at 8000 frames per second to keep it small. The length is seconds times
    // rate cut to a whole number: 0.5 seconds gives 4000 frames and 10 seconds gives 80000.
    juce::File tone(const juce::File& file, double seconds)
    {
        ToneFile shape;
        shape.rate = 8000.0;
        shape.channels = 1;
        shape.frames = (int) (seconds * shape.rate);
        return writeTone(file, shape);
    }

    /** A ten-second track loaded in the player and paused. */
    void loadTenSeconds()
    {
        // The player starts switched off, so the processor is claimed and the player enabled
        // before playNow() is asked for a track.
        controller->claimAudioProcessor(&processor, &processor, true);
        controller->setPlayerEnabled(true);
        controller->playNow(tone(home.home.getChildFile("Music/ten.wav"), 10.0), PlayerController::CommandSource::ui);
        // Paused at once, so the position stays where a test's seek puts it.
        controller->pause(PlayerController::CommandSource::ui);
        // A failed ASSERT leaves this helper but not the test that called it, so later checks in
        // that test still run and fail as well.
        ASSERT_NEAR(controller->getLength(), 10.0, 0.01);
    }

    // Members are built in this order and destroyed in reverse. The temporary home comes first and
    // outlives the rest, JUCE is initialised before the first component, and bookmarks precedes
    // playlists and processor, which are constructed from it.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<FakeBookmarkPlatform> platform = std::make_shared<FakeBookmarkPlatform>();
    MacSecurityScopedBookmarks bookmarks{platform};
    PlaylistManager playlists{bookmarks};
    AudioPlayerProcessor processor{bookmarks};
    // With this source behind the bridge, the reports a test checks are the ones it passes to
    // updateFromSystemMetadata() itself.
    NowPlayingBridgeState bridge{std::make_unique<UnavailableNowPlayingSource>()};
    std::unique_ptr<PlayerController> controller;
    juce::Component parent;
    std::unique_ptr<AudioPlayerComponent> card;
};
} // namespace

// The sources are added from the lowest priority to the highest, with a new card after each one,
// so every step shows the new source winning over those already there.
TEST_F(TransportCardTest, TheFirstTrackIsThePlayersThenTheLoadedFileThenTheDemo)
{
    makeCard();
    EXPECT_EQ(card->getTrackTitle(), "Failed to load demo") << "no demo track in the folder";
    EXPECT_EQ(card->getTrackArtist(), "Try loading manually");
    card.reset();

    // The demo's file name is split at the underscore: "Corvane_Escape" becomes artist "Corvane"
    // and title "Escape". The processor receives the same title along with the file.
    const auto demo = tone(PathConstants::getDemoAudioDirectory().getChildFile("Corvane_Escape.wav"), 0.5);
    makeCard();
    EXPECT_EQ(card->getTrackTitle(), "Escape");
    EXPECT_EQ(card->getTrackArtist(), "Corvane");
    EXPECT_EQ(processor.getLoadedURL().getLocalFile(), demo);
    EXPECT_EQ(processor.getTrackTitle(), "Escape");
    EXPECT_FALSE(controller->isPlaying()) << "loaded, not started";
    EXPECT_TRUE(controller->getQueue().empty()) << "nor queued";
    card.reset();

    // The processor outlives the card and still holds the file the previous card loaded. The same
    // file is now shown by its whole name, without the split into artist and title, which tells
    // the two paths apart.
    makeCard();
    EXPECT_EQ(card->getTrackTitle(), "Corvane_Escape") << "the processor's loaded file comes before the demo";
    EXPECT_EQ(card->getTrackArtist(), "Loaded file");
    card.reset();

    loadTenSeconds();
    makeCard();
    EXPECT_EQ(card->getTrackTitle(), "ten") << "the player's current track comes first";

    // The track has a title and an artist, but its file does not exist. The card must then show
    // the placeholder and an empty artist instead of "Gone" and "Nobody". The notification is
    // called directly, so the player's own current track stays "ten".
    PlayerController::Track gone(home.home.getChildFile("missing.wav"), "Gone", "Nobody");
    card->onTrackChanged(0, &gone);
    EXPECT_EQ(card->getTrackTitle(), "No track loaded");
    EXPECT_EQ(card->getTrackArtist(), "");
    EXPECT_FALSE(card->hasAlbumArt());
}

// The numbers belong to a card of 944 by 80. The transport buttons run from x 383 to 561, whose
// middle is 472, half the width. The right-hand group ends at 788 + 140 = 928, 16 px before the
// edge.
TEST_F(TransportCardTest, LayoutPlacesTheRowsAndTheSeekBar)
{
    makeCard();
    EXPECT_EQ(card->getPreviousButton().getBounds(), juce::Rectangle<int>(383, 15, 30, 30));
    EXPECT_EQ(card->getPlayPauseButton().getBounds(), juce::Rectangle<int>(419, 13, 34, 34));
    EXPECT_EQ(card->getQueueButton().getBounds(), juce::Rectangle<int>(531, 15, 30, 30));
    EXPECT_EQ(card->getFileInfoButton().getBounds(), juce::Rectangle<int>(788, 15, 140, 30));
    EXPECT_EQ(card->getVolumeButton().getBounds(), juce::Rectangle<int>(750, 15, 30, 30));
    EXPECT_EQ(card->getAudioSettingsButton().getBounds(), juce::Rectangle<int>(714, 15, 30, 30));
    // The title box ends at 60 + 311 = 371, 12 px before the previous button at 383.
    EXPECT_EQ(card->getTitleBox(), juce::Rectangle<int>(60, 8, 311, 24));
    // The bar is centred: (944 - 380) / 2 = 282.
    EXPECT_EQ(card->getSeekBarBounds(), juce::Rectangle<float>(282.0f, 61.0f, 380.0f, 6.0f));
    // The area that takes presses is the bar grown by 8 px above and below: 61 - 8 = 53, and 6 +
    // 16 = 22. It is not widened at the ends, which the seek test relies on.
    EXPECT_EQ(card->getSeekHitArea(), juce::Rectangle<float>(282.0f, 53.0f, 380.0f, 22.0f));

    card->setSize(150, 80);
    EXPECT_EQ(card->getTitleBox().getWidth(), 0) << "a limit left of the column's start leaves no text box";
}

TEST_F(TransportCardTest, NamesTooWideForTheirBoxScrollAndHoldStillInAHeldPicture)
{
    loadTenSeconds();
    makeCard();
    const juce::String title = "Quiet Engines of the Northern Room";
    card->setTrackInfo(title, "Corvane Ensemble and Friends");
    // Finds the scrolling labels by type among the card's children, in child order. The title's
    // label comes first, so index 0 means the title below.
    const auto marquees = [this] {
        std::vector<ScrollingNameLabel*> found;
        for (auto* child : card->getChildren())
            if (auto* marquee = dynamic_cast<ScrollingNameLabel*>(child))
                found.push_back(marquee);
        return found;
    };
    // Paints the card with its children into an image and returns how many texts were reported as
    // cut while the watcher was alive.
    const auto paint = [this] {
        int cuts = 0;
        const TextFit::CutWatcher watcher([&cuts](const TextFit::Cut&) { ++cuts; });
        juce::Image image(juce::Image::ARGB, card->getWidth(), card->getHeight(), true);
        juce::Graphics g(image);
        card->paintEntireComponent(g, true);
        return cuts;
    };
    // Both labels exist even while the names fit; what changes with the width is whether they are
    // visible. The assertion also guards the [0] lookups below.
    ASSERT_EQ(marquees().size(), 2u);

    // At 944 both names fit, at 500 neither does. The narrow width comes last on purpose, because
    // the on-screen part below needs labels that are scrolling.
    for (const int width : {944, 500})
    {
        card->setSize(width, 80);
        EXPECT_EQ(paint(), 0) << width << ": a name too wide scrolls, it is never cut";
        const bool narrow = width == 500;
        for (auto* marquee : marquees())
        {
            EXPECT_EQ(marquee->isVisible(), narrow) << width;
            EXPECT_EQ(marquee->isScrolling(), narrow) << width;
        }
        if (narrow)
        {
            EXPECT_EQ(marquees()[0]->getText(), title);
            EXPECT_EQ(marquees()[0]->getBounds(), card->getTitleBox());
        }
    }

    // A marquee moves only while it is on the screen.
    parent.setBounds(0, 0, 500, 80);
    // isShowing() is true only when the component and its parents are visible and the topmost one
    // has a window. The parent therefore goes on the desktop and is made visible, since JUCE
    // components start out hidden.
    parent.addToDesktop(0);
    parent.setVisible(true);
    auto& line = *marquees()[0];
    ASSERT_TRUE(line.isShowing());
    // The hold is a static switch and not tied to this label, so it has to be released again
    // before the test ends.
    AnimationHold::holdAll(true);
    // The ticks are called by hand to avoid waiting for a real timer. Both loops use the same
    // count, so the hold is the one difference between them.
    for (int tick = 0; tick < 200; ++tick)
        line.timerCallback();
    EXPECT_EQ(line.getScrollOffset(), 0.0f) << "held, the marquee keeps its first frame";
    AnimationHold::holdAll(false);
    for (int tick = 0; tick < 200; ++tick)
        line.timerCallback();
    EXPECT_GT(line.getScrollOffset(), 0.0f) << "let go, it scrolls";
    parent.removeFromDesktop();
}

// The position follows from where x falls along the bar: the middle is 190 of 380 px, so half of
// ten seconds gives 5.0. One pixel is about 0.026 seconds, and the tolerance of 0.05 allows nearly
// two.
TEST_F(TransportCardTest, PressesAndDragsSeekWithinTheTrack)
{
    loadTenSeconds();
    makeCard();
    const auto bar = card->getSeekBarBounds();
    const float y = bar.getCentreY();
    struct Case
    {
        const char* name;
        float pressX, pressY;
        std::vector<float> drags;
        double position;
    };
    // A position of -1.0 marks a press that must not seek. The press 7.5 px above the bar lands at
    // y 53.5, just inside the hit area starting at 53, while 3 px left of the bar is outside it.
    const std::vector<Case> cases = {
        {"middle of the bar", bar.getX() + bar.getWidth() / 2.0f, y, {}, 5.0},
        {"8 px above the bar", bar.getX() + bar.getWidth() / 4.0f, bar.getY() - 7.5f, {}, 2.5},
        {"beside the left end", bar.getX() - 3.0f, y, {}, -1.0},
        {"drag past the right end", bar.getX() + 10.0f, y, {bar.getRight() + 200.0f}, 10.0},
        {"drag past the left end", bar.getX() + 100.0f, y, {bar.getX() - 300.0f}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts at 7.0, a position none of the seeking cases expects, so an ignored
        // press can be told from one that worked.
        controller->seekTo(7.0, PlayerController::CommandSource::ui);
        card->mouseDown(mouseAt(*card, {c.pressX, c.pressY}));
        // The drag runs at y 64 + 40 = 104, below the 80 px card. Once a press has started on the
        // bar, the height of the pointer no longer matters and x is clamped to the ends.
        for (float x : c.drags)
            card->mouseDrag(mouseAt(*card, {x, y + 40.0f}));
        // The button is released at the point of the press, not where the drag ended. The drag's
        // position must survive that: after the drag to the right end, a seek on release would
        // jump back to about 0.26 seconds.
        card->mouseUp(mouseAt(*card, {c.pressX, c.pressY}, {}));
        EXPECT_NEAR(controller->getPosition(), c.position < 0.0 ? 7.0 : c.position, 0.05);
    }

    // Switching the player off turns the card to system media at once. The player still accepts
    // seekTo() from code, which moves it from 0.0 to 7.0 here; it is the card's bar that stops
    // responding.
    controller->setPlayerEnabled(false);
    EXPECT_TRUE(card->isShowingSystemMedia());
    controller->seekTo(7.0, PlayerController::CommandSource::ui);
    card->mouseDown(mouseAt(*card, {bar.getCentreX(), y}));
    EXPECT_NEAR(controller->getPosition(), 7.0, 0.05) << "system media: the bar does not seek";
    card->mouseMove(mouseAt(*card, {bar.getCentreX(), y}));
    EXPECT_EQ(card->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// One card takes the reports in turn, so each must replace all values of the one before. Elapsed
// is clamped to 0 and the duration, 150 of 100 becoming 100, but without a duration there is no
// upper limit and 12 stays 12. The album-only report keeps its elapsed time, while the last one
// drops 40 to 0.
TEST_F(TransportCardTest, SystemReportsAreClampedOrFallBack)
{
    makeCard();
    EXPECT_TRUE(card->isShowingSystemMedia()) << "the player starts switched off";
    struct Case
    {
        const char* name;
        juce::String title, artist, album;
        double duration, elapsed;
        juce::String shownTitle, shownArtist;
        double shownElapsed, shownDuration;
    };
    const std::vector<Case> cases = {
        {"elapsed below 0", "Song", "Band", "", 100.0, -5.0, "Song", "Band", 0.0, 100.0},
        {"elapsed beyond the duration", "Song", "", "", 100.0, 150.0, "Song", "System audio", 100.0, 100.0},
        {"no duration", "Song", "Band", "", 0.0, 12.0, "Song", "Band", 12.0, 0.0},
        {"album only", "", "", "Blue", 0.0, 3.0, "No track loaded", "System audio", 3.0, 0.0},
        {"nothing", "", "", "", 0.0, 40.0, "No track loaded", "System audio", 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NowPlayingInfo::Metadata report;
        report.title = c.title;
        report.artist = c.artist;
        report.album = c.album;
        report.duration = c.duration;
        report.elapsed = c.elapsed;
        card->updateFromSystemMetadata(report);
        EXPECT_EQ(card->getSystemTitle(), c.shownTitle);
        EXPECT_EQ(card->getSystemArtist(), c.shownArtist);
        EXPECT_DOUBLE_EQ(card->getSystemElapsed(), c.shownElapsed);
        EXPECT_DOUBLE_EQ(card->getSystemDuration(), c.shownDuration);
    }

    NowPlayingInfo::Metadata late;
    late.title = "Late";
    // A report from another thread is posted to the message thread. The join makes sure the call
    // has returned before the card is destroyed, so the posted part first runs inside pumpFor(),
    // when there is no card left.
    std::thread([&] { card->updateFromSystemMetadata(late); }).join();
    card.reset();
    pumpFor(20); // the posted report finds the card gone and does nothing
}

// The button's state index is 0 for off, 1 for all and 2 for one, and a click steps from one to
// off to all.
TEST_F(TransportCardTest, TheRepeatButtonShowsThePlayersMode)
{
    controller->setRepeatMode(PlayerController::RepeatMode::one);
    makeCard();
    EXPECT_EQ(card->getRepeatButton().getMultiStateIndex(), 2) << "shown from the start";
    click(card->getRepeatButton());
    EXPECT_EQ(controller->getRepeatMode(), PlayerController::RepeatMode::off);
    EXPECT_EQ(card->getRepeatButton().getMultiStateIndex(), 0);
    click(card->getRepeatButton());
    EXPECT_EQ(controller->getRepeatMode(), PlayerController::RepeatMode::all);
    EXPECT_EQ(card->getRepeatButton().getMultiStateIndex(), 1);

    controller->setRepeatMode(PlayerController::RepeatMode::one);
    // A change made on the player reaches the button through the message loop, so the loop has to
    // run before the check. The clicks above show their result without that.
    pumpFor(20);
    EXPECT_EQ(card->getRepeatButton().getMultiStateIndex(), 2) << "a change made elsewhere";
}

TEST_F(TransportCardTest, TimesCountMinutesPastAnHour)
{
    for (const auto& [seconds, shown] : std::vector<std::pair<double, const char*>>{
             {3725.0, "62:05"}, {187.9, "3:07"}, {0.0, "0:00"}, {-4.0, "0:00"}, {59.99, "0:59"}})
        EXPECT_EQ(AudioPlayerComponent::formatTime(seconds), shown) << seconds;
}

TEST_F(TransportCardTest, OnlyACardWithAParentFollowsTheLanguage)
{
    makeCard(false);
    auto& locales = LocaleManager::getInstance();
    locales.initialize("de");
    card->localeChanged();
    // The manager already speaks German here, so an unchanged text shows that the card itself
    // skipped the relabelling.
    EXPECT_EQ(card->getSystemTitle(), "No track loaded") << "no parent: not relabelled";

    parent.addAndMakeVisible(*card);
    // A null track puts the placeholder into the track title, giving the next language change
    // something to relabel there.
    card->onTrackChanged(0, nullptr);
    locales.initialize("jp");
    card->localeChanged();
    EXPECT_EQ(card->getSystemTitle(), locales.getString("audioplayer_no_track"));
    EXPECT_EQ(card->getTrackTitle(), locales.getString("audioplayer_no_track")) << "the placeholder follows";
    // Guards the two checks above: if the translation were missing and equal to the English text,
    // they would pass without any relabelling.
    EXPECT_NE(card->getTrackTitle(), "No track loaded");
    EXPECT_EQ(card->getVolumeButton().getTooltip(), locales.getString("audio_settings_output_volume_title"));
}
