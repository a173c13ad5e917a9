// The media session on a recording now-playing centre, made by the controller with a real player
// processor bound: counted play presses (their 700-ms callbacks run by the test), the other
// remote commands, what is published on track and transport changes, the position throttle on a
// test clock, the command enablement, and the player switch.

#include "tests/player/ControllerFixture.h"
#include "tests/player/FakeSystemMediaCentre.h"

#include "processor/player/MediaSessionManager.h"

#include <thread>

using namespace tessaly::test::player;
using Source = PlayerController::CommandSource;
using State = PlayerController::TransportState;
using Track = PlayerController::Track;
using Enablement = SystemMediaCentre::CommandEnablement;
using PlaybackState = SystemMediaCentre::PlaybackState;

namespace
{
class MediaSessionTest : public ControllerFixture
{
protected:
    std::shared_ptr<FakeSystemMediaCentre> centre = std::make_shared<FakeSystemMediaCentre>();
    double nowMs = 500000.0;
    std::vector<std::function<void()>> pending; // the one-shot callbacks, oldest first
    std::vector<int> delays;
    std::unique_ptr<AudioPlayerProcessor> player;
    std::vector<Track> queue;

    void SetUp() override
    {
        mediaSession = environment(centre);
        ControllerFixture::SetUp();
        player = std::make_unique<AudioPlayerProcessor>(bookmarks);
        player->prepareToPlay(44100.0, 512);
        controller->claimAudioProcessor(player.get(), player.get(), false);
    }

    void TearDown() override
    {
        ControllerFixture::TearDown();
        player.reset();
    }

    MediaSessionEnvironment environment(std::shared_ptr<SystemMediaCentre> c)
    {
        MediaSessionEnvironment e;
        e.centre = std::move(c);
        e.millisecondClock = [this] { return nowMs; };
        e.callAfterDelay = [this](int ms, std::function<void()> fn) {
            delays.push_back(ms);
            pending.push_back(std::move(fn));
        };
        return e;
    }

    /** Three 4-second tracks by "Band", the player on and entry index playing from its start. */
    void playQueueAt(int index)
    {
        if (queue.empty())
            for (const char* name : {"one", "two", "three"})
                queue.emplace_back(audio(juce::String(name) + ".wav", 4.0, 8000.0), name, "Band");
        controller->setRepeatMode(PlayerController::RepeatMode::off);
        controller->setPlayerEnabled(true);
        controller->replaceQueue(queue, index, true);
        ASSERT_EQ(controller->getTransportState(), State::playing);
    }

    /** Runs every callback scheduled so far, oldest first, as their timers would. */
    void letTimersFire()
    {
        auto due = std::move(pending);
        pending.clear();
        for (auto& fn : due)
            fn();
    }

    std::string where() const
    {
        static const char* names[] = {"stopped", "playing", "paused"};
        return std::string(names[(int) controller->getTransportState()]) + " at "
               + std::to_string(controller->getCurrentIndex());
    }

    static Enablement enabled(bool play, bool pause, bool others)
    {
        Enablement e;
        e.play = play;
        e.pause = pause;
        e.togglePlayPause = e.nextTrack = e.previousTrack = e.changePlaybackPosition = e.stop = others;
        return e;
    }
};
} // namespace

TEST_F(MediaSessionTest, PlayPressesAreCountedUntilTheWindowCloses)
{
    struct Case
    {
        int presses;
        const char* expected;
    };
    // Entry 1 of three plays: one press toggles, two go to the next entry, three or more back.
    const Case cases[] = {{1, "paused at 1"}, {2, "playing at 2"}, {3, "playing at 0"}, {4, "playing at 0"}};
    for (const auto& c : cases)
    {
        playQueueAt(1);
        pending.clear();
        delays.clear();
        for (int i = 0; i < c.presses; ++i)
            centre->fire(SystemMediaCentre::play);
        EXPECT_EQ(where(), "playing at 1") << c.presses << " presses: nothing before the window closes";
        EXPECT_EQ(delays, std::vector<int>((size_t) c.presses, MediaSessionManager::playPressWindowMs));
        letTimersFire(); // only the last press's callback acts
        EXPECT_EQ(where(), c.expected) << c.presses << " presses";
        EXPECT_EQ(controller->getLastCommandSource(), "mac_remote");
    }

    // A window that closed ends the burst: the next two presses count from zero.
    playQueueAt(0);
    centre->fire(SystemMediaCentre::play);
    letTimersFire();
    EXPECT_EQ(where(), "paused at 0");
    centre->fire(SystemMediaCentre::play);
    centre->fire(SystemMediaCentre::play);
    letTimersFire();
    EXPECT_EQ(where(), "playing at 1");
}

