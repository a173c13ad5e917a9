// The grain style's seeded noise frames and cross-fade, and the spectrum style over the real
// display ring: what it reads a tick, what it lights, how it slows down in silence.

#include "tests/ui/backgrounds/BackgroundTestSupport.h"
#include "ui/backgrounds/NoiseGrainBackground.h"
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace tessaly::test;

TEST(NoiseGrain, AFrameDependsOnlyOnItsNumberAndTheSize)
{
    NoiseGrainBackground grain(true);
    juce::Image a, b, c, d;
    grain.renderNoiseToImage(a, 200, 120, NoiseGrainBackground::seedOf(5));
    grain.renderNoiseToImage(b, 200, 120, NoiseGrainBackground::seedOf(5));
    grain.renderNoiseToImage(c, 200, 120, NoiseGrainBackground::seedOf(6));
    grain.renderNoiseToImage(d, 201, 120, NoiseGrainBackground::seedOf(5));
    EXPECT_EQ(NoiseGrainBackground::seedOf(5), 5u * 7919u + 12345u);
    EXPECT_TRUE(sameImage(a, b));
    EXPECT_FALSE(sameImage(a, c));
    EXPECT_EQ(d.getWidth(), 201);

    // About 8 % of the 3 px cells carry grain.
    int filled = 0;
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 200; x += 3)
            filled += a.getPixelAt(x + 1, y + 1).getAlpha() > 0 ? 1 : 0;
    EXPECT_NEAR((double) filled / (40.0 * 67.0), 0.08, 0.03);

    // Rendering into an image of the right size reuses it.
    const auto* pixels = b.getPixelData();
    grain.renderNoiseToImage(b, 200, 120, NoiseGrainBackground::seedOf(9));
    EXPECT_EQ(b.getPixelData(), pixels);
}

TEST(NoiseGrain, OnlyTheCurrentFrameShowsEarlyAndOnlyTheNextOneLate)
{
    struct Case
    {
        float fraction, nextWeight;
    };
    for (const auto& c : {Case{0.0f, 0.0f}, Case{0.1f, 0.0f}, Case{0.149f, 0.0f}, Case{0.5f, 0.5f}, Case{0.851f, 1.0f},
                          Case{0.99f, 1.0f}})
        EXPECT_NEAR(NoiseGrainBackground::crossFade(c.fraction), c.nextWeight, 1.0e-6f) << c.fraction;
    EXPECT_GT(NoiseGrainBackground::crossFade(0.3f), 0.0f);
    EXPECT_LT(NoiseGrainBackground::crossFade(0.7f), 1.0f);
}

TEST(NoiseGrain, NoiseFramesAreRenderedWhenTheFrameNumberMovesOrTheSizeChanges)
{
    ManualClock clock;
    auto background = styleAtPhase(10, 1.0f, clock, 160, 100); // frame time 15: frames 15 and 16
    auto& grain = dynamic_cast<NoiseGrainBackground&>(*background);
    const auto first = paintOf(grain);
    EXPECT_EQ(grain.getNoiseFrameA(), 15);
    EXPECT_EQ(grain.getNoiseFrameB(), 16);
    EXPECT_TRUE(sameImage(first, paintOf(grain)));

    clock.advanceMs(4000); // one noise frame later
    grain.timerCallback();
    paintOf(grain);
    EXPECT_EQ(grain.getNoiseFrameA(), 16);
    EXPECT_EQ(grain.getNoiseFrameB(), 17);

    grain.setSize(150, 100);
    EXPECT_EQ(grain.getNoiseFrameA(), -1);
    EXPECT_EQ(grain.getNoiseFrameB(), -1);
}

/** A spectrum style on a ring of its own. */
struct SpectrumFixture : ::testing::Test
{
    ManualClock clock;
    BackgroundAudioRing ring;
    NoiseGrainBackgroundQuoz spectrum{false};

    SpectrumFixture()
    {
        spectrum.setSize(20 * 32, 200); // columns 0 to 20, 21 bands: band 9 holds 1 kHz
        spectrum.setSampleRing(&ring);
    }

    int readIndex() const { return spectrum.getSpectrum().getReadIndex(); }

    void push(int frames, float (*signal)(int))
    {
        for (int i = 0; i < frames; ++i, ++position)
            ring.push(signal(position), signal(position));
    }

    int position = 0;
};

float silence(int)
{
    return 0.0f;
}

float sine1k(int n)
{
    return 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) n / 44100.0f);
}

float noise(int n)
{
    return 0.5f * (juce::Random((juce::int64) n * 7919 + 1).nextFloat() - 0.5f);
}

