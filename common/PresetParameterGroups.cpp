/*
 * Builds the lists of parameter identifiers that presets cover, and the group records that copy
 * those lists. Some lists are written out by hand, others are cut from onyr_param_table by row
 * range or by tree, and the full-state lists are unions of lists built before them. All of this
 * runs as static initialisation from top to bottom, so a definition may read only the lists that
 * stand above it. The limiter-side namespace comes first and the hearing-correction one second,
 * because the full preset joins both. Later code reads the result through the constants, the two
 * maps and the two allLists functions.
 */
#include "common/PresetParameterGroups.h"

#include "common/PresetEQParameterGroups.h"
#include "params/ParamFamilies.h"
#include "params/ParamIds.h"
#include "params/onyr_param_table.h"

#include <algorithm>

namespace
{
// The identifiers of the rows first to last of the engine's table, in table order.
PresetParameterGroups::IdList tableRows(int first, int last)
{
    // Both ends are included and the table is indexed directly, so first and last must be valid
    // rows. When first is greater than last, the loop does not run and the list is empty. The
    // function stands outside both preset namespaces, so each of them can call it.
    PresetParameterGroups::IdList ids;
    for (int row = first; row <= last; ++row)
        ids.emplace_back(onyr_param_table[row].identifier);
    return ids;
}
} // namespace

