#pragma once
// The values of the main tree that the in-processor limiter chain reads, one field per
// parameter, named by the parameter's identifier. Defaults are the parameter layout's.

#include <cstddef>

struct MultibandParameterSnapshot;

// clang-format off
#define TESSALY_LIMITER_CHAIN_PARAMETERS(X)                                                                           \
    X(input) X(output) X(drive) X(threshold) X(ch_link) X(bypass) X(limiter_bypass) X(tone) X(useMathFunctions)      \
    X(loudnessMeterEnabled) X(inputLevelingEnabled) X(outputLevelingEnabled) X(safety_enabled) X(buff_defense)       \
    X(isOnyrMaxFilter) X(nav4_button) X(typeLimiter1Slot1) X(typeLimiter2Slot1) X(enabledSimpleLimiter1Slot1)        \
    X(enabledSimpleLimiter2Slot1) X(attackLimiter1Slot1) X(releaseLimiter1Slot1) X(lookaheadLimiter1Slot1)           \
    X(maxFilterEnableLimiter1Slot1) X(maxFilterCutoffLimiter1Slot1) X(maxFilterSlopeLimiter1Slot1)                   \
    X(kneeWidthSimpleLimiter1Slot1) X(attackSimpleLimiter1Slot1) X(releaseSimpleLimiter1Slot1)                       \
    X(lookaheadSimpleLimiter1Slot1) X(standardLookaheadL1S1) X(standardAttackL1S1) X(standardReleaseL1S1)            \
    X(standardAutoEnvTransL1S1) X(standardAutoEnvEnabledL1S1) X(standardAutoReleaseEnabledL1S1)                      \
    X(standardAutoEnvModeL1S1) X(standardSmoothAmountL1S1) X(enhancedLookaheadL1S1) X(enhancedAttackL1S1)            \
    X(enhancedReleaseL1S1) X(enhancedRunningAvgSizeL1S1) X(enhancedRunningAvgWeightL1S1)                             \
    X(enhancedMaxFilterLengthL1S1) X(enhancedMaxFilterHoldL1S1) X(attackLimiter2Slot1) X(releaseLimiter2Slot1)       \
    X(lookaheadLimiter2Slot1) X(maxFilterEnableLimiter2Slot1) X(maxFilterCutoffLimiter2Slot1)                        \
    X(maxFilterSlopeLimiter2Slot1) X(kneeWidthSimpleLimiter2Slot1) X(attackSimpleLimiter2Slot1)                      \
    X(releaseSimpleLimiter2Slot1) X(lookaheadSimpleLimiter2Slot1) X(standardLookaheadL2S1) X(standardAttackL2S1)     \
    X(standardReleaseL2S1) X(standardAutoEnvTransL2S1) X(standardAutoEnvEnabledL2S1)                                 \
    X(standardAutoReleaseEnabledL2S1) X(standardAutoEnvModeL2S1) X(standardSmoothAmountL2S1)                         \
    X(enhancedLookaheadL2S1) X(enhancedAttackL2S1) X(enhancedReleaseL2S1) X(enhancedRunningAvgSizeL2S1)              \
    X(enhancedRunningAvgWeightL2S1) X(enhancedMaxFilterLengthL2S1) X(enhancedMaxFilterHoldL2S1)                      \
    X(thresholdLimiter2Slot1) X(thresholdSimpleLimiter2Slot1) X(standardThresholdL2S1) X(enhancedThresholdL2S1)      \
    X(tone_balance) X(frequency_response) X(reconstruction_freq_power) X(reconstruction_method)                      \
    X(driveReductionScale) X(attackReleaseScaleNew) X(freq_attack_scale) X(freq_release_scale)                       \
    X(onyrPass1Point0Drive) X(onyrPass1Point0Reduction) X(onyrPass1Point1Drive) X(onyrPass1Point1Reduction)          \
    X(onyrPass1Point2Drive) X(onyrPass1Point2Reduction) X(onyrPass1Point3Drive) X(onyrPass1Point3Reduction)          \
    X(onyrPass1Point4Drive) X(onyrPass1Point4Reduction) X(onyrPass1Point5Drive) X(onyrPass1Point5Reduction)          \
    X(simplePoint0Drive) X(simplePoint0Reduction) X(simplePoint1Drive) X(simplePoint1Reduction)                      \
    X(simplePoint2Drive) X(simplePoint2Reduction) X(simplePoint3Drive) X(simplePoint3Reduction)                      \
    X(simplePoint4Drive) X(simplePoint4Reduction) X(simplePoint5Drive) X(simplePoint5Reduction)                      \
    X(standardPoint0Drive) X(standardPoint0Reduction) X(standardPoint1Drive) X(standardPoint1Reduction)              \
    X(standardPoint2Drive) X(standardPoint2Reduction) X(standardPoint3Drive) X(standardPoint3Reduction)              \
    X(standardPoint4Drive) X(standardPoint4Reduction) X(standardPoint5Drive) X(standardPoint5Reduction)              \
    X(enhancedPoint0Drive) X(enhancedPoint0Reduction) X(enhancedPoint1Drive) X(enhancedPoint1Reduction)              \
    X(enhancedPoint2Drive) X(enhancedPoint2Reduction) X(enhancedPoint3Drive) X(enhancedPoint3Reduction)              \
    X(enhancedPoint4Drive) X(enhancedPoint4Reduction) X(enhancedPoint5Drive) X(enhancedPoint5Reduction)              \
    X(softSafetyAlgorithm) X(softSafetyReferenceMode) X(safety_attack) X(safety_release) X(safety_knee)              \
    X(adaptGrEngagementEvals) X(adaptGrEngagementDb) X(adaptShadowAnalysisMode) X(onyrMaxFilterBufferLength)         \
    X(onyrMaxFilterHoldSamples) X(outputBlockSize) X(outputOverlap) X(outputPeakSmoother) X(outputRmsSmoother)       \
    X(outputLimiterRelease) X(outMaxGainDb) X(outMinGainDb) X(outCrestComp) X(softSafetyPeakSmootherMVP2)            \
    X(softSafetyRmsSmootherMVP2) X(softSafetyLimiterReleaseMVP2) X(softSafetyDeadband) X(softSafetyHoldMs)           \
    X(softSafetyCrestBias) X(softSafetyExploitAmount)
