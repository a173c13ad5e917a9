// Application of the macro multipliers to the engine's values: which rows move, by which rule,
// against which range and in which precision.

#include "engine/MacroRouter.h"
#include "params/onyr_param_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using onyr::MacroRouter;

// Ids whose new value is worked out in single precision: the tests narrow the range and the start
// value to float before forming the expected result. An id belongs in exactly one of the four
// lists, because each list stands for one rule of movement. Adding or removing one means changing
// the count asserted in that list's test and the total of 151 in the last test.
const std::vector<std::string> kSingleRows = {
    "input",
    "output",
    "drive",
    "threshold",
    "ch_link",
    "driveReductionScale",
    "safety_attack",
    "safety_release",
    "safety_knee",
    "inputPeakSmoother",
    "inputRmsSmoother",
    "inputLimiterRelease",
    "inMaxGainDb",
    "inMinGainDb",
    "inCrestComp",
    "adaptTargetPercent",
    "adaptEvalIntervalMs",
    "adaptRampRateDbSec",
    "adaptVelocityFloor",
    "adaptMaxDriveDb",
    "peakAdaptThreshold",
    "adaptAccelThreshold",
    "adaptGrEngagementDb",
    "adaptWeightA1Momentary",
    "adaptWeightBRms",
    "adaptWeightBMomentary",
    "adaptWeightCRms",
    "adaptWeightCMomentary",
    "outputPeakSmoother",
    "outputRmsSmoother",
    "outputLimiterRelease",
    "outMaxGainDb",
    "outMinGainDb",
    "outCrestComp",
    "softSafetyPeakSmootherMVP2",
    "softSafetyRmsSmootherMVP2",
    "softSafetyLimiterReleaseMVP2",
    "softSafetyDeadband",
    "softSafetyHoldMs",
    "softSafetyLookaheadMs",
    "softSafetyCrestBias",
    "softSafetyExploitAmount",
    "frequency_response",
    "reconstruction_freq_power",
    "tone_balance",
    "freq_attack_scale",
    "freq_release_scale",
    "kneeWidthSimpleLimiter1Slot1",
    "attackSimpleLimiter1Slot1",
    "releaseSimpleLimiter1Slot1",
    "lookaheadSimpleLimiter1Slot1",
    "thresholdSimpleLimiter2Slot1",
    "kneeWidthSimpleLimiter2Slot1",
    "attackSimpleLimiter2Slot1",
    "releaseSimpleLimiter2Slot1",
    "lookaheadSimpleLimiter2Slot1",
    "attackLimiter1Slot1",
    "releaseLimiter1Slot1",
    "lookaheadLimiter1Slot1",
    "maxFilterCutoffLimiter1Slot1",
    "maxFilterSlopeLimiter1Slot1",
    "attackLimiter2Slot1",
    "releaseLimiter2Slot1",
    "lookaheadLimiter2Slot1",
    "maxFilterCutoffLimiter2Slot1",
    "maxFilterSlopeLimiter2Slot1",
    "standardLookaheadL1S1",
    "standardAttackL1S1",
    "standardReleaseL1S1",
    "standardSmoothAmountL1S1",
    "standardAutoEnvTransL1S1",
    "standardLookaheadL2S1",
    "standardAttackL2S1",
    "standardReleaseL2S1",
    "standardSmoothAmountL2S1",
    "standardAutoEnvTransL2S1",
    "enhancedLookaheadL1S1",
    "enhancedAttackL1S1",
    "enhancedReleaseL1S1",
    "enhancedRunningAvgSizeL1S1",
    "enhancedRunningAvgWeightL1S1",
    "enhancedMaxFilterLengthL1S1",
    "enhancedMaxFilterHoldL1S1",
    "enhancedLookaheadL2S1",
    "enhancedAttackL2S1",
    "enhancedReleaseL2S1",
    "enhancedRunningAvgSizeL2S1",
    "enhancedRunningAvgWeightL2S1",
    "enhancedMaxFilterLengthL2S1",
    "enhancedMaxFilterHoldL2S1",
    "thresholdLimiter2Slot1",
    "standardThresholdL2S1",
    "enhancedThresholdL2S1",
    "htBlend",
    "globCorrUp",
    "globCorrDown",
    "maxCorrDb",
    "maxStereoCorr",
    "globLrMono",
    "msBlend",
    "msAngle",
    "smooth",
    "outlierThresholdDb",
    "postdsp_gain_db",
    "postdsp_wet_dry",
};

