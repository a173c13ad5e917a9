// The watch over a device's callback thread, on real threads of the process: one that has ended
// and one asleep long past its blocks no longer deliver; one kept busy (as a thread kept from its
// core by other work is ready to run), one asleep inside its callback (the program's own long
// block) and one that never called back are not taken for stalled.

#include "app/standalone/CallbackThreadWatch.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

TEST(CallbackThreadWatch, AThreadThatEndedOrSleepsPastItsBlocksIsStalledOneThatRunsIsNot)
{
    EXPECT_EQ(CallbackThreadWatch::stallMsFor(48000.0, 64), 250.0);
    EXPECT_NEAR(CallbackThreadWatch::stallMsFor(44100.0, 4096), 8 * 4096 * 1000.0 / 44100.0, 1e-6);

    enum class Then
    {
        ends,
        sleeps,
        sleepsInItsCallback,
        spins
    };
    struct Case
    {
        const char* name;
        Then then;
        bool stalled;
        CallbackThreadWatch::ThreadState state;
    };
    using State = CallbackThreadWatch::ThreadState;
    for (const auto& c :
         {Case{"ended", Then::ends, true, State::ended}, Case{"asleep", Then::sleeps, true, State::waiting},
          Case{"asleep in its callback (a long block)", Then::sleepsInItsCallback, false, State::waiting},
          Case{"running", Then::spins, false, State::running}})
    {
        SCOPED_TRACE(c.name);
        CallbackThreadWatch watch;
        watch.starting(nowMs());
        EXPECT_FALSE(watch.isStalled(nowMs() + 10000.0, 250.0)) << "no callback yet";
        EXPECT_EQ(watch.threadState(), State::unknown);
        std::atomic<bool> release{false}, called{false};
        std::thread thread([&] {
            watch.callback(nowMs());
            if (c.then != Then::sleepsInItsCallback)
                watch.callbackDone();
            called = true;
            if (c.then == Then::ends)
                return;
            while (!release.load())
                if (c.then != Then::spins)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
        while (!called.load())
            std::this_thread::yield();
        if (c.then == Then::ends)
            thread.join();
        // A sleeping thread is seen asleep at most moments; a spinning one running, or ready.
        bool seen = false;
        for (int look = 0; look < 200 && !seen; ++look)
        {
            seen = watch.threadState() == c.state;
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(seen);
        EXPECT_FALSE(watch.isStalled(watch.lastMs() + 100.0, 250.0)) << "within its blocks";
        // Ended, it is stalled past its blocks; asleep in its driver, only past a recovery's wait.
        EXPECT_EQ(watch.isStalled(watch.lastMs() + 1000.0, 250.0), c.stalled && c.then == Then::ends);
        EXPECT_EQ(watch.isStalled(watch.lastMs() + CallbackThreadWatch::waitingMs + 100.0, 250.0), c.stalled);
        EXPECT_EQ(watch.hasEnded(watch.lastMs() + CallbackThreadWatch::endedMs + 1.0), c.then == Then::ends);
        EXPECT_EQ(watch.callbacks(), 1u);
        release = true;
        if (thread.joinable())
            thread.join();
    }
}
} // namespace
