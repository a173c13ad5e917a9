#pragma once
// The main-tree values that the processor's own audio-thread code reads: one atomic field per
// parameter identifier, named after it. A writer on any thread and the audio thread share the
// working record without a lock; each block works on a private copy with the macro modifiers
// laid over it.

#include "processor/MainParameters.h"

#include <atomic>
#include <cstdint>

// F: float, I: int (written truncated toward zero), B: bool (written as value > 0.5),
// T: float written truncated toward zero, L: the interface language, an int without an engine row.
// Order: the order of the record. Each field starts at its parameter's default as the host
// declares it (MainParameters::defaultOf its engine row).
// clang-format off
#define TESSALY_DRIVE_POINT_FIELDS(F, table)                                                                           \
    F(table##Point0Drive) F(table##Point0Reduction) F(table##Point1Drive) F(table##Point1Reduction)                    \
    F(table##Point2Drive) F(table##Point2Reduction) F(table##Point3Drive) F(table##Point3Reduction)                    \
    F(table##Point4Drive) F(table##Point4Reduction) F(table##Point5Drive) F(table##Point5Reduction)

#define TESSALY_MULTIBAND_SNAPSHOT_FIELDS(F, I, B, T, L)                                                               \
    /* Core */                                                                                                         \
    F(threshold) F(input) F(output) F(drive) F(htProfile0DriveDb)                                                      \
    F(htProfile1DriveDb) F(ch_link) B(bypass) B(limiter_bypass) F(demoOutputGain)                                      \
    /* View settings */                                                                                                \
    I(controlPanelWidthIncrement) F(waveform_y_range) B(buff_defense) I(spectrogram_history)                           \
    I(spectrogram_slices) I(spectrogram_fade) I(spectrogram_intensity) F(spectrogram_yaw)                              \
    F(spectrogram_pitch) F(spectrogram_depth) I(factory_drive_mode) L(language_selection)                              \
    B(waveformInputRaw) B(waveformOutput) B(waveformGainReduction) B(waveformON)                                       \
    B(tooltip_enabled) B(arrow_meter) B(loudnessMeterEnabled) I(editor_mode)                                           \
    /* Macro */                                                                                                        \
    B(macro_enabled) F(macro_knob_0) F(macro_knob_1) F(macro_knob_2) F(macro_knob_3)                                   \
    B(macro_toggle_1) B(macro_toggle_2) B(mobile_mood_smooth) B(mobile_mood_balanced)                                  \
    B(mobile_mood_aggressive)                                                                                          \
    /* Limiter types */                                                                                                \
    I(typeLimiter1Slot1) I(typeLimiter2Slot1)                                                                          \
    /* Onyr pass limiters */                                                                                           \
    F(attackLimiter1Slot1) F(releaseLimiter1Slot1) F(lookaheadLimiter1Slot1)                                           \
    B(maxFilterEnableLimiter1Slot1) F(maxFilterCutoffLimiter1Slot1)                                                    \
    F(maxFilterSlopeLimiter1Slot1) F(attackLimiter2Slot1) F(releaseLimiter2Slot1)                                      \
    F(lookaheadLimiter2Slot1) B(maxFilterEnableLimiter2Slot1) F(maxFilterCutoffLimiter2Slot1)                          \
    F(maxFilterSlopeLimiter2Slot1) F(thresholdLimiter2Slot1)                                                           \
    /* Drive-reduction points */                                                                                       \
    TESSALY_DRIVE_POINT_FIELDS(F, onyrPass1)                                                                           \
    TESSALY_DRIVE_POINT_FIELDS(F, simple)                                                                              \
    TESSALY_DRIVE_POINT_FIELDS(F, standard)                                                                            \
    TESSALY_DRIVE_POINT_FIELDS(F, enhanced)                                                                            \
    /* Simple limiters */                                                                                              \
    B(enabledSimpleLimiter1Slot1) F(kneeWidthSimpleLimiter1Slot1) F(attackSimpleLimiter1Slot1)                         \
    F(releaseSimpleLimiter1Slot1) F(lookaheadSimpleLimiter1Slot1) B(enabledSimpleLimiter2Slot1)                        \
    F(thresholdSimpleLimiter2Slot1) F(kneeWidthSimpleLimiter2Slot1) F(attackSimpleLimiter2Slot1)                       \
    F(releaseSimpleLimiter2Slot1) F(lookaheadSimpleLimiter2Slot1)                                                      \
    /* Standard limiters */                                                                                            \
    F(standardLookaheadL1S1) F(standardAttackL1S1) F(standardReleaseL1S1)                                              \
    F(standardSmoothAmountL1S1) F(standardAutoEnvTransL1S1) B(standardAutoEnvEnabledL1S1)                              \
    B(standardAutoReleaseEnabledL1S1) I(standardAutoEnvModeL1S1) F(standardThresholdL2S1)                              \
    F(standardLookaheadL2S1) F(standardAttackL2S1) F(standardReleaseL2S1)                                              \
    F(standardSmoothAmountL2S1) F(standardAutoEnvTransL2S1) B(standardAutoEnvEnabledL2S1)                              \
    B(standardAutoReleaseEnabledL2S1) I(standardAutoEnvModeL2S1)                                                       \
    /* Enhanced limiters */                                                                                            \
    F(enhancedLookaheadL1S1) F(enhancedAttackL1S1) F(enhancedReleaseL1S1)                                              \
    F(enhancedRunningAvgSizeL1S1) F(enhancedRunningAvgWeightL1S1) F(enhancedMaxFilterLengthL1S1)                       \
    F(enhancedMaxFilterHoldL1S1) F(enhancedThresholdL2S1) F(enhancedLookaheadL2S1)                                     \
    F(enhancedAttackL2S1) F(enhancedReleaseL2S1) F(enhancedRunningAvgSizeL2S1)                                         \
    F(enhancedRunningAvgWeightL2S1) F(enhancedMaxFilterLengthL2S1) F(enhancedMaxFilterHoldL2S1)                        \
    /* Onyr max filter */                                                                                              \
    B(isOnyrMaxFilter) T(onyrMaxFilterBufferLength) T(onyrMaxFilterHoldSamples)                                        \
    /* Safety */                                                                                                       \
    B(safety_enabled) F(safety_attack) F(safety_release) F(safety_knee)                                                \
    /* Input leveling */                                                                                               \
    B(inputLevelingEnabled) I(inputBlockSize) I(inputOverlap) F(inputPeakSmoother)                                     \
    F(inputRmsSmoother) F(inputLimiterRelease) F(inMaxGainDb) F(inMinGainDb)                                           \
    F(inCrestComp)                                                                                                     \
    /* Adaptive drive */                                                                                               \
    F(adaptTargetPercent) F(adaptEvalIntervalMs) F(adaptRampRateDbSec) F(adaptVelocityFloor)                           \
    F(adaptMaxDriveDb) F(peakAdaptThreshold) B(adaptPeakGateMode) F(adaptBaselineMs)                                   \
    F(adaptShortWindowMs) F(adaptIntegratedWindowMs) F(adaptLongWindowMs)                                              \
    F(adaptAccelThreshold) I(adaptGrEngagementEvals) F(adaptGrEngagementDb)                                            \
    F(adaptWeightA1Momentary) F(adaptWeightBRms) F(adaptWeightBMomentary) F(adaptWeightCRms)                           \
    F(adaptWeightCMomentary) I(adaptShadowAnalysisMode)                                                                \
    /* Output leveling */                                                                                              \
    B(outputLevelingEnabled) I(outputBlockSize) I(outputOverlap) F(outputPeakSmoother)                                 \
    F(outputRmsSmoother) F(outputLimiterRelease) F(outMaxGainDb) F(outMinGainDb)                                       \
    F(outCrestComp)                                                                                                    \
    /* Soft safety */                                                                                                  \
    I(softSafetyAlgorithm) F(softSafetyPeakSmootherMVP2) F(softSafetyRmsSmootherMVP2)                                  \
    F(softSafetyLimiterReleaseMVP2) I(softSafetyReferenceMode) F(softSafetyDeadband)                                   \
    F(softSafetyHoldMs) F(softSafetyLookaheadMs) F(softSafetyCrestBias)                                                \
    F(softSafetyExploitAmount)                                                                                         \
    /* Reconstruction and tone */                                                                                      \
    B(tone) F(tone_balance) F(frequency_response) F(reconstruction_freq_power)                                         \
    I(reconstruction_method) F(freq_attack_scale) F(freq_release_scale)                                                \
    B(attackReleaseScaleNew) B(useMathFunctions) F(driveReductionScale)                                                \
    /* Navigation, locks and resets */                                                                                 \
    B(nav1_button) B(nav2_button) B(nav3_button) B(nav4_button) B(nav5_button)                                         \
    B(nav6_button) B(nav7_button) B(nav8_button) B(right_column_open) B(nav9_button)                                   \
    B(lissajousButton) B(polarSampleButton) B(polarLevelButton) B(spectrumButton)                                      \
    B(accountButton) B(globalNavButton) B(pass2NavButton) B(autoNavButton)                                             \
    B(safetyNavButton) B(input_lock) B(output_lock) B(drive_lock)                                                      \
    B(bgAnimationPaused) I(backgroundStyle) B(force_reset) I(reset_level)
// clang-format on

struct MultibandParameterSnapshot
{
#define TESSALY_SNAPSHOT_FLOAT(name)                                                                                   \
    std::atomic<float> name{static_cast<float>(MainParameters::defaultOf(ONYR_PARAM_##name))};
#define TESSALY_SNAPSHOT_INT(name)                                                                                     \
    std::atomic<int32_t> name{static_cast<int32_t>(MainParameters::defaultOf(ONYR_PARAM_##name))};
#define TESSALY_SNAPSHOT_BOOL(name) std::atomic<bool> name{MainParameters::defaultOf(ONYR_PARAM_##name) != 0.0};
#define TESSALY_SNAPSHOT_LANGUAGE(name) std::atomic<int32_t> name{MainParameters::languageDefault};
    TESSALY_MULTIBAND_SNAPSHOT_FIELDS(TESSALY_SNAPSHOT_FLOAT, TESSALY_SNAPSHOT_INT, TESSALY_SNAPSHOT_BOOL,
                                      TESSALY_SNAPSHOT_FLOAT, TESSALY_SNAPSHOT_LANGUAGE)
#undef TESSALY_SNAPSHOT_FLOAT
#undef TESSALY_SNAPSHOT_INT
#undef TESSALY_SNAPSHOT_BOOL
#undef TESSALY_SNAPSHOT_LANGUAGE

    static constexpr int fieldCount = 237;

    /** Every field at its default. */
    MultibandParameterSnapshot() = default;
    MultibandParameterSnapshot(const MultibandParameterSnapshot&) = delete;
    MultibandParameterSnapshot& operator=(const MultibandParameterSnapshot&) = delete;

    /** Field by field into dst, relaxed; not one transaction (a writer may change fields meanwhile).
        A copy handed to another thread is published by the hand-over's own release store. */
    void copyTo(MultibandParameterSnapshot& dst) const noexcept;

    /** Stores one value into the field named by the identifier, by the field's type (floats
        unchanged, ints and the two max-filter lengths truncated toward zero, flags as value > 0.5).
        Returns false, changing nothing, when no field has that name. */
    bool store(const char* identifier, float value) noexcept
    {
        return storeRow(identifier, value) != notStored;
    }

    /** What storeRow returns for a name no field has; a field of no engine row ("language_selection")
        returns ONYR_PARAM_COUNT. */
    static constexpr int32_t notStored = -1;
    /** As store, returning the engine row of the field it stored into: the row is found once, by
        the identifier's hash (onyr_param_find), and the value stored as storeAt does. */
    int32_t storeRow(const char* identifier, float value) noexcept;
    /** Stores one value into the field of an engine row, by the field's type; returns the row, or
        notStored for a row no field has (a row of another tree, or none). One switch on the row,
        no text compared: the writer under host automation is the audio thread. */
    int32_t storeAt(int32_t row, float value) noexcept;

    /** Calls visit(name, field) for every field in record order; field is a std::atomic of
        float, int32_t or bool. */
    template <typename Visitor>
    void forEachField(Visitor&& visit)
    {
#define TESSALY_SNAPSHOT_VISIT(name) visit(#name, name);
        TESSALY_MULTIBAND_SNAPSHOT_FIELDS(TESSALY_SNAPSHOT_VISIT, TESSALY_SNAPSHOT_VISIT, TESSALY_SNAPSHOT_VISIT,
                                          TESSALY_SNAPSHOT_VISIT, TESSALY_SNAPSHOT_VISIT)
#undef TESSALY_SNAPSHOT_VISIT
    }
};
