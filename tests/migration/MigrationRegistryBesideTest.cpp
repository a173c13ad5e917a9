// The registry on a thread where the listener's folders may not be read (the message thread):
// detections and automatic runs made beside it, what arrives and when, what a refresh asked for
// meanwhile becomes, and a registry that goes while a run beside is under way.

#include "common/DetachedThread.h"
#include "processor/migration/MigrationRegistry.h"
#include "services/migration/Migrations.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
using namespace Migration;
using tessaly::test::pumpUntil;

/** A gate a detect or run waits at until the test opens it, noting the thread it ran on. */
struct Gate
{
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> entered{0};
    std::atomic<bool> onMessageThread{false};

    void pass()
    {
        ++entered;
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            onMessageThread = true;
        // Bounded, so that a detect made on the message thread fails the test rather than hangs it.
        std::unique_lock<std::mutex> guard(lock);
        opened.wait_for(guard, std::chrono::seconds(5), [this] { return open; });
    }
    void letThrough()
    {
        const std::lock_guard<std::mutex> guard(lock);
        open = true;
        opened.notify_all();
    }
};

class RegistryBeside : public ::testing::Test
{
protected:
    Definition gated(const std::string& id, int mode, std::function<int()> count)
    {
        Definition definition;
        definition.id = id;
        definition.mode = mode;
        definition.lockScope = 0;
        definition.detect = [this, count = std::move(count)] {
            detects.pass();
            return count();
        };
        definition.run = [](Progress&) { return Result{}; };
        return definition;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    Gate detects;
};

TEST_F(RegistryBeside, ADetectionRunsBesideAndItsAnswerArrivesWithANotify)
{
    Registry registry;
    std::atomic<int> count{3};
    auto definition = gated("m", Manual, [&] { return count.load(); });
    Precondition signIn;
    signIn.check = [] { return false; };
    definition.preconditions.push_back(signIn);
    definition.listItems = [] {
        Item item;
        item.id = "row";
        return std::vector<Item>{item};
    };
    registry.add(std::move(definition));
    int notified = 0;
    registry.addListener([&] { ++notified; });

    registry.refreshDetection();
    // The message thread goes on at once; the detection waits beside it.
    EXPECT_TRUE(registry.detecting());
    EXPECT_TRUE(registry.pending.empty());
    ASSERT_TRUE(pumpUntil([&] { return detects.entered.load() == 1; }));
    EXPECT_TRUE(registry.pending.empty());
    detects.letThrough();
    ASSERT_TRUE(pumpUntil([&] { return !registry.detecting(); }));
    EXPECT_FALSE(detects.onMessageThread.load());
    ASSERT_EQ(registry.pending.size(), 1u);
    EXPECT_EQ(registry.pending[0].count, 3);
    EXPECT_EQ(registry.pending[0].blockedBy.size(), 1u);
    ASSERT_EQ(registry.pending[0].items.size(), 1u); // the rows come with it, read beside too
    EXPECT_EQ(registry.pending[0].items[0].id, "row");
    EXPECT_EQ(notified, 1);
}

TEST_F(RegistryBeside, RefreshesAskedForDuringADetectionAreMadeOnceAfterItAndWaitersHearOfTheOneTheyAskedFor)
{
    Registry registry;
    std::atomic<int> count{1};
    registry.add(gated("m", Manual, [&] { return count.load(); }));

    std::vector<std::string> heard;
    registry.refreshDetection();
    registry.afterDetection([&] { heard.push_back("first " + std::to_string(registry.pending.size())); });
    ASSERT_TRUE(pumpUntil([&] { return detects.entered.load() == 1; }));
    // While it runs, the files change and three more refreshes are asked for.
    count = 2;
    for (int i = 0; i < 3; ++i)
        registry.refreshDetection();
    registry.afterDetection([&] { heard.push_back("later " + std::to_string(registry.pending.front().count)); });
    detects.letThrough();

    ASSERT_TRUE(pumpUntil([&] { return !registry.detecting(); }));
    tessaly::test::pumpFor(50);
    EXPECT_EQ(detects.entered.load(), 2); // the three after the first made one detection
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "later 2"}));
    ASSERT_EQ(registry.pending.size(), 1u);
    EXPECT_EQ(registry.pending[0].count, 2);

    // Nothing asked for: told at once.
    bool told = false;
    registry.afterDetection([&] { told = true; });
    EXPECT_TRUE(told);
}

