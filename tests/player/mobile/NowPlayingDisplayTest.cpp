// The now-playing bar: what it shows with nothing loaded, the demo track on the first play,
// previous and next at the queue's edges, artwork from the other application's reports, the
// marquee timing (and the marquee held still for a picture), the glow, the three layouts and
// their geometry, the repeat button following the controller, and posted calls outliving the bar.

#include "player/mobile/NowPlayingDisplay.h"
#include "tests/player/ControllerFixture.h"

#include "processor/player/NowPlayingBridgeState.h"
#include "ui/widgets/AnimationHold.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// A source for the bridge that starts successfully but drops both handlers, so no report from
// another application can reach a bar during these tests.
class NowPlayingSilentSource : public NowPlayingSource
{
public:
    bool start(ReportHandler, ClearHandler) override { return true; }
    juce::String getStatus() const override { return "silent"; }
    bool sendCommand(int command, const juce::String&) override
    {
        commands.push_back(command);
        return true;
    }
    std::vector<int> commands;
};

// Sets up the bar with a controller, a bridge and a player that holds the controller's claim, so
// button presses reach a real player. The bar keeps pointers to all three and is given up first.
// Most tests press a button or feed a reading, pump the message loop where the effect is posted,
// and then compare the bar with the controller.
class NowPlayingBarTest : public ControllerFixture
{
protected:
    NowPlayingBridgeState bridge{std::make_unique<NowPlayingSilentSource>()};
    std::unique_ptr<AudioPlayerProcessor> playerProcessor;
    std::unique_ptr<NowPlayingDisplay> bar;
    juce::Component parent;
    juce::File demoFolder;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        playerProcessor = std::make_unique<AudioPlayerProcessor>(bookmarks);
        playerProcessor->prepareToPlay(44100.0, 512);
        // With the claim the controller drives this player; the tests read loading and playing
        // back from it, so it is prepared with a sample rate and block size first.
        controller->claimAudioProcessor(playerProcessor.get(), playerProcessor.get(), true);
        controller->setPlayerEnabled(true);
        // Only names the folder. No file is put there, so a test starts with the demo track
        // missing.
        demoFolder = home.home.getChildFile("demo_audio");
        makeBar();
    }

    void TearDown() override
    {
        // The bar goes first because it points at the controller, the bridge and the player. The
        // claim is then given back while the controller still exists, and the player is destroyed
        // last, when nothing refers to it any more.
        bar.reset();
        controller->claimAudioProcessor(nullptr, nullptr, true);
        ControllerFixture::TearDown();
        playerProcessor.reset();
    }

    void makeBar(int w = 390, int h = 120)
    {
        // The old bar is destroyed before the new one is made. A test that calls this again gets
        // fresh marquee, glow and layout state, not what the previous case left behind.
        bar.reset();
        NowPlayingDisplay::Sources sources;
        sources.controller = controller.get();
        sources.bridgeState = &bridge;
        // The clock stands still, so nothing in the bar moves on because a test happened to run
        // slowly.
        sources.clock = [] { return 1000.0; };
        sources.demoAudioDirectory = demoFolder;
        bar = std::make_unique<NowPlayingDisplay>(nullptr, sources);
        bar->setPlayerProcessor(playerProcessor.get());
        parent.setSize(w, h);
        parent.addAndMakeVisible(*bar);
        bar->setBounds(0, 0, w, h);
    }

    /** Paints the bar once off-screen, as the screen would (texts are measured there). */
    void paintOnce()
    {
        // At least one pixel each way, since an image cannot have an empty size while a bar can.
        juce::Image image(juce::Image::ARGB, std::max(bar->getWidth(), 1), std::max(bar->getHeight(), 1), true);
        juce::Graphics g(image);
        bar->paintEntireComponent(g, false);
    }

    std::vector<PlayerController::Track> threeLongTracks()
    {
        // The tracks must be longer than the 3 s limit of the previous button, or the seek to 3.01
        // s would have nowhere to go.
        return {PlayerController::Track(audio("one.wav", 5.0, 8000.0), {}, {}),
                PlayerController::Track(audio("two.wav", 5.0, 8000.0), {}, {}),
                PlayerController::Track(audio("three.wav", 5.0, 8000.0), {}, {})};
    }
};
} // namespace

