// The controller's transport with a real player processor bound: play, pause, stop, seek, the
// end-of-track advance through the 100-ms timer (called directly), next and previous, claims of
// the player, and the playback-session reset.

#include "tests/player/ControllerFixture.h"
#include "tests/support/RestingBeatCheck.h"

using namespace tessaly::test::player;
using Source = PlayerController::CommandSource;
using State = PlayerController::TransportState;

namespace
{
// Adds a real AudioPlayerProcessor to the base fixture, bound to its controller. No audio device
// runs here: the tests move time forward themselves, by rendering blocks and by calling the
// controller's timer callback, so nothing advances between two statements of a test.
class TransportTest : public ControllerFixture
{
protected:
    // The controller is handed this as a raw pointer. TearDown therefore runs the base part first
    // and frees the player last, the reverse of SetUp.
    std::unique_ptr<AudioPlayerProcessor> player;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        player = std::make_unique<AudioPlayerProcessor>(bookmarks);
        player->prepareToPlay(44100.0, 512);
        // The player is named as its own owner. The claim succeeds without force because nothing
        // is bound yet; once a player is bound, an unforced claim by another one is refused.
        controller->claimAudioProcessor(player.get(), player.get(), false);
        // Drops whatever setup announced, so each test compares its events against an empty log.
        listener.clear();
    }

    void TearDown() override
    {
        ControllerFixture::TearDown();
        player.reset();
    }

    // Renders up to the given number of blocks and leaves early once the transport stops, so a
    // very large count means "to the end of the track". One block is 512 / 44100, about 11.6 ms of
    // audio.
    void renderBlocks(int blocks)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks && player->isTransportPlaying(); ++i)
        {
            // Decoding runs on its own thread, and this loop is not paced by a device, so it could
            // outrun the decoder. A block taken too early would be silence with the track held in
            // place, and the positions the tests expect would be off.
            waitForReadAhead(*player, 600);
            player->processBlock(buffer, midi);
        }
    }

    /** Plays the loaded track to its end, with one tick while it plays and one after. */
    void playToTheEndAndTick()
    {
        // This tick shows the controller a playing transport; the one after rendering shows it a
        // stopped one. The controller's reaction to the end is checked after that second tick.
        controller->timerCallback();
        // The count is a ceiling of 100000 * 512 / 44100, about 1161 seconds, far beyond the
        // tracks used here.
        renderBlocks(100000);
        // A fatal assertion in a helper returns from the helper alone; the calling test then goes
        // on to its own expectations.
        ASSERT_FALSE(player->isTransportPlaying());
        controller->timerCallback();
    }
};
} // namespace

TEST_F(TransportTest, PlayStartsWhatIsThereWithoutReloadingTheCurrentTrack)
{
    // An empty queue and a demo track loaded into the player directly.
    ASSERT_TRUE(player->loadAudioFile(audio("demo.wav", 0.5)));
    // With no queue entry to start, play runs the audio already in the player instead of refusing.
    controller->play(Source::ui);
    EXPECT_TRUE(player->isTransportPlaying());
    EXPECT_EQ(controller->getTransportState(), State::playing);
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(controller->getLastCommandSource(), "ui");
    EXPECT_EQ(listener.states(), std::vector<std::string>{"state playing"});

    // The current track already loaded: a pause and a play keep the position.
    controller->enqueue(audio("a.wav", 0.5));
    // The first entry of an empty queue becomes the current track and replaces the demo in the
    // player.
    ASSERT_EQ(player->getLoadedURL(), juce::URL(music.getChildFile("a.wav")));
    // Six blocks are 3072 frames, about 0.07 s, which clears the 0.05 s lower bound checked after
    // the pause.
    renderBlocks(6);
    controller->pause(Source::mac_remote);
    const double position = player->getPosition();
    ASSERT_GT(position, 0.05);
    controller->play(Source::mac_remote);
    EXPECT_TRUE(player->isTransportPlaying());
    // Exact equality is meant: a reload followed by a seek could land close by, but an untouched
    // transport reports the identical value.
    EXPECT_EQ(player->getPosition(), position);
    EXPECT_EQ(controller->getLastCommandSource(), "mac_remote");
}

