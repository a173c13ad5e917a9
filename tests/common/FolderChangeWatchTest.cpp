// The watch of a few folders' files: told of each change another process makes to the files it
// watches for (made, written, renamed in or out, removed), and of its folder coming and going,
// never of other names; asleep while nothing changes; silent once destroyed.

#include "common/FolderChangeWatch.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File root;
};

TEST_F(FolderChangeWatchTest, EveryChangeOfItsFilesByAnotherProcessIsToldAndNothingElse)
{
    int told = 0;
    FolderChangeWatch watch({{root.getChildFile("data/tests"), "*.json"}, {root.getChildFile("data"), "stamp"}},
                            [&told] { ++told; });
    ASSERT_TRUE(watch.watching());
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
        {"a test removed", "rm data/tests/a.json", true},
        {"the stamp written", "printf 1 > data/stamp", true},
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
            EXPECT_TRUE(pumpUntil([&] { return told > before; }, 5000));
        else
        {
            pumpFor(FolderChangeWatch::gatherMs + 400);
            EXPECT_EQ(told, before);
        }
        // One telling for what one change did.
        pumpFor(FolderChangeWatch::gatherMs + 100);
        EXPECT_LE(told, before + 1);
    }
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
