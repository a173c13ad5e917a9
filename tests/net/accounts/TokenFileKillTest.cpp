// The token file against kills: a second process writes the tokens in a loop and is killed with
// SIGKILL at random moments, 200 times. Whenever the file exists it is the user's alone (0600),
// and so is every temporary file a kill left behind; the next start removes those, and the file
// always holds one whole write. A file found with a wider mode is narrowed when read.

#include "common/AtomicTextFile.h"
#include "net/SessionKeychain.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#ifndef TESSALY_TOKEN_WRITE_HELPER
#error "TESSALY_TOKEN_WRITE_HELPER must name the token write helper executable"
#endif

namespace
{
int modeOf(const juce::File& file)
{
    struct stat info
    {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

juce::Array<juce::File> temporariesIn(const juce::File& folder)
{
    return folder.findChildFiles(juce::File::findFiles, false, ".session_tokens.json.*.tmp");
}

TEST(TokenFileKills, TheFileIsTheUsersAloneWheneverItExistsAndNoCopySurvivesTheNextStart)
{
    tessaly::test::TempHome home;
    const auto file = home.home.getChildFile(".local/share/tessaly/session_tokens.json");
    std::mt19937 random(85);
    std::uniform_int_distribution<int> lifetimeUs(0, 6000);

    int killsWithTemporaries = 0, widerSeen = 0, leftovers = 0, checks = 0;
    for (int kill = 0; kill < 200; ++kill)
    {
        juce::ChildProcess writer;
        ASSERT_TRUE(writer.start(juce::StringArray{TESSALY_TOKEN_WRITE_HELPER, file.getFullPathName()}));
        char ready[8] = {};
        ASSERT_EQ(writer.readProcessOutput(ready, 8), 8) << "the helper did not start writing";

        // While it writes, the file is looked at as often as possible.
        std::atomic<bool> watching{true};
        std::thread watcher([&] {
            while (watching.load())
            {
                const int mode = modeOf(file);
                if (mode >= 0 && mode != 0600)
                    ++widerSeen;
                ++checks;
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(lifetimeUs(random)));
        ASSERT_TRUE(writer.kill());
        (void) writer.waitForProcessToFinish(5000);
        watching = false;
        watcher.join();

        // What the kill left: the file 0600 or absent, any temporary 0600 too.
        const int mode = modeOf(file);
        EXPECT_TRUE(mode == -1 || mode == 0600) << "kill " << kill << ": mode " << mode;
        const auto temporaries = temporariesIn(file.getParentDirectory());
        for (const auto& temporary : temporaries)
            EXPECT_EQ(modeOf(temporary), 0600) << temporary.getFileName();
        killsWithTemporaries += temporaries.isEmpty() ? 0 : 1;

        // The next start: the store sweeps the folder and reads one whole write.
        SessionKeychain::FileStore store(file);
        store.removeLeftovers();
        leftovers += temporariesIn(file.getParentDirectory()).size();
        juce::String access, refresh;
        if (file.existsAsFile())
        {
            ASSERT_TRUE(store.read(access, refresh)) << "kill " << kill;
            EXPECT_EQ(access.fromFirstOccurrenceOf("access-", false, false).getIntValue(),
                      refresh.fromFirstOccurrenceOf("refresh-", false, false).getIntValue());
        }
    }
    EXPECT_EQ(widerSeen, 0) << "of " << checks << " looks at the file during the writes";
    EXPECT_EQ(leftovers, 0);
    std::printf("200 kills: %d left temporary files (all swept at the next start), %d looks at the file\n",
                killsWithTemporaries, checks);
}

TEST(TokenFileKills, AWiderModeIsNarrowedWhenReadAndTheFolderIsTheUsers)
{
    tessaly::test::TempHome home;
    const auto file = home.home.getChildFile(".local/share/tessaly/session_tokens.json");
    SessionKeychain::FileStore store(file);
    ASSERT_TRUE(store.write("acc", "ref"));
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(file.getParentDirectory()), 0700);

    for (const int wider : {0644, 0666, 0640, 0604})
    {
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), static_cast<mode_t>(wider)), 0);
        juce::String access, refresh;
        EXPECT_TRUE(store.read(access, refresh));
        EXPECT_EQ(access, "acc");
        EXPECT_EQ(modeOf(file), 0600) << std::oct << wider;
    }

    // A leftover of any age goes at the next read; a link in the file's place is not read.
    const auto leftover = AtomicTextFile::temporaryNameFor(file);
    ASSERT_TRUE(leftover.replaceWithText("{\"access_token\":\"old\"}"));
    juce::String access, refresh;
    EXPECT_TRUE(store.read(access, refresh));
    EXPECT_FALSE(leftover.exists());
    ASSERT_TRUE(file.deleteFile());
    const auto elsewhere = home.home.getChildFile("elsewhere.json");
    ASSERT_TRUE(elsewhere.replaceWithText("{\"access_token\":\"planted\"}"));
    ASSERT_TRUE(elsewhere.createSymbolicLink(file, true));
    EXPECT_FALSE(store.read(access, refresh));
    EXPECT_TRUE(access.isEmpty());
}
} // namespace
