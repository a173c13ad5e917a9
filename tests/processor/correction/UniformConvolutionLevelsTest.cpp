// A long response is cut in two levels where that is cheaper (its first taps at the call's hop,
// the rest in longer partitions run one of their hops late): the output must stay the direct
// convolution within float rounding, with no added latency, at every block size, also when the
// calls are shorter than the block the convolution was cut for.

#include "engine/UniformEngine.h"
#include "processor/UniformConvolution.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// A decaying noise response with a strong first tap.
std::vector<float> decayingNoise(int taps, unsigned seed, double decay)
{
    const auto noise = tessaly::test::noise(taps, seed, 1.0);
    std::vector<float> h((size_t) taps);
    for (int i = 0; i < taps; ++i)
        h[(size_t) i] = (float) (noise[(size_t) i] * std::exp(-decay * i / taps) * 0.05);
    h[0] = 0.5f;
    return h;
}

/** The responses before and after a switch, and an input of the given length, from three seeds
    on from the one given. */
struct SwitchSignals
{
    std::vector<float> before, after, in;

    SwitchSignals(int taps, unsigned seed, int total)
        : before(decayingNoise(taps, seed, 3.0)), after(decayingNoise(taps, seed + 1, 3.0))
    {
        const auto x = tessaly::test::noise(total, seed + 2, 0.5);
        in.assign(x.begin(), x.end());
    }
};

// The output from `from` on against the direct convolution of h over the whole input, in double
// precision: the worst error relative to the output's peak must stay at float rounding.
void expectDirectConvolution(const std::vector<float>& h, const std::vector<float>& in, const std::vector<float>& out,
                             int from)
{
    const int taps = (int) h.size();
    double worst = 0.0, peak = 0.0;
    for (int t = from; t < (int) in.size(); ++t)
    {
        double y = 0.0;
        for (int j = std::max(0, t - taps + 1); j <= t; ++j)
            y += (double) h[(size_t) (t - j)] * (double) in[(size_t) j];
        peak = std::max(peak, std::fabs(y));
        worst = std::max(worst, std::fabs(y - (double) out[(size_t) t]));
    }
    ASSERT_GT(peak, 0.1);
    EXPECT_LT(20.0 * std::log10(worst / peak), -120.0) << "worst " << worst << " of " << peak;
}

struct LevelsCase
{
    const char* name;
    int taps;
    int maxBlock;
    std::vector<int> calls; // call sizes, in turn
    bool twoLevels;
};

void PrintTo(const LevelsCase& c, std::ostream* os)
{
    *os << c.name;
}

class UniformConvolutionLevels : public ::testing::TestWithParam<LevelsCase>
{};

TEST_P(UniformConvolutionLevels, GiveTheDirectConvolutionWithNoAddedLatency)
{
    const auto& c = GetParam();
    const auto h = decayingNoise(c.taps, 21, 4.0);

    UniformConvolution convolution(h, c.maxBlock);
    EXPECT_EQ(convolution.laterLevelHop() > 0, c.twoLevels);

    const int total = c.taps + 6000;
    const auto x = tessaly::test::noise(total, 22, 0.5);
    std::vector<float> in(x.begin(), x.end()), out((size_t) total, 0.0f);
    for (int at = 0, k = 0; at < total; ++k)
    {
        const int n = std::min(c.calls[(size_t) k % c.calls.size()], total - at);
        convolution.process(in.data() + at, out.data() + at, n);
        at += n;
    }

    expectDirectConvolution(h, in, out, 0);
}

