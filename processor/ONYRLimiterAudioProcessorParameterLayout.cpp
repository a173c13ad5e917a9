// The main parameter tree "Parameters": every parameter in declaration order, one family after
// another. The engine's parameter table mirrors this order row for row.

#include "processor/AdaptiveSlowAverageWeights.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <memory>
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
    bool isMetaParameter() const override { return true; }
};

class MetaAudioParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isMetaParameter() const override { return true; }
};

class MetaAudioParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isMetaParameter() const override { return true; }
};

class NonAutomatableParameterFloat : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;
    bool isAutomatable() const override { return false; }
};

class NonAutomatableParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isAutomatable() const override { return false; }
};

class NonAutomatableParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isAutomatable() const override { return false; }
};

class NonAutomatableMetaParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    bool isAutomatable() const override { return false; }
    bool isMetaParameter() const override { return true; }
};

class NonAutomatableMetaParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    bool isAutomatable() const override { return false; }
    bool isMetaParameter() const override { return true; }
};

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

void addMainCore(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"input", 0}, "Input", -20.0f, 20.0f, 0.0f));
    list.push_back(
        std::make_unique<AudioParameterFloat>(juce::ParameterID{"output", 0}, "Output", -20.0f, 20.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"demoOutputGain", 0},
                                                                  "Demo Output Gain", -20.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"demoPlayerEnabled", 0},
                                                                     "Demo Player Enabled", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"drive", 0}, "Drive", 0.0f, 20.0f, 0.0f));
    list.push_back(
        std::make_unique<AudioParameterFloat>(juce::ParameterID{"threshold", 0}, "Threshold", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"ch_link", 0}, "Ch Link", 0.0f, 1.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"bypass", 0}, "Bypass",
                                                          juce::StringArray{"in", "out"}, 0));
    list.push_back(
        std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"limiter_bypass", 0}, "Limiter Bypass", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"tone", 0}, "Tone", false));
    list.push_back(
        std::make_unique<AudioParameterBool>(juce::ParameterID{"useMathFunctions", 0}, "Use Math Functions", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"driveReductionScale", 0},
                                                         "Drive Reduction Scale", -5.0f, 2.0f, 0.0f));
    const juce::StringArray limiterTypes{"ONYR PASS1", "SIMPLE", "STANDARD", "ENHANCED"};
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"typeLimiter1Slot1", 0},
                                                              "Limiter 1 Type", limiterTypes, 0));
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"typeLimiter2Slot1", 0},
                                                              "Limiter 2 Type", limiterTypes, 1));
}

void addSafety(ParameterList& list)
{
    list.push_back(
        std::make_unique<AudioParameterBool>(juce::ParameterID{"safety_enabled", 0}, "Safety Enabled", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"safety_attack", 0}, "Safety Attack", 0.0f,
                                                         5.0f, 0.0001f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"safety_release", 0}, "Safety Release", 1.0f,
                                                         500.0f, 20.0f));
    list.push_back(
        std::make_unique<AudioParameterFloat>(juce::ParameterID{"safety_knee", 0}, "Safety Knee", 0.0f, 12.0f, 0.0f));
}

void addInputLeveling(ParameterList& list)
{
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"inputLevelingEnabled", 0},
                                                            "Input Leveling Enabled", false));
    list.push_back(
        std::make_unique<AudioParameterInt>(juce::ParameterID{"inputBlockSize", 0}, "Input Block Size", 16, 4096, 64));
    list.push_back(
        std::make_unique<AudioParameterInt>(juce::ParameterID{"inputOverlap", 0}, "Input Overlap", 16, 2048, 16));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inputPeakSmoother", 0},
                                                         "Input Peak Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inputRmsSmoother", 0}, "Input RMS Smoother",
                                                         0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inputLimiterRelease", 0},
                                                         "Input Limiter Release", 0.001f, 0.5f, 0.01f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inMaxGainDb", 0}, "Input Max Gain", -12.0f,
                                                         12.0f, 12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inMinGainDb", 0}, "Input Min Gain", -12.0f,
                                                         12.0f, -12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inCrestComp", 0},
                                                         "Input Crest Compensation", 0.0f, 1.0f, 0.35f));
}

