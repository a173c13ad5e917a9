#include "processor/player/PlayerTransport.h"

#include <algorithm>
#include <cmath>

PlayerTransport::~PlayerTransport()
{
    setSource(nullptr, 0.0);
}

juce::int64 PlayerTransport::toSourceFrames(juce::int64 deviceSamples) const
{
    const double rate = sampleRate.load(std::memory_order_relaxed);
    if (rate <= 0.0 || sourceRate <= 0.0)
        return deviceSamples;
    return (juce::int64)((double) deviceSamples * sourceRate / rate);
}

juce::int64 PlayerTransport::toDeviceSamples(juce::int64 sourceFrames) const
{
    const double rate = sampleRate.load(std::memory_order_relaxed);
    if (rate <= 0.0 || sourceRate <= 0.0)
        return sourceFrames;
    return (juce::int64)((double) sourceFrames * rate / sourceRate);
}

void PlayerTransport::setSource(std::unique_ptr<PlayerReadAheadSource> newSource, double sourceSampleRate)
{
    playing.store(false, std::memory_order_relaxed);
    fadeOutPending.store(false, std::memory_order_relaxed);
    resampler.reset();
    source = std::move(newSource); // the old source stops its reading as it goes
    sourceRate = source != nullptr ? sourceSampleRate : 0.0;
    outputPosition.store(0, std::memory_order_relaxed);
    heldDeviceSamples = 0.0;
    if (source == nullptr)
        return;
    source->setNextReadPosition(0);
    resampler = std::make_unique<juce::ResamplingAudioSource>(source.get(), false, PlayerReadAheadSource::numChannels);
    const double rate = sampleRate.load(std::memory_order_relaxed);
    if (sourceRate > 0.0 && rate > 0.0)
        resampler->setResamplingRatio(sourceRate / rate);
    if (prepared)
        resampler->prepareToPlay(blockSize, rate);
}

void PlayerTransport::prepareToPlay(int samplesPerBlockExpected, double newSampleRate)
{
    // The place in the file stays where it was when the device rate changes.
    const auto sourcePosition = toSourceFrames(outputPosition.load(std::memory_order_relaxed));
    sampleRate.store(newSampleRate, std::memory_order_relaxed);
    blockSize = std::max(1, samplesPerBlockExpected);
    prepared = true;
    if (resampler == nullptr)
        return;
    if (sourceRate > 0.0 && newSampleRate > 0.0)
        resampler->setResamplingRatio(sourceRate / newSampleRate);
    resampler->prepareToPlay(blockSize, newSampleRate);
    if (!source->isLooping())
    {
        source->setNextReadPosition(sourcePosition);
        outputPosition.store(toDeviceSamples(sourcePosition), std::memory_order_relaxed);
    }
}

void PlayerTransport::releaseResources()
{
    if (resampler != nullptr)
        resampler->releaseResources();
    prepared = false;
}

void PlayerTransport::start()
{
    if (source == nullptr || playing.load(std::memory_order_relaxed))
        return;
    fadeOutPending.store(false, std::memory_order_relaxed);
    playing.store(true, std::memory_order_relaxed);
    source->wake(); // its reading thread may have backed off while the transport stood
}

void PlayerTransport::stop()
{
    if (!playing.load(std::memory_order_relaxed))
        return;
    playing.store(false, std::memory_order_relaxed);
    fadeOutPending.store(true, std::memory_order_relaxed);
}

void PlayerTransport::setLooping(bool looping)
{
    if (source == nullptr || source->isLooping() == looping)
        return;
    source->setLooping(looping); // restarts reading at the same place of the file
    outputPosition.store(toDeviceSamples(source->getNextReadPosition()), std::memory_order_relaxed);
    if (resampler != nullptr)
        resampler->flushBuffers();
}

void PlayerTransport::setNextReadPosition(juce::int64 samples)
{
    if (source == nullptr)
        return;
    const auto target = std::max<juce::int64>(0, samples);
    source->setNextReadPosition(toSourceFrames(target));
    outputPosition.store(target, std::memory_order_relaxed);
    heldDeviceSamples = 0.0;
    if (resampler != nullptr)
        resampler->flushBuffers();
}

juce::int64 PlayerTransport::getNextReadPosition() const
{
    if (source == nullptr)
        return 0;
    if (source->isLooping())
        return toDeviceSamples(source->getNextReadPosition());
    return outputPosition.load(std::memory_order_relaxed);
}

juce::int64 PlayerTransport::getTotalLength() const
{
    if (source == nullptr)
        return 0;
    return toDeviceSamples(source->getTotalLength());
}

juce::int64 PlayerTransport::getReadyFrames() const
{
    return source != nullptr ? source->getReadyFrames() : 0;
}

void PlayerTransport::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    const bool fading = fadeOutPending.load(std::memory_order_relaxed);
    if (resampler == nullptr || !prepared || (!playing.load(std::memory_order_relaxed) && !fading))
    {
        info.clearActiveBufferRegion();
        return;
    }

    const double rate = sampleRate.load(std::memory_order_relaxed);
    const double sourcePerDevice = rate > 0.0 && sourceRate > 0.0 ? sourceRate / rate : 1.0;
    // The most the resampler takes from the source for this block: its look-ahead of three frames
    // and one for rounding.
    const auto needed = (juce::int64) std::ceil(info.numSamples * sourcePerDevice) + 4;
    if (source->getReadyFrames() < needed)
    {
        // The reading thread fell behind: the block is silent and the track waits for it, whole,
        // so that no silence enters the resampler's look-ahead and nothing of the track is skipped.
        info.clearActiveBufferRegion();
        heldBlocks.store(heldBlocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        if (fading && !playing.load(std::memory_order_relaxed))
            fadeOutPending.store(false, std::memory_order_relaxed);
        return;
    }

    const auto heldBefore = source->getHeldFrames();
    resampler->getNextAudioBlock(info);
    // Silence the source played for frames it did not hold does not move the track on.
    heldDeviceSamples += (double) (source->getHeldFrames() - heldBefore) / sourcePerDevice;
    const auto held = (juce::int64) std::floor(heldDeviceSamples);
    heldDeviceSamples -= (double) held;

    if (fading && !playing.load(std::memory_order_relaxed))
    {
        // The block after a stop fades out instead of breaking off.
        const int ramp = std::min(256, info.numSamples);
        for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
        {
            info.buffer->applyGainRamp(ch, info.startSample, ramp, 1.0f, 0.0f);
            if (info.numSamples > ramp)
                info.buffer->clear(ch, info.startSample + ramp, info.numSamples - ramp);
        }
        fadeOutPending.store(false, std::memory_order_relaxed);
    }

    const auto handedOut = outputPosition.load(std::memory_order_relaxed) + info.numSamples - held;
    outputPosition.store(handedOut, std::memory_order_relaxed);
    if (!source->isLooping() && handedOut >= getTotalLength())
        playing.store(false, std::memory_order_relaxed);
}
