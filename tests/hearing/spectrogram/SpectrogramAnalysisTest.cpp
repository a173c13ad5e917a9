// The spectrogram's analysis with generated signals: the level a sine reads against a direct
// computation of the same frame, the five channel signals, the history ring, the FFT size, a feed
// whose half rate lies under the axis top, the parameter mappings (also from another thread), the
// channel buttons and the dB range box, and the test screen's fixed settings and drain.

#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/spectrogram/SpectrogramComponent.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>

using namespace tessaly::test;

namespace
{
// Feeds generated signals sample by sample into the spectrogram and reads its levels, history rows
// and settings. pushSample does the analysis itself: after each hop, three quarters of the FFT
// size, it computes a frame, updates the levels of the five channel signals and writes one history
// row. No message loop is needed for that. Parameter changes act at once on the message thread and
// are handed over to it from another one. The sine test checks against an independent calculation
// in expectedLevelDb, and the last test runs the fixed view with its feed.
constexpr double pi = 3.14159265358979323846;

// Analysis happens within these pushes, so levels and history are up to date on return. The right
// channel must be at least as long as the left, whose length sets the loop.
void feed(SpectrogramComponent& s, const std::vector<double>& left, const std::vector<double>& right)
{
    for (size_t i = 0; i < left.size(); ++i)
        s.pushSample((float) left[i], (float) right[i]);
}

// The points are spaced logarithmically over three decades from 20 Hz. With 512 points, number 256
// lies at 20 * sqrt(1000), about 632 Hz; 20 kHz itself would be one past the last point.
float frequencyOfPoint(int j, int points)
{
    return 20.0f * std::pow(1000.0f, (float) j / (float) points);
}

/** The level in dB that a frame of N samples reads at frequency f, computed directly: the JUCE
    Hann window (normalised to a sum of N), the window-power gain, a direct DFT of the two bins
    around f and the one- and two-sided bin scaling, linearly interpolated. */
double expectedLevelDb(const std::vector<double>& frame, double sampleRate, double f)
{
    const int n = (int) frame.size();
    std::vector<double> w((size_t) n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += w[(size_t) i] = 0.5 - 0.5 * std::cos(2.0 * pi * i / (n - 1));
    double power = 0.0;
    for (auto& v : w)
    {
        v *= n / sum;
        power += v * v;
    }
    // For a Hann window scaled to a sum of N the power is close to 1.5 N, so at 1024 samples the
    // gain is about 1 / (1.5625 * 1.5) = 0.427. A sine of amplitude 0.5 that falls on a bin then
    // reads about 0.213, or -13.4 dB.
    const double gain = (n / 1024.0) * n / (1.25 * 1.25 * power);
    const auto bin = [&](int k) {
        std::complex<double> x = 0.0;
        for (int i = 0; i < n; ++i)
            x += frame[(size_t) i] * w[(size_t) i] * gain * std::polar(1.0, -2.0 * pi * k * i / n);
        return std::abs(x) * (k == 0 ? 1.0 : 2.0) / n;
    };
    // At 48 kHz and 1024 samples a bin is 46.875 Hz wide, so 1000 Hz falls at position 21.33: a
    // third of the way from bin 21 to bin 22. Magnitudes are mixed first and converted to dB
    // afterwards.
    const double pos = f / (sampleRate / n);
    const int i = (int) pos;
    const double t = pos - i;
    return 20.0 * std::log10(bin(i) * (1.0 - t) + bin(i + 1) * t);
}

// A bare component without a processor or parent. Each test gets a new one, so averages and
// history do not carry over.
struct Analysis : ::testing::Test
{
    SpectrogramComponent s;
};
} // namespace

TEST_F(Analysis, SineReadsTheLevelOfItsFrameAndPeaksWithinABinOfItsFrequency)
{
    s.sampleRate = 48000.0;
    const int frames = 768 * 160; // whole hops, so the last analysed frame is the newest 1024 samples
    // The tone stays constant for all 160 hops, which lets the smoothed level settle on the level
    // of a single frame.
    const auto sine = tessaly::test::sine(1000.0, 48000.0, frames, 0.5);
    feed(s, sine, sine);

    const std::vector<double> lastFrame(sine.end() - 1024, sine.end());
    const int points = s.displayPointCount;
    // The inverse of frequencyOfPoint: 512 * log10(50) / 3 is about 289.96, so point 290 is the
    // closest to 1000 Hz.
    const int nearest = (int) std::lround(points * std::log10(1000.0 / 20.0) / 3.0);
    int peak = 0;
    for (int j = 0; j < points; ++j)
        if (s.levelsDb[0][(size_t) j] > s.levelsDb[0][(size_t) peak])
            peak = j;

    // One bin of tolerance is needed because the interpolated curve has its top at a bin, here bin
    // 21 at 984 Hz, and not at the tone itself.
    EXPECT_NEAR(frequencyOfPoint(peak, points), 1000.0f, 48000.0f / 1024.0f);
    // Both points are compared, so the slope beside the peak is checked along with its height.
    for (int j : {nearest, peak})
        EXPECT_NEAR(s.levelsDb[0][(size_t) j], expectedLevelDb(lastFrame, 48000.0, frequencyOfPoint(j, points)), 0.15)
            << "point " << j;
}

TEST_F(Analysis, ChannelsCarrySumLeftRightMidAndSide)
{
    const int frames = 768 * 60;
    const auto tone = tessaly::test::sine(440.0, 44100.0, frames, 0.5);
    const std::vector<double> silence((size_t) frames, 0.0);

    // Index order in levelsDb is sum, left, right, mid, side. Identical channels cancel exactly in
    // the side signal, which therefore stays at the lowest level of -100.
    feed(s, tone, tone); // equal channels: no side signal at all
    for (float v : s.levelsDb[4])
        ASSERT_EQ(v, -100.0f);
    EXPECT_EQ(s.levelsDb[0], s.levelsDb[3]);
    // Guards against a run in which nothing was analysed and the equalities above held between
    // silent rows.
    EXPECT_GT(*std::max_element(s.levelsDb[1].begin(), s.levelsDb[1].end()), -20.0f);

    // Switching off and on clears the levels; without it the smoothed values of the first signal
    // would leak into the second.
    s.setEnabled(false);
    s.setEnabled(true);
    feed(s, tone, silence); // left only: right stays silent, mid and side read the same half
    for (float v : s.levelsDb[2])
        ASSERT_EQ(v, -100.0f);
    // With right silent, mid and side are both half of left in magnitude. Half the amplitude is 20
    // * log10(2) = 6.02 dB less than the left channel.
    EXPECT_EQ(s.levelsDb[3], s.levelsDb[4]);
    const auto peakOf = [](const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); };
    EXPECT_NEAR(peakOf(s.levelsDb[1]) - peakOf(s.levelsDb[4]), 6.02f, 0.05f);
}