const LevelsCase levelsCases[] = {
    {"LongAtSmallBlocks", 16384, 64, {64}, true},
    {"LongAtLargeBlocksOneLevel", 16384, 512, {512}, false},
    {"LongerAtLargeBlocks", 65536, 512, {512}, true},
    {"LongAtSingleSamples", 16384, 1, {1}, true},
    {"LongInCallsShorterThanTheBlock", 16384, 256, {100, 156, 33, 1, 222}, true},
    {"ShortStaysOneLevel", 300, 64, {64}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, UniformConvolutionLevels, ::testing::ValuesIn(levelsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UniformConvolutionLevels, TheLaterLevelKeepsItsFirstTapAtItsOwnHop)
{
    // Both audio paths cut with this rule: the later level starts exactly one of its hops in,
    // inside the response, and only where it saves work.
    for (const int head : {1, 16, 64, 128, 512, 2048})
        for (const int taps : {100, 4096, 16384, 65536})
        {
            const int later = onyr::UniformEngine::laterLevelHopFor(head, taps);
            if (later == 0)
                continue;
            EXPECT_GT(later, head) << head << " " << taps;
            EXPECT_LE(2 * later, taps) << head << " " << taps;
            EXPECT_EQ(later & (later - 1), 0) << head << " " << taps;
        }
    EXPECT_GT(onyr::UniformEngine::laterLevelHopFor(64, 16384), 0);
    EXPECT_EQ(onyr::UniformEngine::laterLevelHopFor(64, 200), 0);
}
} // namespace

// A convolution that ran one response and is cut again for another (a design worker's used one)
// gives, bit for bit, what a new convolution of that response gives: one level to two, two to
// one, and the same again.
TEST(UniformConvolutionCutAgain, ARecutConvolutionGivesWhatANewOneGives)
{
    const auto toFloats = [](const std::vector<double>& d) { return std::vector<float>(d.begin(), d.end()); };
    const std::vector<std::pair<int, int>> walk = {{16384, 64}, {300, 64}, {16384, 512}, {16384, 512}, {4096, 64}};
    const auto input = toFloats(tessaly::test::noise(20000, 11u, 0.5));
    UniformConvolution used(toFloats(tessaly::test::noise(8000, 3u, 0.1)), 64);
    std::vector<float> scratch(input.size());
    used.process(input.data(), scratch.data(), 5000);
    unsigned seed = 20;
    for (const auto& [taps, block] : walk)
    {
        const auto response = toFloats(tessaly::test::noise(static_cast<size_t>(taps), seed++, 0.05));
        used.cut(response, block);
        UniformConvolution fresh(response, block);
        std::vector<float> a(input.size()), b(input.size());
        for (size_t start = 0; start < input.size(); start += static_cast<size_t>(block))
        {
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), input.size() - start));
            used.process(input.data() + start, a.data() + start, n);
            fresh.process(input.data() + start, b.data() + start, n);
        }
        EXPECT_EQ(a, b) << taps << " taps at blocks of " << block;
        EXPECT_EQ(used.laterLevelHop(), fresh.laterLevelHop());
    }
}