TEST_F(NowPlayingBarTest, NothingLoadedReadsNoTrackAndTheFirstPlayLoopsTheDemoTrack)
{
    bar->updateFromInternalPlayer();
    EXPECT_EQ(bar->displayTitle, "No Track");
    EXPECT_FALSE(bar->hasMedia);
    EXPECT_EQ(bar->getNoMediaText(), "No media playing");
    EXPECT_EQ(bar->getDurationSeconds(), 0.0);

    // The demo track missing: the press falls through to play.
    bar->getPlayPauseButton().triggerClick();
    pumpFor(20);
    // The press was taken but found no demo file, so the player still holds nothing.
    EXPECT_LE(playerProcessor->getLength(), 0.0);

    ToneFile shape;
    shape.frames = 44100;
    writeTone(demoFolder.getChildFile("Corvane_Escape.wav"), shape);
    // The first press left the controller in play. Without this pause the next press would be
    // taken as a pause and would not look for the demo track.
    controller->pause(PlayerController::CommandSource::ui);
    bar->getPlayPauseButton().triggerClick();
    pumpFor(20);
    // The tone has 44100 frames, one second at 44.1 kHz; the limit of 0.9 leaves room for
    // rounding.
    EXPECT_GT(playerProcessor->getLength(), 0.9);
    EXPECT_TRUE(playerProcessor->isTransportPlaying());
}

TEST_F(NowPlayingBarTest, PreviousAndNextAtTheEdgesOfTheQueue)
{
    const auto queue = threeLongTracks();
    using Source = PlayerController::CommandSource;
    struct PreviousCase
    {
        int current;
        double at;
        int expectedIndex;
        double expectedPosition;
    };
    const PreviousCase previousCases[] = {
        {1, 3.0, 0, 0.0},  // exactly 3 s: the previous track
        {1, 3.01, 1, 0.0}, // past 3 s: the same track from the start
        {0, 1.0, 2, 0.0},  // the first entry: the last
    };
    for (const auto& c : previousCases)
    {
        // The queue is set up again for each case, because the press before it changed the current
        // entry.
        controller->replaceQueue(queue, c.current, true);
        controller->seekTo(c.at, Source::ui);
        bar->getPrevButton().triggerClick();
        pumpFor(10);
        EXPECT_EQ(controller->getCurrentIndex(), c.expectedIndex) << c.current << " at " << c.at;
        EXPECT_NEAR(controller->getPosition(), c.expectedPosition, 1.0e-3) << c.current << " at " << c.at;
    }

    struct NextCase
    {
        PlayerController::RepeatMode repeat;
        int expectedIndex;
        bool playing;
    };
    // Next on the last of three entries. With repeat off it stays on index 2 and stops, with
    // repeat all it wraps to 0 and plays on. Repeat one gives the same result as off: a press on
    // next does not replay the track.
    const NextCase nextCases[] = {{PlayerController::RepeatMode::off, 2, false},
                                  {PlayerController::RepeatMode::all, 0, true},
                                  {PlayerController::RepeatMode::one, 2, false}};
    for (const auto& c : nextCases)
    {
        controller->setRepeatMode(c.repeat);
        controller->replaceQueue(queue, 2, true);
        bar->getNextButton().triggerClick();
        pumpFor(10);
        EXPECT_EQ(controller->getCurrentIndex(), c.expectedIndex) << (int) c.repeat;
        EXPECT_EQ(controller->isPlaying(), c.playing) << (int) c.repeat;
    }

    // An empty queue: neither button does anything.
    controller->clearQueue();
    // Cleared after the queue was emptied, so that a stop caused by the emptying is not taken for
    // one caused by the buttons.
    listener.clear();
    bar->getNextButton().triggerClick();
    bar->getPrevButton().triggerClick();
    pumpFor(10);
    EXPECT_EQ(listener.count("state stopped"), 0);
    EXPECT_EQ(controller->getCurrentIndex(), -1);
}

