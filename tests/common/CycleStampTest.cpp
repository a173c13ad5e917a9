// The stamps audio threads put on their blocks: they run with the monotonic clock at the rate
// measured (to within a percent over 20 ms), the audio side's rate agrees with the one measured,
// and a stamp read with its core names the core the thread is on.

#include "common/CycleStamp.h"

#include "tests/support/ThreadCores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <thread>

TEST(CycleStamp, StampsRunWithTheMonotonicClockAndNameTheirCore)
{
    const double perStamp = CycleStamp::nanosecondsPerStamp();
    ASSERT_GT(perStamp, 0.0);
    EXPECT_NEAR(CycleStamp::stampsPerNanosecond() * perStamp, 1.0, 1.0e-9)
        << "the audio side's rate is the one measured";

    const int64_t ns0 = CycleStamp::monotonicNs(), s0 = CycleStamp::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t s1 = CycleStamp::now(), ns1 = CycleStamp::monotonicNs();
    const double stampedNs = static_cast<double>(s1 - s0) * perStamp;
    EXPECT_NEAR(stampedNs / static_cast<double>(ns1 - ns0), 1.0, 0.01);

    const auto cores = tessaly::test::allowedCores();
    tessaly::test::pinTo({cores.back()});
    int cpu = -1;
    (void) CycleStamp::nowAndCpu(cpu);
    EXPECT_EQ(cpu, cores.back());
    tessaly::test::pinTo(cores);
}
