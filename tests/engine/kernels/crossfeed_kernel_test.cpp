#include "engine/kernels/crossfeed_kernel.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/KernelForms.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The crossfeed tree's defaults.
struct Settings
{
    double cutoff = 700, highshelf = 950, feedbackDb = 6, boostDb = 2, enableFc = 1, approach = 1;
    double focus = 0, width = 0, input = 0, output = 0, wetdry = 60, bypass = 0, regulate = 0;
    double peakSmoother = 0.86, rmsSmoother = 0.9, limiterRelease = 0.15, targetRate = 1, legacyWarping = 0;
    double maxGainDb = 12, minGainDb = -12, limiterThreshold = 1, outTrim = 0.22;
};

struct Crossfeed
{
    std::unique_ptr<crossfeed_process_State> state = std::make_unique<crossfeed_process_State>();
    Crossfeed() { crossfeed_process_init(state.get()); }

    // One call; returns the rows written.
    unsigned call(const double* in, double* out, unsigned m, double fs, const Settings& s)
    {
        const unsigned inSize[2] = {m, 2};
        unsigned outSize[2] = {0, 0};
        crossfeed_process(state.get(), in, inSize, out, outSize, 0, 0, 0, fs, s.cutoff, s.highshelf, s.feedbackDb,
                          s.boostDb, s.enableFc, s.approach, s.focus, s.width, s.input, s.output, s.wetdry, s.bypass,
                          s.regulate, s.peakSmoother, s.rmsSmoother, s.limiterRelease, s.targetRate, s.legacyWarping,
                          s.maxGainDb, s.minGainDb, s.limiterThreshold, s.outTrim);
        EXPECT_EQ(outSize[1], 2u);
        return outSize[0];
    }

    // Runs whole left/right signals through in chunks of at most `chunk` frames.
    void run(const std::vector<double>& l, const std::vector<double>& r, std::vector<double>& outL,
             std::vector<double>& outR, double fs, const Settings& s, int chunk = 512)
    {
        const int n = (int) l.size();
        outL.assign(n, 0.0);
        outR.assign(n, 0.0);
        std::vector<double> in(2 * chunk), out(2 * chunk);
        for (int start = 0; start < n; start += chunk)
        {
            const int m = std::min(chunk, n - start);
            std::copy(l.begin() + start, l.begin() + start + m, in.begin());
            std::copy(r.begin() + start, r.begin() + start + m, in.begin() + m);
            EXPECT_EQ(call(in.data(), out.data(), (unsigned) m, fs, s), (unsigned) m);
            std::copy(out.begin(), out.begin() + m, outL.begin() + start);
            std::copy(out.begin() + m, out.begin() + 2 * m, outR.begin() + start);
        }
    }
};