TEST_F(NowPlayingBarTest, OtherApplicationReportsKeepOrReplaceTheArtwork)
{
    // The engine's player is switched off here, and the reports are handed straight to the bar.
    controller->setPlayerEnabled(false);
    pumpFor(10);
    // Makes a new image on each call. Images compare by the pixel data they share, not by colour,
    // so two pictures of the same colour still count as different and a kept one is recognised as
    // the same.
    auto picture = [](juce::Colour c) {
        juce::Image image(juce::Image::RGB, 8, 8, true);
        image.clear(image.getBounds(), c);
        return image;
    };
    NowPlayingInfo::Metadata m;
    m.title = "Song";
    m.artist = "Band";
    m.album = "First";
    m.artwork = picture(juce::Colours::red);
    bar->updateFromMetadata(m);
    EXPECT_TRUE(bar->hasMedia);
    // The key is title, artist and album joined by line breaks. Artwork is kept for as long as it
    // stays the same, so a report without an image does not blank the picture of the running song.
    EXPECT_EQ(bar->getArtworkKey(), "Song\nBand\nFirst");
    const auto first = bar->getArtwork();

    struct Case
    {
        const char* what;
        const char* album;
        bool withImage;
        bool replaced;
    };
    const Case cases[] = {{"same song, no image: kept", "First", false, false},
                          {"a new album with an image: replaced", "Second", true, true},
                          {"the new album again without an image: kept", "Second", false, false}};
    auto current = first;
    for (const auto& c : cases)
    {
        m.album = c.album;
        m.artwork = c.withImage ? picture(juce::Colours::blue) : juce::Image();
        bar->updateFromMetadata(m);
        EXPECT_EQ(bar->getArtwork() != current, c.replaced) << c.what;
        EXPECT_TRUE(bar->getArtwork().isValid()) << c.what;
        // Moves on with the bar, so the third case is compared with the blue picture of the second
        // and not with the first, red one.
        current = bar->getArtwork();
    }
    EXPECT_EQ(bar->getArtworkKey(), "Song\nBand\nSecond");

    // An empty title with an artist still counts as media; neither is none.
    m.title = {};
    bar->updateFromMetadata(m);
    EXPECT_TRUE(bar->hasMedia);
    m.artist = {};
    bar->updateFromMetadata(m);
    // The album is still "Second" at this point: an album alone does not count as media.
    EXPECT_FALSE(bar->hasMedia);
    EXPECT_TRUE(bar->getArtwork().isNull()) << "a new song without an image clears the artwork";
}

