/*
 * Tests the four-band path one sample at a time: the crossover's coefficients and band sum, the
 * per-band tone multipliers and thresholds, the start and stop state machine, the recombination of
 * band gains and the band timing. The crossover's response is measured by feeding in a unit
 * impulse, collecting the output and evaluating its spectrum at single frequencies, then compared
 * with the design formula worked in double precision. The later tests drive the cache functions
 * directly, sometimes setting the cache's state by hand, because what a call does depends on the
 * state left by earlier calls.
 */
#include "engine/MultibandCrossover.h"

#include "LimiterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace onyr;

namespace
{
/** Magnitude (dB) of the band sum at frequency f, from the impulse response. */
std::vector<float> bandSumImpulse(double rate, int length)
{
    Crossover xo;
    xo.sampleRate = rate;
    xo.applyCoefficientUpdateNow();
    std::vector<float> h(static_cast<size_t>(length));
    float bands[4];
    float right[4];
    for (int i = 0; i < length; ++i)
    {
        // The impulse goes to the left channel and the sections keep memory between calls, so the
        // samples must be fed in order through one crossover.
        xo.split(i == 0 ? 1.0f : 0.0f, 0.0f, bands, right);
        h[static_cast<size_t>(i)] = bands[0] + bands[1] + bands[2] + bands[3];
    }
    return h;
}

/** The band sum of the design rule (damping sqrt 2) evaluated in double precision. */
double designedSumDb(double f, double rate)
{
    // This is a delay of one sample on the unit circle, so each biquad below becomes a plain
    // complex number at f.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / rate);
    auto biquad = [&](double b0, double b1, double b2, double a1, double a2) {
        return (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
    };
    std::complex<double> lp[3], hp[3];
    const double points[3] = {160.0, 800.0, 4000.0};
    const double c = std::sqrt(2.0);
    for (int k = 0; k < 3; ++k)
    {
        const double K = std::tan(M_PI * points[k] / rate);
        // The low and high pass pair up as a second-order section times a first-order one, sharing
        // K. At 44100 Hz and 160 Hz, K is about 0.0114, d about 87.73 and m about 0.000128, which
        // is the b0 the table test expects.
        const double n = 1.0 / (1.0 + c * K + K * K);
        const double d = 1.0 / K;
        const double m = 1.0 / (1.0 + c * d + d * d);
        const double pole = (K - 1.0) / (K + 1.0);
        lp[k] = biquad(m, 2.0 * m, m, 2.0 * m * (1.0 - d * d), (1.0 - c * d + d * d) * m)
                * biquad(K / (1.0 + K), K / (1.0 + K), 0.0, pole, 0.0);
        hp[k] = biquad(n, -2.0 * n, n, 2.0 * (K * K - 1.0) * n, (1.0 - c * K + K * K) * n)
                * biquad(1.0 / (1.0 + K), -1.0 / (1.0 + K), 0.0, pole, 0.0);
    }
    // The bands are complex and must be added before taking the magnitude, since their phases
    // differ around the crossover points. The two middle bands use one high pass and one low pass,
    // as in hp[0] * lp[1].
    return 20.0 * std::log10(std::abs(lp[0] + hp[0] * lp[1] + hp[1] * lp[2] + hp[2]));
}

// Evaluates the Fourier sum of h at one frequency, which need not fall on an FFT bin. h must be
// long enough for the response to have died away: 32768 samples last 0.17 s even at 192 kHz.
double magnitudeDb(const std::vector<float>& h, double f, double rate)
{
    std::complex<double> acc = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        acc += static_cast<double>(h[n]) * std::polar(1.0, -2.0 * M_PI * f * static_cast<double>(n) / rate);
    return 20.0 * std::log10(std::abs(acc));
}
} // namespace

TEST(Crossover, TableRatesUseTheStoredCoefficients)
{
    Crossover xo;
    xo.sampleRate = 44100.0;
    xo.frequency[0] = 1234.0f; // ignored at a table rate
    xo.applyCoefficientUpdateNow();
    const XoSection s = xo.section(Crossover::kLpA, 1);
    EXPECT_FLOAT_EQ(s.b0, 0.000127849678f);
    EXPECT_FLOAT_EQ(s.b1, 0.000255699357f);
    EXPECT_FLOAT_EQ(s.b2, 0.000127849678f);
    EXPECT_FLOAT_EQ(s.a1, -1.96776414f);
    EXPECT_FLOAT_EQ(s.a2, 0.968275547f);

    // Off a table rate the design rule runs from the stored frequencies; close to the table.
    Crossover near;
    near.sampleRate = 44101.5;
    near.applyCoefficientUpdateNow();
    // The inequality proves that a rate 1.5 Hz away is not rounded to the table, while the next
    // check keeps the two sets of coefficients close.
    EXPECT_NE(near.section(Crossover::kLpA, 0).b0, s.b0);
    EXPECT_NEAR(near.section(Crossover::kLpA, 0).a1, s.a1, 1e-4);
}

TEST(Crossover, BandSumFollowsTheDesignedResponse)
{
    // The band sum of the float sections matches the response of the design rule evaluated in
    // double precision; at the table rates it is 0 dB at both ends of the band.
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        const auto h = bandSumImpulse(rate, 1 << 15);
        for (double f = 25.0; f < std::min(20000.0, 0.45 * rate); f *= 1.12)
        {
            const double expected = designedSumDb(f, rate);
            // Where the bands nearly cancel, a tiny absolute difference becomes a large one in dB,
            // so the 0.05 dB tolerance would mean nothing there.
            if (expected < -20.0)
                continue;
            EXPECT_NEAR(magnitudeDb(h, f, rate), expected, 0.05) << rate << " Hz rate, " << f << " Hz";
        }
        EXPECT_NEAR(magnitudeDb(h, 10.0, rate), 0.0, 0.05);
        EXPECT_NEAR(magnitudeDb(h, 0.45 * rate, rate), 0.0, 0.1);
    }
}

