/*
 * Checks the four-band crossover from its installed coefficients up to the levels it measures in
 * the bands. A filter is prepared for a rate and then either read back through getEdges or fed
 * samples through process or processSample. New edges, resets and updates are requests that the
 * next processing call picks up, so tests that change edges run a silent sample before reading
 * coefficients. Where memory matters, a second filter runs in step on the same input as the
 * reference.
 */
#include "processor/chain/OnyrCrossoverFilter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A section's coefficients as (b0, b1, b2, a1, a2). */
std::array<float, 5> raw(const onyr::XoSection& s)
{
    return {s.b0, s.b1, s.b2, s.a1, s.a2};
}

// Gain of one band at a frequency, measured on a steady sine.
double bandGain(double rate, double freq, int band)
{
    // One second is fed one sample at a time, matching the block size of 1 given to prepare, and
    // only channel 0 is measured.
    OnyrCrossoverFilter x;
    x.prepare(rate, 1);
    juce::AudioBuffer<float> in(2, 1);
    std::array<juce::AudioBuffer<float>, 4> bands;
    const int n = (int) rate;
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const float s = (float) std::sin(2.0 * juce::MathConstants<double>::pi * freq * i / rate);
        in.setSample(0, 0, s);
        in.setSample(1, 0, s);
        x.process(in, bands);
        // The first half second is left out of the sum so that the filter's start-up transient
        // does not colour the level.
        if (i > n / 2)
        {
            const double v = bands[(size_t) band].getSample(0, 0);
            sum += v * v;
            ++count;
        }
    }
    // A unit sine has a mean square of 0.5, so dividing by 0.5 makes an unchanged sine read 0 dB.
    return 10.0 * std::log10(sum / count / 0.5);
}
} // namespace

TEST(OnyrCrossoverFilter, TableRatesUseTheStoredSections)
{
    OnyrCrossoverFilter x;
    x.prepare(48000.0, 512);
    const auto& e = x.getEdges();
    // The tolerance is smaller than the spacing of floats near 0.0001 (about 7e-12), so this
    // demands the exact stored value.
    EXPECT_NEAR(raw(e[0].lowPass2[0])[0], 0.000108058084f, 1e-12f);
    EXPECT_NEAR(raw(e[0].lowPass2[0])[3], -1.97038293f, 1e-7f);
    EXPECT_NEAR(raw(e[0].lowPass2[0])[4], 0.970815122f, 1e-7f);
    // Edge 2 is at 4000 Hz: K = tan(pi * 4000 / 48000) = 0.267949, so b0 = 1 / (1 + K) = 0.788675
    // and a1 = (K - 1) / (K + 1) = -0.57735.
    EXPECT_NEAR(raw(e[2].highPass1[1])[0], 0.788675129f, 1e-7f);
    EXPECT_NEAR(raw(e[2].highPass1[1])[3], -0.577350259f, 1e-7f);
    EXPECT_EQ(raw(e[2].highPass1[1])[4], 0.0f);
    EXPECT_EQ(raw(e[0].lowPass2[0]), raw(e[0].lowPass2[1])); // one set for both channels

    // 48000.5 Hz still uses the table; edges written at a table rate have no effect.
    OnyrCrossoverFilter y;
    y.prepare(48000.5, 512);
    y.setCrossoverFrequencies(300.0f, 900.0f, 5000.0f);
    juce::AudioBuffer<float> in(2, 1);
    in.clear();
    std::array<juce::AudioBuffer<float>, 4> bands;
    y.process(in, bands);
    // Had the 300 Hz edge been taken, b0 would be near 0.000375 instead.
    EXPECT_FLOAT_EQ(raw(y.getEdges()[0].lowPass2[0])[0], 0.000108058084f);

    OnyrCrossoverFilter z;
    z.prepare(44100.0, 512);
    EXPECT_NEAR(raw(z.getEdges()[1].highPass2[0])[0], 0.922561288f, 1e-7f);
    EXPECT_NEAR(raw(z.getEdges()[1].highPass2[0])[1], -1.84512258f, 1e-6f);
}

TEST(OnyrCrossoverFilter, OtherRatesAreDesignedWithEdgeLimits)
{
    // 48001 Hz and 32000 Hz take the run-time design; an edge of 10 Hz becomes 20 Hz.
    OnyrCrossoverFilter a, b;
    a.prepare(48001.0, 1);
    b.prepare(32000.0, 1);
    // A rate 1 Hz off moves b0 by only about 4 parts in 100000, hence an exact inequality rather
    // than a tolerance.
    EXPECT_NE(raw(a.getEdges()[0].lowPass2[0])[0], 0.000108058084f);
    b.setCrossoverFrequencies(10.0f, 800.0f, 20000.0f);
    juce::AudioBuffer<float> in(2, 1);
    in.clear();
    std::array<juce::AudioBuffer<float>, 4> bands;
    b.process(in, bands);
    const float K20 = std::tan(3.1415927f * 20.0f / 32000.0f);
    EXPECT_NEAR(raw(b.getEdges()[0].lowPass1[0])[0], K20 / (K20 + 1.0f), 1e-7f);
    // 20000 Hz lies above half the rate, so the edge is held at 0.45 * 32000 = 14400 Hz; K is then
    // about 6.314 and b0 about 0.1367.
    const float Kcap = std::tan(3.1415927f * (float) (0.45 * 32000.0) / 32000.0f);
    EXPECT_NEAR(raw(b.getEdges()[2].highPass1[0])[0], 1.0f / (Kcap + 1.0f), 1e-6f);
}

