#include "processor/metering/MeteringProcessingThread.h"

#include <algorithm>
#include <cmath>

namespace ONYRVisualization
{
namespace
{
float peakDb(float x)
{
    const float a = std::fabs(x);
    if (!(a > 0.0f))
        return -100.0f; // zero or NaN
    return std::max(20.0f * std::log10(a), -100.0f);
}

/** Gain reduction in dB of a linear gain (1 = none); a gain of 0 counts as -100 dB. */
float gainReductionDb(float gain)
{
    const float g = std::clamp(gain, 0.0f, 1.0f);
    if (!(g > 0.0f))
        return 100.0f;
    return -std::max(20.0f * std::log10(g), -100.0f);
}

constexpr int kPassesPeak = 3;
constexpr int kPassesAverage = 6;
} // namespace

MeteringProcessingThread::MeteringProcessingThread(int readerIndex, MeterArea& area)
    : VisualizationWorker("MeteringProcessing", 10, 16), reader(readerIndex), meterArea(area)
{
    resetMeters();
}

void MeteringProcessingThread::attach(const MeteringRing* feed, double rate)
{
    sampleRate.store(rate);
    cursor.attach(feed);
}

void MeteringProcessingThread::resetMeters()
{
    for (auto& m : meters)
        m.reset(-100.0f);
    rebuildWindow(0);
}

void MeteringProcessingThread::rebuildWindow(int length)
{
    window = length;
    windowValues.assign((std::size_t) std::max(length, 0) * 6, 0.0);
    windowIndex = 0;
    windowFill = 0;
    std::fill(std::begin(sums), std::end(sums), 0.0);
}

int MeteringProcessingThread::processPending()
{
    const MeteringRing* feed = cursor.feedForPass();
    if (feed == nullptr)
        return 0;

    const double rate = std::max(sampleRate.load(), 1.0);
    const int length = std::max((int) std::lround(rate * 0.3), 1);
    if (length != window)
        rebuildWindow(length);

    float batchPeaks[4] = {-100.0f, -100.0f, -100.0f, -100.0f};
    float batchReduction[2] = {-100.0f, -100.0f};
    const int read = cursor.readPending(*feed, kBatch, [&](const LevelValues& v) {
        const float signal[4] = {v.inLeft, v.inRight, v.outLeft, v.outRight};
        for (int s = 0; s < 4; ++s)
            batchPeaks[s] = std::max(batchPeaks[s], peakDb(signal[s]));
        batchReduction[0] = std::max(batchReduction[0], gainReductionDb(v.gainLeft));
        batchReduction[1] = std::max(batchReduction[1], gainReductionDb(v.gainRight));

        const double values[6] = {(double) v.inLeft * v.inLeft,
                                  (double) v.inRight * v.inRight,
                                  (double) v.outLeft * v.outLeft,
                                  (double) v.outRight * v.outRight,
                                  (double) v.gainLeft,
                                  (double) v.gainRight};
        double* slot = windowValues.data() + (std::size_t) windowIndex * 6;
        for (int k = 0; k < 6; ++k)
        {
            if (windowFill == window)
                sums[k] -= slot[k];
            sums[k] += values[k];
            slot[k] = values[k];
        }
        windowFill = std::min(windowFill + 1, window);
        windowIndex = windowIndex + 1 == window ? 0 : windowIndex + 1;
    });
    if (read == 0)
        return 0;

    auto rmsDb = [&](int k) {
        const double rms = std::sqrt(std::max(sums[k], 0.0) / window);
        return rms <= 0.000001 ? -100.0f : (float) (20.0 * std::log10(rms));
    };
    auto meanGainDb = [&](int k) { return (float) (20.0 * std::log10(std::max(sums[k], 0.0) / window + 0.000001)); };

    meters[0].update(batchPeaks[0], kPassesPeak);
    meters[1].update(batchPeaks[1], kPassesPeak);
    meters[2].update(rmsDb(0), kPassesAverage);
    meters[3].update(rmsDb(1), kPassesAverage);
    meters[4].update(batchPeaks[2], kPassesPeak);
    meters[5].update(batchPeaks[3], kPassesPeak);
    meters[6].update(rmsDb(2), kPassesAverage);
    meters[7].update(rmsDb(3), kPassesAverage);
    meters[8].update(batchReduction[0], kPassesPeak);
    meters[9].update(batchReduction[1], kPassesPeak);
    meters[10].update(meanGainDb(4), kPassesAverage);
    meters[11].update(meanGainDb(5), kPassesAverage);

    for (int m = 0; m < MeterArea::kMeters; ++m)
        meterArea.values[m].store(meters[m].current, std::memory_order_relaxed);
    meterArea.timestamp.store(highResolutionStamp(), std::memory_order_relaxed);
    meterArea.updated.store(true, std::memory_order_release);
    return read;
}

void MeteringProcessingThread::resumeAfterRest()
{
    cursor.skipToNow();
    rebuildWindow(window);
}
} // namespace ONYRVisualization