TEST_F(TransportTest, TheTimerLooksOnTheSecondsBeatWhileNothingPlaysAndTenTimesASecondWhilePlaying)
{
    PlayerController::Options options;
    options.bookmarks = &bookmarks;
    options.playlists = &playlists;
    options.mediaSession = mediaSession;
    PlayerController timed(options);
    // A new controller begins at the fast pace and slows down when a tick finds nothing playing.
    EXPECT_EQ(timed.getTransportTimer().getTimerInterval(), PlayerController::timerPeriodMs);
    timed.timerCallback(); // no player bound: nothing can move
    EXPECT_TRUE(tessaly::test::restsOnTheBeat(timed.getTransportTimer(), PlayerController::restingTimerPeriodMs));

    timed.claimAudioProcessor(player.get(), &timed, true);
    ASSERT_TRUE(player->loadAudioFile(audio("demo.wav", 0.5)));
    timed.timerCallback();
    // A loaded track is not enough to speed the timer up; it has to be playing.
    EXPECT_TRUE(tessaly::test::restsOnTheBeat(timed.getTransportTimer(), PlayerController::restingTimerPeriodMs));
    timed.play(Source::ui); // the ask alone brings the faster pace back
    EXPECT_EQ(timed.getTransportTimer().getTimerInterval(), PlayerController::timerPeriodMs);
    timed.timerCallback();
    EXPECT_EQ(timed.getTransportTimer().getTimerInterval(), PlayerController::timerPeriodMs);
    timed.pause(Source::ui);
    // The slower pace is checked after a tick, since it is the callback that looks at the player
    // and finds it paused.
    timed.timerCallback();
    EXPECT_TRUE(tessaly::test::restsOnTheBeat(timed.getTransportTimer(), PlayerController::restingTimerPeriodMs));
}

TEST_F(TransportTest, PauseAndStopAnnounceOnlyChanges)
{
    controller->enqueue(audio("a.wav", 0.5));
    // Four blocks are 2048 frames, about 0.046 s, so the position kept by the pause can be told
    // from the 0 that stop leaves.
    renderBlocks(4);
    listener.clear();
    controller->pause(Source::ui);
    controller->pause(Source::ui);
    EXPECT_EQ(listener.states(), std::vector<std::string>{"state paused"});
    EXPECT_FALSE(player->isTransportPlaying());
    EXPECT_GT(controller->getPosition(), 0.0);

    controller->stop(Source::ui);
    EXPECT_EQ(controller->getPosition(), 0.0);
    EXPECT_EQ(player->getPosition(), 0.0);
    // A second stop changes nothing, so the list below still holds one paused and one stopped
    // entry.
    controller->stop(Source::ui);
    EXPECT_EQ(listener.states(), (std::vector<std::string>{"state paused", "state stopped"}));
}

TEST_F(TransportTest, SeeksStayInsideTheTrack)
{
    struct Case
    {
        double requested, expected;
    };
    controller->enqueue(audio("a.wav", 0.5));
    const double length = controller->getLength();
    ASSERT_NEAR(length, 0.5, 1.0e-3);
    // Out-of-range requests clamp to the nearer end: -5 gives 0 and 99 gives the length, about
    // 0.5. NaN needs its own row because every ordered comparison with it is false, so a plain
    // min/max clamp may let it through.
    for (const auto& c : {Case{-5.0, 0.0}, Case{0.25, 0.25}, Case{99.0, length}, Case{std::nan(""), 0.0}})
    {
        controller->seekTo(c.requested, Source::ui);
        EXPECT_NEAR(controller->getPosition(), c.expected, 1.0e-3) << c.requested;
        EXPECT_NEAR(player->getPosition(), c.expected, 1.0e-3) << c.requested;
    }
    EXPECT_GT(listener.positions, 0);

    // With nothing loaded every seek goes to 0.
    AudioPlayerProcessor empty(bookmarks);
    empty.prepareToPlay(44100.0, 512);
    makeController();
    controller->claimAudioProcessor(&empty, &empty, true);
    controller->seekTo(3.0, Source::ui);
    EXPECT_EQ(controller->getPosition(), 0.0);
    // The local processor is destroyed when this test returns, before the fixture's TearDown, so
    // the binding is given up first.
    controller->clearAudioProcessorIfMatching(&empty);
}