// The crossfeed without regulation one row at a time in plain scalar arithmetic, as the kernel's
// block forms must compute it bit for bit: the input delayed by one sample, times the input gain
// and taken as 0 where not finite; raised by converters of its own where the rate has them; each
// row through the direct and the cross biquad of both channels, crossed, mid/side and wet/dry
// mixed; brought back down; times the output gain and trim. The biquad coefficients are read from
// a kernel state that has run with the same settings; the calls have the lengths in `calls`.
void referenceCrossfeed(const crossfeed_process_State& k, const std::vector<double>& l, const std::vector<double>& r,
                        double fs, const Settings& s, const std::vector<int>& calls, std::vector<double>& outL,
                        std::vector<double>& outR)
{
    struct Biquad
    {
        double b0, b1, b2, a1, a2, s1 = 0.0, s2 = 0.0;
        double run(double x)
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };
    const double eps = 2.220446049250313e-16, pi = 3.14159265358979323846;
    Biquad direct[2], cross[2];
    for (int c = 0; c < 2; ++c)
    {
        direct[c] = {k.directB[0], k.directB[1], k.directB[2], k.directA[1], k.directA[2]};
        cross[c] = {k.crossB[0], k.crossB[1], k.crossB[2], k.crossA[1], k.crossA[2]};
    }
    const double inGain = std::pow(10.0, s.input / 20.0);
    const double gx = std::pow(10.0, -(s.feedbackDb + eps) / 20.0);
    const double gd = std::pow(10.0, -(0.78 * s.boostDb + eps) / 20.0);
    const double t = (s.wetdry / 100.0) * pi / 2.0;
    const double norm = 1.0 / std::max(std::sin(t) + std::cos(t), 1.0);
    const double wet = std::sin(t) * norm, dry = std::cos(t) * norm;
    const double midGain = std::pow(10.0, s.focus / 20.0), sideGain = std::pow(10.0, s.width / 20.0);
    const double outGain = std::pow(10.0, s.output / 20.0) * std::pow(10.0, -s.outTrim / 20.0);

    const bool converts = s.targetRate >= 1 && (fs == 44100 || fs == 48000 || fs == 88200 || fs == 96000);
    auto up = std::make_unique<sosprocv2_Interpolator>();
    auto down = std::make_unique<sosprocv2_Decimator>();
    const int L = converts ? sosprocv2_install_interpolator(up.get(), fs) : 1;
    if (converts)
        sosprocv2_install_decimator(down.get(), fs);

    const int n = (int) l.size();
    outL.assign(n, 0.0);
    outR.assign(n, 0.0);
    std::vector<double> x, high, y, low;
    for (int start = 0, call = 0; start < n; ++call)
    {
        const int m = std::min(calls[call % calls.size()], n - start);
        x.resize(2 * m);
        for (int i = 0; i < m; ++i)
        {
            const int from = start + i - 1;
            const double vl = (from < 0 ? 0.0 : l[from]) * inGain, vr = (from < 0 ? 0.0 : r[from]) * inGain;
            x[i] = std::isfinite(vl) ? vl : 0.0;
            x[m + i] = std::isfinite(vr) ? vr : 0.0;
        }
        const int rows = L * m;
        if (converts)
        {
            high.resize(2 * rows);
            const int inSize[2] = {m, 2};
            int outSize[2] = {0, 0};
            sosprocv2_SampleRateConverter_s(up.get(), x.data(), inSize, high.data(), outSize);
        }
        else
            high = x;
        y.resize(2 * rows);
        for (int i = 0; i < rows; ++i)
        {
            const double xl = high[i], xr = high[rows + i];
            const double dl = direct[0].run(xl), dr = direct[1].run(xr);
            const double cl0 = cross[0].run(xl), cr0 = cross[1].run(xr);
            const double cl = gd * dl + gx * cr0, cr = gd * dr + gx * cl0;
            const double mid = midGain * (cl + cr) * 0.5;
            y[i] = wet * (mid + sideGain * (cl - cr) * 0.5) + dry * xl;
            y[rows + i] = wet * (mid + sideGain * (cr - cl) * 0.5) + dry * xr;
        }
        if (converts)
        {
            low.assign(2 * m, 0.0);
            const int inSize[2] = {rows, 2};
            int outSize[2] = {0, 0};
            sosprocv2_c_SampleRateConverter(down.get(), y.data(), inSize, low.data(), outSize);
            EXPECT_EQ(outSize[0], m);
        }
        else
            low = y;
        for (int i = 0; i < m; ++i)
        {
            outL[start + i] = low[i] * outGain;
            outR[start + i] = low[m + i] * outGain;
        }
        start += m;
    }
}

double rmsOf(const std::vector<double>& x, int from, int to)
{
    double s = 0;
    for (int i = from; i < to; ++i)
        s += x[i] * x[i];
    return std::sqrt(s / std::max(1, to - from));
}

double db(double v)
{
    return 20.0 * std::log10(v);
}
} // namespace

TEST(CrossfeedKernel, BypassDelaysByOneSampleAcrossCalls)
{
    Crossfeed cf;
    Settings s;
    s.bypass = 1;
    s.input = 6; // no gain may apply under bypass
    const auto l = tessaly::test::noise(1300, 1);
    const auto r = tessaly::test::noise(1300, 2);
    std::vector<double> ol, orr;
    cf.run(l, r, ol, orr, 48000, s, 200);
    EXPECT_EQ(ol[0], 0.0);
    EXPECT_EQ(orr[0], 0.0);
    for (int i = 1; i < 1300; ++i)
    {
        ASSERT_EQ(ol[i], l[i - 1]) << i;
        ASSERT_EQ(orr[i], r[i - 1]) << i;
    }
}

