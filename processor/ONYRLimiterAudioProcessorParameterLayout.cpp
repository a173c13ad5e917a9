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
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"output", 0}, "Output", -20.0f, 20.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableParameterFloat>(juce::ParameterID{"demoOutputGain", 0}, "Demo Output Gain", -20.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<NonAutomatableMetaParameterBool>(juce::ParameterID{"demoPlayerEnabled", 0}, "Demo Player Enabled", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"drive", 0}, "Drive", 0.0f, 20.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"threshold", 0}, "Threshold", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"ch_link", 0}, "Ch Link", 0.0f, 1.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"bypass", 0}, "", juce::StringArray{"in", "out"}, 0));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"limiter_bypass", 0}, "Limiter Bypass", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"tone", 0}, "Tone", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"useMathFunctions", 0}, "Use Math Functions", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"driveReductionScale", 0}, "Drive Reduction Scale", -5.0f, 2.0f, 0.0f));
    const juce::StringArray limiterTypes{"ONYR PASS1", "SIMPLE", "STANDARD", "ENHANCED"};
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"typeLimiter1Slot1", 0}, "Limiter 1 Type", limiterTypes, 0));
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"typeLimiter2Slot1", 0}, "Limiter 2 Type", limiterTypes, 1));
}

void addSafety(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"safety_enabled", 0}, "Safety Enabled", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"safety_attack", 0}, "Safety Attack", 0.0f, 5.0f, 0.0001f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"safety_release", 0}, "Safety Release", 1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"safety_knee", 0}, "Safety Knee", 0.0f, 12.0f, 0.0f));
}

void addInputLeveling(ParameterList& list)
{
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"inputLevelingEnabled", 0}, "Input Leveling Enabled", false));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"inputBlockSize", 0}, "Input Block Size", 16, 4096, 64));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"inputOverlap", 0}, "Input Overlap", 16, 2048, 16));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inputPeakSmoother", 0}, "Input Peak Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inputRmsSmoother", 0}, "Input RMS Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inputLimiterRelease", 0}, "Input Limiter Release", 0.001f, 0.5f, 0.01f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inMaxGainDb", 0}, "Input Max Gain", -12.0f, 12.0f, 12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inMinGainDb", 0}, "Input Min Gain", -12.0f, 12.0f, -12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"inCrestComp", 0}, "Input Crest Compensation", 0.0f, 1.0f, 0.35f));
}

void addAdaptiveDrive(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptTargetPercent", 0}, "Adaptive Target %", 0.0f, 2.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptEvalIntervalMs", 0}, "Adaptive Eval Interval", 5.0f, 100.0f, 50.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptRampRateDbSec", 0}, "Adaptive Ramp Rate", 0.1f, 5.0f, 0.5f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptVelocityFloor", 0}, "Adaptive Velocity Floor", 0.0f, 0.5f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptMaxDriveDb", 0}, "Adaptive Max Drive", 0.0f, 24.0f, 12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"peakAdaptThreshold", 0}, "Peak Adapt Threshold", 0.8f, 1.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"adaptPeakGateMode", 0}, "Peak Gate Clamp Mode", true));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptBaselineMs", 0}, "Adaptive Baseline", 1000.0f, 60000.0f, 5000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptShortWindowMs", 0}, "Adaptive Short Window", 500.0f, 5000.0f, 3000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptIntegratedWindowMs", 0}, "Adaptive Integrated Window", 10000.0f, 120000.0f, 30000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptLongWindowMs", 0}, "Adaptive Long Window", 30000.0f, 600000.0f, 120000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptAccelThreshold", 0}, "Adaptive Accel Threshold", 0.0f, 5.0f, 1.7f));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"adaptGrEngagementEvals", 0}, "Adaptive GR Evaluation Count", 1, 16, 2));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptGrEngagementDb", 0}, "Adaptive GR Threshold", 0.0f, 1.0f, 0.07f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightA1Momentary", 0}, "Adaptive Weight A1 Momentary", 0.0f, 2.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightBRms", 0}, "Adaptive Weight B RMS", 0.0f, 2.0f, AdaptiveSlowAverageWeights::laneBRms));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightBMomentary", 0}, "Adaptive Weight B Momentary", 0.0f, 2.0f, AdaptiveSlowAverageWeights::laneBMomentary));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightCRms", 0}, "Adaptive Weight C RMS", 0.0f, 2.0f, AdaptiveSlowAverageWeights::laneCRms));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"adaptWeightCMomentary", 0}, "Adaptive Weight C Momentary", 0.0f, 2.0f, AdaptiveSlowAverageWeights::laneCMomentary));
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"adaptShadowAnalysisMode", 0}, "Adaptive Shadow Analysis Mode", juce::StringArray{"fast", "slow"}, 1));
}

