// The registry: detection, the visible count, notifications, and what runDefinition does with
// the busy flag, the lock, selections, the store and the session records.

#include "processor/migration/MigrationRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Migration;

/** A store that records every call; its lock answers as told. */
class RecordingStore : public Store
{
public:
    // Searches completions and adds nothing to calls, so a query never disturbs the exact call
    // sequences that the run tests compare.
    bool isRecordedDone(const std::string& id) const override
    {
        for (const auto& [recorded, result] : completions)
            if (recorded == id)
                return true;
        return false;
    }
    // Kept twice: in calls for its place among the other store calls, and in completions with its
    // result, which isRecordedDone searches.
    void recordCompletion(const std::string& id, const Result& result) override
    {
        calls.push_back("record " + id);
        completions.emplace_back(id, result);
    }
    void appendLog(const std::string& line) override { calls.push_back("log " + line); }
    bool tryAcquireSharedLock() override
    {
        calls.push_back(lockFree ? "acquire" : "acquire refused");
        return lockFree;
    }
    void releaseSharedLock() override { calls.push_back("release"); }
    void touchSharedLock() override { calls.push_back("touch"); }

    // Read at each attempt and left unchanged by acquiring or releasing, so a second acquire
    // during a run would succeed too. A nested run can therefore only be refused by the registry
    // itself.
    bool lockFree = true;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, Result>> completions;
};

// The run function returns an empty result and takes no progress step, so a test that needs
// counts, log lines or steps has to replace it. An empty detect is allowed.
Definition definitionOf(const std::string& id, int mode, std::function<int()> detect)
{
    Definition definition;
    definition.id = id;
    definition.mode = mode;
    definition.detect = std::move(detect);
    definition.run = [](Progress&) { return Result{}; };
    return definition;
}

Precondition preconditionOf(std::function<bool()> check)
{
    Precondition precondition;
    precondition.check = std::move(check);
    precondition.messageKey = "migration_needs_sign_in";
    return precondition;
}

// The detection cases as one table: the definitions, what pending and the visible count become.
TEST(MigrationRegistryDetection, PendingAndVisibleCountFollowDetectAndPreconditions)
{
    struct Case
    {
        const char* what;
        std::vector<std::tuple<int, int, int>> definitions; // mode, detect result (-1: no detect), failing checks
        std::vector<std::pair<int, size_t>> pending;        // count, number of blockers
        int visible;
    };
    // In the silent case 5 and 2 are both pending, yet only the 2 of the AutoVisible definition is
    // visible. In the last case the second definition has two blockers and still adds its 4 to the
    // 2, giving 6.
    const std::vector<Case> cases{
        {"no definitions", {}, {}, 0},
        {"detect 0 and no detect are never pending", {{Manual, 0, 0}, {Manual, -1, 0}}, {}, 0},
        {"a blocked manual migration is pending and counted", {{Manual, 3, 1}}, {{3, 1}}, 3},
        {"silent migrations are pending but not counted",
         {{AutoSilent, 5, 0}, {AutoVisible, 2, 0}},
         {{5, 0}, {2, 0}},
         2},
        {"counts add up over migrations", {{Manual, 2, 0}, {Manual, 4, 2}}, {{2, 0}, {4, 2}}, 6},
    };
    for (const auto& c : cases)
    {
        Registry registry;
        for (size_t i = 0; i < c.definitions.size(); ++i)
        {
            const auto [mode, count, failing] = c.definitions[i];
            // The count is copied into the lambda because detect is called after this loop
            // iteration has ended; the init-capture is needed since C++17 cannot capture a
            // structured binding directly.
            auto definition = definitionOf(
                std::string(1, static_cast<char>('a' + i)), mode,
                count < 0 ? std::function<int()>{} : [count = count] { return count; });
            // Failing checks go in before the two that are met, so blocker k must be precondition
            // k when the addresses are compared below.
            for (int k = 0; k < failing; ++k)
                definition.preconditions.push_back(preconditionOf([] { return false; }));
            definition.preconditions.push_back(preconditionOf([] { return true; }));
            definition.preconditions.push_back(Precondition{}); // an empty check counts as met
            registry.add(std::move(definition));
        }
        int notified = 0;
        registry.addListener([&] { ++notified; });
        registry.refreshDetection();
        // Has to stop the test on a mismatch, since the loop below indexes pending by the expected
        // size.
        ASSERT_EQ(registry.pending.size(), c.pending.size()) << c.what;
        for (size_t i = 0; i < c.pending.size(); ++i)
        {
            EXPECT_EQ(registry.pending[i].count, c.pending[i].first) << c.what;
            EXPECT_EQ(registry.pending[i].blockedBy.size(), c.pending[i].second) << c.what;
            // Compared by address: a blocker must point at the precondition inside the pending
            // definition, not at a copy of it.
            for (size_t k = 0; k < registry.pending[i].blockedBy.size(); ++k)
                EXPECT_EQ(registry.pending[i].blockedBy[k], &registry.pending[i].definition->preconditions[k])
                    << c.what;
        }
        EXPECT_EQ(registry.pendingCountVisible(), c.visible) << c.what;
        // The list starts empty, so a refresh that leaves it empty is no change. Otherwise one
        // refresh notifies once, even with two definitions pending.
        EXPECT_EQ(notified, c.pending.empty() ? 0 : 1) << c.what;
    }
}

