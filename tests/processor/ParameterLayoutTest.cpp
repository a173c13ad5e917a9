#include "engine/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{

struct Expected
{
    int row;
    const char* identifier;
    int type; // 0 float, 1 int, 2 bool, 3 choice
    bool meta;
    bool automatable;
    const char* name;
    double min, max, interval, skew, defaultValue;
    int choices;
    const char* defaultText;
};

// The parameters as declared, family by family.
const Expected kExpected[] = {
    {0, "input", 0, false, true, "Input", -20.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {1, "output", 0, false, true, "Output", -20.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {2, "demoOutputGain", 0, false, false, "Demo Output Gain", -20.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {3, "demoPlayerEnabled", 2, true, false, "Demo Player Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {4, "drive", 0, false, true, "Drive", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {5, "threshold", 0, false, true, "Threshold", -30.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {6, "ch_link", 0, false, true, "Ch Link", 0.0, 1.0, 0.01, 1.0, 0.0, 0, ""},
    {7, "bypass", 3, false, true, "Bypass", 0.0, 1.0, 1.0, 1.0, 0.0, 2, "in"},
    {8, "limiter_bypass", 2, true, true, "Limiter Bypass", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {9, "tone", 2, false, true, "Tone", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {10, "useMathFunctions", 2, false, true, "Use Math Functions", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {11, "driveReductionScale", 0, false, true, "Drive Reduction Scale", -5.0, 2.0, 0.01, 1.0, 0.0, 0, ""},
    {12, "typeLimiter1Slot1", 3, true, true, "Limiter 1 Type", 0.0, 3.0, 1.0, 1.0, 0.0, 4, "ONYR PASS1"},
    {13, "typeLimiter2Slot1", 3, true, true, "Limiter 2 Type", 0.0, 3.0, 1.0, 1.0, 1.0, 4, "SIMPLE"},
    {14, "safety_enabled", 2, false, true, "Safety Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {15, "safety_attack", 0, false, true, "Safety Attack", 0.0, 5.0, 0.01, 1.0, 0.0001, 0, ""},
    {16, "safety_release", 0, false, true, "Safety Release", 1.0, 500.0, 0.01, 1.0, 20.0, 0, ""},
    {17, "safety_knee", 0, false, true, "Safety Knee", 0.0, 12.0, 0.01, 1.0, 0.0, 0, ""},
    {18, "inputLevelingEnabled", 2, true, true, "Input Leveling Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {19, "inputBlockSize", 1, false, true, "Input Block Size", 16.0, 4096.0, 1.0, 1.0, 64.0, 0, ""},
    {20, "inputOverlap", 1, false, true, "Input Overlap", 16.0, 2048.0, 1.0, 1.0, 16.0, 0, ""},
    {21, "inputPeakSmoother", 0, false, true, "Input Peak Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {22, "inputRmsSmoother", 0, false, true, "Input RMS Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {23, "inputLimiterRelease", 0, false, true, "Input Limiter Release", 0.001, 0.5, 0.01, 1.0, 0.01, 0, ""},
    {24, "inMaxGainDb", 0, false, true, "Input Max Gain", -12.0, 12.0, 0.01, 1.0, 12.0, 0, ""},
    {25, "inMinGainDb", 0, false, true, "Input Min Gain", -12.0, 12.0, 0.01, 1.0, -12.0, 0, ""},
    {26, "inCrestComp", 0, false, true, "Input Crest Compensation", 0.0, 1.0, 0.01, 1.0, 0.35, 0, ""},
    {27, "adaptTargetPercent", 0, false, true, "Adaptive Target %", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {28, "adaptEvalIntervalMs", 0, false, true, "Adaptive Eval Interval", 5.0, 100.0, 0.01, 1.0, 50.0, 0, ""},
    {29, "adaptRampRateDbSec", 0, false, true, "Adaptive Ramp Rate", 0.1, 5.0, 0.01, 1.0, 0.5, 0, ""},
    {30, "adaptVelocityFloor", 0, false, true, "Adaptive Velocity Floor", 0.0, 0.5, 0.01, 1.0, 0.0, 0, ""},
    {31, "adaptMaxDriveDb", 0, false, true, "Adaptive Max Drive", 0.0, 24.0, 0.01, 1.0, 12.0, 0, ""},
    {32, "peakAdaptThreshold", 0, false, true, "Peak Adapt Threshold", 0.8, 1.0, 0.01, 1.0, 1.0, 0, ""},
    {33, "adaptPeakGateMode", 2, false, true, "Peak Gate Clamp Mode", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {34, "adaptBaselineMs", 0, false, true, "Adaptive Baseline", 1000.0, 60000.0, 0.01, 1.0, 5000.0, 0, ""},
    {35, "adaptShortWindowMs", 0, false, true, "Adaptive Short Window", 500.0, 5000.0, 0.01, 1.0, 3000.0, 0, ""},
    {36, "adaptIntegratedWindowMs", 0, false, true, "Adaptive Integrated Window", 10000.0, 120000.0, 0.01, 1.0, 30000.0,
     0, ""},
    {37, "adaptLongWindowMs", 0, false, true, "Adaptive Long Window", 30000.0, 600000.0, 0.01, 1.0, 120000.0, 0, ""},
    {38, "adaptAccelThreshold", 0, false, true, "Adaptive Accel Threshold", 0.0, 5.0, 0.01, 1.0, 1.7, 0, ""},
    {39, "adaptGrEngagementEvals", 1, false, true, "Adaptive GR Evaluation Count", 1.0, 16.0, 1.0, 1.0, 2.0, 0, ""},
    {40, "adaptGrEngagementDb", 0, false, true, "Adaptive GR Threshold", 0.0, 1.0, 0.01, 1.0, 0.07, 0, ""},
    {41, "adaptWeightA1Momentary", 0, false, true, "Adaptive Weight A1 Momentary", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {42, "adaptWeightBRms", 0, false, true, "Adaptive Weight B RMS", 0.0, 2.0, 0.01, 1.0, 0.7, 0, ""},
    {43, "adaptWeightBMomentary", 0, false, true, "Adaptive Weight B Momentary", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {44, "adaptWeightCRms", 0, false, true, "Adaptive Weight C RMS", 0.0, 2.0, 0.01, 1.0, 1.5, 0, ""},
    {45, "adaptWeightCMomentary", 0, false, true, "Adaptive Weight C Momentary", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {46, "adaptShadowAnalysisMode", 3, true, true, "Adaptive Shadow Analysis Mode", 0.0, 1.0, 1.0, 1.0, 1.0, 2, "slow"},
    {47, "outputLevelingEnabled", 2, false, true, "Output Leveling Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {48, "outputBlockSize", 1, false, true, "Output Block Size", 1.0, 4096.0, 1.0, 1.0, 32.0, 0, ""},
    {49, "outputOverlap", 1, false, true, "Output Overlap", 0.0, 2048.0, 1.0, 1.0, 16.0, 0, ""},
    {50, "outputPeakSmoother", 0, false, true, "Output Peak Smoother", 0.0, 1.0, 0.01, 1.0, 0.73, 0, ""},
    {51, "outputRmsSmoother", 0, false, true, "Output RMS Smoother", 0.0, 1.0, 0.01, 1.0, 0.37, 0, ""},
    {52, "outputLimiterRelease", 0, false, true, "Output Limiter Release", 0.001, 0.95, 0.0001, 4.0288053, 0.1, 0, ""},
    {53, "outMaxGainDb", 0, false, true, "Output Max Gain", -12.0, 12.0, 0.01, 1.0, 12.0, 0, ""},
    {54, "outMinGainDb", 0, false, true, "Output Min Gain", -12.0, 12.0, 0.01, 1.0, -12.0, 0, ""},
    {55, "outCrestComp", 0, false, true, "Output Crest Compensation", 0.0, 1.0, 0.01, 1.0, 0.8, 0, ""},
    {56, "softSafetyAlgorithm", 1, false, true, "Soft Safety Algorithm", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {57, "softSafetyPeakSmootherMVP2", 0, false, true, "Soft Safety MVP2 Peak Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0,
     ""},
    {58, "softSafetyRmsSmootherMVP2", 0, false, true, "Soft Safety MVP2 RMS Smoother", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {59, "softSafetyLimiterReleaseMVP2", 0, false, true, "Soft Safety MVP2 Limiter Release", 0.001, 0.95, 0.0001,
     4.0288053, 0.01, 0, ""},
    {60, "softSafetyReferenceMode", 1, false, true, "Soft Safety Reference Mode", 0.0, 2.0, 1.0, 1.0, 2.0, 0, ""},
    {61, "softSafetyDeadband", 0, false, true, "Soft Safety Deadband", 0.0, 6.0, 0.01, 1.0, 0.0, 0, ""},
    {62, "softSafetyHoldMs", 0, false, true, "Soft Safety Hold", 0.0, 200.0, 0.01, 1.0, 0.0, 0, ""},
    {63, "softSafetyLookaheadMs", 0, false, true, "Soft Safety Lookahead", 0.0, 5.0, 0.01, 1.0, 0.0, 0, ""},
    {64, "softSafetyCrestBias", 0, false, true, "Soft Safety Crest Bias", 0.5, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {65, "softSafetyExploitAmount", 0, false, true, "Soft Safety Exploit", 0.0, 1.0, 0.01, 1.0, 0.0, 0, ""},
    {66, "frequency_response", 0, false, true, "Frequency Response", 0.0, 1.0, 0.01, 1.0, 0.3, 0, ""},
    {67, "reconstruction_freq_power", 0, false, true, "Recon K Pow", 0.0, 2.0, 0.01, 1.0, 1.0, 0, ""},
    {68, "reconstruction_method", 3, true, true, "Recon Method", 0.0, 4.0, 1.0, 1.0, 1.0, 5, "Weighted"},
    {69, "tone_balance", 0, false, true, "Tone Balance", -1.0, 1.0, 0.01, 1.0, 0.48, 0, ""},
    {70, "freq_attack_scale", 0, false, true, "Freq Atk Scale", 0.0, 1.0, 0.01, 1.0, 0.05, 0, ""},
    {71, "freq_release_scale", 0, false, true, "Freq Rel Scale", 0.0, 1.0, 0.01, 1.0, 0.05, 0, ""},
    {72, "attackReleaseScaleNew", 2, false, true, "Attack Release Scale New", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    // The limiter pass, max-filter, macro, mood, drive-reduction point and pass-2 threshold parameters.
    {73, "enabledSimpleLimiter1Slot1", 2, false, true, "Enabled Simple L1S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {74, "kneeWidthSimpleLimiter1Slot1", 0, false, true, "Knee Width Simple L1S1", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {75, "attackSimpleLimiter1Slot1", 0, false, true, "Attack Simple L1S1", 0.001, 5.0, 0.01, 1.0, 0.02, 0, ""},
    {76, "releaseSimpleLimiter1Slot1", 0, false, true, "Release Simple L1S1", 1.0, 500.0, 0.01, 1.0, 40.0, 0, ""},
    {77, "lookaheadSimpleLimiter1Slot1", 0, false, true, "Lookahead Simple L1S1", 0.001, 15.0, 0.01, 1.0, 0.3, 0, ""},
    {78, "enabledSimpleLimiter2Slot1", 2, false, true, "Enabled Simple L2S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {79, "thresholdSimpleLimiter2Slot1", 0, false, true, "Threshold Simple L2S1", -30.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {80, "kneeWidthSimpleLimiter2Slot1", 0, false, true, "Knee Width Simple L2S1", 0.0, 20.0, 0.01, 1.0, 10.0, 0, ""},
    {81, "attackSimpleLimiter2Slot1", 0, false, true, "Attack Simple L2S1", 0.001, 5.0, 0.01, 1.0, 0.02, 0, ""},
    {82, "releaseSimpleLimiter2Slot1", 0, false, true, "Release Simple L2S1", 1.0, 500.0, 0.01, 1.0, 20.0, 0, ""},
    {83, "lookaheadSimpleLimiter2Slot1", 0, false, true, "Lookahead Simple L2S1", 0.001, 15.0, 0.01, 1.0, 0.68, 0, ""},
    {84, "attackLimiter1Slot1", 0, false, true, "Attack L1S1", 0.001, 5.0, 0.01, 1.0, 0.02, 0, ""},
    {85, "releaseLimiter1Slot1", 0, false, true, "Release L1S1", 1.0, 500.0, 0.01, 1.0, 20.0, 0, ""},
    {86, "lookaheadLimiter1Slot1", 0, false, true, "Lookahead L1S1", 0.001, 15.0, 0.01, 1.0, 0.68, 0, ""},
    {87, "maxFilterEnableLimiter1Slot1", 2, false, true, "Max Filter L1S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {88, "maxFilterCutoffLimiter1Slot1", 0, false, true, "Max Filter Cutoff L1S1", 50.0, 20000.0, 0.01, 1.0, 10000.0, 0,
     ""},
    {89, "maxFilterSlopeLimiter1Slot1", 0, false, true, "Max Filter Slope L1S1", 6.0, 48.0, 0.01, 1.0, 18.0, 0, ""},
    {90, "attackLimiter2Slot1", 0, false, true, "Attack L2S1", 0.001, 5.0, 0.01, 1.0, 0.001, 0, ""},
    {91, "releaseLimiter2Slot1", 0, false, true, "Release L2S1", 1.0, 500.0, 0.01, 1.0, 20.0, 0, ""},
    {92, "lookaheadLimiter2Slot1", 0, false, true, "Lookahead L2S1", 0.001, 15.0, 0.01, 1.0, 0.68, 0, ""},
    {93, "maxFilterEnableLimiter2Slot1", 2, false, true, "Max Filter L2S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {94, "maxFilterCutoffLimiter2Slot1", 0, false, true, "Max Filter Cutoff L2S1", 50.0, 20000.0, 0.01, 1.0, 10000.0, 0,
     ""},
    {95, "maxFilterSlopeLimiter2Slot1", 0, false, true, "Max Filter Slope L2S1", 6.0, 48.0, 0.01, 1.0, 18.0, 0, ""},
    {96, "standardLookaheadL1S1", 0, false, true, "Standard Lookahead L1S1", 0.001, 15.0, 0.01, 1.0, 1.2, 0, ""},
    {97, "standardAttackL1S1", 0, false, true, "Standard Attack L1S1", 0.001, 5.0, 0.01, 1.0, 0.16, 0, ""},
    {98, "standardReleaseL1S1", 0, false, true, "Standard Release L1S1", 1.0, 100.0, 0.01, 1.0, 9.0, 0, ""},
    {99, "standardSmoothAmountL1S1", 0, false, true, "Standard Smooth L1S1", 0.0, 1.0, 0.01, 1.0, 0.1, 0, ""},
    {100, "standardAutoEnvTransL1S1", 0, false, true, "Standard Auto Env Trans L1S1", 1.0, 50.0, 0.01, 1.0, 18.0, 0,
     ""},
    {101, "standardAutoEnvEnabledL1S1", 2, false, true, "Standard Auto Attack L1S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {102, "standardAutoReleaseEnabledL1S1", 2, false, true, "Standard Auto Release L1S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0,
     ""},
    {103, "standardAutoEnvModeL1S1", 3, false, true, "Standard Auto Env Mode L1S1", 0.0, 1.0, 1.0, 1.0, 1.0, 2,
     "POST_IN"},
    {104, "standardLookaheadL2S1", 0, false, true, "Standard Lookahead L2S1", 0.001, 15.0, 0.01, 1.0, 1.2, 0, ""},
    {105, "standardAttackL2S1", 0, false, true, "Standard Attack L2S1", 0.001, 5.0, 0.01, 1.0, 0.16, 0, ""},
    {106, "standardReleaseL2S1", 0, false, true, "Standard Release L2S1", 1.0, 100.0, 0.01, 1.0, 9.0, 0, ""},
    {107, "standardSmoothAmountL2S1", 0, false, true, "Standard Smooth L2S1", 0.0, 1.0, 0.01, 1.0, 0.5, 0, ""},
    {108, "standardAutoEnvTransL2S1", 0, false, true, "Standard Auto Env Trans L2S1", 1.0, 50.0, 0.01, 1.0, 10.0, 0,
     ""},
    {109, "standardAutoEnvEnabledL2S1", 2, false, true, "Standard Auto Attack L2S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {110, "standardAutoReleaseEnabledL2S1", 2, false, true, "Standard Auto Release L2S1", 0.0, 1.0, 1.0, 1.0, 0.0, 0,
     ""},
    {111, "standardAutoEnvModeL2S1", 3, false, true, "Standard Auto Env Mode L2S1", 0.0, 1.0, 1.0, 1.0, 0.0, 2,
     "PRE_IN"},
    {112, "enhancedLookaheadL1S1", 0, false, true, "Enhanced Lookahead L1S1", 0.001, 15.0, 0.01, 1.0, 0.62, 0, ""},
    {113, "enhancedAttackL1S1", 0, false, true, "Enhanced Attack L1S1", 0.001, 5.0, 0.01, 1.0, 0.3, 0, ""},
    {114, "enhancedReleaseL1S1", 0, false, true, "Enhanced Release L1S1", 1.0, 100.0, 0.01, 1.0, 18.0, 0, ""},
    {115, "enhancedRunningAvgSizeL1S1", 0, false, true, "Enhanced Running Avg L1S1", 1.0, 256.0, 0.01, 1.0, 30.0, 0,
     ""},
    {116, "enhancedRunningAvgWeightL1S1", 0, false, true, "Enhanced Running Avg Weight L1S1", 0.0, 1.0, 0.01, 1.0, 0.45,
     0, ""},
    {117, "enhancedMaxFilterLengthL1S1", 0, false, true, "Enhanced Max Filter Length L1S1", 1.0, 512.0, 0.01, 1.0, 40.0,
     0, ""},
    {118, "enhancedMaxFilterHoldL1S1", 0, false, true, "Enhanced Max Filter Hold L1S1", 0.0, 10.0, 0.01, 1.0, 0.3, 0,
     ""},
    {119, "enhancedLookaheadL2S1", 0, false, true, "Enhanced Lookahead L2S1", 0.001, 15.0, 0.01, 1.0, 0.62, 0, ""},
    {120, "enhancedAttackL2S1", 0, false, true, "Enhanced Attack L2S1", 0.001, 5.0, 0.01, 1.0, 0.3, 0, ""},
    {121, "enhancedReleaseL2S1", 0, false, true, "Enhanced Release L2S1", 1.0, 100.0, 0.01, 1.0, 18.0, 0, ""},
    {122, "enhancedRunningAvgSizeL2S1", 0, false, true, "Enhanced Running Avg L2S1", 1.0, 256.0, 0.01, 1.0, 30.0, 0,
     ""},
    {123, "enhancedRunningAvgWeightL2S1", 0, false, true, "Enhanced Running Avg Weight L2S1", 0.0, 1.0, 0.01, 1.0, 0.45,
     0, ""},
    {124, "enhancedMaxFilterLengthL2S1", 0, false, true, "Enhanced Max Filter Length L2S1", 1.0, 512.0, 0.01, 1.0, 40.0,
     0, ""},
    {125, "enhancedMaxFilterHoldL2S1", 0, false, true, "Enhanced Max Filter Hold L2S1", 0.0, 10.0, 0.01, 1.0, 0.3, 0,
     ""},
    {126, "isOnyrMaxFilter", 2, false, true, "ONYR Max Filter", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {127, "onyrMaxFilterBufferLength", 1, false, true, "ONYR Max Filter Buffer", 8.0, 512.0, 1.0, 1.0, 30.0, 0, ""},
    {128, "onyrMaxFilterHoldSamples", 1, false, true, "ONYR Max Filter Hold", 1.0, 256.0, 1.0, 1.0, 1.0, 0, ""},
    {129, "buff_defense", 2, false, false, "Buffer Defense", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {130, "fft_attack", 3, false, false, "FFT Attack", 0.0, 7.0, 1.0, 1.0, 1.0, 8, "10ms"},
    {131, "fft_release", 3, false, false, "FFT Release", 0.0, 10.0, 1.0, 1.0, 1.0, 11, "50ms"},
    {132, "fft_size", 3, false, false, "FFT Size", 0.0, 4.0, 1.0, 1.0, 0.0, 5, "1024"},
    {133, "window_type", 3, false, false, "Window Type", 0.0, 7.0, 1.0, 1.0, 2.0, 8, "Hann"},
    {134, "fft_averaging", 3, false, false, "FFT Averaging", 0.0, 7.0, 1.0, 1.0, 1.0, 8, "0.1"},
    {135, "fft_hold", 0, false, false, "FFT Hold", 0.0, 1000.0, 0.01, 1.0, 0.0, 0, ""},
    {136, "spectrogram_fft_size", 3, false, false, "Spectrogram FFT Size", 0.0, 1.0, 1.0, 1.0, 0.0, 2, "1024"},
    {137, "spectrogram_window_type", 3, false, false, "Spectrogram Window Type", 0.0, 7.0, 1.0, 1.0, 2.0, 8, "Hann"},
    {138, "spectrogram_averaging", 3, false, false, "Spectrogram Averaging", 0.0, 7.0, 1.0, 1.0, 3.0, 8, "0.3"},
    {139, "spectrogram_release", 3, false, false, "Spectrogram Release", 0.0, 10.0, 1.0, 1.0, 1.0, 11, "50ms"},
    {140, "spectrogram_history", 3, false, false, "Spectrogram History", 0.0, 13.0, 1.0, 1.0, 10.0, 14, "360"},
    {141, "spectrogram_slices", 3, false, false, "Spectrogram Slices", 0.0, 10.0, 1.0, 1.0, 5.0, 11, "160"},
    {142, "spectrogram_fade", 3, false, false, "Spectrogram Fade", 0.0, 15.0, 1.0, 1.0, 15.0, 16, "100%"},
    {143, "spectrogram_intensity", 3, false, false, "Spectrogram Intensity", 0.0, 6.0, 1.0, 1.0, 6.0, 7, "100%"},
    {144, "spectrogram_projection", 3, false, false, "Spectrogram Projection", 0.0, 1.0, 1.0, 1.0, 1.0, 2, "True 3D"},
    {145, "spectrogram_placement", 3, false, false, "Spectrogram Placement", 0.0, 3.0, 1.0, 1.0, 0.0, 4,
     "Envelope Grid"},
    {146, "spectrogram_yaw", 0, false, false, "Spectrogram Yaw", -180.0, 180.0, 0.01, 1.0, -60.0, 0, ""},
    {147, "spectrogram_pitch", 0, false, false, "Spectrogram Pitch", -180.0, 180.0, 0.01, 1.0, 25.0, 0, ""},
    {148, "spectrogram_roll", 0, false, false, "Spectrogram Roll", 0.0, 360.0, 0.01, 1.0, 0.0, 0, ""},
    {149, "spectrogram_depth", 0, false, false, "Spectrogram Depth", 0.0, 540.0, 0.01, 1.0, 320.0, 0, ""},
    {150, "spectrogram_perspective", 0, false, false, "Spectrogram Perspective", 0.5, 2.5, 0.01, 1.0, 1.15, 0, ""},
    {151, "spectrogram_db_floor", 3, false, false, "Spectrogram dB Floor", 0.0, 4.0, 1.0, 1.0, 3.0, 5, "-100"},
    {152, "polar_sample_yaw", 0, false, false, "Polar Sample Yaw", -180.0, 180.0, 0.01, 1.0, 0.0, 0, ""},
    {153, "polar_sample_pitch", 0, false, false, "Polar Sample Pitch", -180.0, 180.0, 0.01, 1.0, 18.0, 0, ""},
    {154, "polar_sample_roll", 0, false, false, "Polar Sample Roll", 0.0, 360.0, 0.01, 1.0, 0.0, 0, ""},
    {155, "polar_sample_perspective", 0, false, false, "Polar Sample Perspective", 0.5, 2.5, 0.01, 1.0, 1.15, 0, ""},
    {156, "polar_sample_3d", 2, false, false, "Polar Sample 3D", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {157, "windowWidth", 0, false, false, "Window Width", 760.0, 1100.0, 0.01, 1.0, 760.0, 0, ""},
    {158, "windowHeight", 0, false, false, "Window Height", 650.0, 800.0, 0.01, 1.0, 650.0, 0, ""},
    {159, "party_mode", 0, false, false, "Party Mode", 0.0, 1.0, 0.01, 1.0, 1.0, 0, ""},
    {160, "controlPanelWidthIncrement", 3, true, false, "Control Panel Width", 0.0, 5.0, 1.0, 1.0, 1.0, 6, "330"},
    {161, "yAxisRange", 3, false, false, "Y-Axis Range", 0.0, 4.0, 1.0, 1.0, 4.0, 5, "-100"},
    {162, "waveform_y_range", 0, false, false, "Waveform Y Range", 0.0, 9.0, 0.01, 1.0, 2.0, 0, ""},
    {163, "waveformInputRaw", 2, false, false, "Waveform Input Raw", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {164, "waveformOutput", 2, false, false, "Waveform Output", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {165, "waveformGainReduction", 2, false, false, "Waveform Gain Reduction", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {166, "waveformON", 2, false, false, "Waveform Graph ON", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {167, "tooltip_enabled", 2, false, false, "Tooltip Enabled", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {168, "onboarding_completed", 2, false, false, "Onboarding Completed", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {169, "arrow_meter", 2, false, false, "Arrow Meter Toggle", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {170, "loudnessMeterEnabled", 2, true, true, "Loudness Meter Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {171, "editor_mode", 3, true, false, "Editor Mode", 0.0, 2.0, 1.0, 1.0, 0.0, 3, "Advanced"},
    {172, "macro_enabled", 2, true, true, "Macro Enabled", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {173, "macro_knob_0", 0, false, true, "Macro Knob 1", 0.0, 1.0, 0.01, 1.0, 0.5, 0, ""},
    {174, "macro_knob_1", 0, false, true, "Macro Knob 2", 0.0, 1.0, 0.01, 1.0, 0.5, 0, ""},
    {175, "macro_knob_2", 0, false, true, "Macro Knob 3", 0.0, 1.0, 0.01, 1.0, 0.5, 0, ""},
    {176, "macro_knob_3", 0, false, true, "Macro Knob 4", 0.0, 1.0, 0.01, 1.0, 0.5, 0, ""},
    {177, "macro_bipolar_0", 2, true, true, "Macro 1 Bipolar", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {178, "macro_bipolar_1", 2, true, true, "Macro 2 Bipolar", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {179, "macro_bipolar_2", 2, true, true, "Macro 3 Bipolar", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {180, "macro_bipolar_3", 2, true, true, "Macro 4 Bipolar", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {181, "macro_toggle_1", 2, true, true, "Macro Toggle 1", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {182, "macro_toggle_2", 2, true, true, "Macro Toggle 2", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {183, "mobile_mood_smooth", 2, true, true, "Mood Smooth", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {184, "mobile_mood_balanced", 2, true, true, "Mood Balanced", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {185, "mobile_mood_aggressive", 2, true, true, "Mood Aggressive", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {186, "stereoButton", 2, false, false, "Stereo Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {187, "leftButton", 2, false, false, "Left Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {188, "rightButton", 2, false, false, "Right Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {189, "midButton", 2, false, false, "Mid Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {190, "sidesButton", 2, false, false, "Sides Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {191, "lissajousButton", 2, false, false, "Lissajous Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {192, "polarSampleButton", 2, false, false, "Polar Sample Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {193, "polarLevelButton", 2, false, false, "Polar Level Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {194, "spectrumButton", 2, false, false, "Spectrum Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {195, "spectrogramButton", 2, false, false, "Spectrogram Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {196, "waveformGraphButton", 2, false, false, "Waveform Graph Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {197, "meteringWindowButton", 2, false, false, "Metering Window Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {198, "loudnessWindowButton", 2, false, false, "Loudness Window Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {199, "mobilePreviewButton", 2, true, false, "Mobile Preview Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {200, "nav1_button", 2, true, false, "Nav 1 Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {201, "nav2_button", 2, true, false, "Nav 2 Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {202, "nav3_button", 2, true, false, "Nav 3 Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {203, "nav4_button", 2, true, false, "Nav 4 Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {204, "nav5_button", 2, true, false, "Nav 5 Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {205, "nav6_button", 2, true, false, "TEST", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {206, "nav7_button", 2, true, false, "Help Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {207, "nav8_button", 2, true, false, "Meter Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {208, "right_column_open", 2, true, false, "Right Column Open", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {209, "graph_inspector_active", 2, true, false, "Graph Inspector Active", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {210, "nav10_button", 2, true, false, "Crossfeed Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {211, "nav9_button", 2, true, false, "EQ Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {212, "nav11_button", 2, true, false, "PostDSPEQ Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {213, "globalNavButton", 2, false, false, "Global Button", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {214, "pass2NavButton", 2, true, false, "Pass 2 Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {215, "autoNavButton", 2, true, false, "Auto Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {216, "safetyNavButton", 2, true, false, "Safety Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {217, "accountButton", 2, false, false, "Account Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {218, "reserveTestButton", 2, false, true, "Reserve Test Button", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {219, "reserveStereoMode", 3, false, true, "Reserve Stereo Mode", 0.0, 2.0, 1.0, 1.0, 0.0, 3, "STEREO"},
    {220, "bgAnimationPaused", 2, false, false, "Background Animation Paused", 0.0, 1.0, 1.0, 1.0, 1.0, 0, ""},
    {221, "backgroundStyle", 3, false, false, "Background Style", 0.0, 26.0, 1.0, 1.0, 0.0, 27, "Orbs"},
    {222, "force_reset", 2, true, false, "Force Reset", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {223, "reset_level", 3, false, false, "Reset Level", 0.0, 3.0, 1.0, 1.0, 1.0, 4, "Minimal"},
    {224, "input_lock", 2, false, true, "Input Gain Lock", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {225, "output_lock", 2, false, true, "Output Gain Lock", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {226, "drive_lock", 2, false, true, "Drive Lock", 0.0, 1.0, 1.0, 1.0, 0.0, 0, ""},
    {227, "factory_drive_mode", 3, true, false, "Factory Preset Drive", 0.0, 2.0, 1.0, 1.0, 1.0, 3, "Neutral"},
    {228, "htProfile0DriveDb", 0, true, true, "Profile 1 Drive dB", -1.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {229, "htProfile1DriveDb", 0, true, true, "Profile 2 Drive dB", -1.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {230, "onyrPass1Point0Drive", 0, false, true, "ONYR P1 Point 0 Drive", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {231, "onyrPass1Point0Reduction", 0, false, true, "ONYR P1 Point 0 Reduction", -1.0, 1.0, 0.01, 1.0, 0.24, 0, ""},
    {232, "onyrPass1Point1Drive", 0, false, true, "ONYR P1 Point 1 Drive", 0.0, 20.0, 0.01, 1.0, 4.0, 0, ""},
    {233, "onyrPass1Point1Reduction", 0, false, true, "ONYR P1 Point 1 Reduction", -1.0, 1.0, 0.01, 1.0, 0.05, 0, ""},
    {234, "onyrPass1Point2Drive", 0, false, true, "ONYR P1 Point 2 Drive", 0.0, 20.0, 0.01, 1.0, 8.0, 0, ""},
    {235, "onyrPass1Point2Reduction", 0, false, true, "ONYR P1 Point 2 Reduction", -1.0, 1.0, 0.01, 1.0, 0.12, 0, ""},
    {236, "onyrPass1Point3Drive", 0, false, true, "ONYR P1 Point 3 Drive", 0.0, 20.0, 0.01, 1.0, 12.0, 0, ""},
    {237, "onyrPass1Point3Reduction", 0, false, true, "ONYR P1 Point 3 Reduction", -1.0, 1.0, 0.01, 1.0, 0.19, 0, ""},
    {238, "onyrPass1Point4Drive", 0, false, true, "ONYR P1 Point 4 Drive", 0.0, 20.0, 0.01, 1.0, 16.0, 0, ""},
    {239, "onyrPass1Point4Reduction", 0, false, true, "ONYR P1 Point 4 Reduction", -1.0, 1.0, 0.01, 1.0, 0.51, 0, ""},
    {240, "onyrPass1Point5Drive", 0, false, true, "ONYR P1 Point 5 Drive", 0.0, 20.0, 0.01, 1.0, 20.0, 0, ""},
    {241, "onyrPass1Point5Reduction", 0, false, true, "ONYR P1 Point 5 Reduction", -1.0, 1.0, 0.01, 1.0, 0.68, 0, ""},
    {242, "simplePoint0Drive", 0, false, true, "Simple Point 0 Drive", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {243, "simplePoint0Reduction", 0, false, true, "Simple Point 0 Reduction", -1.0, 1.0, 0.01, 1.0, 0.34, 0, ""},
    {244, "simplePoint1Drive", 0, false, true, "Simple Point 1 Drive", 0.0, 20.0, 0.01, 1.0, 4.0, 0, ""},
    {245, "simplePoint1Reduction", 0, false, true, "Simple Point 1 Reduction", -1.0, 1.0, 0.01, 1.0, -0.21, 0, ""},
    {246, "simplePoint2Drive", 0, false, true, "Simple Point 2 Drive", 0.0, 20.0, 0.01, 1.0, 6.0, 0, ""},
    {247, "simplePoint2Reduction", 0, false, true, "Simple Point 2 Reduction", -1.0, 1.0, 0.01, 1.0, -0.38, 0, ""},
    {248, "simplePoint3Drive", 0, false, true, "Simple Point 3 Drive", 0.0, 20.0, 0.01, 1.0, 11.0, 0, ""},
    {249, "simplePoint3Reduction", 0, false, true, "Simple Point 3 Reduction", -1.0, 1.0, 0.01, 1.0, -0.41, 0, ""},
    {250, "simplePoint4Drive", 0, false, true, "Simple Point 4 Drive", 0.0, 20.0, 0.01, 1.0, 16.0, 0, ""},
    {251, "simplePoint4Reduction", 0, false, true, "Simple Point 4 Reduction", -1.0, 1.0, 0.01, 1.0, 0.12, 0, ""},
    {252, "simplePoint5Drive", 0, false, true, "Simple Point 5 Drive", 0.0, 20.0, 0.01, 1.0, 20.0, 0, ""},
    {253, "simplePoint5Reduction", 0, false, true, "Simple Point 5 Reduction", -1.0, 1.0, 0.01, 1.0, 0.23, 0, ""},
    {254, "standardPoint0Drive", 0, false, true, "Standard Point 0 Drive", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {255, "standardPoint0Reduction", 0, false, true, "Standard Point 0 Reduction", -1.0, 1.0, 0.01, 1.0, 0.78, 0, ""},
    {256, "standardPoint1Drive", 0, false, true, "Standard Point 1 Drive", 0.0, 20.0, 0.01, 1.0, 4.0, 0, ""},
    {257, "standardPoint1Reduction", 0, false, true, "Standard Point 1 Reduction", -1.0, 1.0, 0.01, 1.0, -0.05, 0, ""},
    {258, "standardPoint2Drive", 0, false, true, "Standard Point 2 Drive", 0.0, 20.0, 0.01, 1.0, 8.0, 0, ""},
    {259, "standardPoint2Reduction", 0, false, true, "Standard Point 2 Reduction", -1.0, 1.0, 0.01, 1.0, -0.57, 0, ""},
    {260, "standardPoint3Drive", 0, false, true, "Standard Point 3 Drive", 0.0, 20.0, 0.01, 1.0, 12.0, 0, ""},
    {261, "standardPoint3Reduction", 0, false, true, "Standard Point 3 Reduction", -1.0, 1.0, 0.01, 1.0, -0.74, 0, ""},
    {262, "standardPoint4Drive", 0, false, true, "Standard Point 4 Drive", 0.0, 20.0, 0.01, 1.0, 16.0, 0, ""},
    {263, "standardPoint4Reduction", 0, false, true, "Standard Point 4 Reduction", -1.0, 1.0, 0.01, 1.0, -0.45, 0, ""},
    {264, "standardPoint5Drive", 0, false, true, "Standard Point 5 Drive", 0.0, 20.0, 0.01, 1.0, 20.0, 0, ""},
    {265, "standardPoint5Reduction", 0, false, true, "Standard Point 5 Reduction", -1.0, 1.0, 0.01, 1.0, -0.3, 0, ""},
    {266, "enhancedPoint0Drive", 0, false, true, "Enhanced Point 0 Drive", 0.0, 20.0, 0.01, 1.0, 0.0, 0, ""},
    {267, "enhancedPoint0Reduction", 0, false, true, "Enhanced Point 0 Reduction", -1.0, 1.0, 0.01, 1.0, 0.98, 0, ""},
    {268, "enhancedPoint1Drive", 0, false, true, "Enhanced Point 1 Drive", 0.0, 20.0, 0.01, 1.0, 4.0, 0, ""},
    {269, "enhancedPoint1Reduction", 0, false, true, "Enhanced Point 1 Reduction", -1.0, 1.0, 0.01, 1.0, 0.24, 0, ""},
    {270, "enhancedPoint2Drive", 0, false, true, "Enhanced Point 2 Drive", 0.0, 20.0, 0.01, 1.0, 8.0, 0, ""},
    {271, "enhancedPoint2Reduction", 0, false, true, "Enhanced Point 2 Reduction", -1.0, 1.0, 0.01, 1.0, -0.05, 0, ""},
    {272, "enhancedPoint3Drive", 0, false, true, "Enhanced Point 3 Drive", 0.0, 20.0, 0.01, 1.0, 12.0, 0, ""},
    {273, "enhancedPoint3Reduction", 0, false, true, "Enhanced Point 3 Reduction", -1.0, 1.0, 0.01, 1.0, 0.02, 0, ""},
    {274, "enhancedPoint4Drive", 0, false, true, "Enhanced Point 4 Drive", 0.0, 20.0, 0.01, 1.0, 15.0, 0, ""},
    {275, "enhancedPoint4Reduction", 0, false, true, "Enhanced Point 4 Reduction", -1.0, 1.0, 0.01, 1.0, 0.29, 0, ""},
    {276, "enhancedPoint5Drive", 0, false, true, "Enhanced Point 5 Drive", 0.0, 20.0, 0.01, 1.0, 20.0, 0, ""},
    {277, "enhancedPoint5Reduction", 0, false, true, "Enhanced Point 5 Reduction", -1.0, 1.0, 0.01, 1.0, 0.43, 0, ""},
    {278, "thresholdLimiter2Slot1", 0, false, true, "Threshold ONYR L2S1", -30.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {279, "standardThresholdL2S1", 0, false, true, "Threshold Standard L2S1", -30.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
    {280, "enhancedThresholdL2S1", 0, false, true, "Threshold Enhanced L2S1", -30.0, 0.0, 0.01, 1.0, 0.0, 0, ""},
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                byId[ranged->getParameterID()] = ranged;
    }

    juce::RangedAudioParameter* find(const char* id)
    {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    std::map<juce::String, juce::RangedAudioParameter*> byId;
};

int typeOf(juce::RangedAudioParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr)
        return 0;
    if (dynamic_cast<juce::AudioParameterInt*>(p) != nullptr)
        return 1;
    if (dynamic_cast<juce::AudioParameterBool*>(p) != nullptr)
        return 2;
    if (dynamic_cast<juce::AudioParameterChoice*>(p) != nullptr)
        return 3;
    return -1;
}

/** The value a freshly built parameter holds (not snapped to the grid). */
float heldValue(juce::RangedAudioParameter* p)
{
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(p))
        return f->get();
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(p))
        return static_cast<float>(i->get());
    if (auto* b = dynamic_cast<juce::AudioParameterBool*>(p))
        return b->get() ? 1.0f : 0.0f;
    if (auto* c = dynamic_cast<juce::AudioParameterChoice*>(p))
        return static_cast<float>(c->getIndex());
    return std::nanf("");
}

} // namespace

TEST_F(ParameterLayoutTest, EveryParameterIsDeclaredAsSpecifiedAndMirroredByItsEngineRow)
{
    for (const auto& e : kExpected)
    {
        SCOPED_TRACE(e.identifier);
        auto* p = find(e.identifier);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(typeOf(p), e.type);
        EXPECT_EQ(p->isMetaParameter(), e.meta);
        EXPECT_EQ(p->isAutomatable(), e.automatable);
        EXPECT_EQ(p->getName(100), juce::String(e.name));
        EXPECT_EQ(p->getLabel(), juce::String());
        EXPECT_EQ(p->getVersionHint(), 0);
        EXPECT_EQ(p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_FALSE(p->isOrientationInverted());

        const auto& range = p->getNormalisableRange();
        const float def = heldValue(p);
        EXPECT_FLOAT_EQ(range.start, static_cast<float>(e.min));
        EXPECT_FLOAT_EQ(range.end, static_cast<float>(e.max));
        EXPECT_FLOAT_EQ(range.interval, static_cast<float>(e.interval));
        EXPECT_FLOAT_EQ(range.skew, static_cast<float>(e.skew));
        EXPECT_FALSE(range.symmetricSkew);
        EXPECT_NEAR(def, static_cast<float>(e.defaultValue), 1e-6f);
        if (e.type == 3)
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(p);
            EXPECT_EQ(choice->choices.size(), e.choices);
            EXPECT_EQ(choice->getCurrentChoiceName(), juce::String(e.defaultText));
        }

        // The engine row: same identifier, tree 0, same type, same range and default.
        const auto& row = onyr_param_table[e.row];
        EXPECT_STREQ(row.identifier, e.identifier);
        EXPECT_EQ(row.tree, ONYR_TREE_MAIN);
        EXPECT_EQ(row.type, e.type);
        EXPECT_EQ(onyr_param_find(e.identifier), e.row);
        const bool releaseWithoutRange =
            e.row == ONYR_PARAM_outputLimiterRelease || e.row == ONYR_PARAM_softSafetyLimiterReleaseMVP2;
        const bool weightWithoutDefault =
            e.row >= ONYR_PARAM_adaptWeightA1Momentary && e.row <= ONYR_PARAM_adaptWeightCMomentary;
        if (e.type == 0 || e.type == 1)
        {
            if (releaseWithoutRange)
            {
                EXPECT_EQ(row.min, ONYR_PARAM_NONE);
                EXPECT_EQ(row.max, ONYR_PARAM_NONE);
            }
            else
            {
                EXPECT_EQ(row.min, e.min);
                EXPECT_EQ(row.max, e.max);
                EXPECT_EQ(static_cast<float>(row.min), range.start);
                EXPECT_EQ(static_cast<float>(row.max), range.end);
            }
        }
        else
        {
            EXPECT_EQ(row.min, ONYR_PARAM_NONE);
            EXPECT_EQ(row.max, ONYR_PARAM_NONE);
        }
        // View rows that the engine table carries without a default, and two navigation buttons
        // whose table default (on) differs from the declaration (off).
        const bool viewRowWithoutDefault = e.row >= ONYR_PARAM_fft_attack && e.row <= ONYR_PARAM_htProfile1DriveDb
                                           && row.defaultValue == ONYR_PARAM_NONE;
        const bool navigationDefaultDiffers = e.row == ONYR_PARAM_nav10_button || e.row == ONYR_PARAM_nav11_button;
        if (releaseWithoutRange || weightWithoutDefault || viewRowWithoutDefault)
            EXPECT_EQ(row.defaultValue, ONYR_PARAM_NONE);
        else if (navigationDefaultDiffers)
            EXPECT_EQ(row.defaultValue, 1.0);
        else
        {
            EXPECT_EQ(row.defaultValue, e.defaultValue);
            EXPECT_NEAR(static_cast<float>(row.defaultValue), def, 1e-6f);
        }
    }
}

TEST_F(ParameterLayoutTest, DeclarationOrderFollowsTheEngineRows)
{
    auto layoutParameters = processor->getMainTree().state;
    int previousRow = -1;
    int count = 0;
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const int row = onyr_param_find(ranged->getParameterID().toRawUTF8());
        if (row < 0 || onyr_param_table[row].tree != ONYR_TREE_MAIN)
            continue;
        EXPECT_GT(row, previousRow) << ranged->getParameterID();
        previousRow = row;
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(std::size(kExpected)));
}

TEST_F(ParameterLayoutTest, SkewedReleasesPlaceEightTenthsAtTheMiddle)
{
    for (const char* id : {"outputLimiterRelease", "softSafetyLimiterReleaseMVP2"})
    {
        auto* p = find(id);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->convertFrom0to1(0.5f), 0.8f, 1e-4f) << id;
        EXPECT_FLOAT_EQ(p->convertFrom0to1(0.0f), 0.001f) << id;
        EXPECT_FLOAT_EQ(p->convertFrom0to1(1.0f), 0.95f) << id;
        EXPECT_EQ(p->getText(p->getValue(), 20).fromFirstOccurrenceOf(".", false, false).length(), 4) << id;
    }
    auto* output = find("outputLimiterRelease");
    auto* input = find("inputLimiterRelease");
    EXPECT_NEAR(output->getNormalisableRange().convertTo0to1(heldValue(output)), std::pow(0.099f / 0.949f, 4.0288053f),
                1e-6f);
    EXPECT_NEAR(input->getNormalisableRange().convertTo0to1(heldValue(input)), 0.009f / 0.499f, 1e-6f);
}

TEST_F(ParameterLayoutTest, DefaultsOffTheGridHoldUntilTheFirstNormalisedWrite)
{
    auto* attack = dynamic_cast<juce::AudioParameterFloat*>(find("safety_attack"));
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->get(), 0.0001f);
    attack->setValueNotifyingHost(attack->convertTo0to1(0.0001f));
    EXPECT_FLOAT_EQ(attack->get(), 0.0f);

    auto* bypass = dynamic_cast<juce::AudioParameterChoice*>(find("bypass"));
    ASSERT_NE(bypass, nullptr);
    // A host lists it by this name (an empty one leaves a blank automation row).
    EXPECT_EQ(bypass->getName(100), "Bypass");
    EXPECT_EQ(bypass->getIndex(), 0);
    EXPECT_EQ(bypass->getCurrentChoiceName(), "in");

    auto* outputBlock = dynamic_cast<juce::AudioParameterInt*>(find("outputBlockSize"));
    auto* inputBlock = dynamic_cast<juce::AudioParameterInt*>(find("inputBlockSize"));
    outputBlock->setValueNotifyingHost(0.0f);
    inputBlock->setValueNotifyingHost(0.0f);
    EXPECT_EQ(outputBlock->get(), 1);
    EXPECT_EQ(inputBlock->get(), 16);
}

TEST_F(ParameterLayoutTest, PostDspTreeMirrorsItsEngineRows)
{
    auto* tree = processor->getPostDSPTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->state.getType().toString(), "PostDSPEQ_VTS");
    for (int row = 522; row < ONYR_PARAM_COUNT; ++row)
    {
        auto* p = tree->getParameter(onyr_param_table[row].identifier);
        ASSERT_NE(p, nullptr) << onyr_param_table[row].identifier;
        EXPECT_EQ(typeOf(p), onyr_param_table[row].type) << onyr_param_table[row].identifier;
        EXPECT_EQ(p->getVersionHint(), 1);
        if (onyr_param_table[row].defaultValue != ONYR_PARAM_NONE)
        {
            EXPECT_FLOAT_EQ(heldValue(p), static_cast<float>(onyr_param_table[row].defaultValue));
        }
    }
    EXPECT_TRUE(tree->getParameter("postdsp_enabled")->isMetaParameter());
    EXPECT_FALSE(tree->getParameter("postdsp_gain_db")->isMetaParameter());
}

TEST_F(ParameterLayoutTest, ViewAndLanguageParameters)
{
    auto* fade = dynamic_cast<juce::AudioParameterChoice*>(find("spectrogram_fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getIndex(), 15);
    EXPECT_EQ(fade->choices[7], "38%");
    auto* style = dynamic_cast<juce::AudioParameterChoice*>(find("backgroundStyle"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->choices[23], "Tessaly");
    EXPECT_EQ(style->choices[26], "Reda Vevadav Pulse");
    EXPECT_FALSE(find("editor_mode")->isAutomatable());
    EXPECT_EQ(find("nav6_button")->getName(100), "TEST");
    auto* language = dynamic_cast<juce::AudioParameterInt*>(find("current_language"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(onyr_param_find("current_language"), -1) << "the one main parameter without an engine row";
    EXPECT_EQ(language->get(), 0);
    language->setValueNotifyingHost(0.5f);
    EXPECT_EQ(language->get(), 3);
}
