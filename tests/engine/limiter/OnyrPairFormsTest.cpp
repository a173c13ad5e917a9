// The paired forms of the Onyr pass 1, which run a stereo pair's two channels side by side,
// against the single forms: a pair of max filters against two filters run sample by sample, and
// the Onyr pass block and band lanes against their per-sample forms. Bit for bit, outputs and
// state, where the two channels differ: settings, hostile samples in one channel only, a
// smoothing filter that overflows and is cleared in one channel only, filters out of step.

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

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

/** A deterministic signal in about ±3 with a swelling envelope and a silent stretch. */
std::vector<float> noise(int frames, uint32_t seed)
{
    return limitertest::swellingNoise(frames, seed, 0.2f, 0.8f, 0.013f, 500, 580);
}

/** Call sizes: single samples, sizes either side of the internal chunks, long calls. */
constexpr int kCallSizes[] = {1, 2, 5, 31, 32, 33, 63, 64, 65, 127, 3, 200, 1, 17, 300, 64};

constexpr int totalFrames()
{
    int total = 0;
    for (int size : kCallSizes)
        total += size;
    return total;
}
constexpr int kFrames = totalFrames();

void expectSameMaxFilter(const MaxFilter& a, const MaxFilter& b, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_EQ(a.writeIndex, b.writeIndex);
    EXPECT_EQ(a.holdCounter, b.holdCounter);
    EXPECT_EQ(bits(a.heldValue), bits(b.heldValue));
    EXPECT_EQ(a.counter, b.counter);
    EXPECT_EQ(a.peaks.count, b.peaks.count);
    EXPECT_EQ(a.peaks.window, b.peaks.window);
    EXPECT_EQ(bits(a.peaks.prefix[0]), bits(b.peaks.prefix[0]));
    EXPECT_EQ(0, std::memcmp(a.peaks.history, b.peaks.history, sizeof(a.peaks.history)));
    EXPECT_EQ(0, std::memcmp(a.input, b.input, sizeof(a.input)));
}

} // namespace