TEST_F(TransportTest, AnEndedTrackAdvancesByTheRepeatMode)
{
    struct Case
    {
        PlayerController::RepeatMode repeat;
        int startAt;
        State state;
        int index;
    };
    // With two tracks, a at 0 and b at 1: off moves from a to b, but at b it stops and stays
    // there; all wraps from b to a; one starts b again.
    const Case cases[] = {
        {PlayerController::RepeatMode::off, 0, State::playing, 1},
        {PlayerController::RepeatMode::off, 1, State::stopped, 1},
        {PlayerController::RepeatMode::all, 1, State::playing, 0},
        {PlayerController::RepeatMode::one, 1, State::playing, 1},
    };
    const auto a = audio("a.wav");
    const auto b = audio("b.wav");
    for (const auto& c : cases)
    {
        controller->setRepeatMode(c.repeat);
        controller->replaceQueue({PlayerController::Track(a, {}, {}), PlayerController::Track(b, {}, {})}, c.startAt,
                                 true);
        ASSERT_TRUE(player->isTransportPlaying());
        playToTheEndAndTick();
        const auto what = "repeat " + std::to_string((int) c.repeat) + " from " + std::to_string(c.startAt);
        EXPECT_EQ(controller->getTransportState(), c.state) << what;
        EXPECT_EQ(controller->getCurrentIndex(), c.index) << what;
        EXPECT_EQ(player->isTransportPlaying(), c.state == State::playing) << what;
        // In these two cases the same track stays current, so its position shows whether it was
        // rewound: it must be back within 0.02 s of the start.
        if (c.state == State::stopped || c.repeat == PlayerController::RepeatMode::one)
        {
            EXPECT_LT(player->getPosition(), 0.02) << what;
        }
        // The advance is credited to the controller itself, not to the source of an earlier
        // command.
        EXPECT_EQ(controller->getLastCommandSource(), "internal") << what;
    }

    // A pause at the very end is no end of the track.
    controller->setRepeatMode(PlayerController::RepeatMode::off);
    controller->replaceQueue({PlayerController::Track(a, {}, {}), PlayerController::Track(b, {}, {})}, 0, true);
    controller->timerCallback();
    renderBlocks(100000);
    // The transport has already run out by itself, but no tick has seen that yet. The pause
    // arrives first and must win, so the next tick leaves track 0 current and paused.
    controller->pause(Source::ui);
    controller->timerCallback();
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    EXPECT_EQ(controller->getTransportState(), State::paused);
}

TEST_F(TransportTest, PreviousRestartsAfterThreeSecondsAndWrapsBackwards)
{
    // The tracks last 4 s so that a position past the three-second limit, such as 3.5, exists in
    // them.
    const auto longA = audio("long-a.wav", 4.0, 8000.0);
    const auto longB = audio("long-b.wav", 4.0, 8000.0);
    const auto longC = audio("long-c.wav", 4.0, 8000.0);
    const std::vector<PlayerController::Track> queue = {PlayerController::Track(longA, {}, {}),
                                                        PlayerController::Track(longB, {}, {}),
                                                        PlayerController::Track(longC, {}, {})};
    struct Case
    {
        int current;
        double at;
        int expectedIndex;
        double expectedPosition;
    };
    // At 3.5 s track 1 restarts. At 2.0 s track 0 wraps back to 2, and track 2 goes to 1. Exactly
    // 3.0 s still goes to the previous track, so the limit itself does not count as past it.
    const Case cases[] = {{1, 3.5, 1, 0.0}, {0, 2.0, 2, 0.0}, {2, 2.0, 1, 0.0}, {1, 3.0, 0, 0.0}};
    for (const auto& c : cases)
    {
        controller->replaceQueue(queue, c.current, true);
        controller->seekTo(c.at, Source::ui);
        ASSERT_NEAR(controller->getPosition(), c.at, 1.0e-3);
        controller->playPrevious(Source::ui);
        EXPECT_EQ(controller->getCurrentIndex(), c.expectedIndex) << c.current << " at " << c.at;
        EXPECT_NEAR(controller->getPosition(), c.expectedPosition, 1.0e-3) << c.current << " at " << c.at;
    }
    // No current track: the last entry.
    controller->clearQueue();
    // The queue was just cleared, so there is no current track to keep: the entries arrive while
    // the index stays at -1.
    controller->replaceQueueKeepingCurrent(queue);
    ASSERT_EQ(controller->getCurrentIndex(), -1);
    controller->playPrevious(Source::ui);
    EXPECT_EQ(controller->getCurrentIndex(), 2);
    EXPECT_EQ(player->getLoadedURL(), juce::URL(longC));
}

