// Test tones rendered through the main processor with its hearing-test audio flag set.

#include "processor/hearingtest/SharedVisualization.h"
#include "tests/hearing/processor/HearingProcessorFixture.h"

#include <cmath>
#include <limits>

namespace
{
using hearingtest::Channels;
using hearingtest::fadeInEnvelope;
using hearingtest::stimulus;

// Renders real blocks through the main processor and compares the samples with values worked out
// in the tests. A typical case stores a stimulus in a sampler slot, sets the level, queues a note
// with the slot's number and renders. The order matters, because the gain is taken when the note
// starts. Later cases add the presentation window, the sound-check clip, the spectrogram ring and
// the self-test, which share the same audio path. Blocks are 512 samples unless a call says
// otherwise, and results are indexed by channel, then sample.
class TonePresentation : public hearingtest::HearingProcessorFixture
{
protected:
    void SetUp() override { prepare(48000.0); }

    // The end is cut to the buffer's size, so the default covers the rest of it. An empty range
    // gives 0.
    static float peak(const std::vector<float>& samples, size_t from = 0,
                      size_t to = std::numeric_limits<size_t>::max())
    {
        float result = 0.0f;
        for (size_t i = from; i < std::min(to, samples.size()); ++i)
            result = std::max(result, std::abs(samples[i]));
        return result;
    }
};

TEST_F(TonePresentation, ANoteSoundsInItsEarAtTheLevelGainAfterAFadeInOf239Samples)
{
    // Right-ear stimulus of constant 1: the output is gain × envelope.
    tessaly.sampler.storeSample(5, stimulus(
                                       48000.0, 48000, [](int) { return 0.0f; }, [](int) { return 1.0f; }));
    setLevel(60.0f, 100.0f);
    tessaly.queueNoteOn(5);
    const auto out = render(2);

    // 60 dB asked for with a maximum of 100 dB is 40 dB down, which is a gain of 0.01.
    const float gain = std::pow(10.0f, (60.0f - 100.0f) / 20.0f);
    EXPECT_NEAR(gain, 0.01f, 1.0e-9f);
    const auto envelope = fadeInEnvelope(239, 1024);
    int firstFull = -1;
    for (size_t i = 0; i < 1024; ++i)
    {
        // An exact comparison: with a stimulus of 1 the output must be the very float that gain
        // times envelope gives. The silent left channel shows that the ear is not mixed up.
        ASSERT_EQ(out[1][i], gain * envelope[i]) << i;
        ASSERT_EQ(out[0][i], 0.0f) << i;
        if (firstFull < 0 && envelope[i] == 1.0f)
            firstFull = static_cast<int>(i);
    }
    EXPECT_EQ(out[1][0], 0.0f);
    EXPECT_LT(out[1][237], gain);
    // Allows for either of two neighbouring samples as the first at full level, since rounding in
    // the envelope decides whether it reaches 1 one step early.
    EXPECT_GE(firstFull, 238);
    EXPECT_LE(firstFull, 239) << "the fade-in takes 239 samples at 48 kHz";
    EXPECT_EQ(tessaly.sampler.readPosition.load(), 1024.0);

    // The level is frozen at the note-on.
    setLevel(100.0f, 100.0f);
    // The new level would give a gain of 1. The third block still plays at 0.01, because no new
    // note has started.
    EXPECT_EQ(render(1)[1][100], gain);
}

TEST_F(TonePresentation, ALevelAboveTheCalibratedMaximumPlaysAtTheMaximumAndANonFiniteLevelIsSilent)
{
    tessaly.sampler.storeSample(3, stimulus(
                                       48000.0, 4096, [](int i) { return 0.5f * std::sin(0.01f * i); },
                                       [](int i) { return 0.5f * std::cos(0.01f * i); }));
    struct LevelCase
    {
        float db;
        float maximumOutput;
        float expectedGain;
    };
    const LevelCase cases[] = {
        {120.0f, 50.0f, 1.0f}, // +70 dB over full scale asked for: played at the maximum
        {100.0f, 100.0f, 1.0f},
        {94.0f, 100.0f, std::pow(10.0f, -6.0f / 20.0f)},
    };
    for (const auto& c : cases)
    {
        setLevel(c.db, c.maximumOutput);
        tessaly.queueNoteOn(3);
        const auto out = render(4);
        EXPECT_LE(peak(out[0]), 0.5f * c.expectedGain + 1.0e-6f) << c.db << " / " << c.maximumOutput;
        EXPECT_LE(peak(out[1]), 0.5f * c.expectedGain + 1.0e-6f);
        // Measured from sample 512, after the fade-in. The remaining 1536 samples hold more than
        // two periods of the cosine, about 628 samples each, so a crest is certain to be included.
        // The lower bound keeps silence from passing.
        EXPECT_GE(peak(out[1], 512), 0.49f * c.expectedGain);
    }

    // Written straight to the atomic, past the parameter's range. The note before it has played
    // 2048 of its 4096 samples, so the silence also shows that the new note replaces it instead of
    // leaving it sounding.
    tessaly.currentDb.store(std::numeric_limits<float>::quiet_NaN());
    tessaly.queueNoteOn(3);
    auto out = render(2);
    EXPECT_EQ(peak(out[0]) + peak(out[1]), 0.0f);
    tessaly.currentDb.store(std::numeric_limits<float>::infinity());
    tessaly.queueNoteOn(3);
    out = render(2);
    EXPECT_EQ(peak(out[0]) + peak(out[1]), 0.0f);
}

TEST_F(TonePresentation, A44100HertzStimulusIsResampledWithCatmullRomTo48000Hertz)
{
    // A 44.1 kHz stimulus still in the sampler when the device runs at 48 kHz.
    const auto left = [](int i) {
        return 0.4f * std::sin(0.05f * static_cast<float>(i)) + 0.1f * std::sin(0.9f * static_cast<float>(i));
    };
    const auto right = [](int i) { return 0.3f * std::cos(0.03f * static_cast<float>(i)); };
    const int length = 2000;
    tessaly.sampler.storeSample(8, stimulus(44100.0, length, left, right));
    setLevel(100.0f, 100.0f);
    tessaly.queueNoteOn(8);
    const auto out = render(4);

    std::vector<float> l(length), r(length);
    for (int i = 0; i < length; ++i)
    {
        l[static_cast<size_t>(i)] = left(i);
        r[static_cast<size_t>(i)] = right(i);
    }
    // Indexes beyond either end repeat the edge sample. The first interpolated positions need
    // this, since they ask for the sample at -1.
    const auto at = [length](const std::vector<float>& x, int index) {
        return x[static_cast<size_t>(std::clamp(index, 0, length - 1))];
    };
    // The four samples around the position are weighted by a cubic in t, the fraction between b
    // and c. At t = 0 it gives b and at t = 1 it gives c, so the curve passes through the stored
    // samples.
    const auto reference = [&](const std::vector<float>& x, double position) {
        const int k = static_cast<int>(position);
        const auto t = static_cast<float>(position - k);
        if (t == 0.0f)
            return at(x, k);
        const float a = at(x, k - 1), b = at(x, k), c = at(x, k + 1), d = at(x, k + 2);
        return b
               + t
                     * (0.5f * (c - a)
                        + t * ((a - 2.5f * b + 2.0f * c - 0.5f * d) + t * (0.5f * (d - a) + 1.5f * (b - c))));
    };

    // Input samples read for each output sample. 2048 outputs reach position 1881.6, so the
    // 2000-sample stimulus does not end during the comparison.
    const double step = 44100.0 / 48000.0;
    EXPECT_DOUBLE_EQ(step, 0.91875);
    const auto envelope = fadeInEnvelope(239, 2048);
    double position = 0.0;
    for (size_t i = 0; i < 2048; ++i)
    {
        ASSERT_NEAR(out[0][i], reference(l, position) * envelope[i], 1.0e-6f) << i;
        ASSERT_NEAR(out[1][i], reference(r, position) * envelope[i], 1.0e-6f) << i;
        position += step;
    }
    // Away from the fade the interpolation follows the smooth channel closely.
    for (size_t i = 300; i < 2048; i += 97)
        EXPECT_NEAR(out[1][i], 0.3f * std::cos(0.03f * static_cast<float>(i * step)), 1.0e-4f) << i;
    EXPECT_NEAR(tessaly.sampler.readPosition.load(), 2048 * step, 1.0e-6);
}

TEST_F(TonePresentation, OnlyANoteOffForTheSoundingNoteFadesItOutAndAStimulusEndingInsideABlockLeavesTheRestSilent)
{
    tessaly.sampler.storeSample(5, stimulus(
                                       48000.0, 48000, [](int) { return 1.0f; }, [](int) { return 1.0f; }));
    tessaly.sampler.storeSample(6, stimulus(
                                       48000.0, 700, [](int) { return 0.5f; }, [](int) { return 0.5f; }));
    setLevel(100.0f, 100.0f);

    tessaly.queueNoteOn(5);
    // One block is enough to pass the 239-sample fade-in, so the blocks that follow start from
    // full level.
    render(1);
    tessaly.queueNoteOff(6);
    auto out = render(1);
    EXPECT_EQ(out[0].front(), 1.0f);
    EXPECT_EQ(out[0].back(), 1.0f) << "a note-off for another note is ignored";
    EXPECT_TRUE(tessaly.sampler.voiceActive.load());

    // A note-on of velocity 0 in the block's own MIDI is a note-off of the sounding note.
    midi.addEvent(juce::MidiMessage::noteOn(2, 5, static_cast<juce::uint8>(0)), 0);
    out = render(1);
    const auto positionAfterRelease = tessaly.sampler.readPosition.load();
    EXPECT_EQ(out[0][0], 1.0f);
    EXPECT_LT(out[0][100], 1.0f);
    EXPECT_GT(out[0][236], 0.0f);
    for (size_t i = 240; i < 512; ++i)
        ASSERT_EQ(out[0][i], 0.0f) << i;
    EXPECT_FALSE(tessaly.sampler.voiceActive.load());
    EXPECT_EQ(tessaly.sampler.voiceNote, -1);
    // The block started at position 1024. The voice is already inactive here, but the position
    // stays beyond that point, unlike at the end of a stimulus, where it returns to 0.
    EXPECT_GT(positionAfterRelease, 1024.0) << "a fade-out does not rewind";

    // A 700-sample stimulus: silent from sample 700 on, and the next note starts from 0.
    tessaly.queueNoteOn(6);
    out = render(2);
    EXPECT_EQ(out[1][699], 0.5f);
    for (size_t i = 700; i < 1024; ++i)
        ASSERT_EQ(out[1][i], 0.0f) << i;
    EXPECT_FALSE(tessaly.sampler.voiceActive.load());
    EXPECT_EQ(tessaly.sampler.readPosition.load(), 0.0);
    tessaly.queueNoteOn(6);
    out = render(1);
    // The second note starts its own fade-in from 0, reaches full level well before sample 300 and
    // counts its position from the beginning again.
    EXPECT_EQ(out[1][0], 0.0f);
    EXPECT_EQ(out[1][300], 0.5f);
    EXPECT_EQ(tessaly.sampler.readPosition.load(), 512.0);
}

TEST_F(TonePresentation, MonoAndFourChannelBlocksCarryTheLeftValueBeyondTheStereoPair)
{
    tessaly.sampler.storeSample(2, stimulus(
                                       48000.0, 9600, [](int) { return 0.5f; }, [](int) { return 0.25f; }));
    setLevel(100.0f, 100.0f);
    tessaly.queueNoteOn(2);
    auto four = render(1, 512, 4);
    EXPECT_EQ(four[0][400], 0.5f);
    EXPECT_EQ(four[1][400], 0.25f);
    EXPECT_EQ(four[2][400], 0.5f);
    EXPECT_EQ(four[3][400], 0.5f);
    // Sample 10 lies inside the fade-in, so the extra channels must carry the faded left value and
    // not the raw stimulus.
    EXPECT_EQ(four[3][10], four[0][10]);

    auto mono = render(1, 512, 1);
    // The same note goes on from the four-channel block: no new fade-in, and the position runs on
    // to 1024 although the channel count changed.
    EXPECT_EQ(mono[0][0], 0.5f);
    EXPECT_EQ(mono[0][511], 0.5f);
    EXPECT_EQ(tessaly.sampler.readPosition.load(), 1024.0);
}

TEST_F(TonePresentation, APresentationWindowOf148800SamplesCompletesOnceWithOneNotification)
{
    int notifications = 0;
    tessaly.onPresentationComplete = [&notifications] { ++notifications; };
    tessaly.sampler.storeSample(4, stimulus(
                                       48000.0, 700, [](int) { return 0.2f; }, [](int) { return 0.2f; }));

    struct WindowCase
    {
        int fdSampleNumber; // 9 has no stimulus: nothing is heard, the window still runs out
        int64_t length;
        int blocksBefore; // blocks after which the window is still counting
    };
    // 290 blocks are 148480 samples, still short of 148800; the next one brings 148992 and
    // completes the window. The last case has a window of exactly one block, so reaching the
    // length is enough and it need not be exceeded.
    for (const auto& c : {WindowCase{4, 148800, 290}, WindowCase{9, 148800, 290}, WindowCase{4, 512, 0}})
    {
        notifications = 0;
        armWindow(c.fdSampleNumber, c.length);
        const auto before = render(c.blocksBefore);
        EXPECT_TRUE(tessaly.playing.load());
        EXPECT_FALSE(tessaly.completed.load());
        render(1);
        EXPECT_FALSE(tessaly.playing.load());
        EXPECT_TRUE(tessaly.completed.load());
        EXPECT_GE(tessaly.elapsedSamples.load(), c.length);
        EXPECT_EQ(notifications, 0) << "the notification arrives on the message thread";
        // Blocks rendered after completion must not announce it again. The short pump after the
        // first notification gives a duplicate time to arrive.
        render(3);
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return notifications > 0; }));
        tessaly::test::pumpFor(40);
        EXPECT_EQ(notifications, 1);
        if (c.fdSampleNumber == 9)
        {
            EXPECT_EQ(peak(before[0]) + peak(before[1]), 0.0f) << "no stimulus is loaded for FD 9";
        }
    }

    // A length below 1 written by anyone else never completes.
    notifications = 0;
    armWindow(4, 0);
    // 400 blocks are 204800 samples, more than the longest window above, so a window that merely
    // ran late would have finished.
    render(400);
    EXPECT_TRUE(tessaly.playing.load());
    EXPECT_FALSE(tessaly.completed.load());
    tessaly::test::pumpFor(40);
    EXPECT_EQ(notifications, 0);
}

