// The stimulus tables and the level procedure's tables built from the same rows.

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/Sounds.h"
#include "services/hearing/engine/TestTwoData.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
// Selects one of the two stimulus matrices in the test tables; tones and noises share display
// names but not resource names.
enum class Set
{
    tone,
    noise
};

// Each matrix is built once, on first use, and shared by the tests through a const reference. The
// builders return a new copy per call, which would be costly inside the loops below.
const Sounds::Matrix& matrixOf(Set set)
{
    static const auto toneMatrix = Sounds::buildFDSampleDataMatrix();
    static const auto noiseMatrix = Sounds::buildNoiseFDSampleDataMatrix();
    return set == Set::tone ? toneMatrix : noiseMatrix;
}

// Position and names of one table entry. The row combines a kind and a choice as kind * 7 +
// choice, so row 21 is kind 3 with choice 0; fd is the index within that row.
struct EntryCase
{
    Set set;
    int row;
    int fd;
    const char* displayName;
    const char* resourceName;
};

// Samples entries of the four kinds: plain from row 0, pulsed from row 7, enhanced from row 14,
// pulsed and enhanced from row 21.
TEST(StimulusTables, EntriesFollowTheNamingRules)
{
    // Resource names start with the ear and the sound: lfd and rfd for tones, lfn and rfn for
    // noise, plf, prf, pln and prn for the pulsed ones. Some names do not follow from the display
    // name: the pulsed 20000 Hz entries use files named 19958, and in the enhanced rows 6200 Hz
    // and 750 Hz keep their plain or pulsed files.
    const EntryCase cases[] = {
        {Set::tone, 0, 0, "1000Hz Left Baseline", "lfdsample1_1000_wav"},
        {Set::tone, 0, 1, "1000Hz Right Baseline", "rfdsample1_1000_wav"},
        {Set::tone, 0, 2, "1000Hz Left Baseline", "lfdsample1_1000_wav"},
        {Set::tone, 7, 1, "1000Hz Right Baseline Pulsed", "prf_1_1000_wav"},
        {Set::tone, 0, 3, "125Hz Right", "rfdsample2_125_wav"},
        {Set::tone, 0, 10, "125Hz Left", "lfdsample2_125_wav"},
        {Set::tone, 0, 21, "20000Hz Right", "rfdsample13_20000_wav"},
        {Set::tone, 7, 29, "20000Hz Left Pulsed", "plf_13_19958_wav"},
        {Set::noise, 7, 21, "20000Hz Right Pulsed", "prn_13_19958_wav"},
        {Set::noise, 7, 29, "20000Hz Left Pulsed", "pln_13_19958_wav"},
        {Set::tone, 21, 21, "20000Hz Right Pulsed", "prf_13_19958_wav"},
        {Set::tone, 0, 33, "3525Hz Right", "rfdsample17_3525_wav"},
        {Set::noise, 0, 33, "3525Hz Right", "rfnsample17_3525_wav"},
        {Set::tone, 7, 34, "3800Hz Right Pulsed", "prf_19_3800_wav"},
        {Set::tone, 14, 34, "3800Hz Right Enhanced", "rfdsample19_3800_enhanced_wav"},
        {Set::tone, 21, 34, "3800Hz Right Pulsed Enhanced", "prf_3800_enhanced_wav"},
        {Set::tone, 14, 40, "6200Hz Right", "rfdsample25_6200_wav"},
        {Set::tone, 14, 14, "2000Hz Left Enhanced", "lfdsample6_2000_enhanced_wav"},
        {Set::noise, 14, 14, "2000Hz Left Enhanced", "lfnsample6_2000_enhanced_wav"},
        {Set::noise, 21, 14, "2000Hz Left Pulsed Enhanced", "pln_2000_enhanced_wav"},
        {Set::tone, 21, 53, "1400Hz Right Pulsed Enhanced", "prf_1400_enhanced_wav"},
        {Set::tone, 14, 42, "750Hz Right", "rfdsample27_750_wav"},
        {Set::tone, 21, 42, "750Hz Right Pulsed", "prf_42_750_wav"},
        {Set::tone, 21, 52, "750Hz Left Pulsed", "plf_42_750_wav"},
        {Set::tone, 0, 68, "12000Hz Left", "lfdsample37_12000_wav"},
    };
    for (const auto& c : cases)
    {
        const auto& entry = matrixOf(c.set)[static_cast<size_t>(c.row)][static_cast<size_t>(c.fd)];
        EXPECT_EQ(entry.displayName, c.displayName) << "row " << c.row << " FD " << c.fd;
        EXPECT_STREQ(entry.resourceName, c.resourceName) << "row " << c.row << " FD " << c.fd;
        // The tables carry names only. The audio itself comes from the installed files, so the
        // data pointer stays null and the size 0.
        EXPECT_EQ(entry.data, nullptr);
        EXPECT_EQ(entry.dataSize, 0);
    }
}

