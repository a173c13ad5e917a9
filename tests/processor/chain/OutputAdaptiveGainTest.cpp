/*
 * Drives the knee gain and both output leveling stages mostly one stereo frame at a time and
 * checks the gains they leave in their public fields. The knee tests compare single gains with
 * known values, then a ceiling object that carries state between calls with the stateless form.
 * The leveling tests write levels, targets or limits straight into a stage, so one call or a short
 * run reaches the case wanted. Settings that feed derived values must be in place before prepare,
 * or be followed by updateDerived.
 */
#include "processor/chain/OutputAdaptiveGainProcessor.h"
#include "processor/chain/OutputAdaptiveGainProcessorMVP2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct Frame
{
    float l, r;
};

// Feeds one frame with the same value on both channels: a as the reference, b as the processed
// signal. The pointer arrays present each pair as two channels of one sample.
Frame runFirst(OutputAdaptiveGainProcessor& g, float a, float b)
{
    float ref[2] = {a, a}, proc[2] = {b, b}, out[2] = {0, 0};
    const float* rp[2] = {&ref[0], &ref[1]};
    const float* pp[2] = {&proc[0], &proc[1]};
    float* op[2] = {&out[0], &out[1]};
    g.processWithAdaptiveGain(rp, pp, op, 2, 1);
    return {out[0], out[1]};
}

OutputAdaptiveGainProcessor preparedFirst()
{
    OutputAdaptiveGainProcessor g;
    g.enabled = true;
    g.rmsSmoother = 0.95f;
    g.peakSmoother = 0.9f;
    g.gainLimitA = -12.0f;
    g.gainLimitB = 12.0f;
    g.ceiling = 1.0f;
    g.limiterRelease = 0.99f;
    g.crestCompensation = 0.8f;
    g.resetState();
    return g;
}
} // namespace

