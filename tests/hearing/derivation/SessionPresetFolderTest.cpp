// The folder a session keeps its own presets in: the listener's private folder only, this process's
// own folder in it, gone when the session ends, and, at a start, the folders of sessions that were
// killed cleared and nothing else: not a session that still runs, nor anything else in the folder.

#include "services/hearing/drive/SessionPresetFolder.h"
#include "tests/common/TempHome.h"
#include "tests/support/AnotherOwner.h"
#include "tests/support/ReadOverride.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// Each test runs against a runtime folder of its own inside a temporary home. The session
// functions are static and keep their state in the process, so TearDown ends the session before
// the temporary home goes.
class SessionPresetFolderTest : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    // Built from home.root, so it has to stay declared after home: members are initialised in the
    // order of declaration.
    juce::File runtime = home.root.getChildFile("run");

    void SetUp() override
    {
        // mkdir is called directly because the mode matters: 0700 is what the listener's own
        // runtime folder has.
        ASSERT_EQ(::mkdir(runtime.getFullPathName().toRawUTF8(), 0700), 0);
        home.set("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
    }
    void TearDown() override { SessionPresetFolder::endThisSession(); }
    // Runs after TearDown and before the members are destroyed, so entries given to another owner
    // are taken back while home still has to remove its tree.
    ~SessionPresetFolderTest() override
    {
        const tessaly::test::ScopedReadOverride power;
        tessaly::test::takeBackEverythingWithin(home.root);
    }

    // Only names the path, creating nothing, so a test can also check that it is absent.
    juce::File privateFolder() const { return runtime.getChildFile("tessaly"); }

    /** A folder of a session, with a preset in it, as a session of that process number leaves it. */
    juce::File sessionFolderOf(int pid) const
    {
        const auto folder = privateFolder().getChildFile("session-" + juce::String(pid));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a File can't do.
        EXPECT_EQ(::mkdir(folder.getFullPathName().toRawUTF8(), 0700), 0);
        EXPECT_TRUE(folder.getChildFile("Vezi_Rozoza [id=1].xml").replaceWithText("<PRESET/>"));
        return folder;
    }
};
} // namespace

