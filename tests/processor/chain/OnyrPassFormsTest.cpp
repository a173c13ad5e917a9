// The Onyr side-chain pass's block form in both of its machine forms (the 256-bit one, where the
// machine has it, and the 128-bit one) against one call per sample, bit for bit: every gain, and
// after every block the followers, ratios, low-pass memory, warm-up counter, write indices, ring,
// hold filters and window rows. The runs take every length from 1 to 17 frames and longer ones
// whose ends fall on each place of a register of frames, over the four low-pass and link forms,
// the lane and live forms, warm-up, forced hold, look-ahead changes, a channel of non-finite and
// huge values beside a clean one, mono input, and thresholds that make every ratio NaN or
// negative.

#include "ChainFixture.h"

#include "tests/support/KernelForms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace chaintest;

namespace
{
uint32_t bitsOf(float v)
{
    return std::bit_cast<uint32_t>(v);
}

struct PassRun
{
    int size;
    int lookahead;
    bool forceHold;
};

struct FormCase
{
    const char* name;
    bool shadow;
    bool lowPassOn;
    float link;
    float threshold;
    int warmupStart;
    std::vector<PassRun> runs;
    /** The channel (0 or 1) that gets NaN, infinities, huge values, denormals and -0 (-1: none). */
    int hostileChannel;
    /** No right channel (its magnitudes 0). */
    bool mono = false;
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name << (c.shadow ? " (lane form)" : " (live form)") << " link " << c.link
        << (c.lowPassOn ? " low-pass" : "") << " threshold " << c.threshold;
    if (c.hostileChannel >= 0)
        *os << " hostile channel " << c.hostileChannel;
    if (c.mono)
        *os << " mono";
}

std::vector<PassRun> everyLength(int lookahead)
{
    std::vector<PassRun> runs;
    for (int n = 0; n <= 17; ++n)
        runs.push_back({n, lookahead, false});
    // Longer runs ending on each place of an eight-frame register, and runs past the working
    // rows (512 frames) and the ring (1472).
    for (int n : {31, 64, 250, 509, 512, 513, 1030, 1475, 6, 7})
        runs.push_back({n, lookahead, false});
    return runs;
}

std::vector<PassRun> changing()
{
    return {{9, 48, false},    {40, 10, false}, {21, 10, true},  {300, 600, false}, {3, 600, true},
            {77, 1, false},    {15, 0, false},  {513, 20, true}, {129, 20, false},  {1200, 1472, false},
            {11, 2000, false}, {64, 48, true},  {35, 48, false}};
}

std::vector<FormCase> formCases()
{
    std::vector<FormCase> cases;
    for (const bool shadow : {false, true})
    {
        for (const bool lowPassOn : {false, true})
            for (const float link : {0.0f, 0.6f, 1.0f})
            {
                cases.push_back({"every length", shadow, lowPassOn, link, 0.5f, 0, everyLength(48), -1});
                cases.push_back({"look-ahead and hold changes", shadow, lowPassOn, link, 0.5f, 5, changing(), -1});
                for (const int hostile : {0, 1})
                    cases.push_back({"hostile channel", shadow, lowPassOn, link, 0.5f, 0, everyLength(30), hostile});
            }
        for (const bool lowPassOn : {false, true})
            cases.push_back({"mono", shadow, lowPassOn, 0.8f, 0.5f, 0, everyLength(48), 0, true});
        cases.push_back({"zero threshold", shadow, true, 0.5f, 0.0f, 0, everyLength(48), 1});
        cases.push_back({"negative threshold", shadow, false, 0.7f, -0.5f, 0, everyLength(48), -1});
    }
    return cases;
}

std::vector<std::vector<float>> formInput(int frames, int hostileChannel)
{
    auto x = loudMaterial(frames);
    if (hostileChannel < 0)
        return x;
    auto& h = x[(size_t) hostileChannel];
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         3.0e38f,
                         1.0e-40f,
                         -0.0f};
    std::mt19937 rng(17);
    for (int i = 0; i < frames; ++i)
        if (rng() % 19 == 0)
            h[(size_t) i] = odd[rng() % std::size(odd)];
    // A NaN stretch longer than a look-ahead window, and finite values large enough to overflow
    // the low-pass.
    for (int i = frames / 5; i < frames / 5 + 70 && i < frames; ++i)
        h[(size_t) i] = std::numeric_limits<float>::quiet_NaN();
    for (int i = frames / 2; i < frames / 2 + 120 && i < frames; ++i)
        h[(size_t) i] = 1.3e38f;
    return x;
}

