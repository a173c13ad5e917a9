#include "engine/kernels/sos_runtime_filter.h"

#include "engine/kernels/geq_band_design.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/KernelForms.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Coefficients
{
    double leftNum[93], leftDen[93], rightNum[93], rightDen[93];
};

Coefficients unity()
{
    Coefficients c{};
    for (int k = 0; k < 31; ++k)
        c.leftNum[k] = c.leftDen[k] = c.rightNum[k] = c.rightDen[k] = 1.0;
    return c;
}

// Left and right cascades from two band-gain curves, designed at fs.
Coefficients designed(double fs)
{
    double left[31], right[31];
    for (int k = 0; k < 31; ++k)
    {
        left[k] = 8.0 * std::sin(k * 0.4);
        right[k] = -6.0 + 0.4 * k;
    }
    Coefficients c{};
    gensosmagv2_acge3(left, c.leftNum, c.leftDen, fs, 0.0);
    gensosmagv2_acge3(right, c.rightNum, c.rightDen, fs, 1.0);
    return c;
}

std::complex<double> cascadeResponse(const double* num, const double* den, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> h = 1.0;
    for (int k = 0; k < 31; ++k)
        h *= (num[k] + num[31 + k] * z1 + num[62 + k] * z1 * z1) / (1.0 + den[31 + k] * z1 + den[62 + k] * z1 * z1);
    return h;
}

std::complex<double> dftAt(const std::vector<double>& x, double f, double fs)
{
    std::complex<double> s = 0.0;
    const double w = -2.0 * M_PI * f / fs;
    for (size_t n = 0; n < x.size(); ++n)
        s += x[n] * std::polar(1.0, w * (double) n);
    return s;
}

struct Owner
{
    std::unique_ptr<hc_process_v2_State> state = std::make_unique<hc_process_v2_State>(); // zero-filled
    hc_process_v2_Handle handle{state.get()};
};

struct Stereo
{
    std::vector<double> left, right;
};

Stereo noiseStereo(int frames, unsigned seed)
{
    return {tessaly::test::noise(frames, seed, 0.5), tessaly::test::noise(frames, seed + 100, 0.5)};
}

// Runs a stream through an owner in chunks of the given lengths (cycled).
Stereo run(Owner& owner, const Stereo& in, const Coefficients& c, double fs, double oversample,
           const std::vector<int>& chunks = {512})
{
    Stereo out;
    size_t pos = 0, b = 0;
    std::vector<double> block, result;
    while (pos < in.left.size())
    {
        const int n = (int) std::min<size_t>((size_t) chunks[b++ % chunks.size()], in.left.size() - pos);
        block.assign(in.left.begin() + (long) pos, in.left.begin() + (long) pos + n);
        block.insert(block.end(), in.right.begin() + (long) pos, in.right.begin() + (long) pos + n);
        result.assign(block.size(), -9.0);
        int inSize[2] = {n, 2}, outSize[2] = {-1, -1};
        hc_process_v2(&owner.handle, block.data(), inSize, c.leftNum, c.leftDen, c.rightNum, c.rightDen, result.data(),
                      fs, oversample, outSize);
        EXPECT_EQ(outSize[0], n);
        EXPECT_EQ(outSize[1], 2);
        out.left.insert(out.left.end(), result.begin(), result.begin() + n);
        out.right.insert(out.right.end(), result.begin() + n, result.end());
        pos += (size_t) n;
    }
    return out;
}

// Stable sections with random poles and zeros, each scaled so that its gain stays below about
// 1.3 at every frequency and the whole cascade stays finite. With positive every coefficient
// is positive (a1 > 0 takes poles with negative real parts); zeroed lists sections whose
// numerator is all zero, whose outputs are then zeros whose signs follow the input's and the
// states'.
void randomCascade(unsigned seed, bool positive, const std::vector<int>& zeroed, double* num, double* den)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 31; ++k)
    {
        const double r = 0.05 + 0.85 * unit(rng);
        const double theta = positive ? M_PI * (0.5 + 0.5 * unit(rng)) : M_PI * unit(rng);
        double b[3], sum = 0.0;
        for (double& v : b)
        {
            v = positive ? 0.05 + unit(rng) : 2.0 * unit(rng) - 1.0;
            sum += std::abs(v);
        }
        const double scale = (1.0 - r) * (1.0 - r) * (0.3 + unit(rng)) / sum;
        for (int j = 0; j < 3; ++j)
            num[31 * j + k] = b[j] * scale;
        den[k] = 1.0;
        den[31 + k] = -2.0 * r * std::cos(theta);
        den[62 + k] = r * r;
    }
    for (int k : zeroed)
        num[k] = num[31 + k] = num[62 + k] = 0.0;
}

