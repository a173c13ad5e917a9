// The walk of a folder the listener may have filled with anything: it follows no link (loops to
// the folder itself, a link to a large folder elsewhere, a link to a file), stays inside the
// folder, stops at its depth, entries, time or when asked, and removes a tree without touching
// what its links lead to.

#include "common/FolderWalk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <set>

namespace
{
class FolderWalkTest : public ::testing::Test
{
protected:
    FolderWalkTest() { root.createDirectory(); }
    ~FolderWalkTest() override { root.deleteRecursively(); }

    static void link(const juce::File& target, const juce::File& at)
    {
        at.getParentDirectory().createDirectory();
        ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
    }
    static void put(const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText("x"));
    }

    /** Every path the walk visits, relative to the walk's folder. */
    std::set<juce::String> visited(const juce::File& folder, FolderWalk::Budget& budget, bool* complete = nullptr)
    {
        std::set<juce::String> paths;
        const bool whole = FolderWalk::walk(folder, budget, [&](const FolderWalk::Entry& entry) {
            paths.insert(entry.file.getRelativePathFrom(folder));
        });
        if (complete != nullptr)
            *complete = whole;
        return paths;
    }

    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("folder_walk_" + juce::Uuid().toString());
};

TEST_F(FolderWalkTest, NoLinkIsFollowedAndNothingOutsideTheFolderIsVisited)
{
    const auto shared = root.getChildFile("shared"), music = root.getChildFile("Music"),
               elsewhere = root.getChildFile("elsewhere");
    put(shared.getChildFile("preset/OnyrOne/USER/FULL/Vocal.xml"));
    ASSERT_EQ(::symlink(".", shared.getChildFile("loop1").getFullPathName().toRawUTF8()), 0);
    link(shared, shared.getChildFile("loop2"));
    link(shared.getChildFile("preset"), shared.getChildFile("preset/OnyrOne/up"));
    for (int i = 0; i < 50; ++i)
        put(music.getChildFile("album/" + juce::String(i) + ".wav"));
    link(music, shared.getChildFile("lib/music"));
    put(elsewhere.getChildFile(".report.odt.cafe.tmp"));
    link(elsewhere, shared.getChildFile("sync"));
    link(elsewhere.getChildFile(".report.odt.cafe.tmp"), shared.getChildFile("one.tmp"));

    FolderWalk::Budget budget(100000, 10000, 16);
    bool complete = false;
    const auto paths = visited(shared, budget, &complete);
    const std::set<juce::String> expected{"preset",
                                          "preset/OnyrOne",
                                          "preset/OnyrOne/USER",
                                          "preset/OnyrOne/USER/FULL",
                                          "preset/OnyrOne/USER/FULL/Vocal.xml",
                                          "preset/OnyrOne/up",
                                          "loop1",
                                          "loop2",
                                          "lib",
                                          "lib/music",
                                          "sync",
                                          "one.tmp"};
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(complete);
    EXPECT_EQ(budget.entriesTaken(), (int) expected.size());
}

TEST_F(FolderWalkTest, TheWalkStopsAtItsDepthEntriesTimeOrWhenAsked)
{
    auto deep = root;
    for (int i = 0; i < 6; ++i)
        deep = deep.getChildFile("d" + juce::String(i));
    put(deep.getChildFile("bottom.tmp"));
    for (int i = 0; i < 300; ++i)
        put(root.getChildFile("wide/" + juce::String(i)));

    struct Case
    {
        const char* what;
        int entries, timeMs, depth;
        bool stopAtOnce;
        bool complete;
        int taken; // -1: any
    };
    const Case cases[] = {
        {"all of it", 100000, 10000, 16, false, true, 6 + 1 + 1 + 300},
        {"too deep", 100000, 10000, 3, false, false, -1},
        {"too many", 100, 10000, 16, false, false, 100},
        {"out of time", 100000, 0, 16, false, false, 0},
        {"asked to stop", 100000, 10000, 16, true, false, 0},
    };
    for (const auto& c : cases)
    {
        FolderWalk::Budget budget(c.entries, c.timeMs, c.depth, [&c] { return c.stopAtOnce; });
        bool complete = true;
        const auto paths = visited(root, budget, &complete);
        EXPECT_EQ(complete, c.complete) << c.what;
        if (c.taken >= 0)
        {
            EXPECT_EQ(budget.entriesTaken(), c.taken) << c.what;
        }
        const bool bottom = paths.count("d0/d1/d2/d3/d4/d5/bottom.tmp") == 1;
        if (c.complete || c.depth < 6)
        {
            EXPECT_EQ(bottom, c.complete) << c.what;
        }
        EXPECT_LE((int) paths.size(), c.entries) << c.what;
    }
}

TEST_F(FolderWalkTest, ATreeGoesWholeAndWhatItsLinksLeadToStays)
{
    const auto outside = root.getChildFile("thesis");
    put(outside.getChildFile("chapter.txt"));
    const auto tree = root.getChildFile("synth/.staging_96000");
    put(tree.getChildFile("sounds_96k.tar.gz"));
    put(tree.getChildFile("extracted/distribution/a.wav"));
    link(outside, tree.getChildFile("extracted/linked"));
    link(outside.getChildFile("chapter.txt"), tree.getChildFile("chapter"));

    const int parent = ::open(tree.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(parent, 0);
    FolderWalk::Budget budget(1000, 10000, 0);
    EXPECT_TRUE(FolderWalk::removeTree(parent, ".staging_96000", budget));
    ::close(parent);
    EXPECT_FALSE(tree.exists());
    EXPECT_EQ(outside.getChildFile("chapter.txt").loadFileAsString(), "x");

    // A tree larger than the budget stays in part, and says so.
    for (int i = 0; i < 20; ++i)
        put(tree.getChildFile(juce::String(i)));
    const int again = ::open(tree.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    FolderWalk::Budget small(5, 10000, 0);
    EXPECT_FALSE(FolderWalk::removeTree(again, ".staging_96000", small));
    ::close(again);
    EXPECT_TRUE(tree.isDirectory());
}
} // namespace
