// The watch of a few folders' files: told of each change another process makes to the files it
// watches for (made, written, renamed in or out, removed), and of its folder coming and going,
// never of other names, from the moment it is made; the same where the system refuses it every
// inotify instance or every watch (another program of the listener holding them all), by looking;
// asleep while nothing changes; silent once destroyed.

#include "common/FolderChangeWatch.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace tessaly::test;

/** The status line of the watch's thread ("voluntary_ctxt_switches" and the like), read from the
    system; -1 when there is no such thread. */
long threadStatus(const std::string& field)
{
    const auto tasks = juce::File("/proc/self/task");
    for (const auto& task : tasks.findChildFiles(juce::File::findDirectories, false))
    {
        std::ifstream comm((task.getFullPathName() + "/comm").toStdString());
        std::string name;
        std::getline(comm, name);
        if (name != "FolderWatch")
            continue;
        std::ifstream status((task.getFullPathName() + "/status").toStdString());
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field + ":", 0) == 0)
                return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

/** How long a change may take to be told: far beyond what it takes (a gathering, a look), for a
    machine that holds the test's threads back for seconds (a busy or swapping one). */
constexpr int toldWithinMs = 20000;

/** Set in the run of a test in a user namespace of its own whose inotify limit it names
    ("instances" or "watches") is 0. */
constexpr const char* refusedVariable = "TESSALY_TEST_INOTIFY_REFUSED";

std::string refusedHere()
{
    const char* value = std::getenv(refusedVariable);
    return value != nullptr ? value : "";
}

/** What the user's limit leaves this process: an instance, and a watch in it. */
struct Granted
{
    bool instance = false;
    bool watch = false;
};

Granted whatTheSystemGrants(const juce::File& folder)
{
    Granted granted;
    const int fd = ::inotify_init1(IN_CLOEXEC);
    granted.instance = fd >= 0;
    if (fd >= 0)
    {
        granted.watch = ::inotify_add_watch(fd, folder.getFullPathName().toRawUTF8(), IN_CREATE) >= 0;
        ::close(fd);
    }
    return granted;
}

/** Runs the current test once more in a user namespace of its own, where the user's limit of
    inotify instances or watches ("instances", "watches") is 0, as when another program of the
    listener holds them all; what it printed, and whether it passed there. */
struct RunThere
{
    bool passed = false;
    juce::String said;
};

RunThere runWithLimitAtNought(const char* limit)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto name = juce::String(test->test_suite_name()) + "." + test->name();
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ::setenv(refusedVariable, limit, 1);
    juce::ChildProcess run;
    const bool started = run.start(juce::StringArray{"unshare", "--map-root-user", "--", "/bin/sh", "-c",
                                                     "echo 0 > /proc/sys/user/max_inotify_$1 && shift && exec \"$@\"",
                                                     "sh", limit, self, "--gtest_filter=" + name, "--gtest_color=no"});
    ::unsetenv(refusedVariable);
    RunThere there;
    if (!started)
        return there;
    there.said = run.readAllProcessOutput();
    there.passed =
        run.waitForProcessToFinish(60000) && run.getExitCode() == 0 && there.said.contains("[       OK ] " + name);
    return there;
}

class FolderChangeWatchTest : public ::testing::Test
{
protected:
    FolderChangeWatchTest()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tessaly_watch_" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }
    ~FolderChangeWatchTest() override { root.deleteRecursively(); }

    /** What another process does, by a shell in the root folder. */
    void elsewhere(const juce::String& script)
    {
        juce::ChildProcess shell;
        ASSERT_TRUE(
            shell.start(juce::StringArray{"/bin/sh", "-c", "cd '" + root.getFullPathName() + "' && " + script}));
        ASSERT_TRUE(shell.waitForProcessToFinish(30000));
        ASSERT_EQ(shell.getExitCode(), 0u) << script;
    }