TEST_F(MediaSessionTest, RemoteCommandsFollowTheControllersRules)
{
    struct Case
    {
        const char* name;
        int startIndex;
        std::function<void()> before;
        int command;
        double value;
        const char* expected;
        double position; // expected afterwards; negative: not checked
    };
    const auto none = [] {};
    const Case cases[] = {
        {"pause while playing pauses", 1, none, SystemMediaCentre::pause, 0.0, "paused at 1", -1.0},
        {"pause while paused plays", 1, [this] { controller->pause(Source::ui); }, SystemMediaCentre::pause, 0.0,
         "playing at 1", -1.0},
        {"toggle while playing pauses", 1, none, SystemMediaCentre::togglePlayPause, 0.0, "paused at 1", -1.0},
        {"next", 1, none, SystemMediaCentre::nextTrack, 0.0, "playing at 2", -1.0},
        {"next at the end with repeat all", 2, [this] { controller->setRepeatMode(PlayerController::RepeatMode::all); },
         SystemMediaCentre::nextTrack, 0.0, "playing at 0", -1.0},
        {"next at the end without repeat all stops", 2, none, SystemMediaCentre::nextTrack, 0.0, "stopped at 2", -1.0},
        {"previous above 3 s restarts", 1, [this] { controller->seekTo(3.5, Source::ui); },
         SystemMediaCentre::previousTrack, 0.0, "playing at 1", 0.0},
        {"previous at 3 s goes back", 1, [this] { controller->seekTo(3.0, Source::ui); },
         SystemMediaCentre::previousTrack, 0.0, "playing at 0", -1.0},
        {"previous on entry 0 wraps to the last", 0, none, SystemMediaCentre::previousTrack, 0.0, "playing at 2", -1.0},
        {"change position seeks", 1, none, SystemMediaCentre::changePlaybackPosition, 1.5, "playing at 1", 1.5},
        {"stop", 1, none, SystemMediaCentre::stop, 0.0, "stopped at 1", 0.0},
        {"an unknown command does nothing", 1, none, 42, 0.0, "playing at 1", -1.0},
    };
    for (const auto& c : cases)
    {
        playQueueAt(c.startIndex);
        c.before();
        centre->fire(c.command, c.value);
        EXPECT_EQ(where(), c.expected) << c.name;
        if (c.position >= 0.0)
        {
            EXPECT_NEAR(controller->getPosition(), c.position, 1.0e-6) << c.name;
        }
        EXPECT_TRUE(pending.empty()) << c.name << ": only play presses wait";
    }

    // A command that arrives on another thread acts on the message thread.
    playQueueAt(0);
    std::thread([this] { centre->fire(SystemMediaCentre::nextTrack); }).join();
    EXPECT_EQ(where(), "playing at 0");
    EXPECT_TRUE(tessaly::test::pumpUntil([this] { return controller->getCurrentIndex() == 1; }));
}

TEST_F(MediaSessionTest, TracksAndTransportArePublished)
{
    // A track without title or artist, with a picture in its comment.
    juce::Image picture(juce::Image::RGB, 3, 3, true);
    juce::MemoryOutputStream pngBytes;
    juce::PNGImageFormat().writeImageToStream(picture, pngBytes);
    ToneFile shape;
    shape.rate = 8000.0;
    shape.channels = 1;
    shape.bits = 16;
    shape.frames = 16000;
    shape.metadata.set(juce::WavAudioFormat::riffInfoComment, pngBytes.getMemoryBlock().toBase64Encoding());
    Track untitled(writeTone(music.getChildFile("untitled.wav"), shape), {}, {});
    untitled.title = {};
    Track plain(audio("plain.wav", 1.0, 8000.0), "Plain", "Someone");

    controller->setPlayerEnabled(true);
    EXPECT_FALSE(centre->record.has_value()) << "nothing to publish yet";
    controller->replaceQueue({untitled, plain}, 0, true);

    ASSERT_TRUE(centre->record.has_value());
    auto r = *centre->record;
    EXPECT_EQ(r.title, "ONYR ONE");
    EXPECT_EQ(r.artist, "ONYR ONE");
    EXPECT_NEAR(r.duration, 2.0, 1.0e-3);
    EXPECT_EQ(r.elapsed, 0.0);
    EXPECT_EQ(r.rate, 1.0);
    EXPECT_EQ(r.defaultRate, 1.0);
    EXPECT_EQ(r.artwork, pngBytes.getMemoryBlock());
    EXPECT_EQ(centre->playbackState, PlaybackState::playing);

    controller->seekTo(0.75, Source::ui);
    controller->pause(Source::ui);
    r = *centre->record;
    EXPECT_EQ(centre->playbackState, PlaybackState::paused);
    EXPECT_EQ(r.rate, 0.0);
    EXPECT_NEAR(r.elapsed, 0.75, 1.0e-3);
    EXPECT_EQ(r.title, "ONYR ONE") << "the track stays published";

    controller->playTrackAtIndex(1, Source::ui);
    r = *centre->record;
    EXPECT_EQ(r.title, "Plain");
    EXPECT_EQ(r.artist, "Someone");
    EXPECT_NEAR(r.duration, 1.0, 1.0e-3);
    EXPECT_EQ(r.artwork.getSize(), 0u) << "no earlier picture stays published";
    EXPECT_EQ(centre->playbackState, PlaybackState::playing);

    controller->stop(Source::ui);
    EXPECT_FALSE(centre->record.has_value());
    EXPECT_EQ(centre->playbackState, PlaybackState::stopped);
}