TEST(CrossfeedKernel, MonoStaysCentred)
{
    // Identical channels leave identical, whatever the rate and conversion.
    for (double fs : {44100.0, 48000.0, 96000.0, 32000.0})
        for (double option : {0.0, 1.0, 2.0})
        {
            Crossfeed cf;
            Settings s;
            s.targetRate = option;
            s.focus = 2;
            s.width = 4;
            s.regulate = 1;
            const auto x = tessaly::test::noise(4096, 7, 0.5);
            std::vector<double> ol, orr;
            cf.run(x, x, ol, orr, fs, s);
            double energyOut = 0;
            for (int i = 0; i < 4096; ++i)
            {
                ASSERT_EQ(ol[i], orr[i]) << "fs " << fs << " option " << option << " at " << i;
                energyOut += ol[i] * ol[i];
            }
            EXPECT_GT(energyOut, 1.0) << fs;
        }
}

TEST(CrossfeedKernel, HardPannedSignalGainsStatedBleedWithoutConversion)
{
    // A constant on the left only: at 0 Hz the direct shelf and the cross low-pass have unit gain,
    // so right / left = gx * g / gd (Direct) or gx / gd (Assist), with the mix fully wet.
    for (double approach : {0.0, 1.0})
    {
        Crossfeed cf;
        Settings s;
        s.approach = approach;
        s.targetRate = 0;
        s.wetdry = 100;
        s.outTrim = 0;
        s.feedbackDb = 6;
        s.boostDb = 2;
        std::vector<double> l(48000, 0.25), r(48000, 0.0), ol, orr;
        cf.run(l, r, ol, orr, 48000, s);
        const double gx = std::pow(10.0, -6.0 / 20.0);
        const double gd = std::pow(10.0, -0.78 * 2.0 / 20.0);
        const double g = approach == 0.0 ? std::pow(10.0, -6.0 / 20.0) : 1.0;
        EXPECT_NEAR(orr.back() / ol.back(), gx * g / gd, 1e-6) << approach;
        EXPECT_NEAR(ol.back(), 0.25 * gd, 1e-6);
    }
}

TEST(CrossfeedKernel, HardPannedImpulseArrivesAfterOneSampleOrConverterDelay)
{
    Settings s;
    s.wetdry = 100;
    s.targetRate = 0;
    {
        Crossfeed cf;
        std::vector<double> l(512, 0.0), r(512, 0.0), ol, orr;
        l[10] = 1.0;
        cf.run(l, r, ol, orr, 48000, s);
        for (int i = 0; i <= 10; ++i)
        {
            EXPECT_EQ(ol[i], 0.0);
            EXPECT_EQ(orr[i], 0.0);
        }
        EXPECT_GT(ol[11], 0.1);
        EXPECT_GT(orr[11], 0.0); // the cross path starts with the same sample
        EXPECT_LT(orr[11], ol[11]);
    }
    // With x4 conversion the converter pair adds 35 host samples: the direct peak lands at 10 + 36.
    for (double fs : {44100.0, 48000.0})
    {
        Crossfeed cf;
        Settings s4 = s;
        s4.targetRate = 1;
        std::vector<double> l(1024, 0.0), r(1024, 0.0), ol, orr;
        l[100] = 1.0;
        cf.run(l, r, ol, orr, fs, s4);
        const int peak = (int) (std::max_element(ol.begin(), ol.end(),
                                                 [](double a, double b) { return std::fabs(a) < std::fabs(b); })
                                - ol.begin());
        EXPECT_NEAR(peak, 136, 1) << fs;
        EXPECT_EQ(crossfeed_latency_samples(fs, 1), 36);
    }
    EXPECT_EQ(crossfeed_latency_samples(96000, 1), 14);
    EXPECT_EQ(crossfeed_latency_samples(48000, 0), 1);
}