// Sample t of a test stream: -0 for its first 128 samples, then noise with -0, +0 and denormal
// samples spread through it and a stretch of denormals alone.
double edgySample(long t, std::uint32_t& rng)
{
    rng = rng * 1664525u + 1013904223u;
    const double u = (double) (rng >> 8) / (double) (1u << 24) * 2.0 - 1.0;
    const double tiny = std::numeric_limits<double>::denorm_min();
    if (t < 128 || t % 17 == 0)
        return -0.0;
    if (t % 29 == 0)
        return 0.0;
    if (t % 23 == 0 || (t >= 300 && t < 340))
        return u * 1e6 * tiny;
    return u;
}

bool sameBits(const double* a, const double* b, int n)
{
    return n <= 0 || std::memcmp(a, b, sizeof(double) * (size_t) n) == 0;
}

int firstDifference(const double* a, const double* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::memcmp(a + i, b + i, sizeof(double)) != 0)
            return i;
    return -1;
}

bool stateFinite(const hc_process_v2_State& st)
{
    for (const auto* s : {&st.left, &st.right})
        for (const auto& pair : s->states)
            if (!std::isfinite(pair[0]) || !std::isfinite(pair[1]))
                return false;
    return true;
}
} // namespace

TEST(SosRuntimeFilter, UnitySectionsPassTheBlockUnchangedAtTheBlockRate)
{
    const Stereo in = noiseStereo(1500, 1);
    struct Case
    {
        double fs, oversample;
    };
    // No oversampling, and rates that are never converted (already high, or not a base rate).
    const Case cases[] = {{44100, 0}, {48000, 0}, {96000, 0}, {176400, 1}, {192000, 1}, {32000, 1}, {48000, 0.49}};
    for (const Case& c : cases)
    {
        Owner owner;
        const Stereo out = run(owner, in, unity(), c.fs, c.oversample);
        EXPECT_EQ(out.left, in.left) << c.fs;
        EXPECT_EQ(out.right, in.right) << c.fs;
    }
}

TEST(SosRuntimeFilter, StereoBlockMatchesTheSingleChannelCascade)
{
    const Stereo in = noiseStereo(1200, 12);
    const Coefficients c = designed(48000.0);
    Owner owner;
    const Stereo out = run(owner, in, c, 48000, 0, {512, 77});
    sosprocv2_SectionState left{}, right{};
    std::vector<double> l(in.left.size()), r(in.right.size());
    int size[2];
    sosprocv2_b_SystemCore_step(&left, in.left.data(), 700, c.leftNum, c.leftDen, l.data(), size);
    EXPECT_EQ(size[0], 700);
    EXPECT_EQ(size[1], 1);
    sosprocv2_b_SystemCore_step(&left, in.left.data() + 700, 500, c.leftNum, c.leftDen, l.data() + 700, size);
    sosprocv2_b_SystemCore_step(&right, in.right.data(), 1200, c.rightNum, c.rightDen, r.data(), size);
    EXPECT_EQ(out.left, l);
    EXPECT_EQ(out.right, r);
}