TEST_F(MediaSessionTest, PositionsArePublishedAtMostOnceASecond)
{
    playQueueAt(0); // a transport change at nowMs
    const double changedAt = nowMs;
    struct Step
    {
        double at;             // ms after the first transport change
        const char* transport; // "pause" or "play" before the position, or nothing
        double position;
        bool published;
    };
    const Step steps[] = {
        {500.0, nullptr, 0.5, false},  {999.0, nullptr, 0.9, false}, {1000.0, nullptr, 1.0, true},
        {1500.0, nullptr, 1.5, false}, {2000.0, nullptr, 2.0, true}, {2100.0, "pause", 2.1, false},
        {3000.0, nullptr, 2.1, false}, {3100.0, nullptr, 2.2, true}, {3200.0, "play", 2.3, false},
        {4199.0, nullptr, 2.4, false}, {4200.0, nullptr, 2.5, true},
    };
    for (const auto& s : steps)
    {
        nowMs = changedAt + s.at;
        if (s.transport != nullptr && std::string(s.transport) == "pause")
            controller->pause(Source::ui);
        else if (s.transport != nullptr)
            controller->play(Source::ui);
        const int writesBefore = centre->recordWrites;
        controller->notifyPositionChanged(s.position, 4.0);
        EXPECT_EQ(centre->recordWrites - writesBefore, s.published ? 1 : 0) << "at " << s.at << " ms";
        if (s.published)
        {
            EXPECT_EQ(centre->record->elapsed, s.position) << "at " << s.at << " ms";
        }
    }
}

TEST_F(MediaSessionTest, CommandsAreEnabledOnceSomethingWasPublished)
{
    controller->setPlayerEnabled(true);
    ASSERT_TRUE(centre->enablement.has_value());
    EXPECT_EQ(*centre->enablement, enabled(false, false, false)) << "nothing published yet";
    EXPECT_FALSE(centre->record.has_value());

    struct Step
    {
        const char* name;
        std::function<void()> act;
        Enablement expected;
    };
    const Step steps[] = {
        {"playing", [this] { controller->replaceQueue({Track(audio("a.wav", 1.0, 8000.0), "A", "B")}, 0, true); },
         enabled(false, true, true)},
        {"paused", [this] { controller->pause(Source::ui); }, enabled(true, false, true)},
        {"stopped", [this] { controller->stop(Source::ui); }, enabled(true, false, true)},
    };
    for (const auto& s : steps)
    {
        s.act();
        EXPECT_EQ(*centre->enablement, s.expected) << s.name;
    }
}

TEST_F(MediaSessionTest, ThePlayerSwitchClearsAndRepublishes)
{
    playQueueAt(1);
    ASSERT_TRUE(controller->hasMediaSession());
    ASSERT_EQ(centre->record->title, "two");

    // Through the controller: off destroys the session, on makes a new one.
    controller->setPlayerEnabled(false);
    EXPECT_FALSE(centre->record.has_value());
    EXPECT_EQ(centre->playbackState, PlaybackState::stopped);
    EXPECT_FALSE(centre->areCommandsRegistered());
    centre->fire(SystemMediaCentre::nextTrack);
    EXPECT_EQ(where(), "playing at 1") << "no handler is left";

    const int registrations = centre->registrations;
    controller->setPlayerEnabled(true);
    EXPECT_EQ(centre->registrations, registrations + 1);
    ASSERT_TRUE(centre->record.has_value());
    EXPECT_EQ(centre->record->title, "two");
    EXPECT_EQ(centre->playbackState, PlaybackState::playing);
    EXPECT_EQ(*centre->enablement, enabled(false, true, true));

    // A session told directly, on a centre of its own.
    auto own = std::make_shared<FakeSystemMediaCentre>();
    MediaSessionManager session(*controller, environment(own));
    ASSERT_EQ(own->record->title, "two");
    session.onPlayerEnabledChanged(false);
    EXPECT_FALSE(own->record.has_value());
    EXPECT_EQ(own->playbackState, PlaybackState::stopped);
    EXPECT_FALSE(own->areCommandsRegistered());
    EXPECT_EQ(own->handler, nullptr);
    const auto current = controller->getCurrentTrack();
    session.onTrackChanged(1, &current);
    session.onPositionChanged(3.0, 4.0);
    EXPECT_FALSE(own->record.has_value()) << "nothing is published while suspended";

    session.onPlayerEnabledChanged(true);
    EXPECT_TRUE(own->areCommandsRegistered());
    ASSERT_TRUE(own->record.has_value());
    EXPECT_EQ(own->record->title, "two");
    EXPECT_EQ(*own->enablement, enabled(false, true, true));
}

TEST(MediaSessionUnavailable, NothingIsPublishedWithoutACentre)
{
    auto centre = SystemMediaCentre::getDefault();
    EXPECT_FALSE(centre->isAvailable());
    EXPECT_FALSE(centre->registerCommands([](int, double) {}));
    centre->publishTrack("Title", "Artist", true, {}, 3.0);
    centre->clear();
    EXPECT_FALSE(centre->areCommandsRegistered());
}