    /** Every kind of change of the watched files by another process is told, once, and nothing
        else is; lookEveryMs as the watch is given it. */
    void everyChangeIsToldAndNothingElse(int lookEveryMs, int lookedAt)
    {
        int told = 0;
        FolderChangeWatch watch(
            {{root.getChildFile("data/tests"), "*.json"}, {root.getChildFile("data"), "stamp"}}, [&told] { ++told; },
            lookEveryMs);
        ASSERT_TRUE(watch.watching());
        EXPECT_EQ(watch.foldersLookedAt(), lookedAt);
        // A look may tell what it saw as late as one look after the change, gathered.
        const int quietMs = FolderChangeWatch::gatherMs + 400 + (lookedAt > 0 ? lookEveryMs : 0);
        struct Case
        {
            const char* what;
            const char* script;
            bool toldOf;
        };
        const Case cases[] = {
            {"the folders made", "mkdir -p data/tests", true},
            {"a test written", "printf x > data/tests/a.json", true},
            {"a temporary beside it", "printf x > data/tests/.a.json.1.tmp", false},
            {"another kind of file", "printf x > data/tests/notes.txt", false},
            {"a folder named like a test", "mkdir data/tests/c.json", false},
            {"a test renamed into place", "mv data/tests/.a.json.1.tmp data/tests/b.json", true},
            {"a test written again in place", "printf yz >> data/tests/b.json", true},
            {"a test removed", "rm data/tests/a.json", true},
            {"the stamp written", "printf 1 > data/stamp", true},
            {"the stamp written again", "printf 2 > data/stamp", true},
            {"another file beside the stamp", "printf 1 > data/other", false},
            {"the tests' folder removed", "rm -rf data/tests", true},
            {"a file where it was", "printf x > data/tests.json", false},
            {"made again", "mkdir data/tests", true},
            {"and a test written there", "printf x > data/tests/d.json", true},
            {"the tests' folder renamed away", "mv data/tests data/gone", true},
            {"a test written in it where it went", "printf x > data/gone/e.json", false},
            {"every folder removed", "rm -rf data", true},
            {"all made again, a test at once", "mkdir -p data/tests && printf x > data/tests/f.json", true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            const int before = told;
            elsewhere(c.script);
            if (c.toldOf)
                EXPECT_TRUE(pumpUntil([&] { return told > before; }, toldWithinMs + lookEveryMs));
            else
            {
                pumpFor(quietMs);
                EXPECT_EQ(told, before);
            }
            // One telling for what one change did.
            pumpFor(FolderChangeWatch::gatherMs + 100);
            EXPECT_LE(told, before + 1);
        }
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File root;
};

TEST_F(FolderChangeWatchTest, EveryChangeOfItsFilesByAnotherProcessIsToldAndNothingElse)
{
    everyChangeIsToldAndNothingElse(FolderChangeWatch::pollMs, 0);
}

TEST_F(FolderChangeWatchTest, AChangeMadeAsSoonAsItIsMadeIsTold)
{
    // Before the constructor returns, the watch is armed: the first change after it is never lost
    // to a thread still on its way (ten watches, to give that thread every chance).
    const auto folder = root.getChildFile("tests");
    ASSERT_TRUE(folder.createDirectory());
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        int told = 0;
        FolderChangeWatch watch({{folder, "*.json"}}, [&told] { ++told; });
        ASSERT_TRUE(folder.getChildFile(juce::String(i) + ".json").replaceWithText("x"));
        EXPECT_TRUE(pumpUntil([&] { return told > 0; }, toldWithinMs));
    }
}

// Another program of the listener (an editor, a sync tool) holds every inotify instance of the
// user, or every watch: the folders are looked at instead, and every change is told all the same.
class FolderChangeWatchRefused : public FolderChangeWatchTest, public ::testing::WithParamInterface<const char*>
{};

TEST_P(FolderChangeWatchRefused, EachChangeIsToldByLooking)
{
    const auto refused = refusedHere();
    if (refused.empty())
    {
        const auto there = runWithLimitAtNought(GetParam());
        EXPECT_TRUE(there.passed) << "the run with no inotify " << GetParam() << " left:\n" << there.said;
        return;
    }
    // The namespace's limit bites as the holding program's would.
    const auto granted = whatTheSystemGrants(root);
    ASSERT_EQ(granted.instance, refused == "watches") << refused;
    ASSERT_FALSE(granted.watch) << refused;
    everyChangeIsToldAndNothingElse(150, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryOneOfTheUsers, FolderChangeWatchRefused, ::testing::Values("instances", "watches"),
                         [](const auto& info) { return std::string(info.param) + "Taken"; });

TEST_F(FolderChangeWatchTest, AWatchTheSystemGivesBackIsTakenAndWhatChangedMeanwhileIsTold)
{
    const auto refused = refusedHere();
    if (refused.empty())
    {
        const auto there = runWithLimitAtNought("watches");
        EXPECT_TRUE(there.passed) << there.said;
        return;
    }
    const auto folder = root.getChildFile("tests");
    ASSERT_TRUE(folder.createDirectory());
    int told = 0;
    FolderChangeWatch watch(
        {{folder, "*.json"}}, [&told] { ++told; }, 300);
    ASSERT_EQ(watch.foldersLookedAt(), 1);

    // The holder lets go (the namespace's own root may raise its limit), and a test is written
    // as the watch is taken: told once, by the look or by the watch, and later changes too.
    {
        std::ofstream limit("/proc/sys/user/max_inotify_watches");
        limit << "1000\n";
        limit.close();
        ASSERT_TRUE(limit.good());
    }
    elsewhere("printf x > tests/a.json");
    EXPECT_TRUE(pumpUntil([&] { return told == 1 && watch.foldersLookedAt() == 0; }, toldWithinMs));
    pumpFor(FolderChangeWatch::gatherMs + 100);
    EXPECT_EQ(told, 1);
    elsewhere("rm tests/a.json");
    EXPECT_TRUE(pumpUntil([&] { return told == 2; }, toldWithinMs));
}

TEST_F(FolderChangeWatchTest, ItSleepsWhileNothingChangesAndIsSilentOnceGone)
{
    const auto folder = root.getChildFile("tests");
    ASSERT_TRUE(folder.createDirectory());
    int told = 0;
    auto watch = std::make_unique<FolderChangeWatch>(std::vector<FolderChangeWatch::Folder>{{folder, "*.json"}},
                                                     [&told] { ++told; });
    pumpFor(100);
    const auto wakes = [] {
        return threadStatus("voluntary_ctxt_switches") + threadStatus("nonvoluntary_ctxt_switches");
    };
    const long before = wakes();
    ASSERT_GE(before, 0) << "no thread of the watch";
    pumpFor(1500);
    EXPECT_EQ(wakes(), before) << "the watch woke while nothing changed";

    // A change just before the watch goes is never told after it.
    elsewhere("printf x > tests/a.json");
    watch.reset();
    EXPECT_EQ(threadStatus("voluntary_ctxt_switches"), -1) << "its thread outlived it";
    pumpFor(FolderChangeWatch::gatherMs + 300);
    EXPECT_EQ(told, 0);
}
} // namespace
