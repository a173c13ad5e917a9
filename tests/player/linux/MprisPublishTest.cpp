// The MPRIS player on a session bus of the test's own, seen through clients nobody here wrote:
// playerctl reads the metadata, the status, the position and the artwork file and sends the
// commands; dbus-monitor sees Seeked; dbus-send makes the calls a careless or hostile client would.
// Also a second instance's name, a bus that dies under the running program, and no bus at all.

#include "common/linux/SessionBus.h"
#include "processor/player/MediaSessionManager.h"
#include "processor/player/linux/MprisMediaCentre.h"
#include "processor/player/linux/MprisNowPlayingSource.h"
#include "tests/player/ControllerFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

using namespace tessaly::test;
using namespace tessaly::test::player;
using Enablement = SystemMediaCentre::CommandEnablement;

namespace
{
// Runs the MPRIS centre on a private session bus and looks at it from outside, through
// command-line clients. The fixture owns the daemon, the connection and the centre, and records
// the commands that come back under a lock. Clients see a change some time after the call that
// made it, so the tests wait for a condition before they compare. One test starts this same
// executable again with the variable named here set; the global test environment then plays the
// child's part instead of running tests.
constexpr const char* childVariable = "TESSALY_MEDIA_CHILD";

/** In a child run: the process's own centre and reader, on the bus the environment names, until
    that bus goes away. */
[[noreturn]] void runAsChild()
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto centre = SystemMediaCentre::getDefault();
    const auto source = NowPlayingSource::createDefault();
    std::printf("%s / %s\n", centre->isAvailable() ? "available" : "unavailable", source->getStatus().toRawUTF8());
    centre->registerCommands([](int, double) {});
    SystemMediaCentre::CommandEnablement all;
    all.play = all.pause = all.togglePlayPause = all.nextTrack = all.previousTrack = all.changePlaybackPosition =
        all.stop = true;
    // playerctl passes over a player that allows no control, and the parent waits to read this
    // child's title through it.
    centre->enableCommands(all);
    centre->publishTrack("From the child", "Band", true, {}, 60.0);
    // Output to a log file is buffered; the parent reads this line while the child still waits
    // below.
    std::fflush(stdout);
    // Shorter than the 25000 the parent allows for the child to end, so a child that never notices
    // the loss still gets to print "still connected".
    const bool gone = waitUntil([&] { return !centre->isAvailable(); }, 20000);
    // Publishing after the loss is the point of the run: if it ended the process, the line printed
    // next would be missing from the log.
    centre->publishTrack("After the bus", "Band", true, {}, 60.0);
    std::printf("%s / %s\n", gone ? "survived" : "still connected", source->getStatus().toRawUTF8());
    // _Exit does not flush the standard streams, so without this the last line would be lost.
    std::fflush(stdout);
    // Ends the process inside the environment's SetUp, without static destructors or exit
    // handlers, so the child never goes on to the tests.
    std::_Exit(0);
}

// GoogleTest sets up global environments before the first test, so a process started with the
// variable never reaches one. In an ordinary run this does nothing.
class ChildEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv(childVariable) != nullptr)
            runAsChild();
    }
};

// Registered while statics are initialised, before the tests are run. GoogleTest owns the object
// from then on and deletes it; the pointer here must not.
[[maybe_unused]] auto* const childEnvironment = ::testing::AddGlobalTestEnvironment(new ChildEnvironment);