TEST(OnyrPairForms, MaxFilterPairsMatchTwoFiltersRunAlone)
{
    struct Filter
    {
        int length;
        int hold;
        int window; // -1: as configured
    };
    struct Case
    {
        const char* name;
        Filter first;
        Filter second;
        int stride;
        int lead;        // samples the second filter takes alone first (out of step when not 0)
        int laterWindow; // from the call at kWindowChangeCall on, both windows (0: unchanged)
    };
    constexpr int kWindowChangeCall = 9;
    const Case cases[] = {
        {"alike", {30, 4, -1}, {30, 4, -1}, 2, 0, 0},
        {"alike in rows of eight", {24, 3, -1}, {24, 3, -1}, 8, 0, 0},
        {"holds differ", {40, 1, -1}, {40, 25, -1}, 2, 0, 0},
        {"hold longer than the window", {16, 64, -1}, {16, 2, -1}, 8, 0, 0},
        {"window of one", {1, 1, -1}, {1, 1, -1}, 2, 0, 0},
        {"longest window", {4096, 10, -1}, {4096, 10, -1}, 2, 0, 0},
        {"window shorter than the ring", {64, 5, 12}, {64, 9, 12}, 2, 0, 0},
        {"window changes mid-run", {30, 4, -1}, {30, 6, -1}, 2, 0, 50},
        {"lengths differ", {30, 4, -1}, {45, 4, -1}, 2, 0, 0},
        {"one window off", {30, 4, 0}, {30, 4, -1}, 8, 0, 0},
        {"second one ahead", {30, 4, -1}, {30, 4, -1}, 2, 7, 0},
        {"ahead by a whole window", {30, 4, -1}, {30, 4, -1}, 2, 30, 0},
    };
    // Both channels: NaN, infinities, negative and silent samples, at different places.
    auto left = noise(kFrames + 64, 3u);
    auto right = noise(kFrames + 64, 4u);
    left[40] = kNaN;
    right[90] = kNaN;
    left[300] = kInf;
    right[301] = -kInf;
    right[302] = 3.0e38f;
    left[700] = -0.0f;

    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(c.name);
            auto pair = std::make_unique<MaxFilter[]>(2);
            auto alone = std::make_unique<MaxFilter[]>(2);
            const Filter settings[2] = {c.first, c.second};
            for (int f = 0; f < 2; ++f)
                for (MaxFilter* m : {&pair[f], &alone[f]})
                {
                    m->configure(settings[f].length, settings[f].hold);
                    if (settings[f].window >= 0)
                        m->window = settings[f].window;
                }
            for (int k = 0; k < c.lead; ++k)
            {
                pair[1].process(right[static_cast<size_t>(kFrames + k)]);
                alone[1].process(right[static_cast<size_t>(kFrames + k)]);
            }
            int at = 0;
            int call = 0;
            for (int size : kCallSizes)
            {
                if (call++ == kWindowChangeCall && c.laterWindow > 0)
                    for (int f = 0; f < 2; ++f)
                    {
                        pair[f].window = c.laterWindow;
                        alone[f].window = c.laterWindow;
                    }
                std::vector<float> x(static_cast<size_t>(size * c.stride), 99.0f);
                std::vector<float> held(x.size(), -1.0f);
                for (int i = 0; i < size; ++i)
                {
                    x[static_cast<size_t>(i * c.stride)] = left[static_cast<size_t>(at + i)];
                    x[static_cast<size_t>(i * c.stride + 1)] = right[static_cast<size_t>(at + i)];
                }
                if (c.stride == 2)
                    processMaxFilterPair<2>(pair[0], pair[1], x.data(), held.data(), size);
                else
                    processMaxFilterPair<8>(pair[0], pair[1], x.data(), held.data(), size);
                for (int i = 0; i < size; ++i)
                {
                    const auto k = static_cast<size_t>(at + i);
                    ASSERT_EQ(bits(alone[0].process(left[k])), bits(held[static_cast<size_t>(i * c.stride)]))
                        << "first, sample " << at + i;
                    ASSERT_EQ(bits(alone[1].process(right[k])), bits(held[static_cast<size_t>(i * c.stride + 1)]))
                        << "second, sample " << at + i;
                    // The places between the pairs are left alone.
                    for (int j = 2; j < c.stride; ++j)
                        ASSERT_EQ(-1.0f, held[static_cast<size_t>(i * c.stride + j)]);
                }
                at += size;
            }
            expectSameMaxFilter(alone[0], pair[0], "first");
            expectSameMaxFilter(alone[1], pair[1], "second");
        }
}

namespace
{

/** A slot whose two channels differ in their envelope times, smoothing and max filters. The
    left channel's smoothing passes twice its input straight through, so that a sample near the
    largest float overflows it (and clears it) while the right one's, 0.02 of it, does not. */
void prepareSlot(OnyrSlot& slot, int leftHold, int rightHold)
{
    for (int k = 0; k < 8; ++k)
    {
        slot.envelope[k].attack = 0.15f + 0.07f * static_cast<float>(k);
        slot.envelope[k].release = 0.999f - 0.0007f * static_cast<float>(k);
        slot.smoothing[k] = SmoothingBiquad{0.02f, 0.04f, 0.02f, -1.56f, 0.64f, 0.0f, 0.0f};
    }
    slot.smoothing[0].b0 = 2.0f;
    slot.maxFilter[0].configure(30, leftHold);
    slot.maxFilter[1].configure(30, rightHold);
    for (int j = 0; j < 8; ++j)
        slot.lanes[j].maxFilter.configure(j == 5 ? 19 : 24, j % 2 == 0 ? leftHold : rightHold);
}

void expectSameSlot(const OnyrSlot& a, const OnyrSlot& b)
{
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(testing::Message() << "lane " << k);
        EXPECT_EQ(bits(a.detector[k]), bits(b.detector[k]));
        EXPECT_EQ(bits(a.envelope[k].level), bits(b.envelope[k].level));
        EXPECT_EQ(bits(a.smoothing[k].z1), bits(b.smoothing[k].z1));
        EXPECT_EQ(bits(a.smoothing[k].z2), bits(b.smoothing[k].z2));
        EXPECT_EQ(a.lanes[k].writeIndex, b.lanes[k].writeIndex);
        EXPECT_EQ(0, std::memcmp(a.lanes[k].ring, b.lanes[k].ring, sizeof(a.lanes[k].ring)));
        expectSameMaxFilter(a.lanes[k].maxFilter, b.lanes[k].maxFilter, "band lane");
    }
    EXPECT_EQ(a.warmUp, b.warmUp);
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c);
        EXPECT_EQ(a.front.writeIndex[c], b.front.writeIndex[c]);
        EXPECT_EQ(0, std::memcmp(a.front.ring[c], b.front.ring[c], sizeof(a.front.ring[c])));
        expectSameMaxFilter(a.maxFilter[c], b.maxFilter[c], "full band");
    }
    EXPECT_EQ(a.frontMax.window, b.frontMax.window);
    EXPECT_EQ(a.frontMax.count, b.frontMax.count);
    EXPECT_EQ(0, std::memcmp(a.frontMax.prefix, b.frontMax.prefix, sizeof(a.frontMax.prefix)));
    EXPECT_EQ(0, std::memcmp(a.frontMax.history, b.frontMax.history, sizeof(a.frontMax.history)));
    EXPECT_EQ(a.bandMax.window, b.bandMax.window);
    EXPECT_EQ(a.bandMax.count, b.bandMax.count);
}

