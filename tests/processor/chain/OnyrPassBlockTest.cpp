// The Onyr side-chain pass taken a block at a time against the same samples taken one call at a
// time, bit for bit: every gain, and afterwards the ring, write indices, followers, ratios,
// warm-up counter, low-pass memory, hold filters, window rows and coefficient caches. Cases
// cover the lane form and the live one, the warm-up, a forced hold path, the low-pass, look-ahead
// changes between blocks, blocks of one sample, odd blocks, blocks longer than the working rows
// and the ring, mono input and non-finite input.

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace chaintest;

namespace
{
uint32_t bitsOf(float v)
{
    return std::bit_cast<uint32_t>(v);
}

struct BlockStep
{
    int size;
    int lookahead;
    bool forceHold;
};

struct PassCase
{
    const char* name;
    bool shadow;
    bool lowPassOn;
    bool mono;
    bool nonFinite;
    float threshold;
    float link;
    float attackMs;
    float releaseMs;
    int warmupStart;
    std::vector<BlockStep> steps;
    /** Hold-filter length and hold (0: as prepared, where the hold is shorter than the length
        and so never shows). */
    int holdLength = 0;
    int holdSamples = 0;
    /** A channel (0 or 1) that alone gets the non-finite and huge samples, with the two channels'
        followers and low-pass sections started apart (-1: as above). */
    int hostileChannel = -1;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.name << (c.shadow ? " (lane form)" : " (live form)") << " link " << c.link
        << (c.lowPassOn ? " low-pass" : "");
    if (c.hostileChannel >= 0)
        *os << " hostile channel " << c.hostileChannel;
}

/** Stereo test input: loud noise with full-scale clicks, and (when asked) NaN, infinities, huge
    values, denormals and -0 among it. */
std::vector<std::vector<float>> passInput(int frames, bool nonFinite, int hostileChannel = -1)
{
    auto x = loudMaterial(frames);
    if (hostileChannel >= 0)
    {
        // One channel only: scattered odd values, a NaN stretch and a stretch that overflows its
        // low-pass, while the other channel stays ordinary material.
        auto& h = x[(size_t) hostileChannel];
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             3.0e38f,
                             1.0e-40f,
                             -0.0f};
        std::mt19937 rng(9);
        for (int i = 0; i < frames; ++i)
            if (rng() % 23 == 0)
                h[(size_t) i] = odd[rng() % std::size(odd)];
        for (int i = frames / 4; i < frames / 4 + 60 && i < frames; ++i)
            h[(size_t) i] = std::numeric_limits<float>::quiet_NaN();
        for (int i = frames / 2; i < frames / 2 + 150 && i < frames; ++i)
            h[(size_t) i] = 1.2e38f;
        return x;
    }
    if (!nonFinite)
        return x;
    const float oddValues[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               3.0e38f,
                               1.0e-40f,
                               -0.0f};
    std::mt19937 rng(5);
    for (int i = 0; i < frames; ++i)
        if (rng() % 37 == 0)
            x[(size_t) (rng() % 2)][(size_t) i] = oddValues[rng() % std::size(oddValues)];
    // A stretch of NaN long enough to fill a look-ahead window, and one of finite values so
    // large that the low-pass overflows on them.
    for (int i = frames / 3; i < frames / 3 + 40 && i < frames; ++i)
        x[0][(size_t) i] = std::numeric_limits<float>::quiet_NaN();
    for (int i = 2 * frames / 3; i < 2 * frames / 3 + 200 && i < frames; ++i)
        x[1][(size_t) i] = 1.2e38f;
    return x;
}

void expectSameFilterOutputs(OnyrMaxFilter a, OnyrMaxFilter b, const std::string& where)
{
    // Zeros push the queued values out one by one and let the held value run down, so any
    // difference in queue, held value or counter shows.
    const int probe = a.getLength() + a.getHold() + 4;
    for (int i = 0; i < probe; ++i)
        ASSERT_EQ(bitsOf(a.process(0.0f)), bitsOf(b.process(0.0f))) << where << " probe " << i;
}

void expectSameRow(OnyrSlidingMax a, OnyrSlidingMax b, const std::string& where)
{
    ASSERT_EQ(a.getWindow(), b.getWindow()) << where;
    for (int i = 0; i < a.getWindow() + 2; ++i)
        ASSERT_EQ(bitsOf(a.push(0.0f)), bitsOf(b.push(0.0f))) << where << " probe " << i;
}