/** A few bytes of a PNG file: the centre passes them on as they are. */
juce::MemoryBlock pictureBytes(int seed)
{
    juce::Image image(juce::Image::RGB, 4, 4, true);
    // The factor adds the seed once to red, three times to green and five times to blue: seed 2
    // gives 0xff02060a. Different seeds therefore give different pictures, which lets a test tell
    // one track's artwork from another's.
    image.clear(image.getBounds(), juce::Colour((juce::uint32)(0xff000000u | (unsigned) seed * 0x10305u)));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// Gives the permission bits without the file type. A file that cannot be examined gives 0, which
// equals neither of the expected modes, so a missing file fails the comparison.
mode_t modeOf(const juce::File& file)
{
    struct stat info
    {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// One call of the centre's command handler. The value is a position in seconds for
// changePlaybackPosition and 0 for the other commands.
struct Command
{
    int id;
    double value;
};

// Adds a private bus and a centre on it to the controller fixture. The daemon is declared before
// the connection and the centre, and members are destroyed in reverse order, so it outlives both.
class MprisFixture : public ControllerFixture
{
protected:
    PrivateSessionBus daemon;
    std::shared_ptr<SessionBus> bus;
    std::shared_ptr<MprisMediaCentre> centre;
    // Guards the list below, which the centre's handler appends to while the test body reads it.
    std::mutex commandLock;
    // Grows over the whole test and is not emptied, so a test compares with the size it had before
    // a call.
    std::vector<Command> commands;
    bool sessionOnCentre = false; // the controller's media session publishes to the centre

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // the bus and the centre being there.
        ASSERT_TRUE(daemon.isRunning());
        // Set before the centre is made, so that artwork goes below the test's own home and not
        // into the user's cache.
        home.set("XDG_CACHE_HOME", home.home.getChildFile("cache").getFullPathName().toStdString());
        bus = SessionBus::connect(daemon.address);
        ASSERT_NE(bus, nullptr);
        centre = std::make_shared<MprisMediaCentre>(bus);
        // Put in place before the base SetUp, so that the controller's media session finds this
        // centre.
        if (sessionOnCentre)
            mediaSession.centre = centre;
        ControllerFixture::SetUp();
    }

    void TearDown() override
    {
        // The reverse of SetUp: first the controller side, which may publish to the centre, then
        // the centre, then the connection it talks over.
        ControllerFixture::TearDown();
        centre.reset();
        bus.reset();
    }

    /** The centre with a recording handler, every command enabled and its name on the bus. */
    void registerRecording(const Enablement& enablement = everything())
    {
        // The handler writes into the fixture and so must not be called after the fixture is gone.
        // A failed ASSERT in this helper returns from the helper only, not from the test that
        // called it.
        ASSERT_TRUE(centre->registerCommands([this](int id, double value) {
            std::lock_guard<std::mutex> guard(commandLock);
            commands.push_back({id, value});
        }));
        centre->enableCommands(enablement);
        // The bus grants the name some time after registering. Until then getBusName is empty and
        // property() has no destination to call.
        ASSERT_TRUE(waitUntil([this] { return !centre->getBusName().empty(); }));
    }

    // Static because it is used as a default argument above, where there is no object to call it
    // on.
    static Enablement everything()
    {
        Enablement e;
        e.play = e.pause = e.togglePlayPause = e.nextTrack = e.previousTrack = e.changePlaybackPosition = e.stop = true;
        return e;
    }

    // Returns a copy made under the lock, so the caller can look through it while further commands
    // arrive.
    std::vector<Command> received()
    {
        std::lock_guard<std::mutex> guard(commandLock);
        return commands;
    }

    // The client gets the private daemon's environment and so talks to that bus, not to the
    // desktop's. The player is named without the "org.mpris.MediaPlayer2." prefix.
    ProgramResult playerctl(std::vector<std::string> arguments, const std::string& player = "tessaly")
    {
        arguments.insert(arguments.begin(), {"playerctl", "-p", player});
        return runProgramWith(arguments, daemon.environment());
    }

    std::string playerctlText(std::vector<std::string> arguments)
    {
        auto text = playerctl(std::move(arguments)).output;
        // playerctl ends its answer with a newline; with it gone, tests can compare with the bare
        // text. The exit code is not looked at, so a property without a value and a run that
        // printed nothing both give an empty string.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    /** A property of the player interface as dbus-send prints it. */
    std::string property(const std::string& name)
    {
        // dbus-send prints the D-Bus type with the value, so the tests look for text such as
        // "boolean false".
        return runProgramWith({"dbus-send", "--session", "--print-reply", "--dest=" + centre->getBusName(),
                               "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                               "string:org.mpris.MediaPlayer2.Player", "string:" + name},
                              daemon.environment())
            .output;
    }
};

// The centre on its own: the test bodies publish to it directly, and the controller's media
// session does not write in between.
class MprisPublishing : public MprisFixture
{};

class MprisTransport : public MprisFixture
{
protected:
    // SetUp runs after the constructor and before the test body, so setting this in the body would
    // be too late.
    MprisTransport() { sessionOnCentre = true; }
};

TEST_F(MprisPublishing, PlayerctlReadsTheRecordTheArtworkFileAndTheStatus)
{
    registerRecording();
    const auto picture = pictureBytes(1);
    centre->publishTrack("Song Title", "The Artist", true, picture, 125.5);

    // MPRIS gives the length in microseconds: 125.5 s is 125500000. One format string fetches all
    // four fields in a single run.
    const std::vector<std::string> format{"metadata", "--format", "{{title}}|{{artist}}|{{mpris:length}}|{{status}}"};
    ASSERT_TRUE(waitUntil([&] { return playerctlText(format) == "Song Title|The Artist|125500000|Playing"; }))
        << playerctlText(format);

    // The artwork: a file URL of a file of the user's alone holding the picture's bytes.
    const auto url = playerctlText({"metadata", "mpris:artUrl"});
    const auto artwork = centre->getArtworkFile();
    ASSERT_TRUE(artwork.existsAsFile());
    EXPECT_EQ(url, "file://" + artwork.getFullPathName().toStdString());
    EXPECT_TRUE(artwork.isAChildOf(home.home.getChildFile("cache/tessaly/artwork")));
    juce::MemoryBlock stored;
    ASSERT_TRUE(artwork.loadFileAsData(stored));
    // The stored file matches the given bytes exactly, so the picture was not decoded and written
    // anew.
    EXPECT_EQ(stored, picture);
    EXPECT_EQ(modeOf(artwork), 0600u);
    EXPECT_EQ(modeOf(artwork.getParentDirectory()), 0700u);
    const auto firstTrack = playerctlText({"metadata", "mpris:trackid"});

    // Paused at 10 s: the position stays there; playing again it runs on from there.
    centre->publishState(false, 10.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"status"}) == "Paused"; }));
    EXPECT_NEAR(std::stod(playerctlText({"position"})), 10.0, 0.01);
    centre->publishState(true, 10.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"status"}) == "Playing"; }));
    // No call moves the position here; it runs on from the published 10 s by the clock. The lower
    // bound shows that it moves. The upper one is wide, because every reading starts a program and
    // takes time.
    ASSERT_TRUE(waitUntil([&] { return std::stod(playerctlText({"position"})) > 10.05; }, 5000));
    EXPECT_LT(std::stod(playerctlText({"position"})), 20.0);
    EXPECT_EQ(playerctlText({"metadata", "mpris:trackid"}), firstTrack) << "the same track keeps its id";

    // Another track: a fresh id, its own picture file, the old one gone; without artwork no URL.
    centre->publishTrack("Second", "", true, pictureBytes(2), 60.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"metadata", "title"}) == "Second"; }));
    // The track was published with an empty artist, and clients see the fallback text in its
    // place.
    EXPECT_EQ(playerctlText({"metadata", "artist"}), SystemMediaCentre::fallbackText);
    EXPECT_NE(playerctlText({"metadata", "mpris:trackid"}), firstTrack);
    EXPECT_FALSE(artwork.exists());
    // Fetched now because the next track has no artwork; the path is needed afterwards to see that
    // this file went too.
    const auto secondArtwork = centre->getArtworkFile();
    ASSERT_TRUE(secondArtwork.existsAsFile());
    centre->publishTrack("Third", "Band", false, {}, 30.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"metadata", "title"}) == "Third"; }));
    EXPECT_EQ(playerctlText({"status"}), "Paused");
    EXPECT_EQ(playerctlText({"metadata", "mpris:artUrl"}), "");
    EXPECT_FALSE(secondArtwork.exists());

    // Cleared: stopped and nothing published; the centre's going removes its last file.
    centre->publishTrack("Fourth", "Band", true, pictureBytes(3), 30.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"metadata", "title"}) == "Fourth"; }));
    // Remembered before clear(), so that there is still a path to look for once the centre has
    // dropped the file.
    const auto lastArtwork = centre->getArtworkFile();
    centre->clear();
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"status"}) == "Stopped"; }));
    EXPECT_EQ(playerctlText({"metadata", "title"}), "");
    EXPECT_FALSE(lastArtwork.exists());
    centre->publishTrack("Fifth", "Band", true, pictureBytes(4), 30.0);
    // Read without waiting: the picture file exists as soon as publishTrack returns, and
    // publishing works again after clear().
    const auto finalArtwork = centre->getArtworkFile();
    ASSERT_TRUE(finalArtwork.existsAsFile());
    // The fixture holds the only reference in this test, so this destroys the centre. The reset in
    // TearDown then finds an empty pointer.
    centre.reset();
    EXPECT_FALSE(finalArtwork.exists());
}

