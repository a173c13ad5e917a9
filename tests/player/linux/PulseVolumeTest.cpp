// The output volume on a real sound server: pulseaudio with a null sink, started for each test
// with a runtime folder of its own, and pactl as the desktop's side. What the program sets pactl
// reads; what pactl sets the next poll reads; an unloaded sink or a server that went is absent;
// without a server the ALSA mixer serves.

#include "processor/player/standalone/SystemVolumeControl.h"
#include "processor/player/standalone/linux/PulseVolumePlatform.h"
#include "tests/common/TempHome.h"
#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tessaly::test;

namespace
{
// SystemVolumeControl keeps its platform and target in static state, so each test installs its own
// and hands them back. The server is a member and thus runs before SetUp connects to it.
class PulseVolume : public ::testing::Test
{
protected:
    TempHome home;
    PrivateSoundServer server;
    std::shared_ptr<PulseVolumePlatform> platform;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        // Must precede connect, because the PulseAudio client takes the server's address from this
        // variable.
        home.set("PULSE_SERVER", server.serverAddress());
        platform = PulseVolumePlatform::connect();
        ASSERT_NE(platform, nullptr);
        SystemVolumeControl::setPlatform(platform);
        SystemVolumeControl::setTargetDeviceName({});
    }

    void TearDown() override
    {
        // Runs even when SetUp stopped at a failed assertion. Without it, the next test would meet
        // a platform whose server has gone.
        SystemVolumeControl::setPlatform(nullptr);
        SystemVolumeControl::setTargetDeviceName({});
    }

    // The text covers all channels of the sink, so a search in it succeeds when any one of them
    // matches.
    std::string sinkVolume() { return server.pactl({"get-sink-volume", PrivateSoundServer::sinkName}).output; }
};

TEST_F(PulseVolume, WhatTheProgramSetsTheDesktopReads)
{
    ASSERT_TRUE(SystemVolumeControl::queryState().volumeSettable);
    SystemVolumeControl::setVolume(0.5f);
    // pactl pads the percentage to three places, so the search includes the spaces and slashes: "/
    // 50% /" cannot match 150%. The wait is needed because setVolume does not wait for the server.
    ASSERT_TRUE(waitUntil([&] { return sinkVolume().find("/  50% /") != std::string::npos; })) << sinkVolume();
    EXPECT_NEAR(SystemVolumeControl::getVolume(), 0.5f, 0.001f);

    // Out of range is clamped; the channels keep their balance.
    ASSERT_EQ(server.pactl({"set-sink-volume", PrivateSoundServer::sinkName, "80%", "40%"}).exitCode, 0);
    // The uneven volumes must be known here before the next write, which scales from them. The
    // reading is that of the louder channel, 0.8.
    ASSERT_TRUE(waitUntil([] { return std::abs(SystemVolumeControl::getVolume() - 0.8f) < 0.001f; }));
    // 1.7 is clamped to 1.0, which is 1.25 times the 0.8 held before. The right channel goes from
    // 0.4 to 0.5 by the same factor, the 50% looked for below.
    SystemVolumeControl::setVolume(1.7f);
    ASSERT_TRUE(waitUntil([&] { return sinkVolume().find("/ 100% /") != std::string::npos; })) << sinkVolume();
    EXPECT_NE(sinkVolume().find("/  50% /"), std::string::npos)
        << "the right channel keeps half the left: " << sinkVolume();
    SystemVolumeControl::setVolume(-0.2f);
    ASSERT_TRUE(waitUntil([&] { return sinkVolume().find("/   0% /") != std::string::npos; })) << sinkVolume();
    // Coming up from zero is a case of its own: silent channels have no ratio to scale by, yet the
    // new volume must arrive.
    SystemVolumeControl::setVolume(0.25f);
    ASSERT_TRUE(waitUntil([&] { return sinkVolume().find("/  25% /") != std::string::npos; })) << sinkVolume();

    // The mute, both ways.
    const auto sinkMute = [this] { return server.pactl({"get-sink-mute", PrivateSoundServer::sinkName}).output; };
    // Muting comes first because the sink starts unmuted; the other way round, the first wait
    // would pass with nothing done.
    for (const bool muted : {true, false})
    {
        SystemVolumeControl::setMuted(muted);
        EXPECT_TRUE(waitUntil([&] { return sinkMute().find(muted ? "yes" : "no") != std::string::npos; }))
            << sinkMute();
        EXPECT_EQ(SystemVolumeControl::isMuted(), muted);
    }
}