TEST(OnyrCrossoverFilter, BandsAreSixDbDownAtTheEdgesAndSplitTheSpectrum)
{
    // At its edge the second-order section and its first-order partner each lose 3.01 dB, which
    // adds up to 6.02 dB. The outer bands are used because a single edge shapes each of them.
    EXPECT_NEAR(bandGain(48000.0, 160.0, 0), -6.02, 0.1);
    EXPECT_NEAR(bandGain(48000.0, 4000.0, 3), -6.02, 0.1);
    EXPECT_GT(bandGain(48000.0, 2000.0, 2), -3.0);
    // The slope is third order, about 18 dB per octave: 2000 Hz is 3.6 octaves above 160 Hz, so
    // roughly 66 dB down.
    EXPECT_LT(bandGain(48000.0, 2000.0, 0), -40.0);
    EXPECT_LT(bandGain(48000.0, 60.0, 3), -60.0);
}

TEST(OnyrCrossoverFilter, ChannelsEmptyInputAndRequests)
{
    OnyrCrossoverFilter x;
    x.prepare(48000.0, 1);
    std::array<juce::AudioBuffer<float>, 4> bands;

    // Three channels: the third is copied unfiltered into every band; mono yields mono bands.
    juce::AudioBuffer<float> three(3, 1);
    three.setSample(0, 0, 1.0f), three.setSample(1, 0, 1.0f), three.setSample(2, 0, 0.7f);
    x.process(three, bands);
    for (auto& b : bands)
    {
        ASSERT_EQ(b.getNumChannels(), 3);
        EXPECT_FLOAT_EQ(b.getSample(2, 0), 0.7f);
    }
    juce::AudioBuffer<float> mono(1, 1), empty(2, 0);
    x.process(mono, bands);
    EXPECT_EQ(bands[0].getNumChannels(), 1);
    x.process(empty, bands);
    EXPECT_EQ(bands[3].getNumSamples(), 0);

    // A reset request clears memory: a constant input then rebuilds from zero memory, exactly as
    // a fresh filter does. An update with the same rate leaves memory alone and allocates nothing.
    juce::AudioBuffer<float> dc(2, 1);
    dc.setSample(0, 0, 0.5f), dc.setSample(1, 0, 0.5f);
    OnyrCrossoverFilter fresh;
    fresh.prepare(48000.0, 1);
    for (int i = 0; i < 100; ++i)
        x.process(dc, bands);
    x.resetPending = true;
    x.coefficientUpdatePending = true;
    std::array<juce::AudioBuffer<float>, 4> freshBands;
    // Sized before the allocation scope opens, so that the first call on the fresh filter has no
    // need to grow its bands inside the counted stretch.
    for (auto& b : freshBands)
        b.setSize(2, 1);
    tessaly::test::AllocationScope scope;
    for (int i = 0; i < 10; ++i)
    {
        x.process(dc, bands);
        fresh.process(dc, freshBands);
        for (int b = 0; b < 4; ++b)
            EXPECT_FLOAT_EQ(bands[(size_t) b].getSample(0, 0), freshBands[(size_t) b].getSample(0, 0));
    }
    // The low band is still climbing towards 0.5 here, so kept memory gives a slightly higher next
    // value. Cleared memory would drop it to about 0.5 * 0.000108 * 0.0104 = 5.6e-7.
    const float before = bands[0].getSample(0, 0);
    x.coefficientUpdatePending = true;
    x.process(dc, bands);
    EXPECT_GT(bands[0].getSample(0, 0), before * 0.99f);
    EXPECT_EQ(scope.count(), 0u);
}

TEST(OnyrCrossoverFilter, PerSampleFormMatchesTheBufferForm)
{
    OnyrCrossoverFilter a, b;
    a.prepare(44100.0, 1);
    b.prepare(44100.0, 1);
    const auto noise = tessaly::test::noise(2000, 9, 1.0);
    juce::AudioBuffer<float> in(2, 1);
    std::array<juce::AudioBuffer<float>, 4> bands;
    std::array<float, 8> fast{};
    for (int i = 0; i < 2000; ++i)
    {
        // The right channel differs in sign and size, so swapped or mixed channels would show.
        const float l = (float) noise[(size_t) i], r = -0.5f * l;
        // Both filters get the request before the same sample; serving it one sample apart would
        // break the exact match below.
        if (i == 700)
            a.requestResetAndUpdate(), b.requestResetAndUpdate();
        in.setSample(0, 0, l);
        in.setSample(1, 0, r);
        a.process(in, bands);
        b.processSample(l, r, fast);
        for (int band = 0; band < 4; ++band)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(bands[(size_t) band].getSample(c, 0), fast[(size_t) (2 * band + c)]) << i;
    }
}