TEST_F(MprisPublishing, EachMethodDeliversItsCommandAndADisabledOneNothing)
{
    registerRecording();
    centre->publishTrack("Song", "Band", true, {}, 120.0);
    centre->publishState(false, 40.0); // paused: the position stays at 40 s
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"status"}) == "Paused"; }));

    struct Case
    {
        std::vector<std::string> arguments;
        int id;
        double value;
    };
    // The handler gets a target position even for a relative seek: 40 s less 5 s is 35. The
    // commands are only recorded, not carried out, so the "position 30" before it leaves the
    // centre at 40 s.
    const std::vector<Case> cases{
        {{"play-pause"}, SystemMediaCentre::togglePlayPause, 0.0},
        {{"play"}, SystemMediaCentre::play, 0.0},
        {{"pause"}, SystemMediaCentre::pause, 0.0},
        {{"next"}, SystemMediaCentre::nextTrack, 0.0},
        {{"previous"}, SystemMediaCentre::previousTrack, 0.0},
        {{"stop"}, SystemMediaCentre::stop, 0.0},
        {{"position", "30"}, SystemMediaCentre::changePlaybackPosition, 30.0}, // SetPosition with the track's id
        {{"position", "5-"}, SystemMediaCentre::changePlaybackPosition, 35.0}, // Seek back from 40 s
    };
    for (const auto& c : cases)
    {
        // The list keeps the commands of earlier cases, so a new one shows only as growth beyond
        // this size.
        const auto before = received().size();
        const auto run = playerctl(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments.front() << ": " << run.errors;
        // Fatal, because back() below may not be called on an empty list.
        ASSERT_TRUE(waitUntil([&] { return received().size() > before; })) << c.arguments.front();
        const auto got = received().back();
        EXPECT_EQ(got.id, c.id) << c.arguments.front();
        EXPECT_NEAR(got.value, c.value, 1e-3) << c.arguments.front();
    }

    // A command shown disabled has its Can... property false, and calling it does nothing.
    auto some = everything();
    some.nextTrack = false;
    some.changePlaybackPosition = false;
    centre->enableCommands(some);
    // CanSeek follows changePlaybackPosition and belongs to the same change, so once CanGoNext has
    // turned false the properties below can be read without waiting.
    ASSERT_TRUE(waitUntil([&] { return property("CanGoNext").find("boolean false") != std::string::npos; }));
    EXPECT_NE(property("CanSeek").find("boolean false"), std::string::npos);
    EXPECT_NE(property("CanGoPrevious").find("boolean true"), std::string::npos);
    EXPECT_NE(property("CanControl").find("boolean true"), std::string::npos);
    const auto before = received().size();
    // The results of these runs are not checked: what counts is whether anything reaches the
    // handler.
    playerctl({"next"});
    playerctl({"position", "10"});
    playerctl({"previous"}); // enabled: marks the end of what arrives
    ASSERT_TRUE(waitUntil([&] { return received().size() > before; }));
    // The three calls are made one after another, so a disabled command that got through would
    // already be in the list and make it longer than one.
    ASSERT_EQ(received().size(), before + 1);
    EXPECT_EQ(received().back().id, SystemMediaCentre::previousTrack);

    // Nothing enabled: nothing to control.
    centre->enableCommands({});
    ASSERT_TRUE(waitUntil([&] { return property("CanControl").find("boolean false") != std::string::npos; }));
    EXPECT_NE(property("CanPlay").find("boolean false"), std::string::npos);
    EXPECT_NE(property("CanPause").find("boolean false"), std::string::npos);
}