TEST(MigrationRegistryDetection, NotifiesOnlyWhenTheListChanges)
{
    Registry registry;
    int count = 2;
    bool signedIn = true;
    // Both callbacks capture by reference, so each refresh sees the values the test has just
    // changed.
    auto definition = definitionOf("m", Manual, [&] { return count; });
    definition.preconditions.push_back(preconditionOf([&] { return signedIn; }));
    registry.add(std::move(definition));
    int notified = 0;
    registry.addListener([&] { ++notified; });

    registry.refreshDetection();
    registry.refreshDetection();
    EXPECT_EQ(notified, 1); // the second refresh found the same list

    signedIn = false; // same count, one more blocker
    registry.refreshDetection();
    EXPECT_EQ(notified, 2);
    count = 3;
    registry.refreshDetection();
    EXPECT_EQ(notified, 3);
    // Zero drops the entry, and going from one entry to none is a change, unlike a first refresh
    // that finds nothing.
    count = 0;
    registry.refreshDetection();
    EXPECT_EQ(notified, 4);
    EXPECT_TRUE(registry.pending.empty());
}

TEST(MigrationRegistryListeners, IdsCountUpAndNotifyWorksOnACopy)
{
    Registry registry;
    std::vector<std::string> calls;
    EXPECT_EQ(registry.addListener([&] { calls.push_back("first"); }), 1);
    int second = 0;
    // The callback reads second only when notified, by which time the assignment has stored the id
    // it must remove.
    second = registry.addListener([&] {
        calls.push_back("second");
        // The listener removes itself while it is being called. Walking the live list here could
        // destroy the running callback and invalidate the iteration.
        registry.removeListener(second);                               // takes effect at the next notify
        registry.addListener([&] { calls.push_back("added later"); }); // likewise
    });
    EXPECT_EQ(second, 2);
    registry.removeListener(99); // never handed out

    registry.notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    registry.notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added later"}));
    EXPECT_EQ(registry.find("absent"), nullptr);
}

TEST(MigrationRegistryFind, TakesTheFirstOfEqualIdsExactly)
{
    Registry registry;
    registry.add(definitionOf("same", Manual, {}));
    registry.add(definitionOf("same", AutoSilent, {}));
    ASSERT_NE(registry.find("same"), nullptr);
    // The ids are equal, so only the address shows that the first one added was found.
    EXPECT_EQ(registry.find("same"), &registry.definitions[0]);
    EXPECT_EQ(registry.find("Same"), nullptr);
    EXPECT_EQ(registry.find("sam"), nullptr);
}

// One registered definition with 4 detected items, whose two run functions note which was called
// and with what total. The store is shared with the registry, so its calls can still be read after
// a test detaches it.
class MigrationRegistryRun : public ::testing::Test
{
protected:
    MigrationRegistryRun()
    {
        store = std::make_shared<RecordingStore>();
        registry.store = store;
        auto definition = definitionOf("2026-01-test-v1", Manual, [this] { return detected; });
        definition.run = [this](Progress& progress) {
            ranWith = "run";
            totalSeen = progress.total;
            progress.step();
            // Called while the outer run is still in progress. The flag stays set, so without the
            // registry's refusal this would recurse without end.
            if (nested)
                nestedResult = registry.runDefinition(*registry.find("2026-01-test-v1"), {}, nullptr);
            Result result;
            result.migrated = 1;
            // A failed item does not keep the run from being recorded as completed: the tests
            // still expect a completion and a session.
            result.failed = 1;
            result.log = {"moved a", "failed: b"};
            return result;
        };
        definition.runSelected = [this](Progress& progress, const Selection&) {
            ranWith = "runSelected";
            totalSeen = progress.total;
            return Result{};
        };
        registry.add(std::move(definition));
        registry.addListener([this] { ++notified; });
    }

