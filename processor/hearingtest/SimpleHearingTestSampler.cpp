#include "processor/hearingtest/SimpleHearingTestSampler.h"

#include "common/media/AudioFormats.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>

SimpleHearingTestSampler::SimpleHearingTestSampler()
{
    AudioFormats::registerAll(formatManager);
}

SimpleHearingTestSampler::~SimpleHearingTestSampler() = default;

SimpleHearingTestSampler::SamplePtr SimpleHearingTestSampler::getSampleDataSnapshot(int fdSampleNumber) const
{
    const juce::ScopedLock lock(samplesLock);
    const auto found = samples.find(fdSampleNumber);
    return found != samples.end() ? found->second : nullptr;
}

const SimpleHearingTestSampler::SamplePtr& SimpleHearingTestSampler::sampleForAudio(int fdSampleNumber,
                                                                                    bool& busy) noexcept
{
    busy = false;
    // The record this thread lets go of may be the last reference to its buffer: it goes to the
    // release queue, so it is never freed here. Without room there (the releasing thread has
    // fallen far behind) the record held stays held, as while the store is busy.
    const juce::ScopedTryLock lock(samplesLock);
    if (!lock.isLocked() || !releaseQueue.hasRoom())
    {
        if (audioHeldNote == fdSampleNumber)
            return audioHeld;
        busy = true;
        return noSample;
    }
    const auto found = samples.find(fdSampleNumber);
    const SampleData* stored = found != samples.end() ? found->second.get() : nullptr;
    if (stored != audioHeld.get())
    {
        SamplePtr previous = std::move(audioHeld);
        if (stored != nullptr)
            audioHeld = found->second;
        releaseQueue.push(previous);
    }
    audioHeldNote = fdSampleNumber;
    return audioHeld;
}

juce::String SimpleHearingTestSampler::getSampleDisplayName(int fdSampleNumber) const
{
    const auto sample = getSampleDataSnapshot(fdSampleNumber);
    return sample != nullptr ? sample->displayName : juce::String("unknown");
}

int SimpleHearingTestSampler::getSampleFrequency(int fdSampleNumber) const
{
    const auto sample = getSampleDataSnapshot(fdSampleNumber);
    return sample != nullptr ? frequencyFromDisplayName(sample->displayName) : 0;
}

void SimpleHearingTestSampler::storeSample(int fdSampleNumber, SamplePtr sample)
{
    SamplePtr replaced;
    {
        const juce::ScopedLock lock(samplesLock);
        auto& slot = samples[fdSampleNumber];
        replaced = std::move(slot);
        slot = std::move(sample);
    }
    // A replaced record is let go outside the lock.
}

void SimpleHearingTestSampler::clearAllSamples()
{
    std::unordered_map<int, SamplePtr> released;
    {
        const juce::ScopedLock lock(samplesLock);
        released.swap(samples);
    }
}

bool SimpleHearingTestSampler::hasSamples() const
{
    const juce::ScopedLock lock(samplesLock);
    return !samples.empty();
}

int SimpleHearingTestSampler::frequencyFromDisplayName(const juce::String& displayName)
{
    const int hz = displayName.indexOf("Hz");
    const auto head = hz >= 0 ? displayName.substring(0, hz) : displayName;
    return std::atoi(head.toRawUTF8());
}

int SimpleHearingTestSampler::rampLengthForRate(double sampleRate)
{
    // 0.005 in single precision widened to double: 48000 Hz gives 239 samples, not 240.
    return static_cast<int>(sampleRate * static_cast<double>(0.005f));
}

void SimpleHearingTestSampler::prepareToPlay(double sampleRate, int /*blockSize*/)
{
    const double previousRate = currentSampleRate.load();
    const bool wasEmpty = !hasSamples();
    currentSampleRate.store(sampleRate);

    const int rampLength = rampLengthForRate(sampleRate);
    const float step = rampLength >= 1 ? 1.0f / static_cast<float>(rampLength) : 1.0f;
    rampStep.store(step, std::memory_order_relaxed);
    rampResetPending.store(true, std::memory_order_release);
    readPosition.store(0.0);

    // Rates are compared in micro-hertz, so a rate typed 0.01 Hz away counts as exactly 0.01 Hz away.
    const bool rateMoved = std::llround(std::abs(previousRate - sampleRate) * 1.0e6) > 10000;
    if ((wasEmpty || rateMoved) && onReloadRequested)
    {
        // Never run on the calling thread; dropped when no message loop exists.
        juce::MessageManager::callAsync([request = onReloadRequested] { request(); });
    }
}