// Each of these ids has an entry in kRangeOverrides, so the parameter table's own bounds are never
// consulted for them.
const std::vector<std::string> kCrossfeedRows = {
    "cf_cutoff",        "cf_highshelf",    "cf_feedback_param_db",
    "cf_boost_db",      "cf_focus",        "cf_width",
    "cf_input",         "cf_output",       "cf_wetdry",
    "cf_peak_smoother", "cf_rms_smoother", "cf_limiter_release",
    "cf_max_gain_db",   "cf_min_gain_db",  "cf_limiter_threshold",
    "cf_OutTrim",
};

// Five of these take their range from kRangeOverrides; adaptGrEngagementEvals, outputBlockSize,
// outputOverlap and softSafetyReferenceMode fall back to the parameter table and so need both
// bounds declared there.
const std::vector<std::string> kIntegerRows = {
    "adaptGrEngagementEvals", "adaptShadowAnalysisMode", "outputBlockSize",
    "outputOverlap",          "softSafetyReferenceMode", "reconstruction_method",
    "sosOversample",          "postdsp_fir_size",        "postdsp_sos_oversample",
};

// No range is looked up for these, since the result is 0 or 1 whatever the bounds. limiter_bypass
// is left out on purpose: it follows the sign of the contribution alone and has a test of its own.
const std::vector<std::string> kSwitchRows = {
    "tone",
    "safety_enabled",
    "outputLevelingEnabled",
    "enabledSimpleLimiter1Slot1",
    "enabledSimpleLimiter2Slot1",
    "maxFilterEnableLimiter1Slot1",
    "maxFilterEnableLimiter2Slot1",
    "isOnyrMaxFilter",
    "hearingCorrectionEnabled",
    "msMode",
    "useSOSFilters",
    "sosFreqSpacing",
    "cf_enabled",
    "cf_enable_fc",
    "cf_bypass",
    "cf_Regulate",
    "postdsp_enabled",
    "postdsp_use_sos_filters",
    "postdsp_fir_linear_phase",
    "postdsp_sos_freq_spacing",
};

// Inclusive bounds in the parameter's own unit. The width, max - min, also sets the step: a full
// contribution moves a value by half of it.
struct Range
{
    double min;
    double max;
};

// Ranges the knobs use where they differ from the declaration or the declaration has none.
const std::map<std::string, Range> kRangeOverrides = {
    {"lookaheadSimpleLimiter1Slot1", {0.01, 15}},
    {"lookaheadSimpleLimiter2Slot1", {0.01, 15}},
    {"lookaheadLimiter1Slot1", {0.01, 15}},
    {"lookaheadLimiter2Slot1", {0.01, 15}},
    {"standardLookaheadL1S1", {0.01, 15}},
    {"standardLookaheadL2S1", {0.01, 15}},
    {"enhancedLookaheadL1S1", {0.01, 15}},
    {"enhancedLookaheadL2S1", {0.01, 15}},
    {"attackLimiter1Slot1", {0.0001, 5}},
    {"outputLimiterRelease", {0.001, 0.95}},
    {"softSafetyLimiterReleaseMVP2", {0.001, 0.95}},
    {"adaptShadowAnalysisMode", {0, 1}},
    {"reconstruction_method", {0, 4}},
    {"sosOversample", {0, 2}},
    {"postdsp_sos_oversample", {0, 2}},
    {"postdsp_fir_size", {0, 4}},
    {"postdsp_gain_db", {-12, 12}},
    {"postdsp_wet_dry", {0, 100}},
    {"cf_cutoff", {20, 8000}},
    {"cf_highshelf", {20, 8000}},
    {"cf_feedback_param_db", {6, 20}},
    {"cf_boost_db", {1, 10}},
    {"cf_focus", {0, 6}},
    {"cf_width", {0, 6}},
    {"cf_input", {-20, 20}},
    {"cf_output", {-20, 20}},
    {"cf_wetdry", {0, 100}},
    {"cf_peak_smoother", {0.001, 1}},
    {"cf_rms_smoother", {0.001, 1}},
    {"cf_limiter_release", {0, 1}},
    {"cf_max_gain_db", {0, 24}},
    {"cf_min_gain_db", {-24, 0}},
    {"cf_limiter_threshold", {0.1, 1}},
    {"cf_OutTrim", {0, 2}},
};