TEST(Crossover, LowBandIsSixDecibelsDownAtTheFirstPoint)
{
    Crossover xo;
    xo.sampleRate = 48000.0;
    xo.applyCoefficientUpdateNow();
    std::vector<float> h(1 << 15);
    float bands[4];
    float left[4];
    for (size_t i = 0; i < h.size(); ++i)
    {
        // A loud tone on the left channel must not reach the right one's bands.
        xo.split(std::sin(0.05f * static_cast<float>(i)), i == 0 ? 1.0f : 0.0f, left, bands);
        h[i] = bands[0];
    }
    // At its corner the second-order section gives 1/sqrt(2) and so does the first-order one; the
    // product is 0.5, or -6.02 dB.
    EXPECT_NEAR(magnitudeDb(h, 160.0, 48000.0), -6.02, 0.05);
}

TEST(BandCache, ToneMultipliersFollowTheBalance)
{
    struct Case
    {
        float balance;
        float m[4];
    };
    // The 0.48 row pins the curve between its ends: band 3 gets 1.9, where a straight line from 1
    // to 3 would give 1.96.
    const Case cases[] = {
        {0.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {0.48f, {1.0f, 2.5f, 2.18f, 1.9f}},
        {-1.0f, {2.68f, 1.16f, 0.6f, 0.4f}},
        {1.0f, {1.0f, 3.0f, 2.5f, 3.0f}},
    };
    const auto p = limitertest::defaultParams();
    for (const auto& c : cases)
    {
        MultibandCache cache;
        DriveReductionReadout readout;
        updateMultibandCache(cache, readout, 1.0f, 1.0f, c.balance, 0, false, 0.0f, p.data());
        for (int b = 0; b < 4; ++b)
            EXPECT_NEAR(cache.toneMultiplier[b], c.m[b], 1e-5) << c.balance << " band " << b;
    }
}

TEST(BandCache, DriveReductionScalesTheThresholdAndFillsTheReadout)
{
    const auto p = limitertest::defaultParams();
    MultibandCache cache;
    DriveReductionReadout readout;
    const float drive = std::pow(10.0f, 6.0f / 20.0f);
    updateMultibandCache(cache, readout, 0.5f, drive, 0.0f, 0, false, -1.0f, p.data());
    EXPECT_TRUE(readout.valid);
    EXPECT_EQ(readout.kind, 0);
    EXPECT_NEAR(readout.driveDb, 6.0f, 1e-4);
    EXPECT_NEAR(readout.reduction, 0.06875f, 1e-5);
    // The reduction takes 6.875 % off the drive: 1.9953 * 0.93125 is about 1.858, which makes the
    // threshold base 0.43 / 1.858, about 0.231.
    const float effective = drive * (1.0f - 0.06875f);
    EXPECT_NEAR(cache.effectiveDrive[2], effective, 1e-5);
    EXPECT_NEAR(cache.thresholdBase[3], 0.86f * 0.5f / effective, 1e-5);

    // Zero drive has no finite level in dB, so the readout shows -100, and an effective drive of
    // 0.001 keeps the threshold's divisor above zero.
    updateMultibandCache(cache, readout, 0.5f, 0.0f, 0.0f, 3, true, 0.0f, p.data());
    EXPECT_EQ(readout.driveDb, -100.0f);
    EXPECT_EQ(cache.effectiveDrive[0], 0.001f);
}

TEST(BandInputs, StateMachineSplitsAtOnceAndWeighsFromTheFourthSample)
{
    MultibandCache cache;
    Crossover xo[4];
    for (auto& x : xo)
    {
        x.sampleRate = 48000.0;
        x.coefficientsDirty = true;
    }
    MBInputs in;
    const float lr[2] = {0.5f, -0.25f};
    std::vector<int> states;
    for (int i = 0; i < 5; ++i)
    {
        prepareMultibandInputs(cache, xo, in, lr, 0.7f, true, 2);
        states.push_back(cache.state);
    }
    // The states are read after each call: the first call already leaves state 0, state 2 lasts
    // two samples and the fourth call reaches 3.
    EXPECT_EQ(states, (std::vector<int>{1, 2, 2, 3, 3}));
    EXPECT_FALSE(xo[2].coefficientsDirty);
    EXPECT_TRUE(xo[0].coefficientsDirty); // other crossovers untouched
    EXPECT_GT(in.levelSum, 0.0f);

    // Off in a starting state: unsplit at once while the state still advances to 3, then off.
    MultibandCache c2;
    prepareMultibandInputs(c2, xo, in, lr, 0.7f, true, 0);
    prepareMultibandInputs(c2, xo, in, lr, 0.7f, false, 0);
    EXPECT_EQ(in.band[3][1], -0.25f);
    EXPECT_EQ(in.threshold[0], 0.7f);
    EXPECT_EQ(c2.state, 2);
    prepareMultibandInputs(c2, xo, in, lr, 0.7f, false, 0);
    prepareMultibandInputs(c2, xo, in, lr, 0.7f, false, 0);
    EXPECT_EQ(c2.state, 3);
    prepareMultibandInputs(c2, xo, in, lr, 0.7f, false, 0);
    EXPECT_EQ(c2.state, 0);
}

TEST(Reconstruction, WeightsMethodsAndNonFiniteGains)
{
    MultibandCache cache;
    // State 3 is set by hand because the weighted methods apply in the settled state; the checks
    // at the end show the others.
    cache.state = 3;
    MBPassResult r{};
    const float g[4] = {0.5f, 1.0f, std::nanf(""), 0.8f};
    for (int b = 0; b < 4; ++b)
        r.gain[b][0] = r.gain[b][1] = g[b];
    const float lr[2] = {1.0f, 2.0f};
    float gain[2];
    float out[2];
    // NaN counts as 1.
    const float s = 0.25f * (0.5f + 1.0f + 1.0f + 0.8f);
    struct Case
    {
        int method;
        float expected;
    };
    // With balance 0 the four weights are equal. Method 0 takes the smallest gain, 1 and 7 the
    // mean (3.3 / 4 = 0.825), 2 the root mean square (0.85) and 3 blends mean and minimum to
    // 0.7275.
    const Case cases[] = {
        {0, 0.5f}, {1, s}, {7, s}, {2, std::sqrt(0.25f * (0.25f + 1.0f + 1.0f + 0.64f))}, {3, 0.7f * s + 0.3f * 0.5f},
    };
    for (const auto& c : cases)
    {
        reconstructMultibandOutput(cache, lr, r, 0.0f, 0.0f, 1.0f, c.method, gain, out);
        EXPECT_NEAR(gain[0], c.expected, 1e-6) << c.method;
        EXPECT_NEAR(out[1], 2.0f * c.expected, 1e-6) << c.method;
    }
    reconstructMultibandOutput(cache, lr, r, 1.0f, 0.0f, 1.0f, 1, gain, out);
    EXPECT_NEAR(cache.weight[0], 0.5f, 1e-6);
    EXPECT_NEAR(cache.weight[1], 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(cache.weight[3], 0.0f, 1e-6);

    // Before the settled state method 1 returns 0.5 instead of the mean 0.825, and in state 0 the
    // input passes through unchanged.
    cache.state = 1;
    reconstructMultibandOutput(cache, lr, r, 0.0f, 0.0f, 1.0f, 1, gain, out);
    EXPECT_EQ(gain[0], 0.5f);
    cache.state = 0;
    reconstructMultibandOutput(cache, lr, r, 0.0f, 0.0f, 1.0f, 1, gain, out);
    EXPECT_EQ(out[0], 1.0f);
}

TEST(MultibandTiming, BandScalesFollowResponseAndBalance)
{
    auto p = limitertest::defaultParams();
    auto t = deriveMultibandTiming(2.0f, 50.0f, p.data());
    EXPECT_EQ(t.attackMs[3], 2.0f);
    p[ONYR_PARAM_attackReleaseScaleNew] = 1.0;
    p[ONYR_PARAM_frequency_response] = 1.0;
    p[ONYR_PARAM_tone_balance] = 1.0;
    p[ONYR_PARAM_freq_attack_scale] = 1.0;
    p[ONYR_PARAM_freq_release_scale] = 0.0;
    t = deriveMultibandTiming(2.0f, 50.0f, p.data());
    EXPECT_NEAR(t.bandScale[0], 0.55f, 1e-6);
    EXPECT_NEAR(t.bandScale[3], 1.45f, 1e-6);
    // The scale divides the time, so the low band's attack grows from 2 ms to about 3.64 ms. The
    // release stays at 50 ms because its own scale parameter is 0.
    EXPECT_NEAR(t.attackMs[0], 2.0f / 0.55f, 1e-5);
    EXPECT_EQ(t.releaseMs[0], 50.0f);

    SimpleMultibandSidechain sc;
    sc.envelope[3] = -4.0;
    resetSimpleMultibandSidechain(sc, t, 48000.0);
    EXPECT_EQ(sc.envelope[3], 0.0);
    EXPECT_TRUE(sc.envelopeResetPending);
    // The coefficient depends on the attack in samples: 2 ms at 48 kHz would be 96 samples and
    // give about 0.977.
    EXPECT_NEAR(sc.attackCoef[3], std::exp(-2.1972245773362196 / (t.attackMs[3] / 1000.0 * 48000.0)), 1e-12);
}
