// The main parameter tree "Parameters": every parameter in declaration order, one family after
// another. Each parameter is its row of the engine's parameter table (params/onyr_param_rows.inc),
// which mirrors this order row for row and holds its identifier, range and default; this file adds
// what the host alone reads (name, kind, choices) and, only where the row holds none, the range or
// default the host is shown.

#include "params/onyr_param_table.h"
#include "processor/MainParameters.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{

using juce::AudioParameterBool;
using juce::AudioParameterChoice;
using juce::AudioParameterFloat;
using juce::AudioParameterInt;

// Parameter kinds of the main tree. Each answers one or both of the host's queries differently
// from its framework base; everything else is the base's own.

class MetaAudioParameterFloat : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;
    // Tells the host that moving this parameter may move others, which some hosts take into
    // account when they record or play back automation. The flag changes nothing by itself: any
    // linked change has to be made by code that listens to the parameter.
    bool isMetaParameter() const override { return true; }
};

// A switch whose flip may carry other parameters with it. The inherited constructors let toggle()
// build it with the same three arguments as the plain AudioParameterBool, so changing a
// parameter's kind means changing one template argument.
class MetaAudioParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isMetaParameter() const override { return true; }
};

// A choice whose selection may move other parameters, as with the limiter types and the
// reconstruction method below. It keeps the base's index range, so switching between this kind and
// the plain choice leaves the stored indices as they are.
class MetaAudioParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isMetaParameter() const override { return true; }
};

// A float the host is asked not to offer for automation. It is still a full member of the tree, so
// it is saved and restored with the rest of the state and can be attached to a control.
class NonAutomatableParameterFloat : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;
    bool isAutomatable() const override { return false; }
};

// A saved on/off state kept out of the host's automation, used mainly for view buttons and display
// switches.
class NonAutomatableParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isAutomatable() const override { return false; }
};

// A saved selection kept out of automation. Most analyser settings use it, since their choices
// concern the display.
class NonAutomatableParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isAutomatable() const override { return false; }
};

// A switch that can affect other parameters but is not offered for automation. The host asks the
// two questions separately, so both overrides are needed: being a meta parameter does not imply
// being hidden from automation.
class NonAutomatableMetaParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isAutomatable() const override { return false; }
    bool isMetaParameter() const override { return true; }
};

// The choice counterpart of the switch above, for selections such as the editor mode that reach
// beyond themselves yet should not appear as automation lanes.
class NonAutomatableMetaParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isAutomatable() const override { return false; }
    bool isMetaParameter() const override { return true; }
};

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Builds the framework's identifier from the table row. The string is what saved states are
// matched by, so renaming it in the table orphans the values stored under the old name. The 0 is
// the version hint, the same for every parameter here, including the language parameter that does
// not pass through this function. The row is used directly as an array index and must lie inside
// the table.
juce::ParameterID idOf(onyr_param_id row)
{
    return juce::ParameterID{onyr_param_table[row].identifier, 0};
}

/** A float or int parameter with its row's range and the host's default. */
template <typename Kind>
std::unique_ptr<juce::RangedAudioParameter> number(onyr_param_id row, const juce::String& name)
{
    // Held by reference, because the row is only read during this call; the parameter built below
    // keeps its own copy of the numbers.
    const auto& declared = onyr_param_table[row];
    // The default is asked from defaultOf rather than read from the row, since a row may leave its
    // default to the host. The minimum and maximum come straight from the row, so a parameter
    // whose range is not in the table cannot be built here and is constructed by hand instead.
    const double defaultValue = MainParameters::defaultOf(row);
    // Stops a debug build when a row without a minimum or a default is passed in. In a release
    // build jassert does nothing, so the "none" marker would then be taken for a real bound or
    // value.
    jassert(declared.min != ONYR_PARAM_NONE && defaultValue != ONYR_PARAM_NONE);
    // Chosen at compile time, because the two framework bases take different argument types. The
    // test is also true for AudioParameterInt itself and for anything derived from it, so a later
    // integer kind would take this branch unchanged. The integer casts drop fractions, so a
    // default of 2.9 would become 2. The float branch uses the constructor without a range object,
    // which gives a linear range with a step of 0.01.
    if constexpr (std::is_base_of_v<AudioParameterInt, Kind>)
        return std::make_unique<Kind>(idOf(row), name, static_cast<int>(declared.min), static_cast<int>(declared.max),
                                      static_cast<int>(defaultValue));
    else
        return std::make_unique<Kind>(idOf(row), name, static_cast<float>(declared.min),
                                      static_cast<float>(declared.max), static_cast<float>(defaultValue));
}

