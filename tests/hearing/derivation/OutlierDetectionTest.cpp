/*
 * Checks the outlier detection on threshold curves whose right answer is known beforehand. Hearing
 * levels are laid out flat or along a line, shifted onto the threshold scale by adding the
 * reference level, and single points are then displaced. detectEar judges such a curve and returns
 * arrays indexed by point position, so the tests read a verdict at the index they displaced. Two
 * tests also pass the curve to detectAndFill, which rewrites the rejected points in place.
 */
#include "services/hearing/results/HeardDataCleaning.h"
#include "services/hearing/results/HearingOutlierDetection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace HOD = HearingOutlierDetection;
using Reason = HOD::Reason;
using Points = std::vector<std::pair<double, double>>;

namespace
{
// Tests address this grid by position: index 3 is 1000 Hz, 4 is 2000 Hz and 9 is 10000 Hz.
// Inserting a frequency moves their spikes.
const std::vector<double> standardGrid{125,  250,   500,   1000,  2000,  4000,  6000,  8000,
                                       9000, 10000, 11200, 12500, 14000, 16000, 18000, 20000};

// Thresholds whose hearing levels are the given levels.
Points fromLevels(const std::vector<double>& f, const std::vector<double>& levels)
{
    Points p;
    // The loop runs over f, so levels needs at least as many entries.
    for (size_t i = 0; i < f.size(); ++i)
        p.emplace_back(f[i], HOD::referenceDb(f[i]) + levels[i]);
    return p;
}

// A gentle line of 2 dB per octave through 10 dB at 128 Hz, about 17.9 dB at 2000 Hz, so that only
// an added offset stands out.
std::vector<double> smoothLevels(const std::vector<double>& f)
{
    std::vector<double> h;
    for (double x : f)
        h.push_back(10.0 + 2.0 * (std::log2(x) - 7.0));
    return h;
}

} // namespace

TEST(OutlierDetection, ReferenceLevelInterpolatesInLogFrequency)
{
    EXPECT_DOUBLE_EQ(HOD::referenceDb(1000), 8.518437775716636);
    EXPECT_DOUBLE_EQ(HOD::referenceDb(50), 28.286678561570284);
    EXPECT_DOUBLE_EQ(HOD::referenceDb(30000), 49.02567020617981);
    // t is about 0.193 here, giving roughly 8.41 dB. Interpolating linearly in Hz would use 1/6
    // and give about 8.53, far outside the tolerance.
    const double t = (std::log2(1500.0) - std::log2(1400.0)) / (std::log2(2000.0) - std::log2(1400.0));
    EXPECT_NEAR(HOD::referenceDb(1500), 9.268206644502827 + t * (4.829575032695148 - 9.268206644502827), 1e-12);
}

TEST(OutlierDetection, FlagsAMidBandSpikeOnTheStandardGrid)
{
    auto h = smoothLevels(standardGrid);
    h[4] += 25.0; // 2000 Hz
    const auto r = HOD::detectEar(fromLevels(standardGrid, h), false);
    EXPECT_TRUE(r.populationModelUsed);
    EXPECT_EQ(r.flaggedFrequencies(), (std::vector<double>{2000}));
    EXPECT_EQ(r.reasons[4], Reason::LocalSpike);
    ASSERT_TRUE(r.hasLocalFit[4]);
    EXPECT_NEAR(r.localResidual[4], 25.0, 1.5);

    // Replacing it puts the local prediction back on the threshold scale.
    Points points = fromLevels(standardGrid, h);
    std::vector<double> flagged;
    Points replaced;
    HeardDataCleaning::detectAndFill(points, false, false, flagged, replaced);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].first, 2000.0);
    // The reference at 2000 Hz is about 4.8 dB, so a fill left on the hearing level scale would
    // miss by more than the 1.5 allowed.
    EXPECT_NEAR(points[4].second, HOD::referenceDb(2000) + smoothLevels({2000})[0], 1.5);
}

TEST(OutlierDetection, LeavesStepsAndPointsNextToUnheardTonesAlone)
{
    const std::vector<double> f{250, 500, 1000, 2000, 3000, 4000, 6000, 8000};
    // A step: 25 dB above the left neighbour, level with the right one.
    auto r = HOD::detectEar(fromLevels(f, {10, 10, 10, 35, 35, 36, 37, 38}), false);
    EXPECT_TRUE(r.flaggedFrequencies().empty());

    // A peak whose right neighbour was not heard.
    auto p = fromLevels(f, {10, 10, 10, 45, 0, 10, 10, 10});
    // Overwrites the placeholder level 0 with a threshold that counts as unheard, leaving the 45
    // dB peak only one heard neighbour.
    p[4].second = 140.0;
    r = HOD::detectEar(p, false);
    EXPECT_FALSE(r.flagged[3]);
    EXPECT_FALSE(r.valid[4]);

    // Two valid points: nothing is judged.
    r = HOD::detectEar({{1000, 30}, {2000, 90}, {4000, 150}}, false);
    EXPECT_TRUE(r.flaggedFrequencies().empty());
    EXPECT_FALSE(r.hasLocalFit[0]);
}