void addOutputLeveling(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"outputLevelingEnabled", 0}, "Output Leveling Enabled", false));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"outputBlockSize", 0}, "Output Block Size", 1, 4096, 32));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"outputOverlap", 0}, "Output Overlap", 0, 2048, 16));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outputPeakSmoother", 0}, "Output Peak Smoother", 0.0f, 1.0f, 0.73f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outputRmsSmoother", 0}, "Output RMS Smoother", 0.0f, 1.0f, 0.37f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outputLimiterRelease", 0}, "Output Limiter Release", juce::NormalisableRange<float>(0.001f, 0.95f, 0.0001f, 4.0288053f), 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outMaxGainDb", 0}, "Output Max Gain", -12.0f, 12.0f, 12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outMinGainDb", 0}, "Output Min Gain", -12.0f, 12.0f, -12.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"outCrestComp", 0}, "Output Crest Compensation", 0.0f, 1.0f, 0.8f));
}

void addSoftSafety(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"softSafetyAlgorithm", 0}, "Soft Safety Algorithm", 0, 1, 0));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyPeakSmootherMVP2", 0}, "Soft Safety MVP2 Peak Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyRmsSmootherMVP2", 0}, "Soft Safety MVP2 RMS Smoother", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyLimiterReleaseMVP2", 0}, "Soft Safety MVP2 Limiter Release", juce::NormalisableRange<float>(0.001f, 0.95f, 0.0001f, 4.0288053f), 0.01f));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"softSafetyReferenceMode", 0}, "Soft Safety Reference Mode", 0, 2, 2));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyDeadband", 0}, "Soft Safety Deadband", 0.0f, 6.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyHoldMs", 0}, "Soft Safety Hold", 0.0f, 200.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyLookaheadMs", 0}, "Soft Safety Lookahead", 0.0f, 5.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyCrestBias", 0}, "Soft Safety Crest Bias", 0.5f, 2.0f, 1.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"softSafetyExploitAmount", 0}, "Soft Safety Exploit", 0.0f, 1.0f, 0.0f));
}

void addReconstructionAndTone(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"frequency_response", 0}, "Frequency Response", 0.0f, 1.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"reconstruction_freq_power", 0}, "Recon K Pow", 0.0f, 2.0f, 1.0f));
    list.push_back(std::make_unique<MetaAudioParameterChoice>(juce::ParameterID{"reconstruction_method", 0}, "Recon Method", juce::StringArray{"Minimum", "Weighted", "RMS", "Peak-Aware", "Pure Research"}, 1));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"tone_balance", 0}, "Tone Balance", -1.0f, 1.0f, 0.48f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"freq_attack_scale", 0}, "Freq Atk Scale", 0.0f, 1.0f, 0.05f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"freq_release_scale", 0}, "Freq Rel Scale", 0.0f, 1.0f, 0.05f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"attackReleaseScaleNew", 0}, "Attack Release Scale New", false));
}

