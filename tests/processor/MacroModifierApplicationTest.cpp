/*
 * Checks how macro factors move the fields of the parameter snapshots. A factor of 1 is neutral;
 * otherwise its offset d = factor - 1 shifts a number by d times half the field's range, and flags
 * switch at thresholds of d. The first test calls the rules directly on single atomics. The others
 * build a factor map, pass it with a default snapshot to one of the four appliers and read the
 * fields back, so their expected values depend on the snapshot defaults as well as on the ranges.
 */
#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/CrossfeedParameterSnapshot.h"
#include "processor/PostDSPEQParameterSnapshot.h"
#include "processor/MacroModifierApplication.h"
#include "processor/MultibandParameterSnapshot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

// Registers an id before setting its factor. Ids left out have no entry in the map, which is how a
// test leaves a field out of the modification.
MacroModifierSnapshot mapWith(std::initializer_list<std::pair<const char*, float>> factors)
{
    MacroModifierSnapshot map;
    for (const auto& [id, factor] : factors)
    {
        map.addKey(id);
        map.setFactor(id, factor);
    }
    return map;
}

// Flattens a snapshot into plain values that can be compared as a whole, with field names shown on
// a mismatch. The lambda is generic because the fields are atomics of different types; double
// holds float, 32-bit integer and bool values exactly.
std::map<std::string, double> valuesOf(MultibandParameterSnapshot& s)
{
    std::map<std::string, double> values;
    s.forEachField([&](const char* name, auto& field) { values[name] = static_cast<double>(field.load()); });
    return values;
}

// expected is a double so that one type serves floats, integers and, in the bypass test, a flag
// given as 0 or 1.
struct RuleCase
{
    const char* name;
    float factor;
    double expected;
};

TEST(MacroModifierApplicationTest, FloatIntAndFlagRules)
{
    using namespace MacroModifierRules;
    // The range of -20 to 20 is 40 wide, so 1.5 gives 0 + 0.5 * 40 * 0.5 = 10. Applied in full,
    // 1.0005 would give 0.01, far outside the tolerance, so the expected 0 shows that offsets this
    // small are ignored.
    const RuleCase floats[] = {{"float 2.0", 2.0f, 20.0},
                               {"float 1.5", 1.5f, 10.0},
                               {"float 0.0", 0.0f, -20.0},
                               {"float 1.0005", 1.0005f, 0.0}};
    for (const auto& c : floats)
    {
        std::atomic<float> v{0.0f};
        applyFloat(v, c.factor - 1.0f, -20.0f, 20.0f);
        EXPECT_NEAR(v.load(), c.expected, 1e-5) << c.name;
    }
    // From 1 in a range of 0 to 4, 1.3 gives 1.6 and rounds to 2, while 1.2 gives 1.4 and rounds
    // to 1. A factor of 0 would give -1 and is held at the lower limit.
    const RuleCase ints[] = {
        {"int 1.3", 1.3f, 2.0}, {"int 1.2", 1.2f, 1.0}, {"int 2.0", 2.0f, 3.0}, {"int 0.0", 0.0f, 0.0}};
    for (const auto& c : ints)
    {
        std::atomic<int32_t> v{1};
        applyInt(v, c.factor - 1.0f, 0.0f, 4.0f);
        EXPECT_EQ(v.load(), static_cast<int32_t>(c.expected)) << c.name;
    }
    struct FlagCase
    {
        bool set;
        float factor;
        bool expected;
    };
    // The two thresholds differ at their edges: d = -0.5 already clears a set flag, but d = 0.5
    // leaves a clear one alone and 0.51 sets it.
    const FlagCase flags[] = {{true, 0.6f, true},   {true, 0.5f, false}, {false, 1.5f, false},
                              {false, 1.51f, true}, {true, 1.0f, true},  {false, 1.0f, false}};
    for (const auto& c : flags)
    {
        std::atomic<bool> b{c.set};
        applyFlag(b, c.factor - 1.0f);
        EXPECT_EQ(b.load(), c.expected) << c.set << " " << c.factor;
        // Flags held as ints: any non-zero value is set, and a change writes 0 or 1.
        std::atomic<int32_t> i{c.set ? 7 : 0};
        applyFlag(i, c.factor - 1.0f);
        // A neutral factor leaves the 7 as it is. With 0.6 the flag stays set, yet it is written
        // back as 1.
        const int32_t expectedInt = c.factor == 1.0f ? (c.set ? 7 : 0) : (c.expected ? 1 : 0);
        EXPECT_EQ(i.load(), expectedInt) << c.set << " " << c.factor;
    }
}

TEST(MacroModifierApplicationTest, NeutralFactorsChangeNoField)
{
    MultibandParameterSnapshot s, reference;
    // The bypass flag is set in both snapshots, so a neutral factor that wrongly cleared it would
    // show up in the comparison.
    s.limiter_bypass.store(true);
    reference.limiter_bypass.store(true);
    applyMacroModifiers(s, mapWith({{"drive", 1.0f}, {"tone", 1.0005f}, {"limiter_bypass", 1.0f}}));
    EXPECT_EQ(valuesOf(s), valuesOf(reference));
}

