// The limiter chain's block-wise forms against their one-sample forms, bit for bit: the window
// maximum bank's single push against its run push, the lane's RMS meter fed a block at a time
// against its sample pushes, and the chain's block-wise delay-line writes against the per-sample
// writes (blocks of one sample, and blocks too long for the look-ahead, take the per-sample order).

#include "ChainFixture.h"
#include "engine/PeakDetectors.h"
#include "processor/chain/OnyrLimiterShadowProcessor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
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

/** Magnitudes with NaN, infinities, -0 and runs of equal values among random ones. */
std::vector<float> awkwardMagnitudes(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> out((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        float v = u(rng);
        if (i % 97 == 13)
            v = std::numeric_limits<float>::quiet_NaN();
        else if (i % 131 == 7)
            v = std::numeric_limits<float>::infinity();
        else if (i % 53 == 5)
            v = -0.0f;
        else if ((i / 9) % 5 == 2)
            v = 0.25f;
        out[(size_t) i] = v;
    }
    return out;
}

/** Feeds the same rows to one bank by push and to another by pushRun in runs of the given sizes
    (cycled), with the window changed (and the banks cleared) between phases and a rebuild from a
    ring in the middle; every maximum and the banks' state afterwards must be the same bits. */
template <int Lanes, typename Bank>
void comparePushWithPushRun(Bank& single, Bank& runs, const std::vector<int>& windows, const std::vector<int>& sizes,
                            const std::string& label)
{
    const auto values = awkwardMagnitudes(1500 * Lanes, 7u + (unsigned) Lanes);
    std::vector<float> ring(300);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = values[(i * 7) % values.size()];
    for (size_t phase = 0; phase < windows.size(); ++phase)
    {
        const int window = windows[phase];
        if (phase % 2 == 1)
        {
            std::vector<const float*> rings(Lanes, ring.data());
            std::vector<int32_t> positions(Lanes);
            for (int j = 0; j < Lanes; ++j)
                positions[(size_t) j] = 17 * j + (int) phase;
            single.rebuild(window, rings.data(), positions.data(), (int) ring.size());
            runs.rebuild(window, rings.data(), positions.data(), (int) ring.size());
        }
        else
        {
            single.window = runs.window = window;
            single.clear();
            runs.clear();
        }
        const int rows = 1500;
        std::vector<float> one((size_t) (rows * Lanes)), many((size_t) (rows * Lanes));
        for (int r = 0; r < rows; ++r)
            single.push(values.data() + r * Lanes, one.data() + r * Lanes);
        size_t next = 0;
        for (int r = 0; r < rows;)
        {
            const int size = std::min(sizes[next++ % sizes.size()], rows - r);
            runs.pushRun(values.data() + r * Lanes, many.data() + r * Lanes, size);
            r += size;
        }
        for (int i = 0; i < rows * Lanes; ++i)
            ASSERT_EQ(bitsOf(one[(size_t) i]), bitsOf(many[(size_t) i]))
                << label << " window " << window << " row " << i / Lanes << " lane " << i % Lanes;
        ASSERT_EQ(single.count, runs.count) << label << " window " << window;
        for (int j = 0; j < Lanes; ++j)
            ASSERT_EQ(bitsOf(single.prefix[j]), bitsOf(runs.prefix[j])) << label << " window " << window;
    }
}
} // namespace

