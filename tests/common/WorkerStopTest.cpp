// The stop a worker's requests heed: asked by the worker's own check, or by the program's quit for
// every worker at once, with the listener's kept work given the quit's finishing time.

#include "common/WorkerStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

TEST(WorkerStop, KeptWorkThatAsksWhileTheQuitBeginsIsNeverToldToStop)
{
    // A save asking at the very moment its quit begins: the stop and the finishing time come
    // together, so it is told to go on.
    std::atomic<bool> asking{false}, done{false};
    std::atomic<int> toldToStop{0};
    std::thread saving([&] {
        const WorkerStop::Scope worker([] { return false; });
        const WorkerStop::KeptScope kept;
        asking = true;
        while (!done.load())
            if (WorkerStop::requested())
                ++toldToStop;
    });
    while (!asking.load())
        std::this_thread::yield();
    for (int quit = 0; quit < 200000; ++quit)
    {
        WorkerStop::beginQuit(60000);
        WorkerStop::endQuit();
    }
    done = true;
    saving.join();
    EXPECT_EQ(toldToStop.load(), 0);
}

TEST(WorkerStop, KeptWorkSaysWhetherItStaysOnThisComputerTheWorstOfEachKindFirst)
{
    using WorkerStop::Keeping;
    WorkerStop::Kept preset("quit_finishing_preset"); // its file is the program's own
    WorkerStop::Kept first("quit_finishing_test_progress", Keeping::pending);
    WorkerStop::Kept second("quit_finishing_test_progress", Keeping::pending);
    const auto states = [] {
        std::vector<std::pair<std::string, Keeping>> all;
        for (const auto& w : WorkerStop::keptWork())
            all.emplace_back(w.what.toStdString(), w.keeping);
        return all;
    };
    EXPECT_EQ(states(),
              (std::vector<std::pair<std::string, Keeping>>{{"quit_finishing_preset", Keeping::kept},
                                                            {"quit_finishing_test_progress", Keeping::pending}}));
    {
        // What the thread of a save's scope writes down is told to that save alone.
        const WorkerStop::KeptScope outer(&first);
        const WorkerStop::KeptScope inner; // a scope of no work of its own: the outer's is told
        WorkerStop::setKeeping(Keeping::kept);
    }
    EXPECT_EQ(states()[1].second, Keeping::pending) << "the second is not written down yet";
    std::thread([&] {
        const WorkerStop::KeptScope scope(&second);
        WorkerStop::setKeeping(Keeping::notKept, "quit_not_kept_read_only");
    }).join();
    const auto work = WorkerStop::keptWork();
    ASSERT_EQ(work.size(), 2u);
    EXPECT_EQ(work[1].keeping, Keeping::notKept);
    EXPECT_EQ(work[1].why, "quit_not_kept_read_only");
}
