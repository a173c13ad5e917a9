/*
 * Moves frames from the attached ring into smoothed bin levels. consume reads a batch, folds it to
 * mono and appends it to an accumulator that outlives the call, and each time that fills, analyse
 * updates the levels isAudible probes. Two full reads of 512 thus make one analysis.
 */
#include "ui/backgrounds/BackgroundSpectrum.h"

#include <cmath>

BackgroundSpectrum::BackgroundSpectrum() = default;

void BackgroundSpectrum::attach(const BackgroundAudioRing* newRing) noexcept
{
    ring = newRing;
    readIndex = ring != nullptr ? ring->position() : 0;
}

int BackgroundSpectrum::consume() noexcept
{
    if (ring == nullptr)
        return 0;

    constexpr int capacity = BackgroundAudioRing::capacity;
    // Adding capacity keeps the distance non-negative once the write position has wrapped: for a
    // capacity C, position 10 and read index C - 5 give 15.
    const auto unread = [this] { return ((ring->position() - readIndex) % capacity + capacity) % capacity; };
    const int n = std::min(unread(), maxFramesPerRead);
    if (n < 1 || unread() < n)
        return 0;

    for (int i = 0; i < n; ++i)
    {
        float left = 0.0f, right = 0.0f;
        const int index = (readIndex + i) % capacity;
        // A slot the producer is writing (odd sequence, or one that changed under the read) is
        // tried once more; a second failure leaves the whole read for the next tick.
        if (!ring->read(index, left, right) && !ring->read(index, left, right))
            return 0;
        readMono[(size_t) i] = 0.5f * (left + right);
    }
    // Moved only after all n frames were read, so a failed read leaves both index and accumulator
    // as they were.
    readIndex = (readIndex + n) % capacity;

    for (int i = 0; i < n; ++i)
    {
        sampleAccumulator[(size_t) accumulatedCount++] = readMono[(size_t) i];
        if (accumulatedCount == fftSize)
        {
            analyse(sampleAccumulator.data());
            accumulatedCount = 0;
        }
    }
    return n;
}

void BackgroundSpectrum::analyse(const float* samples) noexcept
{
    std::copy(samples, samples + fftSize, fftData.begin());
    // The transform works in place on 2 * fftSize floats, so the last result is cleared from the
    // upper half.
    std::fill(fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable(fftData.data(), (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform(fftData.data());

    for (int k = 0; k < numBins; ++k)
    {
        const float v = fftData[(size_t) k] / (float) numBins;
        const float db = juce::jlimit(-100.0f, 0.0f, v > 0.0f ? 20.0f * std::log10(v) : -100.0f);
        float& smoothed = smoothedBinDb[(size_t) k];
        // From -100 towards -50 dB one step gains 20 dB; from -50 towards -100 it loses 7.5.
        smoothed += (db > smoothed ? 0.4f : 0.15f) * (db - smoothed);
    }
    spectrumReady = true;
}

bool BackgroundSpectrum::isAudible() const noexcept
{
    // Levels start at 0 dB, so this holds before any analysis; silent blocks give -15, -27.75,
    // then -38.6 dB, below the threshold.
    for (int k = 3; k < numBins; k += 8)
        if (smoothedBinDb[(size_t) k] > audibleDb)
            return true;
    return false;
}