void expectSameState(OnyrLimiterChain& a, OnyrLimiterChain& b, const std::string& where)
{
    const auto& sa = a.onyr1;
    const auto& sb = b.onyr1;
    ASSERT_EQ(sa.writeIndex, sb.writeIndex) << where;
    ASSERT_EQ(sa.warmup, sb.warmup) << where;
    for (int ch = 0; ch < sa.ring.getNumChannels(); ++ch)
        for (int i = 0; i < sa.ring.getNumSamples(); ++i)
            ASSERT_EQ(bitsOf(sa.ring.getSample(ch, i)), bitsOf(sb.ring.getSample(ch, i)))
                << where << " ring " << ch << ":" << i;
    for (size_t j = 0; j < sa.followers.size(); ++j)
    {
        ASSERT_EQ(bitsOf(sa.followers[j].level), bitsOf(sb.followers[j].level)) << where << " follower " << j;
        ASSERT_EQ(bitsOf(sa.ratios[j]), bitsOf(sb.ratios[j])) << where << " ratio " << j;
        ASSERT_EQ(bitsOf(sa.lowPass[j].z1), bitsOf(sb.lowPass[j].z1)) << where << " low-pass " << j;
        ASSERT_EQ(bitsOf(sa.lowPass[j].z2), bitsOf(sb.lowPass[j].z2)) << where << " low-pass " << j;
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        // Zeros run the queue and the held value down, so any difference in them shows.
        OnyrMaxFilter fa = sa.holdMax[(size_t) ch], fb = sb.holdMax[(size_t) ch];
        for (int i = 0; i < fa.getLength() + fa.getHold() + 4; ++i)
            ASSERT_EQ(bitsOf(fa.process(0.0f)), bitsOf(fb.process(0.0f))) << where << " hold " << ch << ":" << i;
    }
    const auto& rowsA = a.bank.entryFor(&sa.ring).rows;
    const auto& rowsB = b.bank.entryFor(&sb.ring).rows;
    ASSERT_EQ(rowsA.size(), rowsB.size()) << where;
    for (size_t ch = 0; ch < rowsA.size(); ++ch)
    {
        OnyrSlidingMax ra = rowsA[ch], rb = rowsB[ch];
        ASSERT_EQ(ra.getWindow(), rb.getWindow()) << where;
        for (int i = 0; i < ra.getWindow() + 2; ++i)
            ASSERT_EQ(bitsOf(ra.push(0.0f)), bitsOf(rb.push(0.0f))) << where << " window row " << ch << ":" << i;
    }
}

/** Runs the block form in the 256-bit form where the machine has one (true) or the 128-bit form. */
class OnyrPassForms : public testing::TestWithParam<std::tuple<FormCase, bool>>
{};

TEST_P(OnyrPassForms, MatchOneCallPerSampleBitForBit)
{
    const auto& [fc, wide] = GetParam();
    const tessaly::test::FormsInForce forms(!wide);
    LimiterChainParameters p;
    p.maxFilterCutoffLimiter1Slot1 = 2500.0f; // a low-pass that moves the ratios noticeably
    OnyrLimiterChain block(fc.shadow), single(fc.shadow);
    block.prepare(kRate, kBlock, 2, p);
    single.prepare(kRate, kBlock, 2, p);
    for (auto* c : {&block, &single})
    {
        c->onyr1.warmup = fc.warmupStart;
        // The channels start apart, so a lane that took its neighbour's state shows.
        c->onyr1.followers[0] = {0.5f, 0.25f, 0.75f};
        c->onyr1.followers[1] = {3.0f, 0.125f, 0.5f};
        c->onyr1.lowPass[0].z1 = 0.25f;
    }

    int frames = 0;
    for (const auto& r : fc.runs)
        frames += r.size;
    const auto in = formInput(frames, fc.hostileChannel);
    const float inputGain = 1.25f;
    // Odd times at every run, so that the coefficients change with the runs.
    const float attackMs[] = {0.1f, 2.0f, 0.5f};
    const float releaseMs[] = {50.0f, 7.0f, 120.0f};

    std::vector<float> gainLeft((size_t) frames + 1), gainRight((size_t) frames + 1);
    int start = 0;
    int limited = 0;
    for (size_t k = 0; k < fc.runs.size(); ++k)
    {
        const PassRun& r = fc.runs[k];
        const float a = attackMs[k % 3], rel = releaseMs[k % 3];
        const float* left = in[0].data() + start;
        const float* right = fc.mono ? nullptr : in[1].data() + start;
        auto& ob = block.onyr1;
        block.fullSidechainPassBlock(left, right, inputGain, r.size, fc.threshold, fc.link, a, rel, r.lookahead,
                                     ob.ring, ob.writeIndex, ob.followers.data(), ob.ratios.data(), ob.warmup,
                                     fc.lowPassOn, r.forceHold, ob.holdMax.data(), ob.lowPass.data(), ob.cache,
                                     gainLeft.data() + start, gainRight.data() + start);
        auto& os = single.onyr1;
        for (int i = 0; i < r.size; ++i)
        {
            const std::array<float, 2> x{left[i] * inputGain, right != nullptr ? right[i] * inputGain : 0.0f};
            const auto g = single.fullSidechainPass(
                x, fc.threshold, fc.link, a, rel, r.lookahead, os.ring, os.writeIndex, os.followers.data(),
                os.ratios.data(), os.warmup, fc.lowPassOn, r.forceHold, os.holdMax.data(), os.lowPass.data(), os.cache);
            const size_t at = (size_t) (start + i);
            ASSERT_EQ(bitsOf(gainLeft[at]), bitsOf(g[0])) << "run " << k << " frame " << i;
            ASSERT_EQ(bitsOf(gainRight[at]), bitsOf(g[1])) << "run " << k << " frame " << i;
            limited += g[0] < 1.0f || g[1] < 1.0f ? 1 : 0;
        }
        expectSameState(block, single, "after run " + std::to_string(k));
        if (HasFatalFailure())
            return;
        start += r.size;
    }
    // The material must reach the limiter, or the comparison says little.
    if (fc.threshold > 0.0f)
    {
        EXPECT_GT(limited, frames / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnyrPassForms, testing::Combine(testing::ValuesIn(formCases()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<FormCase, bool>>& info) {
                             const FormCase& c = std::get<0>(info.param);
                             std::string n = std::string(std::get<1>(info.param) ? "Wide_" : "Narrow_")
                                             + (c.shadow ? "Lane_" : "Live_") + c.name + (c.lowPassOn ? " lp" : "")
                                             + " link" + std::to_string((int) (c.link * 10.0f));
                             if (c.hostileChannel >= 0)
                                 n += " ch" + std::to_string(c.hostileChannel);
                             if (c.mono)
                                 n += " mono";
                             for (auto& ch : n)
                                 if (!std::isalnum((unsigned char) ch))
                                     ch = '_';
                             return n;
                         });
} // namespace
