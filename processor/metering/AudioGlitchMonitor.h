#pragma once
// Watches processed output blocks for dropouts (silence right after signal), clipping (samples
// beyond full scale) and processing-time overruns. Written only by the audio thread; the
// flags and counters are atomics that any thread may read, the timing figures are plain.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

class AudioGlitchMonitor
{
public:
    AudioGlitchMonitor() = default;

    /** Start of the block's time measurement: stores the high-resolution tick count. */
    void beginProcessingTimeMeasurement() { startTicks = juce::Time::getHighResolutionTicks(); }
    /** The same with a given tick count (the block's real start when taken elsewhere). */
    void beginProcessingTimeMeasurement(int64_t ticks) { startTicks = ticks; }

    /** Level checks of a finished output block: dropout and clipping. */
    void analyzeOutputBuffer(const juce::AudioBuffer<float>& output);

    /** End of the time measurement: timing figures and the overrun check. */
    void endProcessingTimeMeasurement(const juce::AudioBuffer<float>& output, double sampleRate);

    /** The timing step of endProcessingTimeMeasurement for a measured elapsed time. */
    void recordProcessingTime(double elapsedMs, int numSamples, double sampleRate);

    /** Any thread: asks for the counters and flags to be cleared. The audio thread clears them
        before its next analysis or timing step, so a count and its flag never disagree. */
    void requestReset() noexcept { resetRequested.store(true); }
    /** True while a requested reset waits for the audio thread; readers show zeros meanwhile. */
    bool isResetPending() const noexcept { return resetRequested.load(); }

    std::atomic<bool> glitchDetected{false};
    std::atomic<bool> dropoutDetected{false};
    std::atomic<bool> clippingDetected{false};
    std::atomic<bool> overrunDetected{false};

    double lastProcessingTimeMs = 0.0;
    double smoothedProcessingTimeMs = 0.0;
    double peakProcessingTimeMs = 0.0;
    double processingLoadPercent = 0.0;
    int64_t startTicks = 0;

    std::atomic<int32_t> dropoutCount{0};
    std::atomic<int32_t> clippingCount{0};
    std::atomic<int32_t> overrunCount{0};

    double smoothingCoefficient = 0.1;
    double previousBlockRms = 0.001;

private:
    void updateGlitchFlag();
    /** Audio thread: clears the counters, then the flags, when a reset was requested. */
    void serveResetRequest() noexcept;

    std::atomic<bool> resetRequested{false};
};