/** The stereo programme: hostile samples in one channel at a time, and (at kBurst, left only) a
    sample that overflows the left smoothing filter after the pass's gain and threshold. */
constexpr int kBurst = 900;
static_assert(kBurst < kFrames);

void stereoProgramme(std::vector<float>& left, std::vector<float>& right)
{
    left = noise(kFrames, 21u);
    right = noise(kFrames, 22u);
    left[9] = kNaN; // within the warm-up
    right[70] = kNaN;
    left[150] = kInf;
    right[151] = -kInf;
    right[400] = kNaN;
    left[401] = -kInf;
    right[402] = 1.0e38f;
    left[kBurst] = 1.5e38f;
}

} // namespace

TEST(OnyrPairForms, OnyrPassBlocksMatchSampleBySampleWithChannelsApart)
{
    struct Case
    {
        bool useMaxFilter;
        bool smoothing;
        float link;
        float threshold;
        int lookahead;
        int laterLookahead; // from the call at kLaterCall on
        int leftHold;
        int rightHold;
    };
    constexpr int kLaterCall = 8;
    const Case cases[] = {
        {false, false, 0.0f, 0.8f, 33, 33, 4, 4},    {false, true, 0.0f, 0.8f, 33, 250, 4, 4},
        {false, true, 0.6f, 0.8f, 2, 1, 4, 4},       {false, false, 1.0f, 0.8f, 2882, 40, 4, 4},
        {false, true, 0.3f, 0.8f, 5000, 3000, 4, 4}, {true, false, 0.0f, 0.8f, 33, 33, 4, 9},
        {true, true, 0.8f, 0.8f, 12, 700, 2, 20},    {true, true, 0.0f, 0.8f, 33, 33, 6, 6},
        {false, false, 0.5f, 0.0f, 20, 20, 4, 4},    {true, true, 0.5f, 1.0e-30f, 20, 20, 4, 4},
        {false, true, 0.9f, -0.5f, 20, 20, 4, 4},
    };
    std::vector<float> left, right;
    stereoProgramme(left, right);
    const float gain = 1.7f;
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message()
                         << "max filter " << c.useMaxFilter << " smoothing " << c.smoothing << " link " << c.link
                         << " threshold " << c.threshold << " look-ahead " << c.lookahead << "/" << c.laterLookahead
                         << " holds " << c.leftHold << "/" << c.rightHold);
            auto single = std::make_unique<OnyrSlot>();
            auto block = std::make_unique<OnyrSlot>();
            prepareSlot(*single, c.leftHold, c.rightHold);
            prepareSlot(*block, c.leftHold, c.rightHold);
            bool leftCleared = false;
            int at = 0;
            int call = 0;
            for (int size : kCallSizes)
            {
                const int lookahead = call++ < kLaterCall ? c.lookahead : c.laterLookahead;
                std::vector<float> gl(static_cast<size_t>(size));
                std::vector<float> gr(static_cast<size_t>(size));
                onyrPassBlock(left.data() + at, right.data() + at, gain, size, c.threshold, c.link, lookahead, *block,
                              c.smoothing, c.useMaxFilter, gl.data(), gr.data());
                for (int i = 0; i < size; ++i)
                {
                    const auto k = static_cast<size_t>(at + i);
                    const PassResult r = onyrPass(StereoSample{gain * left[k], gain * right[k]}, c.threshold, c.link,
                                                  lookahead, *single, c.smoothing, c.useMaxFilter);
                    if (at + i == kBurst)
                        leftCleared = single->smoothing[0].z1 == 0.0f && single->smoothing[1].z1 != 0.0f;
                    ASSERT_EQ(bits(r.left), bits(gl[static_cast<size_t>(i)])) << "sample " << at + i;
                    ASSERT_EQ(bits(r.right), bits(gr[static_cast<size_t>(i)])) << "sample " << at + i;
                }
                at += size;
            }
            expectSameSlot(*single, *block);
            // The burst reaches the left smoothing filter (and clears it alone) where the detector
            // divides by the usual threshold and no infinity (the last at 401) is still in the window.
            if (c.smoothing && c.threshold == 0.8f && (c.useMaxFilter || c.laterLookahead < kBurst - 401))
            {
                EXPECT_TRUE(leftCleared);
            }
        }
}

