// The stop a worker's requests heed: asked by the worker's own check, or by the program's quit for
// every worker at once, with the listener's kept work given the quit's finishing time.

#include "common/WorkerStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <chrono>
#include <thread>

namespace
{
struct QuitEnds
{
    ~QuitEnds() { WorkerStop::endQuit(); }
};
} // namespace

TEST(WorkerStop, TheQuitStopsEveryWorkerAtOnceAndKeptWorkOnlyWhenItsFinishingTimeIsOver)
{
    const QuitEnds ends;
    std::atomic<bool> ownStop{false};
    const WorkerStop::Scope worker([&] { return ownStop.load(); });

    struct Case
    {
        const char* label;
        bool kept;
        bool ownStop;
        bool quitting;
        bool expected;
    };
    // Outside a quit kept work stops as any other (a plug-in removed): what it had not sent stays
    // among the unsent saves.
    for (const auto& c :
         {Case{"nothing asked", false, false, false, false}, Case{"its worker asks", false, true, false, true},
          Case{"kept work, its worker asks outside a quit", true, true, false, true},
          Case{"kept work, nothing asked", true, false, false, false}})
    {
        SCOPED_TRACE(c.label);
        ownStop = c.ownStop;
        std::optional<WorkerStop::KeptScope> kept;
        if (c.kept)
            kept.emplace();
        EXPECT_EQ(WorkerStop::requested(), c.expected);
    }

    ownStop = false;
    WorkerStop::beginQuit(300);
    EXPECT_TRUE(WorkerStop::quitting());
    EXPECT_TRUE(WorkerStop::requested()) << "a list, a check or a download stops at the quit's start";
    {
        const WorkerStop::KeptScope kept;
        ownStop = true; // its dispatcher going does not cut it short either
        EXPECT_FALSE(WorkerStop::requested()) << "kept work finishes within the finishing time";
        WorkerStop::beginQuit(60000); // a second quit changes nothing
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        EXPECT_TRUE(WorkerStop::finishingTimeOver());
        EXPECT_TRUE(WorkerStop::requested()) << "and stops once it is over";
    }

    // A thread outside every worker (the message thread) is never asked.
    bool askedElsewhere = true;
    std::thread([&] { askedElsewhere = WorkerStop::requested(); }).join();
    EXPECT_FALSE(askedElsewhere);

    WorkerStop::endQuit();
    ownStop = false;
    EXPECT_FALSE(WorkerStop::quitting());
    EXPECT_FALSE(WorkerStop::requested());
}

TEST(WorkerStop, KeptWorkIsCountedFromItsMakingToItsEndOnAnyThreadAndNamedOnce)
{
    EXPECT_EQ(WorkerStop::keptCount(), 0);
    auto save = std::make_unique<WorkerStop::Kept>("quit_finishing_test_progress");
    std::unique_ptr<WorkerStop::Kept> second;
    std::thread([&] { second = std::make_unique<WorkerStop::Kept>("quit_finishing_test_progress"); }).join();
    const WorkerStop::Kept profile("quit_finishing_profile");
    EXPECT_EQ(WorkerStop::keptCount(), 3);
    EXPECT_EQ(WorkerStop::keptNow(), juce::StringArray({"quit_finishing_test_progress", "quit_finishing_profile"}));

    std::thread([&] { save.reset(); }).join(); // ended on another thread than it was made on
    EXPECT_EQ(WorkerStop::keptCount(), 2);
    second.reset();
    EXPECT_EQ(WorkerStop::keptNow(), juce::StringArray({"quit_finishing_profile"}));
}
