// The block forms of the limiter's detectors and Onyr passes against their sample-by-sample
// forms: the same outputs and the same state, bit for bit, across warm-up, window rebuilds,
// hostile samples and call sizes that do not line up with the internal chunks.

#include "LimiterTestSupport.h"
#include "tests/support/KernelForms.h"
#include "engine/LimiterPasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace onyr;

namespace
{

/** A deterministic programme in about ±3 with a NaN, infinities and a silent stretch. */
std::vector<float> programme(int frames, uint32_t seed)
{
    std::vector<float> out = limitertest::swellingNoise(frames, seed, 0.3f, 0.7f, 0.01f, 700, 760);
    out[123] = std::numeric_limits<float>::quiet_NaN();
    out[321] = std::numeric_limits<float>::infinity();
    out[555] = -std::numeric_limits<float>::infinity();
    return out;
}

/** Irregular call sizes: single samples, sizes around the chunks, a long call. */
const int kCallSizes[] = {1, 3, 16, 31, 32, 33, 63, 64, 65, 100, 7, 129, 1, 300};

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

void expectSameMaxFilter(const MaxFilter& a, const MaxFilter& b)
{
    EXPECT_EQ(a.writeIndex, b.writeIndex);
    EXPECT_EQ(a.holdCounter, b.holdCounter);
    EXPECT_EQ(bits(a.heldValue), bits(b.heldValue));
    EXPECT_EQ(a.counter, b.counter);
    EXPECT_EQ(a.peaks.count, b.peaks.count);
    EXPECT_EQ(a.peaks.window, b.peaks.window);
    EXPECT_EQ(bits(a.peaks.prefix[0]), bits(b.peaks.prefix[0]));
    EXPECT_EQ(0, std::memcmp(a.input, b.input, sizeof(a.input)));
}

void prepareSlot(OnyrSlot& slot)
{
    for (int k = 0; k < 8; ++k)
    {
        slot.envelope[k].attack = 0.2f + 0.05f * static_cast<float>(k);
        slot.envelope[k].release = 0.999f - 0.0005f * static_cast<float>(k);
        slot.smoothing[k] = SmoothingBiquad{0.02f, 0.04f, 0.02f, -1.56f, 0.64f, 0.0f, 0.0f};
    }
    for (auto& m : slot.maxFilter)
        m.configure(30, 4);
    for (auto& lane : slot.lanes)
        lane.maxFilter.configure(24, 3);
}

void expectSameSlot(const OnyrSlot& a, const OnyrSlot& b)
{
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(bits(a.detector[k]), bits(b.detector[k])) << "lane " << k;
        EXPECT_EQ(bits(a.envelope[k].level), bits(b.envelope[k].level)) << "lane " << k;
        EXPECT_EQ(bits(a.smoothing[k].z1), bits(b.smoothing[k].z1)) << "lane " << k;
        EXPECT_EQ(bits(a.smoothing[k].z2), bits(b.smoothing[k].z2)) << "lane " << k;
        EXPECT_EQ(a.lanes[k].writeIndex, b.lanes[k].writeIndex) << "lane " << k;
        EXPECT_EQ(0, std::memcmp(a.lanes[k].ring, b.lanes[k].ring, sizeof(a.lanes[k].ring))) << "lane " << k;
        expectSameMaxFilter(a.lanes[k].maxFilter, b.lanes[k].maxFilter);
    }
    EXPECT_EQ(a.warmUp, b.warmUp);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(a.front.writeIndex[c], b.front.writeIndex[c]);
        EXPECT_EQ(0, std::memcmp(a.front.ring[c], b.front.ring[c], sizeof(a.front.ring[c])));
        expectSameMaxFilter(a.maxFilter[c], b.maxFilter[c]);
    }
    EXPECT_EQ(a.frontMax.window, b.frontMax.window);
    EXPECT_EQ(a.frontMax.count, b.frontMax.count);
    EXPECT_EQ(a.bandMax.window, b.bandMax.window);
    EXPECT_EQ(a.bandMax.count, b.bandMax.count);
}

} // namespace

TEST(LimiterBlockForms, MaxFilterBlocksMatchSampleBySample)
{
    struct Case
    {
        int length;
        int hold;
        int window; // set after configure (0 turns the window off)
    };
    const Case cases[] = {{1, 1, 1}, {30, 1, 30}, {30, 8, 30}, {64, 48, 64}, {4096, 10, 4096}, {20, 5, 0}, {50, 3, 12}};
    const auto signal = programme(1500, 7u);
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message() << "length " << c.length << " hold " << c.hold << " window " << c.window);
            auto single = std::make_unique<MaxFilter>();
            auto block = std::make_unique<MaxFilter>();
            for (MaxFilter* m : {single.get(), block.get()})
            {
                m->configure(c.length, c.hold);
                m->window = c.window;
            }
            int at = 0;
            for (int size : kCallSizes)
            {
                std::vector<float> held(static_cast<size_t>(size));
                block->processBlock(signal.data() + at, held.data(), size);
                for (int i = 0; i < size; ++i)
                    ASSERT_EQ(bits(single->process(signal[static_cast<size_t>(at + i)])),
                              bits(held[static_cast<size_t>(i)]))
                        << "sample " << at + i;
                at += size;
            }
            expectSameMaxFilter(*single, *block);
        }
}