TEST_F(NowPlayingBarTest, TitleMarqueePausesOneSecondAndWrapsAtItsWidthPlusSixty)
{
    makeBar(390, 120);
    // Without a player the title changes only through the controller, and the ticks counted below
    // are the only ones that matter.
    bar->setPlayerProcessor(nullptr); // no once-a-second poll restarting the marquee
    const auto t =
        PlayerController::Track(audio("long.wav", 2.0, 8000.0),
                                "A title far too long to fit beside the times of the compact bar at all", "Artist");
    controller->replaceQueue({t}, 0, false);
    pumpFor(10);
    // The marquee needs the width of the title, which is measured while painting. Ticks before the
    // first paint would have nothing to scroll.
    paintOnce();
    // Start of the title: one second of pause (30 ticks), then 1 px per tick (30 px/s).
    for (int i = 0; i < NowPlayingDisplay::timerHz; ++i)
        bar->timerCallback();
    // 30 ticks have passed, exactly the pause; tick 31 is the first that moves the title.
    EXPECT_EQ(bar->getTitleScrollOffset(), 0.0f);
    bar->timerCallback();
    EXPECT_FLOAT_EQ(bar->getTitleScrollOffset(), 1.0f);

    // The font has to be the one the bar draws its title with, or the number of ticks expected
    // below is wrong.
    const float width = bar->measureTextWidth(t.title, juce::Font(13.0f, juce::Font::bold));
    // Starts at 1 because the tick that moved the title to 1 px is already done.
    int ticks = 1;
    // The offset falls back to 0 when it reaches the width plus 60, which ends the loop. With a
    // width of 400.3, for example, the limit is 460.3 and tick 461 is the first to reach it, hence
    // the rounding up. The bound of 5000 keeps a marquee that does not wrap from hanging the test.
    while (bar->getTitleScrollOffset() > 0.0f && ticks < 5000)
    {
        bar->timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, (int) std::ceil(width + 60.0f)) << "wraps when the offset reaches width + 60";
    for (int i = 0; i < NowPlayingDisplay::timerHz; ++i)
        bar->timerCallback();
    EXPECT_EQ(bar->getTitleScrollOffset(), 0.0f) << "and pauses a second again";
    bar->timerCallback();
    EXPECT_FLOAT_EQ(bar->getTitleScrollOffset(), 1.0f);

    // Held still (a picture of the bar), the marquee keeps its frame however many ticks pass, and
    // goes on from it when let go.
    AnimationHold::holdAll(true);
    for (int i = 0; i < 3 * NowPlayingDisplay::timerHz; ++i)
        bar->timerCallback();
    // The hold applies to all animations at once, not to this bar, so it is let go before the
    // checks.
    AnimationHold::holdAll(false);
    EXPECT_FLOAT_EQ(bar->getTitleScrollOffset(), 1.0f) << "held";
    bar->timerCallback();
    EXPECT_FLOAT_EQ(bar->getTitleScrollOffset(), 2.0f);
}

TEST_F(NowPlayingBarTest, GlowAlphasFollowTheSmoothedLevelAndReduction)
{
    struct Case
    {
        float level, reduction;
        float levelAlpha, reductionAlpha;
    };
    // The level numbers fit a straight line from 0.1 at -20 to 0.4 at -6, held at both ends: -13
    // is half way and gives 0.25. For the reduction, 6 gives 0.2 and 12 gives 0.3, where it stops
    // rising. A trace of 0.01 shows no glow at all.
    const Case cases[] = {{-40.0f, 0.0f, 0.1f, 0.0f},
                          {-20.0f, 0.01f, 0.1f, 0.0f},
                          {-6.0f, 12.0f, 0.4f, 0.3f},
                          {0.0f, 20.0f, 0.4f, 0.3f},
                          {-13.0f, 6.0f, 0.25f, 0.2f}};
    for (const auto& c : cases)
    {
        // The readings are smoothed, so a bar kept from the case before would start from that
        // case's level.
        makeBar();
        for (int i = 0; i < 400; ++i) // long enough for the release to settle
            bar->applyMeterReading(c.level, c.reduction);
        EXPECT_NEAR(bar->getLevelGlowAlpha(), c.levelAlpha, 1.0e-3) << c.level;
        EXPECT_NEAR(bar->getReductionGlowAlpha(), c.reductionAlpha, 1.0e-3) << c.reduction;
    }
}

