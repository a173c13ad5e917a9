/*
 * Checks momentary loudness at two levels: the kernel, which takes blocks of doubles and keeps its
 * filters and window in a state, and the float meter that wraps it. Audio goes through the
 * weighting filters, is summed per hop of a tenth of a second, and is averaged over four hops, so
 * a reading moves at hop ends and is -100 until the fourth. The Kernel helper cuts signals into
 * blocks and collects one reading per call. Many tests compare two runs for exact equality, which
 * shows that block size, restarts and held frames do not alter the result.
 */
#include "engine/kernels/loudness_momentary.h"
#include "engine/kernels/momentary_loudness_meter.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
const double kAllRates[] = {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000};

// Owns one zeroed state and the handle that points to it. The state is declared first because
// members are built in that order and the handle takes its address. Calls on one instance continue
// the same measurement, so a fresh start needs a new instance.
struct Kernel
{
    std::unique_ptr<loudness_momentary_State> state = std::make_unique<loudness_momentary_State>(); // zeroed
    loudness_momentary_Handle handle{state.get()};

    // Feeds l/r in blocks of `block` frames; returns the reading after each block.
    std::vector<double> feed(const std::vector<double>& l, const std::vector<double>& r, double fs, int block)
    {
        std::vector<double> readings, buf;
        // The last block is shorter when the block size does not divide the length.
        for (size_t pos = 0; pos < l.size(); pos += (size_t) block)
        {
            const int n = (int) std::min<size_t>((size_t) block, l.size() - pos);
            // The kernel expects a block by channel: n left samples, then n right samples, with
            // the size given as {n, 2}.
            buf.assign(l.begin() + (long) pos, l.begin() + (long) pos + n);
            buf.insert(buf.end(), r.begin() + (long) pos, r.begin() + (long) pos + n);
            const int size[2] = {n, 2};
            readings.push_back(loudness_momentary(&handle, buf.data(), size, fs));
        }
        return readings;
    }

    double feedAll(const std::vector<double>& l, const std::vector<double>& r, double fs)
    {
        // Returns the reading after the last block, so the signal may not be empty.
        return feed(l, r, fs, 512).back();
    }
};

std::vector<double> silence(size_t n)
{
    return std::vector<double>(n, 0.0);
}

double dbToAmplitude(double db)
{
    return std::pow(10.0, db / 20.0);
}

// Response of a biquad (b0, b1, b2, a0, a1, a2) at f.
double biquadDb(const double* c, double f, double fs)
{
    // This is z to the power -1 on the unit circle at frequency f. Evaluating both polynomials
    // there gives the complex response, whose magnitude is then taken in dB.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    return 20 * std::log10(std::abs((c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1)));
}
} // namespace

TEST(LoudnessMomentary, FullScale997HzSineReadsZeroOnBothAndMinus3OnOneChannel)
{
    const auto s = tessaly::test::sine(997.0, 48000.0, 48000);
    Kernel both, one;
    EXPECT_NEAR(both.feedAll(s, s, 48000.0), 0.0, 0.01);
    // One channel carries half the power of two, and 10 * log10(0.5) is -3.01 dB.
    EXPECT_NEAR(one.feedAll(silence(s.size()), s, 48000.0), -3.01, 0.01);
}

// Momentary cases of EBU Tech 3341 (1: stereo 1 kHz at -23 dBFS; 2: at -33 dBFS; 12: 1 kHz
// alternating 0.18 s at -20 dBFS and 0.22 s at -30 dBFS, momentary constant at -23 LUFS), at
// every rate with its own weighting. Tolerance +-0.1 LU.
class LoudnessRates : public ::testing::TestWithParam<double>
{};