TEST(WindowMaxBankBlockForms, SinglePushesMatchRunPushesThroughWindowChangesAndRebuilds)
{
    // Windows of 1 and 2 close a block on every or every other sample; 61 and 257 leave partial
    // blocks across run boundaries; the capacity itself fills the rows.
    const std::vector<int> windows{1, 2, 61, 3, 257, 64, 4096};
    const std::vector<int> sizes{1, 7, 64, 3, 255, 2};
    {
        auto single = std::make_unique<onyr::WindowMaxBank<1, onyr::kMaxFilterCapacity>>();
        auto runs = std::make_unique<onyr::WindowMaxBank<1, onyr::kMaxFilterCapacity>>();
        comparePushWithPushRun<1>(*single, *runs, windows, sizes, "fixed, one lane");
    }
    {
        auto single = std::make_unique<onyr::WindowMaxBank<3, onyr::kMaxFilterCapacity>>();
        auto runs = std::make_unique<onyr::WindowMaxBank<3, onyr::kMaxFilterCapacity>>();
        comparePushWithPushRun<3>(*single, *runs, windows, sizes, "fixed, three lanes");
    }
    {
        onyr::WindowMaxBank<1, onyr::kRunTimeCapacity> single, runs;
        single.resize(4096);
        runs.resize(4096);
        comparePushWithPushRun<1>(single, runs, windows, sizes, "run-time rows");
    }
}

namespace
{
struct ChainRun
{
    std::vector<std::vector<float>> out;
    std::vector<std::vector<float>> lines; // every channel of every delay line, line by line
    std::vector<int> writeIndex;
};

/** Runs a freshly prepared chain over the material in blocks of the given sizes (cycled). */
ChainRun runInBlocks(const LimiterChainParameters& p, const std::vector<std::vector<float>>& in,
                     const std::vector<int>& sizes)
{
    const int channels = (int) in.size();
    const int frames = (int) in[0].size();
    auto chain = std::make_unique<OnyrLimiterChain>();
    chain->prepare(kRate, kBlock, channels, p);
    ChainRun run;
    run.out.assign((size_t) channels, std::vector<float>((size_t) frames));
    juce::AudioBuffer<float> buffer(channels, 2048), pre(channels, 2048);
    size_t next = 0;
    for (int start = 0; start < frames;)
    {
        const int n = std::min(sizes[next++ % sizes.size()], frames - start);
        buffer.setSize(channels, n, false, false, true);
        pre.setSize(channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
        {
            buffer.copyFrom(c, 0, in[(size_t) c].data() + start, n);
            pre.copyFrom(c, 0, in[(size_t) c].data() + start, n);
        }
        chain->beginBlock(n, p);
        const auto values = chain->computeBlockValues(p, 0.0f);
        chain->processSamples(buffer, pre, p, values);
        for (int c = 0; c < channels; ++c)
            std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n, run.out[(size_t) c].data() + start);
        start += n;
    }
    for (const auto& line : chain->delayLines)
    {
        for (int c = 0; c < line.buffer.getNumChannels(); ++c)
            run.lines.emplace_back(line.buffer.getReadPointer(c),
                                   line.buffer.getReadPointer(c) + line.buffer.getNumSamples());
        run.writeIndex.push_back(line.writeIndex);
    }
    return run;
}

void expectSameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b,
                    const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t c = 0; c < a.size(); ++c)
    {
        ASSERT_EQ(a[c].size(), b[c].size()) << what;
        for (size_t i = 0; i < a[c].size(); ++i)
            ASSERT_EQ(bitsOf(a[c][i]), bitsOf(b[c][i])) << what << " channel " << c << " sample " << i;
    }
}
} // namespace

