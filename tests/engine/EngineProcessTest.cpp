/*
 * Runs whole blocks of audio through an engine and compares what comes out with the input shifted
 * by the latency the engine reports. A typical test sets parameters or fields of the shared state
 * on a `TestEngine`, lets `drain` or the next block take them up, then reads the output vectors,
 * `hostLatency` and the meters. Filter sets and FIR responses go in through their own publish and
 * install calls before the engine runs. History carries over between blocks, so the order of
 * settings and audio within a test matters. Many comparisons are exact, since an aligned dry
 * signal must arrive sample for sample.
 */
#include "TestEngine.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// One past the last valid row: rows run from 0 to kRows - 1, so kRows itself is the smallest row
// number that is too large.
constexpr int kRows = ONYR_PARAM_COUNT;
}

TEST(EngineProcess, InvalidCallsLeaveTheOutputUntouched)
{
    // The helper hands back output vectors filled with -7, so a sample still at -7 shows that the
    // engine wrote nothing there. Even a frame count of 0 or -5 leaves at least one element to
    // read.
    TestEngine engine;
    auto in = testSignal(64, 0.1f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 0);
    EXPECT_EQ(outL[0], -7.0f);
    engine.process(in, in, outL, outR, -5);
    EXPECT_EQ(outL[0], -7.0f);

    const float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    onyr_dsp_process(nullptr, inputs, outputs, 64);
    onyr_dsp_process_bypassed(nullptr, inputs, outputs, 64);
    EXPECT_EQ(outL[0], -7.0f);

    // With its flags cleared to 0 the state counts as not ready, and a call with a valid state
    // pointer and a positive length must still write nothing.
    engine.state->flags.store(0);
    onyr_dsp_process(engine.state, inputs, outputs, 64);
    EXPECT_EQ(outL[0], -7.0f);
}

// The signal is cut into four blocks of 512 and the output is joined again before comparing, so
// the 33 samples held back at the end of one call have to open the next: output sample 512 is
// input sample 479.
TEST(EngineProcess, NeutralStagesPassTheSignalThroughDelayedByTheLookAhead)
{
    TestEngine engine;
    engine.neutralStages();
    const int latency = engine.state->hostLatency;
    ASSERT_EQ(latency, 33); // 0.68 ms at 48 kHz
    const auto left = testSignal(4 * 512, 0.2f);
    const auto right = testSignal(4 * 512, -0.3f);
    std::vector<float> producedL, producedR, outL, outR;
    for (int block = 0; block < 4; ++block)
    {
        const std::vector<float> l(left.begin() + block * 512, left.begin() + (block + 1) * 512);
        const std::vector<float> r(right.begin() + block * 512, right.begin() + (block + 1) * 512);
        engine.process(l, r, outL, outR, 512);
        producedL.insert(producedL.end(), outL.begin(), outL.end());
        producedR.insert(producedR.end(), outR.begin(), outR.end());
    }
    EXPECT_EQ(producedL, delayedBy(left, latency));
    EXPECT_EQ(producedR, delayedBy(right, latency));
    // The meters describe the last call, 512 frames, not the 2048 of the whole run.
    EXPECT_EQ(engine.state->meters.frames, 512);
    EXPECT_EQ(engine.state->meters.engineBypassed, 0);
    EXPECT_FLOAT_EQ(engine.state->meters.constant, 3.0f);
    EXPECT_EQ(engine.state->meters.gainCurveLeft[10], 1.0f);
}