/** A switch with the host's default. */
template <typename Kind>
std::unique_ptr<juce::RangedAudioParameter> toggle(onyr_param_id row, const juce::String& name)
{
    // A switch needs only a default, so the row's range is neither read nor checked here.
    jassert(MainParameters::defaultOf(row) != ONYR_PARAM_NONE);
    // Any value other than zero turns the switch on: a table default of 1.0 gives true and 0.0
    // gives false.
    return std::make_unique<Kind>(idOf(row), name, MainParameters::defaultOf(row) != 0.0);
}

/** A choice with the host's default index. */
template <typename Kind>
std::unique_ptr<juce::RangedAudioParameter> choice(onyr_param_id row, const juce::String& name,
                                                   const juce::StringArray& choices)
{
    // Only the presence of a default is checked. That it lies between 0 and the number of choices
    // minus one is a rule the caller and the table keep together.
    jassert(MainParameters::defaultOf(row) != ONYR_PARAM_NONE);
    // The parameter's value is an index into the choices, and the host sees it scaled to 0..1 by
    // the number of entries. With three choices, index 1 is 0.5; with a fourth appended it becomes
    // 1/3. Appending therefore keeps saved indices valid but shifts existing host automation,
    // while reordering or removing entries changes the meaning of saved indices as well.
    return std::make_unique<Kind>(idOf(row), name, choices, static_cast<int>(MainParameters::defaultOf(row)));
}

/** The skewed release range, which the engine's rows leave to the host: 0.8 at the middle. */
juce::NormalisableRange<float> skewedReleaseRange()
{
    using namespace MainParameters;
    // The skew changes how the normalised 0..1 travel is spread over the range, not its end
    // points. Both limiter release parameters that use it must share these four constants, or the
    // same knob position would mean different times.
    return juce::NormalisableRange<float>(releaseMin, releaseMax, releaseStep, releaseSkew);
}

// Builds the leading block of the list: gains, drive, threshold, the bypasses and the algorithm
// selectors. Each line picks a kind for the host, while the numbers come from the row named in it.
void addMainCore(ParameterList& list)
{
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_input, "Input"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_output, "Output"));
    // Kept out of automation together with the demo player switch that follows, unlike the
    // ordinary input and output gains before it.
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_demoOutputGain, "Demo Output Gain"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_demoPlayerEnabled, "Demo Player Enabled"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_drive, "Drive"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_threshold, "Threshold"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_ch_link, "Ch Link"));
    // A two-entry choice rather than a switch, so the host shows the words: index 0 reads "in" and
    // index 1 reads "out". Code that reads it gets 0 or 1 either way, but the order of the words
    // decides which of them means bypassed.
    list.push_back(choice<AudioParameterChoice>(ONYR_PARAM_bypass, "Bypass", juce::StringArray{"in", "out"}));
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_limiter_bypass, "Limiter Bypass"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_tone, "Tone"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_useMathFunctions, "Use Math Functions"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_driveReductionScale, "Drive Reduction Scale"));
    // One list serves both limiters, so an index names the same algorithm in either: 2 is
    // "STANDARD" for both. The drive-reduction curves further down follow the same order of
    // algorithms, so a new entry here has to be matched there.
    const juce::StringArray limiterTypes{"ONYR PASS1", "SIMPLE", "STANDARD", "ENHANCED"};
    // A meta kind, like the second limiter's selector, because picking an algorithm may carry
    // other parameters with it.
    list.push_back(choice<MetaAudioParameterChoice>(ONYR_PARAM_typeLimiter1Slot1, "Limiter 1 Type", limiterTypes));
    list.push_back(choice<MetaAudioParameterChoice>(ONYR_PARAM_typeLimiter2Slot1, "Limiter 2 Type", limiterTypes));
}

// Four plain automatable parameters, none of them flagged as affecting others. The switch comes
// first, followed by the three values of the safety stage.
void addSafety(ParameterList& list)
{
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_safety_enabled, "Safety Enabled"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_safety_attack, "Safety Attack"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_safety_release, "Safety Release"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_safety_knee, "Safety Knee"));
}

// The leveling stage ahead of the limiter, with its switch first. The output stage further down
// repeats this sequence, differing in the kind of its switch and in its release range.
void addInputLeveling(ParameterList& list)
{
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_inputLevelingEnabled, "Input Leveling Enabled"));
    // Block size and overlap are whole numbers, so number() takes its integer branch and the host
    // steps through them one at a time.
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_inputBlockSize, "Input Block Size"));
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_inputOverlap, "Input Overlap"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_inputPeakSmoother, "Input Peak Smoother"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_inputRmsSmoother, "Input RMS Smoother"));
    // Linear over the row's own range, unlike the output limiter's release, which is skewed. The
    // same knob position therefore need not mean the same time in the two stages.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_inputLimiterRelease, "Input Limiter Release"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_inMaxGainDb, "Input Max Gain"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_inMinGainDb, "Input Min Gain"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_inCrestComp, "Input Crest Compensation"));
}