void addAdaptiveDrive(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptTargetPercent", 0},
                                                         "Adaptive Target %", 0.0f, 2.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptEvalIntervalMs", 0},
                                                         "Adaptive Eval Interval", 5.0f, 100.0f, 50.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptRampRateDbSec", 0},
                                                         "Adaptive Ramp Rate", 0.1f, 5.0f, 0.5f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptVelocityFloor", 0},
                                                         "Adaptive Velocity Floor", 0.0f, 0.5f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptMaxDriveDb", 0}, "Adaptive Max Drive",
                                                         0.0f, 24.0f, 12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"peakAdaptThreshold", 0},
                                                         "Peak Adapt Threshold", 0.8f, 1.0f, 1.0f));
    list.push_back(
        std::make_unique<AudioParameterBool>(juce::ParameterID{"adaptPeakGateMode", 0}, "Peak Gate Clamp Mode", true));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptBaselineMs", 0}, "Adaptive Baseline",
                                                         1000.0f, 60000.0f, 5000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptShortWindowMs", 0},
                                                         "Adaptive Short Window", 500.0f, 5000.0f, 3000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptIntegratedWindowMs", 0},
                                                         "Adaptive Integrated Window", 10000.0f, 120000.0f, 30000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptLongWindowMs", 0},
                                                         "Adaptive Long Window", 30000.0f, 600000.0f, 120000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptAccelThreshold", 0},
                                                         "Adaptive Accel Threshold", 0.0f, 5.0f, 1.7f));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"adaptGrEngagementEvals", 0},
                                                       "Adaptive GR Evaluation Count", 1, 16, 2));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptGrEngagementDb", 0},
                                                         "Adaptive GR Threshold", 0.0f, 1.0f, 0.07f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightA1Momentary", 0},
                                                         "Adaptive Weight A1 Momentary", 0.0f, 2.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightBRms", 0},
                                                         "Adaptive Weight B RMS", 0.0f, 2.0f,
                                                         AdaptiveSlowAverageWeights::laneBRms));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightBMomentary", 0},
                                                         "Adaptive Weight B Momentary", 0.0f, 2.0f,
                                                         AdaptiveSlowAverageWeights::laneBMomentary));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightCRms", 0},
                                                         "Adaptive Weight C RMS", 0.0f, 2.0f,
                                                         AdaptiveSlowAverageWeights::laneCRms));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightCMomentary", 0},
                                                         "Adaptive Weight C Momentary", 0.0f, 2.0f,
                                                         AdaptiveSlowAverageWeights::laneCMomentary));
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"adaptShadowAnalysisMode", 0},
                                                              "Adaptive Shadow Analysis Mode",
                                                              juce::StringArray{"fast", "slow"}, 1));
}

void addOutputLeveling(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"outputLevelingEnabled", 0},
                                                        "Output Leveling Enabled", false));
    list.push_back(
        std::make_unique<AudioParameterInt>(juce::ParameterID{"outputBlockSize", 0}, "Output Block Size", 1, 4096, 32));
    list.push_back(
        std::make_unique<AudioParameterInt>(juce::ParameterID{"outputOverlap", 0}, "Output Overlap", 0, 2048, 16));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outputPeakSmoother", 0},
                                                         "Output Peak Smoother", 0.0f, 1.0f, 0.73f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outputRmsSmoother", 0},
                                                         "Output RMS Smoother", 0.0f, 1.0f, 0.37f));
    list.push_back(std::make_unique<AudioParameterFloat>(
        juce::ParameterID{"outputLimiterRelease", 0}, "Output Limiter Release",
        juce::NormalisableRange<float>(0.001f, 0.95f, 0.0001f, 4.0288053f), 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outMaxGainDb", 0}, "Output Max Gain",
                                                         -12.0f, 12.0f, 12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outMinGainDb", 0}, "Output Min Gain",
                                                         -12.0f, 12.0f, -12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outCrestComp", 0},
                                                         "Output Crest Compensation", 0.0f, 1.0f, 0.8f));
}

