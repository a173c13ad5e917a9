#include "processor/metering/WaveformProcessingThread.h"

#include <algorithm>
#include <cmath>

namespace ONYRVisualization
{
namespace
{
float levelDb(float a, float b)
{
    const float mean = (std::fabs(a) + std::fabs(b)) * 0.5f;
    return mean == 0.0f ? -100.0f : 20.0f * std::log10(mean);
}

float gainDb(float a, float b)
{
    const float mean = (a + b) * 0.5f;
    return mean > 0.0f && mean < 1.0f ? 20.0f * std::log10(mean) : 0.0f;
}
} // namespace

WaveformProcessingThread::WaveformProcessingThread(int readerIndex, WaveformHistory& history)
    : VisualizationWorker("WaveformProcessing", 16, 16), reader(readerIndex), waveform(history)
{
}

void WaveformProcessingThread::resetHistory()
{
    for (int i = 0; i < WaveformHistory::kLength; ++i)
    {
        waveform.input[i].store(-100.0f, std::memory_order_relaxed);
        waveform.output[i].store(-100.0f, std::memory_order_relaxed);
        waveform.gainReduction[i].store(-100.0f, std::memory_order_relaxed);
    }
    waveform.writeIndex.store(0);
    waveform.updateCount.store(0);
    waveform.updated.store(false);
}

int WaveformProcessingThread::processPending()
{
    const WaveformRing* feed = cursor.feedForPass();
    if (feed == nullptr)
        return 0;

    float maxInput = -100.0f, maxOutput = -100.0f, maxGain = -100.0f;
    const int read = cursor.readPending(*feed, kBatch, [&](const LevelValues& v) {
        maxInput = std::max(maxInput, levelDb(v.inLeft, v.inRight));
        maxOutput = std::max(maxOutput, levelDb(v.outLeft, v.outRight));
        maxGain = std::max(maxGain, gainDb(v.gainLeft, v.gainRight));
    });
    if (read == 0)
        return 0;

    const int index = waveform.writeIndex.load(std::memory_order_relaxed);
    waveform.input[index].store(maxInput, std::memory_order_relaxed);
    waveform.output[index].store(maxOutput, std::memory_order_relaxed);
    waveform.gainReduction[index].store(maxGain, std::memory_order_relaxed);
    waveform.writeIndex.store((index + 1) % WaveformHistory::kLength, std::memory_order_release);
    waveform.updateCount.fetch_add(1, std::memory_order_acq_rel);
    waveform.timestamp.store(highResolutionStamp(), std::memory_order_relaxed);
    waveform.updated.store(true, std::memory_order_release);
    return read;
}

} // namespace ONYRVisualization