TEST(CrossfeedKernel, DryMixIsDelayedInputTimesGains)
{
    Crossfeed cf;
    Settings s;
    s.wetdry = 0;
    s.targetRate = 0;
    s.input = 3;
    s.output = -2;
    s.outTrim = 0.5;
    const auto l = tessaly::test::noise(1000, 3);
    const auto r = tessaly::test::noise(1000, 4);
    std::vector<double> ol, orr;
    cf.run(l, r, ol, orr, 44100, s);
    const double gain = std::pow(10.0, 3.0 / 20) * std::pow(10.0, -2.0 / 20) * std::pow(10.0, -0.5 / 20);
    for (int i = 1; i < 1000; ++i)
    {
        ASSERT_NEAR(ol[i], l[i - 1] * gain, 1e-12);
        ASSERT_NEAR(orr[i], r[i - 1] * gain, 1e-12);
    }
}

TEST(CrossfeedKernel, RegulationHoldsOutputLevelToInputLevel)
{
    // A strong shelf boost and focus raise the level; regulation brings the output RMS back to
    // the input RMS (within the crest correction), and the limiter keeps every chunk's peak at or
    // under the threshold.
    for (double fs : {48000.0, 96000.0})
    {
        Settings s;
        s.wetdry = 100;
        s.boostDb = 10;
        s.focus = 6;
        s.outTrim = 0;
        s.limiterThreshold = 0.9;
        const auto l = tessaly::test::noise(fs, 11, 0.2);
        const auto r = tessaly::test::noise(fs, 12, 0.2);

        Settings unregulated = s;
        Crossfeed plain;
        std::vector<double> pl, pr;
        plain.run(l, r, pl, pr, fs, unregulated);

        s.regulate = 1;
        Crossfeed cf;
        std::vector<double> ol, orr;
        cf.run(l, r, ol, orr, fs, s);

        const int from = (int) fs / 2, to = (int) fs;
        const double inDb = db(rmsOf(l, from, to));
        EXPECT_GT(std::fabs(db(rmsOf(pl, from, to)) - inDb), 3.0) << "the test needs a level change";
        // Noise leaves with a lower crest factor, which the crest correction answers with a little
        // less gain.
        EXPECT_NEAR(db(rmsOf(ol, from, to)), inDb, 1.5) << fs;
        EXPECT_NEAR(db(rmsOf(orr, from, to)), db(rmsOf(r, from, to)), 1.5) << fs;
        for (double v : ol)
            ASSERT_LE(std::fabs(v), 0.9 + 1e-9);
    }
}

TEST(CrossfeedKernel, RegulationRestoresSineLevelExactly)
{
    // The same sine on both ears keeps its crest factor through the filters, so the regulated
    // output settles at the input level.
    for (double f : {200.0, 3000.0})
    {
        Settings s;
        s.wetdry = 100;
        s.boostDb = 8;
        s.outTrim = 0;
        s.regulate = 1;
        s.peakSmoother = 0.5;
        s.rmsSmoother = 0.5;
        const auto x = tessaly::test::sine(f, 48000, 48000, 0.3);
        Crossfeed cf;
        std::vector<double> ol, orr;
        cf.run(x, x, ol, orr, 48000, s);
        EXPECT_NEAR(db(rmsOf(ol, 24000, 48000)), db(rmsOf(x, 24000, 48000)), 0.1) << f;
    }
}

TEST(CrossfeedKernel, RegulationOfSilenceStaysBoundedAndFinite)
{
    Crossfeed cf;
    Settings s;
    s.regulate = 1;
    s.maxGainDb = 6;
    std::vector<double> z(4096, 0.0), ol, orr;
    cf.run(z, z, ol, orr, 48000, s);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE(std::isfinite(cf.state->regulationGain[ch]));
        EXPECT_LE(cf.state->regulationGain[ch], std::pow(10.0, 6.0 / 20.0) + 1e-9);
        EXPECT_GE(cf.state->regulationGain[ch], std::pow(10.0, -12.0 / 20.0) - 1e-9);
        EXPECT_LE(cf.state->limiterGain[ch], 1.0);
    }
    for (double v : ol)
        ASSERT_EQ(v, 0.0);
}