// The stereo cascade, however it groups its sections, against the single-channel form bit for
// bit (outputs, signs of zero included, and the carried states) over short, odd and whole blocks
// in a row.
TEST(SosRuntimeFilter, StereoCascadeMatchesTheSingleChannelFormBitForBit)
{
    struct CoefficientCase
    {
        const char* name;
        bool positive;
        std::vector<int> zeroed;
        bool negativeZerosOut; // whether some outputs are -0
    };
    // Zeroed sections at the first and last of the cascade and at either side of a group of eight
    // or sixteen (after one only zeros run on); a zeroed last section after positive ones gives
    // zeros of either sign.
    const CoefficientCase coefficientCases[] = {{"random", false, {}, false},
                                                {"zeroed", false, {0, 7, 8, 15, 16, 23, 24, 30}, false},
                                                {"positive", true, {}, false},
                                                {"positive, zeros from the 24th", true, {23, 30}, false},
                                                {"positive, last zeroed", true, {30}, true}};
    const std::vector<std::vector<int>> sequences = {{0, 1, 0, 1, 1},
                                                     {2, 2, 2},
                                                     {6, 6, 6},
                                                     {7, 7, 7},
                                                     {8, 8, 8},
                                                     {9, 9, 9},
                                                     {14, 14, 14},
                                                     {15, 15, 15},
                                                     {16, 16, 16},
                                                     {17, 17, 17},
                                                     {511, 511, 511},
                                                     {512, 512, 512},
                                                     {0, 1, 2, 6, 7, 8, 9, 15, 16, 511, 512, 9, 1, 14, 17, 512}};
    for (const auto width : tessaly::test::FormsInForce::everyWidth())
        for (const CoefficientCase& cc : coefficientCases)
        {
            const tessaly::test::FormsInForce forms(width);
            Coefficients c{};
            randomCascade(21, cc.positive, cc.zeroed, c.leftNum, c.leftDen);
            randomCascade(22, cc.positive, cc.zeroed, c.rightNum, c.rightDen);
            long negativeZeros = 0;
            for (const std::vector<int>& lengths : sequences)
            {
                for (long start : {0L, 128L}) // the stream from its -0 stretch, or from its noise
                {
                    const std::string where = std::string(cc.name) + ", block lengths from "
                                              + std::to_string(lengths[0]) + ", stream from " + std::to_string(start);
                    Owner owner;
                    sosprocv2_SectionState refL{}, refR{};
                    std::uint32_t rngL = 5, rngR = 6;
                    long t = start;
                    for (size_t b = 0; b < lengths.size(); ++b)
                    {
                        const int n = lengths[b];
                        std::vector<double> block(2 * (size_t) n), result(2 * (size_t) n, -9.0);
                        for (int i = 0; i < n; ++i)
                        {
                            block[(size_t) i] = edgySample(t + i, rngL);
                            block[(size_t) (n + i)] = edgySample(t + i, rngR);
                        }
                        t += n;
                        int inSize[2] = {n, 2}, outSize[2] = {-1, -1};
                        hc_process_v2(&owner.handle, block.data(), inSize, c.leftNum, c.leftDen, c.rightNum, c.rightDen,
                                      result.data(), 48000, 0, outSize);
                        ASSERT_EQ(outSize[0], n);
                        std::vector<double> l(block.begin(), block.begin() + n), r(block.begin() + n, block.end());
                        int size[2];
                        sosprocv2_b_SystemCore_step(&refL, l.data(), n, c.leftNum, c.leftDen, l.data(), size);
                        sosprocv2_b_SystemCore_step(&refR, r.data(), n, c.rightNum, c.rightDen, r.data(), size);
                        for (const std::vector<double>* x : {&l, &r})
                            for (double v : *x)
                            {
                                ASSERT_TRUE(std::isfinite(v)) << where; // no channel silenced
                                negativeZeros += v == 0.0 && std::signbit(v);
                            }
                        const int dl = firstDifference(result.data(), l.data(), n);
                        const int dr = firstDifference(result.data() + n, r.data(), n);
                        EXPECT_EQ(dl, -1) << where << ", block " << b << ": " << (dl >= 0 ? result[(size_t) dl] : 0.0)
                                          << " for " << (dl >= 0 ? l[(size_t) dl] : 0.0);
                        EXPECT_EQ(dr, -1)
                            << where << ", block " << b << ": " << (dr >= 0 ? result[(size_t) (n + dr)] : 0.0)
                            << " for " << (dr >= 0 ? r[(size_t) dr] : 0.0);
                        EXPECT_TRUE(sameBits(&owner.state->left.states[0][0], &refL.states[0][0], 62))
                            << where << ", block " << b;
                        EXPECT_TRUE(sameBits(&owner.state->right.states[0][0], &refR.states[0][0], 62))
                            << where << ", block " << b;
                        if (dl >= 0 || dr >= 0)
                            break;
                    }
                }
            }
            if (cc.negativeZerosOut)
            {
                EXPECT_GT(negativeZeros, 0) << cc.name; // the signs of zero are put to the test
            }
        }
}