TEST_F(Analysis, HistoryRingWrapsAfterItsCapacity)
{
    // One hop more than the 1080 rows the ring holds: the last row overwrites row 0, the write
    // position moves to 1 and the fill count stays at 1080.
    const auto noise = tessaly::test::noise(768 * 1081, 3, 0.3);
    feed(s, noise, noise);
    EXPECT_EQ(s.historyWriteRow, 1);
    EXPECT_EQ(s.historyFilledRows, 1080);

    // Rows follow the selected channel and are clamped into the level range.
    s.dbFloor = -60.0f;
    s.selectedChannel = 4; // equal channels: the side row is silent
    // One more hop goes into row 1. The silent side signal at -100 is raised to the floor of -60
    // before it is stored.
    feed(s, std::vector<double>(noise.begin(), noise.begin() + 768),
         std::vector<double>(noise.begin(), noise.begin() + 768));
    for (float v : s.historyRows[1])
        ASSERT_EQ(v, -60.0f);
}

TEST_F(Analysis, DisabledFeedChangesNothingAndAChangeOfStateClears)
{
    s.setEnabled(false);
    s.pushSample(0.5f, 0.5f);
    EXPECT_EQ(s.sampleWriteIndex, 0);

    s.setEnabled(true);
    // Three full hops and 5 samples more, so that a partly filled buffer exists and the unchanged
    // state can be told from a cleared one.
    const auto noise = tessaly::test::noise(768 * 3 + 5, 4, 0.3);
    feed(s, noise, noise);
    ASSERT_EQ(s.historyFilledRows, 3);
    s.setEnabled(true); // unchanged: nothing cleared
    EXPECT_EQ(s.historyFilledRows, 3);
    EXPECT_NE(s.sampleWriteIndex, 0);

    s.setEnabled(false);
    EXPECT_EQ(s.historyFilledRows, 0);
    EXPECT_EQ(s.sampleWriteIndex, 0);
    // The timer stops along with the feed, so a disabled view does no periodic work.
    EXPECT_FALSE(s.isTimerRunning());
    for (const auto& levels : s.levelsDb)
        for (float v : levels)
            ASSERT_EQ(v, -100.0f);
}

