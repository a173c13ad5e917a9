#pragma once
// The post-DSP EQ's own atomic copy of its eight settings, each first at its tree's default.

#include "processor/PostDSPEQParameters.h"

#include <atomic>

struct PostDSPEQParameterSnapshot
{
    std::atomic<int> enabled{static_cast<int>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_enabled))};
    std::atomic<float> gainDb{static_cast<float>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_gain_db))};
    std::atomic<float> wetDry{static_cast<float>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_wet_dry))};
    std::atomic<int> firSizeIndex{static_cast<int>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_fir_size))};
    std::atomic<int> useSosFilters{
        static_cast<int>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_use_sos_filters))};
    std::atomic<int> firLinearPhase{
        static_cast<int>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_fir_linear_phase))};
    std::atomic<int> sosOversample{static_cast<int>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_sos_oversample))};
    std::atomic<int> sosFreqSpacing{
        static_cast<int>(PostDSPEQParameters::defaultOf(ONYR_PARAM_postdsp_sos_freq_spacing))};
};