// Settings of the adaptive drive, with one switch and one integer placed among the floats. They
// stand in table order rather than grouped by kind, so the odd ones should stay where they are.
void addAdaptiveDrive(ParameterList& list)
{
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptTargetPercent, "Adaptive Target %"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptEvalIntervalMs, "Adaptive Eval Interval"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptRampRateDbSec, "Adaptive Ramp Rate"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptVelocityFloor, "Adaptive Velocity Floor"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptMaxDriveDb, "Adaptive Max Drive"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_peakAdaptThreshold, "Peak Adapt Threshold"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_adaptPeakGateMode, "Peak Gate Clamp Mode"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptBaselineMs, "Adaptive Baseline"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptShortWindowMs, "Adaptive Short Window"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptIntegratedWindowMs, "Adaptive Integrated Window"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptLongWindowMs, "Adaptive Long Window"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptAccelThreshold, "Adaptive Accel Threshold"));
    // Counts evaluations, hence an integer. The threshold in dB that follows is a separate float,
    // and nothing here links the two.
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_adaptGrEngagementEvals, "Adaptive GR Evaluation Count"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptGrEngagementDb, "Adaptive GR Threshold"));
    // Weight A1 has a momentary term only, whereas B and C each have an RMS and a momentary one.
    // The five weights are independent parameters: the layout does not make any of them add up to
    // a fixed total.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptWeightA1Momentary, "Adaptive Weight A1 Momentary"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptWeightBRms, "Adaptive Weight B RMS"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptWeightBMomentary, "Adaptive Weight B Momentary"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptWeightCRms, "Adaptive Weight C RMS"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_adaptWeightCMomentary, "Adaptive Weight C Momentary"));
    // The texts come from an array in MainParameters, so they are kept in one place. The length is
    // taken with std::size, which follows the array when an entry is added and refuses to compile
    // if it ever becomes a bare pointer. The cast is there because the StringArray constructor
    // takes an int.
    list.push_back(choice<MetaAudioParameterChoice>(
        ONYR_PARAM_adaptShadowAnalysisMode, "Adaptive Shadow Analysis Mode",
        juce::StringArray(MainParameters::shadowAnalysisModes, (int) std::size(MainParameters::shadowAnalysisModes))));
}

// Mirrors the input leveling block for the output side. Its switch is a plain one, so unlike the
// input switch it does not announce itself to the host as affecting others.
void addOutputLeveling(ParameterList& list)
{
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_outputLevelingEnabled, "Output Leveling Enabled"));
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_outputBlockSize, "Output Block Size"));
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_outputOverlap, "Output Overlap"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_outputPeakSmoother, "Output Peak Smoother"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_outputRmsSmoother, "Output RMS Smoother"));
    // Built by hand because number() can only make a linear range from the row's own bounds. The
    // identifier and default still come through idOf and defaultOf, so only the range is supplied
    // from this side.
    list.push_back(std::make_unique<AudioParameterFloat>(
        idOf(ONYR_PARAM_outputLimiterRelease), "Output Limiter Release", skewedReleaseRange(),
        static_cast<float>(MainParameters::defaultOf(ONYR_PARAM_outputLimiterRelease))));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_outMaxGainDb, "Output Max Gain"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_outMinGainDb, "Output Min Gain"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_outCrestComp, "Output Crest Compensation"));
}

// Settings of the soft safety stage. All of them can be automated, and two are modes held as plain
// integers.
void addSoftSafety(ParameterList& list)
{
    // An integer, not a choice, so the host shows a bare number, and the reference mode below
    // works the same way. Turning either into a choice would keep its indices only if the row's
    // minimum is 0 and there is one text for each value.
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_softSafetyAlgorithm, "Soft Safety Algorithm"));
    list.push_back(
        number<AudioParameterFloat>(ONYR_PARAM_softSafetyPeakSmootherMVP2, "Soft Safety MVP2 Peak Smoother"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_softSafetyRmsSmootherMVP2, "Soft Safety MVP2 RMS Smoother"));
    // Uses the same skewed range as the output limiter release, again bypassing number(), but with
    // the default of its own row.
    list.push_back(std::make_unique<AudioParameterFloat>(
        idOf(ONYR_PARAM_softSafetyLimiterReleaseMVP2), "Soft Safety MVP2 Limiter Release", skewedReleaseRange(),
        static_cast<float>(MainParameters::defaultOf(ONYR_PARAM_softSafetyLimiterReleaseMVP2))));
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_softSafetyReferenceMode, "Soft Safety Reference Mode"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_softSafetyDeadband, "Soft Safety Deadband"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_softSafetyHoldMs, "Soft Safety Hold"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_softSafetyLookaheadMs, "Soft Safety Lookahead"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_softSafetyCrestBias, "Soft Safety Crest Bias"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_softSafetyExploitAmount, "Soft Safety Exploit"));
}

