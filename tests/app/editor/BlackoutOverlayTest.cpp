// The blackout view: its two layouts, the time line, and the transport of the own player (a real
// controller with a player processor bound) and of another application (a scripted source).

#include "app/editor/BlackoutOverlay.h"

#include "common/TemplateConstantsV2Default.h"
#include "tests/player/ControllerFixture.h"

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
/** A now-playing source the test drives; it records the commands sent to it. */
class ScriptedSource : public NowPlayingSource
{
public:
    // The source itself moves into the bridge, so the test keeps this part by shared pointer to
    // send reports and read the commands afterwards.
    struct Shared
    {
        ReportHandler report;
        std::vector<int> commands;
    };
    explicit ScriptedSource(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    // Only the report handler is kept. It stays empty until the bridge starts the source.
    bool start(ReportHandler onReport, ClearHandler) override
    {
        shared->report = std::move(onReport);
        return true;
    }
    juce::String getStatus() const override { return "scripted"; }
    // The command is accepted but no report follows, so the last reported playing state stands.
    // The refresh check in the last test depends on this.
    bool sendCommand(int command, const juce::String&) override
    {
        shared->commands.push_back(command);
        return true;
    }

private:
    std::shared_ptr<Shared> shared;
};

class BlackoutTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        player = std::make_unique<AudioPlayerProcessor>(bookmarks);
        player->prepareToPlay(44100.0, 512);
        controller->claimAudioProcessor(player.get(), player.get(), false);
        bridge = std::make_unique<NowPlayingBridgeState>(std::make_unique<ScriptedSource>(source));
        // The clock stands still at 1000.0. A report stamped 1000.0 therefore has an age of zero,
        // and its elapsed time does not move on during a test.
        overlay = std::make_unique<BlackoutOverlay>(*controller,
                                                    std::make_unique<NowPlayingInfo>(*bridge, [] { return 1000.0; }));
        overlay->setSize(960, 840);
    }

    // The order matters: the overlay refers to the controller and goes first, and the player,
    // which the controller was given as a raw pointer, stays alive through the base's teardown.
    // The bridge is left to member destruction.
    void TearDown() override
    {
        overlay.reset();
        ControllerFixture::TearDown();
        player.reset();
    }

    void showPlayer()
    {
        // Setting the toggle without notification does not run onClick, so the handler is called
        // by hand, exactly once and with the new state already in place.
        overlay->playerButton.setToggleState(true, juce::dontSendNotification);
        overlay->playerButton.onClick();
    }

    std::vector<PlayerController::Track> longTracks()
    {
        std::vector<PlayerController::Track> list;
        // The title is the file name up to its dot, so a.wav becomes "a", which lets the tests
        // tell the tracks apart by title.
        for (const auto* name : {"a.wav", "b.wav", "c.wav"})
            list.emplace_back(audio(name, 4.0, 8000.0), juce::String(name).upToFirstOccurrenceOf(".", false, false),
                              "Artist");
        return list;
    }

    std::unique_ptr<AudioPlayerProcessor> player;
    std::shared_ptr<ScriptedSource::Shared> source = std::make_shared<ScriptedSource::Shared>();
    std::unique_ptr<NowPlayingBridgeState> bridge;
    std::unique_ptr<BlackoutOverlay> overlay;
};
} // namespace

TEST_F(BlackoutTest, ThePlayerButtonSwitchesBetweenTheBareAndThePlayerLayouts)
{
    EXPECT_EQ(overlay->wakeButton.getBounds(), juce::Rectangle<int>(960 - 144, 840 - 108, 64, 28));
    EXPECT_EQ(overlay->playerButton.getBounds(), juce::Rectangle<int>(960 - 214, 840 - 108, 64, 28));
    for (auto* button : {&overlay->previousButton, &overlay->playButton, &overlay->nextButton, &overlay->repeatButton})
        EXPECT_FALSE(button->isVisible());
    // The bare layout paints only the dark ground (and the two buttons).
    const auto bare = overlay->createComponentSnapshot({0, 0, 300, 500}, false);
    // The sampled row is 357 + 10 = 367, inside the centred band 126 high that holds the player
    // layout, and within the 300 by 500 snapshot.
    EXPECT_EQ(bare.getPixelAt(100, (840 - 126) / 2 + 10), TemplateConstantsV2Default::CorePalette::DARK_BG);

    showPlayer();
    EXPECT_TRUE(overlay->isPlayerShown());
    // The row is 357 + 92 = 449. The buttons are 44 wide and start 54 apart, which leaves gaps of
    // 10.
    const int row = (840 - 126) / 2 + 92;
    EXPECT_EQ(overlay->previousButton.getBounds(), juce::Rectangle<int>(20, row, 44, 30));
    EXPECT_EQ(overlay->playButton.getBounds(), juce::Rectangle<int>(74, row, 44, 30));
    EXPECT_EQ(overlay->nextButton.getBounds(), juce::Rectangle<int>(128, row, 44, 30));
    EXPECT_EQ(overlay->repeatButton.getBounds(), juce::Rectangle<int>(182, row, 44, 30));
    EXPECT_TRUE(overlay->repeatButton.isVisible());
    EXPECT_EQ(overlay->getTitle(), "") << "nothing plays: the view paints No track";

    overlay->playerButton.setToggleState(false, juce::dontSendNotification);
    overlay->playerButton.onClick();
    EXPECT_FALSE(overlay->playButton.isVisible());
}