void expectSameCache(const OnyrLimiterChain::CoefficientCache& a, const OnyrLimiterChain::CoefficientCache& b,
                     const std::string& where)
{
    EXPECT_EQ(a.valid, b.valid) << where;
    EXPECT_EQ(a.settingBits, b.settingBits) << where;
    EXPECT_EQ(a.rateBits, b.rateBits) << where;
    EXPECT_EQ(bitsOf(a.value), bitsOf(b.value)) << where;
}

void expectSameState(OnyrLimiterChain& a, OnyrLimiterChain& b, const std::string& where)
{
    const auto& sa = a.onyr1;
    const auto& sb = b.onyr1;
    ASSERT_EQ(sa.writeIndex, sb.writeIndex) << where;
    EXPECT_EQ(sa.warmup, sb.warmup) << where;
    for (int ch = 0; ch < sa.ring.getNumChannels(); ++ch)
        for (int i = 0; i < sa.ring.getNumSamples(); ++i)
            ASSERT_EQ(bitsOf(sa.ring.getSample(ch, i)), bitsOf(sb.ring.getSample(ch, i)))
                << where << " ring " << ch << ":" << i;
    for (size_t j = 0; j < sa.followers.size(); ++j)
    {
        EXPECT_EQ(bitsOf(sa.followers[j].level), bitsOf(sb.followers[j].level)) << where << " follower " << j;
        EXPECT_EQ(bitsOf(sa.followers[j].attack), bitsOf(sb.followers[j].attack)) << where << " attack " << j;
        EXPECT_EQ(bitsOf(sa.followers[j].release), bitsOf(sb.followers[j].release)) << where << " release " << j;
        EXPECT_EQ(bitsOf(sa.ratios[j]), bitsOf(sb.ratios[j])) << where << " ratio " << j;
        EXPECT_EQ(bitsOf(sa.lowPass[j].z1), bitsOf(sb.lowPass[j].z1)) << where << " low-pass " << j;
        EXPECT_EQ(bitsOf(sa.lowPass[j].z2), bitsOf(sb.lowPass[j].z2)) << where << " low-pass " << j;
    }
    expectSameCache(sa.cache.attack, sb.cache.attack, where + " attack cache");
    expectSameCache(sa.cache.release, sb.cache.release, where + " release cache");
    for (int ch = 0; ch < 2; ++ch)
    {
        expectSameFilterOutputs(sa.holdMax[(size_t) ch], sb.holdMax[(size_t) ch],
                                where + " hold filter " + std::to_string(ch));
        const auto& rowsA = a.bank.entryFor(&sa.ring).rows;
        const auto& rowsB = b.bank.entryFor(&sb.ring).rows;
        ASSERT_EQ(rowsA.size(), rowsB.size()) << where;
        if ((size_t) ch < rowsA.size())
            expectSameRow(rowsA[(size_t) ch], rowsB[(size_t) ch], where + " window row " + std::to_string(ch));
    }
}

std::vector<BlockStep> steps(std::initializer_list<int> sizes, int lookahead = 48, bool forceHold = false)
{
    std::vector<BlockStep> out;
    for (int n : sizes)
        out.push_back({n, lookahead, forceHold});
    return out;
}

