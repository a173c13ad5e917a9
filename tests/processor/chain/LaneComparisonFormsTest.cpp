// The processor's comparison of lane A with the audible output, four samples at a time, against
// the sample-by-sample loop it stands for, bit for bit: the three maxima and the double sum of
// squared differences, over lengths around the vector width, hostile values (NaN on either side,
// infinities, -0, subnormals, differences that overflow) and figures carried over from a
// previous channel.

#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Difference = ONYRLimiterAudioProcessor::LaneDifference;

/** The comparison as one loop over the samples. */
void sampleBySample(const float* w, const float* l, int n, Difference& d)
{
    for (int k = 0; k < n; ++k)
    {
        const float x = w[k] - l[k];
        d.maxDifference = std::max(d.maxDifference, std::abs(x));
        d.workPeak = std::max(d.workPeak, std::abs(w[k]));
        d.lanePeak = std::max(d.lanePeak, std::abs(l[k]));
        d.sumSquares += static_cast<double>(x) * x;
    }
}

void expectSame(const Difference& a, const Difference& b, const std::string& label)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(a.maxDifference), std::bit_cast<uint32_t>(b.maxDifference)) << label;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.workPeak), std::bit_cast<uint32_t>(b.workPeak)) << label;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.lanePeak), std::bit_cast<uint32_t>(b.lanePeak)) << label;
    EXPECT_EQ(std::bit_cast<uint64_t>(a.sumSquares), std::bit_cast<uint64_t>(b.sumSquares)) << label;
}

enum class Hostility
{
    none,         // two close signals, as lane A and the output are
    nanInWork,    // a NaN now and then in the output
    nanInLane,    // and in the lane
    infinities,   // infinities on both sides, once the same one (inf - inf)
    zerosAndTiny, // -0, +0 and subnormals, with equal samples on both sides
    overflowing,  // differences of opposite large values that round to infinity
};

struct Case
{
    const char* name;
    Hostility hostility;
    int length;
};

void fill(std::vector<float>& w, std::vector<float>& l, Hostility h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < w.size(); ++k)
    {
        w[k] = u(rng);
        l[k] = w[k] + 0.001f * u(rng);
        switch (h)
        {
            case Hostility::none: break;
            case Hostility::nanInWork:
                if (k % 5 == 2)
                    w[k] = nan;
                break;
            case Hostility::nanInLane:
                if (k % 7 == 0)
                    l[k] = -nan;
                break;
            case Hostility::infinities:
                if (k % 6 == 1)
                    w[k] = inf;
                if (k % 9 == 4)
                    l[k] = -inf;
                if (k == 10)
                    w[k] = l[k] = inf;
                break;
            case Hostility::zerosAndTiny:
                w[k] = k % 3 == 0 ? -0.0f : k % 3 == 1 ? std::numeric_limits<float>::denorm_min() * (float) k : 0.0f;
                l[k] = k % 4 == 0 ? w[k] : -w[k];
                break;
            case Hostility::overflowing:
                w[k] = 3.0e38f * (k % 2 == 0 ? 1.0f : -1.0f);
                l[k] = -w[k] * u(rng);
                break;
        }
    }
}
} // namespace

TEST(LaneComparisonForms, FourAtATimeMatchesTheSampleLoopBitForBit)
{
    const Case cases[] = {
        {"plain", Hostility::none, 512},
        {"plain, odd", Hostility::none, 509},
        {"plain, short", Hostility::none, 3},
        {"plain, one vector", Hostility::none, 4},
        {"plain, one more", Hostility::none, 5},
        {"empty", Hostility::none, 0},
        {"one sample", Hostility::none, 1},
        {"NaN in the output", Hostility::nanInWork, 130},
        {"NaN in the lane", Hostility::nanInLane, 67},
        {"infinities", Hostility::infinities, 64},
        {"zeros and subnormals", Hostility::zerosAndTiny, 61},
        {"overflowing differences", Hostility::overflowing, 38},
    };
    // Carried figures: a fresh comparison, and one that goes on from an earlier channel.
    const Difference carried[] = {{}, {0.25f, 0.75f, 0.5f, 3.5}};
    unsigned seed = 5;
    for (const auto& c : cases)
        for (const auto& start : carried)
        {
            std::vector<float> work((size_t) c.length), lane((size_t) c.length);
            fill(work, lane, c.hostility, ++seed);
            // At every offset into the rows, so that the four-sample steps meet every alignment.
            for (int offset = 0; offset < 4 && offset <= c.length; ++offset)
            {
                Difference expected = start;
                sampleBySample(work.data() + offset, lane.data() + offset, c.length - offset, expected);
                for (const bool wide : {false, true}) // the 128-bit form, and the 256-bit one where there is one
                {
                    Difference got = start;
                    ONYRLimiterAudioProcessor::accumulateLaneDifference(work.data() + offset, lane.data() + offset,
                                                                        c.length - offset, got, wide);
                    expectSame(got, expected,
                               std::string(c.name) + ", offset " + std::to_string(offset)
                                   + (start.sumSquares != 0.0 ? ", carried" : "") + (wide ? ", wide" : ""));
                }
            }
        }
}

TEST(LaneComparisonForms, TwoChannelsTakenInTurnMatchOneLoopOverBoth)
{
    // The processor takes the channels one after the other into the same figures.
    std::vector<float> work[2] = {std::vector<float>(333), std::vector<float>(333)};
    std::vector<float> lane[2] = {std::vector<float>(333), std::vector<float>(333)};
    fill(work[0], lane[0], Hostility::none, 77);
    fill(work[1], lane[1], Hostility::nanInLane, 78);
    Difference expected, got, gotWide;
    for (int c = 0; c < 2; ++c)
    {
        sampleBySample(work[c].data(), lane[c].data(), 333, expected);
        ONYRLimiterAudioProcessor::accumulateLaneDifference(work[c].data(), lane[c].data(), 333, got, false);
        ONYRLimiterAudioProcessor::accumulateLaneDifference(work[c].data(), lane[c].data(), 333, gotWide, true);
    }
    expectSame(got, expected, "two channels");
    expectSame(gotWide, expected, "two channels, wide");
    EXPECT_GT(got.maxDifference, 0.0f);
    EXPECT_TRUE(std::isnan(got.sumSquares)); // a NaN difference reaches the sum, as before
}
