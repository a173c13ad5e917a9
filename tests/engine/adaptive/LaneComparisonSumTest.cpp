// The engine's comparison with shadow lane A, in the per-sample form: channel by channel, each
// channel's samples in order, the largest difference and the sum of squared differences in
// double precision, bit for bit, over call sizes that are not multiples of four.

#include "engine/onyr_dsp_state.h"
#include "tests/engine/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// Recomputes from the engine's meter buffers and lane A's wet buffers what the engine reported for
// the same call, so the buffers must be read before the next process call.
TEST(LaneComparisonSum, MatchesTheSampleBySampleForm)
{
    TestEngine e;
    e.param(ONYR_PARAM_adaptShadowAnalysisMode, 0.0);
    e.param(ONYR_PARAM_adaptEvalIntervalMs, 5.0);
    e.param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    e.param(ONYR_PARAM_drive, 6.0);
    e.drain();
    e.state->adaptive.status.analysisRequest.store(true);
    e.drain();

    // Sizes of 1 and 3 never fill a group of four, and only 512 leaves no remainder.
    const int sizes[] = {509, 3, 512, 130, 1, 257, 6, 511};
    const onyr_dsp_lane_comparison& c = e.state->laneComparison;
    uint32_t seed = 99u;
    int64_t frame = 0;
    int compared = 0;
    bool sawDifference = false;
    std::vector<float> left, right, outLeft, outRight;
    for (int round = 0; round < 12; ++round)
        for (const int n : sizes)
        {
            left.resize(static_cast<size_t>(n));
            right.resize(static_cast<size_t>(n));
            // The frame counter runs on across calls, so the signal is continuous whatever the
            // call sizes, with the level switching between 0.9 and 0.2 every 3000 frames.
            for (int i = 0; i < n; ++i, ++frame)
            {
                seed = seed * 1664525u + 1013904223u;
                // The shift keeps 24 bits, which a float holds exactly, giving noise from -0.5 up
                // to just below 0.5.
                const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                const float level = (frame / 3000) % 2 == 0 ? 0.9f : 0.2f;
                left[static_cast<size_t>(i)] = level * (noise + std::sin(0.031f * static_cast<float>(frame)));
                right[static_cast<size_t>(i)] = level * std::sin(0.017f * static_cast<float>(frame));
            }
            e.process(left, right, outLeft, outRight, n);
            if (c.present == 0 || c.laneParametersValid == 0)
                continue;
            const auto& lane = e.state->adaptive.lanes[0];
            const float* engine[2] = {e.state->meterLeft, e.state->meterRight};
            const float* shadow[2] = {lane.wetLeft, lane.wetRight};
            float maxDifference = 0.0f;
            double sum = 0.0;
            // Left is summed completely before right, because double additions in another order
            // could change the last bits. The difference is taken in float and widened before it
            // is squared.
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                {
                    const float d = std::fabs(engine[ch][k] - shadow[ch][k]);
                    maxDifference = std::max(maxDifference, d);
                    sum += static_cast<double>(d) * d;
                }
            ASSERT_EQ(c.sampleCount, 2 * n);
            const float rms = static_cast<float>(std::sqrt(sum / c.sampleCount));
            EXPECT_EQ(std::bit_cast<uint32_t>(c.maxDifference), std::bit_cast<uint32_t>(maxDifference)) << n;
            EXPECT_EQ(std::bit_cast<uint32_t>(c.rmsDifference), std::bit_cast<uint32_t>(rms)) << n;
            sawDifference = sawDifference || maxDifference > 0.0f;
            ++compared;
        }
    // 12 rounds of 8 sizes are 96 calls; more than 40 of them must get past the skip above.
    EXPECT_GT(compared, 40);
    // Equal signals would make both sides zero and prove nothing about the sums.
    EXPECT_TRUE(sawDifference);
}