TEST(OnyrSoftKnee, HardAboveKneeSoftWithinNeverAboveOne)
{
    EXPECT_NEAR(OnyrSoftKnee::ceilingGain(2.0f, 1.0f) * 2.0f, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(OnyrSoftKnee::ceilingGain(0.5f, 1.0f), 1.0f);
    const float atCeiling = OnyrSoftKnee::ceilingGain(1.0f, 1.0f);
    EXPECT_LT(atCeiling, 1.0f);
    // The figure fits a quadratic knee 0.5 dB wide centred on the ceiling: 0.25 squared / (2 x
    // 0.5) = 0.0625 dB of reduction.
    EXPECT_NEAR(20.0f * std::log10(atCeiling), -0.0625f, 1e-3f);
}

TEST(OnyrSoftKnee, KeptCeilingGivesTheFullFormsGainsBitForBit)
{
    // Ceilings in the order a session might set them (changes, repeats, zero, odd values), each
    // against magnitudes swept finely across the knee's lower edge, through the knee and far
    // from it, and the special magnitudes.
    const float ceilings[] = {0.95f, 0.95f, 1.0f, 0.5f, 1.0e-6f, 0.0f, 1.0f, 3.0f, 0.891251f};
    // One object serves all the ceilings, so a value left over from the previous ceiling would
    // show as a mismatch.
    OnyrSoftKnee::Ceiling kept;
    for (const float c : ceilings)
    {
        std::vector<float> ys{0.0f, 1.0e-12f, 1.0e-10f, 1.0f, 1.0e6f, std::numeric_limits<float>::infinity(), -0.5f};
        // The knee starts 0.25 dB under the ceiling; the sweep below covers 0.4 % to either side
        // of that edge.
        const float edge = c * std::pow(10.0f, -0.25f / 20.0f);
        for (int k = -4000; k <= 4000; ++k)
            ys.push_back(edge * (1.0f + 1.0e-6f * static_cast<float>(k)));
        // From 60 dB under the ceiling to 20 dB over it.
        for (int k = 0; k <= 400; ++k)
            ys.push_back(c * std::pow(10.0f, (static_cast<float>(k) - 300.0f) / 100.0f));
        for (const float y : ys)
        {
            const float full = OnyrSoftKnee::ceilingGain(y, c);
            const float fast = kept.gain(y, c);
            ASSERT_EQ(std::memcmp(&full, &fast, sizeof(float)), 0) << "y " << y << " c " << c;
        }
    }
}

TEST(OutputAdaptiveGainProcessor, TargetsFromIdenticalSignalsAndDisabledPassThrough)
{
    auto g = preparedFirst();
    for (int i = 0; i < 2000; ++i)
        runFirst(g, 0.3f, 0.3f);
    EXPECT_NEAR(g.gain[0], 1.0f, 1e-4f);

    // An exact zero sample: crest ratio 0, target = (1 - 0.8) x level ratio = -14 dB, cut to -12.
    auto z = preparedFirst();
    // Equal levels make the level ratio 1, so the target is 0.2 x 1, which is -13.98 dB before the
    // limit.
    z.referenceLevel = {0.1f, 0.1f};
    z.processedLevel = {0.1f, 0.1f};
    z.peakSmoother = 0.0f;
    runFirst(z, 0.0f, 0.0f);
    EXPECT_NEAR(20.0f * std::log10(z.gain[0]), -12.0f, 1e-3f);

    // Limits in reverse order act the same.
    auto rev = preparedFirst();
    rev.gainLimitA = 12.0f;
    rev.gainLimitB = -12.0f;
    rev.referenceLevel = rev.processedLevel = {0.1f, 0.1f};
    rev.peakSmoother = 0.0f;
    runFirst(rev, 0.0f, 0.0f);
    EXPECT_NEAR(20.0f * std::log10(rev.gain[0]), -12.0f, 1e-3f);

    OutputAdaptiveGainProcessor off;
    // The output starts at 7, unlike the input's 1, so any write to it would show: a disabled
    // stage leaves the output buffer alone.
    float ref[2] = {1, 1}, proc[2] = {1, 1}, out[2] = {7, 7};
    const float* rp[2] = {&ref[0], &ref[1]};
    const float* pp[2] = {&proc[0], &proc[1]};
    float* op[2] = {&out[0], &out[1]};
    off.processWithAdaptiveGain(rp, pp, op, 2, 1);
    EXPECT_FLOAT_EQ(out[0], 7.0f);
}

TEST(OutputAdaptiveGainProcessorMVP2, SlewHopWindowAndReferenceMode)
{
    for (double rate : {44100.0, 96000.0})
    {
        OutputAdaptiveGainProcessorMVP2 g;
        g.prepare(rate, 512, 2);
        EXPECT_EQ(g.channelCount, 2);
        EXPECT_EQ(g.rings[0].size(), 4096u);
        g.targetGainDb = 12.0f;
        float in[2] = {0.0f, 0.0f}, out[2];
        const float* ip[2] = {&in[0], &in[1]};
        float* op[2] = {&out[0], &out[1]};
        g.window = 8192; // larger than the rings: no analysis, the target stays
        int samples = 0;
        // The cap of ten seconds ends the loop if the gain never arrives.
        while (g.currentGainDb < 12.0f && samples < 10 * (int) rate)
        {
            g.process(ip, ip, op, 2, 1);
            ++samples;
        }
        // 12 dB in half a second is 24 dB per second at either rate: about 22050 samples at 44.1
        // kHz and 48000 at 96 kHz.
        EXPECT_NEAR(samples, 0.5 * rate, 0.001 * rate); // single-precision steps
        EXPECT_FLOAT_EQ(g.targetGainDb, 12.0f);
    }

    OutputAdaptiveGainProcessorMVP2 h;
    h.window = 16;
    h.overlap = 32;
    h.prepare(48000.0, 512, 2);
    // Window less overlap would be 16 - 32 = -16; the hop is held at 1 or more.
    EXPECT_EQ(h.hop, 1);

    // Reference mode other than 2 ignores the crest bias.
    auto targetFor = [](int mode) {
        OutputAdaptiveGainProcessorMVP2 g;
        g.prepare(48000.0, 512, 2);
        g.window = 16;
        g.overlap = 4;
        g.updateDerived();
        g.referenceMode = mode;
        g.crestBias = 2.0f;
        g.exploitAmount = 1.0f;
        float ref[2], proc[2], out[2];
        const float* rp[2] = {&ref[0], &ref[1]};
        const float* pp[2] = {&proc[0], &proc[1]};
        float* op[2] = {&out[0], &out[1]};
        for (int i = 0; i < 480; ++i)
        {
            // The reference is the same sine at twice the amplitude, so the levels differ by about
            // 6 dB while the crest factors agree.
            ref[0] = ref[1] = 0.2f * std::sin(0.05f * i);
            proc[0] = proc[1] = 0.1f * std::sin(0.05f * i);
            g.process(rp, pp, op, 2, 1);
        }
        return g.targetGainDb;
    };
    EXPECT_FLOAT_EQ(targetFor(0), targetFor(1));
    EXPECT_NE(targetFor(0), targetFor(2));
}
