/*
 * Tests the path from raw heard answers to hearing levels, one stage at a time. Answers become a
 * point list per ear, arrayMatch puts both ears on one frequency list, computeUnheardFlags marks
 * and fills unheard stretches, and computeHearingLevels subtracts the reference level.
 * fillMissingValues, which carries values onto a target list, is checked alone. Most inputs are
 * built by hand, so a failure points to a single stage.
 */
#include "services/hearing/results/HeardDataCleaning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace HDC = HearingDataCleaning;

namespace
{
// heardDb is a var rather than a number so that a test can leave the level void.
juce::var answer(double frequency, const char* ear, const juce::var& heardDb)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("frequency", frequency);
    o->setProperty("ear", juce::String(ear));
    o->setProperty("heard_db", heardDb);
    return juce::var(o);
}

// Enters the pipeline after arrayMatch, with no unmatched frequencies. The three lists are read by
// index and need equal lengths.
HDC::ArrayMatchResult oneEar(const std::vector<double>& f, const std::vector<double>& first,
                             const std::vector<double>& second)
{
    HDC::ArrayMatchResult m;
    m.frequencies = f;
    m.firstValues = first;
    m.secondValues = second;
    return m;
}
} // namespace

TEST(HeardDataCleaning, PointsFromHeardAnswers)
{
    // Two answers at 1000 Hz for the left ear leave one point with the later 35 dB, and the ear's
    // name is matched without regard to case. An unknown ear, a void level and an entry that is no
    // object are skipped without failing the call.
    juce::Array<juce::var> answers{answer(1000, "left", 30.0),        answer(1000, "LEFT", 35.0),
                                   answer(2000, "right", 40.0),       answer(3000, "centre", 50.0),
                                   answer(4000, "left", juce::var()), juce::var(7)};
    HDC::PointList left, right;
    ASSERT_TRUE(HeardDataCleaning::pointsFromHeardData(answers, left, right));
    EXPECT_EQ(left, (HDC::PointList{{1000, 35}}));
    EXPECT_EQ(right, (HDC::PointList{{2000, 40}}));
    EXPECT_FALSE(HeardDataCleaning::pointsFromHeardData(juce::Array<juce::var>(), left, right));
    EXPECT_FALSE(HeardDataCleaning::pointsFromHeardData(juce::var("x"), left, right));
    EXPECT_FALSE(HeardDataCleaning::cleanFromHeardData(juce::Array<juce::var>(), false, false).ok);

    auto* record = new juce::DynamicObject();
    record->setProperty("apo_device", true);
    EXPECT_TRUE(HeardDataCleaning::isApoDevice(juce::var(record)));
    EXPECT_FALSE(HeardDataCleaning::isApoDevice(juce::var(new juce::DynamicObject())));
    EXPECT_FALSE(HeardDataCleaning::isApoDevice(juce::var(3)));
}

TEST(HearingDataCleaning, MatchesTheEarsOnOneFrequencyList)
{
    const auto m = HDC::arrayMatch({{1000, 30}, {2000, 40}}, {{1000, 35}});
    EXPECT_EQ(m.frequencies, (std::vector<double>{1000, 2000}));
    EXPECT_EQ(m.unmatchedFrequencies, (std::vector<double>{2000}));
    // The second ear has no value at 2000 Hz and takes over its 35 dB from 1000 Hz, while the
    // frequency is still reported as unmatched.
    EXPECT_EQ(m.secondValues, (std::vector<double>{35, 35}));
    const auto u = HDC::computeUnheardFlags(m);
    EXPECT_EQ(u.matchedFrequencies, (std::vector<double>{1000}));
    EXPECT_EQ(u.allFrequencies, (std::vector<double>{1000, 2000}));
    const auto levels = HDC::computeHearingLevels(u);
    // The first ear is evaluated on the matched frequencies and the second on all of them, hence
    // one level against two.
    EXPECT_EQ(levels.firstLevels.size(), 1u);
    EXPECT_EQ(levels.secondLevels.size(), 2u);
    EXPECT_DOUBLE_EQ(levels.firstLevels[0], 30 - 8.518437775716636);

    // A hair apart is the same frequency; the smaller one stands, and neither ear's value is lost.
    const auto close = HDC::arrayMatch({{1000, 30}}, {{1000.0000005, 50}});
    EXPECT_EQ(close.frequencies, (std::vector<double>{1000}));
    EXPECT_TRUE(close.unmatchedFrequencies.empty());
    EXPECT_EQ(close.secondValues, (std::vector<double>{50}));
}