// Of 10000 frames the engine takes the 8192 it was set up for. The other 1808 samples keep the -7
// fill instead of being zeroed or processed in a second round, and the meter reports 8192.
TEST(EngineProcess, LongCallsProcessOnlyTheMaximumBlock)
{
    TestEngine engine(48000.0, 8192);
    engine.neutralStages();
    const auto in = testSignal(10000, 0.1f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 10000);
    const auto expected = delayedBy(in, engine.state->hostLatency);
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(outL[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << i;
    for (int i = 8192; i < 10000; ++i)
        ASSERT_EQ(outL[static_cast<size_t>(i)], -7.0f) << i;
    EXPECT_EQ(engine.state->meters.frames, 8192);
}

// The third constructor argument makes the engine mono. The second output keeps its fill, checked
// at both ends of the 256 frames, while the first gets the usual delayed signal.
TEST(EngineProcess, MonoWritesOnlyTheFirstChannel)
{
    TestEngine engine(48000.0, 256, 1);
    engine.neutralStages();
    const auto in = testSignal(256, 0.1f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 256);
    EXPECT_EQ(outL, delayedBy(in, engine.state->hostLatency));
    EXPECT_EQ(outR[0], -7.0f);
    EXPECT_EQ(outR[255], -7.0f);
}

// Settings pile up from step to step, so each sum differs from the one before in a single term:
// limiter, correction resampler or crossfeed. Each change is drained before the latency is read.
// The totals are 33, 68, 104, 69, 756 and 37.
TEST(EngineProcess, HostLatencyFollowsTheStages)
{
    TestEngine engine;
    auto* s = engine.state;
    // The default pass-1 look-ahead of 0.68 ms at 48 kHz.
    EXPECT_EQ(s->hostLatency, 33);

    engine.param(ONYR_PARAM_useSOSFilters, 1.0);
    engine.param(ONYR_PARAM_sosOversample, 1.0);
    onyr_dsp_sos_coeffs set{};
    set.sampleRate = 48000.0;
    onyr::publishSosSet(s, ONYR_DSP_STAGE_HEARING_CORRECTION, set);
    engine.drain();
    EXPECT_EQ(s->filterKind[0], 1);
    EXPECT_EQ(s->hostLatency, 33 + 35);

    engine.param(ONYR_PARAM_cf_enabled, 1.0);
    engine.param(ONYR_PARAM_cf_targetSampleRate, 1.0);
    engine.drain();
    EXPECT_EQ(s->hostLatency, 33 + 35 + 36);

    // A bypassed crossfeed that is still enabled keeps one sample of delay: its term goes from 36
    // to 1, not to 0.
    engine.param(ONYR_PARAM_cf_bypass, 1.0);
    engine.drain();
    EXPECT_EQ(s->hostLatency, 33 + 35 + 1);

    // 15 ms at 48 samples per millisecond is 720, which replaces the 33 rather than adding to it.
    engine.param(ONYR_PARAM_lookaheadLimiter1Slot1, 15.0);
    engine.drain();
    EXPECT_EQ(s->hostLatency, 720 + 35 + 1);

    // Closing the limiter's gate also leaves one sample of delay in its place.
    s->control.limiterGate = 0;
    engine.drain();
    EXPECT_EQ(s->hostLatency, 1 + 35 + 1);
}

// The look-ahead rounds to the nearest sample: 44100 * 0.00068 = 29.99 gives 30, 65.28 gives 65
// and 130.56 gives 131. The resampler's share depends on the rate too: 35 samples at 44.1 kHz, 13
// at 96 kHz and none at 192 kHz, even with oversampling asked for. The last case has oversampling
// off, which leaves 33.
TEST(EngineProcess, HostLatencyAtOtherRates)
{
    struct Case
    {
        double rate;
        int sosOversample;
        int expected;
    };
    // Look-ahead 0.68 ms: 30 at 44.1 kHz, 65 at 96 kHz, 131 at 192 kHz; plus the SOS resampler.
    for (const Case c :
         {Case{44100.0, 1, 30 + 35}, Case{96000.0, 1, 65 + 13}, Case{192000.0, 1, 131}, Case{48000.0, 0, 33}})
    {
        TestEngine engine(c.rate, 512);
        engine.param(ONYR_PARAM_useSOSFilters, 1.0);
        engine.param(ONYR_PARAM_sosOversample, c.sosOversample);
        onyr_dsp_sos_coeffs set{};
        onyr::publishSosSet(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, set);
        engine.drain();
        EXPECT_EQ(engine.state->hostLatency, c.expected) << c.rate;
    }
}

// Compares the reported latency with the delay measured in the audio itself, for three rates,
// twelve cases and four paths. One engine serves these 144 runs, so each run starts by
// reinitialising it.
TEST(EngineProcess, EveryStageDelaysTheOutputByItsShareOfTheHostLatency)
{
    // The stages run on low-level noise (the limiter does not act), processed with the limiter
    // on or bypassed, or bypassed as a whole through the parameter or the bypassed entry point.
    enum Path
    {
        limited,
        limiterBypassed,
        bypassParameter,
        bypassedEntry
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, double>> values;
        int install; // 0 none, 1 pass-through correction sections, 2 post-DSP response of latency 100
    };
    const std::vector<Case> cases{
        {"Onyr 0.68 ms", {}, 0},
        {"Onyr, one sample", {{ONYR_PARAM_lookaheadLimiter1Slot1, 0.001}}, 0},
        {"Onyr 15 ms", {{ONYR_PARAM_lookaheadLimiter1Slot1, 15.0}}, 0},
        {"Simple 0.3 ms", {{ONYR_PARAM_typeLimiter1Slot1, 1.0}}, 0},
        {"Simple 15 ms", {{ONYR_PARAM_typeLimiter1Slot1, 1.0}, {ONYR_PARAM_lookaheadSimpleLimiter1Slot1, 15.0}}, 0},
        {"Standard 1.2 ms", {{ONYR_PARAM_typeLimiter1Slot1, 2.0}}, 0},
        {"Enhanced 15 ms", {{ONYR_PARAM_typeLimiter1Slot1, 3.0}, {ONYR_PARAM_enhancedLookaheadL1S1, 15.0}}, 0},
        {"four bands", {{ONYR_PARAM_tone, 1.0}}, 0},
        {"crossfeed", {{ONYR_PARAM_cf_enabled, 1.0}}, 0},
        {"crossfeed without resampling", {{ONYR_PARAM_cf_enabled, 1.0}, {ONYR_PARAM_cf_targetSampleRate, 0.0}}, 0},
        {"oversampled correction sections",
         {{ONYR_PARAM_hearingCorrectionEnabled, 1.0}, {ONYR_PARAM_useSOSFilters, 1.0}, {ONYR_PARAM_sosOversample, 1.0}},
         1},
        {"post-DSP response", {{ONYR_PARAM_postdsp_enabled, 1.0}, {ONYR_PARAM_postdsp_wet_dry, 100.0}}, 2},
    };
    auto response = std::make_unique<onyr_dsp_fir_response>();
    TestEngine engine;
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const auto& c : cases)
        {
            // Stays at -1 until the limited path has run. That path must come first in the list
            // below, because the other three are compared with its latency.
            int limitedLatency = -1;
            for (const Path path : {limited, limiterBypassed, bypassParameter, bypassedEntry})
            {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(rate)) + " Hz, path "
                             + std::to_string(static_cast<int>(path)));
                engine.reinitialise(rate, 480);
                // The correction is on by default, so it is switched off before the case's own
                // values go in. The case with correction sections then switches it on again; in
                // the reverse order it would run without them.
                engine.param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
                for (const auto& [row, value] : c.values)
                    engine.param(row, value);
                engine.param(ONYR_PARAM_limiter_bypass, path == limiterBypassed ? 1.0 : 0.0);
                engine.param(ONYR_PARAM_bypass, path == bypassParameter ? 1.0 : 0.0);
                if (c.install == 1)
                {
                    onyr_dsp_sos_coeffs set{};
                    set.sampleRate = rate;
                    // Numerator and denominator are equal, (1 + z^-1) / (1 + z^-1), and cancel to
                    // 1. The sections leave the signal as it is, so the delay this case adds comes
                    // from the resampling around them.
                    for (int j = 0; j < ONYR_DSP_SOS_SECTIONS; ++j)
                        set.b0[j] = set.a0[j] = set.b1[j] = set.a1[j] = 1.0;
                    onyr::publishSosSet(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, set);
                }
                // A single 1.0 at index 100 is a pure delay of 100 samples, which matches the
                // latency the response declares. The object is shared by the runs, so it is
                // cleared before it is filled.
                if (c.install == 2)
                {
                    *response = onyr_dsp_fir_response{};
                    response->sampleRate = rate;
                    response->tapCount = 201;
                    response->latency = 100;
                    response->left[100] = response->right[100] = 1.0f;
                    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_POST_DSP, response.get());
                }

                // 0.15 s is 6615 frames at 44.1 kHz: 13 blocks of 480 and a last one of 375, so a
                // short block is covered too. 48 kHz gives 7200 frames, exactly 15 blocks.
                const int frames = static_cast<int>(rate * 0.15);
                std::vector<std::vector<float>> in(2), out(2);
                for (int ch = 0; ch < 2; ++ch)
                {
                    // The channels get different seeds, 5 and 6, so swapped channels would fail
                    // the exact comparison on the bypassed paths.
                    const auto n = tessaly::test::noise(frames, 5u + static_cast<unsigned>(ch), 0.05);
                    in[static_cast<size_t>(ch)].assign(n.begin(), n.end());
                }
                std::vector<float> outL, outR;
                for (int start = 0; start < frames; start += 480)
                {
                    const int n = std::min(480, frames - start);
                    const std::vector<float> l(in[0].begin() + start, in[0].begin() + start + n);
                    const std::vector<float> r(in[1].begin() + start, in[1].begin() + start + n);
                    engine.process(l, r, outL, outR, n, path == bypassedEntry);
                    out[0].insert(out[0].end(), outL.begin(), outL.begin() + n);
                    out[1].insert(out[1].end(), outR.begin(), outR.begin() + n);
                }
                // Every path of a case has the latency of the limited one, and delays by it.
                const int latency = engine.state->hostLatency;
                if (path == limited)
                    limitedLatency = latency;
                EXPECT_EQ(latency, limitedLatency);
                // Only the second half is judged, from frame 3600 of 7200 at 48 kHz, which keeps
                // the start of the run, when the delay lines are still filling, out of the
                // measurement.
                const int from = frames / 2;
                EXPECT_EQ(tessaly::test::estimatedDelay(in, out, from, 2 * latency + 64), latency);
                if (path == bypassParameter || path == bypassedEntry)
                {
                    // Bypassed output must equal the input, not just line up with it. Both slices
                    // hold frames - from samples; the input slice starts latency samples earlier,
                    // which needs from >= latency, such as 3600 against 720 for a 15 ms look-ahead
                    // at 48 kHz.
                    for (size_t ch = 0; ch < 2; ++ch)
                        EXPECT_EQ(std::vector<float>(out[ch].begin() + from, out[ch].end()),
                                  std::vector<float>(in[ch].begin() + from - latency, in[ch].end() - latency));
                }
            }
        }
}