TEST(SosRuntimeFilter, UnitySectionsWithOversamplingGiveTheConverterRoundTrip)
{
    struct Case
    {
        double fs, oversample;
        int latency;
    };
    const Case cases[] = {{44100, 1, 35}, {48000, 1, 35}, {88200, 1, 13},
                          {96000, 1, 13}, {48000, 2, 35}, {96000, 0.5, 13}};
    for (const Case& c : cases)
    {
        Stereo in{std::vector<double>(4000, 0.0), std::vector<double>(4000, 0.0)};
        for (double f : {200.0, 3000.0, 0.2 * c.fs})
        {
            const auto s = tessaly::test::sine(f, c.fs, 4000, 0.3, 0.1);
            const auto t = tessaly::test::sine(f * 1.1, c.fs, 4000, 0.3, 0.7);
            for (size_t i = 0; i < s.size(); ++i)
            {
                in.left[i] += s[i];
                in.right[i] += t[i];
            }
        }
        Owner owner;
        const Stereo out = run(owner, in, unity(), c.fs, c.oversample);
        double worst = 0.0;
        for (size_t i = 500; i < in.left.size(); ++i)
        {
            worst = std::max(worst, std::abs(out.left[i] - in.left[i - (size_t) c.latency]));
            worst = std::max(worst, std::abs(out.right[i] - in.right[i - (size_t) c.latency]));
        }
        EXPECT_LT(worst, 2e-3) << c.fs << " " << c.oversample;
    }
}

TEST(SosRuntimeFilter, MeasuredResponseMatchesTheDesignedCascade)
{
    struct Case
    {
        double fs, oversample, designRate;
        int latency;
        double tolerance; // dB
    };
    const Case cases[] = {{48000, 0, 48000, 0, 1e-6},
                          {44100, 0, 44100, 0, 1e-6},
                          {48000, 1, 192000, 35, 0.03},
                          {44100, 1, 176400, 35, 0.03},
                          {96000, 1, 192000, 13, 0.03}};
    for (const Case& c : cases)
    {
        const Coefficients coeffs = designed(c.designRate);
        const int frames = 65536;
        Stereo impulse{std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0)};
        impulse.left[0] = 1.0;
        impulse.right[0] = 1.0;
        Owner owner;
        const Stereo ir = run(owner, impulse, coeffs, c.fs, c.oversample);
        // Compare up to 0.3 of the block rate (inside the converters' passband): the measured
        // response is the designed one times a pure delay of the stated latency.
        for (double f = 30.0; f < 0.3 * c.fs; f *= 1.25)
        {
            const std::complex<double> delay = std::polar(1.0, -2.0 * M_PI * f / c.fs * c.latency);
            const std::complex<double> wantL = cascadeResponse(coeffs.leftNum, coeffs.leftDen, f, c.designRate) * delay;
            const std::complex<double> wantR =
                cascadeResponse(coeffs.rightNum, coeffs.rightDen, f, c.designRate) * delay;
            const std::complex<double> gotL = dftAt(ir.left, f, c.fs), gotR = dftAt(ir.right, f, c.fs);
            EXPECT_NEAR(20 * std::log10(std::abs(gotL)), 20 * std::log10(std::abs(wantL)), c.tolerance)
                << c.fs << " " << f;
            EXPECT_NEAR(20 * std::log10(std::abs(gotR)), 20 * std::log10(std::abs(wantR)), c.tolerance)
                << c.fs << " " << f;
            EXPECT_NEAR(std::arg(gotL / wantL), 0.0, 1e-3) << c.fs << " " << f;
            EXPECT_NEAR(std::arg(gotR / wantR), 0.0, 1e-3) << c.fs << " " << f;
        }
    }
}

