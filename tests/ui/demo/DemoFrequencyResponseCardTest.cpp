// The demonstration frequency-response card: its adaptive dB range on a 128 px plot, the copied
// right channel, the points it skips (out-of-range frequencies and values that are not finite),
// the embedded look's footer and status dot, its layout at a tiny size, and a curve drawn where
// the grid's own mapping puts it.

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/DemoFrequencyResponseCard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessaly::test;

namespace
{
// Feeds frequency and level lists into a card and checks what comes out on four levels: the grid's
// dB axis, the path built for a curve, the header and footer of the embedded look, and rendered
// pixels. The fixture's card starts fresh for each test, but within a test its axis carries over
// from one data set to the next, so the order of the calls matters there. Expected positions are
// taken from the grid's own mapping, which makes the curve and the grid agree or fail together.
// Tests that need an untouched axis or layout build a card of their own.
class DemoFrequencyResponseCardTest : public ::testing::Test
{
protected:
    DemoFrequencyResponseCard card;

    DemoFrequencyResponseCardTest() { LocaleManager::getInstance().loadLocale("en"); }

    // Reads the axis anew at each call, since new data may have changed it. juce::Range lifts an
    // end that lies below its start up to the start, so an upside-down axis would compare as an
    // empty range.
    juce::Range<float> range()
    {
        const auto& axis = card.getGrid().getYAxisConfig();
        return {axis.minValue, axis.maxValue};
    }

    /** The x positions at which a path starts a segment or draws a line to. */
    static std::vector<float> pathXs(const juce::Path& path)
    {
        // Order and repeats are kept, so comparing two lists also checks how many points were
        // drawn and in which sequence. Starts and lines look alike here: the list does not tell
        // whether a gap was bridged.
        std::vector<float> xs;
        for (juce::Path::Iterator it(path); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath
                || it.elementType == juce::Path::Iterator::lineTo)
                xs.push_back(it.x1);
        return xs;
    }
};
} // namespace

TEST_F(DemoFrequencyResponseCardTest, TheRangeFollowsTheDataAndItsBottomMovesOnlyWhenItMust)
{
    // The expected ranges hold for this plot height, so a changed layout stops the test here
    // instead of failing each case below.
    card.setSize(400, 216); // a grid 188 px high: a plot of 128 px between its margins
    ASSERT_EQ(card.getGrid().getPlotBounds().getHeight(), 128.0f);

    struct Case
    {
        std::vector<float> values;
        float bottom, top;
    };
    // The cases run on one card and build on each other. Alone, {5, 7, 9} would give a candidate
    // bottom of -1, widened to -2; it expects -4 because the case before it left the bottom there.
    // Reordering them changes the right answers.
    const Case cases[] = {
        {{3.0f, 7.0f, -2.0f}, -4.0f, 8.0f},   // candidate -3 to 8, step 2
        {{5.0f, 7.0f, 9.0f}, -4.0f, 10.0f},   // lo 0 is exactly 4 dB above the bottom: it stays
        {{-10.0f, 0.0f, 3.0f}, -12.0f, 4.0f}, // candidate -11 to 4
        {{0.0f, 2.0f, 5.0f}, -2.0f, 6.0f},    // lo 12 dB above the bottom: it moves to -1, widened
    };
    for (const auto& c : cases)
    {
        card.setResponseData({100.0f, 1000.0f, 10000.0f}, c.values, {});
        EXPECT_EQ(range(), juce::Range<float>(c.bottom, c.top)) << c.values.front();
    }

    // Values that are not finite neither block nor move the range.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The finite values left over from both channels are 3, 1 and 2. The top becomes 3 + 1 = 4,
    // and the bottom stays at the -2 of the last case, because 0 is only 2 dB above it.
    card.setResponseData({100.0f, 1000.0f, 10000.0f}, {nan, 3.0f, inf}, {-inf, 1.0f, 2.0f});
    EXPECT_EQ(range(), juce::Range<float>(-2.0f, 4.0f));

    // A locked axis is left alone.
    auto& lock = card.getGrid().getLockButton().lockButton;
    // The toggle is set without a notification, so the handler has to be called by hand; this also
    // spares the test a message loop.
    lock.setToggleState(true, juce::dontSendNotification);
    lock.onClick();
    // 30 dB lies far above the top of 4, so an axis that still adapted would have to move.
    card.setResponseData({100.0f}, {30.0f}, {});
    EXPECT_EQ(range(), juce::Range<float>(-2.0f, 4.0f));
}