TEST_F(PulseVolume, WhatTheDesktopSetsTheNextPollReads)
{
    struct Case
    {
        std::vector<std::string> pactl;
        float volume;
        bool muted;
    };
    // The cases run in order on one server and build on each other. Muting leaves the 30% as it
    // was, and the change to 65% leaves the mute on, so each row also checks that the other value
    // stays.
    const std::vector<Case> cases{
        {{"set-sink-volume", PrivateSoundServer::sinkName, "30%"}, 0.30f, false},
        {{"set-sink-mute", PrivateSoundServer::sinkName, "1"}, 0.30f, true},
        {{"set-sink-volume", PrivateSoundServer::sinkName, "65%"}, 0.65f, true},
        {{"set-sink-mute", PrivateSoundServer::sinkName, "0"}, 0.65f, false},
        {{"set-sink-volume", PrivateSoundServer::sinkName, "120%"}, 1.0f, false}, // above normal: full
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(server.pactl(c.pactl).exitCode, 0) << c.pactl.front();
        // pactl returning does not mean the platform has heard of the change, so the state is
        // polled. Volume and mute are taken from one query and must both fit at once.
        EXPECT_TRUE(waitUntil([&] {
            const auto state = SystemVolumeControl::queryState();
            // PulseAudio counts 65536 steps to full volume, so rounding 30% to a step is off by
            // far less than the 0.001 allowed.
            return state.volumeSettable && std::abs(state.volume - c.volume) < 0.001f && state.muted == c.muted;
        })) << c.pactl.front()
            << " " << c.pactl.back();
        EXPECT_EQ(SystemVolumeControl::isMuted(), c.muted);
    }
}

TEST_F(PulseVolume, TheTargetIsTheSinkTheApplicationPlaysThrough)
{
    std::vector<SystemVolumePlatform::DeviceId> devices;
    ASSERT_TRUE(platform->listOutputDevices(devices));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(platform->getDefaultOutputDevice(), devices.front());
    const auto name = platform->getDeviceName(devices.front());
    ASSERT_TRUE(name.has_value());
    EXPECT_TRUE(name->isNotEmpty());
    // Elements count from 0, the main one, so element 1 asks for a separate channel and is
    // refused.
    EXPECT_FALSE(platform->isSettable(devices.front(), SystemVolumePlatform::Control::volume, 1)) << "one main element";

    // A second sink, named as JUCE names an output of its card, is found by that name; JUCE's
    // "default" and "pulse" devices are the default sink.
    const auto loaded = server.pactl({"load-module", "module-null-sink", "sink_name=second",
                                      "sink_properties=\"device.description='Second Card'\""});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.errors;
    ASSERT_TRUE(waitUntil([&] { return platform->listOutputDevices(devices) && devices.size() == 2; }));
    // Different volumes on the two sinks, so that the volume read tells which one was picked.
    ASSERT_EQ(server.pactl({"set-sink-volume", "second", "20%"}).exitCode, 0);
    ASSERT_EQ(server.pactl({"set-sink-volume", PrivateSoundServer::sinkName, "70%"}).exitCode, 0);
    // The part before the comma, "Second Card", is the sink's description; the rest names no sink
    // here.
    SystemVolumeControl::setTargetDeviceName("Second Card, Analog Output; Front speakers");
    EXPECT_TRUE(waitUntil([] { return std::abs(SystemVolumeControl::getVolume() - 0.2f) < 0.001f; }));
    // The target was the second sink just before, so a name that failed to move it would still
    // read 0.2.
    for (const char* juceDevice : {"Default ALSA Output", "Pulseaudio output"})
    {
        SystemVolumeControl::setTargetDeviceName(juceDevice);
        EXPECT_TRUE(waitUntil([] { return std::abs(SystemVolumeControl::getVolume() - 0.7f) < 0.001f; })) << juceDevice;
    }
}