// Output sample 33 is input sample 0. Block 1 goes through the other entry point, and its first
// sample, 100, is input sample 67, which block 0 put into the line. With a line for each entry
// point, that sample would be lost.
TEST(EngineProcess, BypassOutputIsTheInputDelayedByTheReportedLatency)
{
    TestEngine engine;
    const int latency = engine.state->hostLatency;
    ASSERT_EQ(latency, 33);
    engine.param(ONYR_PARAM_bypass, 1.0);

    const int blocks = 6, n = 100;
    const auto signal = testSignal(blocks * n, 0.05f);
    std::vector<float> produced;
    for (int b = 0; b < blocks; ++b)
    {
        std::vector<float> chunk(signal.begin() + b * n, signal.begin() + (b + 1) * n), outL, outR;
        // Alternate the two entry points: they share one delay line.
        engine.process(chunk, chunk, outL, outR, n, b % 2 == 1);
        produced.insert(produced.end(), outL.begin(), outL.end());
        EXPECT_EQ(outL, outR);
    }
    for (int i = 0; i < blocks * n; ++i)
    {
        const float expected = i < latency ? 0.0f : signal[static_cast<size_t>(i - latency)];
        ASSERT_EQ(produced[static_cast<size_t>(i)], expected) << i;
    }
    EXPECT_EQ(engine.state->meters.engineBypassed, 1);
}