TEST_F(DemoFrequencyResponseCardTest, AnEmptyRightChannelCopiesTheLeftAndEmptyDataGivesTheSmallestRange)
{
    card.setSize(320, 200);
    card.setResponseData({100.0f, 1000.0f}, {1.5f, -2.5f}, {});
    EXPECT_EQ(card.getRightValues(), card.getLeftValues());
    EXPECT_EQ(pathXs(card.curveFor(card.getRightValues())), pathXs(card.curveFor(card.getLeftValues())));

    DemoFrequencyResponseCard empty;
    empty.setSize(320, 200);
    // One frequency without any value: with 0 as both lowest and highest level the candidate is -1
    // to 1, which widens to -2 to 2 at a step of 2.
    empty.setResponseData({1000.0f}, {}, {});
    const auto& axis = empty.getGrid().getYAxisConfig();
    EXPECT_EQ(axis.minValue, -2.0f);
    EXPECT_EQ(axis.maxValue, 2.0f);
    EXPECT_EQ(axis.step, 2.0f);
    EXPECT_TRUE(empty.curveFor(empty.getLeftValues()).isEmpty());

    // No frequencies: nothing adapts, the configured axis stays.
    DemoFrequencyResponseCard none;
    // The level of 4 dB has no frequency to belong to and must not count as data.
    none.setResponseData({}, {4.0f}, {});
    EXPECT_EQ(none.getGrid().getYAxisConfig().minValue, -6.0f);
    EXPECT_EQ(none.getGrid().getYAxisConfig().maxValue, 12.0f);
}

TEST_F(DemoFrequencyResponseCardTest, PointsOutsideTheAxisOrWithoutAFiniteValueAreSkipped)
{
    card.setSize(320, 200);
    const auto& grid = card.getGrid();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        std::vector<float> frequencies, values;
        std::vector<float> drawnAt; // frequencies whose points remain
    };
    // Both ends of the axis, 20 and 20000 Hz, belong to it, while 15 and 25000 fall outside. A
    // dropped point in the middle leaves its neighbours in place, and a list of values shorter
    // than the frequencies ends the curve at its last value.
    const Case cases[] = {
        {"edges", {15.0f, 100.0f, 1000.0f, 25000.0f}, {1.0f, 2.0f, 3.0f, 4.0f}, {100.0f, 1000.0f}},
        {"limits", {20.0f, 20000.0f}, {0.0f, 0.0f}, {20.0f, 20000.0f}},
        {"nan", {100.0f, 500.0f, 1000.0f}, {1.0f, nan, 1.0f}, {100.0f, 1000.0f}},
        {"infinite", {100.0f, 500.0f, 1000.0f}, {inf, 1.0f, -inf}, {500.0f}},
        {"short values", {100.0f, 500.0f, 1000.0f}, {1.0f}, {100.0f}},
    };
    for (const auto& c : cases)
    {
        std::vector<float> expected;
        // These positions are computed before the data is set, so they rely on the horizontal
        // mapping not depending on the levels.
        for (const float f : c.drawnAt)
            expected.push_back(grid.frequencyToX(f));
        // The frequencies must be set first: curveFor receives only values and pairs them with the
        // frequencies the card holds.
        card.setResponseData(c.frequencies, c.values, {});
        EXPECT_EQ(pathXs(card.curveFor(c.values)), expected) << c.what;
    }
}

