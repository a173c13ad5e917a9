#include "processor/chain/OnyrMaxFilter.h"
#include "processor/chain/OnyrSlidingMaxBank.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const int keyA = 0;
const void* const key = &keyA;
} // namespace

TEST(OnyrSlidingMaxBank, WindowMaximumAndEdgeValues)
{
    OnyrSlidingMaxBank bank;
    const float in[] = {1, 3, 2, 2, 1};
    const float expected[] = {1, 3, 3, 3, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(bank.feed(key, 0, 3, in[i]), expected[i]) << i;

    // Window 0 acts as 1, NaN enters as 0, negative values as their magnitude.
    EXPECT_FLOAT_EQ(bank.feed(key, 1, 0, -4.0f), 4.0f);
    EXPECT_FLOAT_EQ(bank.feed(key, 1, 0, std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(bank.feed(key, 1, 0, -0.5f), 0.5f);

    // A negative row returns 0 and creates nothing.
    const int otherKey = 0;
    EXPECT_FLOAT_EQ(bank.feed(&otherKey, -1, 4, 9.0f), 0.0f);
    EXPECT_EQ(bank.getNumEntries(), 1u);
}

TEST(OnyrSlidingMaxBank, ShrinkingWindowRestartsOrRebuildsFromHistory)
{
    OnyrSlidingMaxBank plain, retained;
    std::vector<float> history(200, 0.0f);
    int write = 0;
    for (int i = 0; i < 100; ++i)
    {
        const float v = i == 95 ? 5.0f : 0.1f;
        history[(size_t) write] = std::fabs(v);
        write = (write + 1) % (int) history.size();
        plain.feed(key, 0, 100, v);
        retained.feedRetained(key, 0, 100, v, history.data(), (int) history.size(), write);
    }
    // Next value with a window of 10: the plain row restarts at the current value, the retained
    // one rebuilds from the last ten history samples (the peak at 95 is among them).
    const float v = 0.2f;
    history[(size_t) write] = v;
    write = (write + 1) % (int) history.size();
    EXPECT_FLOAT_EQ(plain.feed(key, 0, 10, v), 0.2f);
    EXPECT_FLOAT_EQ(retained.feedRetained(key, 0, 10, v, history.data(), (int) history.size(), write), 5.0f);

    // A window larger than the history is cut to the history length.
    std::vector<float> shortHistory{0.3f, 0.9f, 0.1f};
    OnyrSlidingMaxBank cut;
    EXPECT_FLOAT_EQ(cut.feedRetained(key, 0, 1000, 0.1f, shortHistory.data(), 3, 0), 0.9f);
}

TEST(OnyrSlidingMaxBank, PrewarmedWindowsNeverAllocate)
{
    OnyrSlidingMaxBank bank;
    bank.prewarm(key, 2, 480);
    {
        tessaly::test::AllocationScope scope;
        for (int i = 0; i < 5000; ++i)
        {
            bank.feed(key, i & 1, 1 + (i % 480), (float) std::sin(i * 0.1));
        }
        EXPECT_EQ(scope.count(), 0u);
    }
    tessaly::test::AllocationScope scope;
    bank.feed(key, 0, 1000, 1.0f); // outgrows the ring: one reallocation of that row
    EXPECT_GT(scope.count(), 0u);
}

TEST(OnyrMaxFilter, PeakIsHeldThenFollowsTheSlidingMaximum)
{
    OnyrMaxFilter filter;
    filter.setup(20, 10);
    std::vector<float> out;
    out.push_back(filter.process(1.0f));
    for (int i = 0; i < 30; ++i)
        out.push_back(filter.process(0.0f));
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(out[(size_t) i], 1.0f) << i; // held 10, then the 20-sample window
    for (int i = 20; i < 31; ++i)
        EXPECT_FLOAT_EQ(out[(size_t) i], 0.0f) << i;

    // Hold 1: the output is the sliding maximum itself.
    filter.setup(3, 1);
    EXPECT_FLOAT_EQ(filter.process(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(filter.process(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(filter.process(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(filter.process(0.0f), 0.0f);
}