std::vector<PassCase> passCases()
{
    // Ring length at 48 kHz with 512-sample blocks: 960 + 512 = 1472; working rows: 512.
    const auto warmUp = steps({1, 1, 1, 7, 3, 5, 1, 64, 511, 512, 13});
    const auto wraps = steps({700, 1300, 2000, 1, 1471, 1472, 1473, 99});
    const std::vector<BlockStep> lookChanges{{5, 10, false},    {300, 10, false},   {17, 48, false}, {512, 3, false},
                                             {40, 1472, false}, {600, 2000, false}, {9, 0, false},   {200, 1, false},
                                             {129, 600, false}, {512, 600, false}};
    const std::vector<BlockStep> forcing{{10, 48, true},  {3, 48, false},  {20, 48, true},
                                         {1, 48, false},  {30, 48, false}, {200, 48, true},
                                         {77, 48, false}, {513, 20, true}, {256, 20, false}};
    std::vector<PassCase> cases;
    for (const bool shadow : {false, true})
    {
        cases.push_back({"warm-up", shadow, false, false, false, 0.5f, 0.0f, 0.1f, 50.0f, 0, warmUp});
        cases.push_back({"warm-up part done, linked", shadow, false, false, false, 0.5f, 0.7f, 0.1f, 50.0f, 9, warmUp});
        cases.push_back({"low-pass", shadow, true, false, false, 0.5f, 1.0f, 0.1f, 20.0f, 0, warmUp});
        cases.push_back({"ring wrap, long blocks", shadow, true, false, false, 0.7f, 0.5f, 1.0f, 80.0f, 0, wraps});
        cases.push_back({"look-ahead changes", shadow, false, false, false, 0.5f, 0.3f, 0.1f, 50.0f, 0, lookChanges});
        cases.push_back({"forced hold", shadow, true, false, false, 0.5f, 0.0f, 0.1f, 50.0f, 4, forcing});
        cases.push_back(
            {"hold longer than the filter", shadow, false, false, false, 0.5f, 0.0f, 0.1f, 50.0f, 0, forcing, 5, 30});
        cases.push_back({"mono", shadow, false, true, false, 0.5f, 0.8f, 0.1f, 50.0f, 0, warmUp});
        cases.push_back({"non-finite input", shadow, true, false, true, 0.5f, 0.6f, 0.1f, 50.0f, 0, wraps});
        cases.push_back(
            {"non-finite, no low-pass", shadow, false, false, true, 0.5f, 0.0f, 0.1f, 50.0f, 0, lookChanges});
        cases.push_back({"zero threshold", shadow, true, false, false, 0.0f, 0.5f, 0.1f, 50.0f, 0, warmUp});
        cases.push_back(
            {"times of zero keep the coefficients", shadow, false, false, false, 0.5f, 0.0f, 0.0f, 0.0f, 0, warmUp});
        // One channel hostile, the other not: a lane that mixed its neighbour's state in, or a
        // low-pass clear that reached both channels, shows in the clean channel's gains.
        const auto odd = steps({1, 3, 7, 13, 255, 511, 1, 377, 99, 1023, 5});
        for (const int hostile : {0, 1})
            for (const float link : {0.0f, 0.6f, 1.0f})
                for (const bool lowPassOn : {true, false})
                {
                    PassCase c{"one channel hostile", shadow, lowPassOn, false, false, 0.5f, link, 0.1f, 30.0f, 0, odd};
                    c.hostileChannel = hostile;
                    cases.push_back(c);
                }
    }
    return cases;
}

class OnyrPassBlock : public testing::TestWithParam<PassCase>
{};