// Here the reported latency and the dry delay part: the host is told 100033, while the dry signal
// comes out ONYR_DSP_MAX_DRY_DELAY samples late. The run is 8192 samples longer than that delay,
// so some of the signal gets through to be compared.
TEST(EngineProcess, DryDelayIsCappedAtItsCapacity)
{
    TestEngine engine(48000.0, 8192);
    // A post-DSP response that reports a latency beyond the dry ring.
    auto response = std::make_unique<onyr_dsp_fir_response>();
    response->sampleRate = 48000.0;
    response->tapCount = 1;
    response->latency = 100000;
    response->left[0] = response->right[0] = 1.0f;
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_POST_DSP, response.get());
    engine.param(ONYR_PARAM_postdsp_enabled, 1.0);
    const int total = ONYR_DSP_MAX_DRY_DELAY + 8192;
    std::vector<float> produced;
    const auto signal = testSignal(total, 0.3f);
    for (int start = 0; start < total; start += 8192)
    {
        const int n = std::min(8192, total - start);
        std::vector<float> chunk(signal.begin() + start, signal.begin() + start + n), outL, outR;
        engine.process(chunk, chunk, outL, outR, n, true);
        produced.insert(produced.end(), outL.begin(), outL.begin() + n);
    }
    EXPECT_EQ(engine.state->hostLatency, 100000 + 33);
    // Checks nine samples, 997 apart, starting with the first input sample to come out. The line
    // after the loop checks the last silent sample before it.
    for (int i = ONYR_DSP_MAX_DRY_DELAY; i < total; i += 997)
        ASSERT_EQ(produced[static_cast<size_t>(i)], signal[static_cast<size_t>(i - ONYR_DSP_MAX_DRY_DELAY)]) << i;
    EXPECT_EQ(produced[static_cast<size_t>(ONYR_DSP_MAX_DRY_DELAY - 1)], 0.0f);
}