// Groups the frequency-dependent settings. The reconstruction method is the only one flagged as
// able to affect other parameters.
void addReconstructionAndTone(ParameterList& list)
{
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_frequency_response, "Frequency Response"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_reconstruction_freq_power, "Recon K Pow"));
    // As with the shadow analysis mode, the texts and their count come from an array in
    // MainParameters. The index is what gets saved, so new methods can only be appended there
    // without changing the meaning of older states.
    list.push_back(
        choice<MetaAudioParameterChoice>(ONYR_PARAM_reconstruction_method, "Recon Method",
                                         juce::StringArray(MainParameters::reconstructionMethods,
                                                           (int) std::size(MainParameters::reconstructionMethods))));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_tone_balance, "Tone Balance"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_freq_attack_scale, "Freq Atk Scale"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_freq_release_scale, "Freq Rel Scale"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_attackReleaseScaleNew, "Attack Release Scale New"));
}

// Declares the per-algorithm settings, first for limiter 1 and then for limiter 2 within each
// algorithm. Parameters of all algorithms exist at all times, whichever type is selected, so their
// values survive a change of type and the host's list never changes.
void addLimiterPasses(ParameterList& list)
{
    // Simple limiter: pass 2 alone has a threshold.
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_enabledSimpleLimiter1Slot1, "Enabled Simple L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_kneeWidthSimpleLimiter1Slot1, "Knee Width Simple L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_attackSimpleLimiter1Slot1, "Attack Simple L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_releaseSimpleLimiter1Slot1, "Release Simple L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_lookaheadSimpleLimiter1Slot1, "Lookahead Simple L1S1"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_enabledSimpleLimiter2Slot1, "Enabled Simple L2S1"));
    // The only threshold declared in this function. Those of the other three algorithms' second
    // pass stand at the very end of the tree, in addPassTwoThresholds.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_thresholdSimpleLimiter2Slot1, "Threshold Simple L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_kneeWidthSimpleLimiter2Slot1, "Knee Width Simple L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_attackSimpleLimiter2Slot1, "Attack Simple L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_releaseSimpleLimiter2Slot1, "Release Simple L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_lookaheadSimpleLimiter2Slot1, "Lookahead Simple L2S1"));

    // Onyr pass with its detector smoothing (the max-filter stage).
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_attackLimiter1Slot1, "Attack L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_releaseLimiter1Slot1, "Release L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_lookaheadLimiter1Slot1, "Lookahead L1S1"));
    // The switch precedes the cutoff and slope it belongs to, and the second limiter repeats the
    // same six entries from its attack onwards.
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_maxFilterEnableLimiter1Slot1, "Max Filter L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_maxFilterCutoffLimiter1Slot1, "Max Filter Cutoff L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_maxFilterSlopeLimiter1Slot1, "Max Filter Slope L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_attackLimiter2Slot1, "Attack L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_releaseLimiter2Slot1, "Release L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_lookaheadLimiter2Slot1, "Lookahead L2S1"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_maxFilterEnableLimiter2Slot1, "Max Filter L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_maxFilterCutoffLimiter2Slot1, "Max Filter Cutoff L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_maxFilterSlopeLimiter2Slot1, "Max Filter Slope L2S1"));

    // Standard limiter: the auto switches are shown as "Auto Attack" and "Auto Release".
    const juce::StringArray envModes{"PRE_IN", "POST_IN"};
    // Eight entries per limiter. Both limiters share the two mode texts above, so index 0 is
    // "PRE_IN" and index 1 is "POST_IN" for each.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardLookaheadL1S1, "Standard Lookahead L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardAttackL1S1, "Standard Attack L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardReleaseL1S1, "Standard Release L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardSmoothAmountL1S1, "Standard Smooth L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardAutoEnvTransL1S1, "Standard Auto Env Trans L1S1"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_standardAutoEnvEnabledL1S1, "Standard Auto Attack L1S1"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_standardAutoReleaseEnabledL1S1, "Standard Auto Release L1S1"));
    list.push_back(
        choice<AudioParameterChoice>(ONYR_PARAM_standardAutoEnvModeL1S1, "Standard Auto Env Mode L1S1", envModes));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardLookaheadL2S1, "Standard Lookahead L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardAttackL2S1, "Standard Attack L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardReleaseL2S1, "Standard Release L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardSmoothAmountL2S1, "Standard Smooth L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardAutoEnvTransL2S1, "Standard Auto Env Trans L2S1"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_standardAutoEnvEnabledL2S1, "Standard Auto Attack L2S1"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_standardAutoReleaseEnabledL2S1, "Standard Auto Release L2S1"));
    list.push_back(
        choice<AudioParameterChoice>(ONYR_PARAM_standardAutoEnvModeL2S1, "Standard Auto Env Mode L2S1", envModes));

    // Enhanced limiter: running-average size and max-filter length are floats.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedLookaheadL1S1, "Enhanced Lookahead L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedAttackL1S1, "Enhanced Attack L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedReleaseL1S1, "Enhanced Release L1S1"));
    // A float although it is a size, so the host can set fractional values in steps of 0.01. Code
    // that needs a whole number of samples has to round it itself.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedRunningAvgSizeL1S1, "Enhanced Running Avg L1S1"));
    list.push_back(
        number<AudioParameterFloat>(ONYR_PARAM_enhancedRunningAvgWeightL1S1, "Enhanced Running Avg Weight L1S1"));
    list.push_back(
        number<AudioParameterFloat>(ONYR_PARAM_enhancedMaxFilterLengthL1S1, "Enhanced Max Filter Length L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedMaxFilterHoldL1S1, "Enhanced Max Filter Hold L1S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedLookaheadL2S1, "Enhanced Lookahead L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedAttackL2S1, "Enhanced Attack L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedReleaseL2S1, "Enhanced Release L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedRunningAvgSizeL2S1, "Enhanced Running Avg L2S1"));
    list.push_back(
        number<AudioParameterFloat>(ONYR_PARAM_enhancedRunningAvgWeightL2S1, "Enhanced Running Avg Weight L2S1"));
    list.push_back(
        number<AudioParameterFloat>(ONYR_PARAM_enhancedMaxFilterLengthL2S1, "Enhanced Max Filter Length L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedMaxFilterHoldL2S1, "Enhanced Max Filter Hold L2S1"));

    // Onyr max filter.
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_isOnyrMaxFilter, "ONYR Max Filter"));
    // Buffer length and hold are integers here, whereas the Enhanced limiter's filter length and
    // hold above are floats.
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_onyrMaxFilterBufferLength, "ONYR Max Filter Buffer"));
    list.push_back(number<AudioParameterInt>(ONYR_PARAM_onyrMaxFilterHoldSamples, "ONYR Max Filter Hold"));
    // The only parameter in this function that is kept out of automation.
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_buff_defense, "Buffer Defense"));
}