    const Definition& definition() { return registry.definitions.front(); }

    Registry registry;
    std::shared_ptr<RecordingStore> store;
    int detected = 4;
    std::string ranWith;
    int totalSeen = -1;
    int notified = 0;
    bool nested = false;
    Result nestedResult;
};

TEST_F(MigrationRegistryRun, LogsRecordsReleasesAndKeepsASessionRecord)
{
    std::vector<std::pair<int, int>> progress;
    const auto result = registry.runDefinition(
        definition(), [&](int done, int total) { progress.emplace_back(done, total); }, nullptr);
    EXPECT_EQ(ranWith, "run");
    EXPECT_EQ(totalSeen, 4);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(result.migrated, 1);
    // The completion is recorded before the release; the other way round, another process could
    // take the lock before the record exists.
    EXPECT_EQ(store->calls,
              (std::vector<std::string>{"acquire", "touch", "log 2026-01-test-v1: moved a",
                                        "log 2026-01-test-v1: failed: b", "record 2026-01-test-v1", "release"}));
    ASSERT_EQ(registry.sessions.size(), 1u);
    EXPECT_EQ(registry.sessions[0].id, "2026-01-test-v1");
    EXPECT_EQ(registry.sessions[0].result.log.size(), 2u);
    EXPECT_FALSE(registry.busy);
    EXPECT_GE(notified, 1);
}

TEST_F(MigrationRegistryRun, RefusalsTouchNothing)
{
    // Another process holds the lock.
    store->lockFree = false;
    // A refusal comes back as an ordinary result with one log line and zero counts. The busy flag
    // must be clear afterwards, or the next run would be refused as well.
    auto result = registry.runDefinition(definition(), {}, nullptr);
    EXPECT_EQ(result.log,
              (std::vector<std::string>{"2026-01-test-v1: shared migration lock held by another instance; try again"}));
    EXPECT_EQ(result.migrated + result.skipped + result.failed + result.copies, 0);
    EXPECT_FALSE(registry.busy);
    EXPECT_EQ(ranWith, "");

    // A run started from inside a run.
    store->lockFree = true;
    nested = true;
    registry.runDefinition(definition(), {}, nullptr);
    EXPECT_EQ(nestedResult.log, (std::vector<std::string>{"2026-01-test-v1: another migration is running"}));
    EXPECT_EQ(nestedResult.migrated + nestedResult.skipped + nestedResult.failed, 0);

    EXPECT_EQ(registry.sessions.size(), 1u); // only the outer run
    EXPECT_EQ(store->completions.size(), 1u);
}

TEST_F(MigrationRegistryRun, SelectionsChooseTheRunFunctionAndTotal)
{
    // allItems wins over the listed id: the full run function is called with the detected total of
    // 4, not 1.
    Selection all;
    all.allItems = true;
    all.itemIds = {"x"};
    registry.runDefinition(definition(), {}, &all);
    EXPECT_EQ(ranWith, "run");
    EXPECT_EQ(totalSeen, 4);

    // Here the total is the number of chosen ids, 3, although 4 items are detected.
    Selection three;
    three.allItems = false;
    three.itemIds = {"a", "b", "c"};
    registry.runDefinition(definition(), {}, &three);
    EXPECT_EQ(ranWith, "runSelected");
    EXPECT_EQ(totalSeen, 3);
    EXPECT_EQ(registry.sessions.size(), 2u);
}

TEST_F(MigrationRegistryRun, WithoutAStoreRunsStillCountAndNoLockIsTaken)
{
    registry.store = nullptr;
    registry.runDefinition(definition(), {}, nullptr);
    EXPECT_EQ(registry.sessions.size(), 1u);
    EXPECT_TRUE(store->calls.empty());

    // A definition outside the lock scope takes no lock either.
    registry.store = store;
    auto unlocked = definitionOf("unlocked", Manual, {});
    // This definition was never added to the registry and still runs. With no log lines and no
    // steps, recording the completion is the only store call left.
    unlocked.lockScope = 0;
    registry.runDefinition(unlocked, {}, nullptr);
    EXPECT_EQ(store->calls, (std::vector<std::string>{"record unlocked"}));
}

} // namespace