TEST(MacroModifierApplicationTest, MainSnapshotRulesUseTheirRanges)
{
    MultibandParameterSnapshot s;
    // Factors on fields of several families; "output" has no entry and stays put.
    applyMacroModifiers(s, mapWith({{"input", 2.0f},
                                    {"drive", 1.5f},
                                    {"lookaheadLimiter1Slot1", 2.0f},
                                    {"outputBlockSize", 1.1f},
                                    {"safety_enabled", 1.6f},
                                    {"adaptShadowAnalysisMode", 0.0f}}));
    EXPECT_FLOAT_EQ(s.input.load(), 20.0f);
    EXPECT_FLOAT_EQ(s.drive.load(), 5.0f);
    // Starts at 0.68 and gains half of a range 14.99 wide, which comes to 8.175.
    EXPECT_FLOAT_EQ(s.lookaheadLimiter1Slot1.load(), 0.68f + 14.99f * 0.5f);
    EXPECT_EQ(s.outputBlockSize.load(), 32 + 205); // 32 + 4095 * 0.05 = 236.75, rounds to 237
    EXPECT_TRUE(s.safety_enabled.load());
    EXPECT_EQ(s.adaptShadowAnalysisMode.load(), 1); // 1 - 0.5 = 0.5 rounds away from zero
    EXPECT_FLOAT_EQ(s.output.load(), 0.0f);
}

TEST(MacroModifierApplicationTest, LimiterBypassFollowsTheDirectionOfItsFactor)
{
    // This flag runs against its factor and has no 0.5 threshold: 0.9 switches the bypass on and
    // 1.1 switches it off, whatever it was before. An ordinary flag would ignore both.
    const RuleCase cases[] = {{"untouched", 1.0005f, 0.0}, {"lowered", 0.9f, 1.0}, {"raised", 1.1f, 0.0}};
    for (const auto& c : cases)
    {
        for (bool initial : {false, true})
        {
            MultibandParameterSnapshot s;
            s.limiter_bypass.store(initial);
            // A second active factor makes the applier run even when this one is neutral.
            applyMacroModifiers(s, mapWith({{"limiter_bypass", c.factor}, {"drive", 1.2f}}));
            const bool expected = std::string(c.name) == "untouched" ? initial : c.expected > 0.5;
            EXPECT_EQ(s.limiter_bypass.load(), expected) << c.name << " from " << initial;
        }
    }
}

TEST(MacroModifierApplicationTest, HearingCorrectionRules)
{
    ConvolutionParameterSnapshot s;
    // Read before the call, because a factor of 1 must leave the default in place, whatever that
    // default is.
    const float up = s.globCorrUp.load();
    applyConvolutionMacroModifiers(
        s, mapWith({{"maxCorrDb", 0.0f}, {"msMode", 0.4f}, {"sosOversample", 2.0f}, {"globCorrUp", 1.0f}}));
    EXPECT_FLOAT_EQ(s.maxCorrDb.load(), 10.936726f);
    EXPECT_EQ(s.msMode.load(), 0);
    EXPECT_EQ(s.sosOversample.load(), 2);
    EXPECT_FLOAT_EQ(s.globCorrUp.load(), up);
}

TEST(MacroModifierApplicationTest, CrossfeedAndPostDspRules)
{
    CrossfeedParameterSnapshot cf;
    applyCrossfeedMacroModifiers(cf, mapWith({{"cf_cutoff", 2.0f}, {"cf_wetdry", 0.5f}, {"cf_enabled", 1.6f}}));
    // The cutoff moves by half of its 20 to 8000 range, from 700 to 4690. The wet/dry factor of
    // 0.5 has d = -0.5 and takes 25 off 60.
    EXPECT_DOUBLE_EQ(cf.cf_cutoff.load(), 700.0 + (8000.0 - 20.0) * 0.5);
    EXPECT_NEAR(cf.cf_wetdry.load(), 60.0 - 25.0, 1e-9);
    EXPECT_EQ(cf.cf_enabled.load(), 1);

    PostDSPEQParameterSnapshot post;
    applyPostDSPEQMacroModifiers(
        post, mapWith({{"postdsp_gain_db", 1.5f}, {"postdsp_fir_size", 1.3f}, {"postdsp_enabled", 1.4f}}));
    EXPECT_FLOAT_EQ(post.gainDb.load(), 6.0f);
    EXPECT_EQ(post.firSizeIndex.load(), 3); // 2 + 4 * 0.3 * 0.5 = 2.6
    EXPECT_EQ(post.enabled.load(), 0);      // a clear flag needs d > 0.5
}

} // namespace