// The delay lines are 1472 samples long here (20 ms at 48 kHz plus the prepared 512). A block
// goes into the lines at once while its length plus the look-ahead stays within them, which the
// 936-sample look-ahead reaches at 536-sample blocks; a 537-sample block or a longer one takes
// the per-sample order. Every block pattern must give the blocks of one sample's output and leave
// the same delay lines and write positions, across many ring wraps, for each pass kind, with the
// multiband pass, the second pass and a mono input, and with non-finite input samples.
TEST(LimiterChainBlockForms, DelayLineBlockWritesMatchPerSampleWritesAtEveryBlockPattern)
{
    struct Case
    {
        const char* name;
        float kind;
        float lookaheadMs;
        bool tone;
        bool pass2;
        int channels;
        bool nonFinite;
    };
    const Case cases[] = {
        {"onyr, look-ahead near the ring", 0.0f, 19.5f, false, false, 2, false},
        {"simple, window reads up to the write position", 1.0f, 19.5f, false, false, 2, false},
        {"standard with the second pass", 2.0f, 19.5f, false, true, 2, false},
        {"enhanced, short look-ahead", 3.0f, 1.5f, false, false, 2, false},
        {"multiband", 0.0f, 5.0f, true, false, 2, false},
        {"mono input", 1.0f, 19.5f, false, false, 1, false},
        {"non-finite input", 0.0f, 19.5f, false, false, 2, true},
    };
    const std::vector<std::vector<int>> patterns{{512}, {536}, {537}, {37, 536, 1, 1000, 255}, {2048}};
    const int frames = 9000;
    for (const auto& tc : cases)
    {
        LimiterChainParameters p;
        p.typeLimiter1Slot1 = tc.kind;
        p.lookaheadLimiter1Slot1 = tc.lookaheadMs;
        p.lookaheadSimpleLimiter1Slot1 = tc.lookaheadMs;
        p.standardLookaheadL1S1 = tc.lookaheadMs;
        p.enhancedLookaheadL1S1 = tc.lookaheadMs;
        p.tone = tc.tone ? 1.0f : 0.0f;
        p.enabledSimpleLimiter2Slot1 = tc.pass2 ? 1.0f : 0.0f;
        auto in = loudMaterial(frames);
        if (tc.nonFinite)
            for (int i = 4000; i < 4003; ++i)
            {
                in[0][(size_t) i] = std::numeric_limits<float>::quiet_NaN();
                in[1][(size_t) i] = -std::numeric_limits<float>::infinity();
            }
        in.resize((size_t) tc.channels);

        const auto reference = runInBlocks(p, in, {1});
        for (const auto& pattern : patterns)
        {
            const std::string label = std::string(tc.name) + ", blocks of " + std::to_string(pattern[0]) + "...";
            const auto run = runInBlocks(p, in, pattern);
            expectSameBits(reference.out, run.out, label + " output");
            expectSameBits(reference.lines, run.lines, label + " delay lines");
            EXPECT_EQ(reference.writeIndex, run.writeIndex) << label;
        }
    }
}

// A 30-sample window (100 Hz) wraps within most blocks; the same samples pushed one at a time and
// in blocks of mixed lengths (longer than the window too, with identical input and output
// pointers as the bypassed lane passes them) must give the same levels after every block.
TEST(LaneRmsMeterBlockForms, BlockPushesMatchSamplePushesAcrossWraps)
{
    using Meter = OnyrLimiterShadowProcessor::LaneLocalRmsMeter;
    const auto a = awkwardMagnitudes(3000, 3u);
    std::vector<float> inL(a.size()), inR(a.size()), outL(a.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        const float sign = (i % 3 == 0) ? -1.0f : 1.0f;
        const float v = std::isfinite(a[i]) ? sign * a[i] : 0.5f;
        inL[i] = v;
        inR[i] = 0.7f * v + 0.01f;
        outL[i] = 0.25f * v;
    }
    const std::vector<int> sizes{1, 29, 0, 30, 31, 64, 7, 200};
    for (const bool sameOutput : {false, true})
    {
        Meter single, blocks;
        single.prepare(100.0);
        blocks.prepare(100.0);
        const float* outR = sameOutput ? outL.data() : inR.data();
        size_t next = 0;
        for (int start = 0; start < (int) a.size();)
        {
            const int n = std::min(sizes[next++ % sizes.size()], (int) a.size() - start);
            for (int i = start; i < start + n; ++i)
                single.push(inL[(size_t) i], inR[(size_t) i], outL[(size_t) i], outR[i]);
            blocks.pushBlock(inL.data() + start, inR.data() + start, outL.data() + start, outR + start, n);
            start += n;
            ASSERT_EQ(single.isValid(), blocks.isValid());
            ASSERT_EQ(bitsOf(single.getInputRmsDb()), bitsOf(blocks.getInputRmsDb())) << start;
            ASSERT_EQ(bitsOf(single.getOutputRmsDb()), bitsOf(blocks.getOutputRmsDb())) << start;
        }
    }
}
