/*
 * Checks the block sample-rate converters by the properties their filters must have: symmetry,
 * unit gain, impulse response, delay and independence from block lengths. Two helpers cut a stereo
 * stream into blocks, lay each block out as all left samples followed by all right ones, and
 * collect the output per channel. A converter instance keeps its history and phase between calls,
 * so a test installs it first and then compares whole streams. The parameterised tests run at four
 * base rates; the plain ones cover unsupported rates, non-finite samples and the converter bank.
 */
#include "engine/kernels/sample_rate_converters.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct RateCase
{
    double rate;
    int ratio;
    int taps;
    int delay; // base-rate samples of an up-and-down pass
};

// The delay follows from the other numbers. A symmetric filter delays by (taps - 1) / 2 high-rate
// samples and the signal passes it twice: 2 * 70 / 4 = 35 base samples at ratio 4, 2 * 13 / 2 = 13
// at ratio 2.
const RateCase kRates[] = {{44100.0, 4, 141, 35}, {48000.0, 4, 141, 35}, {88200.0, 2, 27, 13}, {96000.0, 2, 27, 13}};

// A stereo stream pushed through an interpolator (and optionally the matching decimator) in
// blocks of the given lengths, collected per channel.
struct Stream
{
    std::vector<double> left, right;
};

// The block lengths are used in turn, starting over when the list runs out. A list of zeros would
// never advance pos, and r must be at least as long as l, whose size alone ends the loop.
Stream runInterpolator(sosprocv2_Interpolator& up, const std::vector<double>& l, const std::vector<double>& r,
                       const std::vector<int>& blocks)
{
    Stream out;
    size_t pos = 0;
    size_t b = 0;
    std::vector<double> in, y;
    while (pos < l.size())
    {
        const int n = (int) std::min<size_t>((size_t) blocks[b++ % blocks.size()], l.size() - pos);
        in.assign(l.begin() + (long) pos, l.begin() + (long) pos + n);
        in.insert(in.end(), r.begin() + (long) pos, r.begin() + (long) pos + n);
        // The fill value would stand out in the comparisons if a call left part of its output
        // unwritten.
        y.assign((size_t) (2 * n * up.ratio), -7.0);
        int inSize[2] = {n, 2}, outSize[2] = {0, 0};
        sosprocv2_SampleRateConverter_s(&up, in.data(), inSize, y.data(), outSize);
        EXPECT_EQ(outSize[0], n * up.ratio);
        EXPECT_EQ(outSize[1], 2);
        out.left.insert(out.left.end(), y.begin(), y.begin() + outSize[0]);
        out.right.insert(out.right.end(), y.begin() + outSize[0], y.begin() + 2 * outSize[0]);
        pos += (size_t) n;
    }
    return out;
}

// The output count of a block depends on the phase where the previous one ended, so only the total
// can be checked, by the caller. At ratio 4 a block of 3 frames gives one output or none.
Stream runDecimator(sosprocv2_Decimator& down, const Stream& high, const std::vector<int>& blocks)
{
    Stream out;
    size_t pos = 0;
    size_t b = 0;
    std::vector<double> in, y;
    while (pos < high.left.size())
    {
        const int n = (int) std::min<size_t>((size_t) blocks[b++ % blocks.size()], high.left.size() - pos);
        in.assign(high.left.begin() + (long) pos, high.left.begin() + (long) pos + n);
        in.insert(in.end(), high.right.begin() + (long) pos, high.right.begin() + (long) pos + n);
        // A block of n frames gives at most n outputs per channel, so this is enough for any
        // ratio.
        y.assign((size_t) (2 * n), -7.0);
        int inSize[2] = {n, 2}, outSize[2] = {0, 0};
        sosprocv2_c_SampleRateConverter(&down, in.data(), inSize, y.data(), outSize);
        out.left.insert(out.left.end(), y.begin(), y.begin() + outSize[0]);
        // The right channel starts after the outputs actually produced, not after n.
        out.right.insert(out.right.end(), y.begin() + outSize[0], y.begin() + 2 * outSize[0]);
        pos += (size_t) n;
    }
    return out;
}

class ConverterRates : public ::testing::TestWithParam<RateCase>
{};
} // namespace