TEST_F(TonePresentation, TheSoundCheckClipIsAddedToTheStimulusAndStopsAtItsEnd)
{
    // A one-channel ramp at half the device rate: linear interpolation keeps it a ramp.
    juce::AudioBuffer<float> ramp(1, 300);
    for (int i = 0; i < 300; ++i)
        ramp.setSample(0, i, 0.001f * static_cast<float>(i));
    auto clip = std::make_shared<TessalyAudioPlayer::Clip>();
    clip->buffer = std::make_shared<const juce::AudioBuffer<float>>(ramp);
    // Half the device rate gives a step of 0.5, so output sample i reads the ramp at i / 2, where
    // its value is 0.0005 times i before the fade.
    clip->sampleRate = 24000.0;
    clip->name = "check";
    auto& player = tessaly.soundCheckPlayer;
    player.clip.store(clip);
    player.gain.store(1.0f);
    player.stopRequested.store(false);
    player.restartRequested.store(true);
    // Stored last, after the clip, the gain and the two request flags are in place.
    player.playing.store(true);

    tessaly.sampler.storeSample(1, stimulus(
                                       48000.0, 48000, [](int) { return 0.0f; }, [](int) { return 0.5f; }));
    setLevel(100.0f, 100.0f);
    tessaly.queueNoteOn(1);
    const auto out = render(2);
    // Starts after the stimulus's own fade-in, so the right channel is a plain 0.5 plus the clip.
    // It stops before output 599, which would need a clip sample beyond the last one, at index
    // 299.
    for (size_t i = 300; i < 598; i += 13)
    {
        // Still within the fade-in: the clip sounds far below its level.
        const float fade = TessalyAudioPlayer::fadeInFactor(0.5 * static_cast<double>(i) / 24000.0);
        const float clipValue = 0.0005f * static_cast<float>(i) * fade;
        EXPECT_LT(fade, 0.04f);
        EXPECT_NEAR(out[0][i], clipValue, 1.0e-6f) << i;
        EXPECT_NEAR(out[1][i], 0.5f + clipValue, 1.0e-6f) << i;
    }
    // 300 clip samples at step 0.5 last 600 output samples.
    EXPECT_NEAR(out[0][600], 0.0f, 1.0e-6f);
    EXPECT_FALSE(player.playing.load());
    EXPECT_EQ(player.position.load(), 0.0);

    // A stop request rewinds and keeps the next block silent; unloading drops the clip.
    player.playing.store(true);
    player.stopRequested.store(true);
    auto silent = render(1);
    // The stimulus is silent on the left and still sounding on the right, so the left channel
    // shows the clip alone.
    EXPECT_NEAR(silent[0][100], 0.0f, 1.0e-7f);
    EXPECT_FALSE(player.stopRequested.load());
    tessaly.unloadSoundCheckClip();
    EXPECT_EQ(player.clip.load(), nullptr);
    EXPECT_FALSE(player.playing.load());
    // Only the local pointer is left, so neither the player nor the unload call has kept a
    // reference.
    EXPECT_EQ(clip.use_count(), 1) << "the player released its clip";
}