// A convolution switched in over another of the same cut goes on from the input that one ran:
// from the switch on its output is the direct convolution of its own response over the whole
// input (a cleared one would miss the part of its response longer ago than the switch), at the
// switch's every place in a hop, for one level and two, and for partitions of one hop and three.
namespace
{
struct SwitchCase
{
    const char* name;
    int taps;
    int maxBlock;
    std::vector<int> calls; // call sizes, in turn
    int switchFrom;         // the first call boundary from here switches
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class UniformConvolutionSwitch : public ::testing::TestWithParam<SwitchCase>
{};
} // namespace

TEST_P(UniformConvolutionSwitch, GoesOnFromTheInputTheConvolutionBeforeRan)
{
    const auto& c = GetParam();
    const int total = c.switchFrom + c.taps + 2000;
    const SwitchSignals signals(c.taps, 31, total);
    const auto& in = signals.in;
    UniformConvolution first(signals.before, c.maxBlock), second(signals.after, c.maxBlock);
    std::vector<float> out((size_t) total, 0.0f);
    int switchedAt = -1;
    for (int at = 0, k = 0; at < total; ++k)
    {
        if (switchedAt < 0 && at >= c.switchFrom)
        {
            ASSERT_TRUE(second.continueFrom(first));
            switchedAt = at;
        }
        const int n = std::min(c.calls[(size_t) k % c.calls.size()], total - at);
        (switchedAt < 0 ? first : second).process(in.data() + at, out.data() + at, n);
        at += n;
    }

    expectDirectConvolution(signals.after, in, out, switchedAt);
}

const SwitchCase switchCases[] = {
    {"TwoLevelsAtSmallBlocks", 16384, 64, {64}, 30000},
    {"TwoLevelsBeforeTheHistoryFilled", 16384, 64, {64}, 5000},
    {"OneLevelAtLargeBlocks", 16384, 512, {512}, 30000},
    {"PartitionsOfThreeHops", 4096, 16, {16}, 9000},
    {"SingleSamples", 2000, 1, {1}, 3001},
    {"InsideAHop", 16384, 256, {100, 156, 33, 1, 222}, 30000},
};

INSTANTIATE_TEST_SUITE_P(Cases, UniformConvolutionSwitch, ::testing::ValuesIn(switchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where taking over at once would cost more than a block may spend on it (a later level whose
// hop spans blocks, with a long history), the new convolution takes over a share after each of
// the old one's blocks, while that one plays on; once done it plays what a convolution that had
// the new response all along plays, bit for bit. Where the later level's hop is the block's or
// there is one level, it takes over at once as before.
namespace
{
struct TakeOverCase
{
    const char* name;
    int taps;
    int maxBlock;
    std::vector<int> calls;
    int switchFrom;
    bool inSteps;
};

void PrintTo(const TakeOverCase& c, std::ostream* os)
{
    *os << c.name;
}

class UniformConvolutionTakeOver : public ::testing::TestWithParam<TakeOverCase>
{};
} // namespace

TEST_P(UniformConvolutionTakeOver, TakesOverAShareEachBlockWhereAtOnceCostsTooMuch)
{
    const auto& c = GetParam();
    const int total = c.switchFrom + 3 * c.taps;
    const SwitchSignals signals(c.taps, 41, total);
    const auto& in = signals.in;
    UniformConvolution first(signals.before, c.maxBlock), second(signals.after, c.maxBlock),
        allAlong(signals.after, c.maxBlock);
    std::vector<float> out((size_t) total, 0.0f), reference((size_t) total, 0.0f);
    int begunAt = -1, doneAt = -1;
    for (int at = 0, k = 0; at < total; ++k)
    {
        const int n = std::min(c.calls[(size_t) k % c.calls.size()], total - at);
        if (begunAt < 0 && at >= c.switchFrom)
        {
            ASSERT_EQ(second.takesOverInSteps(first, c.maxBlock), c.inSteps);
            if (!c.inSteps)
                return;
            ASSERT_TRUE(second.beginTakeOver(first, c.maxBlock));
            begunAt = at;
        }
        (doneAt < 0 ? first : second).process(in.data() + at, out.data() + at, n);
        allAlong.process(in.data() + at, reference.data() + at, n);
        at += n;
        if (begunAt >= 0 && doneAt < 0 && second.continueTakeOver(first, n, c.maxBlock))
            doneAt = at;
    }
    ASSERT_GE(doneAt, 0);
    EXPECT_FALSE(second.takingOver());
    // Within three of the later level's hops.
    EXPECT_LE(doneAt - begunAt, 3 * second.laterLevelHop() + c.maxBlock);
    EXPECT_TRUE(std::equal(out.begin() + doneAt, out.end(), reference.begin() + doneAt));
}

const TakeOverCase takeOverCases[] = {
    {"TwoLevelsAtSmallBlocks", 16384, 64, {64}, 30000, true},
    {"LongestResponseAtSmallBlocks", 65536, 64, {64}, 70000, true},
    {"UnevenCallsInsideAHop", 16384, 256, {100, 156, 33, 1, 222}, 30000, true},
    {"OneLevelAtLargeBlocks", 16384, 512, {512}, 30000, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, UniformConvolutionTakeOver, ::testing::ValuesIn(takeOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UniformConvolutionSwitch, TakesNothingFromAnotherCutOrFromNoResponse)
{
    const auto response = decayingNoise(4096, 34, 3.0);
    UniformConvolution small(response, 64), large(response, 512), none(std::vector<float>{}, 64);
    std::vector<float> in(512, 0.25f), out(512);
    large.process(in.data(), out.data(), 512);
    none.process(in.data(), out.data(), 64);
    EXPECT_FALSE(small.continueFrom(large));
    EXPECT_FALSE(small.continueFrom(none));
    EXPECT_FALSE(none.continueFrom(small));
}
