#include "processor/CrossfadingConvolver.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

/** A decaying noise response of the given length with unit energy. */
std::vector<float> decayingResponse(int taps, uint32_t seed)
{
    const auto noise = tessaly::test::noise(taps, seed, 1.0);
    std::vector<float> h((size_t) taps);
    double energy = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        h[(size_t) i] = (float) (noise[(size_t) i] * std::exp(-6.0 * i / taps));
        energy += (double) h[(size_t) i] * h[(size_t) i];
    }
    for (auto& v : h)
        v = (float) (v / std::sqrt(energy));
    return h;
}

std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (size_t k = 0; k < h.size() && k <= n; ++k)
            y[n] += (double) h[k] * x[n - k];
    return y;
}

std::vector<float> sine(int frames, double hz, double amplitude)
{
    std::vector<float> x((size_t) frames);
    for (int i = 0; i < frames; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin(2.0 * kPi * hz * i / 48000.0));
    return x;
}

float largestStep(const std::vector<float>& y, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i)
        largest = std::max(largest, std::fabs(y[i] - y[i - 1]));
    return largest;
}

/** Runs x through the convolver in calls of the given sizes, in turn. */
void run(CrossfadingConvolver& c, std::vector<float>& x, size_t from, size_t to, const std::vector<int>& calls)
{
    size_t k = 0;
    for (size_t start = from; start < to; ++k)
    {
        const int n = (int) std::min<size_t>((size_t) calls[k % calls.size()], to - start);
        c.process(x.data() + start, n);
        start += (size_t) n;
    }
}
} // namespace

TEST(CrossfadingConvolver, MatchesADirectConvolutionWithoutLatency)
{
    struct Case
    {
        int taps, maxBlock;
        std::vector<int> calls;
    };
    const Case cases[] = {
        {4096, 512, {512}},           // the stage's usual shape
        {16384, 512, {512, 512, 100}}, // a long response, and a short call
        {1000, 700, {700, 13, 350}},  // a block that is no power of two
        {3, 64, {64, 1}},             // a response shorter than a hop
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.taps);
        const auto h = decayingResponse(c.taps, 11);
        const auto noise = tessaly::test::noise(c.taps + 3000, 5, 0.5);
        std::vector<float> x(noise.begin(), noise.end());
        const auto expected = directConvolution(x, h);
        UniformConvolution response(h, c.maxBlock);
        CrossfadingConvolver convolver;
        convolver.prepare(c.maxBlock, 0); // no fade: the response is in force from the first sample
        convolver.fadeTo(&response, true);
        EXPECT_FALSE(convolver.isFading());
        run(convolver, x, 0, x.size(), c.calls);
        double largest = 0.0, peak = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            largest = std::max(largest, std::fabs(x[i] - expected[i]));
            peak = std::max(peak, std::fabs(expected[i]));
        }
        EXPECT_LE(largest, 2.0e-6 * peak) << "largest difference " << largest << " against a peak of " << peak;
    }
}

// A 1 kHz sine through a change of response at a block boundary: the unit impulse, its
// inversion delayed by 7 samples, and the unfiltered signal, each changed for another. Without
// the fade the output would jump by up to twice the amplitude; with it no sample-to-sample step
// exceeds the sine's own largest step by more than the fade's share, and the new response is in
// force exactly one fade length after the change.
TEST(CrossfadingConvolver, AResponseChangeFadesWithoutAClick)
{
    constexpr int kBlock = 512, kFade = 2400, kChangeAt = 8 * kBlock, kFrames = kChangeAt + kFade + 4 * kBlock;
    constexpr double kAmplitude = 0.5, kHz = 1000.0;
    std::vector<float> unit(1, 1.0f), inverted(8, 0.0f);
    inverted[7] = -1.0f;
    UniformConvolution a(unit, kBlock), b(inverted, kBlock);
    struct Case
    {
        const char* name;
        UniformConvolution *from, *to;
        std::vector<float> fromTaps, toTaps; // empty: unfiltered
    };
    const Case cases[] = {
        {"response to response", &a, &b, unit, inverted},
        {"unfiltered to response", nullptr, &b, {}, inverted},
        {"response to unfiltered", &b, nullptr, inverted, {}},
    };
    const float sineStep = (float) (2.0 * kAmplitude * std::sin(kPi * kHz / 48000.0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        a.reset();
        b.reset();
        auto y = sine(kFrames, kHz, kAmplitude);
        const auto x = y;
        CrossfadingConvolver convolver;
        convolver.prepare(kBlock, kFade);
        convolver.fadeTo(c.from, true);
        convolver.endFade();
        const std::vector<int> calls {kBlock};
        run(convolver, y, 0, kChangeAt, calls);
        {
            tessaly::test::AllocationScope scope;
            convolver.fadeTo(c.to, c.from == nullptr);
            run(convolver, y, kChangeAt, y.size(), calls);
            EXPECT_EQ(scope.count(), 0u);
        }
        EXPECT_FALSE(convolver.isFading());
        EXPECT_LE(largestStep(y, 1, y.size()), sineStep * 1.02f + 2.0f * (float) kAmplitude / kFade);

        const auto before = c.fromTaps.empty() ? std::vector<double>(x.begin(), x.end()) : directConvolution(x, c.fromTaps);
        const auto after = c.toTaps.empty() ? std::vector<double>(x.begin(), x.end()) : directConvolution(x, c.toTaps);
        float jump = 0.0f, differenceAfter = 0.0f;
        for (size_t i = kChangeAt; i < y.size(); ++i)
        {
            jump = std::max(jump, (float) std::fabs(after[i] - before[i]));
            if (i >= (size_t) (kChangeAt + kFade))
                differenceAfter = std::max(differenceAfter, (float) std::fabs(y[i] - after[i]));
        }
        EXPECT_GT(jump, 0.5f) << "the change would not click without the fade";
        EXPECT_LE(differenceAfter, 1.0e-6f) << "the new response is in force after the fade";
        for (size_t i = 0; i < (size_t) kChangeAt; ++i)
            ASSERT_NEAR(y[i], before[i], 1.0e-6) << "before the change, at " << i;
    }
}

TEST(CrossfadingConvolver, ANonFiniteChunkIsSilencedAndTheNextIsClean)
{
    constexpr int kBlock = 256;
    const auto h = decayingResponse(600, 3);
    UniformConvolution response(h, kBlock);
    CrossfadingConvolver convolver;
    convolver.prepare(kBlock, 0);
    convolver.fadeTo(&response, true);
    const auto noise = tessaly::test::noise(3 * kBlock, 9, 0.5);
    std::vector<float> x(noise.begin(), noise.end());
    x[kBlock + 17] = NAN;
    convolver.process(x.data(), kBlock);
    convolver.process(x.data() + kBlock, kBlock);
    convolver.process(x.data() + 2 * kBlock, kBlock);
    for (int i = kBlock; i < 2 * kBlock; ++i)
        ASSERT_EQ(x[(size_t) i], 0.0f) << i;
    // The history was cleared: the third block is the response to that block alone.
    std::vector<float> third(noise.begin() + 2 * kBlock, noise.end());
    const auto expected = directConvolution(third, h);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_NEAR(x[(size_t) (2 * kBlock + i)], expected[(size_t) i], 1.0e-5) << i;
}
