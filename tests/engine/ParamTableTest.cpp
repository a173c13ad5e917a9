/*
 * Pins down the parameter table, an array indexed by row number, so that a shifted, renamed or
 * re-ranged row fails a test. The tests walk the table for general rules, compare chosen rows with
 * literal values, and check the name lookup and the listener flags, which use the same row
 * numbers. They only read, so they can run in any order.
 */
#include "params/ParamIds.h"
#include "params/onyr_param_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The tree number may change only after rows 280, 497 and 521, which gives blocks of 281, 217, 24
// and 8 rows, 530 together. A row inserted in an earlier block moves the edges after it.
TEST(ParamTable, IdentifiersAreUniqueAndTreesFormFourBlocks)
{
    std::set<std::string> seen;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const auto& r = onyr_param_table[row];
        ASSERT_NE(r.identifier, nullptr);
        EXPECT_TRUE(seen.insert(r.identifier).second) << r.identifier;
        const int expectedTree = row <= 280 ? 0 : row <= 497 ? 1 : row <= 521 ? 2 : 3;
        EXPECT_EQ(r.tree, expectedTree) << r.identifier;
        EXPECT_GE(r.type, 0);
        EXPECT_LE(r.type, 3);
        // Switches and choices carry no range: both bounds must hold the marker for a missing
        // value, not 0 and 1.
        if (r.type == ONYR_PARAM_BOOL || r.type == ONYR_PARAM_CHOICE)
        {
            EXPECT_EQ(r.min, ONYR_PARAM_NONE) << r.identifier;
            EXPECT_EQ(r.max, ONYR_PARAM_NONE) << r.identifier;
        }
    }
    // The set holds distinct names and duplicates fail above, so this also fixes the number of
    // rows.
    EXPECT_EQ(seen.size(), 530u);
    EXPECT_EQ(seen.count("current_language"), 0u);
}

TEST(ParamTable, RowsAtTheBlockEdgesAndTheMissingValues)
{
    struct Case
    {
        int row;
        const char* identifier;
        double min, max, def;
    };
    // Stands for a bound or default the row does not have. EXPECT_EQ compares it by value, so the
    // marker has to equal itself, which a NaN would not.
    const double none = ONYR_PARAM_NONE;
    // Both sides of each block edge are listed (280 and 281, 497 and 498, 521 and 522), so a shift
    // by one row is caught.
    const Case cases[] = {
        {0, "input", -20.0, 20.0, 0.0},
        {41, "adaptWeightA1Momentary", 0.0, 2.0, none},
        {52, "outputLimiterRelease", none, none, none},
        {59, "softSafetyLimiterReleaseMVP2", none, none, none},
        {141, "spectrogram_slices", none, none, none},
        {146, "spectrogram_yaw", -180.0, 180.0, none},
        {171, "editor_mode", none, none, none},
        {210, "nav10_button", none, none, 1.0},
        {212, "nav11_button", none, none, 1.0},
        {223, "reset_level", none, none, none},
        {230, "onyrPass1Point0Drive", 0.0, 20.0, 0.0},
        {277, "enhancedPoint5Reduction", -1.0, 1.0, 0.43},
        {278, "thresholdLimiter2Slot1", -30.0, 0.0, 0.0},
        {280, "enhancedThresholdL2S1", -30.0, 0.0, 0.0},
        {281, "hearingCorrectionEnabled", none, none, 1.0},
        {284, "htBlend", 0.0, 1.0, 0.3780113},
        {306, "numBandRef", 1.0, 6.0, 4.0},
        {497, "bandParamCrB5P2", 0.0, 1.0, 0.3},
        {498, "cf_enabled", none, none, none},
        {504, "cf_enable_fc", none, none, 1.0},
        {516, "cf_targetSampleRate", none, none, 1.0},
        {521, "cf_OutTrim", none, none, none},
        {522, "postdsp_enabled", none, none, none},
        {525, "postdsp_fir_size", none, none, 2.0},
        {529, "postdsp_sos_freq_spacing", none, none, 0.0},
    };
    for (const auto& c : cases)
    {
        const auto& r = onyr_param_table[c.row];
        EXPECT_STREQ(r.identifier, c.identifier) << c.row;
        EXPECT_EQ(r.min, c.min) << c.identifier;
        EXPECT_EQ(r.max, c.max) << c.identifier;
        EXPECT_EQ(r.defaultValue, c.def) << c.identifier;
    }
}

// The sum is a count of marked rows as long as the flags are 0 or 1. The two lists include
// neighbours with different answers, such as 151 and 152 or 280 and 281, so flags shifted by one
// row show up.
TEST(ParamTable, MainListenerMarksTheSideEffectRows)
{
    int count = 0;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
        count += ONYR_PARAM_MAIN_LISTENER[row];
    EXPECT_EQ(count, 268);
    for (int row : {0, 151, 157, 172, 181, 211, 222, 280, 499, 512})
        EXPECT_EQ(ONYR_PARAM_MAIN_LISTENER[row], 1) << row;
    for (int row : {152, 156, 168, 177, 180, 209, 210, 212, 218, 219, 281, 498, 516, 529})
        EXPECT_EQ(ONYR_PARAM_MAIN_LISTENER[row], 0) << row;
}

// A miss gives -1, because 0 is a real row, that of "input". Case counts, so "Input" misses, and
// an empty or null name is a miss too.
TEST(ParamTable, LookupFindsTheFirstExactMatch)
{
    EXPECT_EQ(onyr_param_find("input"), 0);
    EXPECT_EQ(onyr_param_find("standardThresholdL2S1"), 279);
    EXPECT_EQ(onyr_param_find("cf_insertion_point"), ONYR_PARAM_cf_insertion_point);
    EXPECT_EQ(onyr_param_find("postdsp_gain_db"), 523);
    EXPECT_EQ(onyr_param_find("current_language"), -1);
    EXPECT_EQ(onyr_param_find("Input"), -1);
    EXPECT_EQ(onyr_param_find(""), -1);
    EXPECT_EQ(onyr_param_find(nullptr), -1);
}

TEST(ParamTable, TheParametersThisBuildLacksAreNoRowsAndEachIsNamedOnce)
{
    // A constant of one that a later build declares would keep its control hidden and its target
    // empty: it has to become the row's own constant.
    std::set<std::string> names;
    // A name fails here if the table has it or if it was listed before; the count below catches
    // one added or dropped.
    for (const auto& absent : AbsentParam::all)
    {
        EXPECT_EQ(onyr_param_find(absent.identifier()), -1) << absent.identifier() << " is a row of the table";
        EXPECT_TRUE(names.insert(absent.identifier()).second) << absent.identifier() << " twice";
    }
    EXPECT_EQ(names.size(), 19u);
}
