// The dropouts of a device that the listener hears, from the times its callbacks come and the
// underruns it reports: played as a device at 48 kHz with blocks of 480 frames (10 ms) would call
// back, with a buffer of four blocks, in the patterns a device shows (filling its buffer at the
// start, late once, late by a little each time, a clock a little slow, an underrun it reports);
// and against a device played for real in the test, which holds what it was handed ahead and runs
// dry where its writer stalls too long, one that holds all it reports and one that holds less.

#include "common/HeardDropouts.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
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

/** What a device that keeps its buffer full shows: five callbacks at once (its driver writes each
    block before the next callback, the fourth fills it), then one a block. */
std::vector<Callback> steady(int blocks, double periodMs = 10.0)
{
    std::vector<Callback> callbacks;
    for (int i = 0; i < blocks; ++i)
        callbacks.push_back({i < 5 ? 0.0 : periodMs});
    return callbacks;
}

/** One a block, from the first on: a device that goes on full. */
std::vector<Callback> paced(int blocks)
{
    return std::vector<Callback>(static_cast<size_t>(blocks), Callback{10.0});
}

/** Steady, each callback up to jitterMs earlier or later than its time (never before the last). */
std::vector<Callback> uneven(int blocks, double jitterMs)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-jitterMs, jitterMs);
    std::vector<Callback> callbacks;
    double due = 0.0, last = 0.0;
    for (int i = 0; i < blocks; ++i)
    {
        due += i < 5 ? 0.0 : 10.0;
        const double at = std::max(last, i < 5 ? due : due + jitter(random));
        callbacks.push_back({at - last});
        last = at;
    }
    return callbacks;
}

template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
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
        // The device holds 40 ms when a callback comes: 39 ms after the last one it still had a
        // millisecond left, 42 ms after it ran dry two milliseconds before.
        {"later than the last by less than the buffer", buffer,
         steady(100) + std::vector<Callback>{{39.0}} + steady(100), 0, 0},
        {"later than the last by more than the buffer", buffer,
         steady(100) + std::vector<Callback>{{42.0}} + steady(100), 0, 1},
        // After a hole the device holds only what came since: 60 ms late, then one block at once
        // (it holds 20 ms), 25 ms late again, and so once more, before it is full again.
        {"late again before the device is full again", buffer,
         steady(100) + std::vector<Callback>{{60.0}, {0.0}, {25.0}, {0.0}, {25.0}} + steady(100), 0, 3},
        // Full again after a hole (three blocks at once on top of the one before), the device
        // plays on: 45 ms later it ran dry again, though its writer then fills it at once again.
        {"late again just after the device is full again", buffer,
         steady(100) + std::vector<Callback>{{46.0}, {0.0}, {0.0}, {0.0}, {45.0}, {0.0}, {0.0}, {0.0}} + steady(100), 0,
         2},
        // Its callbacks coming a little uneven (up to 3 ms either way) while it is full is no dropout.
        {"uneven callbacks", buffer, uneven(6000, 3.0), 0, 0},
        {"late three times", buffer,
         steady(50) + std::vector<Callback>{{80.0}} + steady(50) + std::vector<Callback>{{200.0}} + steady(50)
             + std::vector<Callback>{{3000.0}} + steady(50),
         0, 3},
        // Each callback 2 % late: the buffer drains by 0.2 ms a block and runs dry after some 150
        // (counted once it is within reach of running dry); from then on the device has nothing
        // ahead and falls 0.2 ms short every block: a dropout each time that adds up past the
        // leeway, every third block.
        {"slow callbacks", buffer, steady(1000, 10.2), 0, 277},
        // A device clock 0.05 % slower or faster than the system's for ten minutes is no dropout.
        {"a slow clock", buffer, steady(60000, 10.005), 0, 0},
        {"a fast clock", buffer, steady(60000, 9.995), 0, 0},
        // The late callback's block went to the stream the recovery then made again: the sound
        // server may have played a little of it before (a hole, a moment of sound, a hole), so
        // the stream made again is a hole of its own.
        {"an underrun reported after the late callback", buffer,
         reported(steady(100) + std::vector<Callback>{{60.0}} + steady(100), 102, 1), 1, 1},
        {"an underrun with no late callback", buffer, reported(steady(200), 120, 2), 2, 0},
        // Two holes in a row, the first one's underrun reported with the second's late callback.
        {"the underrun of one late callback reported with the next, late too", buffer,
         reported(steady(100) + std::vector<Callback>{{60.0}, {60.0}} + paced(100), 101, 1), 1, 1},
        // Full again after a hole, then kept from running 70 ms: the device played on meanwhile
        // (it has room at once after it) and ran dry a second time.
        {"kept from running at the first wait after a hole", buffer,
         steady(100) + std::vector<Callback>{{60.0}, {0.0}, {0.0}, {0.0}, {70.0}, {0.0}, {0.0}} + paced(100), 0, 2},
        // The same, and the callback after that wait late again (17 ms): the refill played from
        // its first block, the wait emptied it, and the one block written at its end was all the
        // device held when this callback came. (A stream made again beside programs of a higher
        // priority.)
        {"kept from running at the first wait after a hole and once more after it", buffer,
         steady(100) + std::vector<Callback>{{60.0}, {0.0}, {0.0}, {0.0}, {50.0}, {17.0}, {0.0}, {0.0}, {0.0}}
             + paced(100),
         0, 3},
        // A refill whose callbacks take a moment each (the device plays meanwhile) falls a little
        // short of the buffer, and is full all the same: the wait after it that empties the buffer
        // (29.6 ms late, where 29.5 run a full device dry) is a second hole. (As a sound server's
        // stream played it, beside busy programs of a higher priority.)
        {"a refill a little short of the buffer, then a wait that empties it", buffer,
         steady(100) + std::vector<Callback>{{44.0}, {0.39}, {0.09}, {0.08}, {39.6}, {0.9}, {0.05}, {0.05}}
             + paced(100),
         0, 2},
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
        // The audio thread's side allocates and frees nothing, whatever it counts.
        tessaly::test::AllocationScope scope;
        const auto counts = play(heard, c.callbacks, clock);
        EXPECT_EQ(scope.count() + scope.frees(), 0u);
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
    EXPECT_EQ(counts.lateCallbacks, 1u);

    // The device is opened again (its count starts from 0), a second later: the pause between the
    // two is no late callback, and the new device's count adds to what was counted.
    heard.deviceStarting(rate, buffer);
    auto again = steady(100);
    again[0].gapMs = 1000.0;
    for (size_t i = 50; i < again.size(); ++i)
        again[i].underruns = 1;
    counts = play(heard, again, clock);
    EXPECT_EQ(counts.underruns, 4u);
    EXPECT_EQ(counts.lateCallbacks, 1u);

    // An output that stopped working and was closed until it opened again: its silence is one
    // dropout of its own, whatever the device reported.
    heard.outputLost();
    counts = heard.counts();
    EXPECT_EQ(counts.outputGaps, 1u);
    EXPECT_EQ(counts.total(), 6u);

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