TEST(SosRuntimeFilter, ChunkingDoesNotChangeTheStream)
{
    const Stereo in = noiseStereo(5000, 2);
    for (double oversample : {0.0, 1.0})
    {
        const Coefficients c = designed(oversample > 0 ? 192000.0 : 48000.0);
        Owner a, b, d;
        const Stereo whole = run(a, in, c, 48000, oversample, {512});
        const Stereo pieces = run(b, in, c, 48000, oversample, {1, 37, 512});
        // Blocks longer than the working buffers are taken in pieces inside.
        const Stereo longBlocks = run(d, in, c, 48000, oversample, {1500, 3500});
        EXPECT_EQ(whole.left, pieces.left);
        EXPECT_EQ(whole.right, pieces.right);
        EXPECT_EQ(whole.left, longBlocks.left);
        EXPECT_EQ(whole.right, longBlocks.right);
    }
}

TEST(SosRuntimeFilter, StateIsPerOwner)
{
    const Stereo x = noiseStereo(2048, 3), y = noiseStereo(2048, 4);
    const Coefficients c = designed(192000.0);
    Owner alone1, alone2, shared1, shared2;
    const Stereo ex = run(alone1, x, c, 48000, 1), ey = run(alone2, y, c, 48000, 1);
    Stereo gx, gy;
    for (int i = 0; i < 4; ++i)
    {
        const auto slice = [&](const Stereo& s) {
            return Stereo{std::vector<double>(s.left.begin() + i * 512, s.left.begin() + (i + 1) * 512),
                          std::vector<double>(s.right.begin() + i * 512, s.right.begin() + (i + 1) * 512)};
        };
        const Stereo ox = run(shared1, slice(x), c, 48000, 1);
        const Stereo oy = run(shared2, slice(y), c, 48000, 1);
        gx.left.insert(gx.left.end(), ox.left.begin(), ox.left.end());
        gy.right.insert(gy.right.end(), oy.right.begin(), oy.right.end());
    }
    EXPECT_EQ(gx.left, ex.left);
    EXPECT_EQ(gy.right, ey.right);
}

TEST(SosRuntimeFilter, ChangeOfSettingResetsConvertersAndSections)
{
    const Stereo warm = noiseStereo(3000, 5), next = noiseStereo(1024, 6);
    const Coefficients c = designed(192000.0);
    struct Change
    {
        double fs1, os1, fs2, os2;
    };
    const Change changes[] = {{48000, 1, 48000, 2}, {48000, 1, 44100, 1}, {48000, 0, 96000, 0}, {44100, 1, 44100, 0}};
    for (const Change& ch : changes)
    {
        Owner used, fresh;
        run(used, warm, c, ch.fs1, ch.os1);
        const Stereo after = run(used, next, c, ch.fs2, ch.os2);
        const Stereo expected = run(fresh, next, c, ch.fs2, ch.os2);
        EXPECT_EQ(after.left, expected.left) << ch.fs2 << " " << ch.os2;
        EXPECT_EQ(after.right, expected.right) << ch.fs2 << " " << ch.os2;
    }

    // New coefficients alone do not reset: the states left by the old cascade still ring out
    // through the new (here unit) sections.
    Owner used;
    run(used, warm, c, 48000, 0);
    const Stereo after = run(used, next, unity(), 48000, 0);
    EXPECT_NE(after.left, next.left);
    EXPECT_NE(after.left[0], next.left[0]);
}