TEST_F(TransportTest, NextStopsAtTheEndUnlessRepeatingAll)
{
    controller->playNext(Source::ui); // empty queue: nothing
    EXPECT_EQ(controller->getTransportState(), State::stopped);
    // The whole event log is checked, not just the states: next on an empty queue must announce
    // nothing at all.
    EXPECT_TRUE(listener.events.empty());

    controller->replaceQueue(
        {PlayerController::Track(audio("a.wav", 0.5), {}, {}), PlayerController::Track(audio("b.wav", 0.5), {}, {})}, 0,
        true);
    controller->playNext(Source::ui);
    EXPECT_EQ(controller->getCurrentIndex(), 1);
    // At the last entry with repeat off, next stops the transport but keeps the index at 1, and it
    // is from there that repeat all then wraps to 0.
    controller->playNext(Source::ui);
    EXPECT_EQ(controller->getTransportState(), State::stopped);
    EXPECT_EQ(controller->getCurrentIndex(), 1);
    controller->setRepeatMode(PlayerController::RepeatMode::all);
    controller->playNext(Source::ui);
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    EXPECT_EQ(controller->getTransportState(), State::playing);
}

TEST_F(TransportTest, AFileThatIsNotAudioIsQueuedButEndsStopped)
{
    // The command is sent as mac_remote so that the source check below proves something; sent as
    // ui, it would pass either way.
    controller->playNow(song("notes.mp3"), Source::mac_remote);
    EXPECT_EQ(queueTitles(), "notes");
    EXPECT_EQ(controller->getTransportState(), State::stopped);
    EXPECT_EQ(controller->getLastCommandSource(), "ui") << "playNow always requests as the listener";
    const auto states = listener.states();
    // Guards the two reads below, as front and back of an empty list would be undefined. The
    // states in between are left open; what counts is that playing is announced first and stopped
    // last.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], "state playing");
    EXPECT_EQ(states.back(), "state stopped");

    // Playing a queued file again goes to its entry.
    controller->playNow(audio("a.wav", 0.5), Source::ui);
    EXPECT_EQ(queueTitles(), "notes,a");
    // The entry is found again instead of being added twice: the queue stays "notes,a" and the
    // index returns to 0.
    controller->playNow(song("notes.mp3"), Source::ui);
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    controller->playNow(music.getChildFile("missing.wav"), Source::ui);
    EXPECT_EQ(queueTitles(), "notes,a");
}

TEST_F(TransportTest, ClaimsWithoutForceLeaveAnOwnedPlayerAlone)
{
    controller->enqueue(audio("a.wav", 0.5));
    controller->pause(Source::ui);
    // Moves the player behind the controller's back. If the repeated claim below reloaded the
    // track, the 0.3 would be unlikely to survive.
    player->setPlaybackPosition(0.3);
    AudioPlayerProcessor second(bookmarks);
    second.prepareToPlay(44100.0, 512);

    controller->claimAudioProcessor(&second, &second, false);
    EXPECT_EQ(controller->getCurrentAudioProcessor(), player.get());
    EXPECT_TRUE(controller->isAudioProcessorOwner(player.get()));
    EXPECT_FALSE(controller->isAudioProcessorOwner(&second));

    controller->claimAudioProcessor(player.get(), player.get(), false);
    EXPECT_NEAR(player->getPosition(), 0.3, 1.0e-3) << "the same owner reloads nothing";

    // A forced claim binds the other player to the current track at the stored position.
    controller->setPlayerEnabled(true);
    EXPECT_TRUE(controller->hasMediaSession());
    listener.clear();
    controller->claimAudioProcessor(&second, &second, true);
    EXPECT_EQ(controller->getCurrentAudioProcessor(), &second);
    EXPECT_EQ(second.getLoadedURL(), juce::URL(music.getChildFile("a.wav")));
    EXPECT_FALSE(second.isTransportPlaying()) << "paused before, paused now";
    // Changing the player under a paused track announces no state, since the state before and
    // after is the same; the event log holds the binding alone.
    EXPECT_EQ(listener.events, std::vector<std::string>{"enabled on"});

    // Released: nothing plays until a player is bound again; the session stays.
    controller->clearAudioProcessorIfMatching(player.get()); // not the bound one
    EXPECT_EQ(controller->getCurrentAudioProcessor(), &second);
    controller->clearAudioProcessorIfMatching(&second);
    EXPECT_EQ(controller->getCurrentAudioProcessor(), nullptr);
    EXPECT_TRUE(controller->hasMediaSession());
    // Without a player, play is not remembered as a wish: the state stays paused.
    controller->play(Source::ui);
    EXPECT_EQ(controller->getTransportState(), State::paused);
    controller->setPlayerEnabled(false);
    EXPECT_FALSE(controller->hasMediaSession());

    // A processor that goes unbinds itself.
    {
        AudioPlayerProcessor third(bookmarks);
        // With a null owner the processor's own address serves as the owner. The inner scope then
        // destroys it while still bound, which must leave the controller with no player.
        controller->claimAudioProcessor(&third, nullptr, true);
        EXPECT_TRUE(controller->isAudioProcessorOwner(&third)) << "no owner given: the processor itself";
    }
    EXPECT_EQ(controller->getCurrentAudioProcessor(), nullptr);
}

