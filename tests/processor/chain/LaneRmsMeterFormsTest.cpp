// The shadow processor's 300 ms RMS meter over blocks against a plain copy of its arithmetic: a
// ring per channel, each sum adding v * v - old * old frame by frame, a non-finite sample taken
// as silence. The block form's running sums (four channels side by side where the machine allows)
// must agree bit for bit after every block, over ring wraps, blocks longer than the window, odd
// lengths and non-finite samples, which must leave every sum finite.

#include "processor/chain/OnyrLimiterShadowProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Meter = OnyrLimiterShadowProcessor::LaneLocalRmsMeter;

struct PlainMeter
{
    std::vector<float> rings[4];
    double sums[4] = {};
    int window = 0;
    int writeIndex = 0;

    explicit PlainMeter(double rate) : window(std::max(1, (int) std::lround(0.3 * rate)))
    {
        for (auto& r : rings)
            r.assign((size_t) window, 0.0f);
    }

    void push(const float* const in[4], int n)
    {
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < 4; ++c)
            {
                const float v = std::isfinite(in[c][i]) ? in[c][i] : 0.0f;
                const double old = rings[c][(size_t) writeIndex];
                sums[c] += (double) v * v - old * old;
                rings[c][(size_t) writeIndex] = v;
            }
            writeIndex = writeIndex + 1 < window ? writeIndex + 1 : 0;
        }
    }
};

bool sameSum(double a, double b)
{
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

float sampleAt(int channel, int frame, int nonFiniteFrom)
{
    uint32_t h = (uint32_t) frame * 2246822519u + (uint32_t) channel * 3266489917u;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    const float v = (float) (h >> 8) / 16777216.0f - 0.5f;
    if (nonFiniteFrom >= 0 && frame >= nonFiniteFrom)
    {
        if (frame % 211 == (channel * 53) % 211)
            return std::numeric_limits<float>::quiet_NaN();
        if (frame % 307 == 100 + channel)
            return -std::numeric_limits<float>::infinity();
    }
    // Wide magnitudes: quiet stretches next to loud ones, so that the sums' roundings matter.
    const int band = (frame / 97 + channel) % 4;
    const float scale = band == 0 ? 1.0e-6f : band == 1 ? 1.0f : band == 2 ? 3.0e3f : 0.01f;
    return scale * v;
}

struct Case
{
    const char* name;
    double rate;
    std::vector<int> blocks;
    bool outputIsInput = false; // the bypassed lane passes its dry input as output
    int nonFiniteFrom = -1;
};
} // namespace

TEST(LaneRmsMeterForms, BlockSumsMatchThePlainArithmeticBitForBit)
{
    const Case cases[] = {
        {"30-frame window, wraps within blocks", 100.0, {1, 29, 30, 31, 64, 7, 200, 3, 4, 5, 61}},
        {"bypassed lane, output pointers the input's", 100.0, {13, 90, 1, 2, 3, 33}, true},
        {"300-frame window, odd lengths", 1000.0, {299, 1, 300, 301, 513, 1024, 5, 6, 7, 8, 1000}},
        {"44.1 kHz window, host-sized blocks", 44100.0, {512, 512, 4096, 8192, 1023, 13231, 512, 3}},
        {"48 kHz window with non-finite samples late",
         48000.0,
         {4096, 4096, 4096, 4095, 4097, 777, 16000, 9000},
         false,
         20000},
        {"30-frame window, non-finite samples from the first frame, single frames",
         100.0,
         {1, 1, 1, 1, 50, 1, 1, 1, 200, 1, 300, 1, 1},
         false,
         0},
    };
    for (const Case& c : cases)
    {
        Meter meter;
        meter.prepare(c.rate);
        PlainMeter plain(c.rate);
        ASSERT_EQ(plain.window, meter.getWindow()) << c.name;
        int frame = 0;
        for (size_t b = 0; b < c.blocks.size(); ++b)
        {
            const int n = c.blocks[b];
            std::vector<float> ch[4];
            for (int k = 0; k < 4; ++k)
            {
                ch[k].resize((size_t) n);
                for (int i = 0; i < n; ++i)
                    ch[k][(size_t) i] = sampleAt(k, frame + i, c.nonFiniteFrom);
            }
            frame += n;
            const float* in[4] = {ch[0].data(), ch[1].data(), ch[2].data(), ch[3].data()};
            if (c.outputIsInput)
            {
                in[2] = in[0];
                in[3] = in[1];
            }
            if (n == 1)
                meter.push(in[0][0], in[1][0], in[2][0], in[3][0]);
            else
                meter.pushBlock(in[0], in[1], in[2], in[3], n);
            plain.push(in, n);
            const std::string label = std::string(c.name) + ", block " + std::to_string(b);
            for (int k = 0; k < 4; ++k)
            {
                ASSERT_TRUE(std::isfinite(meter.getSum(k))) << label << ", channel " << k;
                ASSERT_TRUE(sameSum(plain.sums[k], meter.getSum(k)))
                    << label << ", channel " << k << ": " << plain.sums[k] << " against " << meter.getSum(k);
            }
            EXPECT_TRUE(meter.isValid()) << label;
        }
        // Whatever came before, the window's signal reads as a level.
        EXPECT_GT(meter.getInputRmsDb(), -100.0f) << c.name;
        EXPECT_GT(meter.getOutputRmsDb(), -100.0f) << c.name;
    }
}