// Turns an id into an index that is valid for the table and for Fixture::values. An unknown id is
// reported as a failure but does not stop the test, so the result is raised to 0 to keep a
// negative row from being used as an index.
int rowOf(const std::string& id)
{
    const int row = onyr_param_find(id.c_str());
    EXPECT_GE(row, 0) << id;
    return std::max(row, 0);
}

// An override wins over the table, so a row listed there may leave its declared bounds unset. For
// the other rows a missing bound is reported as a failure, and the test carries on with the
// table's marker value as the bound.
Range rangeOf(const std::string& id)
{
    const auto it = kRangeOverrides.find(id);
    if (it != kRangeOverrides.end())
        return it->second;
    const auto& info = onyr_param_table[rowOf(id)];
    EXPECT_NE(info.min, ONYR_PARAM_NONE) << id << " has no range";
    EXPECT_NE(info.max, ONYR_PARAM_NONE) << id << " has no range";
    return {info.min, info.max};
}

// One set of engine values and one router per scenario. Use a new instance for each case: apply()
// changes the values in place, so a second call would start from the result of the first.
struct Fixture
{
    Fixture()
    {
        // The last test sets a multiplier without calling drive() and expects nothing to move, so
        // it relies on the router being inactive after this.
        router.clear();
        for (int r = 0; r < ONYR_PARAM_COUNT; ++r)
            values[r] = 0.0;
    }
    // The contribution is the multiplier minus 1: 2.0 is full positive, 0.0 full negative and 1.0
    // neutral. The router is made active as well, since an inactive one leaves the values alone.
    void drive(int row, float multiplier)
    {
        router.multipliers[row] = multiplier;
        router.active = true;
    }
    void apply() { onyr::applyMacroModifiers(values, router); }

    MacroRouter router;
    double values[ONYR_PARAM_COUNT];
};

// Continuous single-precision rows: full positive contribution from a quarter of the range moves
// to three quarters; full negative contribution clamps at the range's lower end.
TEST(MacroModifiers, SinglePrecisionRowsMoveByHalfTheirRange)
{
    // Guards the coverage: an id dropped from the list fails here instead of quietly going
    // untested. It is an ASSERT, so the loop does not run on a list of the wrong length.
    ASSERT_EQ(kSingleRows.size(), 105u);
    for (const auto& id : kSingleRows)
    {
        SCOPED_TRACE(id);
        const Range r = rangeOf(id);
        // The bounds are narrowed before any arithmetic. The comparisons below are exact, so the
        // expected value has to go through the same float roundings as the result; doing this in
        // double could differ in the last digits.
        const float lo = static_cast<float>(r.min), hi = static_cast<float>(r.max);
        // For a range of 0.01 to 15 the start is 3.7575. Full positive adds 7.495 and gives
        // 11.2525, inside the range; full negative would give -3.7375 and is held at 0.01.
        const float start = lo + 0.25f * (hi - lo);
        Fixture up;
        up.values[rowOf(id)] = start;
        up.drive(rowOf(id), 2.0f);
        up.apply();
        EXPECT_EQ(up.values[rowOf(id)], static_cast<double>(std::clamp(start + (hi - lo) * 0.5f, lo, hi)));

        Fixture down;
        down.values[rowOf(id)] = start;
        down.drive(rowOf(id), 0.0f);
        down.apply();
        EXPECT_EQ(down.values[rowOf(id)], static_cast<double>(lo));
    }
}