TEST(SosRuntimeFilter, TerminateAndRearmStartFromSilence)
{
    const Stereo warm = noiseStereo(2000, 7), next = noiseStereo(1024, 8);
    const Coefficients c = designed(192000.0);
    Owner used, fresh;
    run(used, warm, c, 48000, 1);
    const double s1 = used.state->left.states[3][0];
    hc_process_v2_terminate(used.state.get());
    EXPECT_EQ(used.state->converters.up48000.setupState, SOSPROCV2_CONVERTER_RELEASED);
    EXPECT_EQ(used.state->converters.down48000.setupState, SOSPROCV2_CONVERTER_RELEASED);
    EXPECT_EQ(used.state->converters.up44100.terminated, 1);
    EXPECT_EQ(used.state->left.states[3][0], s1);
    EXPECT_EQ(used.state->previousSampleRate, 48000.0);

    hc_process_v2_rearm(used.state.get());
    EXPECT_EQ(used.state->previousSampleRate, -1.0);
    const Stereo after = run(used, next, c, 48000, 1);
    const Stereo expected = run(fresh, next, c, 48000, 1);
    EXPECT_EQ(after.left, expected.left);
    EXPECT_EQ(after.right, expected.right);

    // The crossfeed form releases a converter bank the same way.
    crossfeed_process_terminate(&used.state->converters);
    EXPECT_EQ(used.state->converters.up48000.setupState, SOSPROCV2_CONVERTER_RELEASED);
}

TEST(SosRuntimeFilter, EmptyBlockGivesEmptyOutput)
{
    Owner owner;
    const Coefficients c = unity();
    double in[2] = {1, 2}, out[2] = {7, 7};
    for (int n : {0, -4})
    {
        int inSize[2] = {n, 2}, outSize[2] = {-1, -1};
        hc_process_v2(&owner.handle, in, inSize, c.leftNum, c.leftDen, c.rightNum, c.rightDen, out, 48000, 1, outSize);
        EXPECT_EQ(outSize[0], 0);
        EXPECT_EQ(outSize[1], 2);
        EXPECT_EQ(out[0], 7.0);
    }
}

TEST(SosRuntimeFilter, NonFiniteSamplesAndCoefficientsNeverStayInTheState)
{
    const Coefficients c = designed(192000.0);
    for (double oversample : {0.0, 1.0})
    {
        // Non-finite samples count as silence.
        Stereo bad = noiseStereo(1024, 9), clean = bad;
        bad.left[100] = std::numeric_limits<double>::quiet_NaN();
        bad.right[700] = -std::numeric_limits<double>::infinity();
        clean.left[100] = 0.0;
        clean.right[700] = 0.0;
        Owner a, b;
        const Stereo outBad = run(a, bad, c, 48000, oversample);
        const Stereo outClean = run(b, clean, c, 48000, oversample);
        EXPECT_EQ(outBad.left, outClean.left);
        EXPECT_EQ(outBad.right, outClean.right);
        EXPECT_TRUE(stateFinite(*a.state));

        // A non-finite coefficient silences its channel for that block, converter history and
        // all, and leaves the other channel alone; the state stays finite and later blocks run
        // normally.
        Coefficients broken = c;
        broken.leftNum[40] = std::numeric_limits<double>::quiet_NaN();
        Owner d, e;
        const Stereo in = noiseStereo(512, 10);
        run(d, in, c, 48000, oversample);
        run(e, in, c, 48000, oversample);
        const Stereo outBroken = run(d, in, broken, 48000, oversample);
        const Stereo outGood = run(e, in, c, 48000, oversample);
        for (double v : outBroken.left)
            ASSERT_EQ(v, 0.0);
        EXPECT_EQ(outBroken.right, outGood.right);
        EXPECT_TRUE(stateFinite(*d.state));
        const Stereo later = run(d, in, c, 48000, oversample);
        for (double v : later.left)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(SosRuntimeFilter, ProcessingAllocatesNothing)
{
    const Coefficients c = designed(192000.0);
    Owner owner;
    std::vector<double> in = tessaly::test::noise(1024, 11), out(1024);
    int inSize[2] = {512, 2}, outSize[2];
    // First calls (set-up), a setting change and steady state.
    tessaly::test::AllocationScope scope;
    for (double os : {1.0, 1.0, 0.0, 2.0})
        hc_process_v2(&owner.handle, in.data(), inSize, c.leftNum, c.leftDen, c.rightNum, c.rightDen, out.data(), 48000,
                      os, outSize);
    hc_process_v2_terminate(owner.state.get());
    hc_process_v2_rearm(owner.state.get());
    hc_process_v2(&owner.handle, in.data(), inSize, c.leftNum, c.leftDen, c.rightNum, c.rightDen, out.data(), 48000,
                  1.0, outSize);
    EXPECT_EQ(scope.count(), 0u);
}