TEST_F(BlackoutTest, TimesAreWholeMinutesAndSeconds)
{
    // Fractions are dropped, not rounded: 75.9 gives 1:15 and 3599.99 stays 59:59. A negative
    // position shows as 0:00, and an hour is written as 60 minutes.
    EXPECT_EQ(BlackoutOverlay::formatTimes(75.9, 200.0), "1:15 / 3:20");
    EXPECT_EQ(BlackoutOverlay::formatTimes(0.0, 3599.99), "0:00 / 59:59");
    EXPECT_EQ(BlackoutOverlay::formatTimes(-4.0, 3600.0), "0:00 / 60:00");
}

TEST_F(BlackoutTest, PreviousRestartsAfterThreeSecondsAndWrapsOnTheFirstTrack)
{
    controller->setPlayerEnabled(true);
    struct Case
    {
        int current;
        double at;
        int expectedIndex;
        double expectedPosition;
    };
    // With track 1 at 3.1 the same track restarts. At exactly 3.0 the limit is not yet passed, so
    // it steps back to 0. Track 0 at 1.0 wraps to 2, the last.
    const Case cases[] = {{1, 3.1, 1, 0.0}, {1, 3.0, 0, 0.0}, {0, 1.0, 2, 0.0}};
    const auto queue = longTracks();
    showPlayer();
    for (const auto& c : cases)
    {
        // The queue is set afresh for each case, so the index left by the previous click has no
        // influence.
        controller->replaceQueue(queue, c.current, true);
        controller->seekTo(c.at, PlayerController::CommandSource::ui);
        // The outcome depends on the position, so the seek must have taken effect before the
        // click.
        ASSERT_NEAR(controller->getPosition(), c.at, 1.0e-3);
        overlay->previousButton.onClick();
        EXPECT_EQ(controller->getCurrentIndex(), c.expectedIndex) << c.current << " at " << c.at;
        EXPECT_NEAR(controller->getPosition(), c.expectedPosition, 1.0e-3) << c.current << " at " << c.at;
        EXPECT_EQ(overlay->getTitle(), queue[(size_t) c.expectedIndex].title);
        EXPECT_EQ(overlay->getArtist(), "Artist");
    }
    EXPECT_EQ(controller->getLastCommandSource(), "ui");
}

TEST_F(BlackoutTest, NextOnTheLastTrackWrapsOnlyWithRepeatAllAndRepeatCyclesBack)
{
    controller->setPlayerEnabled(true);
    showPlayer();
    const auto queue = longTracks();
    controller->replaceQueue(queue, 2, true);
    controller->setRepeatMode(PlayerController::RepeatMode::all);
    overlay->nextButton.onClick();
    EXPECT_EQ(controller->getCurrentIndex(), 0);

    // The first click moved to track 0, so the queue is put back on its last track before the mode
    // without wrapping is tried.
    controller->replaceQueue(queue, 2, true);
    controller->setRepeatMode(PlayerController::RepeatMode::off);
    overlay->nextButton.onClick();
    EXPECT_EQ(controller->getTransportState(), PlayerController::TransportState::stopped);
    EXPECT_EQ(overlay->playButton.getButtonText(), juce::String::fromUTF8("\xe2\x96\xb6"));

    // An empty queue: previous and next change nothing.
    controller->clearQueue();
    overlay->nextButton.onClick();
    overlay->previousButton.onClick();
    EXPECT_EQ(controller->getQueueSize(), 0);

    // The mode is still off here, so three clicks pass through all and one and come back to off,
    // whose label is RPT.
    const char* labels[] = {"ALL", "ONE", "RPT"};
    for (const auto* label : labels)
    {
        overlay->repeatButton.onClick();
        EXPECT_EQ(overlay->repeatButton.getButtonText(), label);
    }
    EXPECT_EQ(controller->getRepeatMode(), PlayerController::RepeatMode::off);
}

TEST_F(BlackoutTest, TheSystemSourceGetsItsCommandsAndPlayShowsTheNewStateAtOnce)
{
    // With the own player disabled, the view takes its title, times and commands from the system
    // source.
    controller->setPlayerEnabled(false);
    bridge->startIfNeeded();
    // Calling an empty std::function throws, so the test makes sure the bridge has handed over its
    // handler.
    ASSERT_TRUE(source->report);
    NowPlayingSource::Report report;
    report.title = "Elsewhere";
    report.artist = "Someone";
    report.duration = 200.0;
    report.elapsed = 75.9;
    report.timestamp = 1000.0;
    report.playing = false;
    report.bundleId = "com.example.player";
    source->report(report);
    showPlayer();
    EXPECT_EQ(overlay->getTitle(), "Elsewhere");
    EXPECT_EQ(BlackoutOverlay::formatTimes(overlay->getPosition(), overlay->getDuration()), "1:15 / 3:20");

    overlay->playButton.onClick();
    // The last report said paused, so this state can only come from the click.
    EXPECT_TRUE(overlay->isPlayingShown()) << "shown at once";
    overlay->nextButton.onClick();
    overlay->previousButton.onClick();
    // The comparison covers order and number, so a command sent twice by one click would fail too.
    EXPECT_EQ(source->commands,
              (std::vector<int>{NowPlayingInfo::commandTogglePlayPause, NowPlayingInfo::commandNextTrack,
                                NowPlayingInfo::commandPreviousTrack}));
    // The application did not follow: the refresh 150 ms later shows it paused again.
    ASSERT_TRUE(pumpUntil([this] { return !overlay->isPlayingShown(); }, 2000));

    // A refresh that fires after the view is gone does nothing.
    overlay->playButton.onClick();
    // The click has just scheduled another refresh. The view goes before it is due, and the 250 ms
    // of pumping outlast its 150 ms delay. The later reset in TearDown then finds a null pointer
    // and does nothing.
    overlay.reset();
    pumpFor(250);
}