void addSoftSafety(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"softSafetyAlgorithm", 0},
                                                       "Soft Safety Algorithm", 0, 1, 0));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyPeakSmootherMVP2", 0},
                                                         "Soft Safety MVP2 Peak Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyRmsSmootherMVP2", 0},
                                                         "Soft Safety MVP2 RMS Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(
        juce::ParameterID{"softSafetyLimiterReleaseMVP2", 0}, "Soft Safety MVP2 Limiter Release",
        juce::NormalisableRange<float>(0.001f, 0.95f, 0.0001f, 4.0288053f), 0.01f));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"softSafetyReferenceMode", 0},
                                                       "Soft Safety Reference Mode", 0, 2, 2));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyDeadband", 0},
                                                         "Soft Safety Deadband", 0.0f, 6.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyHoldMs", 0}, "Soft Safety Hold",
                                                         0.0f, 200.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyLookaheadMs", 0},
                                                         "Soft Safety Lookahead", 0.0f, 5.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyCrestBias", 0},
                                                         "Soft Safety Crest Bias", 0.5f, 2.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyExploitAmount", 0},
                                                         "Soft Safety Exploit", 0.0f, 1.0f, 0.0f));
}

void addReconstructionAndTone(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"frequency_response", 0},
                                                         "Frequency Response", 0.0f, 1.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"reconstruction_freq_power", 0},
                                                         "Recon K Pow", 0.0f, 2.0f, 1.0f));
    list.push_back(std::make_unique<MetaAudioParameterChoice>(
        juce::ParameterID{"reconstruction_method", 0}, "Recon Method",
        juce::StringArray{"Minimum", "Weighted", "RMS", "Peak-Aware", "Pure Research"}, 1));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"tone_balance", 0}, "Tone Balance", -1.0f,
                                                         1.0f, 0.48f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"freq_attack_scale", 0}, "Freq Atk Scale",
                                                         0.0f, 1.0f, 0.05f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"freq_release_scale", 0}, "Freq Rel Scale",
                                                         0.0f, 1.0f, 0.05f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"attackReleaseScaleNew", 0},
                                                        "Attack Release Scale New", false));
}