TEST(CrossfeedKernel, RateOrOptionChangeRestartsHistory)
{
    Crossfeed cf;
    Settings s;
    std::vector<double> in(2 * 64, 0.5), out(2 * 64);
    cf.call(in.data(), out.data(), 64, 48000, s);
    cf.call(in.data(), out.data(), 64, 48000, s);
    EXPECT_NE(out[0], 0.0);
    s.targetRate = 2;
    cf.call(in.data(), out.data(), 64, 48000, s);
    EXPECT_EQ(out[0], 0.0); // first block again: one zero sample
    EXPECT_EQ(out[64], 0.0);
}

TEST(CrossfeedKernel, TerminateThenInitialiseRunsAgainAndNothingAllocates)
{
    Crossfeed cf;
    Settings s;
    s.regulate = 1;
    std::vector<double> in(2 * 512), out(2 * 512);
    const auto x = tessaly::test::noise(1024, 5);
    std::copy(x.begin(), x.end(), in.begin());
    {
        tessaly::test::AllocationScope scope;
        for (int i = 0; i < 20; ++i)
            cf.call(in.data(), out.data(), 512, 44100, s);
        EXPECT_EQ(scope.count(), 0u);
    }
    crossfeed_process_terminate(&cf.state->converters);
    crossfeed_process_init(cf.state.get());
    EXPECT_EQ(cf.call(in.data(), out.data(), 512, 88200, s), 512u);
    for (double v : out)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(CrossfeedKernel, StreamDoesNotDependOnHowItIsCutIntoCalls)
{
    // Without regulation every step works sample by sample or keeps its history across calls,
    // so any cut of the stream gives the same output bit for bit: with and without conversion,
    // at both ratios and both approaches, through silence, -0 and non-finite input.
    struct Case
    {
        double fs, option, approach;
    };
    const Case cases[] = {{48000, 1, 1}, {44100, 1, 0}, {96000, 1, 1}, {88200, 2, 0}, {48000, 0, 1}, {44100, 0, 0}};
    const int frames = 6000;
    auto l = tessaly::test::noise(frames, 21, 0.7);
    auto r = tessaly::test::noise(frames, 22, 0.7);
    for (int i = 2000; i < 2600; ++i)
        l[i] = r[i] = 0.0;
    for (int i = 2600; i < 2700; ++i)
        l[i] = -0.0;
    l[3001] = std::numeric_limits<double>::quiet_NaN();
    r[3517] = -std::numeric_limits<double>::infinity();
    for (const Case& c : cases)
    {
        Settings s;
        s.targetRate = c.option;
        s.approach = c.approach;
        s.focus = 1.5;
        s.width = 2.5;
        s.input = 2;
        Crossfeed whole, cut;
        std::vector<double> wl, wr;
        whole.run(l, r, wl, wr, c.fs, s, 512);
        // Calls of odd lengths, 1 to 512 frames.
        std::vector<double> cl(frames), cr(frames), in(2 * 512), out(2 * 512);
        const int lengths[] = {1, 7, 512, 333, 2, 511, 64, 35, 36, 37};
        for (int start = 0, k = 0; start < frames; ++k)
        {
            const int m = std::min(lengths[k % 10], frames - start);
            std::copy(l.begin() + start, l.begin() + start + m, in.begin());
            std::copy(r.begin() + start, r.begin() + start + m, in.begin() + m);
            ASSERT_EQ(cut.call(in.data(), out.data(), (unsigned) m, c.fs, s), (unsigned) m);
            std::copy(out.begin(), out.begin() + m, cl.begin() + start);
            std::copy(out.begin() + m, out.begin() + 2 * m, cr.begin() + start);
            start += m;
        }
        for (int i = 0; i < frames; ++i)
        {
            ASSERT_EQ(std::memcmp(&cl[i], &wl[i], sizeof(double)), 0) << "fs " << c.fs << " at " << i;
            ASSERT_EQ(std::memcmp(&cr[i], &wr[i], sizeof(double)), 0) << "fs " << c.fs << " at " << i;
            // Non-finite samples are taken as silence, with or without conversion.
            ASSERT_TRUE(std::isfinite(wl[i]) && std::isfinite(wr[i])) << "fs " << c.fs << " at " << i;
        }
    }
}

TEST(CrossfeedKernel, StagingConversionsMatchPlainCastsAtEveryLength)
{
    // Lengths around the four-lane steps, with values that round, overflow, underflow or are not
    // finite on the way to float.
    const double specials[] = {1.0 / 3.0,
                               -0.0,
                               1e300,
                               -1e-310,
                               3.4028235677973366e38,
                               std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::infinity(),
                               1.0000000596046448,
                               0.5};
    for (const bool narrow : {false, true})
        for (int n : {0, 1, 3, 4, 5, 8, 13, 512})
        {
            const tessaly::test::FormsInForce forms(narrow);
            std::vector<double> d(n + 1, 7.0);
            std::vector<float> f(n + 1, 7.0f), back(n + 1, 9.0f);
            for (int i = 0; i < n; ++i)
                d[i] = specials[i % 9] * (i % 2 ? 1.0 : -1.0);
            crossfeed_narrow(d.data(), n, f.data());
            std::vector<double> wide(n + 1, 5.0);
            crossfeed_widen(f.data(), n, wide.data());
            for (int i = 0; i < n; ++i)
            {
                const float cast = static_cast<float>(d[i]);
                ASSERT_EQ(std::memcmp(&f[i], &cast, sizeof cast), 0) << "n " << n << " at " << i;
                const double widened = static_cast<double>(f[i]);
                ASSERT_EQ(std::memcmp(&wide[i], &widened, sizeof widened), 0) << "n " << n << " at " << i;
            }
            EXPECT_EQ(f[n], 7.0f) << "wrote past " << n;
            EXPECT_EQ(wide[n], 5.0) << "wrote past " << n;
        }
}

TEST(CrossfeedKernel, NonFiniteInputIsTakenAsSilenceWithAndWithoutConversion)
{
    // Whether the converters run (48/96 kHz with a target option) or not (option 0, or a rate
    // without converters), a non-finite sample - or one that overflows with the input gain - is
    // silence: the output stays finite and equals, bit for bit, the output of the same stream with
    // those samples set to 0. Regulation is on in some cases, so its level history is covered too.
    struct Path
    {
        double fs, option, regulate;
    };
    const Path paths[] = {{48000, 0, 0}, {44100, 0, 1}, {32000, 1, 0}, {22050, 2, 1},
                          {48000, 1, 0}, {96000, 1, 1}, {88200, 2, 0}};
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e308};
    struct Burst
    {
        int at, length;
        bool left, right;
    };
    // Single samples and runs, in one channel or both, at a call's first and last rows (the
    // one-sample delay carries the last into the next call) and across a call boundary.
    const Burst bursts[] = {{700, 1, true, false},  {1023, 1, false, true},  {1536, 1, true, true},
                            {900, 40, true, false}, {1500, 100, true, true}, {2047, 3, false, true}};
    const int frames = 4096;
    const auto l = tessaly::test::noise(frames, 31, 0.5);
    const auto r = tessaly::test::noise(frames, 32, 0.5);
    for (const Path& p : paths)
        for (double value : bad)
            for (const Burst& b : bursts)
            {
                Settings s;
                s.targetRate = p.option;
                s.regulate = p.regulate;
                s.input = 6;
                s.focus = 1;
                s.width = 3;
                auto badL = l, badR = r, zeroL = l, zeroR = r;
                for (int i = b.at; i < b.at + b.length; ++i)
                {
                    if (b.left)
                    {
                        badL[i] = value;
                        zeroL[i] = 0.0;
                    }
                    if (b.right)
                    {
                        badR[i] = value;
                        zeroR[i] = 0.0;
                    }
                }
                Crossfeed withBad, withZero;
                std::vector<double> bl, br, zl, zr;
                withBad.run(badL, badR, bl, br, p.fs, s, 512);
                withZero.run(zeroL, zeroR, zl, zr, p.fs, s, 512);
                for (int i = 0; i < frames; ++i)
                {
                    ASSERT_TRUE(std::isfinite(bl[i]) && std::isfinite(br[i]))
                        << "fs " << p.fs << " option " << p.option << " value " << value << " at " << i;
                    ASSERT_EQ(std::memcmp(&bl[i], &zl[i], sizeof(double)), 0)
                        << "fs " << p.fs << " option " << p.option << " value " << value << " at " << i;
                    ASSERT_EQ(std::memcmp(&br[i], &zr[i], sizeof(double)), 0)
                        << "fs " << p.fs << " option " << p.option << " value " << value << " at " << i;
                }
                double energy = 0;
                for (int i = b.at + b.length + 64; i < frames; ++i)
                    energy += bl[i] * bl[i] + br[i] * br[i];
                EXPECT_GT(energy, 1.0) << "the output must recover, not fall silent";
            }
}

