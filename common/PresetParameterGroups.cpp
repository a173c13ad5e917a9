#include "common/PresetParameterGroups.h"

#include "common/PresetEQParameterGroups.h"

#include <algorithm>

namespace PresetParameterGroups
{
namespace
{
IdList driveReductionIds()
{
    IdList ids{"useMathFunctions"};
    for (const char* table : {"onyrPass1", "simple", "standard", "enhanced"})
        for (int k = 0; k < 6; ++k)
        {
            ids.push_back(std::string(table) + "Point" + std::to_string(k) + "Drive");
            ids.push_back(std::string(table) + "Point" + std::to_string(k) + "Reduction");
        }
    return ids;
}

IdList fullStateIds()
{
    IdList ids;
    for (const auto* list : {&ONYR_PASS1_L1, &ONYR_PASS1_L2, &SIMPLE_L1, &SIMPLE_L2, &STANDARD_L1, &STANDARD_L2,
                             &ENHANCED_L1, &ENHANCED_L2, &GLOBAL_COLUMN, &MULTIBAND_COLUMN, &SOFT_COLUMN,
                             &SAFETY_COLUMN, &METER_CONTAINER, &DRIVE_REDUCTION})
        ids.insert(ids.end(), list->begin(), list->end());
    for (const char* id : {"globalNavButton", "pass2NavButton", "autoNavButton", "safetyNavButton",
                           "mobile_mood_smooth", "mobile_mood_balanced", "mobile_mood_aggressive"})
        ids.emplace_back(id);
    std::sort(ids.begin(), ids.end()); // std::string compares byte-wise
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
}

// Definition order is construction order within this file: the derived list and the table come
// after the lists they copy.
const IdList ONYR_PASS1_L1{"typeLimiter1Slot1",           "attackLimiter1Slot1",          "releaseLimiter1Slot1",
                           "lookaheadLimiter1Slot1",      "maxFilterCutoffLimiter1Slot1", "maxFilterSlopeLimiter1Slot1",
                           "maxFilterEnableLimiter1Slot1"};
const IdList ONYR_PASS1_L2{"typeLimiter2Slot1",
                           "attackLimiter2Slot1",
                           "releaseLimiter2Slot1",
                           "lookaheadLimiter2Slot1",
                           "maxFilterCutoffLimiter2Slot1",
                           "maxFilterSlopeLimiter2Slot1",
                           "maxFilterEnableLimiter2Slot1",
                           "thresholdLimiter2Slot1",
                           "enabledSimpleLimiter2Slot1"};
const IdList SIMPLE_L1{"typeLimiter1Slot1", "attackSimpleLimiter1Slot1", "releaseSimpleLimiter1Slot1",
                       "lookaheadSimpleLimiter1Slot1", "kneeWidthSimpleLimiter1Slot1"};
const IdList SIMPLE_L2{"typeLimiter2Slot1",
                       "attackSimpleLimiter2Slot1",
                       "releaseSimpleLimiter2Slot1",
                       "lookaheadSimpleLimiter2Slot1",
                       "kneeWidthSimpleLimiter2Slot1",
                       "thresholdSimpleLimiter2Slot1",
                       "enabledSimpleLimiter2Slot1"};
const IdList STANDARD_L1{"typeLimiter1Slot1",          "standardLookaheadL1S1",          "standardAttackL1S1",
                         "standardReleaseL1S1",        "standardSmoothAmountL1S1",       "standardAutoEnvTransL1S1",
                         "standardAutoEnvEnabledL1S1", "standardAutoReleaseEnabledL1S1", "standardAutoEnvModeL1S1"};
const IdList STANDARD_L2{"typeLimiter2Slot1",        "standardThresholdL2S1",      "standardLookaheadL2S1",
                         "standardAttackL2S1",       "standardReleaseL2S1",        "standardSmoothAmountL2S1",
                         "standardAutoEnvTransL2S1", "standardAutoEnvEnabledL2S1", "standardAutoReleaseEnabledL2S1",
                         "standardAutoEnvModeL2S1",  "enabledSimpleLimiter2Slot1"};
const IdList ENHANCED_L1{"typeLimiter1Slot1",           "enhancedLookaheadL1S1",      "enhancedAttackL1S1",
                         "enhancedReleaseL1S1",         "enhancedRunningAvgSizeL1S1", "enhancedRunningAvgWeightL1S1",
                         "enhancedMaxFilterLengthL1S1", "enhancedMaxFilterHoldL1S1"};
const IdList ENHANCED_L2{"typeLimiter2Slot1",
                         "enhancedThresholdL2S1",
                         "enhancedLookaheadL2S1",
                         "enhancedAttackL2S1",
                         "enhancedReleaseL2S1",
                         "enhancedRunningAvgSizeL2S1",
                         "enhancedRunningAvgWeightL2S1",
                         "enhancedMaxFilterLengthL2S1",
                         "enhancedMaxFilterHoldL2S1",
                         "enabledSimpleLimiter2Slot1"};
const IdList GLOBAL_COLUMN{"ch_link",         "threshold",   "onyrMaxFilterBufferLength", "onyrMaxFilterHoldSamples",
                           "isOnyrMaxFilter", "buff_defense"};
const IdList MULTIBAND_COLUMN{"tone",
                              "tone_balance",
                              "frequency_response",
                              "reconstruction_freq_power",
                              "freq_attack_scale",
                              "freq_release_scale",
                              "reconstruction_method",
                              "driveReductionScale",
                              "safety_enabled",
                              "outputLevelingEnabled",
                              "enabledSimpleLimiter2Slot1",
                              "useMathFunctions"};
const IdList SOFT_COLUMN{"outputLevelingEnabled",
                         "outputBlockSize",
                         "outputOverlap",
                         "outputPeakSmoother",
                         "outputRmsSmoother",
                         "softSafetyPeakSmootherMVP2",
                         "softSafetyRmsSmootherMVP2",
                         "softSafetyLimiterReleaseMVP2",
                         "outputLimiterRelease",
                         "outMaxGainDb",
                         "outMinGainDb",
                         "outCrestComp",
                         "softSafetyAlgorithm",
                         "softSafetyReferenceMode",
                         "softSafetyDeadband",
                         "softSafetyHoldMs",
                         "softSafetyLookaheadMs",
                         "softSafetyCrestBias",
                         "softSafetyExploitAmount"};
const IdList SOFT_LEGACY{"softSafetyAlgorithm",  "outputLevelingEnabled", "outputPeakSmoother", "outputRmsSmoother",
                         "outputLimiterRelease", "outMaxGainDb",          "outMinGainDb",       "outCrestComp"};
const IdList SOFT_MVP2{"softSafetyAlgorithm",
                       "outputLevelingEnabled",
                       "outputBlockSize",
                       "outputOverlap",
                       "softSafetyPeakSmootherMVP2",
                       "softSafetyRmsSmootherMVP2",
                       "softSafetyLimiterReleaseMVP2",
                       "softSafetyReferenceMode",
                       "softSafetyDeadband",
                       "softSafetyHoldMs",
                       "softSafetyLookaheadMs",
                       "softSafetyCrestBias",
                       "softSafetyExploitAmount"};
const IdList SAFETY_COLUMN{"safety_enabled", "safety_attack", "safety_release", "safety_knee"};
const IdList METER_CONTAINER{"input", "output", "drive"};
const IdList DRIVE_REDUCTION = driveReductionIds();
const IdList ADAPT_GAIN_IN_PARAMS{"inputLevelingEnabled",
                                  "inputBlockSize",
                                  "inputOverlap",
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
                                  "adaptPeakGateMode",
                                  "adaptBaselineMs",
                                  "adaptShortWindowMs",
                                  "adaptIntegratedWindowMs",
                                  "adaptLongWindowMs",
                                  "adaptAccelThreshold",
                                  "adaptGrEngagementEvals",
                                  "adaptGrEngagementDb",
                                  "adaptWeightA1Momentary",
                                  "adaptWeightBRms",
                                  "adaptWeightBMomentary",
                                  "adaptWeightCRms",
                                  "adaptWeightCMomentary",
                                  "adaptShadowAnalysisMode"};
const IdList POSTDSPEQ_PARAMS{"postdsp_enabled",        "postdsp_gain_db",         "postdsp_wet_dry",
                              "postdsp_fir_size",       "postdsp_use_sos_filters", "postdsp_fir_linear_phase",
                              "postdsp_sos_oversample", "postdsp_sos_freq_spacing"};
const IdList CROSSFEED_PARAMS{"cf_enabled",
                              "cf_insertion_point",
                              "cf_cutoff",
                              "cf_highshelf",
                              "cf_feedback_param_db",
                              "cf_boost_db",
                              "cf_enable_fc",
                              "cf_approach",
                              "cf_focus",
                              "cf_width",
                              "cf_input",
                              "cf_output",
                              "cf_wetdry",
                              "cf_bypass",
                              "cf_Regulate",
                              "cf_peak_smoother",
                              "cf_rms_smoother",
                              "cf_limiter_release",
                              "cf_targetSampleRate",
                              "cf_legacyWarping"};
const IdList FULL_STATE_PARAMS = fullStateIds();
const IdList NAVIGATION_PARAMS{"nav1_button", "nav2_button",  "nav3_button", "nav4_button",
                               "nav5_button", "nav6_button",  "nav7_button", "nav8_button",
                               "nav9_button", "nav10_button", "nav11_button"};
const IdList WAVEFORM_PARAMS{"waveform_y_range", "waveformInputRaw", "waveformOutput", "waveformGainReduction",
                             "waveformON"};
const IdList WINDOW_BUTTON_PARAMS{"vectorscope_button", "polarSample_button", "polarLevel_button", "fft_button"};
const IdList MACRO_PRESET_PARAMS{"macro_enabled",   "macro_knob_0",    "macro_knob_1",    "macro_knob_2",
                                 "macro_knob_3",    "macro_bipolar_0", "macro_bipolar_1", "macro_bipolar_2",
                                 "macro_bipolar_3", "macro_toggle_1",  "macro_toggle_2"};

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

const std::vector<NamedList>& allLists()
{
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
IdList bandFamily(const std::string& family)
{
    IdList ids{"numBand" + family};
    for (int n = 0; n < 5; ++n)
        ids.push_back("cvBandFreq" + family + std::to_string(n));
    for (int b = 0; b < 6; ++b)
        for (int p = 0; p < 3; ++p)
            ids.push_back("bandParam" + family + "B" + std::to_string(b) + "P" + std::to_string(p));
    return ids;
}

namespace
{
IdList concatenated(std::initializer_list<const IdList*> lists)
{
    IdList ids;
    for (const auto* list : lists)
        ids.insert(ids.end(), list->begin(), list->end());
    return ids;
}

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
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

PresetGroupInfo eqGroup(const char* name, const char* description, int groupType, const IdList& ids)
{
    return {name, description, groupType, ids, PresetParameterGroups::productHearingCorrection};
}
}

const IdList HC_BASE{"globCorrUp",    "globCorrDown",  "maxCorrDb",     "maxStereoCorr",      "globLrMono",
                     "msBlend",       "msAngle",       "smooth",        "outlierThresholdDb", "stdHq",
                     "stereoMode",    "msMode",        "lowFreqMode",   "mbeSelector",        "firSize",
                     "useSOSFilters", "sosOversample", "sosFreqSpacing"};
const IdList PROFILE{"htSubProfile0", "htSubProfile1", "htMode", "htBlend"};
const IdList MBE_REF = bandFamily("Ref");
const IdList MBE_HTB = bandFamily("Htb");
const IdList MBE_MSM = bandFamily("MsM");
const IdList MBE_MSS = bandFamily("MsS");
const IdList MBE_LRP = bandFamily("LrP");
const IdList MBE_LRL = bandFamily("LrL");
const IdList MBE_LRR = bandFamily("LrR");
const IdList MBE_CR = bandFamily("Cr");
const IdList MBE_MS = concatenated({&MBE_MSM, &MBE_MSS});
const IdList EQ_FULL_STATE = fullState();
const IdList QUOZ_FULL_PRESET_PARAMS = quozFullPreset();
const PresetGroupInfo QUOZ_FULL_PRESET_INFO{"Full Preset",
                                            "Complete Quoz state with EQ and Limiter parameters (no layout)", 1,
                                            QUOZ_FULL_PRESET_PARAMS, PresetParameterGroups::productQuozFullPreset};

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