TEST_F(MprisPublishing, JumpsAreAnnouncedWithSeekedAndSteadyPlaybackIsNot)
{
    registerRecording();
    // Started before anything is published, and waited for, because signals sent before it listens
    // would be missing from its log.
    BackgroundProgram monitor({"dbus-monitor", "--session", "type='signal',interface='org.mpris.MediaPlayer2.Player'",
                               "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"},
                              daemon.environment(), home.root.getChildFile("monitor.log"));
    // dbus-monitor shows the bus's greeting once it listens.
    ASSERT_TRUE(waitUntil([&] {
        return monitor.log().find("NameAcquired") != std::string::npos
               || monitor.log().find("NameLost") != std::string::npos;
    })) << monitor.log();

    centre->publishTrack("Song", "Band", true, {}, 120.0);
    centre->publishState(true, 0.0);
    auto from = std::chrono::steady_clock::now();
    double at = 0.0;
    // Works out the position as the centre should: the last published one plus the time since. The
    // two variables belong together, and a jump has to set both, as is done below for the jump to
    // 30 s.
    const auto whereItPlays = [&] {
        return at + std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"status"}) == "Playing"; }));
    // A jump is told from where the last announcement left playback: wait for that announcement
    // (a client's read of the status is answered at once, before the centre announces anything).
    ASSERT_TRUE(waitUntil([&] { return monitor.log().find("PlaybackStatus") != std::string::npos; })) << monitor.log();
    centre->publishPosition(whereItPlays(), 120.0); // where playback is anyway
    centre->publishPosition(30.0, 120.0);           // a jump
    from = std::chrono::steady_clock::now();
    at = 30.0;
    ASSERT_TRUE(waitUntil([&] { return monitor.log().find("member=Seeked") != std::string::npos; })) << monitor.log();
    const auto log = monitor.log();
    // Searching from the Seeked entry on keeps an int64 of an earlier signal from being taken for
    // the position.
    const auto value = log.find("int64 ", log.find("member=Seeked"));
    ASSERT_NE(value, std::string::npos);
    // Skips the six characters of "int64 ". Seeked carries microseconds, so 30000000 divided by
    // 1e6 is 30.0.
    EXPECT_NEAR(std::stod(log.substr(value + 6)) / 1e6, 30.0, 0.5);

    // Steady playback: a later position where playback would be anyway announces no jump.
    centre->publishPosition(whereItPlays(), 120.0);
    centre->publishTrack("Other", "Band", true, {}, 120.0); // a new track is no jump either
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"metadata", "title"}) == "Other"; }));
    const auto again = monitor.log();
    size_t seeks = 0;
    // Each search starts one character after the last hit. The whole log may hold one Seeked, the
    // one for the jump to 30 s.
    for (auto at = again.find("member=Seeked"); at != std::string::npos; at = again.find("member=Seeked", at + 1))
        ++seeks;
    EXPECT_EQ(seeks, 1u) << again;
}