TEST(SoundCheckFade, TheClipRisesFromThirtyDecibelsBelowToItsLevelOverThreeSecondsEvenlyInDecibels)
{
    const struct
    {
        double seconds;
        // The level follows -30 + 10 times the seconds and is held at both ends: 1.5 s gives -15
        // dB, while -1 s stays at -30 dB and 60 s at 0 dB.
        float db;
    } cases[] = {{-1.0, -30.0f}, {0.0, -30.0f}, {1.5, -15.0f}, {2.7, -3.0f}, {3.0, 0.0f}, {60.0, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(juce::Decibels::gainToDecibels(TessalyAudioPlayer::fadeInFactor(c.seconds)), c.db, 1.0e-3f)
            << c.seconds;
}

TEST_F(TonePresentation, TheSpectrogramRingReceivesEveryRenderedPairAndDropsWhenFull)
{
    auto& ring = SharedVisualization::TYSharedFFTBuffer::getInstance();
    std::vector<SharedVisualization::TYSharedFFTBuffer::Pair> drained(8192);
    // The ring is a single instance shared by the whole program, so pairs left by earlier
    // rendering are drained before anything is counted.
    ring.read(drained.data(), 8192);

    tessaly.sampler.storeSample(2, stimulus(
                                       48000.0, 9600, [](int) { return 0.5f; }, [](int) { return 0.25f; }));
    setLevel(100.0f, 100.0f);
    tessaly.queueNoteOn(2);
    const auto stereo = render(1);
    const auto mono = render(1, 256, 1);
    ASSERT_EQ(ring.available(), 512 + 256);
    ASSERT_EQ(ring.read(drained.data(), 8192), 768);
    EXPECT_EQ(drained[400].left, stereo[0][400]);
    EXPECT_EQ(drained[400].right, stereo[1][400]);
    // Index 600 is sample 88 of the mono block, after the 512 stereo pairs. A mono block puts its
    // one value on both sides of the pair.
    EXPECT_EQ(drained[600].left, mono[0][88]);
    EXPECT_EQ(drained[600].right, mono[0][88]);

    render(20); // 10240 pairs into a ring that holds 8191
    // The buffer asked for 8192 above, one more than the ring holds, so a single read empties it.
    EXPECT_EQ(ring.available(), 8191);
    ring.read(drained.data(), 8192);
    EXPECT_EQ(ring.available(), 0);
}

TEST_F(TonePresentation, TheBlockEndsSilentWhileTheSelfTestRuns)
{
    tessaly.sampler.storeSample(2, stimulus(
                                       48000.0, 96000, [](int) { return 0.5f; }, [](int) { return 0.5f; }));
    setLevel(100.0f, 100.0f);
    tessaly.queueNoteOn(2);
    // Makes sure the tone is audible first; otherwise the silence below would prove nothing about
    // the self-test.
    EXPECT_GT(peak(render(1)[0]), 0.4f);
    ASSERT_TRUE(main->startSelfTest(1000.0f));
    ASSERT_TRUE(main->isSelfTestRunning());
    const auto out = render(1);
    // Read after the block: if the self-test is still running now, it was running for the whole of
    // it. Silence is demanded only then, and the last expectation fails the test if that check was
    // skipped.
    const bool stillRunning = main->isSelfTestRunning();
    if (stillRunning)
    {
        EXPECT_EQ(peak(out[0]) + peak(out[1]), 0.0f);
    }
    EXPECT_TRUE(stillRunning) << "the self-test ended before the block; the check above did not run";
}
} // namespace