TEST(OnyrPairForms, BandLaneBlocksMatchSampleBySampleWithChannelsApart)
{
    struct Case
    {
        bool useMaxFilter;
        bool perBandTiming;
        bool smoothing;
        float link;
        int leftHold;
        int rightHold;
    };
    // Lane 5 has a max filter of its own length: with per-band timing its band's pair is out of
    // step and runs its filters one at a time, the other bands side by side.
    const Case cases[] = {
        {true, false, false, 0.0f, 3, 3}, {true, false, true, 0.7f, 2, 11}, {true, true, false, 0.0f, 3, 3},
        {true, true, true, 0.5f, 5, 1},   {false, true, true, 0.5f, 3, 3},
    };
    constexpr int kCallFrames = 800;
    std::vector<MBInputs> inputs(static_cast<size_t>(kCallFrames));
    auto thresholds = std::make_unique<float[][4]>(static_cast<size_t>(kCallFrames));
    for (int j = 0; j < 8; ++j)
    {
        auto band = noise(kCallFrames, 200u + static_cast<uint32_t>(j));
        band[static_cast<size_t>(30 + 40 * j)] = j % 3 == 0 ? kNaN : (j % 3 == 1 ? kInf : -kInf);
        for (int i = 0; i < kCallFrames; ++i)
            inputs[static_cast<size_t>(i)].band[j / 2][j % 2] = band[static_cast<size_t>(i)];
    }
    for (int i = 0; i < kCallFrames; ++i)
        for (int b = 0; b < 4; ++b)
            thresholds[i][b] = 0.5f + 0.1f * static_cast<float>(b);
    const int callSizes[] = {1, 7, 31, 32, 33, 64, 100, 3, 250, 279};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "max filter " << c.useMaxFilter << " per band " << c.perBandTiming
                                        << " smoothing " << c.smoothing << " link " << c.link << " holds " << c.leftHold
                                        << "/" << c.rightHold);
        auto single = std::make_unique<OnyrSlot>();
        auto block = std::make_unique<OnyrSlot>();
        prepareSlot(*single, c.leftHold, c.rightHold);
        prepareSlot(*block, c.leftHold, c.rightHold);
        int at = 0;
        for (int size : callSizes)
        {
            std::vector<MBPassResult> out(static_cast<size_t>(size));
            onyrLanesBlock(inputs.data() + at, thresholds.get() + at, size, c.link, 48, *block, c.smoothing,
                           c.useMaxFilter, c.perBandTiming, out.data());
            for (int i = 0; i < size; ++i)
            {
                const auto k = static_cast<size_t>(at + i);
                MBPassResult r{};
                onyrLanes(inputs[k], thresholds[k], c.link, 48, *single, c.smoothing, c.useMaxFilter, c.perBandTiming,
                          r);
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