TEST(OutlierDetection, EdgeRules)
{
    const std::vector<double> low{125, 250, 500, 1000, 2000};
    auto r = HOD::detectEar(fromLevels(low, {40, 20, 25, 22, 21}), false);
    // The expected level equals the highest of the other points, not the nearest one: 40 - 25 = 15
    // is flagged, while below 40 - 32 = 8 is not.
    EXPECT_EQ(r.reasons[0], Reason::LowEdge);
    EXPECT_NEAR(r.edgeExpected[0], 25.0, 1e-9);
    EXPECT_NEAR(r.edgeDeviation[0], 15.0, 1e-9);
    r = HOD::detectEar(fromLevels(low, {40, 20, 32, 22, 21}), false);
    EXPECT_FALSE(r.flagged[0]);
    EXPECT_NEAR(r.edgeDeviation[0], 8.0, 1e-9);

    const std::vector<double> high{12500, 14000, 16000, 18000, 20000};
    auto trend = [](double f) { return 20.0 + 5.0 * (std::log2(f) - std::log2(12500.0)); };
    struct Case
    {
        double offset;
        bool flagged;
    };
    // The limits are asymmetric: 12 dB above the trend is flagged, yet 15 dB below it is
    // tolerated.
    for (const Case& c : {Case{-25, true}, Case{-15, false}, Case{12, true}, Case{8, false}})
    {
        std::vector<double> h;
        for (double x : high)
            h.push_back(trend(x));
        h[4] += c.offset;
        r = HOD::detectEar(fromLevels(high, h), false);
        EXPECT_EQ(r.flagged[4], c.flagged) << c.offset;
        EXPECT_EQ(r.reasons[4], c.flagged ? Reason::HighEdge : Reason::None) << c.offset;
        // Holds for every offset, so the edge point must not influence its own prediction, about
        // 23.4 dB.
        EXPECT_NEAR(r.edgeExpected[4], trend(20000), 1e-6) << c.offset;
    }
}

TEST(OutlierDetection, ToneHeardRightAfterAnUnheardOne)
{
    Points p{{8000, 40}, {10000, 45}, {12500, 50}, {14000, 131}, {16000, 60}};
    const auto r = HOD::detectEar(p, false);
    EXPECT_EQ(r.reasons[4], Reason::HeardAboveUnheard);
    std::vector<double> flagged;
    Points replaced;
    HeardDataCleaning::detectAndFill(p, false, false, flagged, replaced);
    // The fill writes 200 dB here, not a level interpolated from the neighbours.
    EXPECT_EQ(p.back(), std::make_pair(16000.0, 200.0));
}

TEST(OutlierDetection, OneSpikePerPassAndASinglePassForSmallEars)
{
    auto h = smoothLevels(standardGrid);
    h[3] += 30.0; // 1000 Hz, the larger
    h[9] += 22.0; // 10000 Hz
    auto r = HOD::detectEar(fromLevels(standardGrid, h), false);
    EXPECT_EQ(r.flaggedFrequencies(), (std::vector<double>{1000, 10000}));

    const std::vector<double> nine{250, 500, 1000, 2000, 3000, 4000, 6000, 8000, 10000};
    auto h9 = smoothLevels(nine);
    h9[2] += 30.0;
    h9[6] += 22.0;
    r = HOD::detectEar(fromLevels(nine, h9), false);
    // With nine points the 22 dB spike at 6000 Hz stays unflagged, since only the largest is taken
    // in the single pass.
    EXPECT_EQ(r.flaggedFrequencies(), (std::vector<double>{1000}));
}

TEST(OutlierDetection, SortsItsInputStably)
{
    const auto r = HOD::detectEar({{4000, 30}, {1000, 20}, {2000, 21}, {2000, 22}}, true);
    // Thresholds must move together with their frequencies, and the two 2000 Hz entries keep their
    // given order, 21 before 22.
    EXPECT_EQ(r.frequencies, (std::vector<double>{1000, 2000, 2000, 4000}));
    EXPECT_EQ(r.thresholds, (std::vector<double>{20, 21, 22, 30}));
}