TEST_F(RegistryBeside, ADetectionBesideNeverReplacesOneMadeHereAfterItWasAskedFor)
{
    const auto made = [](const std::string& id, int count) {
        Definition definition;
        definition.id = id;
        definition.mode = Manual;
        definition.detect = [count] { return count; };
        return definition;
    };
    Registry registry;
    registry.add(made("first", 1));
    registry.refreshDetection(); // beside, of the definitions now

    // Before it is made, one more definition and a detection made here, of both.
    registry.add(made("second", 2));
    registry.refreshDetectionHere();
    ASSERT_EQ(registry.pending.size(), 2u);

    ASSERT_TRUE(pumpUntil([] { return DetachedThread::running() == 0; }));
    tessaly::test::pumpFor(50);
    ASSERT_EQ(registry.pending.size(), 2u) << "the older detection, of the first alone, was dropped";
    EXPECT_EQ(registry.pending[1].definition->id, "second");
    EXPECT_FALSE(registry.detecting());
}

TEST_F(RegistryBeside, AnAutomaticRunIsMadeBesideWhileTheRegistryStaysBusyAndItsRecordArrivesAfter)
{
    Registry registry;
    std::atomic<int> left{2};
    Gate runs;
    Definition silent;
    silent.id = "silent";
    silent.mode = AutoSilent;
    silent.lockScope = 0;
    silent.detect = [&] { return left.load(); };
    silent.run = [&](Progress& progress) {
        runs.pass();
        Result result;
        while (left > 0 && progress.mayGoOn())
        {
            --left;
            ++result.skipped;
            progress.step();
        }
        return result;
    };
    registry.add(std::move(silent));
    registry.add(gated("manual", Manual, [] { return 1; }));
    detects.letThrough();
    const auto* manualDefinition = registry.find("manual");

    refreshAndRunAutomatic(registry);
    ASSERT_TRUE(pumpUntil([&] { return runs.entered.load() == 1; }));
    EXPECT_FALSE(runs.onMessageThread.load());
    EXPECT_TRUE(registry.busy);
    // A run the listener starts meanwhile is refused, and says why.
    const auto refused = registry.runDefinition(*manualDefinition, {}, nullptr);
    EXPECT_EQ(refused.log, std::vector<std::string>{"manual: another migration is running"});
    EXPECT_TRUE(registry.sessions.empty());

    runs.letThrough();
    ASSERT_TRUE(pumpUntil([&] { return !registry.busy && !registry.detecting(); }));
    ASSERT_EQ(registry.sessions.size(), 1u);
    EXPECT_EQ(registry.sessions[0].id, "silent");
    EXPECT_EQ(registry.sessions[0].result.skipped, 2);
    // The detection after the run finds nothing left of it.
    ASSERT_EQ(registry.pending.size(), 1u);
    EXPECT_EQ(registry.pending[0].definition->id, "manual");
}

