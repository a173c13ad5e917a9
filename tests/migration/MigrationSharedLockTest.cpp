// The shared migration lock between real processes: a helper process holds it, dies holding
// it, is suspended while it holds it, or races this test's other helper for it.

#include "common/BoundedParse.h"
#include "common/FileTimes.h"
#include "processor/migration/MigrationFileStore.h"
#include "processor/migration/MigrationRegistry.h"
#include "tests/migration/MigrationFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#ifndef TESSALY_LOCK_HELPER
#error "TESSALY_LOCK_HELPER must name the lock helper executable"
#endif

namespace
{
using namespace Migration;

class MigrationSharedLock : public ::testing::Test
{
protected:
    MigrationSharedLock()
    {
        registry.store = std::make_shared<FileStore>("Tessaly");
        Definition definition;
        definition.id = "2026-09-soft-column-presets-v1";
        definition.run = [this](Progress&) {
            ++runs;
            return Result{};
        };
        registry.add(std::move(definition));
    }

    Result runHere() { return registry.runDefinition(registry.definitions.front(), {}, nullptr); }

    static juce::File lock() { return FileStore::stateDirectory().getChildFile("migrations.lock"); }

    /** Starts the helper holding the lock and waits until it says so. */
    void startHolder(juce::ChildProcess& holder)
    {
        ASSERT_TRUE(holder.start(juce::StringArray{TESSALY_LOCK_HELPER, "hold"}));
        // Exactly the five bytes of "held\n": the read returns only once it has them all.
        char buffer[5] = {};
        const int read = holder.readProcessOutput(buffer, sizeof(buffer));
        ASSERT_EQ(std::string(buffer, static_cast<size_t>(std::max(read, 0))), "held\n");
    }

    tessaly::test::TempHome home;
    Registry registry;
    int runs = 0;
};

const std::string refusal = "2026-09-soft-column-presets-v1: shared migration lock held by another instance; try again";

TEST_F(MigrationSharedLock, ARunIsRefusedWhileAnotherProcessHoldsTheLock)
{
    juce::ChildProcess holder;
    startHolder(holder);

    const auto result = runHere();
    EXPECT_EQ(result.log, std::vector<std::string>{refusal});
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(registry.busy);
    EXPECT_TRUE(registry.sessions.empty());
    EXPECT_TRUE(lock().existsAsFile()); // the refused run left the other process's lock alone

    holder.kill();
}

// The holder's liveness decides before the lock's age does: a lock whose holder was killed is
// taken over at once, whatever its age; one whose holder lives blocks until it is ten minutes
// old; a lock without a holder's process (an earlier format) or of another boot only by its age.
TEST_F(MigrationSharedLock, ALockLeftByAKilledProcessIsTakenOverAtOnce)
{
    struct Case
    {
        const char* what;
        bool killHolder;
        std::function<void()> rewrite; // changes the lock file the holder wrote
        bool refusedWhileFresh;
    };
    const auto setField = [](const char* name, const juce::var& value) {
        return [name, value] {
            auto content = BoundedParse::parseJsonFile(lock());
            ASSERT_TRUE(content.isObject());
            if (value.isVoid())
                content.getDynamicObject()->removeProperty(name);
            else
                content.getDynamicObject()->setProperty(name, value);
            ASSERT_TRUE(lock().replaceWithText(juce::JSON::toString(content)));
        };
    };
    const Case cases[] = {
        {"a killed holder", true, {}, false},
        {"a living holder", false, {}, true},
        {"a killed holder whose process id was reused later", true, setField("processStart", juce::var(juce::int64(1))),
         false},
        {"a lock without a holder's process", true, setField("pid", {}), true},
        {"a holder of another boot", true, setField("boot", "00000000-0000-0000-0000-000000000000"), true},
        {"a holder of another machine", true, setField("host", "elsewhere"), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        runs = 0;
        juce::ChildProcess holder;
        startHolder(holder);
        if (c.rewrite)
            c.rewrite();
        if (c.killHolder)
        {
            holder.kill();
            holder.waitForProcessToFinish(5000);
            ASSERT_FALSE(holder.isRunning());
        }
        ASSERT_TRUE(lock().existsAsFile());

        EXPECT_EQ(runHere().log, c.refusedWhileFresh ? std::vector<std::string>{refusal} : std::vector<std::string>{});
        if (c.refusedWhileFresh)
        {
            ASSERT_TRUE(
                FileTimes::setModificationTimeMs(lock(), juce::Time::currentTimeMillis() - (9 * 60 + 59) * 1000));
            EXPECT_EQ(runHere().log, std::vector<std::string>{refusal});
            ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), juce::Time::currentTimeMillis() - 10 * 60 * 1000));
            EXPECT_TRUE(runHere().log.empty());
        }
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(lock().exists()); // taken over, then released by this run
        holder.kill();
        holder.waitForProcessToFinish(5000);
    }
}