TEST_F(Analysis, FftSizeIsClampedAndKeepsTheWindowAtTheSameOrder)
{
    using Method = juce::dsp::WindowingFunction<float>::WindowingMethod;
    struct Case
    {
        int order;
        Method method;
        int expectedOrder;
        int expectedMethod;
    };
    // Each row starts from the result of the one before, beginning with order 10 and window 2. A
    // request that ends up at the current order is dropped together with its window, so order 9
    // with Kaiser leaves window 2 in place. Changing just the window therefore does not work
    // through this call.
    const Case cases[] = {
        {9, Method::kaiser, 10, 2},    // clamped to the current order: nothing applied
        {12, Method::blackman, 11, 4}, // clamped to 11
        {11, Method::hamming, 11, 4},  // same order, other window: ignored
        {10, Method::flatTop, 10, 6},
    };
    for (const auto& c : cases)
    {
        s.setFFTSize(c.order, c.method);
        EXPECT_EQ(s.fftOrder, c.expectedOrder) << c.order;
        EXPECT_EQ(s.windowMethod, c.expectedMethod) << c.order;
    }

    // Growing: rows of 1024 points, a hop of 1536, a cleared history, old levels kept.
    const auto noise = tessaly::test::noise(768 * 4, 5, 0.3);
    feed(s, noise, noise);
    // Copied at 512 points to check that growing extends the list: the old values stay in front
    // and the new points, such as 700, start at -100.
    const auto before = s.levelsDb[0];
    s.setFFTSize(11, Method::hann);
    EXPECT_EQ(s.fftSize, 2048);
    EXPECT_EQ(s.displayPointCount, 1024);
    EXPECT_EQ(s.hopSize, 1536);
    EXPECT_EQ(s.historyFilledRows, 0);
    ASSERT_EQ(s.levelsDb[0].size(), 1024u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.levelsDb[0].begin()));
    EXPECT_EQ(s.levelsDb[0][700], -100.0f);
    // Exactly one hop of the new size, enough to write the first row in the new length.
    feed(s, std::vector<double>(1536, 0.1), std::vector<double>(1536, 0.1));
    EXPECT_EQ(s.historyRows[0].size(), 1024u);
}