// A device that stops while it sounds (a change of its rate, block, channels or the device) is one
// dropout, counted as it stops; one that stops while it plays silence is none, nor is the close of
// an output already counted as lost. A reset clears these too.
TEST(HeardDropouts, ADeviceThatStopsWhileItSoundsIsOneDropoutAndNoneWhileSilentOrLost)
{
    HeardDropouts heard;
    double clock = 0.0;
    const auto start = [&](bool sounding) {
        heard.deviceStarting(rate, buffer);
        const auto callbacks = steady(20);
        tessaly::test::AllocationScope scope;
        play(heard, callbacks, clock);
        heard.blockPlayed(sounding);
        EXPECT_EQ(scope.count() + scope.frees(), 0u);
    };
    start(true);
    heard.deviceStopped();
    EXPECT_EQ(heard.counts().stops, 1u);
    EXPECT_EQ(heard.counts().total(), 1u);
    heard.deviceStopped(); // told again before any block: nothing sounded since
    EXPECT_EQ(heard.counts().stops, 1u);

    start(false);
    heard.deviceStopped();
    EXPECT_EQ(heard.counts().stops, 1u) << "stopped while silent";

    start(true);
    heard.outputLost();
    heard.deviceStopped();
    EXPECT_EQ(heard.counts().outputGaps, 1u);
    EXPECT_EQ(heard.counts().stops, 1u) << "the lost output's close is its loss";

    start(true);
    heard.deviceStopped();
    EXPECT_EQ(heard.counts().stops, 2u) << "a start after the loss counts its stop again";

    heard.requestReset();
    play(heard, steady(1), clock);
    EXPECT_EQ(heard.counts().total(), 0u);
}
} // namespace

namespace
{
/** A device played for real, as JUCE's ALSA device and its driver's thread play it: the device
    holds up to a buffer (the latency it reports and a block) of what it was handed ahead of what it
    plays, at its rate (clockRatio: its clock against the system's). Its writer calls back, stalls for
    as long as it is kept from its core, waits until the device has room for the block and writes
    it, then calls back for the next one at once. Where the device has played all it held it plays
    silence, a hole, until it plays again: a sound card from the next block on, the sound server (a
    stream that starts again) once it is full again; the sound server also starts only once full.
    Each hole spans the callbacks from the one before it to the one after it ends. */
struct PlayedDevice
{
    enum class Kind
    {
        card,
        server
    };
    Kind kind;
    double clockRatio = 1.0;

    static constexpr double blockMs = 1000.0 * block / rate;
    static constexpr double bufferMs = 4 * blockMs;

    struct Result
    {
        std::vector<std::pair<size_t, size_t>> holes; // first and last callback of each
        std::vector<size_t> counted;                  // the callbacks that counted a dropout
    };

