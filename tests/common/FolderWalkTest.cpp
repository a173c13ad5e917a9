// The walk of a folder the listener may have filled with anything: it follows no link (loops to
// the folder itself, a link to a large folder elsewhere, a link to a file), stays inside the
// folder, stops at its depth, entries, time or when asked, and removes a tree without touching
// what its links lead to. Where links are followed (a music folder linked into the library), each
// folder is walked once, never round a loop, never into what the system shows of itself nor into
// another user's folder (reached through a link or a mount, a folder bound there too: told as left
// out), and, for a walk that reads its own folder alone, never out of it; a kind
// check reads a file's head alone, within the walk's bytes; a walk its budget cut short is told
// once, with where it stopped; a walk ends with its worker; and a walk for the message thread runs
// beside it.

#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/WorkerStop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <thread>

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
    std::set<juce::String> visited(const juce::File& folder, FolderWalk::Budget& budget, bool* complete = nullptr,
                                   FolderWalk::Links links = FolderWalk::Links::stay)
    {
        std::set<juce::String> paths;
        const bool whole = FolderWalk::walk(
            folder, budget,
            [&](const FolderWalk::Entry& entry) { paths.insert(entry.file.getRelativePathFrom(folder)); }, links);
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

    // By its path, and what stands there is a link: the link goes, its folder stays.
    link(outside, root.getChildFile("thesis-link"));
    put(root.getChildFile("old/a/b.txt"));
    EXPECT_TRUE(FolderWalk::remove(root.getChildFile("thesis-link")));
    EXPECT_TRUE(FolderWalk::remove(root.getChildFile("old")));
    EXPECT_TRUE(FolderWalk::remove(root.getChildFile("never there")));
    EXPECT_FALSE(root.getChildFile("old").exists());
    EXPECT_TRUE(outside.getChildFile("chapter.txt").existsAsFile());

    // A tree larger than the budget stays in part, and says so.
    for (int i = 0; i < 20; ++i)
        put(tree.getChildFile(juce::String(i)));
    const int again = ::open(tree.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    FolderWalk::Budget small(5, 10000, 0);
    EXPECT_FALSE(FolderWalk::removeTree(again, ".staging_96000", small));
    ::close(again);
    EXPECT_TRUE(tree.isDirectory());
}

TEST_F(FolderWalkTest, LinkedFoldersAreWalkedOnceAndNoLoopIsWalkedRound)
{
    // A library whose music lies elsewhere, linked in twice, with a link back up to the library,
    // two links to itself, and a link to a file.
    const auto library = root.getChildFile("library"), music = root.getChildFile("music");
    for (int i = 0; i < 20; ++i)
        put(music.getChildFile("album/" + juce::String(i) + ".wav"));
    put(music.getChildFile("album/cover.png"));
    put(music.getChildFile("Loud.WAV"));
    put(library.getChildFile("own.flac"));
    link(music, library.getChildFile("linked"));
    link(music, library.getChildFile("again"));
    link(library, music.getChildFile("album/up"));
    ASSERT_EQ(::symlink(".", library.getChildFile("loop1").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink(".", library.getChildFile("loop2").getFullPathName().toRawUTF8()), 0);
    link(music.getChildFile("Loud.WAV"), library.getChildFile("single.wav"));
    link(root.getChildFile("nowhere"), library.getChildFile("gone.wav"));

    FolderWalk::Budget budget(100000, 10000, 16);
    bool complete = false;
    const auto found = FolderWalk::files(library, "*.wav;*.flac", budget, FolderWalk::Links::followOnce, &complete);
    EXPECT_TRUE(complete);
    std::map<juce::String, int> seen; // each track once, under one of the links, by its name
    for (const auto& file : found)
        ++seen[file.getFileName()];
    EXPECT_EQ(seen.size(), 23u) << "20 tracks, own.flac, single.wav and the link that leads nowhere";
    for (const auto& [name, times] : seen)
        EXPECT_EQ(times, 1) << name;
    EXPECT_EQ(seen.count("Loud.WAV"), 0u) << "names are matched as this system matches them, case and all";
    EXPECT_EQ(seen.count("cover.png"), 0u);
    EXPECT_LT(budget.entriesTaken(), 40);

    // Without following, the same library holds its own files alone.
    FolderWalk::Budget staying(100000, 10000, 16);
    juce::StringArray own;
    for (const auto& file : FolderWalk::files(library, "*.wav;*.flac", staying))
        own.add(file.getFileName());
    own.sort(false);
    EXPECT_EQ(own, juce::StringArray({"gone.wav", "own.flac", "single.wav"}));

    // Its folders, as JUCE lists them: real ones and links to folders, matched by name.
    auto oneFolder = FolderWalk::Budget::oneFolder();
    juce::StringArray folders;
    for (const auto& folder : FolderWalk::folders(library, "*;l*", oneFolder))
        folders.add(folder.getFileName());
    folders.sort(false);
    EXPECT_EQ(folders, juce::StringArray({"again", "linked", "loop1", "loop2"}));
}

// A followed link leads nowhere the system shows of itself (/proc's tasks link to the whole file
// system, /sys and /dev have no end and change as they are read) nor into a folder of another
// user, also below a folder it leads to; a walk that reads only its own folder follows only the
// links that stay in it.
TEST_F(FolderWalkTest, AFollowedLinkNeverLeadsIntoTheSystemsViewsNorAnotherUsersFolderNorOutOfAnInsideWalk)
{
    const auto library = root.getChildFile("library"), mine = root.getChildFile("mine");
    put(library.getChildFile("own.csv"));
    put(mine.getChildFile("kept.csv"));
    for (const auto* system : {"/proc", "/sys", "/dev"})
        link(juce::File(system), library.getChildFile(juce::File(system).getFileName()));
    link(mine, library.getChildFile("mine"));
    // Another user's folder: one made here and given away when the test may, else the system's.
    auto theirs = juce::File("/etc");
    if (::geteuid() == 0)
    {
        theirs = root.getChildFile("theirs");
        put(theirs.getChildFile("private.csv"));
        put(mine.getChildFile("given/away.csv"));
        for (const auto& given : {theirs, theirs.getChildFile("private.csv"), mine.getChildFile("given")})
            ASSERT_EQ(::chown(given.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
    link(theirs, library.getChildFile("theirs"));
    // Their folder bound into the library where the test may mount: the same file system, so the
    // same device, but a mount all the same. A walk that stays does not enter it either.
    const auto bound = library.getChildFile("bound");
    bound.createDirectory();
    const bool mounted =
        ::geteuid() == 0
        && ::mount(theirs.getFullPathName().toRawUTF8(), bound.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr)
               == 0;
    struct Unmount
    {
        const juce::File& at;
        bool active;
        ~Unmount()
        {
            if (active)
                (void) ::umount2(at.getFullPathName().toRawUTF8(), MNT_DETACH);
        }
    } unmount{bound, mounted};

    FolderWalk::Budget budget(100000, 10000, 16);
    bool complete = false;
    const auto paths = visited(library, budget, &complete, FolderWalk::Links::followOnce);
    std::set<juce::String> expected{"own.csv", "proc", "sys", "dev", "mine", "mine/kept.csv", "theirs", "bound"};
    if (::geteuid() == 0)
        expected.insert("mine/given");
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(complete);
    // Every folder of another user's the walk met is told as left out, each once, in one cut of
    // the walk; what the system shows of itself is left out without a word.
    const auto ownersOf = [](const juce::File& folder) {
        juce::StringArray leftOut;
        for (const auto& cut : FolderWalk::untoldCuts())
            if (cut.folder == folder && cut.why == FolderWalk::Cut::Why::owner)
                for (const auto& left : cut.namedLeftOut())
                    leftOut.add(left.getFileName());
        leftOut.sort(false);
        return leftOut;
    };
    juce::StringArray theirsAll{"theirs"};
    if (::geteuid() == 0)
        theirsAll.add("given");
    if (mounted)
        theirsAll.add("bound");
    theirsAll.sort(false);
    EXPECT_EQ(ownersOf(library).joinIntoString(" "), theirsAll.joinIntoString(" "));
    // A later walk of the same folder tells none of them again, and one that meets another such
    // folder tells that one alone.
    FolderWalk::Budget again(100000, 10000, 16);
    (void) visited(library, again, nullptr, FolderWalk::Links::followOnce);
    EXPECT_EQ(ownersOf(library).joinIntoString(" "), theirsAll.joinIntoString(" "));
    auto another = juce::File("/usr");
    if (::geteuid() == 0)
    {
        another = root.getChildFile("another");
        ASSERT_TRUE(another.createDirectory().wasOk());
        ASSERT_EQ(::chown(another.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
    link(another, library.getChildFile("more/" + another.getFileName()));
    FolderWalk::Budget more(100000, 10000, 16);
    (void) visited(library, more, nullptr, FolderWalk::Links::followOnce);
    theirsAll.add(another.getFileName());
    theirsAll.sort(false);
    EXPECT_EQ(ownersOf(library).joinIntoString(" "), theirsAll.joinIntoString(" "));
    for (const auto& cut : FolderWalk::untoldCuts())
        if (cut.folder == library && cut.leftOut.getFileName() == another.getFileName())
            EXPECT_EQ(cut.leftOutCount, 1);
    const auto systemOnly = root.getChildFile("system-only");
    for (const auto* system : {"/proc", "/sys", "/dev"})
        link(juce::File(system), systemOnly.getChildFile(juce::File(system).getFileName()));
    FolderWalk::Budget systems(100000, 10000, 16);
    (void) visited(systemOnly, systems, nullptr, FolderWalk::Links::followOnce);
    EXPECT_TRUE(ownersOf(systemOnly).isEmpty()) << ownersOf(systemOnly).joinIntoString(" ");
    if (mounted)
    {
        FolderWalk::Budget staying(100000, 10000, 16);
        EXPECT_EQ(visited(library, staying).count("bound/private.csv"), 0u);
    }

    // Inside the folder alone: a link to a folder or a file of it is followed, one out of it is not.
    put(library.getChildFile("Server/synced/a.csv"));
    link(library.getChildFile("Server/synced"), library.getChildFile("User/synced"));
    link(library.getChildFile("Server/synced/a.csv"), library.getChildFile("User/a.csv"));
    link(mine.getChildFile("kept.csv"), library.getChildFile("User/kept.csv"));
    FolderWalk::Budget inside(100000, 10000, 16);
    juce::StringArray found;
    for (const auto& file : FolderWalk::files(library, "*.csv", inside, FolderWalk::Links::inside))
        found.add(file.getRelativePathFrom(library));
    found.sort(false);
    EXPECT_EQ(found.joinIntoString(" "), "Server/synced/a.csv User/a.csv own.csv");
}

// A walk its entries, time, bytes or depth cut short is recorded once for its tree, with what it
// left out and the allowance it met; one its stop or the quit ended, or a listing of one folder
// that holds folders, is no cut.
TEST_F(FolderWalkTest, AWalkItsBudgetCutShortIsToldOnceWithWhereItStopped)
{
    std::vector<FolderWalk::Cut> told;
    const int listener = FolderWalk::addCutListener([&told](const FolderWalk::Cut& cut) { told.push_back(cut); });
    auto deep = root.getChildFile("deep");
    for (int i = 0; i < 6; ++i)
        deep = deep.getChildFile("d" + juce::String(i));
    put(deep.getChildFile("bottom.csv"));
    for (int i = 0; i < 300; ++i)
        put(root.getChildFile("wide/many/" + juce::String(i) + ".csv"));
    put(root.getChildFile("wide/zz.csv"));
    for (int i = 0; i < 60; ++i)
        put(root.getChildFile("shared/" + juce::String(i) + ".csv"));

    using Why = FolderWalk::Cut::Why;
    struct Case
    {
        const char* folder;
        int entries, timeMs, depth;
        bool stop, shared;
        std::optional<Why> why;
        const char* leftOut;
        juce::int64 limit;
    };
    const Case cases[] = {
        {"wide", 100, 10000, 16, false, false, Why::entries, "wide/many", 100},
        {"wide/many", 100000, 0, 16, false, false, Why::time, "wide/many", 0},
        {"deep", 100000, 10000, 3, false, false, Why::depth, "deep/d0/d1/d2/d3", 3},
        {"shared", 50, 10000, 0, false, true, Why::entries, "shared", 50},
        {"deep/d0", 100000, 10000, 16, true, false, std::nullopt, "", 0},
        {"wide", 100000, 10000, 0, false, false, std::nullopt, "", 0},
    };
    for (const auto& c : cases)
    {
        told.clear();
        const auto folder = root.getChildFile(c.folder);
        FolderWalk::Budget budget(c.entries, c.timeMs, c.depth, [&c] { return c.stop; });
        auto listing = FolderWalk::Budget::oneFolderWithin(budget);
        (void) visited(folder, c.shared ? listing : budget);
        if (!c.why)
        {
            EXPECT_TRUE(told.empty()) << c.folder;
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << c.folder;
        EXPECT_EQ(told[0].folder, folder) << c.folder;
        EXPECT_EQ(told[0].why, *c.why) << c.folder;
        EXPECT_EQ(told[0].leftOut, root.getChildFile(c.leftOut)) << c.folder;
        EXPECT_EQ(told[0].limit, c.limit) << c.folder;
    }

    // The same cut again is not told again, nor one of a folder in the same tree; once told, it
    // is no longer among the untold.
    told.clear();
    FolderWalk::Budget again(100, 10000, 16);
    (void) visited(root.getChildFile("wide"), again);
    FolderWalk::Budget within(10, 10000, 16);
    (void) visited(root.getChildFile("wide/many"), within);
    FolderWalk::Budget around(100, 10000, 16);
    (void) visited(root, around);
    EXPECT_TRUE(told.empty());
    const auto isWide = [this](const FolderWalk::Cut& cut) { return cut.folder == root.getChildFile("wide"); };
    auto untold = FolderWalk::untoldCuts();
    ASSERT_EQ(std::count_if(untold.begin(), untold.end(), isWide), 1);
    FolderWalk::markTold(*std::find_if(untold.begin(), untold.end(), isWide));
    untold = FolderWalk::untoldCuts();
    EXPECT_EQ(std::count_if(untold.begin(), untold.end(), isWide), 0);
    FolderWalk::removeCutListener(listener);
}

// A walk on a worker ends as soon as the worker is asked to stop (the program quitting, a plug-in
// removed), and a walk handed beside the message thread arrives there, never walking on it.
TEST_F(FolderWalkTest, AWalkEndsWithItsWorkerAndAWalkBesideTheMessageThreadArrivesThere)
{
    for (int i = 0; i < 500; ++i)
        put(root.getChildFile("wide/" + juce::String(i)));

    std::atomic<bool> stopAsked{false};
    int visited = 0;
    {
        const WorkerStop::Scope worker([&stopAsked] { return stopAsked.load(); });
        FolderWalk::Budget budget(100000, 100000, 16);
        const bool complete = FolderWalk::walk(root, budget, [&](const FolderWalk::Entry&) {
            if (++visited == 10)
                stopAsked = true;
        });
        EXPECT_FALSE(complete);
    }
    EXPECT_EQ(visited, 10);

    const juce::ScopedJuceInitialiser_GUI gui;
    const int before = FolderWalk::walksOnMessageThread();
    FolderWalk::Budget here(100000, 10000, 16);
    (void) FolderWalk::walk(root, here, [](const FolderWalk::Entry&) {});
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), before + 1) << "a walk on the message thread is counted";

    std::thread::id walkedOn;
    int arrived = -1;
    ASSERT_TRUE(FolderWalk::beside<int>(
        [&] {
            walkedOn = std::this_thread::get_id();
            auto budget = FolderWalk::Budget::standard();
            return FolderWalk::files(root, "*", budget).size();
        },
        [&](int count) { arrived = count; }));
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
    tessaly::test::pumpUntil([&] { return arrived >= 0; });
    EXPECT_EQ(arrived, 500);
    EXPECT_NE(walkedOn, std::this_thread::get_id());
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), before + 1);
}

// Walks in turn: one asked while one is under way follows it, each answer arrives in the order
// the walks ended, and a walk that the plug-in's end stopped (its answer dropped) leaves the next
// ask free to walk, as when the plug-in is inserted again into the same host.
TEST_F(FolderWalkTest, AWalkInTurnFollowsTheOneUnderWayAndAStoppedOneLeavesTheNextAskFree)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    std::atomic<int> begun{0};
    std::atomic<bool> release{false};
    std::vector<int> arrived;
    // Destroyed only once no walk of its runs (the program keeps its own for the process).
    auto turns = std::make_unique<FolderWalk::InTurn<int>>(
        [&] {
            const int walk = ++begun;
            while (!release && !WorkerStop::requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return walk;
        },
        [&](int walk) { arrived.push_back(walk); });

    turns->ask();
    turns->ask();
    turns->ask(); // one more after the one under way, not two
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return begun == 1; }));
    release = true;
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return arrived.size() == 2; }));
    EXPECT_EQ(arrived, (std::vector<int>{1, 2}));
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
    EXPECT_FALSE(turns->isWalking());

    release = false;
    turns->ask();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return begun == 3; }));
    turns->ask();
    EXPECT_TRUE(DetachedThread::stopAll(10000)); // the plug-in removed
    EXPECT_FALSE(turns->isWalking()) << "a stopped walk walks nothing after it";
    tessaly::test::pumpFor(20);
    EXPECT_EQ(arrived.size(), 2u) << "a stopped walk's answer is partial";

    release = true;
    turns->ask();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return arrived.size() == 3; }));
    EXPECT_EQ(arrived.back(), 4);
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
}