void addLimiterPasses(ParameterList& list)
{
    // Simple limiter: pass 2 alone has a threshold.
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"enabledSimpleLimiter1Slot1", 0}, "Enabled Simple L1S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"kneeWidthSimpleLimiter1Slot1", 0}, "Knee Width Simple L1S1", 0.0f, 20.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackSimpleLimiter1Slot1", 0}, "Attack Simple L1S1", 0.001f, 5.0f, 0.02f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseSimpleLimiter1Slot1", 0}, "Release Simple L1S1", 1.0f, 500.0f, 40.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadSimpleLimiter1Slot1", 0}, "Lookahead Simple L1S1", 0.001f, 15.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"enabledSimpleLimiter2Slot1", 0}, "Enabled Simple L2S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"thresholdSimpleLimiter2Slot1", 0}, "Threshold Simple L2S1", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"kneeWidthSimpleLimiter2Slot1", 0}, "Knee Width Simple L2S1", 0.0f, 20.0f, 10.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackSimpleLimiter2Slot1", 0}, "Attack Simple L2S1", 0.001f, 5.0f, 0.02f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseSimpleLimiter2Slot1", 0}, "Release Simple L2S1", 1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadSimpleLimiter2Slot1", 0}, "Lookahead Simple L2S1", 0.001f, 15.0f, 0.68f));

    // Onyr pass with its detector smoothing (the max-filter stage).
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackLimiter1Slot1", 0}, "Attack L1S1", 0.001f, 5.0f, 0.02f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseLimiter1Slot1", 0}, "Release L1S1", 1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadLimiter1Slot1", 0}, "Lookahead L1S1", 0.001f, 15.0f, 0.68f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"maxFilterEnableLimiter1Slot1", 0}, "Max Filter L1S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterCutoffLimiter1Slot1", 0}, "Max Filter Cutoff L1S1", 50.0f, 20000.0f, 10000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterSlopeLimiter1Slot1", 0}, "Max Filter Slope L1S1", 6.0f, 48.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"attackLimiter2Slot1", 0}, "Attack L2S1", 0.001f, 5.0f, 0.001f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"releaseLimiter2Slot1", 0}, "Release L2S1", 1.0f, 500.0f, 20.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"lookaheadLimiter2Slot1", 0}, "Lookahead L2S1", 0.001f, 15.0f, 0.68f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"maxFilterEnableLimiter2Slot1", 0}, "Max Filter L2S1", false));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterCutoffLimiter2Slot1", 0}, "Max Filter Cutoff L2S1", 50.0f, 20000.0f, 10000.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"maxFilterSlopeLimiter2Slot1", 0}, "Max Filter Slope L2S1", 6.0f, 48.0f, 18.0f));

    // Standard limiter: the auto switches are shown as "Auto Attack" and "Auto Release".
    const juce::StringArray envModes{"PRE_IN", "POST_IN"};
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardLookaheadL1S1", 0}, "Standard Lookahead L1S1", 0.001f, 15.0f, 1.2f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAttackL1S1", 0}, "Standard Attack L1S1", 0.001f, 5.0f, 0.16f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardReleaseL1S1", 0}, "Standard Release L1S1", 1.0f, 100.0f, 9.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardSmoothAmountL1S1", 0}, "Standard Smooth L1S1", 0.0f, 1.0f, 0.1f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAutoEnvTransL1S1", 0}, "Standard Auto Env Trans L1S1", 1.0f, 50.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoEnvEnabledL1S1", 0}, "Standard Auto Attack L1S1", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoReleaseEnabledL1S1", 0}, "Standard Auto Release L1S1", false));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"standardAutoEnvModeL1S1", 0}, "Standard Auto Env Mode L1S1", envModes, 1));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardLookaheadL2S1", 0}, "Standard Lookahead L2S1", 0.001f, 15.0f, 1.2f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAttackL2S1", 0}, "Standard Attack L2S1", 0.001f, 5.0f, 0.16f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardReleaseL2S1", 0}, "Standard Release L2S1", 1.0f, 100.0f, 9.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardSmoothAmountL2S1", 0}, "Standard Smooth L2S1", 0.0f, 1.0f, 0.5f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardAutoEnvTransL2S1", 0}, "Standard Auto Env Trans L2S1", 1.0f, 50.0f, 10.0f));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoEnvEnabledL2S1", 0}, "Standard Auto Attack L2S1", false));
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"standardAutoReleaseEnabledL2S1", 0}, "Standard Auto Release L2S1", false));
    list.push_back(std::make_unique<AudioParameterChoice>(juce::ParameterID{"standardAutoEnvModeL2S1", 0}, "Standard Auto Env Mode L2S1", envModes, 0));

    // Enhanced limiter: running-average size and max-filter length are floats.
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedLookaheadL1S1", 0}, "Enhanced Lookahead L1S1", 0.001f, 15.0f, 0.62f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedAttackL1S1", 0}, "Enhanced Attack L1S1", 0.001f, 5.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedReleaseL1S1", 0}, "Enhanced Release L1S1", 1.0f, 100.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgSizeL1S1", 0}, "Enhanced Running Avg L1S1", 1.0f, 256.0f, 30.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgWeightL1S1", 0}, "Enhanced Running Avg Weight L1S1", 0.0f, 1.0f, 0.45f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterLengthL1S1", 0}, "Enhanced Max Filter Length L1S1", 1.0f, 512.0f, 40.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterHoldL1S1", 0}, "Enhanced Max Filter Hold L1S1", 0.0f, 10.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedLookaheadL2S1", 0}, "Enhanced Lookahead L2S1", 0.001f, 15.0f, 0.62f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedAttackL2S1", 0}, "Enhanced Attack L2S1", 0.001f, 5.0f, 0.3f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedReleaseL2S1", 0}, "Enhanced Release L2S1", 1.0f, 100.0f, 18.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgSizeL2S1", 0}, "Enhanced Running Avg L2S1", 1.0f, 256.0f, 30.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedRunningAvgWeightL2S1", 0}, "Enhanced Running Avg Weight L2S1", 0.0f, 1.0f, 0.45f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterLengthL2S1", 0}, "Enhanced Max Filter Length L2S1", 1.0f, 512.0f, 40.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedMaxFilterHoldL2S1", 0}, "Enhanced Max Filter Hold L2S1", 0.0f, 10.0f, 0.3f));

    // Onyr max filter.
    list.push_back(std::make_unique<AudioParameterBool>(juce::ParameterID{"isOnyrMaxFilter", 0}, "ONYR Max Filter", false));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"onyrMaxFilterBufferLength", 0}, "ONYR Max Filter Buffer", 8, 512, 30));
    list.push_back(std::make_unique<AudioParameterInt>(juce::ParameterID{"onyrMaxFilterHoldSamples", 0}, "ONYR Max Filter Hold", 1, 256, 1));
    list.push_back(std::make_unique<NonAutomatableParameterBool>(juce::ParameterID{"buff_defense", 0}, "Buffer Defense", true));
}