TEST_P(ConverterRates, PrototypeIsASymmetricNyquistFilterWithUnitRows)
{
    const RateCase c = GetParam();
    std::vector<double> h(141, 0.0);
    ASSERT_EQ(sosprocv2_converter_prototype(c.rate, h.data()), c.taps);
    const int centre = (c.taps - 1) / 2;
    EXPECT_EQ(h[centre], 1.0);
    double total = 0.0;
    for (int k = 0; k < c.taps; ++k)
    {
        EXPECT_EQ(h[k], h[c.taps - 1 - k]) << k;
        // Taps a whole number of base samples from the centre are zero, so the interpolator passes
        // the input samples through unchanged. At ratio 4 the centre is 70, and taps 2, 6, ... 66
        // and 74, ... 138 must be exactly 0.
        if (k != centre && (k - centre) % c.ratio == 0)
        {
            EXPECT_EQ(h[k], 0.0) << k;
        }
        total += h[k];
    }
    EXPECT_NEAR(total, c.ratio, 4e-6);
    for (int p = 0; p < c.ratio; ++p)
    {
        // Each row produces one output phase, so rows with different sums would put a ripple on a
        // constant input.
        double row = 0.0;
        for (int k = p; k < c.taps; k += c.ratio)
            row += h[k];
        EXPECT_NEAR(row, 1.0, 1e-6) << "row " << p;
    }

    sosprocv2_Interpolator up;
    sosprocv2_Decimator down;
    EXPECT_EQ(sosprocv2_install_interpolator(&up, c.rate), c.ratio);
    EXPECT_EQ(sosprocv2_install_decimator(&down, c.rate), c.ratio);
    const int T = up.tapsPerPhase;
    // The newest sample of an output arrives at the last phase and meets the first taps, hence the
    // reversed rows: at ratio 4, phase 3 uses row 0. Exact comparison works because dividing by 2
    // or 4 does not round these values.
    for (int q = 0; q < c.ratio; ++q)
        for (int j = 0; j < T; ++j)
            EXPECT_EQ(down.rows[q * T + j], up.rows[(c.ratio - 1 - q) * T + j] / c.ratio);
}

TEST_P(ConverterRates, ImpulseYieldsThePrototypeAndFirstDecimatorOutputIsScaledFirstTap)
{
    const RateCase c = GetParam();
    std::vector<double> h(141, 0.0);
    sosprocv2_converter_prototype(c.rate, h.data());

    sosprocv2_Interpolator up;
    sosprocv2_install_interpolator(&up, c.rate);
    // 100 frames give 400 outputs at ratio 4 and 200 at ratio 2, enough for the whole response and
    // a silent tail.
    std::vector<double> x(100, 0.0);
    x[0] = 1.0;
    const Stream s = runInterpolator(up, x, x, {100});
    for (int k = 0; k < c.taps; ++k)
    {
        EXPECT_EQ(s.left[(size_t) k], h[(size_t) k]) << k;
        EXPECT_EQ(s.right[(size_t) k], h[(size_t) k]) << k;
    }
    for (size_t k = (size_t) c.taps; k < s.left.size(); ++k)
        EXPECT_EQ(s.left[k], 0.0);

    // A newly installed decimator stands at its last phase, so the first frame already completes
    // an output. The history is otherwise zero, which leaves tap 0 alone: at ratio 4 the left
    // output is h[0] / 4 * 0.75.
    sosprocv2_Decimator down;
    sosprocv2_install_decimator(&down, c.rate);
    double in[2] = {0.75, -2.0};
    double out[2] = {0, 0};
    int inSize[2] = {1, 2}, outSize[2] = {0, 0};
    sosprocv2_c_SampleRateConverter(&down, in, inSize, out, outSize);
    ASSERT_EQ(outSize[0], 1);
    EXPECT_DOUBLE_EQ(out[0], h[0] / c.ratio * 0.75);
    EXPECT_DOUBLE_EQ(out[1], h[0] / c.ratio * -2.0);
}