// Macro controls followed by the mood switches. The four knobs are plain automatable floats, while
// all the switches are flagged as able to move other parameters.
void addMacroAndMood(ParameterList& list)
{
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_macro_enabled, "Macro Enabled"));
    // The four knob rows must be consecutive in the table, since each is reached by adding k to
    // the first. Identifiers count from 0 and names from 1: k = 2 gives the row macro_knob_0 + 2
    // and the name "Macro Knob 3".
    for (int k = 0; k < 4; ++k)
        list.push_back(number<AudioParameterFloat>(static_cast<onyr_param_id>(ONYR_PARAM_macro_knob_0 + k),
                                                   "Macro Knob " + juce::String(k + 1)));
    // A second loop rather than one shared with the knobs, because all four knobs come before all
    // four bipolar switches. Merging the loops would interleave them and change the position of
    // most of them in the tree.
    for (int k = 0; k < 4; ++k)
        list.push_back(toggle<MetaAudioParameterBool>(static_cast<onyr_param_id>(ONYR_PARAM_macro_bipolar_0 + k),
                                                      "Macro " + juce::String(k + 1) + " Bipolar"));
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_macro_toggle_1, "Macro Toggle 1"));
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_macro_toggle_2, "Macro Toggle 2"));
    // Three independent switches, not one choice. The layout does not stop two from being on
    // together, so any rule that only one mood is active belongs to the code that sets them.
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_mobile_mood_smooth, "Mood Smooth"));
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_mobile_mood_balanced, "Mood Balanced"));
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_mobile_mood_aggressive, "Mood Aggressive"));
}

// Six control points per drive-reduction curve, one curve per limiter algorithm: twelve rows each,
// a drive and a reduction per point.
void addDriveReductionPoints(ParameterList& list)
{
    // Each name goes with the next twelve rows, so the order has to match the order of the curves
    // in the table. Changing it would put one algorithm's name on another's values without
    // altering a single identifier.
    const char* const curveNames[] = {"ONYR P1", "Simple", "Standard", "Enhanced"};
    int row = ONYR_PARAM_onyrPass1Point0Drive;
    for (const char* curve : curveNames)
        for (int n = 0; n < 6; ++n)
        {
            // The point number is shown from 0, as in the identifiers, unlike the macro knobs,
            // which are shown from 1.
            const juce::String name = juce::String(curve) + " Point " + juce::String(n);
            // The counter advances once per parameter and is never reset, so drive and reduction
            // alternate. For "Standard" (third curve) point 3, the drive is at the first row + 2 *
            // 12 + 3 * 2, which is + 30, and the reduction at + 31.
            list.push_back(number<AudioParameterFloat>(static_cast<onyr_param_id>(row++), name + " Drive"));
            list.push_back(number<AudioParameterFloat>(static_cast<onyr_param_id>(row++), name + " Reduction"));
        }
    // After 4 * 6 * 2 = 48 rows the counter must stand just past the last reduction point. This
    // catches a row added to or removed from the block, but not two rows exchanged inside it.
    jassert(row == ONYR_PARAM_enhancedPoint5Reduction + 1);
}

