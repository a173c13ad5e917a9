// The reader of other players against a real one: mpv with its MPRIS plug-in plays two tagged
// files on a session bus of the test's own. The now-playing record shows its title, artist,
// album, length and an advancing elapsed time, the change to the second file, the pause that
// sendCommand causes (playerctl reads Paused) and the clear when mpv quits. This process's own
// MPRIS player is never reported.

#include "common/linux/SessionBus.h"
#include "processor/player/NowPlayingBridgeState.h"
#include "processor/player/NowPlayingInfo.h"
#include "processor/player/linux/MprisMediaCentre.h"
#include "processor/player/linux/MprisNowPlayingSource.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Handed to NowPlayingInfo as its clock. Dividing by 1000.0 rather than 1000 keeps the
// milliseconds as a fraction, so 1500 ms reads as 1.5 s.
double wallClock()
{
    return (double) juce::Time::currentTimeMillis() / 1000.0;
}

// The low rate, one channel and 16 bits keep the files small: 40 s is 320000 frames, or 640000
// bytes of samples. INAM, IART and IPRD are the RIFF INFO tags for title, artist and product, and
// the album goes into the last.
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

// The order of the members matters. The bus needs the daemon's address and the state needs the
// bus, so each is declared after what it uses. Destruction runs the other way: the state goes
// before the bus, and the daemon is still up while both go.
class MprisReader : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    PrivateSessionBus daemon;
    // Connected before a test body runs, so a test checks it for null first.
    std::shared_ptr<SessionBus> bus = SessionBus::connect(daemon.address);
    NowPlayingBridgeState state{std::make_unique<MprisNowPlayingSource>(bus)};

    // Asks playerctl, a reader independent of the code under test, about mpv alone. The daemon's
    // environment points it at the private bus instead of the desktop's.
    std::string playerctlMpv(const std::string& what)
    {
        auto text = runProgramWith({"playerctl", "-p", "mpv", what}, daemon.environment()).output;
        // The trailing newline must go for the text to equal "Paused". The test for empty comes
        // first because back() on an empty string is undefined.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
};