TEST_F(MprisTransport, RemoteCommandsMoveTheTransport)
{
    // The media session that the controller makes publishes to this centre.
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    // The controller gets a plain pointer to a local object, so the claim has to be given back
    // before the body ends.
    controller->claimAudioProcessor(&player, &player, false);
    std::vector<PlayerController::Track> queue;
    for (const char* name : {"one", "two", "three"})
        queue.emplace_back(audio(juce::String(name) + ".wav", 60.0, 8000.0), name, "Band");
    controller->setRepeatMode(PlayerController::RepeatMode::off);
    controller->setPlayerEnabled(true);
    controller->replaceQueue(queue, 0, true);
    // pumpUntil keeps messages running while it waits, which the controller's side needs to make
    // progress.
    ASSERT_TRUE(pumpUntil([&] { return !centre->getBusName().empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return playerctlText({"metadata", "title"}) == "one"; }, 10000));

    struct Step
    {
        std::vector<std::string> arguments;
        std::function<bool()> reached;
        const char* what;
    };
    // The order counts. "previous" goes back from the entry that "next" reached, and "play-pause"
    // is a toggle, so its first run must find the player playing and its second must find it
    // paused.
    const std::vector<Step> steps{
        {{"next"}, [&] { return controller->getCurrentIndex() == 1; }, "next plays entry 1"},
        {{"previous"}, [&] { return controller->getCurrentIndex() == 0; }, "previous goes back to entry 0"},
        {{"position", "30"}, [&] { return std::abs(controller->getPosition() - 30.0) < 0.5; }, "position 30 seeks"},
        {{"play-pause"}, [&] { return !controller->isPlaying(); }, "play-pause pauses"},
        {{"play-pause"}, [&] { return controller->isPlaying(); }, "play-pause plays again"},
    };
    for (const auto& step : steps)
    {
        // The title the desktop shows follows the transport before the next step.
        ASSERT_TRUE(pumpUntil(
            [&] {
                // The steps visit entries 0 and 1 only, so two titles are enough: "two" for index
                // 1 and "one" otherwise.
                return playerctlText({"metadata", "title"}) == (controller->getCurrentIndex() == 1 ? "two" : "one");
            },
            10000));
        EXPECT_EQ(playerctl(step.arguments).exitCode, 0) << step.what;
        EXPECT_TRUE(pumpUntil(step.reached, 10000)) << step.what;
    }
    ASSERT_TRUE(pumpUntil([&] { return playerctlText({"status"}) == "Playing"; }, 10000));

    // The player switched off: the name goes from the bus.
    controller->setPlayerEnabled(false);
    // Asks the daemon who owns the name, not the centre what it believes.
    EXPECT_TRUE(waitUntil([&] { return !daemon.hasOwner("org.mpris.MediaPlayer2.tessaly"); }));
    // The player is destroyed when the body ends, before TearDown deals with the controller, so
    // the controller has to let go of it here.
    controller->claimAudioProcessor(nullptr, nullptr, false);
}

