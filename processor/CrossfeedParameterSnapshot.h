/*
 * Lets one thread write the settings while another reads them without a lock: each field is an
 * atomic of its own, and copyTo carries them one after another into a second snapshot. Only single
 * fields are atomic, so a copy made while several settings change may mix new values with old
 * ones. A setting added here needs its line in copyTo as well.
 */
#pragma once
// Atomic copy of the 24 crossfeed settings (flags and indices as ints, the rest as doubles), each
// first at its tree's default.

#include "processor/CrossfeedParameters.h"

#include <atomic>

// The atomics make the struct impossible to copy or assign, which is why copyTo exists.
struct CrossfeedParameterSnapshot
{
    std::atomic<int> cf_enabled{static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_enabled))};
    std::atomic<int> cf_insertion_point{
        static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_insertion_point))};
    // The float settings start from heldDefaultOf, so that the first value equals what the tree
    // holds even before any update arrives.
    std::atomic<double> cf_cutoff{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_cutoff)};
    std::atomic<double> cf_highshelf{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_highshelf)};
    std::atomic<double> cf_feedback_param_db{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_feedback_param_db)};
    std::atomic<double> cf_boost_db{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_boost_db)};
    // The table leaves this default to the engine row, so it is looked up there rather than taken
    // from the declaration.
    std::atomic<int> cf_enable_fc{static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_enable_fc))};
    std::atomic<int> cf_approach{static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_approach))};
    std::atomic<double> cf_focus{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_focus)};
    std::atomic<double> cf_width{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_width)};
    // Starts at about -4.5e-7 rather than 0, so a comparison with exactly 0 would not match the
    // default.
    std::atomic<double> cf_input{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_input)};
    std::atomic<double> cf_output{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_output)};
    std::atomic<double> cf_wetdry{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_wetdry)};
    std::atomic<int> cf_bypass{static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_bypass))};
    std::atomic<int> cf_Regulate{static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_Regulate))};
    // Here the narrowing shows: 0.86 passes through a float and is held as about 0.8600000143.
    std::atomic<double> cf_peak_smoother{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_peak_smoother)};
    // This default is already an exact float value, so the narrowing leaves it unchanged.
    std::atomic<double> cf_rms_smoother{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_rms_smoother)};
    std::atomic<double> cf_limiter_release{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_limiter_release)};
    std::atomic<int> cf_targetSampleRate{
        static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_targetSampleRate))};
    std::atomic<int> cf_legacyWarping{static_cast<int>(CrossfeedParameters::defaultOf(ONYR_PARAM_cf_legacyWarping))};
    std::atomic<double> cf_max_gain_db{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_max_gain_db)};
    std::atomic<double> cf_min_gain_db{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_min_gain_db)};
    std::atomic<double> cf_limiter_threshold{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_limiter_threshold)};
    std::atomic<double> cf_OutTrim{CrossfeedParameters::heldDefaultOf(ONYR_PARAM_cf_OutTrim)};

    /** Field by field, with release stores: the audio thread copies the settings every block,
        and a sequentially consistent store would drain the store buffer at every field. */
    void copyTo(CrossfeedParameterSnapshot& t) const
    {
// clang-format off
#define TESSALY_CF_COPY(f) t.f.store(f.load(std::memory_order_relaxed), std::memory_order_release);
        // A field missing from this list would still compile, but the target would silently keep
        // its former value. The relaxed loads set no order between the source's fields.
        TESSALY_CF_COPY(cf_enabled) TESSALY_CF_COPY(cf_insertion_point) TESSALY_CF_COPY(cf_cutoff)
        TESSALY_CF_COPY(cf_highshelf) TESSALY_CF_COPY(cf_feedback_param_db) TESSALY_CF_COPY(cf_boost_db)
        TESSALY_CF_COPY(cf_enable_fc) TESSALY_CF_COPY(cf_approach) TESSALY_CF_COPY(cf_focus)
        TESSALY_CF_COPY(cf_width) TESSALY_CF_COPY(cf_input) TESSALY_CF_COPY(cf_output) TESSALY_CF_COPY(cf_wetdry)
        TESSALY_CF_COPY(cf_bypass) TESSALY_CF_COPY(cf_Regulate) TESSALY_CF_COPY(cf_peak_smoother)
        TESSALY_CF_COPY(cf_rms_smoother) TESSALY_CF_COPY(cf_limiter_release) TESSALY_CF_COPY(cf_targetSampleRate)
        TESSALY_CF_COPY(cf_legacyWarping) TESSALY_CF_COPY(cf_max_gain_db) TESSALY_CF_COPY(cf_min_gain_db)
        TESSALY_CF_COPY(cf_limiter_threshold) TESSALY_CF_COPY(cf_OutTrim)
#undef TESSALY_CF_COPY
        // clang-format on
    }
};