TEST(LimiterBlockForms, OnyrPassBlocksMatchSampleBySample)
{
    struct Case
    {
        bool useMaxFilter;
        bool smoothing;
        float link;
        int lookahead;
        int laterLookahead; // from the second half on: a window of a new length is rebuilt
    };
    const Case cases[] = {
        {false, false, 0.0f, 33, 33},   {false, true, 0.5f, 33, 200}, {false, false, 1.0f, 1, 2882},
        {false, false, 0.3f, 5000, 12}, {true, false, 0.0f, 33, 33},  {true, true, 0.7f, 12, 600},
    };
    const auto left = programme(1200, 11u);
    const auto right = programme(1200, 12u);
    const float gain = 1.7f;
    const float threshold = 0.8f;
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message()
                         << "max filter " << c.useMaxFilter << " smoothing " << c.smoothing << " link " << c.link
                         << " look-ahead " << c.lookahead << "/" << c.laterLookahead);
            auto single = std::make_unique<OnyrSlot>();
            auto block = std::make_unique<OnyrSlot>();
            prepareSlot(*single);
            prepareSlot(*block);
            int at = 0;
            int call = 0;
            for (int size : kCallSizes)
            {
                const int lookahead = call++ < 7 ? c.lookahead : c.laterLookahead;
                std::vector<float> gl(static_cast<size_t>(size));
                std::vector<float> gr(static_cast<size_t>(size));
                onyrPassBlock(left.data() + at, right.data() + at, gain, size, threshold, c.link, lookahead, *block,
                              c.smoothing, c.useMaxFilter, gl.data(), gr.data());
                for (int i = 0; i < size; ++i)
                {
                    const auto k = static_cast<size_t>(at + i);
                    const PassResult r = onyrPass(StereoSample{gain * left[k], gain * right[k]}, threshold, c.link,
                                                  lookahead, *single, c.smoothing, c.useMaxFilter);
                    ASSERT_EQ(bits(r.left), bits(gl[static_cast<size_t>(i)])) << "sample " << at + i;
                    ASSERT_EQ(bits(r.right), bits(gr[static_cast<size_t>(i)])) << "sample " << at + i;
                }
                at += size;
            }
            expectSameSlot(*single, *block);
        }
}

TEST(LimiterBlockForms, OnyrBandLaneBlocksMatchSampleBySample)
{
    struct Case
    {
        bool useMaxFilter;
        bool perBandTiming;
        bool smoothing;
        float link;
        int lookahead;
        int laterLookahead;
    };
    const Case cases[] = {
        {false, false, false, 0.0f, 33, 33}, {false, true, true, 0.6f, 33, 400}, {false, false, false, 1.0f, 1, 2882},
        {true, false, false, 0.0f, 33, 33},  {true, false, true, 0.4f, 20, 20},  {true, true, false, 0.9f, 64, 10},
    };
    const int frames = 1200;
    std::vector<MBInputs> inputs(static_cast<size_t>(frames));
    auto thresholds = std::make_unique<float[][4]>(static_cast<size_t>(frames));
    for (int j = 0; j < 8; ++j)
    {
        const auto band = programme(frames, 100u + static_cast<uint32_t>(j));
        for (int i = 0; i < frames; ++i)
            inputs[static_cast<size_t>(i)].band[j / 2][j % 2] = band[static_cast<size_t>(i)];
    }
    for (int i = 0; i < frames; ++i)
        for (int b = 0; b < 4; ++b)
            thresholds[i][b] =
                0.4f + 0.1f * static_cast<float>(b) + 0.05f * std::sin(0.003f * static_cast<float>(i * (b + 1)));
    thresholds[400][2] = 0.0f; // a division by zero: the detector is taken as 0

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "max filter " << c.useMaxFilter << " per band " << c.perBandTiming
                                        << " smoothing " << c.smoothing << " link " << c.link << " look-ahead "
                                        << c.lookahead << "/" << c.laterLookahead);
        auto single = std::make_unique<OnyrSlot>();
        auto block = std::make_unique<OnyrSlot>();
        prepareSlot(*single);
        prepareSlot(*block);
        int at = 0;
        int call = 0;
        for (int size : kCallSizes)
        {
            const int lookahead = call++ < 7 ? c.lookahead : c.laterLookahead;
            std::vector<MBPassResult> out(static_cast<size_t>(size));
            onyrLanesBlock(inputs.data() + at, thresholds.get() + at, size, c.link, lookahead, *block, c.smoothing,
                           c.useMaxFilter, c.perBandTiming, out.data());
            for (int i = 0; i < size; ++i)
            {
                const auto k = static_cast<size_t>(at + i);
                MBPassResult r{};
                onyrLanes(inputs[k], thresholds[k], c.link, lookahead, *single, c.smoothing, c.useMaxFilter,
                          c.perBandTiming, r);
                for (int b = 0; b < 4; ++b)
                    for (int ch = 0; ch < 2; ++ch)
                        ASSERT_EQ(bits(r.gain[b][ch]), bits(out[static_cast<size_t>(i)].gain[b][ch]))
                            << "sample " << at + i << " band " << b << " channel " << ch;
            }
            at += size;
        }
        expectSameSlot(*single, *block);
    }
}