TEST_F(DemoFrequencyResponseCardTest, TheEmbeddedFooterAndStatusDot)
{
    using Items = DemoFrequencyResponseCard::SummaryItems;
    card.setEmbeddedMode(true);
    EXPECT_TRUE(card.isEmbedded());

    struct FooterCase
    {
        Items items;
        juce::String footer;
    };
    // An item lacking its label or its value is passed over and does not use up one of the three
    // places, so C still appears and D is the one cut off. With no usable item the title text
    // stands in.
    for (const auto& c : {FooterCase{{{"A", "1"}, {"", "x"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}, "A: 1   B: 2   C: 3"},
                          FooterCase{{{"Peak", ""}, {"Ears", "L/R"}}, "Ears: L/R"},
                          FooterCase{{}, LocaleManager::getInstance().getString("frequency_response_title")}})
    {
        card.setEmbeddedSummary("Title", "", c.items);
        EXPECT_EQ(card.footerText(), c.footer);
    }

    struct DotCase
    {
        const char* status;
        bool green;
    };
    // The match ignores case and finds the word anywhere in the status; other texts, the empty one
    // included, get the accent colour.
    for (const auto& c : {DotCase{"PROFILE LOADED", true}, DotCase{"Ready", true}, DotCase{"almost ready now", true},
                          DotCase{"Measuring", false}, DotCase{"", false}})
    {
        card.setEmbeddedSummary({}, c.status, {});
        EXPECT_EQ(card.statusDotColour(),
                  c.green ? TemplateConstantsV2::Onboarding::STATUS_GREEN : TemplateConstantsV2::Onboarding::ACCENT_1)
            << c.status;
    }

    // The dot is painted in the header at (8, pad + h / 2 - 4).
    card.setSize(300, 160);
    card.setEmbeddedSummary({}, "LOADED", {});
    const auto image = render(card);
    // The dot's corner is at (8, 5 + 9 - 4) = (8, 10). The sample at (12, 14) lies 4 px inside it,
    // away from the blended rim.
    EXPECT_EQ(image.getPixelAt(12, 5 + 9).getARGB(), TemplateConstantsV2::Onboarding::STATUS_GREEN.getARGB());
}

TEST_F(DemoFrequencyResponseCardTest, LayoutOfBothLooksNeverGivesTheGridANegativeSize)
{
    struct Case
    {
        bool embedded;
        int width, height;
        juce::Rectangle<int> grid;
    };
    // At full size the plain look takes 8 px of width and 28 of height, the embedded one 4 and 46.
    // At 300 x 30 the embedded look has less than 46 px to give, so the grid's height ends at 0.
    for (const auto& c : {Case{false, 320, 200, {4, 24, 312, 172}}, Case{false, 320, 10, {4, 14, 312, 0}},
                          Case{false, 4, 10, {4, 14, 0, 0}}, Case{true, 300, 160, {2, 24, 296, 114}},
                          Case{true, 300, 10, {2, 10, 296, 0}}, Case{true, 300, 30, {2, 24, 296, 0}}})
    {
        DemoFrequencyResponseCard view;
        view.setEmbeddedMode(c.embedded);
        view.setSize(c.width, c.height);
        EXPECT_EQ(view.getGrid().getBounds(), c.grid) << c.embedded << " " << c.width << "x" << c.height;
        EXPECT_FALSE(view.getGrid().getLockButton().isVisible());
    }
}

TEST_F(DemoFrequencyResponseCardTest, EveryDecadeOfTheAxisIsAsWideAsTheNext)
{
    for (const bool embedded : {false, true})
    {
        DemoFrequencyResponseCard view;
        view.setEmbeddedMode(embedded);
        view.setSize(360, 126);
        const auto& grid = view.getGrid();
        const float decade = grid.frequencyToX(1000.0f) - grid.frequencyToX(100.0f);
        // Without a minimum width, a collapsed plot would pass the comparisons below, with 0 equal
        // to 0.
        EXPECT_GT(decade, 60.0f) << embedded;
        EXPECT_NEAR(grid.frequencyToX(10000.0f) - grid.frequencyToX(1000.0f), decade, 0.5f) << embedded;
        EXPECT_NEAR(grid.frequencyToX(200.0f) - grid.frequencyToX(100.0f),
                    grid.frequencyToX(4000.0f) - grid.frequencyToX(2000.0f), 0.5f)
            << "an octave is an octave wherever it lies";
    }
}

TEST_F(DemoFrequencyResponseCardTest, AFlatCurveIsDrawnWhereTheGridPutsItsFrequencyAndLevel)
{
    card.setSize(320, 200);
    std::vector<float> frequencies, flat;
    // Steps of a quarter give 31 points, the last near 16156 Hz, so the highest frequency sampled
    // below, 8000 Hz, is still covered by the curve.
    for (float f = 20.0f; f <= 20000.0f; f *= 1.25f)
    {
        frequencies.push_back(f);
        flat.push_back(6.0f);
    }
    card.setResponseData(frequencies, flat, {});
    auto& grid = card.getGrid();
    const auto plot = grid.getPlotBounds();
    const auto& axis = grid.getYAxisConfig();
    // The level's share of the axis, measured up from the bottom: on an axis from -2 to 8, 6 dB
    // would sit at 8/10 of the height. Working it out here checks valueToY against a second
    // calculation.
    const float lineY = plot.getBottom() - (6.0f - axis.minValue) / (axis.maxValue - axis.minValue) * plot.getHeight();
    EXPECT_NEAR(lineY, grid.valueToY(6.0f), 0.01f);

    const auto drawn = render(card);
    // Hiding both channels keeps the data and thus the axis, so the two pictures differ only by
    // what the curves paint.
    card.setShowLeft(false);
    card.setShowRight(false);
    const auto bare = render(card);

    for (const float f : {100.0f, 1000.0f, 8000.0f})
    {
        // The mapping counts from the grid's corner, the picture from the card's, hence the added
        // offsets.
        const int x = grid.getX() + (int) grid.frequencyToX(f);
        const int y = grid.getY() + juce::roundToInt(lineY);
        SCOPED_TRACE(f);
        // On the line the right channel's colour shows; above it nothing was drawn; below it the area.
        const auto onLine = drawn.getPixelAt(x, y);
        EXPECT_GT(onLine.getRed(), onLine.getGreen() + 80);
        EXPECT_GT(onLine.getBlue(), onLine.getGreen() + 80);
        EXPECT_EQ(drawn.getPixelAt(x, y - 5), bare.getPixelAt(x, y - 5));
        EXPECT_NE(drawn.getPixelAt(x, y + 8), bare.getPixelAt(x, y + 8));
    }
}