// Analyser views, window and interface state: none of them shapes the signal.
void addViewAndWindowState(ParameterList& list)
{
    // The value is an index, not a time: index 3 is "30ms". Because the first step is 9 ms and
    // later ones differ again, a reader needs a table of its own in the same order, and it has to
    // be changed together with this list.
    list.push_back(choice<NonAutomatableParameterChoice>(
        ONYR_PARAM_fft_attack, "FFT Attack",
        juce::StringArray{"1ms", "10ms", "20ms", "30ms", "40ms", "50ms", "75ms", "100ms"}));
    // Eleven entries, so the host's midpoint of 0.5 lands on index 5, which is "250ms". The
    // spectrogram release uses the same texts in the same order.
    list.push_back(
        choice<NonAutomatableParameterChoice>(ONYR_PARAM_fft_release, "FFT Release",
                                              juce::StringArray{"10ms", "50ms", "100ms", "150ms", "200ms", "250ms",
                                                                "300ms", "350ms", "400ms", "450ms", "500ms"}));
    // Each entry doubles the one before, so index i stands for 1024 << i: index 2 is 4096. The
    // spectrogram's size list holds just the first two of these entries.
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_fft_size, "FFT Size",
                                                         juce::StringArray{"1024", "2048", "4096", "8192", "16384"}));
    // The spectrogram's window list repeats these eight names in the same order, so an index means
    // the same window in both analysers. A change to one list alone would break that.
    list.push_back(
        choice<NonAutomatableParameterChoice>(ONYR_PARAM_window_type, "Window Type",
                                              juce::StringArray{"Rectangular", "Triangular", "Hann", "Hamming",
                                                                "Blackman", "Blackman-Harris", "Flat Top", "Kaiser"}));
    // The steps are uneven, so the factor has to be looked up: index 4 is "0.5", although it sits
    // at 4/7 of the host's range.
    list.push_back(choice<NonAutomatableParameterChoice>(
        ONYR_PARAM_fft_averaging, "FFT Averaging",
        juce::StringArray{"0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0"}));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_fft_hold, "FFT Hold"));
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_fft_size, "Spectrogram FFT Size",
                                                         juce::StringArray{"1024", "2048"}));
    list.push_back(
        choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_window_type, "Spectrogram Window Type",
                                              juce::StringArray{"Rectangular", "Triangular", "Hann", "Hamming",
                                                                "Blackman", "Blackman-Harris", "Flat Top", "Kaiser"}));
    list.push_back(choice<NonAutomatableParameterChoice>(
        ONYR_PARAM_spectrogram_averaging, "Spectrogram Averaging",
        juce::StringArray{"0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0"}));
    list.push_back(
        choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_release, "Spectrogram Release",
                                              juce::StringArray{"10ms", "50ms", "100ms", "150ms", "200ms", "250ms",
                                                                "300ms", "350ms", "400ms", "450ms", "500ms"}));
    // The spacing widens along the list, from 15 to 30 to 60, so no single formula turns the index
    // into the number: index 4 is "90" and index 7 is "180".
    list.push_back(
        choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_history, "Spectrogram History",
                                              juce::StringArray{"30", "45", "60", "75", "90", "120", "150", "180",
                                                                "240", "300", "360", "420", "480", "540"}));
    list.push_back(choice<NonAutomatableParameterChoice>(
        ONYR_PARAM_spectrogram_slices, "Spectrogram Slices",
        juce::StringArray{"40", "60", "80", "100", "120", "160", "200", "240", "280", "320", "360"}));
    // The "38%" entry at index 7 breaks the even steps and puts "40%" at index 8. Removing it
    // would move every later entry down by one, and saved states would then show a different fade.
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_fade, "Spectrogram Fade",
                                                         juce::StringArray{"5%", "10%", "15%", "20%", "25%", "30%",
                                                                           "35%", "38%", "40%", "45%", "50%", "60%",
                                                                           "70%", "80%", "90%", "100%"}));
    // Evenly spaced, so index i stands for 40 + 10 * i percent: index 3 is "70%".
    list.push_back(
        choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_intensity, "Spectrogram Intensity",
                                              juce::StringArray{"40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_projection, "Spectrogram Projection",
                                                         juce::StringArray{"Classic", "True 3D"}));
    list.push_back(choice<NonAutomatableParameterChoice>(
        ONYR_PARAM_spectrogram_placement, "Spectrogram Placement",
        juce::StringArray{"Envelope Grid", "Envelope Fit", "Front Grid", "Front Anchor"}));
    // The view angles are floats over their rows' ranges and are saved like any other parameter,
    // so the view comes back with the session. The polar sample view below has a separate set,
    // without a depth.
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_spectrogram_yaw, "Spectrogram Yaw"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_spectrogram_pitch, "Spectrogram Pitch"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_spectrogram_roll, "Spectrogram Roll"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_spectrogram_depth, "Spectrogram Depth"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_spectrogram_perspective, "Spectrogram Perspective"));
    // Index i stands for -40 - 20 * i, so index 2 is "-80". The Y-axis list below starts at -20,
    // where the same index 2 means "-60"; the two indices cannot be exchanged.
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_spectrogram_db_floor, "Spectrogram dB Floor",
                                                         juce::StringArray{"-40", "-60", "-80", "-100", "-120"}));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_polar_sample_yaw, "Polar Sample Yaw"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_polar_sample_pitch, "Polar Sample Pitch"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_polar_sample_roll, "Polar Sample Roll"));
    list.push_back(
        number<NonAutomatableParameterFloat>(ONYR_PARAM_polar_sample_perspective, "Polar Sample Perspective"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_polar_sample_3d, "Polar Sample 3D"));
    // The window's size is held as parameters, so it is stored with the plugin state, and its
    // limits are those of the two rows.
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_windowWidth, "Window Width"));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_windowHeight, "Window Height"));
    // A float with a range of its own, not a switch, so it can take values between its ends.
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_party_mode, "Party Mode"));
    // The choices are 100 apart, which makes index i stand for 230 + 100 * i: index 3 is "530". It
    // is flagged as able to affect other parameters, unlike the window width and height above.
    list.push_back(
        choice<NonAutomatableMetaParameterChoice>(ONYR_PARAM_controlPanelWidthIncrement, "Control Panel Width",
                                                  juce::StringArray{"230", "330", "430", "530", "630", "730"}));
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_yAxisRange, "Y-Axis Range",
                                                         juce::StringArray{"-20", "-40", "-60", "-80", "-100"}));
    list.push_back(number<NonAutomatableParameterFloat>(ONYR_PARAM_waveform_y_range, "Waveform Y Range"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_waveformInputRaw, "Waveform Input Raw"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_waveformOutput, "Waveform Output"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_waveformGainReduction, "Waveform Gain Reduction"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_waveformON, "Waveform Graph ON"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_tooltip_enabled, "Tooltip Enabled"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_onboarding_completed, "Onboarding Completed"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_arrow_meter, "Arrow Meter Toggle"));
    // The one automatable parameter in this function, and also flagged as able to affect others.
    list.push_back(toggle<MetaAudioParameterBool>(ONYR_PARAM_loudnessMeterEnabled, "Loudness Meter Enabled"));
    list.push_back(choice<NonAutomatableMetaParameterChoice>(ONYR_PARAM_editor_mode, "Editor Mode",
                                                             juce::StringArray{"Advanced", "Simple", "Essentials"}));
}