void addLimiterPasses(ParameterList& list)
{
    // Simple limiter: pass 2 alone has a threshold.
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"enabledSimpleLimiter1Slot1", 0},
                                                        "Enabled Simple L1S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"kneeWidthSimpleLimiter1Slot1", 0},
                                                         "Knee Width Simple L1S1", 0.0f, 20.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackSimpleLimiter1Slot1", 0},
                                                         "Attack Simple L1S1", 0.001f, 5.0f, 0.02f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseSimpleLimiter1Slot1", 0},
                                                         "Release Simple L1S1", 1.0f, 500.0f, 40.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadSimpleLimiter1Slot1", 0},
                                                         "Lookahead Simple L1S1", 0.001f, 15.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"enabledSimpleLimiter2Slot1", 0},
                                                        "Enabled Simple L2S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"thresholdSimpleLimiter2Slot1", 0},
                                                         "Threshold Simple L2S1", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"kneeWidthSimpleLimiter2Slot1", 0},
                                                         "Knee Width Simple L2S1", 0.0f, 20.0f, 10.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackSimpleLimiter2Slot1", 0},
                                                         "Attack Simple L2S1", 0.001f, 5.0f, 0.02f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseSimpleLimiter2Slot1", 0},
                                                         "Release Simple L2S1", 1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadSimpleLimiter2Slot1", 0},
                                                         "Lookahead Simple L2S1", 0.001f, 15.0f, 0.68f));

    // Onyr pass with its detector smoothing (the max-filter stage).
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackLimiter1Slot1", 0}, "Attack L1S1",
                                                         0.001f, 5.0f, 0.02f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseLimiter1Slot1", 0}, "Release L1S1",
                                                         1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadLimiter1Slot1", 0},
                                                         "Lookahead L1S1", 0.001f, 15.0f, 0.68f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"maxFilterEnableLimiter1Slot1", 0},
                                                        "Max Filter L1S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterCutoffLimiter1Slot1", 0},
                                                         "Max Filter Cutoff L1S1", 50.0f, 20000.0f, 10000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterSlopeLimiter1Slot1", 0},
                                                         "Max Filter Slope L1S1", 6.0f, 48.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackLimiter2Slot1", 0}, "Attack L2S1",
                                                         0.001f, 5.0f, 0.001f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseLimiter2Slot1", 0}, "Release L2S1",
                                                         1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadLimiter2Slot1", 0},
                                                         "Lookahead L2S1", 0.001f, 15.0f, 0.68f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"maxFilterEnableLimiter2Slot1", 0},
                                                        "Max Filter L2S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterCutoffLimiter2Slot1", 0},
                                                         "Max Filter Cutoff L2S1", 50.0f, 20000.0f, 10000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterSlopeLimiter2Slot1", 0},
                                                         "Max Filter Slope L2S1", 6.0f, 48.0f, 18.0f));

    // Standard limiter: the auto switches are shown as "Auto Attack" and "Auto Release".
    const juce::StringArray envModes{"PRE_IN", "POST_IN"};
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardLookaheadL1S1", 0},
                                                         "Standard Lookahead L1S1", 0.001f, 15.0f, 1.2f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAttackL1S1", 0},
                                                         "Standard Attack L1S1", 0.001f, 5.0f, 0.16f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardReleaseL1S1", 0},
                                                         "Standard Release L1S1", 1.0f, 100.0f, 9.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardSmoothAmountL1S1", 0},
                                                         "Standard Smooth L1S1", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAutoEnvTransL1S1", 0},
                                                         "Standard Auto Env Trans L1S1", 1.0f, 50.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoEnvEnabledL1S1", 0},
                                                        "Standard Auto Attack L1S1", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoReleaseEnabledL1S1", 0},
                                                        "Standard Auto Release L1S1", false));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"standardAutoEnvModeL1S1", 0},
                                                          "Standard Auto Env Mode L1S1", envModes, 1));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardLookaheadL2S1", 0},
                                                         "Standard Lookahead L2S1", 0.001f, 15.0f, 1.2f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAttackL2S1", 0},
                                                         "Standard Attack L2S1", 0.001f, 5.0f, 0.16f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardReleaseL2S1", 0},
                                                         "Standard Release L2S1", 1.0f, 100.0f, 9.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardSmoothAmountL2S1", 0},
                                                         "Standard Smooth L2S1", 0.0f, 1.0f, 0.5f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAutoEnvTransL2S1", 0},
                                                         "Standard Auto Env Trans L2S1", 1.0f, 50.0f, 10.0f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoEnvEnabledL2S1", 0},
                                                        "Standard Auto Attack L2S1", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoReleaseEnabledL2S1", 0},
                                                        "Standard Auto Release L2S1", false));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"standardAutoEnvModeL2S1", 0},
                                                          "Standard Auto Env Mode L2S1", envModes, 0));

    // Enhanced limiter: running-average size and max-filter length are floats.
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedLookaheadL1S1", 0},
                                                         "Enhanced Lookahead L1S1", 0.001f, 15.0f, 0.62f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedAttackL1S1", 0},
                                                         "Enhanced Attack L1S1", 0.001f, 5.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedReleaseL1S1", 0},
                                                         "Enhanced Release L1S1", 1.0f, 100.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgSizeL1S1", 0},
                                                         "Enhanced Running Avg L1S1", 1.0f, 256.0f, 30.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgWeightL1S1", 0},
                                                         "Enhanced Running Avg Weight L1S1", 0.0f, 1.0f, 0.45f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterLengthL1S1", 0},
                                                         "Enhanced Max Filter Length L1S1", 1.0f, 512.0f, 40.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterHoldL1S1", 0},
                                                         "Enhanced Max Filter Hold L1S1", 0.0f, 10.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedLookaheadL2S1", 0},
                                                         "Enhanced Lookahead L2S1", 0.001f, 15.0f, 0.62f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedAttackL2S1", 0},
                                                         "Enhanced Attack L2S1", 0.001f, 5.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedReleaseL2S1", 0},
                                                         "Enhanced Release L2S1", 1.0f, 100.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgSizeL2S1", 0},
                                                         "Enhanced Running Avg L2S1", 1.0f, 256.0f, 30.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgWeightL2S1", 0},
                                                         "Enhanced Running Avg Weight L2S1", 0.0f, 1.0f, 0.45f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterLengthL2S1", 0},
                                                         "Enhanced Max Filter Length L2S1", 1.0f, 512.0f, 40.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterHoldL2S1", 0},
                                                         "Enhanced Max Filter Hold L2S1", 0.0f, 10.0f, 0.3f));

    // Onyr max filter.
    list.push_back(
        std::make_unique<AudioParameterBool>(juce::ParameterID{"isOnyrMaxFilter", 0}, "ONYR Max Filter", false));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"onyrMaxFilterBufferLength", 0},
                                                       "ONYR Max Filter Buffer", 8, 512, 30));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"onyrMaxFilterHoldSamples", 0},
                                                       "ONYR Max Filter Hold", 1, 256, 1));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"buff_defense", 0}, "Buffer Defense", true));
}