TEST_F(MprisPublishing, ASecondInstanceTakesTheInstanceName)
{
    registerRecording();
    EXPECT_EQ(centre->getBusName(), "org.mpris.MediaPlayer2.tessaly");

    // A connection of its own makes the second centre a separate owner in the bus's eyes. On the
    // first connection, a request for the plain name would find it already owned by the caller and
    // would not clash.
    auto otherBus = SessionBus::connect(daemon.address);
    ASSERT_NE(otherBus, nullptr);
    auto second = std::make_shared<MprisMediaCentre>(otherBus);
    ASSERT_TRUE(second->registerCommands([](int, double) {}));
    second->enableCommands(everything()); // playerctl leaves a player alone while nothing can be controlled
    // Both centres live in this process and share its id; only the one that finds the plain name
    // taken adds it. With process id 4711 the name ends in "tessaly.instance4711".
    const auto instance = "org.mpris.MediaPlayer2.tessaly.instance" + std::to_string((long) ::getpid());
    ASSERT_TRUE(waitUntil([&] { return second->getBusName() == instance; })) << second->getBusName();
    second->publishTrack("Second player", "Band", true, {}, 10.0);
    const auto secondTitle = [&] {
        // Cuts off the common prefix, since playerctl wants only what follows it.
        return runProgramWith(
            {"playerctl", "-p", instance.substr(std::strlen("org.mpris.MediaPlayer2.")), "metadata", "title"},
            daemon.environment());
    };
    ASSERT_TRUE(waitUntil([&] { return secondTitle().output == "Second player\n"; }))
        << secondTitle().output << secondTitle().errors;
    const auto listed = runProgramWith({"playerctl", "-l"}, daemon.environment()).output;
    // The newline matters: without it the entry "tessaly.instance..." would match as well, and the
    // first player could be missing unnoticed.
    EXPECT_NE(listed.find("tessaly\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("tessaly.instance"), std::string::npos) << listed;

    // Unregistered, the name goes; the first instance keeps its own.
    second->unregisterCommands();
    EXPECT_TRUE(waitUntil([&] { return !daemon.hasOwner(instance); }));
    EXPECT_TRUE(daemon.hasOwner("org.mpris.MediaPlayer2.tessaly"));
}

TEST_F(MprisPublishing, RootPropertiesAndRaise)
{
    int raised = 0;
    // The handler is static, so it holds for every centre in the process. It refers to a local
    // variable and must be removed before the test ends.
    MprisMediaCentre::setRaiseHandler([&] { ++raised; });
    registerRecording();
    const auto root = [&](const std::string& name) {
        // Reads from the root interface, whereas property() in the fixture asks the player
        // interface at the same object path.
        return runProgramWith({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.tessaly",
                               "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                               "string:org.mpris.MediaPlayer2", "string:" + name},
                              daemon.environment())
            .output;
    };
    EXPECT_NE(root("Identity").find("string \"Tessaly\""), std::string::npos);
    EXPECT_NE(root("DesktopEntry").find("string \"tessaly\""), std::string::npos);
    EXPECT_NE(root("CanQuit").find("boolean false"), std::string::npos);
    EXPECT_NE(root("CanRaise").find("boolean true"), std::string::npos);
    EXPECT_NE(root("SupportedUriSchemes").find("array ["), std::string::npos);
    // An empty array prints its opening bracket but no "string" entry.
    EXPECT_EQ(root("SupportedUriSchemes").find("string"), std::string::npos) << "no scheme is opened";

    // With --print-reply dbus-send waits for the answer, so exit code 0 means the call was
    // accepted. The handler may run later, hence the pumping wait that follows.
    EXPECT_EQ(runProgramWith({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.tessaly",
                              "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Raise"},
                             daemon.environment())
                  .exitCode,
              0);
    EXPECT_TRUE(pumpUntil([&] { return raised == 1; }));
    // Removes the reference to the local counter, and shows that CanRaise depends on whether a
    // handler is set.
    MprisMediaCentre::setRaiseHandler(nullptr);
    EXPECT_NE(root("CanRaise").find("boolean false"), std::string::npos);
}

TEST_F(MprisPublishing, MalformedAndStaleCallsGetErrorsOrNothing)
{
    registerRecording();
    // The first track of a new centre: the cases below use /tessaly/track/1 as its id. It lasts
    // 120 s, so the target of 500000000 microseconds, or 500 s, lies past its end.
    centre->publishTrack("Song", "Band", true, {}, 120.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"status"}) == "Playing"; }));

    const std::string player = "org.mpris.MediaPlayer2.Player";
    struct Case
    {
        std::vector<std::string> call; // interface.method and arguments
        const char* error;             // empty: answered without error, and nothing delivered
    };
    // dbus-send takes each argument as type:value, and the type has to match exactly. Seek wants
    // an int64, so "int32:10" is refused although the number itself would do, and a missing or
    // surplus argument is refused in the same way.
    const std::vector<Case> cases{
        {{player + ".Seek", "string:ten"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".Seek", "int32:10"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".Seek"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".SetPosition", "int64:1000000"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".SetPosition", "string:/tessaly/track/1", "int64:1000000"},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".Play", "string:extra"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".Fly"}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {{"org.example.Nothing.Play"}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {{player + ".OpenUri", "string:file:///etc/passwd"}, "org.freedesktop.DBus.Error.NotSupported"},
        {{"org.freedesktop.DBus.Properties.Set", "string:" + player, "string:Rate", "variant:double:2"},
         "org.freedesktop.DBus.Error.InvalidArgs"}, // not writable
        {{"org.freedesktop.DBus.Properties.Get", "string:" + player, "string:Nothing"},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {{player + ".SetPosition", "objpath:/tessaly/track/999", "int64:1000000"}, ""}, // another track's id
        {{player + ".SetPosition", "objpath:/tessaly/track/1", "int64:-5"}, ""},        // before the start
        {{player + ".SetPosition", "objpath:/tessaly/track/1", "int64:500000000"}, ""}, // past the end
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> command{"dbus-send", "--session", "--print-reply",
                                         "--dest=org.mpris.MediaPlayer2.tessaly", "/org/mpris/MediaPlayer2"};
        command.insert(command.end(), c.call.begin(), c.call.end());
        const auto run = runProgramWith(command, daemon.environment());
        if (std::string(c.error).empty())
            EXPECT_EQ(run.exitCode, 0) << c.call.front() << ": " << run.errors;
        else
        {
            // dbus-send reports an error reply with a non-zero exit code and prints the error's
            // name to its error output.
            EXPECT_NE(run.exitCode, 0) << c.call.front();
            EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.call.front() << ": " << run.errors;
        }
    }
    // Checked once after all the cases, since not one of them may reach the handler, whether it
    // was answered with an error or without.
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(playerctlText({"metadata", "title"}), "Song") << "the player still answers";
}

TEST_F(MprisPublishing, ADeadBusLeavesTheProgramRunningWithoutACentre)
{
    registerRecording();
    // Shares the centre's connection, so that both lose the bus at the same moment.
    MprisNowPlayingSource reader(bus);
    std::atomic<int> cleared{0};
    ASSERT_TRUE(reader.start([](const NowPlayingSource::Report&) {}, [&] { ++cleared; }));
    centre->publishTrack("Song", "Band", true, pictureBytes(5), 120.0);
    ASSERT_TRUE(waitUntil([&] { return playerctlText({"metadata", "title"}) == "Song"; }));

    daemon.kill();
    // The loss is noticed some time after the daemon is gone. The checks below hold only from then
    // on, so this wait is fatal when it fails.
    ASSERT_TRUE(waitUntil([&] { return !centre->isAvailable(); }));
    EXPECT_EQ(reader.getStatus(), "not available");
    EXPECT_FALSE(reader.sendCommand(2, "mpv"));
    // Everything goes on without effect.
    centre->publishTrack("Later", "Band", false, {}, 10.0);
    centre->publishState(true, 3.0);
    centre->enableCommands(everything());
    centre->clear();
    // Registering reports the missing bus through its result, where the publishing calls above
    // just return.
    EXPECT_FALSE(centre->registerCommands([](int, double) {}));
}

TEST(MprisOfTheProcess, TheDefaultCentreUsesTheSessionBusAndOutlivesIt)
{
    PrivateSessionBus daemon;
    ASSERT_TRUE(daemon.isRunning());
    TemporaryFolder home;
    auto environment = daemon.environment();
    // Only the presence of the variable counts; the child does not read its value.
    environment[childVariable] = "1";
    environment["HOME"] = home.folder.getFullPathName().toStdString();
    // By the XDG rules an empty value counts as not set, which leaves the temporary HOME to decide
    // where the cache goes.
    environment["XDG_CACHE_HOME"] = "";
    // Runs this same executable without arguments. The variable makes the environment's SetUp take
    // over before a test starts, so the child does not start a child of its own.
    BackgroundProgram child(
        {juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString()},
        environment, home.folder.getChildFile("child.log"));
    const auto title = [&] {
        return runProgramWith({"playerctl", "-p", "tessaly", "metadata", "title"}, daemon.environment()).output;
    };
    ASSERT_TRUE(waitUntil([&] { return title() == "From the child\n"; })) << child.log();
    EXPECT_NE(child.log().find("available / MPRIS players on the session bus"), std::string::npos) << child.log();

    // The bus ends under the running process: it goes on without a centre, and is not ended.
    daemon.kill();
    // Allows more time than the child's own limit of 20000, so a child that missed the loss still
    // ends and its log tells so.
    ASSERT_TRUE(waitUntil([&] { return !child.isRunning(); }, 25000));
    // Printed after the child has published once more without a bus, so it also shows that this
    // call did not end the process.
    EXPECT_NE(child.log().find("survived / not available"), std::string::npos) << child.log();
}

TEST(MprisWithoutABus, NothingIsAvailableAndNothingWaits)
{
    TemporaryFolder folder;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(SessionBus::connect(""), nullptr);
    EXPECT_EQ(SessionBus::connect("unix:path=" + folder.folder.getChildFile("no-bus").getFullPathName().toStdString()),
              nullptr);
    // Covers both attempts above: an empty address and a path where no socket exists must fail at
    // once, without retries or a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

    // Takes the null that connect returns on failure. The centre and the reader below must both
    // accept it and report that nothing is available.
    MprisMediaCentre centre(nullptr);
    EXPECT_FALSE(centre.isAvailable());
    EXPECT_FALSE(centre.registerCommands([](int, double) {}));
    centre.publishTrack("Title", "Artist", true, pictureBytes(6), 3.0);
    // Without a bus there is no client to fetch a picture, and no artwork file is named although
    // one was passed in.
    EXPECT_EQ(centre.getArtworkFile(), juce::File());
    MprisNowPlayingSource reader(nullptr);
    EXPECT_FALSE(reader.start([](const NowPlayingSource::Report&) {}, [] {}));
    EXPECT_EQ(reader.getStatus(), "not available");
    EXPECT_FALSE(reader.sendCommand(2, {}));

    // The environment names no bus: there is none to connect to.
    TempHome home;
    home.set("DBUS_SESSION_BUS_ADDRESS", "");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The usual place for the user's bus is a socket named "bus" in this directory; the temporary
    // folder has none, so that way to an address is closed too.
    home.set("XDG_RUNTIME_DIR", folder.folder.getFullPathName().toStdString());
    EXPECT_EQ(SessionBus::configuredAddress(), "");
}
} // namespace