TEST_F(MprisReader, FollowsMpvThroughTrackChangePauseAndQuit)
{
    ASSERT_NE(bus, nullptr);
    ASSERT_FALSE(mprisPluginForMpv().empty()) << "mpv-mpris is not installed";
    // Two seconds make mpv move on by itself soon. Forty leave room for the checks on the second
    // file: waiting the full 5 s for the elapsed time and 10 s for the pause still ends well
    // before it does.
    const auto first = taggedTone(home.home.getChildFile("first.wav"), 2.0, "First Song", "Some Artist", "An Album");
    const auto second =
        taggedTone(home.home.getChildFile("second.wav"), 40.0, "Second Song", "Other Artist", "Other Album");

    // This process's own player is on the same connection: it is not another application.
    MprisMediaCentre own(bus);
    ASSERT_TRUE(own.registerCommands([](int, double) {}));
    own.publishTrack("Own Track", "Tessaly", true, {}, 100.0);
    // The name must be taken before the source starts, so that this process's player is already on
    // the bus when the source begins to look.
    ASSERT_TRUE(waitUntil([&] { return !own.getBusName().empty(); }));

    state.startIfNeeded();
    EXPECT_EQ(state.getSourceStatus(), "MPRIS players on the session bus");
    // The state is fed by the source, while the reader shows what its last fetch took from the
    // state. That is why fetch comes before each look at the reader below.
    NowPlayingInfo reader(state, wallClock);

    auto environment = daemon.environment();
    environment["HOME"] = home.home.getFullPathName().toStdString();
    // The null audio output needs no sound device and still plays in real time, so positions
    // advance as they would for a listener. Both files on one command line form the playlist that
    // brings the track change.
    BackgroundProgram mpv({"mpv", "--no-config", "--no-video", "--ao=null", "--script=" + mprisPluginForMpv(),
                           first.getFullPathName().toStdString(), second.getFullPathName().toStdString()},
                          environment, home.root.getChildFile("mpv.log"));

    // Up to 15 s, because mpv has to start, load the plug-in and claim its name first. Its log is
    // printed if the title never comes.
    ASSERT_TRUE(waitUntil([&] { return state.getHeld().title == "First Song"; }, 15000)) << mpv.log();
    // A copy, so the checks below look at one record even if mpv reaches the second file
    // meanwhile.
    auto held = state.getHeld();
    EXPECT_EQ(held.artist, "Some Artist");
    EXPECT_EQ(held.album, "An Album");
    // The same id is what sendCommand takes below to address the player.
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
    // playerctl is a process of its own that takes time to run, and playback goes on between the
    // two readings, hence a whole second of tolerance.
    EXPECT_NEAR(reader.getLatest().elapsed, std::stod(playerctlMpv("position")), 1.0);

    // play/pause goes to mpv, which pauses; the record says so.
    ASSERT_TRUE(state.sendCommand(NowPlayingInfo::commandTogglePlayPause, "mpv"));
    // Two waits for two facts: first that mpv itself has paused, then that the news has come back
    // into the record.
    ASSERT_TRUE(waitUntil([&] { return playerctlMpv("status") == "Paused"; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !state.getHeld().playing; }, 10000));
    // A pause changes the playing flag but must not drop the track.
    EXPECT_EQ(state.getHeld().title, "Second Song");
    EXPECT_FALSE(state.sendCommand(7, "mpv")) << "only play/pause, next and previous are sent";

    // mpv quits: nothing plays any more.
    mpv.stop();
    ASSERT_TRUE(waitUntil([&] { return !state.getHeld().hasData; }, 10000));
    reader.fetch();
    EXPECT_FALSE(reader.hasMetadata());
    // The same command and id were accepted while mpv ran, so the refusal comes from the player
    // being gone.
    EXPECT_FALSE(state.sendCommand(NowPlayingInfo::commandTogglePlayPause, "mpv"));
}

// The id ends at the next dot after the prefix, so "vlc.instance4242" gives "vlc" and several
// instances of one program share an id.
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

namespace
{
/** A player that answers with every value of the wrong type, and signals that do not fit. */
constexpr const char* hostileInterface = R"(<node>
  <interface name="org.mpris.MediaPlayer2.Player">
    <property name="PlaybackStatus" type="i" access="read"/>
    <property name="Rate" type="s" access="read"/>
    <property name="Position" type="s" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
  </interface>
</node>)";

// GDBus expects a getter to return the type declared for the property, so the interface
// description above declares the wrong types too. Otherwise the values would not fit their own
// declaration.
GVariant* hostileProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                          gpointer)
{
    const std::string property = name;
    if (property == "PlaybackStatus")
        return g_variant_new_int32(7);
    if (property == "Rate" || property == "Position")
        return g_variant_new_string("fast");
    // Metadata is the one property left. Its outer type is the right one, so a reader gets as far
    // as the entries and meets the wrong types there.
    GVariantBuilder metadata;
    g_variant_builder_init(&metadata, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&metadata, "{sv}", "xesam:title", g_variant_new_int32(42));
    g_variant_builder_add(&metadata, "{sv}", "xesam:artist", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&metadata, "{sv}", "xesam:album", g_variant_new_strv(nullptr, 0));
    g_variant_builder_add(&metadata, "{sv}", "mpris:length", g_variant_new_string("long"));
    // This device never ends, so a reader that took it for a picture file and read to the end
    // would not come back.
    g_variant_builder_add(&metadata, "{sv}", "mpris:artUrl", g_variant_new_string("file:///dev/zero"));
    return g_variant_builder_end(&metadata);
}
} // namespace

