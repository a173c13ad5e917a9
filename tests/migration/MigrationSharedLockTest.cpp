// The shared migration lock between real processes: a helper process holds it, dies holding
// it, or races this test's other helper for it.

#include "migration/MigrationFileStore.h"
#include "migration/MigrationRegistry.h"
#include "tests/migration/MigrationFixtures.h"

#include <gtest/gtest.h>

#include <regex>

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

TEST_F(MigrationSharedLock, ALockLeftByAKilledProcessBlocksForTenMinutes)
{
    juce::ChildProcess holder;
    startHolder(holder);
    holder.kill();
    holder.waitForProcessToFinish(5000);
    ASSERT_FALSE(holder.isRunning());
    ASSERT_TRUE(lock().existsAsFile());

    EXPECT_EQ(runHere().log, std::vector<std::string>{refusal});

    ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), juce::Time::currentTimeMillis() - (9 * 60 + 59) * 1000));
    EXPECT_EQ(runHere().log, std::vector<std::string>{refusal});
    EXPECT_EQ(runs, 0);

    ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), juce::Time::currentTimeMillis() - 10 * 60 * 1000));
    EXPECT_TRUE(runHere().log.empty());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(lock().exists()); // taken over, then released by this run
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
