// The crossfade of a filter stage to a new design: 50 ms, or a fifth of that for a design that
// comes within three fades of the last one's start (a setting moving); the mix reaches the new
// output at the fade's last frame either way.

#include "engine/StageCrossfade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FadeCase
{
    const char* name;
    int ranBefore; // frames the stage ran between the last start and this one; -1: none since prepare
    int frames;    // of the fade, at 48 kHz
};

class StageCrossfadeLength : public ::testing::TestWithParam<FadeCase>
{};
} // namespace

TEST_P(StageCrossfadeLength, AFadeRunsItsLengthAndEndsOnTheNewOutput)
{
    onyr::StageCrossfade fade;
    fade.prepare(onyr::StageCrossfade::framesAt(48000.0));
    ASSERT_EQ(fade.fullLength, 2400);
    if (GetParam().ranBefore >= 0)
    {
        fade.start();
        fade.finish();
        for (int ran = 0; ran < GetParam().ranBefore; ran += 512)
            fade.elapse(std::min(512, GetParam().ranBefore - ran));
    }
    fade.start();
    std::vector<float> out(3000, 1.0f), old(3000, 0.0f);
    for (int start = 0; start < 3000; start += 100)
    {
        fade.mixChannel(out.data() + start, old.data() + start, 100);
        fade.advance(100);
        fade.elapse(100);
    }
    EXPECT_FALSE(fade.active());
    const int expected = GetParam().frames;
    EXPECT_FLOAT_EQ(out[static_cast<size_t>(expected - 1)], 1.0f);
    if (expected > 1)
        EXPECT_LT(out[static_cast<size_t>(expected - 2)], 1.0f);
    EXPECT_FLOAT_EQ(out[0], 1.0f / static_cast<float>(expected));
}

INSTANTIATE_TEST_SUITE_P(Starts, StageCrossfadeLength,
                         ::testing::Values(FadeCase{"first_after_prepare", -1, 2400},
                                           FadeCase{"within_three_fades", 7000, 480},
                                           FadeCase{"after_three_fades", 7200, 2400}),
                         [](const auto& info) { return std::string(info.param.name); });
