#pragma once
// State blocks of the loudness meter's measuring core: the persistent block that lives from one
// 512-frame block to the next (meter state, K-weighting filter, true-peak histories and the
// history lists of the integrated loudness and the loudness range) and the scratch block the
// measuring functions work in. Both are owned by LoudnessMeterModule.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace LoudnessMeasurement
{
/** Oversampling factors of the true-peak stage, from 256 down to 2 (factor 1 needs no filter). */
inline constexpr int kTruePeakFactorCount = 8;
inline constexpr int kTruePeakFactors[kTruePeakFactorCount] = {256, 128, 64, 32, 16, 8, 4, 2};
/** Longest per-channel filter history: 24 x 256 - 1. */
inline constexpr int kTruePeakMaxHistory = 24 * 256 - 1;
/** Per-channel history lengths of all factors together (24 L - 1 summed over the eight factors). */
inline constexpr int kTruePeakTotalHistory = 12232;

/** A list that grows like the measuring code's own arrays: capacity at least 16, then doubled. */
class GrowableList
{
public:
    void append(double value)
    {
        if (values.size() == values.capacity())
        {
            std::size_t capacity = values.capacity() < 16 ? 16 : values.capacity();
            while (capacity < values.size() + 1 && capacity < kMaxElements)
                capacity *= 2;
            values.reserve(capacity > kMaxElements ? kMaxElements : capacity);
        }
        values.push_back(value);
    }
    void clear() { values.clear(); }
    std::size_t size() const { return values.size(); }
    const double* data() const { return values.data(); }
    double operator[](std::size_t i) const { return values[i]; }

private:
    static constexpr std::size_t kMaxElements = 2147483647u;
    std::vector<double> values;
};

/** Properties of the measurement object. */
struct MeasurementProperties
{
    double channelWeights[5] = {1.0, 1.0, 1.0, 1.41, 1.41};
    double sampleRate = 44100.0;
};

/** One running window path (momentary: 4 slots, short-term: 30 slots). */
struct HopPath
{
    static constexpr int kMaxSlots = 30;
    double hop = 0.0;             // hop length in samples
    double divisor = 0.0;         // divisor of squared samples
    int slotCount = 0;            // slots between two readings
    double slots[kMaxSlots][2]{}; // accumulated mean square per slot and channel
    int slotIndex = 1;            // 1-based current slot
    double hopFill = 0.0;         // samples already in the unfinished hop
    double hopsSeen = 0.0;        // hops completed since set-up or reset
};

/** Everything of the measurement object that lives from block to block. */
struct MeasurementObject
{
    MeasurementProperties properties;

    // Lifecycle: 0 not set up, 1 set up, 2 released.
    int objectState = 0;
    int meterState = 0;
    bool propertiesChanged = false;
    int filterState = 0;
    bool coefficientsStale = false;

    // Meter state.
    int frameCount = 0;
    int channelCount = 0;
    double powerWeights[2] = {1.0, 1.0};
    double filterSampleRate = 44100.0;
    double kWeightingCoefficients[2][5]{}; // per section b0, b1, b2, a1, a2 (a0 = 1)
    double kWeightingState[2][2][2]{};     // [channel][section][s1, s2]

    HopPath momentary;
    double momentaryValue = 0.0;
    HopPath shortTerm;
    double shortTermValue = 0.0;

    GrowableList blockPowers;
    GrowableList blockLoudness;
    double gatedPowerSum = 0.0;
    double gatedBlockCount = 0.0;
    double relativeThreshold = 0.0;
    double integratedValue = 0.0;
    GrowableList shortTermHistory;
    double rangeValue = 0.0;

    // True-peak interpolator histories: one run per channel for each factor of
    // kTruePeakFactors, each 24 L - 1 long.
    double truePeakHistory[2][kTruePeakTotalHistory]{};

    // Working lists of the gating and range computations (kept to avoid reallocating).
    std::vector<double> gateScratch;
};

struct LoudnessMeterPluginPersistentData
{
    MeasurementObject derivedAudioPlugin;
};

struct LoudnessMeterPluginStackData
{
    // Working space: the renewed true-peak history of the largest factor, two channels.
    double truePeakWork[2][kTruePeakMaxHistory]{};
    // Zero-stuffed and filtered signal of one block (512 frames x 256, two channels) is not kept
    // here: the interpolator writes straight into its output.
    LoudnessMeterPluginPersistentData* persistent = nullptr;
};

/** Offset of factor index f's history inside MeasurementObject::truePeakHistory. */
constexpr int truePeakHistoryOffset(int factorIndex)
{
    int offset = 0;
    for (int i = 0; i < factorIndex; ++i)
        offset += 24 * kTruePeakFactors[i] - 1;
    return offset;
}
static_assert(truePeakHistoryOffset(kTruePeakFactorCount) == kTruePeakTotalHistory);

} // namespace LoudnessMeasurement