// A holder suspended past the lock's lifetime loses it to the next process, and once it goes on
// it stops before its next write and records nothing: the files are the new holder's.
TEST_F(MigrationSharedLock, ASuspendedHolderThatLostTheLockStopsBeforeWriting)
{
    const auto markers = home.root.getChildFile("markers");
    ASSERT_TRUE(markers.createDirectory());
    juce::ChildProcess migrator;
    ASSERT_TRUE(migrator.start(juce::StringArray{TESSALY_LOCK_HELPER, "migrate", markers.getFullPathName()}));
    char held[5] = {};
    ASSERT_EQ(migrator.readProcessOutput(held, sizeof(held)), 5);
    const auto pid = BoundedParse::parseJsonFile(lock()).getProperty("pid", 0);
    ASSERT_GT(static_cast<int>(pid), 0);
    // The holder is stopped outside the short step in which it holds the lock folder's guard
    // (checking or touching its lock): stopped inside it, it would keep this process's own calls
    // waiting for good. Stopped there, it is let go on a moment and stopped again.
    const int folder =
        ::open(lock().getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    bool stoppedOutsideTheGuard = false;
    for (int attempt = 0; attempt < 200 && !stoppedOutsideTheGuard; ++attempt)
    {
        ASSERT_EQ(::kill(static_cast<int>(pid), SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(static_cast<int>(pid), &status, WUNTRACED), static_cast<int>(pid)); // stopped now
        ASSERT_TRUE(WIFSTOPPED(status));
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0)
        {
            ::flock(folder, LOCK_UN);
            stoppedOutsideTheGuard = true;
            break;
        }
        ASSERT_EQ(::kill(static_cast<int>(pid), SIGCONT), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(folder);
    ASSERT_TRUE(stoppedOutsideTheGuard);

    // Held up for ten minutes (its last touch aged so), the lock goes to this process.
    ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), juce::Time::currentTimeMillis() - 10 * 60 * 1000));
    FileStore taker("Tessaly");
    ASSERT_TRUE(taker.tryAcquireSharedLock());
    const int writtenBefore = markers.getNumberOfChildFiles(juce::File::findFiles);

    ASSERT_EQ(::kill(static_cast<int>(pid), SIGCONT), 0);
    const auto output = migrator.readAllProcessOutput();
    EXPECT_TRUE(migrator.waitForProcessToFinish(10000));
    EXPECT_TRUE(output.contains("shared migration lock taken over by another instance; stopped")) << output;
    EXPECT_EQ(markers.getNumberOfChildFiles(juce::File::findFiles), writtenBefore);
    EXPECT_LT(writtenBefore, 100);
    EXPECT_TRUE(taker.holdsSharedLock());
    EXPECT_FALSE(FileStore::stateDirectory().getChildFile("migrations.json").exists()) << "nothing recorded";
    taker.releaseSharedLock();
    EXPECT_FALSE(lock().exists());
}

TEST_F(MigrationSharedLock, TwoProcessesTryingAtOnceNeverBothHoldIt)
{
    const auto markers = home.root.getChildFile("markers");
    ASSERT_TRUE(markers.createDirectory());
    const auto start = juce::String(juce::Time::currentTimeMillis() + 300);

    juce::ChildProcess first, second;
    const juce::StringArray arguments{TESSALY_LOCK_HELPER, "race", "1000", start, markers.getFullPathName()};
    ASSERT_TRUE(first.start(arguments));
    ASSERT_TRUE(second.start(arguments));
    const auto firstOutput = first.readAllProcessOutput().toStdString();
    const auto secondOutput = second.readAllProcessOutput().toStdString();

    int acquiredTotal = 0;
    for (const auto& output : {firstOutput, secondOutput})
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(output, match, std::regex(R"(acquired=(\d+) overlaps=(\d+))"))) << output;
        acquiredTotal += std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), 0) << output;
    }
    EXPECT_GT(acquiredTotal, 0);
    EXPECT_FALSE(lock().exists());
}

} // namespace