    Result play(const std::vector<double>& stallsMs) const
    {
        HeardDropouts heard;
        heard.deviceStarting(rate, 4 * block);
        Result result;
        double now = 5000.0, held = 0.0;
        bool playing = false, inHole = false;
        for (size_t i = 0; i < stallsMs.size(); ++i)
        {
            const auto before = heard.counts().lateCallbacks;
            heard.callback(now, block, 0);
            if (heard.counts().lateCallbacks != before)
                result.counted.push_back(i);
            double written = now + stallsMs[i];
            if (playing)
            {
                held -= stallsMs[i] * clockRatio;
                if (held < 0.0)
                {
                    held = 0.0;
                    playing = false;
                    if (!inHole)
                        result.holes.push_back({i, i});
                    inHole = true;
                }
                if (held + blockMs > bufferMs)
                {
                    written += (held + blockMs - bufferMs) / clockRatio;
                    held = bufferMs - blockMs;
                }
            }
            held += blockMs;
            if (!playing && (kind == Kind::card || held >= bufferMs))
                playing = true;
            if (inHole)
                result.holes.back().second = i + 1;
            inHole = inHole && !playing;
            now = written;
        }
        return result;
    }
};

/** Stalls of the writer: none for `blocks` blocks (or up to jitterMs at random) but those at the
    given places. */
std::vector<double> stalls(int blocks, std::vector<std::pair<int, double>> at = {}, double jitterMs = 0.0)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> jitter(0.0, jitterMs);
    std::vector<double> out(static_cast<size_t>(blocks));
    for (auto& s : out)
        s = jitterMs > 0.0 ? jitter(random) : 0.0;
    for (const auto& [index, ms] : at)
        out[static_cast<size_t>(index)] += ms;
    return out;
}

/** A writer kept from its core now and then, as beside programs of a higher priority: every other
    block it stalls for stallMs, from block `from` for `count` blocks. */
std::vector<std::pair<int, double>> starved(int from, int count, double stallMs)
{
    std::vector<std::pair<int, double>> at;
    for (int i = 0; i < count; i += 2)
        at.emplace_back(from + i, stallMs);
    return at;
}
} // namespace

TEST(HeardDropouts, CountsEveryHoleOfAPlayedDeviceAndNothingWhereItPlayedOn)
{
    // Blocks of 10 ms, a buffer of four. Late by less than a block past the buffer (a stall of 45
    // ms, the device dry for 5) is what a judgement against the whole buffer missed.
    const PlayedDevice card{PlayedDevice::Kind::card};
    const PlayedDevice server{PlayedDevice::Kind::server};
    const PlayedDevice slowCard{PlayedDevice::Kind::card, 0.9995};
    struct Case
    {
        const char* name;
        PlayedDevice device;
        std::vector<double> stalls;
        size_t holes; // what the played device shows, to be sure the case is the one meant
    };
    const Case cases[] = {
        {"card, uneven, quiet", card, stalls(60000, {}, 4.0), 0},
        {"server, uneven, quiet", server, stalls(60000, {}, 4.0), 0},
        {"card, a slow clock, ten minutes quiet", slowCard, stalls(60000, {}, 2.0), 0},
        {"card, stalls one at a time", card, stalls(3000, {{500, 38.0}, {900, 45.0}, {1200, 60.0}, {2000, 300.0}}), 3},
        {"server, stalls one at a time", server, stalls(3000, {{500, 38.0}, {900, 45.0}, {1200, 60.0}, {2000, 300.0}}),
         3},
        {"card, a stall after ten minutes of a slow clock", slowCard, stalls(60000, {{59000, 45.0}}, 2.0), 1},
        // Dry for a fifth of a millisecond, twice 0.4 s apart: the sound server then plays nothing
        // until the stream is full again, a hole of a block or more each time.
        {"server, two stalls just past what it held", server, stalls(3000, {{500, 40.2}, {540, 40.2}}), 2},
        {"card, a stall just past what it held", card, stalls(3000, {{500, 40.2}}), 1},
        {"card, starved for two seconds", card, stalls(3000, starved(1000, 200, 45.0)), 100},
        {"server, starved for two seconds", server, stalls(3000, starved(1000, 200, 45.0)), 50},
        {"card, starved, stalls it covers", card, stalls(3000, starved(1000, 200, 15.0)), 0},
        {"card, starved, then stalls it covers", card,
         stalls(3000, starved(1000, 200, 45.0)) + stalls(3000, starved(0, 200, 15.0)), 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto result = c.device.play(c.stalls);
        ASSERT_EQ(result.holes.size(), c.holes);
        // Every hole is counted, within the callbacks it spans.
        for (const auto& [first, last] : result.holes)
        {
            SCOPED_TRACE(first);
            EXPECT_TRUE(std::any_of(result.counted.begin(), result.counted.end(),
                                    [&](size_t at) { return at > first && at <= last; }));
        }
        // And nothing is counted where the device played on.
        for (const size_t at : result.counted)
        {
            SCOPED_TRACE(at);
            EXPECT_TRUE(std::any_of(result.holes.begin(), result.holes.end(),
                                    [&](const auto& hole) { return at > hole.first && at <= hole.second; }));
        }
    }
}
