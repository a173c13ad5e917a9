/*
 * Checks the sliding-maximum detectors, which report the largest magnitude among the last window
 * samples and count NaN as zero. The simple detectors are held against an impulse, hand-placed
 * ring values or a brute-force scan. The banks are held against slower references that receive the
 * same samples: one queue per lane, a sample-by-sample model, the scalar forms, or the bank's own
 * run. In each comparison both sides must go through the same window changes, clears, rebuilds and
 * pushes in step, because the result depends on state carried from sample to sample. The noise
 * comes from fixed seeds, so a failing sample index can be reproduced.
 */
#include "engine/PeakDetectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <memory>
#include <random>
#include <vector>

using namespace onyr;

namespace
{
// Feeds a one followed by zeros and returns the output, so the number of leading ones is the time
// the filter holds a peak. The fields are set directly instead of through configure, and the ring
// length is kept at 1 or more even for a window of 0.
std::vector<float> spikeResponse(int window, int hold, int length)
{
    auto f = std::make_unique<MaxFilter>();
    f->ringLength = std::max(window, 1);
    f->window = window;
    f->holdSamples = hold;
    std::vector<float> out;
    for (int i = 0; i < length; ++i)
        out.push_back(f->process(i == 0 ? 1.0f : 0.0f));
    return out;
}

// Rescans the window that ends at and includes end, cut off at the start of the data. NaN drops
// out because std::max returns its first argument when the comparison is false, so m survives; an
// all-NaN window therefore gives 0.
float bruteMax(const std::vector<float>& x, int end, int window)
{
    float m = 0.0f;
    for (int k = std::max(0, end - window + 1); k <= end; ++k)
        m = std::max(m, std::fabs(x[static_cast<size_t>(k)]));
    return m;
}
} // namespace

TEST(MaxFilter, SpikeIsHeldForTheWindowOrTheHold)
{
    struct Case
    {
        int window, hold, lastOne;
    };
    // The spike lasts for the longer of window and hold, counted from its own sample. Window 20
    // with hold 10 ends at sample 19, window 1 with hold 10 ends at 9, and window 5 with hold 1
    // ends at 4.
    for (const Case c : {Case{20, 10, 19}, Case{1, 10, 9}, Case{5, 1, 4}})
    {
        const auto out = spikeResponse(c.window, c.hold, 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], i <= c.lastOne ? 1.0f : 0.0f)
                << "window " << c.window << " hold " << c.hold << " sample " << i;
    }
}

TEST(MaxFilter, DisabledWindowGivesZeroAndNaNCountsAsZero)
{
    auto f = std::make_unique<MaxFilter>();
    f->window = 0;
    f->clearState();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->process(0.9f), 0.0f);
    // Configuring a window of 8 must bring the disabled filter back into use. The NaN that follows
    // must leave nothing behind, or the next maximum could not be exactly 0.5, the magnitude of
    // -0.5.
    f->configure(8, 1);
    EXPECT_EQ(f->process(std::nanf("")), 0.0f);
    EXPECT_EQ(f->process(-0.5f), 0.5f);
}

TEST(MaxFilter, LaterEqualPeakExtendsTheWindow)
{
    auto f = std::make_unique<MaxFilter>();
    f->configure(10, 1);
    std::vector<float> out;
    // With a window of 10 the first peak alone would be gone at sample 10. The equal peak at
    // sample 5 has to take over its place, which carries the maximum through sample 14 and drops
    // it at 15.
    for (int i = 0; i < 30; ++i)
        out.push_back(f->process(i == 0 || i == 5 ? 1.0f : 0.0f));
    EXPECT_EQ(out[14], 1.0f);
    EXPECT_EQ(out[15], 0.0f);
}

