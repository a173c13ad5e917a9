// The reader of other players against a real one: mpv with its MPRIS plug-in plays two tagged
// files on a session bus of the test's own. The now-playing record shows its title, artist,
// album, length and an advancing elapsed time, the change to the second file, the pause that
// sendCommand causes (playerctl reads Paused) and the clear when mpv quits. This process's own
// MPRIS player is never reported.

#include "common/linux/SessionBus.h"
#include "player/NowPlayingBridgeState.h"
#include "player/NowPlayingInfo.h"
#include "player/linux/MprisMediaCentre.h"
#include "player/linux/MprisNowPlayingSource.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
double wallClock()
{
    return (double) juce::Time::currentTimeMillis() / 1000.0;
}

juce::File taggedTone(const juce::File& file, double seconds, const char* title, const char* artist, const char* album)
{
    ToneFile shape;
    shape.rate = 8000.0;
    shape.channels = 1;
    shape.bits = 16;
    shape.frames = (int) (seconds * shape.rate);
    shape.metadata.set("INAM", title);
    shape.metadata.set("IART", artist);
    shape.metadata.set("IPRD", album);
    return writeTone(file, shape);
}

class MprisReader : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    PrivateSessionBus daemon;
    std::shared_ptr<SessionBus> bus = SessionBus::connect(daemon.address);
    NowPlayingBridgeState state{std::make_unique<MprisNowPlayingSource>(bus)};

    std::string playerctlMpv(const std::string& what)
    {
        auto text = runProgramWith({"playerctl", "-p", "mpv", what}, daemon.environment()).output;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
};

TEST_F(MprisReader, FollowsMpvThroughTrackChangePauseAndQuit)
{
    ASSERT_NE(bus, nullptr);
    ASSERT_FALSE(mprisPluginForMpv().empty()) << "mpv-mpris is not installed";
    const auto first = taggedTone(home.home.getChildFile("first.wav"), 2.0, "First Song", "Some Artist", "An Album");
    const auto second = taggedTone(home.home.getChildFile("second.wav"), 40.0, "Second Song", "Other Artist", "Other Album");

    // This process's own player is on the same connection: it is not another application.
    MprisMediaCentre own(bus);
    ASSERT_TRUE(own.registerCommands([](int, double) {}));
    own.publishTrack("Own Track", "Tessaly", true, {}, 100.0);
    ASSERT_TRUE(waitUntil([&] { return !own.getBusName().empty(); }));

    state.startIfNeeded();
    EXPECT_EQ(state.getSourceStatus(), "MPRIS players on the session bus");
    NowPlayingInfo reader(state, wallClock);

    auto environment = daemon.environment();
    environment["HOME"] = home.home.getFullPathName().toStdString();
    BackgroundProgram mpv({"mpv", "--no-config", "--no-video", "--ao=null", "--script=" + mprisPluginForMpv(),
                           first.getFullPathName().toStdString(), second.getFullPathName().toStdString()},
                          environment, home.root.getChildFile("mpv.log"));

    ASSERT_TRUE(waitUntil([&] { return state.getHeld().title == "First Song"; }, 15000)) << mpv.log();
    auto held = state.getHeld();
    EXPECT_EQ(held.artist, "Some Artist");
    EXPECT_EQ(held.album, "An Album");
    EXPECT_EQ(held.bundleId, "mpv");
    EXPECT_NEAR(held.duration, 2.0, 0.1);

    // The track change, then an elapsed time that runs on between two fetches.
    ASSERT_TRUE(waitUntil([&] { return state.getHeld().title == "Second Song"; }, 15000)) << mpv.log();
    held = state.getHeld();
    EXPECT_EQ(held.artist, "Other Artist");
    EXPECT_NEAR(held.duration, 40.0, 0.1);
    EXPECT_TRUE(held.playing);
    reader.fetch();
    const double before = reader.getLatest().elapsed;
    ASSERT_TRUE(waitUntil(
        [&] {
            reader.fetch();
            return reader.getLatest().elapsed > before + 0.3;
        },
        5000));
    EXPECT_LT(reader.getLatest().elapsed, 40.0);
    EXPECT_NEAR(reader.getLatest().elapsed, std::stod(playerctlMpv("position")), 1.0);

    // play/pause goes to mpv, which pauses; the record says so.
    ASSERT_TRUE(state.sendCommand(NowPlayingInfo::commandTogglePlayPause, "mpv"));
    ASSERT_TRUE(waitUntil([&] { return playerctlMpv("status") == "Paused"; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !state.getHeld().playing; }, 10000));
    EXPECT_EQ(state.getHeld().title, "Second Song");
    EXPECT_FALSE(state.sendCommand(7, "mpv")) << "only play/pause, next and previous are sent";

    // mpv quits: nothing plays any more.
    mpv.stop();
    ASSERT_TRUE(waitUntil([&] { return !state.getHeld().hasData; }, 10000));
    reader.fetch();
    EXPECT_FALSE(reader.hasMetadata());
    EXPECT_FALSE(state.sendCommand(NowPlayingInfo::commandTogglePlayPause, "mpv"));
}

TEST(MprisReaderNames, TheApplicationIdIsTheElementAfterThePrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"org.mpris.MediaPlayer2.mpv", "mpv"},
        {"org.mpris.MediaPlayer2.vlc.instance4242", "vlc"},
        {"org.mpris.MediaPlayer2.firefox.instance_1_84", "firefox"},
        {"org.mpris.MediaPlayer2.spotify", "spotify"},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(MprisNowPlayingSource::applicationIdOf(name), id) << name;
}
} // namespace