// A kind check reads a file's head alone, however large the file, and nothing once the walk's
// bytes are spent; what is no regular file is refused without waiting.
TEST_F(FolderWalkTest, AHeadIsAllThatIsReadAndOnlyWithinTheBudget)
{
    const auto large = root.getChildFile("track.json");
    put(large);
    ASSERT_TRUE(large.replaceWithText("{\"queue\": []}"));
    ASSERT_EQ(::truncate(large.getFullPathName().toRawUTF8(), 40 * 1024 * 1024), 0);
    const auto small = root.getChildFile("small.json");
    ASSERT_TRUE(small.replaceWithText("{}"));
    const auto fifo = root.getChildFile("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);

    FolderWalk::Budget budget(1000, 10000, 0, {}, 10000);
    juce::MemoryBlock head;
    bool whole = true;
    ASSERT_TRUE(FolderWalk::readHead(large, 4096, budget, head, &whole));
    EXPECT_EQ(head.getSize(), 4096u);
    EXPECT_FALSE(whole);
    ASSERT_TRUE(FolderWalk::readHead(small, 4096, budget, head, &whole));
    EXPECT_EQ(head.getSize(), 2u);
    EXPECT_TRUE(whole);
    EXPECT_EQ(budget.bytesTaken(), 8192);
    EXPECT_FALSE(FolderWalk::readHead(large, 4096, budget, head)) << "the bytes are spent";
    EXPECT_TRUE(budget.spent());

    FolderWalk::Budget another(1000, 10000, 0);
    EXPECT_FALSE(FolderWalk::readHead(fifo, 4096, another, head));
}
} // namespace