TEST(MaxFilter, MatchesBruteForceOnNoise)
{
    auto f = std::make_unique<MaxFilter>();
    f->configure(37, 1);
    std::vector<float> x(3000);
    uint32_t s = 1;
    for (auto& v : x)
    {
        // A linear congruential step that relies on unsigned wrap-around. The upper 24 bits fit a
        // float exactly, and dividing by 2^23 and subtracting 1 maps them to [-1, 1), so the signs
        // vary and the filter has to take magnitudes.
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(f->process(x[static_cast<size_t>(i)]), bruteMax(x, i, 37)) << i;
}

TEST(SlidingMax, RebuildTakesTheSamplesBeforeThePositionAndClampsTheWindow)
{
    std::vector<float> ring(kLookaheadRing, 0.0f);
    ring[kLookaheadRing - 1] = -0.75f; // wraps behind position 2
    ring[0] = 0.25f;
    ring[1] = 0.5f;
    ring[2] = 0.9f; // not part of the window ending before position 2
    auto q = std::make_unique<SlidingMax<kSlidingWindow>>();
    // Window 3 before position 2 covers slots 1, 0 and the last one, with magnitudes 0.5, 0.25 and
    // 0.75. Reading slot 2 by mistake would give 0.9, and failing to wrap would miss the 0.75.
    q->rebuildFromRing(3, ring.data(), 2);
    EXPECT_EQ(q->window, 3);
    EXPECT_EQ(q->maximum(), 0.75f);
    // A window of 0 is raised to 1, which leaves just slot 1 and its 0.5. The oversized request
    // further down is cut to kSlidingWindow.
    q->rebuildFromRing(0, ring.data(), 2);
    EXPECT_EQ(q->window, 1);
    EXPECT_EQ(q->maximum(), 0.5f);
    q->rebuildFromRing(99999, ring.data(), 2);
    EXPECT_EQ(q->window, kSlidingWindow);
}

TEST(SimpleWindowMax, RebuildsOnlyWhenCursorOrWindowGoStale)
{
    std::vector<float> ring(kLookaheadRing, 0.0f);
    std::vector<float> history;
    auto q = std::make_unique<SlidingMax<kSlidingWindow>>();
    // Starting from the stale marker means the first call cannot take the queue as up to date,
    // although nothing has been pushed into it yet.
    uint64_t cursor = kStaleCursor;
    uint64_t counter = 0;
    uint32_t s = 9;
    int index = 0;
    for (int i = 0; i < 500; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const float v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
        ring[static_cast<size_t>(index)] = v;
        history.push_back(v);
        // The step from 33 to 34 at sample 200 makes the queue's window stale while the counter
        // still runs on evenly. The step to 5 at sample 350 moves to the short windows, which are
        // scanned straight from the ring.
        const int window = i < 200 ? 33 : (i < 350 ? 34 : 5);
        // After sample 299 the cursor stands at 299, and normally the next counter is 300. The
        // extra step makes it 301, so the queue is two behind instead of one and a single push can
        // no longer bring it up to date.
        if (i == 300)
            ++counter; // a skipped sample forces a rebuild
        const float got = simpleWindowMax(*q, cursor, counter, ring.data(), index, window);
        ASSERT_EQ(got, bruteMax(history, i, window)) << i;
        // Above 32 samples the queue is in use, so the call must leave the cursor on the current
        // counter and the queue on the requested window. Shorter windows leave both alone, so
        // neither is checked for them.
        if (window > 32)
        {
            EXPECT_EQ(cursor, counter);
            EXPECT_EQ(q->window, window);
        }
        index = index + 1 >= kLookaheadRing ? 0 : index + 1;
        ++counter;
    }
}

TEST(SimpleWindowMax, ShortWindowsScanAcrossTheRingEnd)
{
    std::vector<float> ring(kLookaheadRing, 0.0f);
    ring[kLookaheadRing - 2] = -0.8f;
    ring[0] = 0.1f;
    ring[kLookaheadRing - 1] = std::nanf("");
    auto q = std::make_unique<SlidingMax<kSlidingWindow>>();
    uint64_t cursor = kStaleCursor;
    // Here the window includes the index itself: slots 0, last and last but one hold 0.1, NaN and
    // -0.8. The NaN in the middle must be passed over without ending the scan or spoiling the 0.8
    // behind it.
    EXPECT_EQ(simpleWindowMax(*q, cursor, 0, ring.data(), 0, 3), 0.8f);
    EXPECT_EQ(simpleWindowMax(*q, cursor, 0, ring.data(), 0, 1), 0.1f);
    EXPECT_EQ(cursor, kStaleCursor); // short windows touch no state
}

// The bank against one SlidingMax per lane fed the way the passes fed them: push, then rebuild from
// the ring when the window changed; a cleared queue keeps its window; window 0 asks for a rebuild.
// Every maximum must be the same float, through NaN, window changes (long, 1, 2) and the ring's end.
TEST(WindowMaxBank, GivesTheQueuesMaximaThroughClearsRebuildsAndWindowChanges)
{
    constexpr int kLanes = 3;
    struct Phase
    {
        // A phase first applies its before action, then pushes samples at this window. Keep leaves
        // the state as the previous phase left it, so a rebuild happens there just when the window
        // differs.
        int window;
        int samples;
        enum
        {
            keep,
            clear,
            stale
        } before;
    };
    const Phase phases[] = {
        {33, 700, Phase::keep},   {33, 90, Phase::clear},  {7, 50, Phase::keep},     {1, 20, Phase::keep},
        {2, 20, Phase::stale},    {200, 900, Phase::keep}, {200, 300, Phase::clear}, {99999, 6000, Phase::keep},
        {64, 9000, Phase::stale}, {33, 400, Phase::keep},
    };
    auto bank = std::make_unique<WindowMaxBank<kLanes>>();
    std::vector<std::unique_ptr<SlidingMax<kSlidingWindow>>> queues;
    std::vector<std::vector<float>> rings(kLanes, std::vector<float>(kLookaheadRing, 0.0f));
    // Writing starts 300 slots before the ring's end, so the position wraps inside the first phase
    // of 700 samples.
    int32_t positions[kLanes] = {kLookaheadRing - 300, kLookaheadRing - 300, kLookaheadRing - 300};
    for (int j = 0; j < kLanes; ++j)
        queues.push_back(std::make_unique<SlidingMax<kSlidingWindow>>());
    std::mt19937 random(65);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    int sample = 0;
    for (const Phase& phase : phases)
    {
        for (int j = 0; j < kLanes; ++j)
        {
            if (phase.before == Phase::clear)
                queues[static_cast<size_t>(j)]->clear();
            if (phase.before == Phase::stale)
                queues[static_cast<size_t>(j)]->window = 0;
        }
        if (phase.before == Phase::clear)
            bank->clear();
        if (phase.before == Phase::stale)
            bank->window = 0;
        for (int i = 0; i < phase.samples; ++i, ++sample)
        {
            float magnitude[kLanes];
            for (int j = 0; j < kLanes; ++j)
            {
                // The lane number shifts the NaN to a different sample in each lane (sample 0 in
                // lane 0, 96 in lane 1, 95 in lane 2) and scales the noise to 1/3, 2/3 and 1.
                // Lanes mixed up by the bank would then show as different maxima.
                const float x = (sample + j) % 97 == 0 ? std::nanf("") : level(random) * (j + 1.0f) / kLanes;
                magnitude[j] = std::fabs(x);
                rings[static_cast<size_t>(j)][static_cast<size_t>(positions[j])] = magnitude[j];
                positions[j] = positions[j] + 1 >= kLookaheadRing ? 0 : positions[j] + 1;
            }
            const int target = std::min(phase.window, kSlidingWindow);
            // The ring already holds the current sample and the position is past it. The bank
            // rebuilds first and takes the current sample through the push that follows, while the
            // queue pushes first and rebuilds with that sample included. Both orders must end on
            // the same window. A stale window of 0 never equals the target, which is at least 1,
            // so it always leads here.
            if (bank->window != target)
            {
                const float* ringPointers[kLanes];
                for (int j = 0; j < kLanes; ++j)
                    ringPointers[j] = rings[static_cast<size_t>(j)].data();
                bank->rebuild(phase.window, ringPointers, positions);
            }
            float maximum[kLanes];
            bank->push(magnitude, maximum);
            for (int j = 0; j < kLanes; ++j)
            {
                auto& q = *queues[static_cast<size_t>(j)];
                // A queue with window 0 takes no push; the rebuild below fills it from the ring,
                // current sample included.
                if (q.window >= 1)
                    q.push(magnitude[j]);
                if (q.window != target)
                    q.rebuildFromRing(phase.window, rings[static_cast<size_t>(j)].data(), positions[j]);
                ASSERT_EQ(maximum[j], q.maximum()) << "lane " << j << " sample " << sample;
            }
        }
    }
}

namespace
{
/** One lane of the window-maximum bank as it ran sample by sample before its block forms: the
    reference the run forms must match bit for bit (rows, running maximum, position, maxima). */
struct SerialWindowMax
{
    // Samples are handled in blocks of window rows. Rows below count hold the current block's
    // samples, and rows from count up to window - 1 hold the previous block's maxima from that row
    // to its end. The extra row at index window stays zero, so the last push of a block can read
    // one row ahead.
    std::vector<float> history;
    float prefix = 0.0f;
    int window = 0;
    int count = 0;

    explicit SerialWindowMax(int capacity) : history(static_cast<size_t>(capacity) + 1, 0.0f) {}

    // The window is the current block so far plus the tail of the previous one, so its maximum is
    // prefix against the next row. With window 3, samples 0.9, 0.2, 0.6 close to rows 0.9, 0.6,
    // 0.6; pushing 0.1 then reads row 1 and gives 0.6, the 0.9 having left the window.
    float push(float v)
    {
        const int c = count;
        const float a = v == v ? v : 0.0f;
        history[static_cast<size_t>(c)] = a;
        prefix = std::max(prefix, a);
        // The argument order matters for the bits: std::max returns its first argument on a tie,
        // so a row of -0.0 against a prefix of 0.0 gives -0.0. Swapping the arguments would break
        // the comparison with the bank.
        const float maximum = std::max(history[static_cast<size_t>(c) + 1], prefix);
        if (c + 1 < window)
            count = c + 1;
        else
        {
            // Closes a full block by turning its samples into suffix maxima, from the end
            // backwards so that each row can use the finished one above it. Row window - 1 is
            // already its own maximum.
            for (int k = window - 2; k >= 0; --k)
                history[static_cast<size_t>(k)] =
                    std::max(history[static_cast<size_t>(k)], history[static_cast<size_t>(k) + 1]);
            prefix = 0.0f;
            count = 0;
        }
        return maximum;
    }

    // Zeroes the rows 0 to window inclusive and keeps the window itself. The range follows the
    // current window, so a new window has to be set before this is called.
    void clear()
    {
        std::fill(history.begin(), history.begin() + std::clamp(window, 0, (int) history.size() - 1) + 1, 0.0f);
        prefix = 0.0f;
        count = 0;
    }
};

// Comparing bits tells 0.0 from -0.0, which == treats as equal.
uint32_t bitsOf(float x)
{
    return std::bit_cast<uint32_t>(x);
}

/** Magnitudes of the kinds the bank meets, in stretches of 37: noise, silence, a constant,
    signed zeros with NaN, and noise with NaN and infinities. */
std::vector<float> windowTestMagnitudes(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(0.0f, 1.0f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Drawn for every sample, used or not, so the noise at an index does not depend on which
        // kinds came before it.
        const float noise = level(random);
        switch ((i / 37) % 5)
        {
            case 0: x[i] = noise; break;
            case 1: x[i] = 0.0f; break;
            case 2: x[i] = 0.5f; break;
            case 3: x[i] = i % 3 == 0 ? -0.0f : (i % 3 == 1 ? 0.0f : std::nanf("")); break;
            default:
                x[i] = i % 11 == 0 ? std::nanf("") : (i % 29 == 0 ? std::numeric_limits<float>::infinity() : noise);
        }
    }
    return x;
}

// Compares the window, block position, running maximum and rows 0 to window, the zero row
// included. The memcmp settles the usual case quickly, and the loop after it names the row that
// differs. It reads the rows as one float each, so it fits one-lane banks.
template <typename Bank>
void expectSameWindowState(const Bank& bank, const SerialWindowMax& serial, const std::string& where)
{
    ASSERT_EQ(bank.window, serial.window) << where;
    ASSERT_EQ(bank.count, serial.count) << where;
    ASSERT_EQ(bitsOf(bank.prefix[0]), bitsOf(serial.prefix)) << where;
    const size_t rows = static_cast<size_t>(std::max(bank.window, 0)) + 1;
    if (std::memcmp(&bank.history[0][0], serial.history.data(), rows * sizeof(float)) == 0)
        return;
    for (int k = 0; k <= std::max(bank.window, 0); ++k)
        ASSERT_EQ(bitsOf(bank.history[static_cast<size_t>(k)][0]), bitsOf(serial.history[static_cast<size_t>(k)]))
            << where << " row " << k;
}
} // namespace

// The one-lane bank's run form (a block's running maxima and the closing pass as scans in a
// register where the machine has them) against the serial sample-by-sample form, bit for bit in
// every maximum and in the rows: runs of many sizes from a start inside a block, a window change,
// a rebuild from a ring and the pushes after it, over NaN, signed zeros, infinities and ties.
TEST(WindowMaxBank, OneLaneRunsGiveTheSerialMaximaAndRows)
{
    constexpr int kCapacity = 4096;
    struct Case
    {
        int window, block, phase, changedWindow;
    };
    std::vector<Case> cases;
    // The windows lie around the eight floats of a 256-bit register and reach the full capacity.
    // The changed window is 2 * window + 1, for example 481 after 240, except that 4096 shrinks to
    // 17 because it cannot grow.
    for (const int window : {1, 2, 3, 7, 8, 9, 64, 240, 4096})
        for (const int block : {1, 3, 64, 511, 512})
            for (const int phase : {0, 5})
                cases.push_back({window, block, phase, window == 4096 ? 17 : 2 * window + 1});
    for (const Case& k : cases)
    {
        const std::string name = "window " + std::to_string(k.window) + " block " + std::to_string(k.block) + " phase "
                                 + std::to_string(k.phase);
        auto bank = std::make_unique<WindowMaxBank<1, kRunTimeCapacity>>();
        // Sizes the rows of the run-time capacity bank, which has to come before the window is set
        // and samples are pushed.
        bank->resize(kCapacity);
        SerialWindowMax serial(kCapacity);
        bank->window = serial.window = k.window;
        const size_t length = static_cast<size_t>(3 * k.window + 1500);
        const std::vector<float> x =
            windowTestMagnitudes(3 * length + static_cast<size_t>(k.phase), static_cast<uint32_t>(k.window + k.block));
        std::vector<float> maxima(x.size());
        size_t at = 0;
        // Cuts the stage into runs of at most block samples and replays each run one by one
        // through the serial model. The index at is shared by all stages, so each goes on where
        // the last one stopped.
        auto pushRuns = [&](size_t samples, const std::string& stage) {
            for (const size_t end = at + samples; at < end;)
            {
                const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(k.block), end - at));
                bank->pushRun(x.data() + at, maxima.data() + at, n);
                for (int i = 0; i < n; ++i, ++at)
                    ASSERT_EQ(bitsOf(maxima[at]), bitsOf(serial.push(x[at])))
                        << name << ' ' << stage << " sample " << at;
                expectSameWindowState(*bank, serial, name + ' ' + stage);
            }
        };
        // Single pushes move the start of the runs inside a block: after 5 of them, window 7
        // stands at row 5 and window 3 at row 2.
        for (int i = 0; i < k.phase; ++i, ++at)
        {
            float m = 0.0f;
            bank->push(&x[at], &m);
            ASSERT_EQ(bitsOf(m), bitsOf(serial.push(x[at]))) << name << " single sample " << at;
        }
        pushRuns(length, "first window");
        // A failed ASSERT inside the lambda or the state helper returns from that function alone,
        // so the test has to ask for itself whether to stop.
        if (HasFatalFailure())
            return;

        bank->window = serial.window = std::min(k.changedWindow, kCapacity);
        // The window is set on both sides first because the serial clear zeroes as many rows as
        // the new window needs. Rows left over from the old block layout would otherwise enter the
        // new maxima.
        bank->clear();
        serial.clear();
        pushRuns(length, "changed window");
        if (HasFatalFailure())
            return;

        // Rebuilt from a ring holding the samples so far, the newest behind the write position.
        std::vector<float> ring(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(at + 1));
        const float* rings[1] = {ring.data()};
        const int32_t positions[1] = {static_cast<int32_t>(ring.size())};
        // The rebuild takes the window samples before the newest one and leaves the newest, x[at],
        // to the next push. With window 3 and 10 samples in the ring it reads elements 6, 7 and 8,
        // and element 9 is pushed afterwards.
        bank->rebuild(k.window, rings, positions, static_cast<int>(ring.size()));
        serial.window = k.window;
        serial.count = 0;
        serial.prefix = 0.0f;
        for (int i = 0; i < k.window; ++i)
        {
            // The magnitude is taken again here, which turns a -0.0 from the ring into 0.0, while
            // a pushed -0.0 stays in its row as it is. The bank's rebuild has to agree on this,
            // since the rows are compared by bits.
            const float a = std::fabs(ring[ring.size() - 1 - static_cast<size_t>(k.window) + static_cast<size_t>(i)]);
            serial.history[static_cast<size_t>(i)] = a == a ? a : 0.0f;
        }
        serial.history[static_cast<size_t>(k.window)] = 0.0f;
        for (int i = k.window - 2; i >= 0; --i)
            serial.history[static_cast<size_t>(i)] =
                std::max(serial.history[static_cast<size_t>(i)], serial.history[static_cast<size_t>(i) + 1]);
        expectSameWindowState(*bank, serial, name + " rebuilt");
        pushRuns(length, "after rebuild");
        if (HasFatalFailure())
            return;
    }
}

