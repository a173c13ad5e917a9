#pragma once
// The main-tree values that the processor's own audio-thread code reads: one atomic field per
// parameter identifier, named after it. A writer on any thread and the audio thread share the
// working record without a lock; each block works on a private copy with the macro modifiers
// laid over it.

#include <atomic>
#include <cstdint>

// F: float, I: int (written truncated toward zero), B: bool (written as value > 0.5),
// T: float written truncated toward zero. Order: the order of the record.
// clang-format off
#define TESSALY_DRIVE_POINT_FIELDS(F, table, d0, r0, d1, r1, d2, r2, d3, r3, d4, r4, d5, r5)                          \
    F(table##Point0Drive, d0) F(table##Point0Reduction, r0) F(table##Point1Drive, d1) F(table##Point1Reduction, r1)    \
    F(table##Point2Drive, d2) F(table##Point2Reduction, r2) F(table##Point3Drive, d3) F(table##Point3Reduction, r3)    \
    F(table##Point4Drive, d4) F(table##Point4Reduction, r4) F(table##Point5Drive, d5) F(table##Point5Reduction, r5)

#define TESSALY_MULTIBAND_SNAPSHOT_FIELDS(F, I, B, T)                                                                  \
    /* Core */                                                                                                         \
    F(threshold, 0.0f) F(input, 0.0f) F(output, 0.0f) F(drive, 0.0f) F(htProfile0DriveDb, 0.0f)                        \
    F(htProfile1DriveDb, 0.0f) F(ch_link, 0.0f) B(bypass, false) B(limiter_bypass, false) F(demoOutputGain, 0.0f)      \
    /* View settings */                                                                                                \
    I(controlPanelWidthIncrement, 1) F(waveform_y_range, 2.0f) B(buff_defense, true) I(spectrogram_history, 10)        \
    I(spectrogram_slices, 5) I(spectrogram_fade, 15) I(spectrogram_intensity, 6) F(spectrogram_yaw, -60.0f)            \
    F(spectrogram_pitch, 25.0f) F(spectrogram_depth, 320.0f) I(factory_drive_mode, 1) I(language_selection, 0)         \
    B(waveformInputRaw, false) B(waveformOutput, true) B(waveformGainReduction, true) B(waveformON, true)              \
    B(tooltip_enabled, true) B(arrow_meter, false) B(loudnessMeterEnabled, false) I(editor_mode, 0)                    \
    /* Macro */                                                                                                        \
    B(macro_enabled, false) F(macro_knob_0, 0.5f) F(macro_knob_1, 0.5f) F(macro_knob_2, 0.5f) F(macro_knob_3, 0.5f)    \
    B(macro_toggle_1, true) B(macro_toggle_2, true) B(mobile_mood_smooth, false) B(mobile_mood_balanced, false)        \
    B(mobile_mood_aggressive, false)                                                                                   \
    /* Limiter types */                                                                                                \
    I(typeLimiter1Slot1, 0) I(typeLimiter2Slot1, 1)                                                                    \
    /* Onyr pass limiters */                                                                                           \
    F(attackLimiter1Slot1, 0.02f) F(releaseLimiter1Slot1, 20.0f) F(lookaheadLimiter1Slot1, 0.68f)                      \
    B(maxFilterEnableLimiter1Slot1, false) F(maxFilterCutoffLimiter1Slot1, 10000.0f)                                   \
    F(maxFilterSlopeLimiter1Slot1, 18.0f) F(attackLimiter2Slot1, 0.001f) F(releaseLimiter2Slot1, 20.0f)                \
    F(lookaheadLimiter2Slot1, 0.68f) B(maxFilterEnableLimiter2Slot1, false) F(maxFilterCutoffLimiter2Slot1, 10000.0f)  \
    F(maxFilterSlopeLimiter2Slot1, 18.0f) F(thresholdLimiter2Slot1, 0.0f)                                              \
    /* Drive-reduction points */                                                                                       \
    TESSALY_DRIVE_POINT_FIELDS(F, onyrPass1, 0.0f, 0.24f, 4.0f, 0.05f, 8.0f, 0.12f, 12.0f, 0.19f, 16.0f, 0.51f, 20.0f, \
                               0.68f)                                                                                  \
    TESSALY_DRIVE_POINT_FIELDS(F, simple, 0.0f, 0.34f, 4.0f, -0.21f, 6.0f, -0.38f, 11.0f, -0.41f, 16.0f, 0.12f, 20.0f, \
                               0.23f)                                                                                  \
    TESSALY_DRIVE_POINT_FIELDS(F, standard, 0.0f, 0.78f, 4.0f, -0.05f, 8.0f, -0.57f, 12.0f, -0.74f, 16.0f, -0.45f,     \
                               20.0f, -0.3f)                                                                           \
    TESSALY_DRIVE_POINT_FIELDS(F, enhanced, 0.0f, 0.98f, 4.0f, 0.24f, 8.0f, -0.05f, 12.0f, 0.02f, 15.0f, 0.29f, 20.0f, \
                               0.43f)                                                                                  \
    /* Simple limiters */                                                                                              \
    B(enabledSimpleLimiter1Slot1, false) F(kneeWidthSimpleLimiter1Slot1, 0.0f) F(attackSimpleLimiter1Slot1, 0.02f)     \
    F(releaseSimpleLimiter1Slot1, 40.0f) F(lookaheadSimpleLimiter1Slot1, 0.3f) B(enabledSimpleLimiter2Slot1, false)    \
    F(thresholdSimpleLimiter2Slot1, 0.0f) F(kneeWidthSimpleLimiter2Slot1, 10.0f) F(attackSimpleLimiter2Slot1, 0.02f)   \
    F(releaseSimpleLimiter2Slot1, 20.0f) F(lookaheadSimpleLimiter2Slot1, 0.68f)                                        \
    /* Standard limiters */                                                                                            \
    F(standardLookaheadL1S1, 1.2f) F(standardAttackL1S1, 0.16f) F(standardReleaseL1S1, 9.0f)                           \
    F(standardSmoothAmountL1S1, 0.1f) F(standardAutoEnvTransL1S1, 18.0f) B(standardAutoEnvEnabledL1S1, false)          \
    B(standardAutoReleaseEnabledL1S1, false) I(standardAutoEnvModeL1S1, 1) F(standardThresholdL2S1, 0.0f)              \
    F(standardLookaheadL2S1, 1.2f) F(standardAttackL2S1, 0.16f) F(standardReleaseL2S1, 9.0f)                           \
    F(standardSmoothAmountL2S1, 0.5f) F(standardAutoEnvTransL2S1, 10.0f) B(standardAutoEnvEnabledL2S1, false)          \
    B(standardAutoReleaseEnabledL2S1, false) I(standardAutoEnvModeL2S1, 0)                                             \
    /* Enhanced limiters */                                                                                            \
    F(enhancedLookaheadL1S1, 0.62f) F(enhancedAttackL1S1, 0.3f) F(enhancedReleaseL1S1, 18.0f)                          \
    F(enhancedRunningAvgSizeL1S1, 30.0f) F(enhancedRunningAvgWeightL1S1, 0.45f) F(enhancedMaxFilterLengthL1S1, 40.0f)  \
    F(enhancedMaxFilterHoldL1S1, 0.3f) F(enhancedThresholdL2S1, 0.0f) F(enhancedLookaheadL2S1, 0.62f)                  \
    F(enhancedAttackL2S1, 0.3f) F(enhancedReleaseL2S1, 18.0f) F(enhancedRunningAvgSizeL2S1, 30.0f)                     \
    F(enhancedRunningAvgWeightL2S1, 0.45f) F(enhancedMaxFilterLengthL2S1, 40.0f) F(enhancedMaxFilterHoldL2S1, 0.3f)    \
    /* Onyr max filter */                                                                                              \
    B(isOnyrMaxFilter, false) T(onyrMaxFilterBufferLength, 30.0f) T(onyrMaxFilterHoldSamples, 1.0f)                    \
    /* Safety */                                                                                                       \
    B(safety_enabled, false) F(safety_attack, 0.0001f) F(safety_release, 20.0f) F(safety_knee, 0.0f)                   \
    /* Input leveling */                                                                                               \
    B(inputLevelingEnabled, false) I(inputBlockSize, 64) I(inputOverlap, 16) F(inputPeakSmoother, 0.1f)                \
    F(inputRmsSmoother, 0.1f) F(inputLimiterRelease, 0.01f) F(inMaxGainDb, 12.0f) F(inMinGainDb, -12.0f)               \
    F(inCrestComp, 0.35f)                                                                                              \
    /* Adaptive drive */                                                                                               \
    F(adaptTargetPercent, 1.0f) F(adaptEvalIntervalMs, 50.0f) F(adaptRampRateDbSec, 0.5f) F(adaptVelocityFloor, 0.0f)  \
    F(adaptMaxDriveDb, 12.0f) F(peakAdaptThreshold, 1.0f) B(adaptPeakGateMode, true) F(adaptBaselineMs, 5000.0f)       \
    F(adaptShortWindowMs, 3000.0f) F(adaptIntegratedWindowMs, 30000.0f) F(adaptLongWindowMs, 120000.0f)                \
    F(adaptAccelThreshold, 1.7f) I(adaptGrEngagementEvals, 2) F(adaptGrEngagementDb, 0.07f)                            \
    F(adaptWeightA1Momentary, 1.0f) F(adaptWeightBRms, 0.7f) F(adaptWeightBMomentary, 1.0f) F(adaptWeightCRms, 1.5f)   \
    F(adaptWeightCMomentary, 1.0f) I(adaptShadowAnalysisMode, 1)                                                       \
    /* Output leveling */                                                                                              \
    B(outputLevelingEnabled, false) I(outputBlockSize, 32) I(outputOverlap, 16) F(outputPeakSmoother, 0.73f)           \
    F(outputRmsSmoother, 0.37f) F(outputLimiterRelease, 0.1f) F(outMaxGainDb, 12.0f) F(outMinGainDb, -12.0f)           \
    F(outCrestComp, 0.8f)                                                                                              \
    /* Soft safety */                                                                                                  \
    I(softSafetyAlgorithm, 0) F(softSafetyPeakSmootherMVP2, 0.1f) F(softSafetyRmsSmootherMVP2, 0.1f)                   \
    F(softSafetyLimiterReleaseMVP2, 0.01f) I(softSafetyReferenceMode, 2) F(softSafetyDeadband, 0.0f)                   \
    F(softSafetyHoldMs, 0.0f) F(softSafetyLookaheadMs, 0.0f) F(softSafetyCrestBias, 1.0f)                              \
    F(softSafetyExploitAmount, 0.0f)                                                                                   \
    /* Reconstruction and tone */                                                                                      \
    B(tone, false) F(tone_balance, 0.48f) F(frequency_response, 0.3f) F(reconstruction_freq_power, 1.0f)               \
    I(reconstruction_method, 1) F(freq_attack_scale, 0.05f) F(freq_release_scale, 0.05f)                               \
    B(attackReleaseScaleNew, false) B(useMathFunctions, false) F(driveReductionScale, 0.0f)                            \
    /* Navigation, locks and resets */                                                                                 \
    B(nav1_button, true) B(nav2_button, true) B(nav3_button, false) B(nav4_button, false) B(nav5_button, false)        \
    B(nav6_button, false) B(nav7_button, false) B(nav8_button, true) B(right_column_open, false) B(nav9_button, true)   \
    B(lissajousButton, false) B(polarSampleButton, false) B(polarLevelButton, false) B(spectrumButton, false)          \
    B(accountButton, false) B(globalNavButton, true) B(pass2NavButton, false) B(autoNavButton, false)                  \
    B(safetyNavButton, false) B(input_lock, false) B(output_lock, false) B(drive_lock, false)                          \
    B(bgAnimationPaused, true) I(backgroundStyle, 0) B(force_reset, false) I(reset_level, 1)
// clang-format on

struct MultibandParameterSnapshot
{
#define TESSALY_SNAPSHOT_FLOAT(name, value) std::atomic<float> name{value};
#define TESSALY_SNAPSHOT_INT(name, value) std::atomic<int32_t> name{value};
#define TESSALY_SNAPSHOT_BOOL(name, value) std::atomic<bool> name{value};
    TESSALY_MULTIBAND_SNAPSHOT_FIELDS(TESSALY_SNAPSHOT_FLOAT, TESSALY_SNAPSHOT_INT, TESSALY_SNAPSHOT_BOOL,
                                      TESSALY_SNAPSHOT_FLOAT)
#undef TESSALY_SNAPSHOT_FLOAT
#undef TESSALY_SNAPSHOT_INT
#undef TESSALY_SNAPSHOT_BOOL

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
    bool store(const char* identifier, float value) noexcept;

    /** Calls visit(name, field) for every field in record order; field is a std::atomic of
        float, int32_t or bool. */
    template <typename Visitor>
    void forEachField(Visitor&& visit)
    {
#define TESSALY_SNAPSHOT_VISIT(name, value) visit(#name, name);
        TESSALY_MULTIBAND_SNAPSHOT_FIELDS(TESSALY_SNAPSHOT_VISIT, TESSALY_SNAPSHOT_VISIT, TESSALY_SNAPSHOT_VISIT,
                                          TESSALY_SNAPSHOT_VISIT)
#undef TESSALY_SNAPSHOT_VISIT
    }
};
