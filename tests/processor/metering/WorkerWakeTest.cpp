// The wake-up a worker sleeps on: a wake given before the sleep ends it at once, wakes given
// before the worker takes them count as one, and a wake from another thread ends a sleep.

#include "common/WorkerWake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

long long elapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}
} // namespace

TEST(WorkerWake, WakesAreTakenOnceAndASleepWithoutOneTimesOut)
{
    WorkerWake wake;
    wake.notify();
    wake.notify();
    const auto start = Clock::now();
    EXPECT_TRUE(wake.wait(5000));
    EXPECT_LT(elapsedMs(start), 1000) << "a wake given before the sleep ends it at once";
    EXPECT_FALSE(wake.wait(30)) << "two wakes before the worker took one count as one";
    wake.notify();
    EXPECT_TRUE(wake.wait(5000)) << "a wake after the worker took the last one counts again";
}

TEST(WorkerWake, AWakeFromAnotherThreadEndsTheSleep)
{
    WorkerWake wake;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        wake.notify();
    });
    const auto start = Clock::now();
    EXPECT_TRUE(wake.wait(10000));
    EXPECT_LT(elapsedMs(start), 5000);
    waker.join();
}
