/*
 * Checks finished output blocks for sudden silence and clipping, and their processing time against
 * the duration of the audio they hold. Each finding sets a flag that stays set and raises a
 * counter, and updateGlitchFlag combines the three flags into one. Both entry points first serve a
 * pending reset, so clearing happens on the thread that does the counting.
 */
#include "processor/metering/AudioGlitchMonitor.h"

#include <algorithm>
#include <cmath>

void AudioGlitchMonitor::updateGlitchFlag()
{
    glitchDetected.store(dropoutDetected.load(std::memory_order_relaxed)
                             || clippingDetected.load(std::memory_order_relaxed)
                             || overrunDetected.load(std::memory_order_relaxed),
                         std::memory_order_release);
}

// The exchange takes the request and clears it in one step, so each request is served once.
void AudioGlitchMonitor::serveResetRequest() noexcept
{
    if (!resetRequested.exchange(false))
        return;
    dropoutCount.store(0);
    clippingCount.store(0);
    overrunCount.store(0);
    dropoutDetected.store(false);
    clippingDetected.store(false);
    overrunDetected.store(false);
    glitchDetected.store(false);
}

void AudioGlitchMonitor::analyzeOutputBuffer(const juce::AudioBuffer<float>& output)
{
    serveResetRequest();
    const int channels = output.getNumChannels();
    const int samples = output.getNumSamples();

    double sumOfSquares = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* data = output.getReadPointer(ch);
        double channelSum = 0.0;
        for (int i = 0; i < samples; ++i)
            channelSum += (double) data[i] * (double) data[i];
        sumOfSquares += channelSum;
    }
    // An empty buffer has no level: 0/0 is not a number, so neither test below can fire and
    // the next block's dropout test cannot either.
    const double count = (double) channels * (double) samples;
    const double rms = count > 0.0 ? std::sqrt(sumOfSquares / count) : std::nan("");

    // A drop from an RMS of 0.2 to 0 counts as one dropout; the silent blocks after it do not,
    // because the previous level is then 0. The starting value of 0.001 is not above the
    // threshold, so initial silence does not count.
    if (previousBlockRms > 0.001 && rms < 0.0001)
    {
        dropoutDetected.store(true, std::memory_order_release);
        dropoutCount.fetch_add(1, std::memory_order_relaxed);
    }
    previousBlockRms = rms;

    // Counts at most once per block, however many samples clip. A sample of exactly 1.0 is not
    // clipping.
    bool clipped = false;
    for (int ch = 0; ch < channels && !clipped; ++ch)
    {
        const float* data = output.getReadPointer(ch);
        for (int i = 0; i < samples; ++i)
            if (std::fabs(data[i]) > 1.0f)
            {
                clipped = true;
                break;
            }
    }
    if (clipped)
    {
        clippingDetected.store(true, std::memory_order_release);
        clippingCount.fetch_add(1, std::memory_order_relaxed);
    }
    updateGlitchFlag();
}

// Needs startTicks from a begin call for the same block.
void AudioGlitchMonitor::endProcessingTimeMeasurement(const juce::AudioBuffer<float>& output, double sampleRate)
{
    const int64_t now = juce::Time::getHighResolutionTicks();
    const double elapsedMs = juce::Time::highResolutionTicksToSeconds(now - startTicks) * 1000.0;
    recordProcessingTime(elapsedMs, output.getNumSamples(), sampleRate);
}

void AudioGlitchMonitor::recordProcessingTime(double elapsedMs, int numSamples, double sampleRate)
{
    serveResetRequest();
    lastProcessingTimeMs = elapsedMs;
    // With the coefficient at 0.1, a smoothed 2 ms and a new 4 ms give 2.2 ms.
    smoothedProcessingTimeMs =
        smoothedProcessingTimeMs * (1.0 - smoothingCoefficient) + elapsedMs * smoothingCoefficient;
    peakProcessingTimeMs = std::max(peakProcessingTimeMs, elapsedMs);

    // A block without samples or without a valid rate has no duration to overrun.
    if (numSamples <= 0 || !(sampleRate > 0.0))
        return;
    // 480 samples at 48000 Hz last 10 ms, so 9.8 ms or more counts as an overrun, slightly before
    // the time is used up.
    const double durationMs = (double) numSamples * 1000.0 / sampleRate;
    processingLoadPercent = elapsedMs / durationMs * 100.0;
    if (elapsedMs >= 0.98 * durationMs)
    {
        overrunDetected.store(true, std::memory_order_release);
        overrunCount.fetch_add(1, std::memory_order_relaxed);
        updateGlitchFlag();
    }
}
