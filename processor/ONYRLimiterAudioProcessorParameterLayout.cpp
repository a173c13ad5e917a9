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

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(list.begin(), list.end());
    return layout;
}
