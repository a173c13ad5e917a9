// A FIR response installed into the engine reaches the hearing-correction and post-DSP stages
// through the slot banks: the correction switches one block after the hand-over and crossfades
// over 50 ms, the post-DSP stage switches in the same block.

#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"
#include "tests/engine/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

std::unique_ptr<onyr_dsp_fir_response> gainResponse(int taps, float gain)
{
    auto r = std::make_unique<onyr_dsp_fir_response>();
    r->sampleRate = 44100.0;
    r->tapCount = taps;
    r->left[0] = gain;
    r->right[0] = gain;
    return r;
}

} // namespace

TEST(EngineFirInstall, CorrectionSwitchesInTheBlockThatTakesItAndFadesOverFiftyMilliseconds)
{
    TestEngine engine(44100.0, 512);
    engine.param(ONYR_PARAM_limiter_bypass, 1.0);
    const std::vector<float> in(512, 0.4f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 512); // fills the bypassed limiter's look-ahead line
    const auto response = gainResponse(1000, 0.5f);
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, response.get());

    // The block that takes the response fades to it from its first frame (from the fallback, at
    // 44.1 kHz a plain copy).
    std::vector<float> all;
    for (int b = 0; b < 7; ++b)
    {
        engine.process(in, in, outL, outR, 512);
        all.insert(all.end(), outL.begin(), outL.end());
        if (b == 0)
            EXPECT_EQ(engine.state->filterKind[0], 2);
    }
    // The correction comes before the limiter: its fade reaches the output the look-ahead late.
    const auto d = static_cast<size_t>(engine.state->hostLatency);
    for (size_t k = 0; k < d; ++k)
        ASSERT_EQ(all[k], 0.4f) << k;
    const int fade = 2205;
    float g = 1.0f;
    for (int k = 0; k < fade; ++k)
    {
        g = k == fade - 1 ? 0.0f : g - 1.0f / static_cast<float>(fade);
        ASSERT_NEAR(all[d + static_cast<size_t>(k)], g * 0.4f + (1.0f - g) * 0.2f, 1e-5f) << k;
    }
    for (size_t k = d + fade; k < all.size(); ++k)
        ASSERT_NEAR(all[k], 0.2f, 1e-6f) << k;
}

TEST(EngineFirInstall, PostDspSwitchesInTheSameBlock)
{
    TestEngine engine(44100.0, 256);
    engine.param(ONYR_PARAM_limiter_bypass, 1.0);
    engine.param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
    engine.param(ONYR_PARAM_postdsp_enabled, 1.0);
    engine.param(ONYR_PARAM_postdsp_wet_dry, 100.0);
    const std::vector<float> in(256, 0.8f);
    std::vector<float> outL, outR;
    engine.process(in, in, outL, outR, 256);         // fills the bypassed limiter's look-ahead line
    const auto response = gainResponse(3000, 0.25f); // a head and a tail
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_POST_DSP, response.get());
    engine.process(in, in, outL, outR, 256);
    EXPECT_EQ(engine.state->filterKind[1], 2);
    // The fade starts at the first sample of this block (from the unfiltered fallback).
    EXPECT_NEAR(outL[0], (1.0f - 1.0f / 2205.0f) * 0.8f + (1.0f / 2205.0f) * 0.2f, 1e-5f);
    for (int b = 0; b < 12; ++b)
        engine.process(in, in, outL, outR, 256);
    for (float v : outR)
        ASSERT_NEAR(v, 0.2f, 1e-6f);
}