TEST(HearingDataCleaning, FillsGapsOnTheTargetList)
{
    EXPECT_EQ(HDC::fillMissingValues({2000}, {40}, {1000, 2000, 4000}), (std::vector<double>{40, 40, 40}));
    // A lone value of 40 is spread to both sides, but 150 is not: its gaps get 200, the same value
    // as a list without any points.
    EXPECT_EQ(HDC::fillMissingValues({2000}, {150}, {1000, 2000, 4000}), (std::vector<double>{200, 150, 200}));
    // 2000 Hz is one octave from either neighbour and gets the midpoint 30. A straight line in
    // hertz would give about 26.7.
    EXPECT_EQ(HDC::fillMissingValues({1000, 4000}, {20, 40}, {1000, 2000, 4000}), (std::vector<double>{20, 30, 40}));
    EXPECT_EQ(HDC::fillMissingValues({}, {}, {1000, 2000}), (std::vector<double>{200, 200}));
    EXPECT_TRUE(HDC::fillMissingValues({1000}, {1}, {}).empty());
}

TEST(HearingDataCleaning, FillsUnheardStretchesFromHeardNeighbours)
{
    const std::vector<double> f5{1000, 2000, 3000, 4000, 6000};
    auto u = HDC::computeUnheardFlags(oneEar(f5, {40, 50, 200, 200, 200}, {30, 30, 30, 30, 30}));
    // The flags keep the original unheard frequencies although the values are filled in, here with
    // 50, the last heard level.
    EXPECT_EQ(u.firstUnheard, (std::vector<double>{3000, 4000, 6000}));
    EXPECT_EQ(u.firstValues, (std::vector<double>{40, 50, 50, 50, 50}));

    const std::vector<double> f3{1000, 2000, 3000};
    // A gap between heard neighbours gets the value halfway between 40 and 60; one at the lower
    // edge, as in the next check, copies the first heard level above it.
    EXPECT_EQ(HDC::computeUnheardFlags(oneEar(f3, {40, 200, 60}, {1, 1, 1})).firstValues,
              (std::vector<double>{40, 50, 60}));
    EXPECT_EQ(HDC::computeUnheardFlags(oneEar(f3, {200, 60, 70}, {1, 1, 1})).firstValues,
              (std::vector<double>{60, 60, 70}));
    // Exactly 130 is neither heard nor unheard, and below an unheard value it blocks the copy.
    u = HDC::computeUnheardFlags(oneEar(f3, {130, 200, 60}, {1, 1, 1}));
    EXPECT_EQ(u.firstValues, (std::vector<double>{130, 200, 60}));
    EXPECT_EQ(u.firstUnheard, (std::vector<double>{2000}));

    // Both ears filled over the same band: the ear with the higher mean gives its values.
    const std::vector<double> f4{1000, 2000, 4000, 8000};
    u = HDC::computeUnheardFlags(oneEar(f4, {40, 50, 200, 200}, {40, 70, 200, 200}));
    // The heard values average 45 in the first ear and 55 in the second, so the second ear's 70
    // fills both. On its own the first ear would have carried on its 50.
    EXPECT_EQ(u.firstValues, (std::vector<double>{40, 50, 70, 70}));
    EXPECT_EQ(u.secondValues, (std::vector<double>{40, 70, 70, 70}));
    u = HDC::computeUnheardFlags(oneEar(f4, {40, 60, 200, 200}, {30, 55, 200, 200}));
    EXPECT_EQ(u.firstValues, (std::vector<double>{40, 60, 60, 60}));
    EXPECT_EQ(u.secondValues, (std::vector<double>{30, 55, 60, 60}));
}

TEST(HearingDataCleaning, HearingLevelsAgainstTheReferenceTable)
{
    HDC::UnheardFlagsResult u;
    // Both lists are the same here, so the first ear's matched values and the second ear's full
    // values line up by index.
    u.matchedFrequencies = u.allFrequencies = {1000, 1500, 2000};
    u.firstMatchedValues = {30, 60, 1};
    u.secondAllValues = {200, std::nan(""), 10};
    u.firstUnheard = {};
    u.secondUnheard = {1000};
    const auto l = HDC::computeHearingLevels(u);
    EXPECT_DOUBLE_EQ(l.firstLevels[0], 30 - 8.518437775716636);
    EXPECT_DOUBLE_EQ(l.firstLevels[1], 60 - 49.02567020617981); // off the table: the 20 kHz level
    // A value of 1 comes out as exactly 0.
    EXPECT_EQ(l.firstLevels[2], 0.0);
    EXPECT_EQ(l.secondLevels[1], 0.0); // a missing value
    // An unheard frequency is looked up among the second ear's values: 200 at 1000 Hz less the
    // reference gives about 191.48.
    EXPECT_EQ(l.secondUnheardLevels, (std::vector<double>{200 - 8.518437775716636}));
    EXPECT_TRUE(l.firstUnheardLevels.empty());
}