void addMacroAndMood(ParameterList& list)
{
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_enabled", 0}, "Macro Enabled", false));
    for (int k = 0; k < 4; ++k)
        list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"macro_knob_" + juce::String(k), 0},
                                                             "Macro Knob " + juce::String(k + 1), 0.0f, 1.0f, 0.5f));
    for (int k = 0; k < 4; ++k)
        list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_bipolar_" + juce::String(k), 0},
                                                                "Macro " + juce::String(k + 1) + " Bipolar", true));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_toggle_1", 0}, "Macro Toggle 1", true));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"macro_toggle_2", 0}, "Macro Toggle 2", true));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"mobile_mood_smooth", 0}, "Mood Smooth", false));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"mobile_mood_balanced", 0}, "Mood Balanced", false));
    list.push_back(std::make_unique<MetaAudioParameterBool>(juce::ParameterID{"mobile_mood_aggressive", 0}, "Mood Aggressive", false));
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
            list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{id + "Drive", 0}, name + " Drive", 0.0f, 20.0f, c.drive[n]));
            list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{id + "Reduction", 0}, name + " Reduction", -1.0f, 1.0f, c.reduction[n]));
        }
}

// The pass-2 thresholds of the Onyr, Standard and Enhanced algorithms: the last declarations.
void addPassTwoThresholds(ParameterList& list)
{
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"thresholdLimiter2Slot1", 0}, "Threshold ONYR L2S1", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"standardThresholdL2S1", 0}, "Threshold Standard L2S1", -30.0f, 0.0f, 0.0f));
    list.push_back(std::make_unique<AudioParameterFloat>(juce::ParameterID{"enhancedThresholdL2S1", 0}, "Threshold Enhanced L2S1", -30.0f, 0.0f, 0.0f));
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
    addMacroAndMood(list);
    addDriveReductionPoints(list);
    addPassTwoThresholds(list);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(list.begin(), list.end());
    return layout;
}