TEST(EngineProcess, LeavingBypassHoldsTheAlignedDryThenFades)
{
    for (const double rate : {48000.0, 44100.0})
    {
        TestEngine engine(rate, 512);
        engine.neutralStages();
        // The processed signal is the dry one, aligned, at -6 dB: the fade shows as a level change.
        const double outputDb = -6.0;
        const float outputGain = static_cast<float>(std::pow(10.0, outputDb / 20.0));
        engine.param(ONYR_PARAM_output, outputDb);
        // The dry signal is held for 20 ms, which is 960 or 882 samples, and the fade then takes
        // 50 ms, which is 2400 or 2205.
        const int hold = rate == 48000.0 ? 960 : 882;
        const int fade = rate == 48000.0 ? 2400 : 2205;
        const int latency = engine.state->hostLatency;
        engine.param(ONYR_PARAM_bypass, 1.0);
        const auto warm = testSignal(512, 0.1f);
        std::vector<float> outL, outR;
        engine.process(warm, warm, outL, outR, 512);

        engine.param(ONYR_PARAM_bypass, 0.0);
        // 4096 samples outlast hold and fade, 960 + 2400 = 3360 at 48 kHz, so the fully processed
        // part is checked as well.
        const int total = 4096;
        auto signal = testSignal(total + 512, 0.4f);
        // The first outputs after bypass still come from the warm-up block: k = 0 at 48 kHz is
        // sample 512 - 33 = 479. With that block copied to the front of the signal, one index
        // covers both.
        std::copy(warm.begin(), warm.end(), signal.begin());
        std::vector<float> produced;
        for (int start = 512; start < 512 + total; start += 512)
        {
            std::vector<float> chunk(signal.begin() + start, signal.begin() + start + 512);
            engine.process(chunk, chunk, outL, outR, 512);
            produced.insert(produced.end(), outL.begin(), outL.end());
        }
        for (int k = 0; k < total; ++k)
        {
            const float dry = signal[static_cast<size_t>(512 + k - latency)];
            const float processed = outputGain * dry;
            // Weight of the processed signal. At 48 kHz it is 0 up to k = 959, 1/2400 at k = 960,
            // 0.5 at k = 2159 and 1 from k = 3359 on. At 0.5, with an output gain of 0.501, the
            // result is about 0.75 of the dry sample.
            const float g =
                k < hold ? 0.0f : std::min(1.0f, static_cast<float>(k - hold + 1) / static_cast<float>(fade));
            const float expected = dry + g * (processed - dry);
            ASSERT_NEAR(produced[static_cast<size_t>(k)], expected, 1e-6f) << rate << " at " << k;
        }
        EXPECT_EQ(engine.state->bypass.holdLength, 0);
    }
}