namespace PresetParameterGroups
{
namespace
{
// The four drive reduction tables' points (each point's drive and reduction, in table order)
// after the curve-form switch.
IdList driveReductionIds()
{
    // The switch leads the list and the points follow from index 1 in table order. Everything
    // between the two end rows is taken, so a row added to the table inside that range joins the
    // drive reduction group without a change here.
    IdList ids{ParamIds::useMathFunctions};
    const auto points = tableRows(ONYR_PARAM_onyrPass1Point0Drive, ONYR_PARAM_enhancedPoint5Reduction);
    ids.insert(ids.end(), points.begin(), points.end());
    return ids;
}

// Every row of one tree, in table order.
IdList treeRows(int tree)
{
    // Scans the whole table instead of a row range, so the rows of a tree need not be adjacent. A
    // tree number that no row carries gives an empty list.
    IdList ids;
    for (const auto& row : onyr_param_table)
        if (row.tree == tree)
            ids.emplace_back(row.identifier);
    return ids;
}

// Gathers fourteen lists and seven single identifiers and reduces them to a sorted set.
// SOFT_LEGACY and SOFT_MVP2 need no place in the loop, because SOFT_COLUMN holds all of their
// identifiers: 8 plus 13, less the 2 they share, are its 19. The adaptive input, crossfeed,
// post-DSP EQ and macro lists are not merged either. A new list becomes part of the full state
// only when its address is added to this loop and it is defined above FULL_STATE_PARAMS.
IdList fullStateIds()
{
    IdList ids;
    for (const auto* list : {&ONYR_PASS1_L1, &ONYR_PASS1_L2, &SIMPLE_L1, &SIMPLE_L2, &STANDARD_L1, &STANDARD_L2,
                             &ENHANCED_L1, &ENHANCED_L2, &GLOBAL_COLUMN, &MULTIBAND_COLUMN, &SOFT_COLUMN,
                             &SAFETY_COLUMN, &METER_CONTAINER, &DRIVE_REDUCTION})
        ids.insert(ids.end(), list->begin(), list->end());
    for (const char* id :
         {ParamIds::globalNavButton, ParamIds::pass2NavButton, ParamIds::autoNavButton, ParamIds::safetyNavButton,
          ParamIds::mobile_mood_smooth, ParamIds::mobile_mood_balanced, ParamIds::mobile_mood_aggressive})
        ids.emplace_back(id);
    std::sort(ids.begin(), ids.end()); // std::string compares byte-wise
    // std::unique drops only neighbouring equals, which is why the sort has to come first. For
    // example, typeLimiter1Slot1 arrives from four first-stage lists, and
    // enabledSimpleLimiter2Slot1 from four second-stage lists and MULTIBAND_COLUMN; one copy of
    // each remains.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
}

// Definition order is construction order within this file: the derived list and the table come
// after the lists they copy.
const IdList ONYR_PASS1_L1{ParamIds::typeLimiter1Slot1,
                           ParamIds::attackLimiter1Slot1,
                           ParamIds::releaseLimiter1Slot1,
                           ParamIds::lookaheadLimiter1Slot1,
                           ParamIds::maxFilterCutoffLimiter1Slot1,
                           ParamIds::maxFilterSlopeLimiter1Slot1,
                           ParamIds::maxFilterEnableLimiter1Slot1};
// A second-stage list repeats its first-stage counterpart for limiter 2 and adds a threshold and
// an enable switch, here 7 + 2 = 9. The simple (5 and 7), standard (9 and 11) and enhanced (8 and
// 10) pairs follow the same pattern. Each second-stage list has its own threshold, but all four
// name the same switch, enabledSimpleLimiter2Slot1, whatever the limiter type.
const IdList ONYR_PASS1_L2{ParamIds::typeLimiter2Slot1,
                           ParamIds::attackLimiter2Slot1,
                           ParamIds::releaseLimiter2Slot1,
                           ParamIds::lookaheadLimiter2Slot1,
                           ParamIds::maxFilterCutoffLimiter2Slot1,
                           ParamIds::maxFilterSlopeLimiter2Slot1,
                           ParamIds::maxFilterEnableLimiter2Slot1,
                           ParamIds::thresholdLimiter2Slot1,
                           ParamIds::enabledSimpleLimiter2Slot1};
const IdList SIMPLE_L1{ParamIds::typeLimiter1Slot1, ParamIds::attackSimpleLimiter1Slot1,
                       ParamIds::releaseSimpleLimiter1Slot1, ParamIds::lookaheadSimpleLimiter1Slot1,
                       ParamIds::kneeWidthSimpleLimiter1Slot1};
const IdList SIMPLE_L2{ParamIds::typeLimiter2Slot1,
                       ParamIds::attackSimpleLimiter2Slot1,
                       ParamIds::releaseSimpleLimiter2Slot1,
                       ParamIds::lookaheadSimpleLimiter2Slot1,
                       ParamIds::kneeWidthSimpleLimiter2Slot1,
                       ParamIds::thresholdSimpleLimiter2Slot1,
                       ParamIds::enabledSimpleLimiter2Slot1};
const IdList STANDARD_L1{
    ParamIds::typeLimiter1Slot1,          ParamIds::standardLookaheadL1S1,          ParamIds::standardAttackL1S1,
    ParamIds::standardReleaseL1S1,        ParamIds::standardSmoothAmountL1S1,       ParamIds::standardAutoEnvTransL1S1,
    ParamIds::standardAutoEnvEnabledL1S1, ParamIds::standardAutoReleaseEnabledL1S1, ParamIds::standardAutoEnvModeL1S1};
const IdList STANDARD_L2{
    ParamIds::typeLimiter2Slot1,        ParamIds::standardThresholdL2S1,      ParamIds::standardLookaheadL2S1,
    ParamIds::standardAttackL2S1,       ParamIds::standardReleaseL2S1,        ParamIds::standardSmoothAmountL2S1,
    ParamIds::standardAutoEnvTransL2S1, ParamIds::standardAutoEnvEnabledL2S1, ParamIds::standardAutoReleaseEnabledL2S1,
    ParamIds::standardAutoEnvModeL2S1,  ParamIds::enabledSimpleLimiter2Slot1};
const IdList ENHANCED_L1{ParamIds::typeLimiter1Slot1,           ParamIds::enhancedLookaheadL1S1,
                         ParamIds::enhancedAttackL1S1,          ParamIds::enhancedReleaseL1S1,
                         ParamIds::enhancedRunningAvgSizeL1S1,  ParamIds::enhancedRunningAvgWeightL1S1,
                         ParamIds::enhancedMaxFilterLengthL1S1, ParamIds::enhancedMaxFilterHoldL1S1};
const IdList ENHANCED_L2{ParamIds::typeLimiter2Slot1,
                         ParamIds::enhancedThresholdL2S1,
                         ParamIds::enhancedLookaheadL2S1,
                         ParamIds::enhancedAttackL2S1,
                         ParamIds::enhancedReleaseL2S1,
                         ParamIds::enhancedRunningAvgSizeL2S1,
                         ParamIds::enhancedRunningAvgWeightL2S1,
                         ParamIds::enhancedMaxFilterLengthL2S1,
                         ParamIds::enhancedMaxFilterHoldL2S1,
                         ParamIds::enabledSimpleLimiter2Slot1};
const IdList GLOBAL_COLUMN{ParamIds::ch_link,
                           ParamIds::threshold,
                           ParamIds::onyrMaxFilterBufferLength,
                           ParamIds::onyrMaxFilterHoldSamples,
                           ParamIds::isOnyrMaxFilter,
                           ParamIds::buff_defense};
// The groups overlap, so they cannot be treated as separate shares of the state.
// outputLevelingEnabled is also in the three soft lists, enabledSimpleLimiter2Slot1 in the four
// second-stage lists and useMathFunctions in DRIVE_REDUCTION.
const IdList MULTIBAND_COLUMN{ParamIds::tone,
                              ParamIds::tone_balance,
                              ParamIds::frequency_response,
                              ParamIds::reconstruction_freq_power,
                              ParamIds::freq_attack_scale,
                              ParamIds::freq_release_scale,
                              ParamIds::reconstruction_method,
                              ParamIds::driveReductionScale,
                              ParamIds::safety_enabled,
                              ParamIds::outputLevelingEnabled,
                              ParamIds::enabledSimpleLimiter2Slot1,
                              ParamIds::useMathFunctions};
const IdList SOFT_COLUMN{ParamIds::outputLevelingEnabled,
                         ParamIds::outputBlockSize,
                         ParamIds::outputOverlap,
                         ParamIds::outputPeakSmoother,
                         ParamIds::outputRmsSmoother,
                         ParamIds::softSafetyPeakSmootherMVP2,
                         ParamIds::softSafetyRmsSmootherMVP2,
                         ParamIds::softSafetyLimiterReleaseMVP2,
                         ParamIds::outputLimiterRelease,
                         ParamIds::outMaxGainDb,
                         ParamIds::outMinGainDb,
                         ParamIds::outCrestComp,
                         ParamIds::softSafetyAlgorithm,
                         ParamIds::softSafetyReferenceMode,
                         ParamIds::softSafetyDeadband,
                         ParamIds::softSafetyHoldMs,
                         ParamIds::softSafetyLookaheadMs,
                         ParamIds::softSafetyCrestBias,
                         ParamIds::softSafetyExploitAmount};
// An identifier added to this list or to SOFT_MVP2 must be added to SOFT_COLUMN too if the full
// state is to contain it, since fullStateIds reads only SOFT_COLUMN. The two lists have just
// softSafetyAlgorithm and outputLevelingEnabled in common.
const IdList SOFT_LEGACY{ParamIds::softSafetyAlgorithm, ParamIds::outputLevelingEnabled, ParamIds::outputPeakSmoother,
                         ParamIds::outputRmsSmoother,   ParamIds::outputLimiterRelease,  ParamIds::outMaxGainDb,
                         ParamIds::outMinGainDb,        ParamIds::outCrestComp};
const IdList SOFT_MVP2{ParamIds::softSafetyAlgorithm,
                       ParamIds::outputLevelingEnabled,
                       ParamIds::outputBlockSize,
                       ParamIds::outputOverlap,
                       ParamIds::softSafetyPeakSmootherMVP2,
                       ParamIds::softSafetyRmsSmootherMVP2,
                       ParamIds::softSafetyLimiterReleaseMVP2,
                       ParamIds::softSafetyReferenceMode,
                       ParamIds::softSafetyDeadband,
                       ParamIds::softSafetyHoldMs,
                       ParamIds::softSafetyLookaheadMs,
                       ParamIds::softSafetyCrestBias,
                       ParamIds::softSafetyExploitAmount};
// Lists cut out by their end rows take both membership and order from the engine's table. Moving a
// row into or out of such a range changes what the group covers, and swapping the end rows would
// leave the list empty.
const IdList SAFETY_COLUMN = tableRows(ONYR_PARAM_safety_enabled, ONYR_PARAM_safety_knee);
const IdList METER_CONTAINER{ParamIds::input, ParamIds::output, ParamIds::drive};
const IdList DRIVE_REDUCTION = driveReductionIds();
const IdList ADAPT_GAIN_IN_PARAMS = tableRows(ONYR_PARAM_inputLevelingEnabled, ONYR_PARAM_adaptShadowAnalysisMode);
const IdList POSTDSPEQ_PARAMS = treeRows(ONYR_TREE_POST_DSP);
const IdList CROSSFEED_PARAMS = tableRows(ONYR_PARAM_cf_enabled, ONYR_PARAM_cf_legacyWarping);
const IdList FULL_STATE_PARAMS = fullStateIds();
// No group record copies this list, and these constants are not the four NavButton ones that
// fullStateIds adds by name.
const IdList NAVIGATION_PARAMS{ParamIds::nav1_button,  ParamIds::nav2_button, ParamIds::nav3_button,
                               ParamIds::nav4_button,  ParamIds::nav5_button, ParamIds::nav6_button,
                               ParamIds::nav7_button,  ParamIds::nav8_button, ParamIds::nav9_button,
                               ParamIds::nav10_button, ParamIds::nav11_button};
const IdList WAVEFORM_PARAMS = tableRows(ONYR_PARAM_waveform_y_range, ONYR_PARAM_waveformON);
const IdList WINDOW_BUTTON_PARAMS{"vectorscope_button", "polarSample_button", "polarLevel_button", "fft_button"};
const IdList MACRO_PRESET_PARAMS = tableRows(ONYR_PARAM_macro_enabled, ONYR_PARAM_macro_toggle_2);

// Each record holds its own copy of its list, so the lists must be complete before this table is
// built. The records with {} (META_PRESET, both graph layouts and COLOR) describe groups without
// parameter identifiers. groupType is not a unique key: GRAPHS_FULL and GRAPHS_SPLIT both have 26,
// so they have to be told apart by map key or name. The FULL_STATE row must stay, because
// getParameterGroup falls back to it for identifiers it does not find.
const std::unordered_map<std::string, PresetGroupInfo> PRESET_GROUPS{
    {"FULL_STATE", {"Full State", "Complete plugin state with all parameters", 0, FULL_STATE_PARAMS, productLimiter}},
    {"ONYR_PASS1_L1", {"Onyr pass 1 Pass 1", "ONYR Pass 1 first stage parameters", 4, ONYR_PASS1_L1, productLimiter}},
    {"ONYR_PASS1_L2", {"Onyr pass 1 Pass 2", "ONYR Pass 1 second stage parameters", 5, ONYR_PASS1_L2, productLimiter}},
    {"SIMPLE_L1", {"Simple pass 1", "Simple limiter first stage parameters", 6, SIMPLE_L1, productLimiter}},
    {"SIMPLE_L2", {"Simple pass 2", "Simple limiter second stage parameters", 7, SIMPLE_L2, productLimiter}},
    {"STANDARD_L1", {"Standard pass 1", "Standard limiter first stage parameters", 8, STANDARD_L1, productLimiter}},
    {"STANDARD_L2", {"Standard pass 2", "Standard limiter second stage parameters", 9, STANDARD_L2, productLimiter}},
    {"ENHANCED_L1", {"Enhanced pass 1", "Enhanced limiter first stage parameters", 10, ENHANCED_L1, productLimiter}},
    {"ENHANCED_L2", {"Enhanced pass 2", "Enhanced limiter second stage parameters", 11, ENHANCED_L2, productLimiter}},
    {"GLOBAL_COLUMN", {"Global Column", "Global parameters", 12, GLOBAL_COLUMN, productLimiter}},
    {"MULTIBAND_COLUMN", {"Multiband Column", "Multiband processing parameters", 13, MULTIBAND_COLUMN, productLimiter}},
    {"SOFT_COLUMN",
     {"Soft Column", "Output leveling and processing parameters (all algorithms)", 14, SOFT_COLUMN, productLimiter}},
    {"SOFT_LEGACY", {"Soft Safety Legacy", "Legacy soft safety algorithm parameters", 15, SOFT_LEGACY, productLimiter}},
    {"SOFT_MVP2", {"Soft Safety MVP2", "MVP2 soft safety algorithm parameters", 16, SOFT_MVP2, productLimiter}},
    {"SAFETY_COLUMN", {"Safety Column", "Safety limiter parameters", 17, SAFETY_COLUMN, productLimiter}},
    {"METER_CONTAINER", {"METER_CONTAINER", "Input/output gain controls", 18, METER_CONTAINER, productLimiter}},
    {"DRIVE_REDUCTION",
     {"Drive Reduction Editor", "Drive reduction curve settings", 19, DRIVE_REDUCTION, productLimiter}},
    {"ADAPT_IN",
     {"Adaptive Input", "Adaptive input gain parameters (input leveling, adaptive drive, servo)", 20,
      ADAPT_GAIN_IN_PARAMS, productLimiter}},
    {"MACRO_PRESET",
     {"Macro Preset", "Macro knob curve assignments and positions", 22, MACRO_PRESET_PARAMS, productMacroMeta}},
    {"META_PRESET", {"Meta Preset", "Combined full preset + macro preset snapshot", 23, {}, productMacroMeta}},
    {"CROSSFEED", {"CROSSFEED", "Crossfeed spatial processing parameters", 24, CROSSFEED_PARAMS, productCrossfeed}},
    {"POSTDSPEQ",
     {"PostDSPEQ", "PostDSPEQ parameters and correction curve state", 25, POSTDSPEQ_PARAMS, productPostDspEq}},
    {"GRAPHS_FULL",
     {"Graphs Full", "Graph panel layout for the wide (main workspace) graph panel", 26, {}, productGraphLayouts}},
    {"GRAPHS_SPLIT",
     {"Graphs Split", "Graph panel layout for the SPLIT right-column graph panel", 26, {}, productGraphLayouts}},
    {"COLOR", {"Color Theme", "Colour theme (ThemeSeeds) preset shared by every product", 27, {}, productColourThemes}},
};

// The names are those of the constants, not keys of PRESET_GROUPS: ADAPT_GAIN_IN_PARAMS here is
// the list of the group "ADAPT_IN". WINDOW_BUTTON_PARAMS has no row, as the main tree does not
// carry its identifiers. Rows are kept by hand, so a new list constant goes unchecked until it is
// added.
const std::vector<NamedList>& allLists()
{
    // Holds the addresses of the constants and copies nothing, so the entries stay valid as long
    // as the constants do.
    static const std::vector<NamedList> lists{
        {"ONYR_PASS1_L1", Tree::main, &ONYR_PASS1_L1},
        {"ONYR_PASS1_L2", Tree::main, &ONYR_PASS1_L2},
        {"SIMPLE_L1", Tree::main, &SIMPLE_L1},
        {"SIMPLE_L2", Tree::main, &SIMPLE_L2},
        {"STANDARD_L1", Tree::main, &STANDARD_L1},
        {"STANDARD_L2", Tree::main, &STANDARD_L2},
        {"ENHANCED_L1", Tree::main, &ENHANCED_L1},
        {"ENHANCED_L2", Tree::main, &ENHANCED_L2},
        {"GLOBAL_COLUMN", Tree::main, &GLOBAL_COLUMN},
        {"MULTIBAND_COLUMN", Tree::main, &MULTIBAND_COLUMN},
        {"SOFT_COLUMN", Tree::main, &SOFT_COLUMN},
        {"SOFT_LEGACY", Tree::main, &SOFT_LEGACY},
        {"SOFT_MVP2", Tree::main, &SOFT_MVP2},
        {"SAFETY_COLUMN", Tree::main, &SAFETY_COLUMN},
        {"METER_CONTAINER", Tree::main, &METER_CONTAINER},
        {"DRIVE_REDUCTION", Tree::main, &DRIVE_REDUCTION},
        {"ADAPT_GAIN_IN_PARAMS", Tree::main, &ADAPT_GAIN_IN_PARAMS},
        {"FULL_STATE_PARAMS", Tree::main, &FULL_STATE_PARAMS},
        {"MACRO_PRESET_PARAMS", Tree::main, &MACRO_PRESET_PARAMS},
        {"NAVIGATION_PARAMS", Tree::main, &NAVIGATION_PARAMS},
        {"WAVEFORM_PARAMS", Tree::main, &WAVEFORM_PARAMS},
        {"POSTDSPEQ_PARAMS", Tree::postDspEq, &POSTDSPEQ_PARAMS},
        {"CROSSFEED_PARAMS", Tree::crossfeed, &CROSSFEED_PARAMS},
    };
    return lists;
}
}

// The hearing-correction lists live in this file too, after the limiter-side ones, so that the full
// preset's list, which joins both, is built after its sources.
namespace PresetEQParameterGroups
{
// Takes the band-count row and the rows after it that make up one family. The 1 is subtracted
// because tableRows includes its last row: with 10 rows to a family and the count at row 40, the
// range is 40 to 49.
IdList bandFamily(int bandCountRow)
{
    return tableRows(bandCountRow, bandCountRow + ParamFamilies::rowsPerBandFamily - 1);
}

namespace
{
// Joins the lists in the order given and keeps duplicates; callers that need a set sort and reduce
// the result themselves. It takes pointers so that the argument list does not copy the vectors.
// Each list is read during the call, so it must already have been constructed.
IdList concatenated(std::initializer_list<const IdList*> lists)
{
    IdList ids;
    for (const auto* list : lists)
        ids.insert(ids.end(), list->begin(), list->end());
    return ids;
}

// MBE_MS is not among the sources because MBE_MSM and MBE_MSS already bring in all of its
// identifiers. As in fullStateIds, sorting first puts equal identifiers side by side for
// std::unique.
IdList fullState()
{
    auto ids = concatenated(
        {&HC_BASE, &PROFILE, &MBE_REF, &MBE_HTB, &MBE_MSM, &MBE_MSS, &MBE_LRP, &MBE_LRL, &MBE_LRR, &MBE_CR});
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Both full states together, sorted byte-wise without duplicates. Both sources are defined
// above in this file, so they exist when this runs.
IdList quozFullPreset()
{
    auto ids = concatenated({&PresetParameterGroups::FULL_STATE_PARAMS, &EQ_FULL_STATE});
    // Each source is sorted, but the two placed end to end are not, so the joined list is sorted
    // again before duplicates are removed. An identifier present in both states is then kept once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Fills in the product type that all hearing-correction records share and copies the identifiers
// into the record, so ids must be complete when this is called.
PresetGroupInfo eqGroup(const char* name, const char* description, int groupType, const IdList& ids)
{
    return {name, description, groupType, ids, PresetParameterGroups::productHearingCorrection};
}
}

const IdList HC_BASE{ParamIds::globCorrUp,    ParamIds::globCorrDown,  ParamIds::maxCorrDb,
                     ParamIds::maxStereoCorr, ParamIds::globLrMono,    ParamIds::msBlend,
                     ParamIds::msAngle,       ParamIds::smooth,        ParamIds::outlierThresholdDb,
                     ParamIds::stdHq,         ParamIds::stereoMode,    ParamIds::msMode,
                     ParamIds::lowFreqMode,   ParamIds::mbeSelector,   ParamIds::firSize,
                     ParamIds::useSOSFilters, ParamIds::sosOversample, ParamIds::sosFreqSpacing};
const IdList PROFILE{ParamIds::htSubProfile0, ParamIds::htSubProfile1, ParamIds::htMode, ParamIds::htBlend};
// Each family is located by its band-count row alone. This holds only while the table keeps that
// row first in its family, the family's rows together and all families equally long.
const IdList MBE_REF = bandFamily(ONYR_PARAM_numBandRef);
const IdList MBE_HTB = bandFamily(ONYR_PARAM_numBandHtb);
const IdList MBE_MSM = bandFamily(ONYR_PARAM_numBandMsM);
const IdList MBE_MSS = bandFamily(ONYR_PARAM_numBandMsS);
const IdList MBE_LRP = bandFamily(ONYR_PARAM_numBandLrP);
const IdList MBE_LRL = bandFamily(ONYR_PARAM_numBandLrL);
const IdList MBE_LRR = bandFamily(ONYR_PARAM_numBandLrR);
const IdList MBE_CR = bandFamily(ONYR_PARAM_numBandCr);
// All mid rows come before all side rows. The two source lists must stay above this line, since
// they are copied here.
const IdList MBE_MS = concatenated({&MBE_MSM, &MBE_MSS});
const IdList EQ_FULL_STATE = fullState();
const IdList QUOZ_FULL_PRESET_PARAMS = quozFullPreset();
// This record stands by itself and is in neither map, so getParameterGroup("QUOZ_FULL_PRESET")
// answers with the FULL_STATE record; code that wants the full preset has to use this constant.
const PresetGroupInfo QUOZ_FULL_PRESET_INFO{"Full Preset",
                                            "Complete Quoz state with EQ and Limiter parameters (no layout)", 1,
                                            QUOZ_FULL_PRESET_PARAMS, PresetParameterGroups::productQuozFullPreset};

// The key is what identifies a group here: EQ_FULL has group type 0, as FULL_STATE does in the
// limiter-side table, and the other eleven records share type 3. The product type separates the
// two tables' records.
const std::unordered_map<std::string, PresetGroupInfo> EQ_PRESET_GROUPS{
    {"EQ_FULL", eqGroup("EQ Full State", "Complete hearing correction state with all parameters", 0, EQ_FULL_STATE)},
    {"HC_BASE", eqGroup("HC Base", "Base hearing correction global parameters", 3, HC_BASE)},
    {"PROFILE", eqGroup("Profile", "Hearing profile selection and sub-profile settings", 3, PROFILE)},
    {"MBE_REF", eqGroup("MBE Reference", "MBE Reference family parameters", 3, MBE_REF)},
    {"MBE_HTB", eqGroup("MBE Hearing Test Based", "MBE HTB family parameters", 3, MBE_HTB)},
    {"MBE_MSM", eqGroup("MBE Mid-Side Mid", "MBE MS-M family parameters", 3, MBE_MSM)},
    {"MBE_MSS", eqGroup("MBE Mid-Side Side", "MBE MS-S family parameters", 3, MBE_MSS)},
    {"MBE_MS", eqGroup("MBE Mid/Sides", "Combined Mid-Side processing (MSM + MSS families)", 3, MBE_MS)},
    {"MBE_LRP", eqGroup("MBE Left-Right Pan", "MBE LR-P family parameters", 3, MBE_LRP)},
    {"MBE_LRL", eqGroup("MBE Left-Right Left", "MBE LR-L family parameters", 3, MBE_LRL)},
    {"MBE_LRR", eqGroup("MBE Left-Right Right", "MBE LR-R family parameters", 3, MBE_LRR)},
    {"MBE_CR", eqGroup("MBE Crest Ratio", "MBE CR family parameters", 3, MBE_CR)},
};

// QUOZ_FULL_PRESET_PARAMS has no row because a row names one tree, while that list mixes limiter
// and hearing-correction identifiers. Names follow the constants again, so "EQ_FULL_STATE" here
// belongs to the group keyed "EQ_FULL".
const std::vector<PresetParameterGroups::NamedList>& allLists()
{
    using PresetParameterGroups::Tree;
    static const std::vector<PresetParameterGroups::NamedList> lists{
        {"HC_BASE", Tree::hearingCorrection, &HC_BASE}, {"PROFILE", Tree::hearingCorrection, &PROFILE},
        {"MBE_REF", Tree::hearingCorrection, &MBE_REF}, {"MBE_HTB", Tree::hearingCorrection, &MBE_HTB},
        {"MBE_MSM", Tree::hearingCorrection, &MBE_MSM}, {"MBE_MSS", Tree::hearingCorrection, &MBE_MSS},
        {"MBE_LRP", Tree::hearingCorrection, &MBE_LRP}, {"MBE_LRL", Tree::hearingCorrection, &MBE_LRL},
        {"MBE_LRR", Tree::hearingCorrection, &MBE_LRR}, {"MBE_CR", Tree::hearingCorrection, &MBE_CR},
        {"MBE_MS", Tree::hearingCorrection, &MBE_MS},   {"EQ_FULL_STATE", Tree::hearingCorrection, &EQ_FULL_STATE},
    };
    return lists;
}
}
