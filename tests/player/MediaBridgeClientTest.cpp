// The media-bridge client with a fake helper under a temporary home: the folder search, the line
// protocol (long lines, "{}", lines to ignore), start without waiting, paths that a shell would
// have run, an early exit, and a helper that has to be killed and is reaped once.

#include "tests/common/TempHome.h"
#include "tests/player/FakeMediaBridge.h"
#include "tests/support/CapturedLog.h"

#include "common/PathConstants.h"
#include "processor/player/MediaBridgeClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace tessaly::test::player;
using Clock = std::chrono::steady_clock;

namespace
{
/** What the client hands out on its reader thread, in order. */
class Recorder
{
public:
    void attach(MediaBridgeClient& client)
    {
        client.onMetadata = [this](const MediaBridgeClient::Metadata& m) {
            const std::lock_guard<std::mutex> guard(lock);
            events.push_back("report " + m.title.toStdString());
            reports.push_back(m);
        };
        client.onCleared = [this] {
            const std::lock_guard<std::mutex> guard(lock);
            events.push_back("cleared");
        };
    }

    /** Waits until the event has been seen. */
    bool waitFor(const std::string& event, int timeoutMs = 5000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline)
        {
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (std::find(events.begin(), events.end(), event) != events.end())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::vector<std::string> eventList()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return events;
    }

    std::vector<MediaBridgeClient::Metadata> reportList()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return reports;
    }

private:
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<MediaBridgeClient::Metadata> reports;
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/** The process is gone and reaped: no signal reaches it and there is nothing left to wait for. */
bool reaped(int pid)
{
    const bool noProcess = ::kill(pid, 0) != 0 && errno == ESRCH;
    const bool noChild = ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
    return noProcess && noChild;
}

long msSince(Clock::time_point start)
{
    return (long) std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class MediaBridgeClientTest : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    Recorder recorder;

    /** Search folder 6: the shared folder's "MediaBridge" under HOME. */
    static juce::File homeFolder() { return PathConstants::getSharedDirectory().getChildFile("MediaBridge"); }
    /** Search folder 5: the same under the real home. */
    juce::File realHomeFolder() const { return home.realHome().getChildFile("Music/corvane/shared/MediaBridge"); }

    static juce::String runningFrom(const MediaBridgeClient& client, const juce::File& folder)
    {
        return "running, helper pid=" + juce::String(client.getHelperPid()) + " from \"" + folder.getFullPathName()
               + "\"";
    }
};
} // namespace

TEST_F(MediaBridgeClientTest, ReportsArriveWholeAndEverythingElseIsIgnored)
{
    const auto folder = installFakeMediaBridge(homeFolder(), "reports");
    MediaBridgeClient client;
    EXPECT_EQ(client.getStatus(), "not started");
    recorder.attach(client);
    client.start();
    ASSERT_TRUE(client.isRunning());
    EXPECT_EQ(client.getStatus(), runningFrom(client, folder));
    ASSERT_TRUE(recorder.waitFor("report Song")) << client.getStatus();

    EXPECT_EQ(recorder.eventList(),
              (std::vector<std::string>{"report Padded", "report Long", "cleared", "report Song"}));
    const auto reports = recorder.reportList();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].playing);
    const auto& big = reports[1];
    EXPECT_EQ(big.artist, "Band");
    EXPECT_EQ(big.artwork, juce::String::repeatedString("QUJD", 3000)) << "a line of more than 8192 bytes, whole";
    EXPECT_FALSE(big.playing) << "no \"playing\": not playing";
    EXPECT_EQ(big.duration, 0.0);
    const auto& song = reports[2];
    EXPECT_EQ(song.artist, "Band");
    EXPECT_EQ(song.album, "Album");
    EXPECT_EQ(song.duration, 200.0);
    EXPECT_EQ(song.elapsed, 12.5);
    EXPECT_TRUE(song.playing);
    EXPECT_EQ(song.bundleId, "com.example.music");
    EXPECT_EQ(song.timestamp, 1700000000.5);

    // A helper that takes SIGTERM ends at once.
    const int pid = client.getHelperPid();
    ASSERT_GT(pid, 0);
    const auto stopping = Clock::now();
    client.stop();
    EXPECT_LT(msSince(stopping), 400);
    EXPECT_TRUE(reaped(pid));
    EXPECT_FALSE(client.isRunning());
    EXPECT_EQ(client.getHelperPid(), -1);
    EXPECT_EQ(fakeMediaBridgeLaunches(folder).size(), 1);
}

TEST_F(MediaBridgeClientTest, TheFirstQualifyingFolderIsUsed)
{
    const auto folders = MediaBridgeClient::getSearchFolders();
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders[folders.size() - 2], realHomeFolder());
    EXPECT_EQ(folders.getLast(), homeFolder());

    struct Case
    {
        const char* name;
        bool realScript, realFramework, homeComplete;
        int used; // 5, 6, or 0 for none
    };
    const Case cases[] = {
        {"nothing installed", false, false, false, 0},
        {"only the home folder", false, false, true, 6},
        {"a script without its framework folder", true, false, true, 6},
        {"a framework folder without the script", false, true, true, 6},
        {"an incomplete folder and nothing else", true, false, false, 0},
        {"both complete: the real home first", true, true, true, 5},
    };
    for (const auto& c : cases)
    {
        realHomeFolder().deleteRecursively();
        homeFolder().deleteRecursively();
        if (c.homeComplete)
            installFakeMediaBridge(homeFolder(), "args");
        if (c.realScript || c.realFramework)
        {
            installFakeMediaBridge(realHomeFolder(), "args");
            if (!c.realScript)
                realHomeFolder().getChildFile(MediaBridgeClient::scriptName).deleteFile();
            if (!c.realFramework)
                realHomeFolder().getChildFile(MediaBridgeClient::frameworkName).deleteRecursively();
        }

        MediaBridgeClient client;
        client.start();
        if (c.used == 0)
        {
            EXPECT_EQ(client.getStatus(), "helper not found in any search path") << c.name;
            EXPECT_FALSE(client.isRunning()) << c.name;
            EXPECT_EQ(client.getHelperPid(), -1) << c.name;
            EXPECT_TRUE(fakeMediaBridgeLaunches(realHomeFolder()).isEmpty()) << c.name;
            continue;
        }
        const auto folder = c.used == 5 ? realHomeFolder() : homeFolder();
        EXPECT_EQ(MediaBridgeClient::findHelperFolder(), folder) << c.name;
        EXPECT_EQ(client.getStatus(), runningFrom(client, folder)) << c.name;
        EXPECT_TRUE(waitUntil([&] { return fakeMediaBridgeLaunches(folder).size() == 1; })) << c.name;
        client.stop();
    }
}

