// Give-way points on a clock of the test's own: the work yields once a slice, never more often
// however close its points, not while it runs shorter than a slice, and never on the audio thread.

#include "common/GiveWay.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct FakeCore
{
    int64_t now = 1000000000;
    std::vector<int64_t> yields;

    FakeCore()
    {
        GiveWay::useForTesting([this] { return now; }, [this] { yields.push_back(now); });
    }
    ~FakeCore() { GiveWay::useForTesting(nullptr, nullptr); }

    /** Work of `points` give-way points, `spacingNs` of work before each. */
    void work(int points, int64_t spacingNs)
    {
        for (int i = 0; i < points; ++i)
        {
            now += spacingNs;
            GiveWay::point();
        }
    }
};
} // namespace

TEST(GiveWay, LongWorkYieldsOnceASliceAndShortWorkNever)
{
    struct Case
    {
        const char* name;
        int points;
        int64_t spacingNs;
        size_t yields;
    };
    const Case cases[] = {
        // 4 ms of work: a yield every 100 us after the first point's.
        {"points 5 us apart", 800, 5000, 39},
        {"points 30 us apart", 134, 30000, 33},
        // Points further apart than a slice: a yield at each but the first.
        {"points 250 us apart", 16, 250000, 15},
        // Work shorter than a slice never yields.
        {"90 us of work", 18, 5000, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeCore core;
        core.work(c.points, c.spacingNs);
        EXPECT_EQ(core.yields.size(), c.yields);
        for (size_t i = 1; i < core.yields.size(); ++i)
            EXPECT_GE(core.yields[i] - core.yields[i - 1], GiveWay::sliceNs);
    }
}

TEST(GiveWay, TheAudioThreadNeverYieldsAndOtherThreadsStillDo)
{
    FakeCore core;
    std::thread audio([&] {
        GiveWay::neverOnThisThread();
        core.work(800, 5000);
    });
    audio.join();
    EXPECT_TRUE(core.yields.empty());
    core.work(800, 5000);
    EXPECT_EQ(core.yields.size(), 39u);
}