TEST_P(ConverterRates, ConstantInputSettlesToUnity)
{
    const RateCase c = GetParam();
    sosprocv2_Interpolator up;
    sosprocv2_Decimator down;
    sosprocv2_install_interpolator(&up, c.rate);
    sosprocv2_install_decimator(&down, c.rate);
    const std::vector<double> ones(400, 1.0);
    const Stream high = runInterpolator(up, ones, ones, {400});
    for (size_t i = (size_t) c.taps; i < high.left.size(); ++i)
        ASSERT_NEAR(high.left[i], 1.0, 1e-6) << i;
    const Stream low = runDecimator(down, high, {1600});
    ASSERT_EQ(low.left.size(), ones.size());
    // Together the two filters reach back 2 * (taps - 1) high-rate samples, which is 2 * delay
    // base samples, 70 at ratio 4. Two more are left as margin.
    for (size_t i = 2 * (size_t) c.delay + 2; i < low.left.size(); ++i)
        ASSERT_NEAR(low.left[i], 1.0, 2e-6) << i;
}

TEST_P(ConverterRates, RoundTripReproducesBandLimitedSignalAfterTheStatedDelay)
{
    const RateCase c = GetParam();
    const int frames = 6000;
    // Components well inside the passband: up to 0.35 of the base rate for the 141-tap
    // prototypes, 0.25 for the short 27-tap ones.
    std::vector<double> l(frames, 0.0), r(frames, 0.0);
    const double top = c.ratio == 4 ? 0.35 : 0.25;
    const double freqs[] = {100.0, 1234.5, 0.2 * c.rate, top * c.rate};
    for (double f : freqs)
    {
        const auto s = tessaly::test::sine(f, c.rate, frames, 0.2, 0.3);
        // The right channel has frequencies 10 percent lower, so swapped channels would fail the
        // comparison.
        const auto t = tessaly::test::sine(f * 0.9, c.rate, frames, 0.2, 1.1);
        for (int i = 0; i < frames; ++i)
        {
            l[(size_t) i] += s[(size_t) i];
            r[(size_t) i] += t[(size_t) i];
        }
    }
    sosprocv2_Interpolator up;
    sosprocv2_Decimator down;
    sosprocv2_install_interpolator(&up, c.rate);
    sosprocv2_install_decimator(&down, c.rate);
    const Stream low = runDecimator(down, runInterpolator(up, l, r, {512}), {2048});
    ASSERT_EQ(low.left.size(), (size_t) frames);

    // The stated delay is the best alignment: one sample either side is far worse.
    auto maxError = [&](int delay) {
        double e = 0.0;
        // Starting at 400 skips the settling stretch and keeps i - delay from going below zero.
        for (int i = 400; i < frames; ++i)
        {
            e = std::max(e, std::abs(low.left[(size_t) i] - l[(size_t) (i - delay)]));
            e = std::max(e, std::abs(low.right[(size_t) i] - r[(size_t) (i - delay)]));
        }
        return e;
    };
    EXPECT_LT(maxError(c.delay), 2e-3);
    EXPECT_GT(maxError(c.delay - 1), 0.1);
    EXPECT_GT(maxError(c.delay + 1), 0.1);
}

TEST_P(ConverterRates, BlockLengthsDoNotChangeTheStream)
{
    const RateCase c = GetParam();
    const auto l = tessaly::test::noise(3000, 11);
    const auto r = tessaly::test::noise(3000, 12);
    sosprocv2_Interpolator upA, upB;
    sosprocv2_Decimator downA, downB;
    sosprocv2_install_interpolator(&upA, c.rate);
    sosprocv2_install_interpolator(&upB, c.rate);
    sosprocv2_install_decimator(&downA, c.rate);
    sosprocv2_install_decimator(&downB, c.rate);

    const Stream highA = runInterpolator(upA, l, r, {3000});
    // The longest row at ratio 4 has 36 taps (0, 4, ... 140), so blocks of 1 and 35 make the
    // history carry over from call to call.
    const Stream highB = runInterpolator(upB, l, r, {1, 35, 36, 512});
    ASSERT_EQ(highA.left, highB.left);
    ASSERT_EQ(highA.right, highB.right);
    // The decimator also gets blocks that are not multiples of its ratio.
    const Stream lowA = runDecimator(downA, highA, {12000});
    // Both decimators take highA, so a difference here can come only from the decimator.
    const Stream lowB = runDecimator(downB, highA, {1, 35, 36, 512, 3, 2048});
    EXPECT_EQ(lowA.left, lowB.left);
    EXPECT_EQ(lowA.right, lowB.right);
}

