// What the callbacks the processor installs at construction do: the drive-reduction tables and
// their rebuild from the working snapshot, the now-playing follow-up, and the crossfeed stage's
// values after a state load.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/player/NowPlayingBridgeState.h"
#include "processor/player/NowPlayingInfo.h"
#include "processor/player/NowPlayingSource.h"
#include "processor/player/PlayerController.h"
#include "processor/chain/DriveReductionLookupTable.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Point = DriveReductionLookupTable::ControlPoint;

// The list is already sorted by drive, which matters because expectPoints compares index by index.
// The processor tests below also use it as the curve a drive table holds before a parameter has
// rebuilt it.
const std::vector<Point> onyrPass1Defaults = {{0.0f, 0.1f},  {4.0f, 0.1f},   {8.0f, 0.1f},
                                              {12.0f, 0.1f}, {16.0f, 0.15f}, {20.0f, 0.2f}};

// Builds a table ready for lookup. The points go in first, because the coefficients are calculated
// from the points the table holds at that moment.
DriveReductionLookupTable tableOf(const std::vector<Point>& points)
{
    DriveReductionLookupTable table;
    table.setControlPoints(points);
    table.calculateSplineCoefficients();
    return table;
}

// The size check is an ASSERT, so a mismatch leaves this helper before the loop can index past the
// shorter list. It doesn't stop the calling test, which goes on with its next check. The text in
// what tells apart the calls in one test.
void expectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(actual[i].drive, expected[i].drive) << what << " point " << i;
        EXPECT_FLOAT_EQ(actual[i].reduction, expected[i].reduction) << what << " point " << i;
    }
}