TEST_F(NowPlayingBarTest, LayoutsByHeightAndTheExpandedGeometry)
{
    struct Case
    {
        int w, h;
        bool minimal;
        bool prevShown, powerShown, queueShown, audioShown;
    };
    // The queue button appears between 120 and 121 px of height, so these two rows pin the limit.
    // The minimal layout leaves only the audio settings button of the four.
    const Case cases[] = {{390, 120, false, true, true, false, false},
                          {390, 121, false, true, true, true, false},
                          {390, 80, true, false, false, false, true},
                          {390, 200, true, true, true, true, false}}; // expanded ignores the flag
    for (const auto& c : cases)
    {
        makeBar(c.w, c.h);
        // Set after each new bar, since the flag belongs to the bar and not to the fixture. The
        // layout is then run again explicitly.
        bar->setMinimalLayout(c.minimal);
        bar->resized();
        EXPECT_EQ(bar->getPrevButton().isVisible(), c.prevShown) << c.h;
        EXPECT_EQ(bar->getPowerButton().isVisible(), c.powerShown) << c.h;
        EXPECT_EQ(bar->getQueueButton().isVisible(), c.queueShown) << c.h;
        EXPECT_EQ(bar->getAudioSettingsButton().isVisible(), c.audioShown) << c.h;
    }

    makeBar(400, 600);
    paintOnce();
    // The play button is centred in the 400 px width: 178 + 22 = 200. The previous button ends at
    // 158, 20 px to its left. The artwork is a square of 270 centred the same way, (400 - 270) / 2
    // = 65, and the title keeps 16 px on both sides.
    EXPECT_EQ(bar->getPrevButton().getBounds(), juce::Rectangle<int>(114, 456, 44, 44));
    EXPECT_EQ(bar->getPlayPauseButton().getBounds(), juce::Rectangle<int>(178, 456, 44, 44));
    EXPECT_EQ(bar->getSeekBounds().getY(), 560.0f);
    EXPECT_EQ(bar->getTitleRegion(), juce::Rectangle<int>(16, 347, 368, 28));
    EXPECT_EQ(bar->getArtworkBounds(), juce::Rectangle<float>(65.0f, 16.0f, 270.0f, 270.0f));

    // Minimal and narrow: no text room, an 8 px title region.
    makeBar(232, 80);
    bar->setMinimalLayout(true);
    EXPECT_EQ(bar->getTitleRegion().getWidth(), 8);
    makeBar(0, 0);
    // A bar without any size must come through this with an empty region, not one of negative
    // width.
    bar->updateCachedRepaintRegions();
    EXPECT_TRUE(bar->getTitleRegion().isEmpty());
}

TEST_F(NowPlayingBarTest, RepeatButtonCyclesTheControllerAndFollowsChangesMadeElsewhere)
{
    // The numbers are those of the repeat mode itself: off is 0, all is 1, one is 2, and the
    // button uses them as its state index. A mode added or moved in the enum changes what the
    // button shows.
    const int expected[] = {1, 2, 0};
    for (int mode : expected)
    {
        bar->getRepeatButton().triggerClick();
        pumpFor(5);
        EXPECT_EQ((int) controller->getRepeatMode(), mode);
        EXPECT_EQ(bar->getRepeatButton().getMultiStateIndex(), mode);
    }
    EXPECT_EQ((int) stateJson()["repeatMode"], 0) << "each change is saved";
    controller->setRepeatMode(PlayerController::RepeatMode::one);
    pumpFor(5);
    // This change did not come through the button, which has to learn of it from the controller's
    // notice.
    EXPECT_EQ(bar->getRepeatButton().getMultiStateIndex(), 2);
}

TEST_F(NowPlayingBarTest, PostedCallsAfterDestructionDoNothingAndCompactTapsOutsideTheSeekArea)
{
    int taps = 0;
    bar->onCompactTap = [&taps] { ++taps; };
    paintOnce();
    const auto seek = bar->getSeekBounds();
    // 30 px below the seek area, and so clear of it.
    juce::Point<float> below(seek.getCentreX(), seek.getBottom() + 30.0f);
    auto press = [this](juce::Point<float> p) {
        // The event is handed to the bar directly, so its position has to be in the bar's own
        // coordinates, as the seek bounds are.
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 bar.get(), bar.get(), juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1,
                                 false);
        bar->mouseDown(e);
    };
    press(below);
    press({seek.getCentreX(), seek.getCentreY()}); // zero duration: a tap too
    EXPECT_EQ(taps, 2);

    // Both calls come from another thread and post their work to the message loop. The join makes
    // sure they are posted before the bar goes; the loop runs only after that, so the posted work
    // must notice that its bar no longer exists.
    std::thread([this] {
        bar->onTransportStateChanged(PlayerController::TransportState::playing);
        bar->localeChanged();
    }).join();
    bar.reset();
    pumpFor(20); // nothing left to run on
    SUCCEED();
}