TEST_F(PulseVolume, AnUnloadedSinkOrAGoneServerIsAbsent)
{
    // Given a name instead of an index, pactl unloads all modules of that name.
    ASSERT_EQ(server.pactl({"unload-module", "module-null-sink"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([] { return !SystemVolumeControl::queryState().volumeSettable; }));
    // Without a sink the answers are zero and unmuted, the same as for a sink turned down fully.
    // Only volumeSettable tells the two apart.
    EXPECT_EQ(SystemVolumeControl::getVolume(), 0.0f);
    EXPECT_FALSE(SystemVolumeControl::isMuted());
    SystemVolumeControl::setVolume(0.5f); // nothing to set, nothing happens

    ASSERT_EQ(server.pactl({"load-module", "module-null-sink", "sink_name=back"}).exitCode, 0);
    // No target name is set, so the new sink is picked up as the default one.
    ASSERT_EQ(server.pactl({"set-default-sink", "back"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([] { return SystemVolumeControl::queryState().volumeSettable; }));

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !platform->isConnected(); }));
    EXPECT_FALSE(SystemVolumeControl::queryState().volumeSettable);
    std::vector<SystemVolumePlatform::DeviceId> devices;
    // A lost server is reported as a failed call, not as a list that happens to be empty.
    EXPECT_FALSE(platform->listOutputDevices(devices));
}

TEST(PulseVolumeWithoutAServer, TheAlsaMixerServes)
{
    TempHome home;
    TemporaryFolder nowhere;
    // The folder is new and empty, so nothing listens at this path.
    home.set("PULSE_SERVER", "unix:" + nowhere.folder.getChildFile("native").getFullPathName().toStdString());
    // The client also looks for a server's socket in the runtime folder, so this keeps it from
    // finding the user's own.
    home.set("XDG_RUNTIME_DIR", nowhere.folder.getFullPathName().toStdString());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(PulseVolumePlatform::connect(), nullptr);
    const auto fallback = SystemVolumePlatform::createDefault();
    // The limit covers both calls together, the direct attempt and the choice of the default
    // platform.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << "a missing server is not waited for";
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<PulseVolumePlatform>(fallback), nullptr);
    std::vector<SystemVolumePlatform::DeviceId> cards;
    // Holds on a machine without a sound card too; it fails only if the call reports failure and
    // still lists cards.
    EXPECT_TRUE(fallback->listOutputDevices(cards) || cards.empty()) << "the ALSA mixer answers";
}
} // namespace

namespace
{
// A start while the server is frozen (it listens, answers nothing) waits for it no longer than a
// moment, writes wait for nothing, and the sinks are there once it goes on.
TEST(PulseVolumeWithAFrozenServer, NeitherTheStartNorAWriteWaitsAndTheSinksComeOnceItAnswers)
{
    TempHome home;
    PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());
    home.set("PULSE_SERVER", server.serverAddress());
    server.hang();
    const auto started = std::chrono::steady_clock::now();
    // Returns a platform before the server has answered anything, unlike the case with no server,
    // which gives null.
    const auto platform = PulseVolumePlatform::connect();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500)) << "the start waited";
    ASSERT_NE(platform, nullptr) << "a server that listens is the one to use";
    std::vector<SystemVolumePlatform::DeviceId> devices;
    // The result is left unchecked; what counts is that no sinks are listed yet.
    platform->listOutputDevices(devices);
    EXPECT_TRUE(devices.empty());
    server.resume();
    // The same platform object fills its list once the server goes on, with no second connect.
    ASSERT_TRUE(waitUntil([&] { return platform->listOutputDevices(devices) && devices.size() == 1; }));
    const auto device = devices.front();
    EXPECT_EQ(platform->getDeviceName(device), juce::String("Null Output"));

    // The sink is looked up before this second freeze, because the writes need a device that is
    // already known.
    server.hang();
    const auto writing = std::chrono::steady_clock::now();
    // True means that the write was accepted, not that it was carried out, as the server cannot
    // act yet.
    EXPECT_TRUE(platform->writeVolume(device, 0, 0.5f));
    EXPECT_TRUE(platform->writeMute(device, 0, true));
    EXPECT_LT(std::chrono::steady_clock::now() - writing, std::chrono::milliseconds(100)) << "a write waited";
    // Needed before the check below, since pactl is a client as well and would get no answer. The
    // mute it then reads shows that the write was kept, not dropped.
    server.resume();
    EXPECT_TRUE(waitUntil([&] {
        return server.pactl({"get-sink-mute", PrivateSoundServer::sinkName}).output.find("yes") != std::string::npos;
    }));
}
} // namespace