TEST(CrossfeedKernel, BlockFormsEqualThePlainPerRowForm)
{
    // Every rate and option path (with converters by 4 and by 2, without conversion, and at a
    // rate that has no converters), both approaches, calls of odd lengths (row counts that leave
    // 1 to 3 rows past the last four, a call of 1 frame, warm-up from silence), through silence,
    // -0 and non-finite input: the kernel's output equals the plain per-row form bit for bit.
    struct Case
    {
        double fs, option, approach;
    };
    const Case cases[] = {{48000, 1, 1}, {44100, 1, 0}, {96000, 1, 1}, {88200, 2, 0},
                          {48000, 0, 1}, {44100, 0, 0}, {32000, 1, 1}, {22050, 0, 0}};
    const int frames = 6000;
    auto l = tessaly::test::noise(frames, 41, 0.7);
    auto r = tessaly::test::noise(frames, 42, 0.7);
    for (int i = 2000; i < 2600; ++i)
        l[i] = r[i] = 0.0;
    for (int i = 2600; i < 2700; ++i)
        l[i] = r[i] = -0.0;
    l[3001] = std::numeric_limits<double>::quiet_NaN();
    r[3517] = -std::numeric_limits<double>::infinity();
    const std::vector<int> calls = {1, 7, 512, 333, 2, 511, 64, 35, 36, 37, 6};
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            Settings s;
            s.targetRate = c.option;
            s.approach = c.approach;
            s.focus = 1.5;
            s.width = 2.5;
            s.input = 2;
            s.output = -1;
            Crossfeed cf;
            std::vector<double> kl(frames), kr(frames), in(2 * 512), out(2 * 512);
            for (int start = 0, k = 0; start < frames; ++k)
            {
                const int m = std::min(calls[k % calls.size()], frames - start);
                std::copy(l.begin() + start, l.begin() + start + m, in.begin());
                std::copy(r.begin() + start, r.begin() + start + m, in.begin() + m);
                ASSERT_EQ(cf.call(in.data(), out.data(), (unsigned) m, c.fs, s), (unsigned) m);
                std::copy(out.begin(), out.begin() + m, kl.begin() + start);
                std::copy(out.begin() + m, out.begin() + 2 * m, kr.begin() + start);
                start += m;
            }
            std::vector<double> rl, rr;
            referenceCrossfeed(*cf.state, l, r, c.fs, s, calls, rl, rr);
            double energy = 0.0;
            for (int i = 0; i < frames; ++i)
            {
                ASSERT_EQ(std::memcmp(&kl[i], &rl[i], sizeof(double)), 0)
                    << "fs " << c.fs << " option " << c.option << " at " << i << ": " << kl[i] << " against " << rl[i];
                ASSERT_EQ(std::memcmp(&kr[i], &rr[i], sizeof(double)), 0)
                    << "fs " << c.fs << " option " << c.option << " at " << i << ": " << kr[i] << " against " << rr[i];
                energy += kl[i] * kl[i];
            }
            EXPECT_GT(energy, 1.0) << "fs " << c.fs;
        }
}