// The 256-bit forms of a block's run and of its closing pass against the scalar forms on their own
// (whichever the bank picks on this machine), for every length around the register's eight lanes.
TEST(WindowMaxBank, WideRunAndClosingPassGiveTheScalarBits)
{
#if SIMD_HAS_WIDE_FORMS
    if (!simd::kWideRegisters)
        GTEST_SKIP() << "no 256-bit registers";
    const std::vector<float> x = windowTestMagnitudes(5000, 7);
    for (const int rows : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 64, 239, 240, 241, 4096})
        for (const float run : {0.0f, -0.0f, 0.5f, std::numeric_limits<float>::infinity()})
            for (const size_t offset : {size_t{0}, size_t{100}, size_t{148}})
            {
                std::vector<float> older =
                    windowTestMagnitudes(static_cast<size_t>(rows) + 1, 11 + static_cast<uint32_t>(rows));
                // Rows of the bank never hold NaN, since a push stores zero in its place, so the
                // starting rows are brought to the same condition.
                for (float& v : older)
                    v = v == v ? v : 0.0f;
                std::vector<float> scalarRows = older, wideRows = older;
                // One entry more than the run is filled with -1, a value no maximum of magnitudes
                // can take, so a wide store past the end shows up in the comparison.
                std::vector<float> scalarMaxima(static_cast<size_t>(rows) + 1, -1.0f);
                std::vector<float> wideMaxima = scalarMaxima;
                const float scalarRun =
                    detail::windowRunScalar(scalarRows.data(), x.data() + offset, scalarMaxima.data(), rows, run);
                const float wideRun =
                    detail::windowRunWide(wideRows.data(), x.data() + offset, wideMaxima.data(), rows, run);
                const std::string name = "rows " + std::to_string(rows) + " run " + std::to_string(run) + " offset "
                                         + std::to_string(offset);
                EXPECT_EQ(bitsOf(wideRun), bitsOf(scalarRun)) << name;
                for (size_t i = 0; i <= static_cast<size_t>(rows); ++i)
                {
                    ASSERT_EQ(bitsOf(wideRows[i]), bitsOf(scalarRows[i])) << name << " row " << i;
                    ASSERT_EQ(bitsOf(wideMaxima[i]), bitsOf(scalarMaxima[i])) << name << " maximum " << i;
                }
                // The closing pass works on the rows the run has just written, as it does at the
                // end of a block, and may not disturb the extra row at index rows.
                detail::suffixMaximaScalar(scalarRows.data(), rows);
                detail::suffixMaximaWide(wideRows.data(), rows);
                for (size_t i = 0; i <= static_cast<size_t>(rows); ++i)
                    ASSERT_EQ(bitsOf(wideRows[i]), bitsOf(scalarRows[i])) << name << " closed row " << i;
            }
