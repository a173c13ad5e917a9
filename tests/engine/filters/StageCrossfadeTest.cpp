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

TEST(StageCrossfadeHurry, AWholeFadeHurriedEndsWithinAQuickFadeFromTheGainItReachedWithoutAStep)
{
    onyr::StageCrossfade fade;
    fade.prepare(onyr::StageCrossfade::framesAt(48000.0));
    fade.start();
    ASSERT_EQ(fade.length, 2400);
    // A mix of 0 (old) and 1 (new): each frame's output is the fade's gain there.
    auto gains = [&](int n) {
        std::vector<float> out(static_cast<size_t>(n), 1.0f), old(static_cast<size_t>(n), 0.0f);
        fade.mixChannel(out.data(), old.data(), n);
        fade.advance(n);
        return out;
    };
    const auto before = gains(600);
    fade.hurry();
    EXPECT_LE(fade.length - fade.position, 480) << "the rest of the fade is longer than a quick one";
    const auto after = gains(480);
    EXPECT_FALSE(fade.active());
    EXPECT_FLOAT_EQ(after.back(), 1.0f);
    // On from where it was, no further apart than a quick fade's step and a rounding.
    EXPECT_GE(after.front(), before.back());
    EXPECT_LE(after.front() - before.back(), 1.5f / 480.0f);
    for (size_t i = 1; i < after.size(); ++i)
        ASSERT_GT(after[i], after[i - 1]) << i;

    // A fade already within a quick one's length runs on as it was.
    fade.prepare(onyr::StageCrossfade::framesAt(48000.0));
    fade.start();
    gains(2000);
    const int left = fade.length - fade.position;
    fade.hurry();
    EXPECT_EQ(fade.length - fade.position, left);
}
