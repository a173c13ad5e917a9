#include "common/GiveWay.h"

#include <sched.h>
#include <time.h>

namespace GiveWay
{
namespace
{
std::function<int64_t()> testClock;
std::function<void()> testYield;

int64_t nowNs() noexcept
{
    if (testClock)
        return testClock();
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

thread_local int64_t lastYieldNs = -1;
thread_local bool never = false;
} // namespace

void neverOnThisThread() noexcept
{
    never = true;
}

void point() noexcept
{
    if (never)
        return;
    const int64_t now = nowNs();
    if (lastYieldNs < 0)
    {
        lastYieldNs = now;
        return;
    }
    if (now - lastYieldNs < sliceNs)
        return;
    if (testYield)
        testYield();
    else
        sched_yield();
    lastYieldNs = nowNs();
}

void useForTesting(std::function<int64_t()> clock, std::function<void()> yield)
{
    testClock = std::move(clock);
    testYield = std::move(yield);
    lastYieldNs = -1;
    never = false;
}
} // namespace GiveWay