// 6 dB is a gain of 1.9953, so an even mix gives 0.5 * (1 + 1.9953) = 1.4976. Mixes of 0.005 and
// 99.995 percent count as fully dry and fully wet, and 0.005 dB counts as no gain. Taken
// literally, 0.005 dB would be a factor of 1.00058, which the tolerance of 1e-5 tells from 1 for
// samples above about 0.02.
TEST(EngineProcess, PostDspGainAndMix)
{
    struct Case
    {
        double gainDb, wetDry, factor;
    };
    const double g6 = std::pow(10.0, 6.0 / 20.0);
    for (const Case c : {Case{6.0, 100.0, g6}, Case{6.0, 0.005, 1.0}, Case{6.0, 99.995, g6},
                         Case{6.0, 50.0, 0.5 * (1.0 + g6)}, Case{0.005, 100.0, 1.0}})
    {
        TestEngine engine;
        engine.neutralStages();
        engine.param(ONYR_PARAM_postdsp_enabled, 1.0);
        engine.param(ONYR_PARAM_postdsp_gain_db, c.gainDb);
        engine.param(ONYR_PARAM_postdsp_wet_dry, c.wetDry);
        engine.drain(512); // the stage switched on crossfades in first
        const auto in = testSignal(256, 0.2f);
        std::vector<float> outL, outR;
        engine.process(in, in, outL, outR, 256);
        const int latency = engine.state->hostLatency;
        for (int i = latency; i < 256; i += 17)
            ASSERT_NEAR(outL[static_cast<size_t>(i)], in[static_cast<size_t>(i - latency)] * c.factor, 1e-5)
                << c.gainDb << " " << c.wetDry;
    }
}

// The trim acts with `demoTrim` set and the engine in real time: -6 dB gives 10^(-6/20) =
// 0.5011872 and -20 dB gives 0.1. A gain of 0 dB and the offline case leave the level alone.
TEST(EngineProcess, DemoTrimAppliesOnlyNegativeGainsInRealTime)
{
    struct Case
    {
        double gainDb;
        bool offline;
        float factor;
    };
    for (const Case c :
         {Case{-6.0, false, 0.5011872f}, Case{0.0, false, 1.0f}, Case{-6.0, true, 1.0f}, Case{-20.0, false, 0.1f}})
    {
        TestEngine engine;
        engine.neutralStages();
        engine.state->control.demoTrim = 1;
        engine.state->control.offline = c.offline ? 1 : 0;
        engine.param(ONYR_PARAM_demoOutputGain, c.gainDb);
        const auto in = testSignal(128, 0.5f);
        std::vector<float> outL, outR;
        engine.process(in, in, outL, outR, 128);
        EXPECT_NEAR(outL[static_cast<size_t>(engine.state->hostLatency + 5)], in[5] * c.factor, 1e-6f) << c.gainDb;
    }
}