TEST_P(OnyrPassBlock, MatchesOneCallPerSampleBitForBit)
{
    const PassCase& pc = GetParam();
    LimiterChainParameters p;
    p.maxFilterCutoffLimiter1Slot1 = 3000.0f; // a low-pass that moves the ratios noticeably
    OnyrLimiterChain block(pc.shadow), single(pc.shadow);
    block.prepare(kRate, kBlock, 2, p);
    single.prepare(kRate, kBlock, 2, p);
    block.onyr1.warmup = single.onyr1.warmup = pc.warmupStart;
    if (pc.holdLength > 0)
        for (auto* c : {&block, &single})
            for (auto& f : c->onyr1.holdMax)
                f.setup(pc.holdLength, pc.holdSamples);
    // Followers that start away from their defaults show whether a time of 0 keeps them.
    for (auto* c : {&block, &single})
        for (auto& f : c->onyr1.followers)
            f = {0.5f, 0.25f, 0.75f};
    if (pc.hostileChannel >= 0)
        for (auto* c : {&block, &single})
        {
            c->onyr1.followers[1].level = 3.0f;
            auto& lp = c->onyr1.lowPass[1];
            lp.setCoefficients(lp.b0 * 0.5f, lp.b1 * 0.5f, lp.b2 * 0.5f, lp.a1, lp.a2);
            c->onyr1.lowPass[0].z1 = 0.125f;
        }

    int frames = 0;
    for (const auto& s : pc.steps)
        frames += s.size;
    const auto in = passInput(frames, pc.nonFinite, pc.hostileChannel);
    const float inputGain = 1.3f;

    std::vector<float> gainLeft((size_t) frames), gainRight((size_t) frames);
    int start = 0;
    for (size_t b = 0; b < pc.steps.size(); ++b)
    {
        const BlockStep& s = pc.steps[b];
        const float* left = in[0].data() + start;
        const float* right = pc.mono ? nullptr : in[1].data() + start;

        auto& ob = block.onyr1;
        block.fullSidechainPassBlock(left, right, inputGain, s.size, pc.threshold, pc.link, pc.attackMs, pc.releaseMs,
                                     s.lookahead, ob.ring, ob.writeIndex, ob.followers.data(), ob.ratios.data(),
                                     ob.warmup, pc.lowPassOn, s.forceHold, ob.holdMax.data(), ob.lowPass.data(),
                                     ob.cache, gainLeft.data() + start, gainRight.data() + start);

        auto& os = single.onyr1;
        for (int i = 0; i < s.size; ++i)
        {
            const std::array<float, 2> x{left[i] * inputGain, right != nullptr ? right[i] * inputGain : 0.0f};
            const auto g =
                single.fullSidechainPass(x, pc.threshold, pc.link, pc.attackMs, pc.releaseMs, s.lookahead, os.ring,
                                         os.writeIndex, os.followers.data(), os.ratios.data(), os.warmup, pc.lowPassOn,
                                         s.forceHold, os.holdMax.data(), os.lowPass.data(), os.cache);
            const size_t at = (size_t) (start + i);
            ASSERT_EQ(bitsOf(gainLeft[at]), bitsOf(g[0])) << "block " << b << " sample " << i;
            ASSERT_EQ(bitsOf(gainRight[at]), bitsOf(g[1])) << "block " << b << " sample " << i;
        }
        expectSameState(block, single, "after block " + std::to_string(b));
        start += s.size;
    }

    // The material must reach the limiter: otherwise every gain is 1 and the comparison is empty.
    if (pc.threshold > 0.0f)
    {
        int limited = 0;
        for (float g : gainLeft)
            limited += g < 1.0f ? 1 : 0;
        EXPECT_GT(limited, frames / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnyrPassBlock, testing::ValuesIn(passCases()),
                         [](const testing::TestParamInfo<PassCase>& info) {
                             std::string n = std::string(info.param.shadow ? "Lane_" : "Live_") + info.param.name;
                             if (info.param.hostileChannel >= 0)
                                 n += " ch" + std::to_string(info.param.hostileChannel) + " link"
                                      + std::to_string((int) (info.param.link * 10.0f))
                                      + (info.param.lowPassOn ? " lp" : "");
                             for (auto& ch : n)
                                 if (!std::isalnum((unsigned char) ch))
                                     ch = '_';
                             return n;
                         });

// A chain that was never prepared has no working rows: the block form then calls the one-sample
// form for each sample and still leaves the same state.
TEST(OnyrPassBlockUnprepared, FallsBackToOneCallPerSample)
{
    OnyrLimiterChain block, single;
    for (auto* c : {&block, &single})
    {
        c->onyr1.ring.setSize(2, 64);
        c->onyr1.ring.clear();
    }
    const auto in = passInput(300, false);
    std::vector<float> gl(300), gr(300);
    auto& ob = block.onyr1;
    block.fullSidechainPassBlock(in[0].data(), in[1].data(), 1.0f, 300, 0.5f, 0.0f, 0.1f, 50.0f, 20, ob.ring,
                                 ob.writeIndex, ob.followers.data(), ob.ratios.data(), ob.warmup, false, false,
                                 ob.holdMax.data(), ob.lowPass.data(), ob.cache, gl.data(), gr.data());
    auto& os = single.onyr1;
    for (int i = 0; i < 300; ++i)
    {
        const auto g =
            single.fullSidechainPass({in[0][(size_t) i], in[1][(size_t) i]}, 0.5f, 0.0f, 0.1f, 50.0f, 20, os.ring,
                                     os.writeIndex, os.followers.data(), os.ratios.data(), os.warmup, false, false,
                                     os.holdMax.data(), os.lowPass.data(), os.cache);
        ASSERT_EQ(bitsOf(gl[(size_t) i]), bitsOf(g[0])) << i;
        ASSERT_EQ(bitsOf(gr[(size_t) i]), bitsOf(g[1])) << i;
    }
    expectSameState(block, single, "unprepared");
}
} // namespace