TEST_F(SpectrumFixture, ATickReadsAtMost512FramesAndATornSlotLeavesTheWholeReadForLater)
{
    const int start = readIndex();
    push(2000, silence);
    spectrum.timerCallback();
    EXPECT_EQ(readIndex(), start + 512);

    // A slot held in the middle of a write (odd sequence) stops the read twice over.
    auto& slot = ring.slotAt(start + 512 + 100);
    slot.sequence.fetch_add(1);
    spectrum.timerCallback();
    EXPECT_EQ(readIndex(), start + 512);
    slot.sequence.fetch_add(1);
    spectrum.timerCallback();
    EXPECT_EQ(readIndex(), start + 1024);

    spectrum.timerCallback(); // the last 976 frames
    spectrum.timerCallback();
    EXPECT_EQ(readIndex(), start + 2000);
    spectrum.timerCallback(); // nothing left
    EXPECT_EQ(readIndex(), start + 2000);

    spectrum.pauseAnimation();
    push(600, silence);
    spectrum.timerCallback(); // paused: nothing is read
    EXPECT_EQ(readIndex(), start + 2000);
}

TEST_F(SpectrumFixture, SilenceFallsBelowTheThresholdAfterThreeAnalysesAndTheTickSlowsDown)
{
    // The smoothed levels start at 0 dB; every second tick completes an analysis.
    struct Step
    {
        int tick;
        int intervalMs;
        bool audible;
    };
    const Step steps[] = {{1, 500, true}, {2, 100, true}, {4, 100, true}, {6, 500, false}};
    int tick = 0;
    for (const auto& step : steps)
    {
        while (tick < step.tick)
        {
            push(512, silence);
            spectrum.timerCallback();
            ++tick;
        }
        SCOPED_TRACE(tick);
        EXPECT_EQ(spectrum.getTimerIntervalMs(), step.intervalMs);
        EXPECT_EQ(spectrum.getTimerInterval(), step.intervalMs);
        EXPECT_EQ(spectrum.getSpectrum().isAudible(), step.audible);
    }

    for (int i = 0; i < 8; ++i) // sound brings the fast tick back
    {
        push(512, noise);
        spectrum.timerCallback();
    }
    EXPECT_EQ(spectrum.getTimerIntervalMs(), 100);

    // With every level at the floor, every target is 0 and no cell is lit.
    for (int i = 0; i < 120; ++i)
    {
        push(512, silence);
        spectrum.timerCallback();
    }
    paintOf(spectrum);
    for (int b = 0; b < 21; ++b)
        EXPECT_EQ(spectrum.getBandTargets()[(size_t) b], 0.0f) << b;
}

TEST_F(SpectrumFixture, ASineFromTheAudioThreadLightsTheBandHoldingItsFrequency)
{
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        int n = 0;
        while (!stop.load())
        {
            for (int i = 0; i < 256; ++i, ++n)
                ring.push(sine1k(n), sine1k(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(3)); // slower than the reader
        }
    });
    int analysesSeen = 0;
    for (int tick = 0; tick < 2000 && analysesSeen < 60; ++tick)
    {
        const int before = readIndex();
        spectrum.timerCallback();
        analysesSeen += readIndex() != before ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    producer.join();
    ASSERT_TRUE(spectrum.getSpectrum().hasSpectrum());

    paintOf(spectrum);
    const auto& targets = spectrum.getBandTargets();
    EXPECT_FLOAT_EQ(targets[9], 0.8f); // 863 Hz to 1076 Hz
    for (int b : {0, 3, 5, 13, 17, 20})
        EXPECT_LT(targets[(size_t) b], 0.3f) << b;
    const auto& bins = spectrum.getSpectrum().getSmoothedBinDb();
    EXPECT_GT(bins[23], -12.0f); // 1 kHz is bin 23 at 44100 / 1024 Hz a bin
    EXPECT_LT(bins[100], -60.0f);
}

TEST(SpectrumBackground, WithoutARingNothingIsLitAndTheTickIsSlow)
{
    ManualClock clock;
    NoiseGrainBackgroundQuoz spectrum(false);
    spectrum.setSize(20, 100); // narrower than a column: one band over 120 Hz to 12 kHz
    spectrum.timerCallback();
    EXPECT_EQ(spectrum.getTimerIntervalMs(), 500);
    paintOf(spectrum);
    EXPECT_FLOAT_EQ(spectrum.getBandTargets()[0], 0.01f);
    EXPECT_EQ(spectrum.getBandTargets()[1], 0.0f);
}
} // namespace