// The two offline fields bypass the engine without the bypass parameter. The stages are not made
// neutral here, so finding input sample 0 unchanged at output sample 33 points to the dry signal
// rather than the processed one.
TEST(EngineProcess, OfflineBypassPassesTheAlignedDry)
{
    TestEngine engine;
    engine.state->control.offline = 1;
    engine.state->control.bypassOffline = 1;
    const auto in = testSignal(256, 0.2f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 256);
    EXPECT_EQ(outL[32], 0.0f);
    EXPECT_EQ(outL[33], in[0]);
    EXPECT_EQ(engine.state->meters.engineBypassed, 1);
}

TEST(EngineProcess, BadParameterValuesNeverReachTheOutput)
{
    TestEngine engine;
    // With the limiter bypassed, it cannot pull down the tenfold level expected at the end of the
    // test.
    engine.param(ONYR_PARAM_limiter_bypass, 1.0);
    // Without a response the correction's fallback filter scales by 0.7669379 at 48 kHz.
    engine.param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
    engine.param(ONYR_PARAM_output, std::nan(""));
    engine.param(ONYR_PARAM_postdsp_enabled, 1.0);
    engine.param(ONYR_PARAM_postdsp_wet_dry, std::numeric_limits<double>::infinity());
    engine.param(ONYR_PARAM_demoOutputGain, -1.0e9);
    // The row numbers just outside either end of the table. Used as indexes, they would reach
    // outside an array with one entry for each row.
    engine.param(-1, 1.0);
    engine.param(kRows, 1.0);
    engine.state->control.demoTrim = 1;
    const auto in = testSignal(256, 0.2f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 256);
    // After a NaN the row reads 0.0 dB. A NaN kept as the current value would spread through the
    // gain into the output samples.
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_output], 0.0);
    for (float v : outL)
        ASSERT_TRUE(std::isfinite(v));

    // Out of range: the row's range bounds the value (output 1000 dB is applied as 20 dB).
    engine.state->control.demoTrim = 0;
    // The trim is off by now because its gain, set to -1e9 above, would otherwise still act on the
    // level. 20 dB is a factor of 10^(20/20) = 10, the one checked below.
    engine.param(ONYR_PARAM_output, 1000.0);
    engine.param(ONYR_PARAM_postdsp_enabled, 0.0);
    engine.drain(512); // the new gain ramps in and the stage switched off crossfades out first
    engine.process(in, in, outL, outR, 256);
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_output], 20.0);
    EXPECT_NEAR(outL[static_cast<size_t>(engine.state->hostLatency + 3)], in[3] * 10.0f, 1e-5f);
}

TEST(EngineProcess, OutputMayAliasTheInput)
{
    TestEngine separate, inPlace;
    separate.param(ONYR_PARAM_postdsp_enabled, 1.0);
    separate.param(ONYR_PARAM_postdsp_gain_db, -6.0);
    inPlace.param(ONYR_PARAM_postdsp_enabled, 1.0);
    inPlace.param(ONYR_PARAM_postdsp_gain_db, -6.0);
    for (int block = 0; block < 3; ++block)
    {
        const auto left = testSignal(300, 0.1f * static_cast<float>(block));
        const auto right = testSignal(300, -0.2f);
        std::vector<float> outL, outR;
        separate.process(left, right, outL, outR, 300);
        // Input and output pointers address the same copies, so the engine overwrites its input as
        // it runs. Three blocks are compared because an input overwritten before it is stored in a
        // delay line could show only in a later call.
        auto l = left, r = right;
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {l.data(), r.data()};
        onyr_dsp_process(inPlace.state, in, out, 300);
        EXPECT_EQ(l, outL);
        EXPECT_EQ(r, outR);
    }
}