// The crossfeed rows are computed in double precision: a value that single precision cannot hold
// keeps its digits.
TEST(MacroModifiers, CrossfeedRowsAreComputedInDoublePrecision)
{
    ASSERT_EQ(kCrossfeedRows.size(), 16u);
    for (const auto& id : kCrossfeedRows)
    {
        SCOPED_TRACE(id);
        const Range r = rangeOf(id);
        // A fraction with more digits than a float holds, so a detour through single precision
        // anywhere in the calculation would show in the comparison.
        const double start = r.min + (r.max - r.min) * 0.123456789012345;
        const float multiplier = 1.3f;
        Fixture f;
        f.values[rowOf(id)] = start;
        f.drive(rowOf(id), multiplier);
        f.apply();
        // The multiplier is widened from the float, so the expected value carries the float
        // nearest to 1.3 and not the decimal itself. No clamp is needed: the value goes from about
        // 12% of the range up by 15% of it. For 0 to 6 that is 0.7407 + 0.9 = 1.6407.
        const double expected = start + (static_cast<double>(multiplier) - 1.0) * (r.max - r.min) * 0.5;
        EXPECT_DOUBLE_EQ(f.values[rowOf(id)], expected);

        Fixture top;
        // From 90% of the range a half-range step would end at 140%, so the upper bound must hold
        // it. For -20 to 20: 16 + 20 = 36, held at 20.
        top.values[rowOf(id)] = r.max - (r.max - r.min) * 0.1;
        top.drive(rowOf(id), 2.0f);
        top.apply();
        EXPECT_DOUBLE_EQ(top.values[rowOf(id)], r.max);
    }
}

// Integer rows drop the fraction, move, clamp and round halves away from zero.
TEST(MacroModifiers, IntegerRowsTruncateMoveAndRound)
{
    ASSERT_EQ(kIntegerRows.size(), 9u);
    for (const auto& id : kIntegerRows)
    {
        SCOPED_TRACE(id);
        const Range r = rangeOf(id);
        Fixture up;
        // The 0.9 must be dropped before the move, not after. On a range of 0 to 4, 0.9 becomes 0
        // and moves to 2; had the fraction been kept, 2.9 would round to 3.
        up.values[rowOf(id)] = r.min + 0.9;
        up.drive(rowOf(id), 2.0f);
        up.apply();
        EXPECT_EQ(up.values[rowOf(id)], std::round(r.min + (r.max - r.min) * 0.5));

        Fixture down;
        down.values[rowOf(id)] = r.max;
        down.drive(rowOf(id), 0.0f);
        down.apply();
        // On a range of 0 to 1 this is 1 - 0.5 = 0.5, which rounds back up to 1, so a full
        // negative contribution does not switch a two-way choice off here. On 0 to 4 it gives 2.
        EXPECT_EQ(down.values[rowOf(id)], std::round(r.max - (r.max - r.min) * 0.5));

        Fixture below;
        below.values[rowOf(id)] = r.min;
        below.drive(rowOf(id), 0.0f);
        below.apply();
        EXPECT_EQ(below.values[rowOf(id)], r.min);
    }
    // 0 + 0.5 on a two-way choice rounds up to 1.
    Fixture half;
    half.drive(ONYR_PARAM_adaptShadowAnalysisMode, 2.0f);
    half.apply();
    EXPECT_EQ(half.values[ONYR_PARAM_adaptShadowAnalysisMode], 1.0);
}

// Switch rows, two-way choices among them, sum contribution and state against one half.
TEST(MacroModifiers, SwitchRowsFollowContributionPlusState)
{
    ASSERT_EQ(kSwitchRows.size(), 20u);
    struct Case
    {
        double state;
        float multiplier;
        double expected;
    };
    // The sums are 0.6, 0.4, 1 - 0.6 = 0.4, 1 - 0.4 = 0.6 and 1 + 1 = 2, and the switch is on
    // above one half. They stay clear of 0.5 itself, where the float multipliers' rounding could
    // decide the outcome.
    const Case cases[] = {{0.0, 1.6f, 1.0}, {0.0, 1.4f, 0.0}, {1.0, 0.4f, 0.0}, {1.0, 0.6f, 1.0}, {1.0, 2.0f, 1.0}};
    for (const auto& id : kSwitchRows)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(id + " from " + std::to_string(c.state) + " x" + std::to_string(c.multiplier));
            Fixture f;
            f.values[rowOf(id)] = c.state;
            f.drive(rowOf(id), c.multiplier);
            f.apply();
            EXPECT_EQ(f.values[rowOf(id)], c.expected);
        }
}

TEST(MacroModifiers, PositiveContributionSwitchesTheLimiterOn)
{
    struct Case
    {
        double state;
        float multiplier;
        double expected;
    };
    for (const Case c : {Case{1.0, 1.2f, 0.0}, Case{0.0, 0.8f, 1.0}, Case{0.0, 1.0005f, 0.0}})
    {
        Fixture f;
        f.values[ONYR_PARAM_limiter_bypass] = c.state;
        f.drive(ONYR_PARAM_limiter_bypass, c.multiplier);
        f.apply();
        EXPECT_EQ(f.values[ONYR_PARAM_limiter_bypass], c.expected) << c.multiplier;
    }
}