TEST_F(RegistryBeside, TwoPassesAskedForAtAStartRunTheCleanUpOnceThoughADetectionMadeBeforeItsEndArrivesAfter)
{
    // As a start asks (the processor made, then its state loaded): two passes, each after a detection.
    Registry registry;
    std::atomic<int> left{1};
    std::atomic<int> calls{0};
    Gate first;  // the first detection waits until the second pass is asked for
    Gate second; // the second has counted, and waits until the run has ended
    Definition silent;
    silent.id = "silent";
    silent.mode = AutoSilent;
    silent.lockScope = 0;
    silent.detect = [&] {
        const int count = left.load();
        const int call = ++calls;
        if (call == 1)
            first.pass();
        if (call == 2)
            second.pass();
        return count;
    };
    silent.run = [&](Progress&) {
        Result result;
        if (left > 0)
        {
            --left;
            ++result.migrated;
        }
        return result;
    };
    registry.add(std::move(silent));

    refreshAndRunAutomatic(registry);
    ASSERT_TRUE(pumpUntil([&] { return first.entered == 1; }));
    refreshAndRunAutomatic(registry);
    first.letThrough();
    ASSERT_TRUE(pumpUntil([&] { return registry.sessions.size() == 1 && !registry.busy && second.entered == 1; }));
    second.letThrough();
    ASSERT_TRUE(pumpUntil([&] { return !registry.detecting() && !registry.busy; }));
    tessaly::test::pumpFor(100);
    ASSERT_EQ(registry.sessions.size(), 1u); // never a second run on what the first had done
    EXPECT_EQ(registry.sessions[0].result.migrated, 1);
    EXPECT_TRUE(registry.pending.empty());
}

TEST_F(RegistryBeside, ADetectOrARunThatThrowsLeavesTheRegistryAsItWasAndFreeForTheNext)
{
    Registry registry;
    std::atomic<bool> throws{true};
    Definition silent;
    silent.id = "silent";
    silent.mode = AutoSilent;
    silent.lockScope = 0;
    silent.detect = [&] {
        if (throws)
            throw std::runtime_error("unreadable");
        return 1;
    };
    silent.run = [](Progress&) -> Result { throw std::runtime_error("failed"); };
    registry.add(std::move(silent));

    bool told = false;
    registry.refreshDetection();
    registry.afterDetection([&] { told = true; });
    ASSERT_TRUE(pumpUntil([&] { return told; }));
    EXPECT_TRUE(registry.pending.empty());
    EXPECT_FALSE(registry.detecting());

    // The next detection works; the run that throws ends as a failure of its own, and frees the registry.
    throws = false;
    refreshAndRunAutomatic(registry);
    ASSERT_TRUE(pumpUntil([&] { return !registry.sessions.empty() && !registry.busy; }));
    EXPECT_EQ(registry.sessions[0].result.failed, 1);
    EXPECT_EQ(registry.sessions[0].result.log, std::vector<std::string>{"stopped: the run failed unexpectedly"});
}

TEST_F(RegistryBeside, ARegistryThatGoesWhileARunIsBesideWaitsForItAndNothingArrivesAfter)
{
    Gate runs;
    std::atomic<int> stepsTaken{0};
    std::atomic<bool> told{false};
    {
        Registry registry;
        Definition silent;
        silent.id = "silent";
        silent.mode = AutoSilent;
        silent.lockScope = 0;
        silent.detect = [] { return 1000; };
        silent.run = [&](Progress& progress) {
            runs.pass();
            Result result;
            while (progress.mayGoOn() && stepsTaken < 1000)
            {
                ++stepsTaken;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return result;
        };
        registry.add(std::move(silent));
        registry.refreshDetection();
        ASSERT_TRUE(pumpUntil([&] { return !registry.detecting(); }));
        registry.runBeside(registry.definitions[0], [&](const Result&) { told = true; });
        ASSERT_TRUE(pumpUntil([&] { return runs.entered.load() == 1; }));
        runs.letThrough();
        ASSERT_TRUE(pumpUntil([&] { return stepsTaken.load() > 5; }));
    } // the registry's end asks the run to stop before its next item, and waits for it
    const int stepsAtTheEnd = stepsTaken.load();
    EXPECT_LT(stepsAtTheEnd, 1000);
    tessaly::test::pumpFor(50);
    EXPECT_EQ(stepsTaken.load(), stepsAtTheEnd);
    EXPECT_FALSE(told.load());
}
} // namespace