// View and navigation buttons, background, reset and lock state, and the two profiles' drive.
void addNavigationAndInterfaceState(ParameterList& list)
{
    // Each view button is a switch of its own, and nothing in the layout makes them exclusive. If
    // only one view may be open, the code that reacts to the buttons has to turn the others off.
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_stereoButton, "Stereo Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_leftButton, "Left Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_rightButton, "Right Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_midButton, "Mid Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_sidesButton, "Sides Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_lissajousButton, "Lissajous Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_polarSampleButton, "Polar Sample Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_polarLevelButton, "Polar Level Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_spectrumButton, "Spectrum Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_spectrogramButton, "Spectrogram Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_waveformGraphButton, "Waveform Graph Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_meteringWindowButton, "Metering Window Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_loudnessWindowButton, "Loudness Window Button"));
    // From here to the navigation buttons the kind also carries the meta flag, since pressing one
    // of these may change other parameters.
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_mobilePreviewButton, "Mobile Preview Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav1_button, "Nav 1 Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav2_button, "Nav 2 Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav3_button, "Nav 3 Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav4_button, "Nav 4 Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav5_button, "Nav 5 Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav6_button, "TEST"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav7_button, "Help Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav8_button, "Meter Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_right_column_open, "Right Column Open"));
    list.push_back(
        toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_graph_inspector_active, "Graph Inspector Active"));
    // The numbers in the identifiers do not follow the declaration order here: 10 comes before 9,
    // then 11. Sorting them would move parameters in the tree.
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav10_button, "Crossfeed Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav9_button, "EQ Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_nav11_button, "PostDSPEQ Button"));
    // Lacks the meta flag that the pass 2, auto and safety buttons after it carry.
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_globalNavButton, "Global Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_pass2NavButton, "Pass 2 Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_autoNavButton, "Auto Button"));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_safetyNavButton, "Safety Button"));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_accountButton, "Account Button"));
    // This switch and the stereo mode after it are plain automatable parameters in the middle of
    // interface state that is otherwise kept from the host's automation.
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_reserveTestButton, "Reserve Test Button"));
    list.push_back(choice<AudioParameterChoice>(ONYR_PARAM_reserveStereoMode, "Reserve Stereo Mode",
                                                juce::StringArray{"STEREO", "LEFT", "RIGHT"}));
    list.push_back(toggle<NonAutomatableParameterBool>(ONYR_PARAM_bgAnimationPaused, "Background Animation Paused"));
    // The first eleven styles return as "B" variants in the same order, eleven places later:
    // "Aurora" is index 4 and "Aurora B" is index 15. A style inserted among the first eleven
    // would break that offset as well as the saved indices, so new ones go at the end.
    list.push_back(choice<NonAutomatableParameterChoice>(
        ONYR_PARAM_backgroundStyle, "Background Style",
        juce::StringArray{"Orbs",          "Diamonds",      "Scanlines",         "Starburst", "Aurora",    "Matrix",
                          "Rings",         "Hexagons",      "Stripes",           "Bokeh",     "Grain",     "Orbs B",
                          "Diamonds B",    "Scanlines B",   "Starburst B",       "Aurora B",  "Matrix B",  "Rings B",
                          "Hexagons B",    "Stripes B",     "Bokeh B",           "Grain B",   "Crossfeed", "Tessaly",
                          "Sound Ripples", "Synth Terrain", "Reda Vevadav Pulse"}));
    list.push_back(toggle<NonAutomatableMetaParameterBool>(ONYR_PARAM_force_reset, "Force Reset"));
    list.push_back(choice<NonAutomatableParameterChoice>(ONYR_PARAM_reset_level, "Reset Level",
                                                         juce::StringArray{"None", "Minimal", "Medium", "Full"}));
    // The three locks can be automated, unlike most of this function's switches. They only hold a
    // state; keeping the locked value in place is up to the code that reads them.
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_input_lock, "Input Gain Lock"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_output_lock, "Output Gain Lock"));
    list.push_back(toggle<AudioParameterBool>(ONYR_PARAM_drive_lock, "Drive Lock"));
    list.push_back(choice<NonAutomatableMetaParameterChoice>(ONYR_PARAM_factory_drive_mode, "Factory Preset Drive",
                                                             juce::StringArray{"Baseline", "Neutral", "Personalized"}));
    // The two uses of the float meta kind. The identifiers count profiles from 0 and the names
    // from 1, so htProfile0DriveDb is shown as "Profile 1".
    list.push_back(number<MetaAudioParameterFloat>(ONYR_PARAM_htProfile0DriveDb, "Profile 1 Drive dB"));
    list.push_back(number<MetaAudioParameterFloat>(ONYR_PARAM_htProfile1DriveDb, "Profile 2 Drive dB"));
}