// Delivers queued messages until the queue reports none left; passing true makes the call return
// instead of waiting for one. The limit of 400 ends the loop even if handlers keep posting new
// messages.
void pumpMessages()
{
    for (int i = 0; i < 400 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

} // namespace

// ---- The table on its own -------------------------------------------------------------------

TEST(DriveReductionLookupTable, PassesThroughItsPointsAndHoldsTheEndValuesOutside)
{
    // The last curve has two points, the fewest that still leave an interval to interpolate, and
    // starts at a negative drive. Its lookups 50 below and above the ends, at -53 and 52.5, must
    // give 1.0 and 2.0.
    const std::vector<std::vector<Point>> curves = {
        onyrPass1Defaults,
        // The snapshot's Simple and Enhanced defaults: curves that fall and rise again.
        {{0.0f, 0.34f}, {4.0f, -0.21f}, {6.0f, -0.38f}, {11.0f, -0.41f}, {16.0f, 0.12f}, {20.0f, 0.23f}},
        {{0.0f, 0.98f}, {4.0f, 0.24f}, {8.0f, -0.05f}, {12.0f, 0.02f}, {15.0f, 0.29f}, {20.0f, 0.43f}},
        {{-3.0f, 1.0f}, {2.5f, 2.0f}},
    };
    for (const auto& points : curves)
    {
        const auto table = tableOf(points);
        for (const auto& p : points)
            EXPECT_NEAR(table.getReduction(p.drive), p.reduction, 1.0e-6f) << "at " << p.drive;
        EXPECT_FLOAT_EQ(table.getReduction(points.front().drive - 50.0f), points.front().reduction);
        EXPECT_FLOAT_EQ(table.getReduction(points.back().drive + 50.0f), points.back().reduction);
    }
}

TEST(DriveReductionLookupTable, DefaultCurveRisesWithoutSwingingPastItsPoints)
{
    DriveReductionLookupTable table;
    table.setupOnyrPass1();
    expectPoints(table.getControlPoints(), onyrPass1Defaults, "Onyr pass 1");

    // Starting from the value at 0 lets the first pass compare the curve with itself. After that
    // each sample is held against the one before it, with 1e-7 of slack for float rounding.
    float previous = table.getReduction(0.0f);
    for (float drive = 0.0f; drive <= 20.0f; drive += 0.05f)
    {
        const float r = table.getReduction(drive);
        EXPECT_GE(r, previous - 1.0e-7f) << "falls at " << drive;
        EXPECT_GE(r, 0.1f - 1.0e-7f) << "below the flat part at " << drive;
        EXPECT_LE(r, 0.2f + 1.0e-7f) << "above the last point at " << drive;
        previous = r;
    }
    // Flat up to 12 dB, then a smooth rise (not a straight line) to 0.2 at 20 dB.
    EXPECT_FLOAT_EQ(table.getReduction(10.0f), 0.1f);
    EXPECT_GT(table.getReduction(18.0f), 0.15f);
    EXPECT_LT(table.getReduction(18.0f), 0.2f);
    EXPECT_LT(table.getReduction(13.0f), 0.1125f); // a line from (12, 0.1) to (16, 0.15) gives 0.1125
}

TEST(DriveReductionLookupTable, FollowsSmoothDataLikeASpline)
{
    // On a straight line the natural spline is the line itself.
    const auto line = tableOf({{0, 0}, {4, 0.2f}, {8, 0.4f}, {12, 0.6f}, {16, 0.8f}, {20, 1.0f}});
    // The slope is 0.2 / 4 = 0.05 per unit of drive, so a lookup at 10 should give 0.5. Steps of
    // 0.37 land mostly between the points, where the interpolation does the work.
    for (float drive = 0.0f; drive <= 20.0f; drive += 0.37f)
        EXPECT_NEAR(line.getReduction(drive), 0.05f * drive, 1.0e-5f) << drive;

    // A rising convex curve: between the points the cubic stays close to it, where straight
    // lines between the points would not, and the curve has no kink at a point.
    std::vector<Point> squares;
    // Samples 0.0025 * x * x at 0, 4, 8, 12, 16 and 20, which gives 0, 0.04, 0.16, 0.36, 0.64 and
    // 1.0.
    for (int i = 0; i <= 5; ++i)
        squares.push_back({4.0f * i, 0.0025f * (4.0f * i) * (4.0f * i)});
    const auto convex = tableOf(squares);
    // These are the middles of the three inner intervals. A natural spline has no curvature at its
    // two ends while this parabola has the same curvature everywhere, so the outer intervals fit
    // less closely and are left out.
    for (float drive : {6.0f, 10.0f, 14.0f})
    {
        EXPECT_NEAR(convex.getReduction(drive), 0.0025f * drive * drive, 0.002f) << drive;
        // drive - 2 and drive + 2 are control points, so this is what straight-line interpolation
        // would return. At 6 it is (0.04 + 0.16) / 2 = 0.10 against a true 0.09. That gap of 0.01
        // is five times the tolerance above, so linear interpolation could not pass that check.
        const float chord = 0.5f * (convex.getReduction(drive - 2.0f) + convex.getReduction(drive + 2.0f));
        EXPECT_GT(chord - 0.0025f * drive * drive, 0.008f) << "a straight line would be this far off at " << drive;
    }
    // Compares the slopes just left and right of the four inner points. With straight segments the
    // slope would jump by 0.02 at each of them, for example from 0.01 to 0.03 at drive 4, well
    // over the 0.005 allowed.
    for (int i = 1; i < 5; ++i)
    {
        const float x = squares[(size_t) i].drive, e = 1.0e-2f;
        const float left = (convex.getReduction(x) - convex.getReduction(x - e)) / e;
        const float right = (convex.getReduction(x + e) - convex.getReduction(x)) / e;
        EXPECT_NEAR(left, right, 5.0e-3f) << "kink at " << x;
    }
}

TEST(DriveReductionLookupTable, SortsPointsByDrive)
{
    const std::vector<Point> shuffled = {{16.0f, 0.15f}, {0.0f, 0.1f}, {20.0f, 0.2f},
                                         {8.0f, 0.1f},   {4.0f, 0.1f}, {12.0f, 0.1f}};
    const auto table = tableOf(shuffled);
    expectPoints(table.getControlPoints(), onyrPass1Defaults, "sorted");
    // Comparing lookups as well as points catches a table that sorts its list but calculates its
    // coefficients in the order given. The range runs one unit past both ends, so the held end
    // values are compared too.
    const auto reference = tableOf(onyrPass1Defaults);
    for (float drive = -1.0f; drive <= 21.0f; drive += 0.5f)
        EXPECT_FLOAT_EQ(table.getReduction(drive), reference.getReduction(drive)) << drive;
}

TEST(DriveReductionLookupTable, BadPointsNeverGiveNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // points is what goes in and kept is what getControlPoints must return after bad points are
    // dropped and equal drives merged.
    struct Case
    {
        const char* name;
        std::vector<Point> points;
        std::vector<Point> kept;
    };
    // Points at the same drive merge into one with their mean reduction: 0.2 and 0.4 at drive 4
    // become 0.3, and the six values at drive 6 add up to 1.5 and become 0.25. Without merging,
    // the interval between two such points would have zero width, and a spline divides by that
    // width.
    const std::vector<Case> cases = {
        {"NaN drive dropped", {{0, 0.1f}, {nan, 5.0f}, {10, 0.3f}}, {{0, 0.1f}, {10, 0.3f}}},
        {"NaN and infinite reductions dropped", {{0, 0.1f}, {5, nan}, {7, inf}, {10, 0.3f}}, {{0, 0.1f}, {10, 0.3f}}},
        {"infinite drive dropped", {{-inf, 1.0f}, {0, 0.1f}, {10, 0.3f}}, {{0, 0.1f}, {10, 0.3f}}},
        {"equal drives merged", {{0, 0.1f}, {4, 0.2f}, {4, 0.4f}, {8, 0.1f}}, {{0, 0.1f}, {4, 0.3f}, {8, 0.1f}}},
        {"all six at one drive", {{6, 0}, {6, 0.1f}, {6, 0.2f}, {6, 0.3f}, {6, 0.4f}, {6, 0.5f}}, {{6, 0.25f}}},
        {"all NaN", {{nan, nan}, {nan, 0.1f}}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases)
    {
        const auto table = tableOf(c.points);
        expectPoints(table.getControlPoints(), c.kept, c.name);
        for (float drive : {-100.0f, -1.0f, 0.0f, 2.0f, 4.0f, 5.0f, 6.0f, 9.99f, 10.0f, 100.0f, nan, inf, -inf})
            EXPECT_TRUE(std::isfinite(table.getReduction(drive))) << c.name << " at " << drive;
    }
    // An empty table answers 0, and a table merged down to one point answers that point's value at
    // a drive away from it, here (0.1 + 0.2) / 2 = 0.15. A NaN drive gets the first point's value,
    // as minus infinity does.
    EXPECT_FLOAT_EQ(tableOf({}).getReduction(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(tableOf({{6, 0.1f}, {6, 0.2f}}).getReduction(1.0f), 0.15f);
    EXPECT_FLOAT_EQ(tableOf({{2, 0.1f}, {6, 0.3f}}).getReduction(nan), 0.1f);
    EXPECT_FLOAT_EQ(tableOf({{2, 0.1f}, {6, 0.3f}}).getReduction(inf), 0.3f);
    EXPECT_FLOAT_EQ(tableOf({{2, 0.1f}, {6, 0.3f}}).getReduction(-inf), 0.1f);
}

// ---- The processor's callbacks ---------------------------------------------------------------

namespace
{

// Members are constructed in the order declared, so the temporary home and JUCE's message system
// exist before the processor is built. Keep the processor last when adding members it depends on.
class ConstructorCallbacksTest : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();

    // The player controller and the now-playing bridge are singletons that outlive the fixture, so
    // their state is put back for the next test. Messages are pumped once while the processor
    // still exists, so that pending ones find it alive, and again for whatever its destruction
    // leaves in the queue.
    void TearDown() override
    {
        PlayerController::getInstance().setPlayerEnabled(false);
        NowPlayingBridgeState::instance().handleCleared();
        pumpMessages();
        processor.reset();
        pumpMessages();
    }

    // Takes a value in the parameter's own units and converts it, because setValueNotifyingHost
    // expects the normalised 0 to 1 form. An unknown id fails the ASSERT and returns before the
    // null pointer is used.
    void setMain(const char* id, float value)
    {
        auto* parameter = processor->getMainTree().getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
};

} // namespace

TEST_F(ConstructorCallbacksTest, DriveTablesStartOnTheDefaultCurveAndFollowTheirPoints)
{
    pumpMessages();
    for (int t = 0; t < ONYRLimiterAudioProcessor::driveTableCount; ++t)
        expectPoints(processor->getDriveReductionTable(t).getControlPoints(), onyrPass1Defaults, "at construction");

    // Cleared first, so that finding it true further down shows that this parameter change raised
    // it and not something during construction.
    processor->getLimiterChain().parametersChanged.store(false);
    setMain("simplePoint2Drive", 7.0f);
    pumpMessages();
    // One moved point replaces the whole curve. The table held the pass 1 defaults until now, and
    // the rebuild reads all six points from the snapshot, so the other five change to the Simple
    // defaults as well.
    const std::vector<Point> simple = {{0.0f, 0.34f},   {4.0f, -0.21f}, {7.0f, -0.38f},
                                       {11.0f, -0.41f}, {16.0f, 0.12f}, {20.0f, 0.23f}};
    expectPoints(processor->getDriveReductionTable(ONYRLimiterAudioProcessor::simpleDriveTable).getControlPoints(),
                 simple, "Simple after its third point moved");
    EXPECT_NEAR(processor->getDriveReductionTable(ONYRLimiterAudioProcessor::simpleDriveTable).getReduction(7.0f),
                -0.38f, 1.0e-6f);
    EXPECT_TRUE(processor->getLimiterChain().parametersChanged.load());
    // The other three tables still hold the curve from construction, which shows that a change
    // rebuilds just the table its parameter belongs to.
    for (int t : {ONYRLimiterAudioProcessor::onyrPass1DriveTable, ONYRLimiterAudioProcessor::standardDriveTable,
                  ONYRLimiterAudioProcessor::enhancedDriveTable})
        expectPoints(processor->getDriveReductionTable(t).getControlPoints(), onyrPass1Defaults, "untouched table");

    // A point moved below its neighbours is sorted into place.
    setMain("simplePoint2Drive", 2.0f);
    pumpMessages();
    const std::vector<Point> resorted = {{0.0f, 0.34f},   {2.0f, -0.38f}, {4.0f, -0.21f},
                                         {11.0f, -0.41f}, {16.0f, 0.12f}, {20.0f, 0.23f}};
    expectPoints(processor->getDriveReductionTable(ONYRLimiterAudioProcessor::simpleDriveTable).getControlPoints(),
                 resorted, "Simple re-sorted");

    // Each table follows its own prefix.
    setMain("enhancedPoint5Reduction", 0.5f);
    pumpMessages();
    // Index 5 is the fifth point's parameter here because its drive of 20 is the highest in the
    // Enhanced curve, so sorting leaves it last.
    EXPECT_FLOAT_EQ(processor->getDriveReductionTable(ONYRLimiterAudioProcessor::enhancedDriveTable)
                        .getControlPoints()[5]
                        .reduction,
                    0.5f);
    expectPoints(processor->getDriveReductionTable(ONYRLimiterAudioProcessor::standardDriveTable).getControlPoints(),
                 onyrPass1Defaults, "Standard");
}

TEST_F(ConstructorCallbacksTest, NowPlayingReArmsLevelingOnlyForANewTitleOrArtist)
{
    setMain("inputLevelingEnabled", 1.0f);
    pumpMessages();

    // One report and its outcome. rearms is whether the follow-up must request a new leveling run,
    // and the stored pair is what the processor must hold afterwards.
    struct Step
    {
        const char* title;
        const char* artist;
        bool playerEnabled;
        bool levelingOn;
        bool rearms;
        const char* storedTitle;
        const char* storedArtist;
    };
    // The rows depend on their order, since each is compared with what the rows before it stored.
    // Text is trimmed before comparing, so "  Song A " is no new title. A wholly blank report
    // keeps Song B, but a blank title with a new artist is stored. While the player is enabled
    // Song C is ignored, so it still counts as new in the next row. With leveling off, Song D is
    // stored without a re-arm.
    const Step steps[] = {
        {"Song A", "Artist", false, true, true, "Song A", "Artist"},
        {"Song A", "Artist", false, true, false, "Song A", "Artist"},
        {"  Song A ", "Artist\t", false, true, false, "Song A", "Artist"},
        {"Song B", "Artist", false, true, true, "Song B", "Artist"},
        {"Song B", "Other", false, true, true, "Song B", "Other"},
        {"", "  ", false, true, false, "Song B", "Other"},
        {"Song C", "Other", true, true, false, "Song B", "Other"},
        {"Song C", "Other", false, true, true, "Song C", "Other"},
        {"", "Solo", false, true, true, "", "Solo"},
        {"Song D", "Solo", false, false, false, "Song D", "Solo"},
    };
    auto& bridge = NowPlayingBridgeState::instance();
    for (const auto& step : steps)
    {
        PlayerController::getInstance().setPlayerEnabled(step.playerEnabled);
        setMain("inputLevelingEnabled", step.levelingOn ? 1.0f : 0.0f);
        processor->inputLevelingRearmRequested.store(false);

        NowPlayingSource::Report report;
        report.title = step.title;
        report.artist = step.artist;
        bridge.handleReport(report);
        // The report has to be in the bridge before this call. No messages are pumped afterwards,
        // so the processor's follow-up must have finished by the time fetch returns.
        processor->getNowPlayingInfo().fetch();

        const auto what = juce::String(step.title) + " / " + step.artist;
        EXPECT_EQ(processor->inputLevelingRearmRequested.load(), step.rearms) << what;
        EXPECT_EQ(processor->getNowPlayingTitle(), step.storedTitle) << what;
        EXPECT_EQ(processor->getNowPlayingArtist(), step.storedArtist) << what;
    }
}

TEST_F(ConstructorCallbacksTest, LoadedCrossfeedValuesReachTheCrossfeedStage)
{
    auto* tree = processor->getCrossfeedTree();
    auto* stage = processor->getCrossfeedProcessor();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(stage, nullptr);

    // An ASSERT in a lambda returns from the lambda alone, so a wrong id is reported here and the
    // test carries on with the next value.
    auto setCrossfeed = [&](const char* id, float value) {
        auto* parameter = tree->getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    };
    setCrossfeed("cf_enabled", 1.0f);
    setCrossfeed("cf_insertion_point", 0.0f);
    setCrossfeed("cf_cutoff", 1234.0f);
    setCrossfeed("cf_wetdry", 35.0f);
    setCrossfeed("cf_OutTrim", 1.5f);
    juce::MemoryBlock blob;
    processor->getStateInformation(blob);

    // Back to other values, then the saved state again. No block runs in between, so only the
    // load itself can bring the values into the stage.
    setCrossfeed("cf_enabled", 0.0f);
    setCrossfeed("cf_insertion_point", 1.0f);
    setCrossfeed("cf_cutoff", 700.0f);
    setCrossfeed("cf_wetdry", 60.0f);
    setCrossfeed("cf_OutTrim", 0.22f);
    // If the stage were still on at this point, the final check of enabled would pass without the
    // load having done anything.
    ASSERT_FALSE(stage->enabled.load());

    processor->setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));

    const auto& settings = stage->getSettings();
    EXPECT_EQ(settings.cf_enabled.load(), 1);
    EXPECT_EQ(settings.cf_insertion_point.load(), 0);
    // Saved values pass through the parameter's normalised form and back, so they are compared
    // within a tolerance instead of exactly.
    EXPECT_NEAR(settings.cf_cutoff.load(), 1234.0, 0.5);
    EXPECT_NEAR(settings.cf_wetdry.load(), 35.0, 1.0e-3);
    EXPECT_NEAR(settings.cf_OutTrim.load(), 1.5, 1.0e-3);
    // The stage holds its own enabled and preLimiter besides the settings, so a load that filled
    // in the settings alone would fail here.
    EXPECT_TRUE(stage->enabled.load());
    EXPECT_EQ(stage->preLimiter.load(), 0);
}
