#pragma once
// The display values the visualisation threads publish and the views poll. Each area carries
// an updated flag and a time stamp; values are relaxed atomics, so a view may read a mix of
// two passes but never a torn float.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ONYRVisualization
{
inline int64_t highResolutionStamp()
{
    return (int64_t) std::chrono::high_resolution_clock::now().time_since_epoch().count();
}

struct PolarArea
{
    std::atomic<float> peakLeft{0.0f}, peakRight{0.0f};
    std::atomic<float> rmsLeft{0.0f}, rmsRight{0.0f}, rmsMean{0.0f};
    std::atomic<float> mid{0.0f}, lastLeft{0.0f}, lastRight{0.0f};
    std::atomic<bool> updated{false};
    std::atomic<int64_t> timestamp{0};
};

/** Meter order: input peak L, R; input RMS L, R; output peak L, R; output RMS L, R;
    gain-reduction peak L, R; mean gain L, R (all dB). */
struct MeterArea
{
    static constexpr int kMeters = 12;
    std::atomic<float> values[kMeters];
    std::atomic<int64_t> timestamp{0};
    std::atomic<bool> updated{false};

    MeterArea()
    {
        for (auto& v : values)
            v.store(-100.0f);
    }
};

struct WaveformHistory
{
    static constexpr int kLength = 8192;
    std::atomic<float> input[kLength];
    std::atomic<float> output[kLength];
    std::atomic<float> gainReduction[kLength];
    std::atomic<int> writeIndex{0};
    std::atomic<uint64_t> updateCount{0};
    std::atomic<int64_t> timestamp{0};
    std::atomic<bool> updated{false};

    WaveformHistory()
    {
        for (int i = 0; i < kLength; ++i)
        {
            input[i].store(-100.0f, std::memory_order_relaxed);
            output[i].store(-100.0f, std::memory_order_relaxed);
            gainReduction[i].store(-100.0f, std::memory_order_relaxed);
        }
    }
};

struct VisualizationOutput
{
    PolarArea polar;
    MeterArea meters[2];          // metering readers 6 and 7
    WaveformHistory waveforms[2]; // waveform readers 3 and 4

    void clearUpdatedFlags()
    {
        polar.updated.store(false);
        for (auto& m : meters)
            m.updated.store(false);
        for (auto& w : waveforms)
            w.updated.store(false);
    }
};
} // namespace ONYRVisualization