TEST_P(LoudnessRates, Tech3341MomentaryCases)
{
    const double fs = GetParam();
    const int frames = (int) (fs * 2.0);
    for (double level : {-23.0, -33.0})
    {
        const auto s = tessaly::test::sine(1000.0, fs, frames, dbToAmplitude(level));
        Kernel k;
        const auto readings = k.feed(s, s, fs, 512);
        // Every reading once the first window has filled (after 0.5 s to be safe).
        for (size_t b = (size_t) (0.5 * fs / 512); b < readings.size(); ++b)
            ASSERT_NEAR(readings[b], level, 0.1) << fs << " " << level << " block " << b;
    }

    // Case 12: bursts whose period equals the window, 25 periods.
    const int period = (int) std::lround(0.4 * fs);
    // Of each 0.4 s, 0.18 s is loud, so the mean power is 0.45 * 0.01 + 0.55 * 0.001 = 0.00505, or
    // -22.97 dB. The window is as long as the period, so it holds the same share of loud and quiet
    // wherever it ends, and the reading stays steady.
    const int loud = (int) std::lround(0.18 * fs);
    const auto tone = tessaly::test::sine(1000.0, fs, 25 * period);
    std::vector<double> x(tone.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = tone[i] * ((int) (i % (size_t) period) < loud ? dbToAmplitude(-20.0) : dbToAmplitude(-30.0));
    Kernel k;
    const auto readings = k.feed(x, x, fs, 512);
    // At 48 kHz this starts with block 46, which ends at frame 24064, well after the window of
    // 19200 frames has filled.
    for (size_t b = (size_t) (0.5 * fs / 512); b < readings.size(); ++b)
        ASSERT_NEAR(readings[b], -23.0, 0.1) << fs << " block " << b;
}

TEST_P(LoudnessRates, FirstReadingAfterFourHopsAndSilenceReadsMinus100)
{
    const double fs = GetParam();
    Kernel k;
    // The factor lies just above 0.1, so floor does not lose a frame where the hop is a whole
    // number: 44100 gives 4410.
    const size_t hop = (size_t) std::floor(fs * 0.10000000000000003);
    const auto s = tessaly::test::sine(1000.0, fs, (int) (4 * hop), 0.5);
    // Frame by frame up to one short of four hops: still -100.
    const auto readings = k.feed(s, s, fs, 1);
    // Leaves out the last reading, which belongs to the frame that completes the fourth hop.
    for (size_t i = 0; i + 1 < readings.size(); ++i)
        ASSERT_EQ(readings[i], -100.0) << i;
    EXPECT_GT(readings.back(), -10.0);
    EXPECT_EQ(k.state->hop, (double) hop);

    Kernel quiet;
    // Ten hops of silence fill the window, yet the reading is the floor of -100 and not the minus
    // infinity of log10(0).
    EXPECT_EQ(quiet.feedAll(silence((size_t) fs), silence((size_t) fs), fs), -100.0);
}

// The suffix is the rate cast to int, such as 44100, because test names may not contain a decimal
// point.
INSTANTIATE_TEST_SUITE_P(AllRates, LoudnessRates, ::testing::ValuesIn(kAllRates),
                         [](const auto& info) { return std::to_string((int) info.param); });

TEST(LoudnessMomentary, HopLengthsFollowTheRate)
{
    const struct
    {
        double fs, hop;
    } cases[] = {{44100, 4410}, {48000, 4800}, {96000, 9600}, {384000, 38400}, {32000, 3200}, {22050, 2205}};
    for (const auto& c : cases)
    {
        Kernel k;
        // Ten frames are enough, as the first call at a rate sets the hop and the divisor before
        // any hop ends.
        k.feed(silence(10), silence(10), c.fs, 10);
        EXPECT_EQ(k.state->hop, c.hop) << c.fs;
        // The divisor is a hair below four hops and is compared exactly, so writing 4 in its place
        // would fail here.
        EXPECT_EQ(k.state->windowDivisor, c.hop * 3.999999999999999);
    }
}

TEST(LoudnessMomentary, FirstReadingComesWithTheBlockThatCompletesTheFourthHop)
{
    Kernel k;
    // The extra 512 frames let block 37 be a full one, so the fourth hop ends 256 frames inside
    // it.
    const auto s = tessaly::test::sine(997.0, 48000.0, 19200 + 512);
    const auto readings = k.feed(s, s, 48000.0, 512); // 19200 = 37.5 blocks
    EXPECT_EQ(readings[36], -100.0);                  // frames up to 18944
    EXPECT_NEAR(readings[37], 0.0, 0.05);             // frames up to 19456
}

TEST(LoudnessMomentary, ReadingsChangeOnlyAtHopsAndDoNotDependOnBlockSize)
{
    const double fs = 48000.0;
    std::vector<double> l = tessaly::test::noise(40000, 1, 0.3), r = tessaly::test::noise(40000, 2, 0.1);
    for (size_t i = 25000; i < 30000; ++i)
        l[i] = r[i] = 0.0; // a gap, so readings move
    Kernel perFrame;
    const auto r1 = perFrame.feed(l, r, fs, 1);
    // After frame i, i + 1 frames have been fed. Only where that is a multiple of 4800 has a hop
    // ended and may the reading differ from the one before.
    for (size_t i = 1; i < r1.size(); ++i)
    {
        if ((i + 1) % 4800 != 0)
        {
            ASSERT_EQ(r1[i], r1[i - 1]) << i;
        }
    }
    for (int block : {100, 511, 512, 3000})
    {
        Kernel k;
        const auto rb = k.feed(l, r, fs, block);
        for (size_t b = 0; b < rb.size(); ++b)
        {
            // A block's reading must be the one the frame-by-frame run gave after the block's last
            // frame. With 3000 frames, block 1 ends at frame 5999, after the hop end at 4800, and
            // reads what that hop gave.
            const size_t lastFrame = std::min(l.size(), (b + 1) * (size_t) block) - 1;
            ASSERT_EQ(rb[b], r1[lastFrame]) << block << " " << b;
        }
    }
}

TEST(LoudnessMomentary, RateChangeRestartsTheWindow)
{
    Kernel k;
    const auto a = tessaly::test::sine(1000.0, 48000.0, 30000, 0.5);
    EXPECT_GT(k.feedAll(a, a, 48000.0), -20.0);
    const auto b = tessaly::test::sine(1000.0, 44100.0, 4 * 4410, 0.5);
    // The 30000 frames at 48 kHz must not count: the new rate needs its own four hops of 4410
    // frames before a reading appears.
    const auto readings = k.feed(b, b, 44100.0, 1);
    for (size_t i = 0; i + 1 < readings.size(); ++i)
        ASSERT_EQ(readings[i], -100.0) << i;
    // The same as a fresh state.
    Kernel fresh;
    // Exact equality also shows that nothing of the earlier audio is left in the filters.
    EXPECT_EQ(readings.back(), fresh.feed(b, b, 44100.0, 1).back());
}

TEST(LoudnessMomentary, RateConversionKeepsTheWeighting)
{
    // Coefficients run b0, b1, b2, a0, a1, a2. At 0 Hz a stage's gain is the sum of b over the sum
    // of a: 0.04182 / 0.04182 = 1 here. At half the rate the signs alternate and give 5.4252 /
    // 3.4231, about +4 dB, so this stage raises the high frequencies.
    const double stage1[6] = {1.53512485958697,  -2.69169618940638, 1.19839281085285, 1.0,
                              -1.69065929318241, 0.73248077421585};
    // The b values add up to 0, so this stage blocks 0 Hz and weakens the lowest frequencies.
    const double stage2[6] = {1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621};
    for (const double* ref : {stage1, stage2})
    {
        double same[6];
        std::copy(ref, ref + 6, same);
        ldmom_convertToFs(same, 48000.0);
        // At 48 kHz the conversion must leave every bit alone; a round trip through its formulas
        // could change the last digits.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(same[i], ref[i]);
        for (double fs : {44100.0, 96000.0, 384000.0, 32000.0})
        {
            double c[6];
            std::copy(ref, ref + 6, c);
            ldmom_convertToFs(c, fs);
            // Dividing by a0 has to remain part of the conversion, so that the filter can run with
            // a0 taken as 1.
            EXPECT_EQ(c[3], 1.0);
            // Compares responses and not coefficients, since those differ between rates by nature.
            // Each filter is evaluated at its own rate; the frequencies stop at 8 kHz, well below
            // half of the lowest rate.
            for (double f : {20.0, 60.0, 200.0, 1000.0, 3000.0, 8000.0})
                EXPECT_NEAR(biquadDb(c, f, fs), biquadDb(ref, f, 48000.0), 0.05) << fs << " " << f;
        }
    }
}

TEST(LoudnessMomentary, OtherRatesAreWeightedAtTheirOwnRate)
{
    // At 32 kHz the weighting is converted to 32 kHz: a -23 dBFS 1 kHz tone reads -23.
    const auto s = tessaly::test::sine(1000.0, 32000.0, 32000, dbToAmplitude(-23.0));
    Kernel k;
    EXPECT_NEAR(k.feedAll(s, s, 32000.0), -23.0, 0.1);
    // A 40 Hz tone is attenuated by the low-frequency curve as at 48 kHz.
    const auto lo32 = tessaly::test::sine(40.0, 32000.0, 32000, 0.5);
    const auto lo48 = tessaly::test::sine(40.0, 48000.0, 48000, 0.5);
    Kernel a, b;
    // The absolute level does not matter here: both rates must weaken 40 Hz by the same amount, so
    // the two readings are compared with each other.
    EXPECT_NEAR(a.feedAll(lo32, lo32, 32000.0), b.feedAll(lo48, lo48, 48000.0), 0.1);
}

TEST(LoudnessMomentary, BadInputLeavesTheStateFinite)
{
    Kernel k;
    std::vector<double> l = tessaly::test::sine(997.0, 48000.0, 24000), r = l, cleanL = l, cleanR = r;
    l[1000] = std::numeric_limits<double>::quiet_NaN();
    r[5000] = std::numeric_limits<double>::infinity();
    cleanL[1000] = 0.0;
    cleanR[5000] = 0.0;
    Kernel ref;
    // A NaN or infinite sample is measured as 0. The run must equal, to the last bit, one whose
    // samples were zero at those two places.
    EXPECT_EQ(k.feedAll(l, r, 48000.0), ref.feedAll(cleanL, cleanR, 48000.0));
    for (const auto& f : k.state->filters)
        for (const auto& ch : f.states)
            for (double v : ch)
                ASSERT_TRUE(std::isfinite(v));

    // Huge finite samples overflow the weighting; it restarts from silence rather than keep
    // non-finite states, and later audio measures normally again.
    std::vector<double> huge(512, 1e300);
    const int size[2] = {512, 2};
    std::vector<double> block(huge);
    block.insert(block.end(), huge.begin(), huge.end());
    loudness_momentary(&k.handle, block.data(), size, 48000.0);
    // At 48 kHz the kernel works with filters[1], so this is the state that the huge samples
    // passed through.
    for (double v : k.state->filters[1].states[0])
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(k.state->runningSum[0]));
    const auto s = tessaly::test::sine(997.0, 48000.0, 24000);
    // The new 24000 frames are more than the 19200 of a window, so the hops that held the huge
    // block have left it by the end.
    EXPECT_NEAR(k.feedAll(s, s, 48000.0), 0.0, 0.01);

    // Zero frames and unusable rates change nothing.
    const double before = k.state->reading;
    const double hopCount = k.state->hopCount;
    const int empty[2] = {0, 2};
    EXPECT_EQ(loudness_momentary(&k.handle, block.data(), empty, 48000.0), before);
    // An unusable rate must return the last reading and must not be stored as the previous rate.
    // Otherwise the next good call would look like a rate change and restart the window.
    for (double fs : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(loudness_momentary(&k.handle, block.data(), size, fs), before);
    EXPECT_EQ(k.state->hopCount, hopCount);
    EXPECT_EQ(k.state->previousSampleRate, 48000.0);
}

TEST(LoudnessMomentary, TerminateAndRearmStartAFreshWindow)
{
    Kernel k;
    const auto s = tessaly::test::sine(997.0, 48000.0, 30000);
    k.feedAll(s, s, 48000.0);
    const double reading = k.state->reading;
    loudness_momentary_terminate(k.state.get());
    // The 48 kHz filter was set up and becomes released, while filters[0] was never set up and
    // keeps that mark, though it too is flagged as terminated. The reading survives until rearming
    // sets it to -100.
    EXPECT_EQ(k.state->filters[1].setupState, LDMOM_FILTER_RELEASED);
    EXPECT_EQ(k.state->filters[0].setupState, LDMOM_FILTER_NOT_SET_UP);
    EXPECT_EQ(k.state->filters[0].terminated, 1);
    EXPECT_EQ(k.state->reading, reading);
    loudness_momentary_rearm(k.state.get());
    EXPECT_EQ(k.state->reading, -100.0);
    Kernel fresh;
    EXPECT_EQ(k.feed(s, s, 48000.0, 512), fresh.feed(s, s, 48000.0, 512));
}

TEST(MomentaryLoudnessMeter, MeasuresFloatChannelsWithMonoAndGuards)
{
    using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;
    const auto d = tessaly::test::sine(997.0, 48000.0, 30000);
    std::vector<float> s(d.begin(), d.end()), quiet(s.size(), 0.0f);

    MomentaryLoudnessMeter meter;
    EXPECT_EQ(meter.getSampleRate(), 48000.0);
    EXPECT_EQ(meter.getLastReading(), -100.0f);
    meter.prepare(48000.0);
    EXPECT_NEAR(meter.processSamples(s.data(), s.data(), (int) s.size()), 0.0f, 0.01f);

    MomentaryLoudnessMeter mono;
    mono.prepare(48000.0);
    // A null right channel means mono: the left is measured on both sides, so the result is 0 and
    // not -3.01.
    EXPECT_NEAR(mono.processSamples(s.data(), nullptr, (int) s.size()), 0.0f, 0.01f);

    MomentaryLoudnessMeter oneSide;
    oneSide.prepare(48000.0);
    const float r = oneSide.processSamples(quiet.data(), s.data(), (int) s.size());
    EXPECT_NEAR(r, -3.01f, 0.01f);
    // A null left channel and counts of zero or less measure nothing and return the last reading.
    EXPECT_EQ(oneSide.processSamples(nullptr, s.data(), 100), r);
    EXPECT_EQ(oneSide.processSamples(s.data(), s.data(), 0), r);
    EXPECT_EQ(oneSide.processSamples(s.data(), s.data(), -5), r);

    // An unusable rate falls back to 48 kHz; release resets the reading; the next use re-arms.
    MomentaryLoudnessMeter fallback;
    fallback.prepare(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(fallback.getSampleRate(), 48000.0);
    fallback.prepare(-1.0);
    EXPECT_EQ(fallback.getSampleRate(), 48000.0);
    EXPECT_NEAR(fallback.processSamples(s.data(), s.data(), (int) s.size()), 0.0f, 0.01f);
    fallback.release();
    EXPECT_FALSE(fallback.isLive());
    EXPECT_EQ(fallback.getLastReading(), -100.0f);
    // 1000 frames are far less than four hops, so the reading is still -100, but this call has
    // made the released meter live again.
    EXPECT_EQ(fallback.processSamples(s.data(), s.data(), 1000), -100.0f);
    EXPECT_TRUE(fallback.isLive());

    // NaN samples do not stick: the meter keeps measuring.
    std::vector<float> bad = s;
    bad[100] = std::numeric_limits<float>::quiet_NaN();
    MomentaryLoudnessMeter robust;
    robust.prepare(48000.0);
    robust.processSamples(bad.data(), bad.data(), (int) bad.size());
    // The second pass is longer than the window, so no hop that held the NaN is left in the final
    // reading.
    EXPECT_NEAR(robust.processSamples(s.data(), s.data(), (int) s.size()), 0.0f, 0.01f);
}

// Calls of a few frames are held back until one ends a hop: call by call the meter reads what the
// kernel fed every call at once reads, alone and in pairs, across hop ends, a full store and
// rearming; once the held frames are measured its state is the kernel's.
TEST(MomentaryLoudnessMeter, FramesHeldBackLeaveEveryReadingAsTheKernelGivesIt)
{
    using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;
    const auto left = tessaly::test::noise(60000, 11u, 0.4);
    const auto right = tessaly::test::sine(311.0, 44100.0, 60000);
    std::vector<float> l(left.begin(), left.end()), r(right.begin(), right.end());
    // Call sizes around the store's size and the hop (4410 frames at 44.1 kHz).
    const int sizes[] = {1, 1, 3, 2, 64, 1, 63, 65, 1, 7, 200, 1};
    for (const bool paired : {false, true})
    {
        MomentaryLoudnessMeter a, b;
        a.prepare(44100.0);
        b.prepare(44100.0);
        Kernel ka, kb;
        // The meters have just been prepared, so both kernels are rearmed too. Both sides then
        // start alike, which the byte comparison at the end relies on.
        for (auto* k : {&ka, &kb})
            loudness_momentary_rearm(k->state.get());
        int at = 0, call = 0;
        bool held = false;
        // The largest call is 200 frames, so stopping at 50000 keeps each read inside the 60000
        // samples. The run spans about eleven hops of 4410.
        while (at < 50000)
        {
            // One round of the twelve sizes is 409 frames, so hop ends fall at changing places
            // within the calls. Meter b gets the same audio with its channels swapped, so that a
            // mix-up between the two meters would show.
            const int n = sizes[call++ % (sizeof sizes / sizeof sizes[0])];
            if (paired)
                MomentaryLoudnessMeter::processPair(a, l.data() + at, r.data() + at, b, r.data() + at, l.data() + at,
                                                    n);
            else
            {
                a.processSamples(l.data() + at, r.data() + at, n);
                b.processSamples(r.data() + at, l.data() + at, n);
            }
            // Remembers whether frames were held at any time. Without this the test would also
            // pass for a meter that measures each call at once.
            held = held || a.heldFrames() > 0;
            const std::vector<double> al(l.begin() + at, l.begin() + at + n), ar(r.begin() + at, r.begin() + at + n);
            const double readingA = ka.feed(al, ar, 44100.0, n).back();
            const double readingB = kb.feed(ar, al, 44100.0, n).back();
            // The kernel reads in double and the meter reports float, so the kernel's value is
            // cast before the exact comparison.
            ASSERT_EQ(a.getLastReading(), (float) readingA) << "call " << call << (paired ? ", paired" : "");
            ASSERT_EQ(b.getLastReading(), (float) readingB) << "call " << call << (paired ? ", paired" : "");
            at += n;
            // This comes after 1234 frames, inside the first hop, so neither side may carry those
            // frames into the new window.
            if (call == 40)
            {
                // Rearmed, the held frames go with the rest of the state.
                a.prepare(44100.0);
                b.prepare(44100.0);
                for (auto* k : {&ka, &kb})
                {
                    // Terminating and then rearming brings the kernels to the point where
                    // preparing again puts the live meters.
                    loudness_momentary_terminate(k->state.get());
                    loudness_momentary_rearm(k->state.get());
                }
            }
        }
        EXPECT_TRUE(held);
        // Held frames are not yet part of the state, so they must be measured before the states
        // can match byte for byte.
        a.measureHeld();
        b.measureHeld();
        EXPECT_EQ(a.heldFrames(), 0);
        EXPECT_EQ(0, std::memcmp(&a.getState(), ka.state.get(), sizeof(loudness_momentary_State)));
        EXPECT_EQ(0, std::memcmp(&b.getState(), kb.state.get(), sizeof(loudness_momentary_State)));
    }
}

TEST(LoudnessMomentary, MeasuringAllocatesNothing)
{
    const auto d = tessaly::test::sine(997.0, 48000.0, 2048);
    std::vector<float> s(d.begin(), d.end());
    // Holds 512 frames for each of two channels, matching the size array below.
    std::vector<double> block(1024, 0.25);
    auto meter = std::make_unique<ONYR_LoudnessMomentary::MomentaryLoudnessMeter>();
    Kernel k;
    // Counting starts here, after the signals, the meter and the kernel state have been allocated.
    // The scope then covers preparing, measuring, rate changes and release.
    tessaly::test::AllocationScope scope;
    meter->prepare(44100.0);
    for (int i = 0; i < 20; ++i)
        meter->processSamples(s.data(), s.data(), (int) s.size());
    const int size[2] = {512, 2};
    // Each new rate restarts the window, and 32 kHz also needs converted coefficients, so the
    // setup paths are counted along with plain measuring.
    for (double fs : {48000.0, 96000.0, 32000.0})
        for (int i = 0; i < 50; ++i)
            loudness_momentary(&k.handle, block.data(), size, fs);
    meter->release();
    EXPECT_EQ(scope.count(), 0u);
}