TEST(SpectrogramFeedRate, PointsAboveHalfTheRateStayAtTheFloorAndTheTopPointsDoNotJump)
{
    // 32 kHz, and a rate whose half lies 10 Hz above display point 490, so that this point reads
    // the last bin below half the rate.
    const double rates[] = {32000.0, 2.0 * ((double) frequencyOfPoint(490, 512) + 10.0)};
    // The component is built anew for each rate, so levels from the first do not stay above the
    // second's limit.
    for (double rate : rates)
    {
        SpectrogramComponent s;
        s.sampleRate = rate;
        const auto noise = tessaly::test::noise(768 * 200, 6, 0.5);
        feed(s, noise, noise);
        const int points = s.displayPointCount;
        const float half = (float) (rate / 2.0);

        std::vector<float> below, top;
        // Sorts the points into three groups: at or above half the rate, the top 7 percent below
        // it, and the rest of the upper half as reference. At 32 kHz half is 16000 Hz, so the
        // points from 496 on must stay at -100.
        for (int j = 0; j < points; ++j)
        {
            const float f = frequencyOfPoint(j, points);
            const float level = s.levelsDb[0][(size_t) j];
            if (f >= half)
                ASSERT_EQ(level, -100.0f) << rate << ": " << f;
            else if (f >= 0.93f * half)
                top.push_back(level);
            else if (f >= 0.5f * half)
                below.push_back(level);
        }
        ASSERT_FALSE(top.empty());
        std::sort(below.begin(), below.end());
        // The median is hardly moved by single high or low points, which noise produces even after
        // averaging.
        const float median = below[below.size() / 2];
        // White noise is flat: the points next to half the rate read like their neighbours below.
        for (float level : top)
            EXPECT_LT(std::abs(level - median), 6.0f) << rate;
    }
}