#else
    GTEST_SKIP() << "no 256-bit forms on this machine";
#endif
}

// The two-lane bank's 256-bit run (four frames of both lanes to a register, the engine's front
// window) against the bank's own run of one frame at a time, bit for bit in every maximum and in
// the rows: both lanes with their own samples, windows around four frames and up to the bank's
// capacity, runs of many sizes from a start inside a block, a window change, a rebuild from the
// rings and the pushes after it.
TEST(WindowMaxBank, TwoLaneWideRunsGiveTheFrameByFrameMaximaAndRows)
{
#if SIMD_HAS_WIDE_FORMS
    if (!simd::kWideRegisters)
        GTEST_SKIP() << "no 256-bit registers";
    struct Case
    {
        int window, block, phase;
    };
    std::vector<Case> cases;
    for (const int window : {1, 2, 3, 4, 5, 7, 8, 9, 64, 240, kSlidingWindow})
        for (const int block : {1, 3, 64, 511, 512})
            for (const int phase : {0, 2})
                cases.push_back({window, block, phase});
    for (const Case& k : cases)
    {
        const std::string name = "window " + std::to_string(k.window) + " block " + std::to_string(k.block) + " phase "
                                 + std::to_string(k.phase);
        auto wide = std::make_unique<WindowMaxBank<2>>();
        auto serial = std::make_unique<WindowMaxBank<2>>();
        wide->window = serial->window = k.window;
        const size_t length = static_cast<size_t>(3 * k.window + 900);
        const std::vector<float> left = windowTestMagnitudes(3 * length + 2, static_cast<uint32_t>(k.window));
        const std::vector<float> right = windowTestMagnitudes(3 * length + 2, static_cast<uint32_t>(k.block + 5000));
        std::vector<float> frames(2 * left.size());
        for (size_t i = 0; i < left.size(); ++i)
        {
            frames[2 * i] = left[i];
            // Stepping through the right channel by 7 changes its kind of signal about every five
            // frames, against 37 on the left. The lanes then rarely carry the same values, and a
            // swap between them is noticed.
            frames[2 * i + 1] = right[(i * 7) % right.size()];
        }
        std::vector<float> wideMaxima(frames.size()), serialMaxima(frames.size());
        auto sameState = [&](const std::string& where) {
            ASSERT_EQ(wide->window, serial->window) << where;
            ASSERT_EQ(wide->count, serial->count) << where;
            for (int j = 0; j < 2; ++j)
                ASSERT_EQ(bitsOf(wide->prefix[j]), bitsOf(serial->prefix[j])) << where << " lane " << j;
            // Covers the whole array, so rows beyond the window must match too and a wide store
            // outside the block is caught.
            ASSERT_EQ(std::memcmp(wide->history, serial->history, sizeof wide->history), 0) << where;
        };
        size_t at = 0;
        auto pushRuns = [&](size_t samples, int block, const std::string& stage) {
            for (const size_t end = at + samples; at < end;)
            {
                const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), end - at));
                // The wide run is called directly, past the bank's own choice of form. It updates
                // rows and prefix in place and advances the block position in this local, which
                // must be stored back so the next run resumes inside the block.
                int count = wide->count;
                detail::pushRunPairsWide(&wide->history[0][0], wide->window, count, wide->prefix, &frames[2 * at],
                                         &wideMaxima[2 * at], n);
                wide->count = count;
                serial->pushRun(&frames[2 * at], &serialMaxima[2 * at], n);
                for (size_t i = 2 * at; i < 2 * (at + static_cast<size_t>(n)); ++i)
                    ASSERT_EQ(bitsOf(wideMaxima[i]), bitsOf(serialMaxima[i]))
                        << name << ' ' << stage << " frame " << i / 2 << " lane " << i % 2;
                at += static_cast<size_t>(n);
                sameState(name + ' ' + stage);
            }
        };
        pushRuns(static_cast<size_t>(k.phase), 1, "start");
        pushRuns(length, k.block, "first window");
        if (HasFatalFailure())
            return;
        // At the full kSlidingWindow the limit leaves the window unchanged, so for that case this
        // stage tests a clear in the middle of the data.
        const int changed = std::min(2 * k.window + 1, kSlidingWindow);
        wide->window = serial->window = changed;
        wide->clear();
        serial->clear();
        pushRuns(length, k.block, "changed window");
        if (HasFatalFailure())
            return;
        std::vector<float> rings[2];
        // Splits the interleaved frames into one ring per lane, up to and including frame at. That
        // frame is the newest one the rebuild leaves out, and the first one pushed afterwards.
        for (int j = 0; j < 2; ++j)
            for (size_t i = 0; i <= at; ++i)
                rings[j].push_back(frames[2 * i + static_cast<size_t>(j)]);
        const float* ringPointers[2] = {rings[0].data(), rings[1].data()};
        const int32_t positions[2] = {static_cast<int32_t>(at + 1), static_cast<int32_t>(at + 1)};
        wide->rebuild(k.window, ringPointers, positions, static_cast<int>(at + 1));
        serial->rebuild(k.window, ringPointers, positions, static_cast<int>(at + 1));
        pushRuns(length, k.block, "after rebuild");
        if (HasFatalFailure())
            return;
    }
#else
    GTEST_SKIP() << "no 256-bit forms on this machine";
#endif
}
