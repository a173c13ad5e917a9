#include "engine/PeakDetectors.h"
#include "processor/chain/OnyrMaxFilter.h"
#include "processor/chain/OnyrSlidingMaxBank.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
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

// The bank against the monotonic queue it replaced, fed as the chain feeds it: each row writes the
// raw sample into its own history ring (which wraps many times) and then feeds it, a new window
// rebuilds from that ring, a restart forgets earlier samples but keeps the window, a prewarm sets
// a window on cleared rows, windows beyond the ring are cut to it and windows beyond the prewarmed
// size grow the rows. A second key takes the plain feed (a new window starts from silence). NaN,
// -0, infinities and negative samples pass through. Every maximum must be the same float.
TEST(OnyrSlidingMaxBank, GivesTheQueuesMaximaThroughRestartsWindowChangesAndRingWraps)
{
    constexpr int kRows = 2;
    constexpr int kHistory = 257;
    constexpr int kQueue = 700;
    enum Before
    {
        keep,
        restartKey,
        restartAll,
        prewarm
    };
    struct Phase
    {
        int window;
        int samples;
        Before before;
    };
    const Phase phases[] = {
        {40, 600, keep},  {40, 90, restartKey},  {7, 50, keep},       {1, 30, keep},    {2, 30, restartAll},
        {200, 900, keep}, {200, 120, prewarm},   {256, 400, keep},    {257, 300, keep}, {600, 500, keep},
        {120, 700, keep}, {120, 60, restartKey}, {3, 40, restartAll}, {-5, 20, keep},   {64, 1500, keep},
    };
    const int keyB = 0;
    const void* const plainKey = &keyB;

    OnyrSlidingMaxBank bank;
    OnyrSlidingMaxBank::Handle retainedRows, plainRows;
    bank.prewarm(key, kRows, 100);
    bank.prewarm(plainKey, 1, 100);

    // The old form: a monotonic queue per row, its window, and the rebuild it ran.
    std::vector<std::unique_ptr<onyr::SlidingMax<kQueue>>> queues;
    for (int r = 0; r < kRows + 1; ++r)
    {
        queues.push_back(std::make_unique<onyr::SlidingMax<kQueue>>());
        queues.back()->window = 100;
    }
    std::vector<std::vector<float>> history(kRows, std::vector<float>((size_t) kHistory, 0.0f));
    std::vector<int> write(kRows, 0);

    std::mt19937 random(65);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    auto nextSample = [&](int sample, int row) {
        switch ((sample * 7 + row * 3) % 211)
        {
            case 0: return std::nanf("");
            case 1: return -0.0f;
            case 2: return -std::numeric_limits<float>::infinity();
            default: return level(random) * (row + 1.0f);
        }
    };
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };

    int sample = 0;
    for (const Phase& phase : phases)
    {
        if (phase.before == restartKey)
            bank.restart(key);
        if (phase.before == restartAll)
            bank.restartAll();
        if (phase.before == prewarm)
            bank.prewarm(key, kRows, 150);
        for (int r = 0; r < kRows + 1; ++r)
        {
            auto& q = *queues[(size_t) r];
            const bool keyed = r < kRows;
            if ((phase.before == restartKey && keyed) || phase.before == restartAll)
                q.clear();
            if (phase.before == prewarm && keyed)
            {
                q.window = 150;
                q.clear();
            }
        }
        for (int i = 0; i < phase.samples; ++i, ++sample)
        {
            for (int r = 0; r < kRows; ++r)
            {
                const float x = nextSample(sample, r);
                auto& ring = history[(size_t) r];
                ring[(size_t) write[(size_t) r]] = x;
                write[(size_t) r] = (write[(size_t) r] + 1) % kHistory;
                const float got =
                    bank.feedRetained(retainedRows, key, r, phase.window, x, ring.data(), kHistory, write[(size_t) r]);

                auto& q = *queues[(size_t) r];
                const int n = std::max(std::min(kHistory, phase.window), 1);
                if (n != q.window)
                {
                    q.window = n;
                    q.clear();
                    for (int k = 0; k < n; ++k)
                        q.push(ring[(size_t) ((write[(size_t) r] - n + k + kHistory) % kHistory)]);
                }
                else
                    q.push(x);
                ASSERT_EQ(bits(got), bits(q.maximum())) << "row " << r << " sample " << sample;
            }

            const float x = nextSample(sample, kRows);
            const float got = bank.feed(plainRows, plainKey, 0, phase.window, x);
            auto& q = *queues[kRows];
            const int w = std::max(phase.window, 1);
            if (w != q.window)
            {
                q.window = w;
                q.clear();
            }
            q.push(x);
            ASSERT_EQ(bits(got), bits(q.maximum())) << "plain feed, sample " << sample;
        }
    }
}