TEST_F(Analysis, ParameterMappings)
{
    // The field function turns any member into a float, so whole numbers and fractions share one
    // table.
    struct Case
    {
        ParamId id;
        float value;
        std::function<float(const SpectrogramComponent&)> field;
        float expected;
    };
    const auto rows = [](const SpectrogramComponent& c) { return (float) c.historyVisibleRows; };
    const auto slices = [](const SpectrogramComponent& c) { return (float) c.sliceCount; };
    const auto averaging = [](const SpectrogramComponent& c) { return c.averagingCoeff; };
    // Indices are rounded and limited to their list: 4.4 reads entry 4 with 90 rows, and 40 reads
    // the last with 540. Angles, depth and perspective are limited to their ranges. The two
    // coefficients differ: an index outside their table changes nothing, so those rows expect the
    // previous value and the order matters.
    const Case cases[] = {
        {Param::spectrogram_history, 0.0f, rows, 30.0f},
        {Param::spectrogram_history, 13.0f, rows, 540.0f},
        {Param::spectrogram_history, 40.0f, rows, 540.0f},
        {Param::spectrogram_history, 4.4f, rows, 90.0f},
        {Param::spectrogram_slices, 0.0f, slices, 40.0f},
        {Param::spectrogram_slices, 10.0f, slices, 360.0f},
        {Param::spectrogram_fade, 7.0f, [](auto& c) { return c.fade; }, 0.38f},
        {Param::spectrogram_intensity, 0.0f, [](auto& c) { return c.intensity; }, 0.4f},
        {Param::spectrogram_projection, 0.4f, [](auto& c) { return (float) c.projectionMode; }, 0.0f},
        {Param::spectrogram_projection, 0.6f, [](auto& c) { return (float) c.projectionMode; }, 1.0f},
        {Param::spectrogram_placement, 7.0f, [](auto& c) { return (float) c.placement; }, 3.0f},
        {Param::spectrogram_yaw, 200.0f, [](auto& c) { return c.yawDegrees; }, 180.0f},
        {Param::spectrogram_pitch, -190.0f, [](auto& c) { return c.pitchDegrees; }, -180.0f},
        {Param::spectrogram_roll, -10.0f, [](auto& c) { return c.rollDegrees; }, 0.0f},
        {Param::spectrogram_depth, 600.0f, [](auto& c) { return c.viewDepth; }, 540.0f},
        {Param::spectrogram_perspective, 3.0f, [](auto& c) { return c.perspective; }, 2.5f},
        {Param::spectrogram_averaging, 3.0f, averaging, 0.05404055f},
        {Param::spectrogram_averaging, 8.0f, averaging, 0.05404055f}, // outside the table: unchanged
        {Param::spectrogram_averaging, 0.0f, averaging, 0.5654018f},
        {Param::spectrogram_release, 10.0f, [](auto& c) { return c.releaseCoeff; }, 0.03278393f},
        {Param::spectrogram_release, -1.0f, [](auto& c) { return c.releaseCoeff; }, 0.03278393f},
        {Param::drive, 1.0f, rows, 90.0f}, // not followed: the last history stays
    };
    for (const auto& c : cases)
    {
        // Called on the message thread, so the value is applied before the check.
        s.parameterChanged(c.id, c.value);
        EXPECT_NEAR(c.field(s), c.expected, 1e-6f) << c.id.identifier() << " " << c.value;
    }
    // Matches the coefficient of index 0: 1 - exp(-1 / (60 * 0.02)) is 0.5654.
    EXPECT_FLOAT_EQ(s.averagingTime, 0.02f);

    // The fixed view ignores seven of them.
    s.embeddedFixedView = true;
    // The table left yaw at 180, pitch at -180 and depth at 540, so a 5 that got through would be
    // plain to see.
    const float before[] = {(float) s.historyVisibleRows,
                            (float) s.sliceCount,
                            s.fade,
                            s.intensity,
                            s.yawDegrees,
                            s.pitchDegrees,
                            s.viewDepth};
    const ParamId ignored[] = {Param::spectrogram_history,   Param::spectrogram_slices, Param::spectrogram_fade,
                               Param::spectrogram_intensity, Param::spectrogram_yaw,    Param::spectrogram_pitch,
                               Param::spectrogram_depth};
    for (const auto id : ignored)
        s.parameterChanged(id, 5.0f);
    const float after[] = {(float) s.historyVisibleRows,
                           (float) s.sliceCount,
                           s.fade,
                           s.intensity,
                           s.yawDegrees,
                           s.pitchDegrees,
                           s.viewDepth};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(before[i], after[i]) << ignored[i].identifier();
    // Roll and perspective are not among the fixed settings and still follow their parameters.
    s.parameterChanged(Param::spectrogram_roll, 45.0f);
    s.parameterChanged(Param::spectrogram_perspective, 2.0f);
    EXPECT_EQ(s.rollDegrees, 45.0f);
    EXPECT_EQ(s.perspective, 2.0f);
}

TEST_F(Analysis, ParameterChangesFromAnotherThreadAreAppliedOnTheMessageThread)
{
    std::thread host([this] {
        for (int i = 0; i <= 90; ++i)
            s.parameterChanged(Param::spectrogram_roll, (float) i);
        s.parameterChanged(Param::spectrogram_slices, 0.0f);
    });
    host.join();
    // The thread has finished, but no messages have been handled yet, so the old values must still
    // be in place.
    EXPECT_EQ(s.rollDegrees, 0.0f);
    EXPECT_EQ(s.sliceCount, 160);
    ASSERT_TRUE(pumpUntil([this] { return s.rollDegrees == 90.0f; }));
    // Sent after the last roll value, and expected to be there as soon as that roll is seen.
    EXPECT_EQ(s.sliceCount, 40);
}

TEST_F(Analysis, ChannelButtonsAreOneExclusiveGroup)
{
    s.channelButtons[1]->triggerClick();
    ASSERT_TRUE(pumpUntil([this] { return s.selectedChannel == 1; }));
    // A second choice must release the first button, which the loop below confirms for all five.
    s.channelButtons[3]->triggerClick();
    ASSERT_TRUE(pumpUntil([this] { return s.selectedChannel == 3; }));
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(s.channelButtons[(size_t) c]->getToggleState(), c == 3) << c;
}