TEST_F(MprisReader, APlayerOfWrongTypesIsReadWithoutHarm)
{
    ASSERT_NE(bus, nullptr);
    // A connection apart from the fixture's, since a player on that one counts as this process's
    // own.
    auto hostileBus = SessionBus::connect(daemon.address);
    ASSERT_NE(hostileBus, nullptr);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(hostileInterface, nullptr);
    ASSERT_NE(info, nullptr);
    // Only the getter is filled in: the interface has no methods and its properties are read-only.
    static const GDBusInterfaceVTable vtable = {nullptr, &hostileProperty, nullptr, {}};
    guint registration = 0;
    ASSERT_TRUE(hostileBus->runAndWait(
        [&] {
            // The object is registered before the name is requested, so whoever sees the name
            // appear finds the object answering. GDBus serves it from the main context of the
            // registering thread, hence the call inside runAndWait.
            registration = g_dbus_connection_register_object(hostileBus->getConnection(), "/org/mpris/MediaPlayer2",
                                                             info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
            // Sent without a callback, so its result is not seen here; the wait for hasOwner below
            // confirms it.
            g_dbus_connection_call(hostileBus->getConnection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "RequestName",
                                   g_variant_new("(su)", "org.mpris.MediaPlayer2.hostile", 4u), nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
        },
        5000));
    // GDBus returns 0 when registering failed.
    ASSERT_NE(registration, 0u);
    ASSERT_TRUE(waitUntil([&] { return daemon.hasOwner("org.mpris.MediaPlayer2.hostile"); }));

    state.startIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return state.getHeld().hasData; }))
        << "the player is reported, with what could be read";
    auto held = state.getHeld();
    // The id comes from the bus name, so it is right even though no property is.
    EXPECT_EQ(held.bundleId, "hostile");
    EXPECT_TRUE(held.title.isEmpty());
    EXPECT_TRUE(held.artist.isEmpty());
    EXPECT_EQ(held.duration, 0.0);
    EXPECT_FALSE(held.playing);
    EXPECT_FALSE(held.artwork.isValid()) << "a device is no picture";

    // Signals that do not fit their members change nothing.
    const std::pair<const char*, GVariant*> signals[] = {
        {"Seeked", g_variant_new("(s)", "soon")},
        {"PropertiesChanged", g_variant_new("(s)", "org.mpris.MediaPlayer2.Player")},
    };
    for (const auto& [member, parameters] : signals)
    {
        const std::string name = member;
        auto* values = parameters;
        hostileBus->runAndWait(
            [&] {
                // PropertiesChanged belongs to the standard properties interface and Seeked to the
                // player's, so the interface follows the member. A null destination broadcasts the
                // signal.
                g_dbus_connection_emit_signal(hostileBus->getConnection(), nullptr, "/org/mpris/MediaPlayer2",
                                              name == "Seeked" ? "org.mpris.MediaPlayer2.Player"
                                                               : "org.freedesktop.DBus.Properties",
                                              member, values, nullptr);
            },
            5000);
    }
    // A fitting Seeked after them arrives after them, so by then they were handled.
    hostileBus->runAndWait(
        [&] {
            g_dbus_connection_emit_signal(hostileBus->getConnection(), nullptr, "/org/mpris/MediaPlayer2",
                                          "org.mpris.MediaPlayer2.Player", "Seeked",
                                          g_variant_new("(x)", (gint64) 5000000), nullptr);
        },
        5000);
    // Positions are in microseconds: 5000000 is 5.0 s, which a double holds exactly, so == is
    // enough.
    ASSERT_TRUE(waitUntil([&] { return state.getHeld().elapsed == 5.0; }));
    EXPECT_EQ(state.getHeld().bundleId, "hostile");
    EXPECT_TRUE(state.getHeld().title.isEmpty());

    // The player goes: cleared.
    hostileBus->runAndWait([&] { g_dbus_connection_unregister_object(hostileBus->getConnection(), registration); },
                           5000);
    // The bus takes a name back when its owner's connection closes, so it is this reset that
    // removes the player's name.
    hostileBus.reset();
    EXPECT_TRUE(waitUntil([&] { return !state.getHeld().hasData; }));
    g_dbus_node_info_unref(info);
}
