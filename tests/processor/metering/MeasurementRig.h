#pragma once
// Drives the loudness meter's measuring core directly, block by block, the way the meter
// module's worker does, so that long test programmes run without the worker's pacing.

#include "processor/metering/LoudnessMeasurement.h"
#include "processor/metering/TruePeakMeasurement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace metering_test
{
struct Segment
{
    double levelDb; // sine peak level in dBFS
    double seconds;
};

/** A 1 kHz sine (both channels) made of segments at different levels, phase continuous. */
inline std::vector<double> toneProgramme(const std::vector<Segment>& segments, double sampleRate,
                                         double frequency = 1000.0)
{
    std::vector<double> out;
    long n = 0;
    for (const auto& s : segments)
    {
        const long count = std::lround(s.seconds * sampleRate);
        const double amplitude = std::pow(10.0, s.levelDb / 20.0);
        for (long i = 0; i < count; ++i, ++n)
            out.push_back(amplitude * std::sin(2.0 * std::numbers::pi * frequency * (double) n / sampleRate));
    }
    return out;
}

class MeasurementRig
{
public:
    explicit MeasurementRig(double sampleRate)
        : stack(std::make_unique<LoudnessMeasurement::LoudnessMeterPluginStackData>()),
          persistent(std::make_unique<LoudnessMeasurement::LoudnessMeterPluginPersistentData>())
    {
        stack->persistent = persistent.get();
        LoudnessMeasurement::configureMeasurement(*stack, sampleRate, false);
    }

    /** Feeds left and right in blocks of `block` frames; onBlock() runs after each step. */
    template <typename OnBlock>
    void feed(const std::vector<double>& left, const std::vector<double>& right, int block, OnBlock&& onBlock)
    {
        const int total = (int) std::min(left.size(), right.size());
        std::vector<double> outL(512), outR(512);
        for (int start = 0; start < total; start += block)
        {
            int n = std::min(block, total - start);
            int outSizeL = 0, outSizeR = 0;
            LoudnessMeasurement::processEntryPoint(stack.get(), (double) n, left.data() + start, &n,
                                                   right.data() + start, &n, outL.data(), &outSizeL, outR.data(),
                                                   &outSizeR);
            onBlock(start + n);
        }
    }
    void feed(const std::vector<double>& left, const std::vector<double>& right, int block = 512)
    {
        feed(left, right, block, [](int) {});
    }

    /** Runs the true-peak stage over blocks of `block` frames; returns the per-block readings. */
    std::vector<double> truePeaks(const std::vector<double>& left, const std::vector<double>& right, int block = 512)
    {
        std::vector<double> peaks;
        const int total = (int) std::min(left.size(), right.size());
        for (int start = 0; start < total; start += block)
        {
            const int n = std::min(block, total - start);
            LoudnessMeasurement::ColumnArray in, out;
            in.resize(n, 2);
            std::copy(left.begin() + start, left.begin() + start + n, in.column(0));
            std::copy(right.begin() + start, right.begin() + start + n, in.column(1));
            LoudnessMeasurement::computeTruePeak(*stack, in, out);
            peaks.push_back(out.values.empty() ? std::nan("") : out.values[0]);
        }
        return peaks;
    }

    LoudnessMeasurement::MeasurementObject& object() { return persistent->derivedAudioPlugin; }
    LoudnessMeasurement::LoudnessMeterPluginStackData& scratch() { return *stack; }

private:
    std::unique_ptr<LoudnessMeasurement::LoudnessMeterPluginStackData> stack;
    std::unique_ptr<LoudnessMeasurement::LoudnessMeterPluginPersistentData> persistent;
};
} // namespace metering_test
