// The dropouts of a device that the listener hears, from the times its callbacks come and the
// underruns it reports: played as a device at 48 kHz with blocks of 480 frames (10 ms) would call
// back, with a buffer of four blocks, in the patterns a device shows (filling its buffer at the
// start, late once, late by a little each time, a clock a little slow, an underrun it reports).

#include "common/HeardDropouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480; // 10 ms
constexpr int buffer = 4 * block;

/** One callback: how long after the previous one it came (ms), and the device's underrun count. */
struct Callback
{
    double gapMs;
    int underruns = 0;
};

/** What a device that keeps its buffer full shows: four callbacks at once, then one a block. */
std::vector<Callback> steady(int blocks, double periodMs = 10.0)
{
    std::vector<Callback> callbacks;
    for (int i = 0; i < blocks; ++i)
        callbacks.push_back({i < 4 ? 0.0 : periodMs});
    return callbacks;
}

std::vector<Callback> operator+(std::vector<Callback> a, const std::vector<Callback>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

HeardDropouts::Counts play(HeardDropouts& heard, const std::vector<Callback>& callbacks, double& clock)
{
    for (const auto& c : callbacks)
    {
        clock += c.gapMs;
        heard.callback(clock, block, c.underruns);
    }
    return heard.counts();
}

TEST(HeardDropouts, CountsWhatRanTheDeviceDryAndNothingElse)
{
    struct Case
    {
        const char* name;
        int framesAhead;
        std::vector<Callback> callbacks;
        uint64_t underruns, late;
    };
    // Underrun counts as the device reports them, rising after the write that met them.
    const auto reported = [](std::vector<Callback> c, size_t at, int count) {
        for (size_t i = at; i < c.size(); ++i)
            c[i].underruns = count;
        return c;
    };
    const Case cases[] = {
        {"steady", buffer, steady(1000), 0, 0},
        // A block comes every 10 ms: 48 ms after the last one is 38 ms late, 52 ms is 42 ms.
        {"late by less than the buffer", buffer, steady(100) + std::vector<Callback>{{48.0}} + steady(100), 0, 0},
        {"late by more than the buffer", buffer, steady(100) + std::vector<Callback>{{52.0}} + steady(100), 0, 1},
        {"late three times", buffer,
         steady(50) + std::vector<Callback>{{80.0}} + steady(50) + std::vector<Callback>{{200.0}} + steady(50)
             + std::vector<Callback>{{3000.0}} + steady(50),
         0, 3},
        // Each callback 2 % late: the buffer drains by 0.2 ms a block and runs dry after some 200.
        {"slow callbacks", buffer, steady(1000, 10.2), 0, 4},
        // A device clock 0.05 % slower than the system's for ten minutes is no dropout.
        {"a slow clock", buffer, steady(60000, 10.005), 0, 0},
        {"an underrun reported after the late callback", buffer,
         reported(steady(100) + std::vector<Callback>{{60.0}} + steady(100), 102, 1), 1, 0},
        {"an underrun with no late callback", buffer, reported(steady(200), 120, 2), 2, 0},
        // Without a buffer it reports, a device is not judged by its callbacks' times.
        {"no buffer reported", 0, reported(steady(100) + std::vector<Callback>{{500.0}} + steady(100), 150, 1), 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeardDropouts heard;
        EXPECT_FALSE(heard.isFed());
        heard.deviceStarting(rate, c.framesAhead);
        double clock = 1.0e6;
        const auto counts = play(heard, c.callbacks, clock);
        EXPECT_TRUE(heard.isFed());
        EXPECT_EQ(counts.underruns, c.underruns);
        EXPECT_EQ(counts.lateCallbacks, c.late);
        EXPECT_EQ(counts.total(), c.underruns + c.late);
    }
}

TEST(HeardDropouts, ANewStartKeepsTheCountsAndStartsTheDevicesOwnAgainAndAResetClearsThem)
{
    HeardDropouts heard;
    double clock = 0.0;
    heard.deviceStarting(rate, buffer);
    play(heard, steady(100) + std::vector<Callback>{{100.0, 0}} + std::vector<Callback>{{10.0, 3}} + steady(10), clock);
    auto counts = heard.counts();
    EXPECT_EQ(counts.underruns, 3u);
    EXPECT_EQ(counts.lateCallbacks, 0u);

    // The device is opened again (its count starts from 0), a second later: the pause between the
    // two is no late callback, and the new device's count adds to what was counted.
    heard.deviceStarting(rate, buffer);
    auto again = steady(100);
    again[0].gapMs = 1000.0;
    for (size_t i = 50; i < again.size(); ++i)
        again[i].underruns = 1;
    counts = play(heard, again, clock);
    EXPECT_EQ(counts.underruns, 4u);
    EXPECT_EQ(counts.lateCallbacks, 0u);

    // An output that stopped working and was closed until it opened again: its silence is one
    // dropout of its own, whatever the device reported.
    heard.outputLost();
    counts = heard.counts();
    EXPECT_EQ(counts.outputGaps, 1u);
    EXPECT_EQ(counts.total(), 5u);

    // A reset reads as done at once and is served by the next callback; counting goes on after it.
    heard.requestReset();
    EXPECT_TRUE(heard.isResetPending());
    EXPECT_EQ(heard.counts().total(), 0u);
    play(heard, std::vector<Callback>{{10.0, 1}}, clock);
    EXPECT_FALSE(heard.isResetPending());
    EXPECT_EQ(heard.counts().total(), 0u);
    counts = play(heard, std::vector<Callback>{{500.0, 1}} + std::vector<Callback>{{10.0, 1}} + steady(10), clock);
    EXPECT_EQ(counts.lateCallbacks, 1u);
    EXPECT_EQ(counts.underruns, 0u);
}
} // namespace