// The interface language (0 English .. 6); read as a plain integer by the localisation layer. The
// one main parameter the engine has no row for.
void addLanguage(ParameterList& list)
{
    // With no table row to draw on, the identifier is written out here and the limits come from
    // MainParameters, so idOf and number() cannot be used. It also takes up a place in the list
    // that no row matches, so a position in the list cannot serve as a row number for the
    // parameters after it.
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"current_language", 0}, "Current Language",
                                                       MainParameters::languageMin, MainParameters::languageMax,
                                                       MainParameters::languageDefault));
}

// The pass-2 thresholds of the Onyr, Standard and Enhanced algorithms: the last declarations.
void addPassTwoThresholds(ParameterList& list)
{
    // These stand apart from their algorithms' other settings. Moving them up beside those would
    // shift the index of everything in between, which matters to hosts that address parameters by
    // position.
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_thresholdLimiter2Slot1, "Threshold ONYR L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_standardThresholdL2S1, "Threshold Standard L2S1"));
    list.push_back(number<AudioParameterFloat>(ONYR_PARAM_enhancedThresholdL2S1, "Threshold Enhanced L2S1"));
}
} // namespace

// Collects every family into one list and hands it over as the layout from which the parameter
// tree is built. It reads no state of the processor, only the tables. The order of the calls is
// the order the host sees.
juce::AudioProcessorValueTreeState::ParameterLayout ONYRLimiterAudioProcessor::createParameterLayout()
{
    ParameterList list;
    addMainCore(list);
    addSafety(list);
    addInputLeveling(list);
    addAdaptiveDrive(list);
    addOutputLeveling(list);
    addSoftSafety(list);
    addReconstructionAndTone(list);
    addLimiterPasses(list);
    // The call order differs from the order in which the functions are defined above: view state
    // comes before the macros, and the drive-reduction points come after the navigation state.
    // Rearranging the calls to match the definitions would reorder the parameters.
    addViewAndWindowState(list);
    addMacroAndMood(list);
    addNavigationAndInterfaceState(list);
    addDriveReductionPoints(list);
    addLanguage(list);
    addPassTwoThresholds(list);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Moves each parameter out of the list, so afterwards the list holds only empty pointers and
    // must not be used again. The layout then owns the parameters until the tree takes them over.
    layout.add(list.begin(), list.end());
    return layout;
}