void addMacroAndMood(ParameterList& list)
{
    list.push_back(
        std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_enabled", 0}, "Macro Enabled", false));
    for (int k = 0; k < 4; ++k)
        list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"macro_knob_" + juce::String(k), 0},
                                                             "Macro Knob " + juce::String(k + 1), 0.0f, 1.0f, 0.5f));
    for (int k = 0; k < 4; ++k)
        list.push_back(
            std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_bipolar_" + juce::String(k), 0},
                                                     "Macro " + juce::String(k + 1) + " Bipolar", true));
    list.push_back(
        std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_toggle_1", 0}, "Macro Toggle 1", true));
    list.push_back(
        std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_toggle_2", 0}, "Macro Toggle 2", true));
    list.push_back(
        std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"mobile_mood_smooth", 0}, "Mood Smooth", false));
    list.push_back(
        std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"mobile_mood_balanced", 0}, "Mood Balanced", false));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"mobile_mood_aggressive", 0},
                                                            "Mood Aggressive", false));
}

// Six control points per drive-reduction curve, one curve per limiter algorithm.
void addDriveReductionPoints(ParameterList& list)
{
    struct Curve
    {
        const char* prefix;
        const char* name;
        float drive[6];
        float reduction[6];
    };
    static const Curve curves[] = {
        {"onyrPass1", "ONYR P1", {0, 4, 8, 12, 16, 20}, {0.24f, 0.05f, 0.12f, 0.19f, 0.51f, 0.68f}},
        {"simple", "Simple", {0, 4, 6, 11, 16, 20}, {0.34f, -0.21f, -0.38f, -0.41f, 0.12f, 0.23f}},
        {"standard", "Standard", {0, 4, 8, 12, 16, 20}, {0.78f, -0.05f, -0.57f, -0.74f, -0.45f, -0.3f}},
        {"enhanced", "Enhanced", {0, 4, 8, 12, 15, 20}, {0.98f, 0.24f, -0.05f, 0.02f, 0.29f, 0.43f}},
    };
    for (const auto& c : curves)
        for (int n = 0; n < 6; ++n)
        {
            const juce::String id = juce::String(c.prefix) + "Point" + juce::String(n);
            const juce::String name = juce::String(c.name) + " Point " + juce::String(n);
            list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{id + "Drive", 0}, name + " Drive",
                                                                 0.0f, 20.0f, c.drive[n]));
            list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{id + "Reduction", 0},
                                                                 name + " Reduction", -1.0f, 1.0f, c.reduction[n]));
        }
}