// clang-format on

struct LimiterChainParameters
{
#define TESSALY_CHAIN_FIELD(name) float name = 0.0f;
    TESSALY_LIMITER_CHAIN_PARAMETERS(TESSALY_CHAIN_FIELD)
#undef TESSALY_CHAIN_FIELD

    /** Every field at the parameter layout's default. */
    LimiterChainParameters();

    /** Every field from the block's parameter snapshot, without the pass over the defaults
        (readFrom writes every field). */
    explicit LimiterChainParameters(const MultibandParameterSnapshot& snapshot) noexcept
    {
        readFrom(snapshot);
    }

    /** Copies every field from the block's parameter snapshot (one load per field). */
    void readFrom(const MultibandParameterSnapshot& snapshot) noexcept;

    /** Writes the field named by a parameter identifier; false when the chain does not read it. */
    bool set(const char* identifier, float value) noexcept;

    /** The field named by a parameter identifier, or nullptr: the row found once by the
        identifier's hash, then findAt. */
    float* find(const char* identifier) noexcept;
    /** The field of an engine row, or nullptr: one switch on the row, no text compared. */
    float* findAt(int32_t row) noexcept;

    /** Number of fields. */
    static std::size_t size() noexcept;

    /** Field i in declaration order (i < size()). */
    float& at(std::size_t i) noexcept;

    /** Identifier of field i (declaration order), or nullptr past the end. */
    static const char* identifierAt(std::size_t i) noexcept;
};
