// The home pages' height rules and the preview thinning: the card minimums, the column's
// switches between one, two and three primary columns and its sections, and the resampling of
// curves of unequal lengths.

#include "player/home/PlayerHomeHeights.h"

#include <gtest/gtest.h>

namespace
{
PlayerHomeHeights::ColumnInputs homeColumnInputs(int features, int listening)
{
    PlayerHomeHeights::ColumnInputs inputs;
    for (int i = 0; i < features; ++i)
        inputs.features.push_back(
            {"Eyebrow", "Title", "Subtitle", "Open", false, PlayerHomeFeatureAction::Learn, PlayerHomeIcon::Help});
    inputs.listeningCards = listening;
    return inputs;
}

class HomeHeightsTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
};
} // namespace

TEST_F(HomeHeightsTest, EmptyTextsGiveTheMinimumCardHeights)
{
    EXPECT_FLOAT_EQ(PlayerHomeHeights::compactPreferredHeight(300.0f, "", ""), 113.0f);
    EXPECT_FLOAT_EQ(PlayerHomeHeights::wideContentHeight(300.0f, "", ""), 75.0f);
    // One line each: the title keeps its 40 (compact) or 28 (wide) px, the subtitle adds 17.
    EXPECT_FLOAT_EQ(PlayerHomeHeights::compactPreferredHeight(300.0f, "Title", "Body"), 130.0f);
    EXPECT_FLOAT_EQ(PlayerHomeHeights::wideContentHeight(300.0f, "Title", "Body"), 92.0f);
}

TEST_F(HomeHeightsTest, TheColumnSwitchesColumnsAtItsWidths)
{
    // Nothing to show at 536 (W = 500): one column everywhere, the adaptive-drive card's 268 as
    // the primary row, four primary rows, one compact row of 168, the hearing-test card's 270.
    const auto bare = PlayerHomeHeights::column(536, homeColumnInputs(0, 0));
    EXPECT_EQ(bare.primaryColumns, 1);
    EXPECT_EQ(bare.primaryRows, 4);
    EXPECT_FLOAT_EQ(bare.primaryHeight, 268.0f);
    EXPECT_FLOAT_EQ(bare.compactHeight, 168.0f);
    EXPECT_EQ(bare.compactRows, 1);
    EXPECT_FLOAT_EQ(bare.hearingTestHeight, 270.0f);
    EXPECT_FLOAT_EQ(bare.firstWideHeight, 150.0f);
    EXPECT_EQ(bare.continueRows, 1);
    EXPECT_EQ(bare.total, 210 + 142 + 236 + 326 + (56 + 4 * 268 + 36) + 224 + 206 + 206 + 18);

    struct Case
    {
        int width, primaryColumns, primaryRows, secondaryColumns;
    };
    const Case cases[] = {{555, 1, 4, 1}, {556, 2, 2, 2}, {855, 2, 2, 2}, {856, 3, 2, 2}};
    for (const auto& c : cases)
    {
        const auto col = PlayerHomeHeights::column(c.width, homeColumnInputs(7, 4));
        EXPECT_EQ(col.primaryColumns, c.primaryColumns) << c.width;
        EXPECT_EQ(col.primaryRows, c.primaryRows) << c.width;
        EXPECT_EQ(col.secondaryColumns, c.secondaryColumns) << c.width;
        EXPECT_EQ(col.continueRows, 4 / c.secondaryColumns) << c.width;
        EXPECT_EQ(col.compactRows, 2 / c.secondaryColumns) << c.width;
        EXPECT_GT(col.firstWideHeight, 0.0f);
    }
    // Five models: one compact card, no wide ones.
    const auto five = PlayerHomeHeights::column(900, homeColumnInputs(5, 0));
    EXPECT_EQ(five.compactRows, 1);
    EXPECT_FLOAT_EQ(five.secondWideHeight, 150.0f);
}

TEST_F(HomeHeightsTest, CurvesAreThinnedToNinetySixPoints)
{
    const auto ramp = [](size_t n) {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (float) i;
        return v;
    };
    std::vector<float> f, l, r;
    PlayerHomeHeights::downsampleResponse(ramp(200), ramp(200), ramp(150), f, l, r);
    ASSERT_EQ(f.size(), 96u);
    EXPECT_EQ(f.front(), 0.0f);
    EXPECT_EQ(f.back(), 149.0f);
    EXPECT_EQ(r.back(), 149.0f);
    EXPECT_EQ(f[1], 2.0f); // round(149 / 95) = 2

    PlayerHomeHeights::downsampleResponse(ramp(1), ramp(1), ramp(1), f, l, r);
    EXPECT_EQ(f, std::vector<float>{0.0f});
    PlayerHomeHeights::downsampleResponse(ramp(50), ramp(50), ramp(50), f, l, r);
    EXPECT_EQ(f, ramp(50));
    PlayerHomeHeights::downsampleResponse(ramp(50), {}, ramp(50), f, l, r);
    EXPECT_TRUE(f.empty() && l.empty() && r.empty());
}