// Look-ahead rows clamp at 0.01 ms and move by half of 14.99; the ONYR pass-1 attack by half of 4.9999.
TEST(MacroModifiers, OverriddenRangesSetTheStepAndTheClamp)
{
    Fixture f;
    f.values[ONYR_PARAM_lookaheadLimiter1Slot1] = 15.0;
    f.values[ONYR_PARAM_standardLookaheadL2S1] = 5.0;
    f.values[ONYR_PARAM_attackLimiter1Slot1] = 5.0;
    f.values[ONYR_PARAM_outputLimiterRelease] = 0.9;
    f.drive(ONYR_PARAM_lookaheadLimiter1Slot1, 0.0f);
    f.drive(ONYR_PARAM_standardLookaheadL2S1, 0.0f);
    f.drive(ONYR_PARAM_attackLimiter1Slot1, 0.0f);
    f.drive(ONYR_PARAM_outputLimiterRelease, 2.0f);
    f.apply();
    // 15 - 7.495 stops short of the lower bound and so shows the size of the step. The next row
    // starts at 5, where the same step would reach -2.495, and so shows the clamp. Tolerances are
    // used because these rows are computed in single precision.
    EXPECT_NEAR(f.values[ONYR_PARAM_lookaheadLimiter1Slot1], 7.505, 1e-5);
    EXPECT_NEAR(f.values[ONYR_PARAM_standardLookaheadL2S1], 0.01, 1e-7);
    EXPECT_NEAR(f.values[ONYR_PARAM_attackLimiter1Slot1], 5.0 - 4.9999 / 2, 1e-5);
    // Half of the 0.949 range would take 0.9 to 1.3745, so the override's upper bound decides the
    // result.
    EXPECT_NEAR(f.values[ONYR_PARAM_outputLimiterRelease], 0.95, 1e-7);
}

// Every row outside the 151 stays untouched, even at full contribution; so does every row while
// the router is inactive or the contribution is below a thousandth.
TEST(MacroModifiers, OnlyTheRoutableRowsEverChange)
{
    // Seeded with the one routable row that stands in none of the lists.
    std::set<int> routable{ONYR_PARAM_limiter_bypass};
    for (const auto* list : {&kSingleRows, &kCrossfeedRows, &kIntegerRows, &kSwitchRows})
        for (const auto& id : *list)
            routable.insert(rowOf(id));
    // 1 + 105 + 16 + 9 + 20. A set drops duplicates, so the total also shows that no row appears
    // twice, within a list or across them.
    ASSERT_EQ(routable.size(), 151u);

    for (const float m : {2.0f, 0.0f})
    {
        Fixture f;
        for (int r = 0; r < ONYR_PARAM_COUNT; ++r)
        {
            f.values[r] = 0.5;
            f.drive(r, m);
        }
        f.apply();
        // Counted rather than checked row by row, because a routable row whose result lands on 0.5
        // again looks unchanged. The threshold shows that the router really was at work while the
        // other rows stood still.
        int changed = 0;
        for (int r = 0; r < ONYR_PARAM_COUNT; ++r)
        {
            if (routable.count(r) == 0)
                EXPECT_EQ(f.values[r], 0.5) << onyr_param_table[r].identifier;
            else
                changed += f.values[r] != 0.5;
        }
        EXPECT_GT(changed, 100) << m;
    }

    Fixture small;
    small.values[ONYR_PARAM_drive] = 3.0;
    // A contribution of about 0.0009, just under the thousandth at which a row starts to move.
    small.drive(ONYR_PARAM_drive, 1.0009f);
    small.apply();
    EXPECT_EQ(small.values[ONYR_PARAM_drive], 3.0);

    Fixture inactive;
    inactive.values[ONYR_PARAM_drive] = 3.0;
    // Written straight to the router, because drive() would make it active as well.
    inactive.router.multipliers[ONYR_PARAM_drive] = 2.0f;
    inactive.apply();
    EXPECT_EQ(inactive.values[ONYR_PARAM_drive], 3.0);
}

} // namespace