// Checks the layout that the level procedure relies on: 33 part-one entries common to all seven
// rows of a kind, then the part-two entries of the chosen row, whose count and ear changes must
// match TestTwoData.
TEST(StimulusTables, RowsAreThePartOneMapOfTheirKindFollowedByTheirChoice)
{
    // The order matters, since r / 7 picks the map: rows 0 to 6 use the first, 7 to 13 the second,
    // and so on.
    const Sounds::Row toneMaps[] = {Sounds::getPartOnePureMatrix(), Sounds::getPulsedPartOnePure(),
                                    Sounds::getPartOneEnhanced(), Sounds::getPulsedPartOneEnhanced()};
    const Sounds::Row noiseMaps[] = {Sounds::getNoisePartOnePureMatrix(), Sounds::getNoisePulsedPartOnePure(),
                                     Sounds::getNoisePartOneEnhanced(), Sounds::getNoisePulsedPartOneEnhanced()};
    // Indexed by r % 7, because the length depends on the choice and not on the kind: rows 1, 8,
    // 15 and 22 all have 41 entries.
    const int rowLengths[] = {69, 41, 49, 57, 57, 65, 61};

    ASSERT_EQ(matrixOf(Set::tone).size(), 28u);
    ASSERT_EQ(matrixOf(Set::noise).size(), 28u);
    for (int r = 0; r < 28; ++r)
    {
        const auto& tone = matrixOf(Set::tone)[static_cast<size_t>(r)];
        const auto& noise = matrixOf(Set::noise)[static_cast<size_t>(r)];
        // Fatal on purpose: the loops below index both rows up to this length.
        ASSERT_EQ(tone.size(), static_cast<size_t>(rowLengths[r % 7])) << "row " << r;
        ASSERT_EQ(noise.size(), tone.size()) << "row " << r;

        for (size_t fd = 0; fd < tone.size(); ++fd)
        {
            EXPECT_EQ(tone[fd].displayName, noise[fd].displayName) << "row " << r << " FD " << fd;
            // The display names match, so the resource name is what tells a noise from its tone.
            EXPECT_STRNE(tone[fd].resourceName, noise[fd].resourceName);
        }
        for (size_t fd = 0; fd < 33; ++fd)
        {
            EXPECT_EQ(tone[fd].displayName, toneMaps[r / 7][fd].displayName);
            EXPECT_STREQ(tone[fd].resourceName, toneMaps[r / 7][fd].resourceName) << "row " << r << " FD " << fd;
            EXPECT_STREQ(noise[fd].resourceName, noiseMaps[r / 7][fd].resourceName) << "row " << r << " FD " << fd;
        }

        // The part-two entries: each stimulus once per ear, a new segment where the ear changes.
        std::set<std::string> partTwo;
        // Starts with 33, the first part-two index, which is always the beginning of a segment.
        std::vector<int> segmentStarts{33};
        for (size_t fd = 33; fd < tone.size(); ++fd)
        {
            // insert() reports false for a name already present. The check starts at 33 because
            // the part-one map does repeat a stimulus: entries 0 and 2 are both the left baseline.
            EXPECT_TRUE(partTwo.insert(tone[fd].displayName.toStdString()).second) << "row " << r << " FD " << fd;
            // Entry 33 is not compared with entry 32, which belongs to part one; an ear change
            // across that border is no breakpoint.
            if (fd > 33 && tone[fd].displayName.contains("Right") != tone[fd - 1].displayName.contains("Right"))
                segmentStarts.push_back(static_cast<int>(fd));
        }
        // Row 0 has 69 entries, so its part two must count 69 - 33 = 36.
        EXPECT_EQ(TestTwoData::TOTAL_PART_TWO_SAMPLES[static_cast<size_t>(r)], static_cast<int>(tone.size()) - 33);
        // The first start, 33, is left out: the table lists only the later ones.
        std::vector<int> breakpoints(segmentStarts.begin() + 1, segmentStarts.end());
        // Rows with fewer than three ear changes are filled up with zeros, the form the table
        // uses: one change gives one index and two zeros.
        breakpoints.resize(3, 0);
        EXPECT_EQ(std::vector<int>(TestTwoData::BREAKPOINTS[static_cast<size_t>(r)].begin(),
                                   TestTwoData::BREAKPOINTS[static_cast<size_t>(r)].end()),
                  breakpoints)
            << "row " << r;
    }
    for (const auto& map : toneMaps)
        EXPECT_EQ(map.size(), 33u);
}

// Names may repeat across rows, but a display name must lead to the same resource everywhere in
// its set, and the other way round.
TEST(StimulusTables, WithinASetDisplayAndResourceNamesDetermineEachOther)
{
    for (const Set set : {Set::tone, Set::noise})
    {
        std::map<std::string, std::string> byDisplay, byResource;
        for (const auto& row : matrixOf(set))
            for (const auto& entry : row)
            {
                const auto display = entry.displayName.toStdString();
                const std::string resource = entry.resourceName;
                // emplace() leaves an existing entry alone and returns it, so each repetition is
                // compared with the first pairing seen.
                EXPECT_EQ(byDisplay.emplace(display, resource).first->second, resource) << display;
                EXPECT_EQ(byResource.emplace(resource, display).first->second, display) << resource;
                // The frequency is read back from the display name.
                EXPECT_GT(SimpleHearingTestSampler::frequencyFromDisplayName(entry.displayName), 0) << display;
                // The name must go on after the unit with a space and more text, such as "Hz
                // Left"; a name ending in "Hz" would fail.
                EXPECT_TRUE(entry.displayName.fromFirstOccurrenceOf("Hz", true, false).startsWith("Hz ")) << display;
            }
        // Equal sizes on both sides confirm the one-to-one pairing over all 28 rows.
        EXPECT_EQ(byDisplay.size(), 196u);
        EXPECT_EQ(byResource.size(), 196u);
    }
}

TEST(StimulusTables, EveryCallReturnsAnIndependentCopy)
{
    auto first = Sounds::buildFDSampleDataMatrix();
    first[0][0].displayName = "changed";
    // Emptying a whole row as well as renaming an entry shows that neither the rows nor their
    // entries are shared with the next matrix built.
    first[0].clear();
    const auto second = Sounds::buildFDSampleDataMatrix();
    EXPECT_EQ(second[0][0].displayName, "1000Hz Left Baseline");
    EXPECT_EQ(second[0].size(), 69u);
    // Resource names are static texts shared by every copy.
    EXPECT_EQ(second[3][5].resourceName, Sounds::buildFDSampleDataMatrix()[3][5].resourceName);
}
} // namespace