TEST_F(Analysis, DbRangeBoxSetsTheFloorOnlyWithAParent)
{
    juce::Component parent;
    // Building the box posts a selection message. Handling it now keeps it from arriving later and
    // overwriting the choices made below.
    pumpFor(20); // the construction's asynchronous selection
    EXPECT_EQ(s.dbFloor, -100.0f);
    s.dbRangeBox.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(s.dbFloor, -100.0f); // no parent yet
    parent.addChildComponent(s);
    // The box already shows id 3, and choosing the same id again sends no change, so another one
    // is picked first.
    s.dbRangeBox.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(s.dbFloor, -40.0f);
    s.dbRangeBox.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(s.dbFloor, -60.0f);
    // The component belongs to the fixture and outlives the local parent, so it is detached first.
    parent.removeChildComponent(&s);
}

TEST(HearingTestSpectrogram, RunsTheScreensStoredSettingsAndDrainsAtMostOneTickOfPairs)
{
    TempHome home;
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    // Built on real parameters, which shows that the values below come from the view and not from
    // what the processor has stored.
    HearingTestSpectrogramView view(&processor->models().parameters);
    auto& s = view.getSpectrogram();

    EXPECT_EQ(s.fftSize, 1024);
    EXPECT_EQ(s.windowMethod, 2);
    // Equal to 1 - exp(-1/6), a time of 0.1 in the same formula as above; the release is 1 -
    // exp(-1/0.6), a time of 0.01.
    EXPECT_NEAR(s.averagingCoeff, 0.15351826f, 1e-7f);
    EXPECT_NEAR(s.releaseCoeff, 0.81112444f, 1e-7f);
    EXPECT_EQ(s.dbFloor, -100.0f);
    EXPECT_EQ(s.historyVisibleRows, 90);
    EXPECT_EQ(s.sliceCount, 160);
    EXPECT_FLOAT_EQ(s.fade, 0.38f);
    EXPECT_FLOAT_EQ(s.intensity, 0.9f);
    EXPECT_EQ(s.yawDegrees, -18.0f);
    EXPECT_EQ(s.pitchDegrees, 16.0f);
    EXPECT_EQ(s.viewDepth, 360.0f);
    EXPECT_FLOAT_EQ(s.historyDepthScale, 2.22f);
    EXPECT_TRUE(s.embeddedFixedView);
    EXPECT_FALSE(s.channelButtons[0]->isVisible());
    EXPECT_FALSE(view.getContainer().viewControlsEnabled);

    // A stored parameter of the seven the screen fixes does not move the view.
    auto* yaw = processor->getMainTree().getParameter("spectrogram_yaw");
    // The same parameter does turn the spectrogram of an ordinary container, so this tests the
    // fixed view's refusal.
    yaw->setValueNotifyingHost(yaw->convertTo0to1(40.0f));
    EXPECT_EQ(s.yawDegrees, -18.0f);

    // The flag is set first because applying the settings and laying out the view both follow it.
    view.wideLayout = true;
    view.applySpectrogramSettings();
    view.setSize(900, 305);
    EXPECT_FLOAT_EQ(s.fixedViewScale, 0.9f);
    EXPECT_EQ(view.getContainer().getBounds(), juce::Rectangle<int>(25, 0, 870, 305));

    SharedVisualization::TYSharedFFTBuffer ring;
    for (int i = 0; i < 3000; ++i)
        ring.push(0.1f, -0.1f);
    // One call takes at most 2048 pairs and leaves the rest in the ring for the next, which bounds
    // the work of a single tick: 3000 - 2048 = 952.
    EXPECT_EQ(view.drainFeed(ring), 2048);
    EXPECT_EQ(view.drainFeed(ring), 952);
    // Hops run on across the two calls: 3000 pairs hold three full hops of 768, and the remaining
    // 696 wait for more samples.
    EXPECT_EQ(s.historyFilledRows, 3000 / 768);
}