// Test names may not contain a decimal point, which std::to_string would add for a double, so the
// rate is cast to int.
INSTANTIATE_TEST_SUITE_P(AllBaseRates, ConverterRates, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return std::to_string((int) info.param.rate); });

TEST(SampleRateConverters, UnsupportedRateInstallsNothingAndProducesNoOutput)
{
    sosprocv2_Interpolator up;
    sosprocv2_Decimator down;
    EXPECT_EQ(sosprocv2_install_interpolator(&up, 32000.0), 0);
    EXPECT_EQ(sosprocv2_install_decimator(&down, 176400.0), 0);
    double in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double out[32] = {};
    // Starting from -1 shows that the interpolator step writes the 0 itself.
    int inSize[2] = {4, 2}, outSize[2] = {-1, -1};
    cf_SampleRateConverter_stepImpl(&up, in, inSize, out, outSize);
    EXPECT_EQ(outSize[0], 0);
    cf_d_SampleRateConverter_stepIm(&down, in, inSize, out, outSize);
    EXPECT_EQ(outSize[0], 0);
}

TEST(SampleRateConverters, NonFiniteSamplesDoNotStayInTheHistory)
{
    sosprocv2_Interpolator up;
    sosprocv2_Decimator down;
    sosprocv2_install_interpolator(&up, 48000.0);
    sosprocv2_install_decimator(&down, 48000.0);
    std::vector<double> l = tessaly::test::noise(64, 3);
    std::vector<double> r = l;
    // The bad samples sit at different places in the two channels, so each channel has to be
    // handled on its own.
    l[10] = std::numeric_limits<double>::quiet_NaN();
    r[20] = std::numeric_limits<double>::infinity();
    const Stream high = runInterpolator(up, l, r, {64});
    const Stream low = runDecimator(down, high, {256});
    for (double v : high.left)
        ASSERT_TRUE(std::isfinite(v));
    for (double v : low.right)
        ASSERT_TRUE(std::isfinite(v));
    // A bad value kept in the history would spoil later blocks even if this one came out finite.
    for (const auto& ch : up.history)
        for (double v : ch)
            ASSERT_TRUE(std::isfinite(v));

    // The bad samples count as zeros.
    sosprocv2_Interpolator ref;
    sosprocv2_install_interpolator(&ref, 48000.0);
    l[10] = 0.0;
    r[20] = 0.0;
    const Stream expected = runInterpolator(ref, l, r, {64});
    EXPECT_EQ(high.left, expected.left);
    EXPECT_EQ(high.right, expected.right);
}

TEST(SampleRateConverters, BankTerminateReleasesLiveInstancesAndNextUseStartsFromSilence)
{
    sosprocv2_ConverterBank bank;
    sosprocv2_converter_bank_install(&bank);
    const auto x = tessaly::test::noise(64, 5);
    std::vector<double> in(x);
    in.insert(in.end(), x.begin(), x.end());
    // 64 frames * 2 channels * ratio 4 = 512 values.
    std::vector<double> first(512), again(512);
    int inSize[2] = {64, 2}, outSize[2];
    sosprocv2_SampleRateConverter_s(&bank.up48000, in.data(), inSize, first.data(), outSize);
    EXPECT_EQ(bank.up48000.setupState, SOSPROCV2_CONVERTER_LIVE);
    // The instance that has run goes from live to released. The unused one stays not set up but
    // still gets its terminated mark.
    sosprocv2_converter_bank_terminate(&bank);
    EXPECT_EQ(bank.up48000.setupState, SOSPROCV2_CONVERTER_RELEASED);
    EXPECT_EQ(bank.up44100.setupState, SOSPROCV2_CONVERTER_NOT_SET_UP);
    EXPECT_EQ(bank.up44100.terminated, 1);
    // The same input runs again without a new install; any history that survived the terminate
    // would change the first outputs.
    sosprocv2_SampleRateConverter_s(&bank.up48000, in.data(), inSize, again.data(), outSize);
    EXPECT_EQ(first, again);
    EXPECT_EQ(sosprocv2_converter_bank_up(&bank, 96000.0), &bank.up96000);
    EXPECT_EQ(sosprocv2_converter_bank_down(&bank, 44100.0), &bank.down44100);
    EXPECT_EQ(sosprocv2_converter_bank_up(&bank, 32000.0), nullptr);
}