TEST_F(MediaBridgeClientTest, PathsReachTheHelperAsTheyAre)
{
    // Characters that a shell command line would have run or split on.
    const auto strangeHome = home.root.getChildFile("home \"quoted\" $HOME `touch pwned` dir");
    ASSERT_TRUE(strangeHome.createDirectory());
    home.set("HOME", strangeHome.getFullPathName().toStdString());
    const auto folder = installFakeMediaBridge(homeFolder(), "args");
    ASSERT_TRUE(folder.isAChildOf(strangeHome));

    MediaBridgeClient client;
    recorder.attach(client);
    const auto started = Clock::now();
    client.start();
    EXPECT_LT(msSince(started), 300);
    ASSERT_TRUE(waitUntil([&] { return !recorder.reportList().empty(); })) << client.getStatus();

    const auto report = recorder.reportList().front();
    EXPECT_EQ(report.title, folder.getChildFile("onyr-media-bridge.pl").getFullPathName());
    EXPECT_EQ(report.artist, folder.getChildFile("ONYRMediaBridge.framework").getFullPathName() + "|stream");
    EXPECT_EQ(report.bundleId, juce::String(client.getHelperPid())) << "the spawned process is the helper itself";
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("pwned").exists());
    EXPECT_FALSE(strangeHome.getChildFile("pwned").exists());
}

TEST_F(MediaBridgeClientTest, StartReturnsBeforeTheHelperWritesAnything)
{
    installFakeMediaBridge(homeFolder(), "slow");
    MediaBridgeClient client;
    recorder.attach(client);
    const auto started = Clock::now();
    client.start();
    EXPECT_LT(msSince(started), 300);
    EXPECT_TRUE(client.isRunning());
    EXPECT_GT(client.getHelperPid(), 0);
    EXPECT_TRUE(recorder.eventList().empty());
    const int pid = client.getHelperPid();
    client.start(); // while running: nothing
    EXPECT_EQ(client.getHelperPid(), pid);
}

TEST_F(MediaBridgeClientTest, AnEarlyExitIsReportedAndReapedAtTheStop)
{
    const auto folder = installFakeMediaBridge(homeFolder(), "exit");
    MediaBridgeClient client;
    recorder.attach(client);
    client.start();
    ASSERT_TRUE(recorder.waitFor("report Brief"));
    ASSERT_TRUE(waitUntil([&] { return !client.isRunning(); }));
    EXPECT_EQ(client.getStatus(), "helper exited unexpectedly");
    const int pid = client.getHelperPid();
    EXPECT_GT(pid, 0) << "held until the stop";

    client.stop();
    EXPECT_TRUE(reaped(pid));
    EXPECT_EQ(client.getStatus(), "helper exited unexpectedly");

    // Started again, the exited helper is not left behind.
    client.start();
    ASSERT_TRUE(waitUntil([&] { return fakeMediaBridgeLaunches(folder).size() == 2; }));
    client.stop();
}

TEST_F(MediaBridgeClientTest, AHelperThatIgnoresTermIsKilledAndReapedOnce)
{
    installFakeMediaBridge(homeFolder(), "ignore-term");
    MediaBridgeClient client;
    recorder.attach(client);
    client.start();
    ASSERT_TRUE(recorder.waitFor("report Stubborn")); // its handler is in place

    const int pid = client.getHelperPid();
    const auto stopping = Clock::now();
    client.stop();
    const long waited = msSince(stopping);
    EXPECT_GE(waited, 450);
    EXPECT_LT(waited, 2000);
    EXPECT_TRUE(reaped(pid));
    EXPECT_FALSE(client.isRunning());

    // The id is given up with the process: a second stop signals nothing.
    const auto again = Clock::now();
    client.stop();
    EXPECT_LT(msSince(again), 50);
    EXPECT_EQ(client.getHelperPid(), -1);
}

TEST_F(MediaBridgeClientTest, AStopWaitsForAReaderHeldInItsCallbackAndSaysSo)
{
    installFakeMediaBridge(homeFolder(), "reports");
    MediaBridgeClient client;
    std::atomic<bool> entered{false}, finished{false};
    client.onMetadata = [&](const MediaBridgeClient::Metadata&) {
        if (entered.exchange(true))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(MediaBridgeClient::readerStopPatienceMs + 500));
        finished.store(true);
    };
    tessaly::test::CapturedLog log;
    client.start();
    ASSERT_TRUE(waitUntil([&] { return entered.load(); }));

    client.stop(); // the reader is not killed in the middle of its callback
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(client.isRunning());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0], "thread \"MediaBridgeReader\" did not stop within 2000 ms; waiting for it to end");
}