TEST_F(SessionPresetFolderTest, TheSessionsFolderIsPrivateAndGoesWithWhatItHoldsWhenTheSessionEnds)
{
    EXPECT_EQ(SessionPresetFolder::privateFolder(false), juce::File()) << "nothing is made unasked";
    EXPECT_FALSE(privateFolder().exists());

    const auto made = SessionPresetFolder::forThisSession();
    ASSERT_EQ(made.why, SessionPresetFolder::Refusal::none);
    // The process number in the name keeps two sessions of one listener apart.
    EXPECT_EQ(made.folder, privateFolder().getChildFile("session-" + juce::String((int) ::getpid())));
    struct stat info
    {};
    ASSERT_EQ(::stat(made.folder.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits, leaving the permissions alone to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(SessionPresetFolder::forThisSession().folder, made.folder) << "one folder for the session";
    ASSERT_TRUE(made.folder.getChildFile("Vezi_Rozoza [id=2].xml").replaceWithText("<PRESET/>"));

    SessionPresetFolder::endThisSession();
    EXPECT_FALSE(made.folder.exists());
    EXPECT_TRUE(privateFolder().isDirectory());
}

TEST_F(SessionPresetFolderTest, AStartClearsTheFoldersOfKilledSessionsAndNothingElse)
{
    // Has to come first: sessionFolderOf makes one level with mkdir, which fails if the private
    // folder is not there yet.
    ASSERT_NE(SessionPresetFolder::privateFolder(true), juce::File());
    // The two folders are made alike. Only the lock taken on the second one below tells a running
    // session from a killed one.
    const auto killed = sessionFolderOf(999990);
    const auto running = sessionFolderOf(999991);
    // A session that still runs holds the lock on its folder (here on an open of its own).
    const int held = ::open(running.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description, so this lock stands against another open of the
    // folder even within the same process. LOCK_NB makes a conflict fail at once where the test
    // would otherwise hang.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto own = SessionPresetFolder::forThisSession().folder;
    ASSERT_TRUE(own.getChildFile("Vezi_Rozoza [id=3].xml").replaceWithText("<PRESET/>"));
    // What an earlier version left in the private folder itself, and what is not a session's.
    const auto left = privateFolder().getChildFile("Vezi_Rozoza [id=4].xml");
    ASSERT_TRUE(left.replaceWithText("<PRESET/>"));
    const auto notes = privateFolder().getChildFile("notes.txt");
    const auto other = privateFolder().getChildFile("other");
    ASSERT_TRUE(notes.replaceWithText("the listener's") && other.createDirectory().wasOk());
    ASSERT_TRUE(other.getChildFile("Vezi_Rozoza [id=5].xml").replaceWithText("<PRESET/>"));
    const auto outside = home.root.getChildFile("elsewhere.xml");
    ASSERT_TRUE(outside.replaceWithText("<PRESET/>"));
    // The link lies in a folder that will be cleared and points to a file outside it: clearing has
    // to remove the link itself and not follow it.
    const auto link = killed.getChildFile("link.xml");
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // Files and links are counted, folders are not: the preset and the link in the killed
    // session's folder make 2, the preset left beside it makes 3.
    EXPECT_EQ(SessionPresetFolder::clearStale(), 3) << "the killed session's preset and link, and the one left";
    EXPECT_FALSE(killed.exists());
    EXPECT_FALSE(left.exists());
    EXPECT_TRUE(outside.existsAsFile()) << "a link's target is never removed";
    EXPECT_EQ(running.getNumberOfChildFiles(juce::File::findFiles), 1) << "a session that runs keeps its files";
    EXPECT_EQ(own.getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_EQ(notes.loadFileAsString(), "the listener's");
    EXPECT_EQ(other.getNumberOfChildFiles(juce::File::findFiles), 1);

    // Once that session ends without removing its folder, the next start clears it.
    ::close(held);
    // Closing the last descriptor released the lock, so the folder now counts as left behind. Its
    // one preset makes the 1.
    EXPECT_EQ(SessionPresetFolder::clearStale(), 1);
    EXPECT_FALSE(running.exists());
}

TEST_F(SessionPresetFolderTest, APrivateFolderThatIsNotTheListenersOwnIsNeverUsedAndSaysWhy)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    using Refusal = SessionPresetFolder::Refusal;
    // Each row puts something unacceptable where the private folder belongs and names the refusal
    // expected for it.
    const struct
    {
        const char* name;
        std::function<bool(const juce::File&)> put;
        Refusal why;
    } cases[] = {
        {"another user's",
         [](const juce::File& f) {
             return ::mkdir(f.getFullPathName().toRawUTF8(), 0700) == 0 && tessaly::test::giveToAnotherOwner(f, 0700);
         },
         Refusal::anotherUsers},
        {"open to others", [](const juce::File& f) { return ::mkdir(f.getFullPathName().toRawUTF8(), 0755) == 0; },
         Refusal::openToOthers},
        {"a file", [](const juce::File& f) { return f.replaceWithText("x"); }, Refusal::notAFolder},
        {"a link to a folder of the listener's",
         [this](const juce::File& f) {
             // The target is the listener's own and has mode 0700, so the link alone is the reason
             // for the refusal.
             const auto target = home.root.getChildFile("target");
             return ::mkdir(target.getFullPathName().toRawUTF8(), 0700) == 0
                    && ::symlink(target.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()) == 0;
         },
         Refusal::notAFolder},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // Confined to this block, so the override has ended before the next obstacle is put in
            // place and tried.
            const tessaly::test::ScopedReadOverride power;
            ASSERT_TRUE(tessaly::test::takeBackEverythingWithin(privateFolder()));
            ::unlink(privateFolder().getFullPathName().toRawUTF8());
            // The unlink above takes away a file or a link itself and fails on a folder, which is
            // left for this line. In the first round there is nothing to remove, and that has to
            // pass as well.
            ASSERT_TRUE(privateFolder().deleteRecursively());
        }
        ASSERT_TRUE(c.put(privateFolder()));
        const tessaly::test::ScopedReadOverride ordinaryUser(false);
        const auto made = SessionPresetFolder::forThisSession();
        EXPECT_EQ(made.folder, juce::File());
        EXPECT_EQ(made.why, c.why);
        // A refusal leaves folder empty but still reports the path that was refused.
        EXPECT_EQ(made.privateFolder, privateFolder());
        // With the private folder refused, clearing touches nothing and counts 0.
        EXPECT_EQ(SessionPresetFolder::clearStale(), 0);
    }
}