// Analyser views, window and interface state: none of them shapes the signal.
void addViewAndWindowState(ParameterList& list)
{
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"fft_attack", 0}, "FFT Attack",
        juce::StringArray{"1ms", "10ms", "20ms", "30ms", "40ms", "50ms", "75ms", "100ms"}, 1));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(juce::ParameterID{"fft_release", 0}, "FFT Release",
                                                                   juce::StringArray{"10ms", "50ms", "100ms", "150ms",
                                                                                     "200ms", "250ms", "300ms", "350ms",
                                                                                     "400ms", "450ms", "500ms"},
                                                                   1));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"fft_size", 0}, "FFT Size", juce::StringArray{"1024", "2048", "4096", "8192", "16384"}, 0));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"window_type", 0}, "Window Type",
        juce::StringArray{"Rectangular", "Triangular", "Hann", "Hamming", "Blackman", "Blackman-Harris", "Flat Top",
                          "Kaiser"},
        2));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"fft_averaging", 0}, "FFT Averaging",
        juce::StringArray{"0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0"}, 1));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"fft_hold", 0}, "FFT Hold", 0.0f,
                                                                  1000.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_fft_size", 0}, "Spectrogram FFT Size", juce::StringArray{"1024", "2048"}, 0));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_window_type", 0}, "Spectrogram Window Type",
        juce::StringArray{"Rectangular", "Triangular", "Hann", "Hamming", "Blackman", "Blackman-Harris", "Flat Top",
                          "Kaiser"},
        2));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_averaging", 0}, "Spectrogram Averaging",
        juce::StringArray{"0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0"}, 3));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_release", 0}, "Spectrogram Release",
        juce::StringArray{"10ms", "50ms", "100ms", "150ms", "200ms", "250ms", "300ms", "350ms", "400ms", "450ms",
                          "500ms"},
        1));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_history", 0}, "Spectrogram History",
        juce::StringArray{"30", "45", "60", "75", "90", "120", "150", "180", "240", "300", "360", "420", "480", "540"},
        10));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_slices", 0}, "Spectrogram Slices",
        juce::StringArray{"40", "60", "80", "100", "120", "160", "200", "240", "280", "320", "360"}, 5));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_fade", 0}, "Spectrogram Fade",
        juce::StringArray{"5%", "10%", "15%", "20%", "25%", "30%", "35%", "38%", "40%", "45%", "50%", "60%", "70%",
                          "80%", "90%", "100%"},
        15));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_intensity", 0}, "Spectrogram Intensity",
        juce::StringArray{"40%", "50%", "60%", "70%", "80%", "90%", "100%"}, 6));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(juce::ParameterID{"spectrogram_projection", 0},
                                                                   "Spectrogram Projection",
                                                                   juce::StringArray{"Classic", "True 3D"}, 1));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_placement", 0}, "Spectrogram Placement",
        juce::StringArray{"Envelope Grid", "Envelope Fit", "Front Grid", "Front Anchor"}, 0));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"spectrogram_yaw", 0},
                                                                  "Spectrogram Yaw", -180.0f, 180.0f, -60.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"spectrogram_pitch", 0},
                                                                  "Spectrogram Pitch", -180.0f, 180.0f, 25.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"spectrogram_roll", 0},
                                                                  "Spectrogram Roll", 0.0f, 360.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"spectrogram_depth", 0},
                                                                  "Spectrogram Depth", 0.0f, 540.0f, 320.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"spectrogram_perspective", 0},
                                                                  "Spectrogram Perspective", 0.5f, 2.5f, 1.15f));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"spectrogram_db_floor", 0}, "Spectrogram dB Floor",
        juce::StringArray{"-40", "-60", "-80", "-100", "-120"}, 3));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"polar_sample_yaw", 0},
                                                                  "Polar Sample Yaw", -180.0f, 180.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"polar_sample_pitch", 0},
                                                                  "Polar Sample Pitch", -180.0f, 180.0f, 18.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"polar_sample_roll", 0},
                                                                  "Polar Sample Roll", 0.0f, 360.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"polar_sample_perspective", 0},
                                                                  "Polar Sample Perspective", 0.5f, 2.5f, 1.15f));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"polar_sample_3d", 0},
                                                                 "Polar Sample 3D", false));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"windowWidth", 0}, "Window Width",
                                                                  760.0f, 1100.0f, 760.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"windowHeight", 0}, "Window Height",
                                                                  650.0f, 800.0f, 650.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"party_mode", 0}, "Party Mode",
                                                                  0.0f, 1.0f, 1.0f));
    list.push_back(std::make_unique<NonAutomatableMetaParameterChoice>(
        juce::ParameterID{"controlPanelWidthIncrement", 0}, "Control Panel Width",
        juce::StringArray{"230", "330", "430", "530", "630", "730"}, 1));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"yAxisRange", 0}, "Y-Axis Range", juce::StringArray{"-20", "-40", "-60", "-80", "-100"}, 4));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"waveform_y_range", 0},
                                                                  "Waveform Y Range", 0.0f, 9.0f, 2.0f));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"waveformInputRaw", 0},
                                                                 "Waveform Input Raw", false));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"waveformOutput", 0}, "Waveform Output", true));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"waveformGainReduction", 0},
                                                                 "Waveform Gain Reduction", true));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"waveformON", 0}, "Waveform Graph ON", true));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"tooltip_enabled", 0},
                                                                 "Tooltip Enabled", true));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"onboarding_completed", 0},
                                                                 "Onboarding Completed", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"arrow_meter", 0},
                                                                 "Arrow Meter Toggle", false));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"loudnessMeterEnabled", 0},
                                                            "Loudness Meter Enabled", false));
    list.push_back(std::make_unique<NonAutomatableMetaParameterChoice>(
        juce::ParameterID{"editor_mode", 0}, "Editor Mode", juce::StringArray{"Advanced", "Simple", "Essentials"}, 0));
}