// Runs of magnitudes into a row (the chain's steady feed, the window scans of a block in a
// register where the machine has them) against the same row fed sample by sample, bit for bit:
// windows around the register's eight lanes and up to 4096, runs of many sizes from a start inside
// a block, a window change, a rebuild from a history ring and the pushes after it, a restart; the
// samples take NaN, zeros, ties and infinities.
TEST(OnyrSlidingMax, MagnitudeRunsGiveTheMaximaOfSingleSamples)
{
    struct Case
    {
        int window, block, phase;
    };
    std::vector<Case> cases;
    for (const int window : {1, 2, 3, 7, 8, 9, 64, 240, 4096})
        for (const int block : {1, 3, 64, 511, 512})
            for (const int phase : {0, 3})
                cases.push_back({window, block, phase});
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const Case& k : cases)
    {
        const std::string name = "window " + std::to_string(k.window) + " block " + std::to_string(k.block) + " phase "
                                 + std::to_string(k.phase);
        const size_t length = (size_t) (3 * k.window + 1200);
        std::mt19937 random((uint32_t) (k.window * 31 + k.block));
        std::uniform_real_distribution<float> level(-1.0f, 1.0f);
        std::vector<float> x(4 * length + (size_t) k.phase);
        for (size_t i = 0; i < x.size(); ++i)
        {
            switch ((i / 29) % 4)
            {
                case 0: x[i] = level(random); break;
                case 1: x[i] = i % 2 == 0 ? 0.0f : -0.0f; break;
                case 2: x[i] = -0.25f; break;
                default:
                    x[i] = i % 7 == 0 ? std::nanf("")
                                      : (i % 13 == 0 ? -std::numeric_limits<float>::infinity() : level(random));
            }
        }
        std::vector<float> magnitudes(x.size()), maxima(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            magnitudes[i] = std::fabs(x[i]);

        OnyrSlidingMax runs, single;
        runs.prepare(4096);
        single.prepare(4096);
        runs.setWindow(k.window);
        single.setWindow(k.window);
        size_t at = 0;
        for (int i = 0; i < k.phase; ++i, ++at)
            ASSERT_EQ(bits(runs.push(x[at])), bits(single.push(x[at]))) << name << " sample " << at;
        auto pushRuns = [&](size_t samples, const char* stage) {
            for (const size_t end = at + samples; at < end;)
            {
                const int n = (int) std::min<size_t>((size_t) k.block, end - at);
                runs.pushMagnitudes(magnitudes.data() + at, maxima.data() + at, n);
                for (int i = 0; i < n; ++i, ++at)
                    ASSERT_EQ(bits(maxima[at]), bits(single.push(x[at]))) << name << ' ' << stage << " sample " << at;
            }
        };
        pushRuns(length, "first window");
        if (HasFatalFailure())
            return;
        const int changed = k.window == 4096 ? 9 : 2 * k.window + 1;
        runs.setWindow(changed);
        single.setWindow(changed);
        pushRuns(length, "changed window");
        if (HasFatalFailure())
            return;
        // Rebuilt from a ring of the samples so far (the newest just before its write position),
        // which pushes the newest again.
        const int ringLength = k.window + 5;
        std::vector<float> ring((size_t) ringLength);
        for (int i = 0; i < ringLength; ++i)
            ring[(size_t) ((at - 1 - (size_t) i + 10 * (size_t) ringLength) % (size_t) ringLength)] =
                x[at - 1 - (size_t) i];
        const int position = (int) (at % (size_t) ringLength);
        ASSERT_EQ(bits(runs.rebuild(k.window, ring.data(), ringLength, position)),
                  bits(single.rebuild(k.window, ring.data(), ringLength, position)))
            << name;
        pushRuns(length, "after rebuild");
        if (HasFatalFailure())
            return;
        runs.restart();
        single.restart();
        pushRuns(length, "after restart");
        if (HasFatalFailure())
            return;
    }
}