TEST_F(TransportTest, ASessionResetRestoresPositionAndState)
{
    struct Case
    {
        State before;
        std::vector<std::string> states;
    };
    // A reset passes through stopped and then restores the earlier state, hence two announcements.
    // From stopped there is no change to announce.
    const Case cases[] = {
        {State::playing, {"state stopped", "state playing"}},
        {State::paused, {"state stopped", "state paused"}},
        {State::stopped, {}},
    };
    controller->enqueue(audio("a.wav", 1.0));
    for (const auto& c : cases)
    {
        controller->play(Source::ui);
        // Twenty blocks are about 0.23 s. The position carries over between the first two cases,
        // so the three renders reach about 0.7 s in all, short of the 1.0 s track's end.
        renderBlocks(20);
        if (c.before == State::paused)
            controller->pause(Source::ui);
        if (c.before == State::stopped)
        {
            controller->stop(Source::ui);
            // Stop rewinds to 0, where a lost position would go unnoticed, so the player is moved
            // to 0.2 before the reset.
            player->setPlaybackPosition(0.2);
        }
        const double position = player->getPosition();
        // Cleared after the case is set up, so the list compared below holds just what the reset
        // announces.
        listener.clear();
        controller->resetPlaybackSession(Source::route_change);
        EXPECT_EQ(listener.states(), c.states) << (int) c.before;
        EXPECT_EQ(controller->getTransportState(), c.before);
        EXPECT_EQ(player->isTransportPlaying(), c.before == State::playing);
        EXPECT_NEAR(player->getPosition(), position, 1.0e-3) << (int) c.before;
        EXPECT_EQ(controller->getLastCommandSource(), "route_change");
    }

    // With no track, the URL the player had loaded is loaded again.
    const auto demo = audio("demo.wav", 0.5);
    controller->clearQueue();
    ASSERT_TRUE(player->loadAudioFile(demo));
    controller->play(Source::ui);
    // The queue is empty here, so the reset has to take the URL from the player itself before it
    // loads again.
    controller->resetPlaybackSession(Source::ui);
    EXPECT_EQ(player->getLoadedURL(), juce::URL(demo));
    EXPECT_TRUE(player->isTransportPlaying());

    // Nothing loadable: the reset ends stopped.
    demo.deleteFile();
    listener.clear();
    // The file was deleted while its track was playing, so loading it again fails and the playing
    // state cannot be restored.
    controller->resetPlaybackSession(Source::ui);
    EXPECT_EQ(controller->getTransportState(), State::stopped);
    EXPECT_EQ(listener.states().back(), "state stopped");
}

TEST_F(TransportTest, StartingARowOfTheLoadedPlaylistSelectsIt)
{
    const auto rows =
        std::vector<PlayerController::Track>{track("A"), track("B"), PlayerController::Track(audio("c.wav"), {}, {})};
    // The playlist session starts with -1, no row selected, and the queue gets the same rows, so a
    // queue index can be matched to a playlist row.
    controller->setLoadedPlaylistSession("id", "List", juce::File(), rows, -1);
    controller->replaceQueue(rows, 0, false);
    listener.clear();
    controller->playTrackAtIndex(2, Source::ui);
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 2);
    // The selection went from -1 to 2, which is announced once. Starting row 2 again leaves it at
    // 2, so the count must not grow.
    EXPECT_EQ(listener.count("loaded"), 1);
    controller->playTrackAtIndex(2, Source::ui);
    EXPECT_EQ(listener.count("loaded"), 1) << "the selection did not change";
    EXPECT_EQ(player->getLoadedURL(), juce::URL(music.getChildFile("c.wav")));
}
