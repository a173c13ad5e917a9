#pragma once
// Atomic copy of the 24 crossfeed settings (flags and indices as ints, the rest as doubles).

#include <atomic>

struct CrossfeedParameterSnapshot
{
    std::atomic<int> cf_enabled{0};
    std::atomic<int> cf_insertion_point{1};
    std::atomic<double> cf_cutoff{700.0};
    std::atomic<double> cf_highshelf{950.0};
    std::atomic<double> cf_feedback_param_db{6.0};
    std::atomic<double> cf_boost_db{2.0};
    std::atomic<int> cf_enable_fc{1};
    std::atomic<int> cf_approach{1};
    std::atomic<double> cf_focus{0.0};
    std::atomic<double> cf_width{0.0};
    std::atomic<double> cf_input{(double) -4.4703484e-07f};
    std::atomic<double> cf_output{(double) -4.4703484e-07f};
    std::atomic<double> cf_wetdry{60.0};
    std::atomic<int> cf_bypass{0};
    std::atomic<int> cf_Regulate{0};
    std::atomic<double> cf_peak_smoother{(double) 0.86f};
    std::atomic<double> cf_rms_smoother{(double) 0.9f};
    std::atomic<double> cf_limiter_release{(double) 0.15f};
    std::atomic<int> cf_targetSampleRate{1};
    std::atomic<int> cf_legacyWarping{0};
    std::atomic<double> cf_max_gain_db{12.0};
    std::atomic<double> cf_min_gain_db{-12.0};
    std::atomic<double> cf_limiter_threshold{1.0};
    std::atomic<double> cf_OutTrim{(double) 0.22f};

    void copyTo(CrossfeedParameterSnapshot& t) const
    {
// clang-format off
#define TESSALY_CF_COPY(f) t.f.store(f.load());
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