// View and navigation buttons, background, reset and lock state, and the two profiles' drive.
void addNavigationAndInterfaceState(ParameterList& list)
{
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"stereoButton", 0}, "Stereo Button", false));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"leftButton", 0}, "Left Button", false));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"rightButton", 0}, "Right Button", false));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"midButton", 0}, "Mid Button", true));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"sidesButton", 0}, "Sides Button", true));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"lissajousButton", 0},
                                                                 "Lissajous Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"polarSampleButton", 0},
                                                                 "Polar Sample Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"polarLevelButton", 0},
                                                                 "Polar Level Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"spectrumButton", 0},
                                                                 "Spectrum Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"spectrogramButton", 0},
                                                                 "Spectrogram Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"waveformGraphButton", 0},
                                                                 "Waveform Graph Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"meteringWindowButton", 0},
                                                                 "Metering Window Button", false));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"loudnessWindowButton", 0},
                                                                 "Loudness Window Button", false));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"mobilePreviewButton", 0},
                                                                     "Mobile Preview Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav1_button", 0}, "Nav 1 Button", true));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav2_button", 0}, "Nav 2 Button", true));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav3_button", 0}, "Nav 3 Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav4_button", 0}, "Nav 4 Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav5_button", 0}, "Nav 5 Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav6_button", 0}, "TEST", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav7_button", 0}, "Help Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav8_button", 0}, "Meter Button", true));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"right_column_open", 0},
                                                                     "Right Column Open", false));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"graph_inspector_active", 0},
                                                                     "Graph Inspector Active", false));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav10_button", 0},
                                                                     "Crossfeed Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav9_button", 0}, "EQ Button", true));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"nav11_button", 0},
                                                                     "PostDSPEQ Button", false));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"globalNavButton", 0}, "Global Button", true));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"pass2NavButton", 0},
                                                                     "Pass 2 Button", false));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"autoNavButton", 0}, "Auto Button", false));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"safetyNavButton", 0},
                                                                     "Safety Button", false));
    list.push_back(
        std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"accountButton", 0}, "Account Button", false));
    list.push_back(
        std::make_unique<AudioParameterBool>(juce::ParameterID{"reserveTestButton", 0}, "Reserve Test Button", false));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"reserveStereoMode", 0},
                                                          "Reserve Stereo Mode",
                                                          juce::StringArray{"STEREO", "LEFT", "RIGHT"}, 0));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"bgAnimationPaused", 0},
                                                                 "Background Animation Paused", true));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"backgroundStyle", 0}, "Background Style",
        juce::StringArray{"Orbs",          "Diamonds",      "Scanlines",         "Starburst", "Aurora",    "Matrix",
                          "Rings",         "Hexagons",      "Stripes",           "Bokeh",     "Grain",     "Orbs B",
                          "Diamonds B",    "Scanlines B",   "Starburst B",       "Aurora B",  "Matrix B",  "Rings B",
                          "Hexagons B",    "Stripes B",     "Bokeh B",           "Grain B",   "Crossfeed", "Tessaly",
                          "Sound Ripples", "Synth Terrain", "Reda Vevadav Pulse"},
        0));
    list.push_back(
        std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"force_reset", 0}, "Force Reset", false));
    list.push_back(std::make_unique<NonAutomatableParameterChoice>(
        juce::ParameterID{"reset_level", 0}, "Reset Level", juce::StringArray{"None", "Minimal", "Medium", "Full"}, 1));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"input_lock", 0}, "Input Gain Lock", false));
    list.push_back(
        std::make_unique<AudioParameterBool>(juce::ParameterID{"output_lock", 0}, "Output Gain Lock", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"drive_lock", 0}, "Drive Lock", false));
    list.push_back(std::make_unique<NonAutomatableMetaParameterChoice>(
        juce::ParameterID{"factory_drive_mode", 0}, "Factory Preset Drive",
        juce::StringArray{"Baseline", "Neutral", "Personalized"}, 1));
    list.push_back(std::make_unique<MetaAudioParameterFloat>(juce::ParameterID{"htProfile0DriveDb", 0},
                                                             "Profile 1 Drive dB", -1.0f, 20.0f, 0.0f));
    list.push_back(std::make_unique<MetaAudioParameterFloat>(juce::ParameterID{"htProfile1DriveDb", 0},
                                                             "Profile 2 Drive dB", -1.0f, 20.0f, 0.0f));
}

// The interface language (0 English .. 6); read as a plain integer by the localisation layer.
void addLanguage(ParameterList& list)
{
    list.push_back(
        std::make_unique<AudioParameterInt>(juce::ParameterID{"current_language", 0}, "Current Language", 0, 6, 0));
}

// The pass-2 thresholds of the Onyr, Standard and Enhanced algorithms: the last declarations.
void addPassTwoThresholds(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"thresholdLimiter2Slot1", 0},
                                                         "Threshold ONYR L2S1", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardThresholdL2S1", 0},
                                                         "Threshold Standard L2S1", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedThresholdL2S1", 0},
                                                         "Threshold Enhanced L2S1", -30.0f, 0.0f, 0.0f));
}
} // namespace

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
    addViewAndWindowState(list);
    addMacroAndMood(list);
    addNavigationAndInterfaceState(list);
    addDriveReductionPoints(list);
    addLanguage(list);
    addPassTwoThresholds(list);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(list.begin(), list.end());
    return layout;
}
