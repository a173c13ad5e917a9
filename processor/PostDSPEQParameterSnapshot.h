#pragma once
// The post-DSP EQ's own atomic copy of its eight settings.

#include <atomic>

struct PostDSPEQParameterSnapshot
{
    std::atomic<int> enabled{0};
    std::atomic<float> gainDb{0.0f};
    std::atomic<float> wetDry{100.0f};
    std::atomic<int> firSizeIndex{2};
    std::atomic<int> useSosFilters{0};
    std::atomic<int> firLinearPhase{0};
    std::atomic<int> sosOversample{1};
    std::atomic<int> sosFreqSpacing{0};
};
