#pragma once

#include "ui/backgrounds/BackgroundAudioRing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The listening side of the spectrum background: drains the processor's output ring on the
    message thread (at most 512 frames a tick, no locks, a torn slot retried once and otherwise
    the whole read left for the next tick), folds the frames to mono and turns every 1024 samples
    into smoothed levels of the FFT bins 0 to 511.

    Nothing here allocates after construction. */
class BackgroundSpectrum
{
public:
    static constexpr int fftOrder = 10;
    static constexpr int fftSize = 1 << fftOrder; // 1024
    static constexpr int numBins = fftSize / 2;   // 512
    static constexpr int maxFramesPerRead = 512;
    /** The width of one bin, fixed at 44100 / 1024 Hz whatever the device's sample rate. */
    static constexpr float binWidthHz = 43.066406f;
    /** Below this level in every probe bin the background counts as silent. */
    static constexpr float audibleDb = -35.0f;

    BackgroundSpectrum();

    /** Reads from this ring from now on (null: none), starting at its present write position. */
    void attach(const BackgroundAudioRing* ring) noexcept;
    const BackgroundAudioRing* getRing() const noexcept { return ring; }

    /** One tick's read: up to 512 unread frames, all or none; each complete 1024 samples are
        analysed. Returns the number of frames consumed. */
    int consume() noexcept;

    /** Analyses 1024 mono samples: Hann window, magnitude spectrum, levels in dB within
        [-100, 0], smoothed with attack 0.4 and release 0.15. */
    void analyse(const float* samples) noexcept;

    bool hasSpectrum() const noexcept { return spectrumReady; }
    /** Whether any of the 64 probe bins 3, 11, 19, ... 507 is above -35 dB. */
    bool isAudible() const noexcept;
    const std::array<float, numBins>& getSmoothedBinDb() const noexcept { return smoothedBinDb; }
    int getReadIndex() const noexcept { return readIndex; }

private:
    const BackgroundAudioRing* ring = nullptr;
    int readIndex = 0;

    juce::dsp::FFT fft{fftOrder};
    juce::dsp::WindowingFunction<float> window{(size_t) fftSize, juce::dsp::WindowingFunction<float>::hann};
    std::array<float, 2 * fftSize> fftData{};
    std::array<float, numBins> smoothedBinDb{}; // 0 dB at the start
    std::array<float, fftSize> sampleAccumulator{};
    int accumulatedCount = 0;
    bool spectrumReady = false;
    std::array<float, maxFramesPerRead> readMono{}; // one read, kept until it is complete
};
