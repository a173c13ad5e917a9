/*
 * Passes a clip from control threads to the audio thread and mixes it into the output. A writer
 * publishes the new clip under a mutex and retires the old one; an audio block pins the published
 * clip in a reader, handles a stop or restart request, then interpolates, fades and adds samples.
 * Play state and position are atomics shared with the controls, so a block continues where the
 * last one ended.
 */
#include "processor/hearingtest/TessalyAudioPlayer.h"

#include <algorithm>

TessalyAudioPlayer::ClipPtr TessalyAudioPlayer::ClipSlot::exchange(ClipPtr next)
{
    const std::lock_guard<std::mutex> lock(writerLock);
    auto previous = std::move(owned);
    owned = std::move(next);
    // Must come before reclaim reads inUse: a reader that marks the old clip after that finds the
    // new pointer in its check and moves on.
    published.store(owned.get());
    if (previous != nullptr)
        retired.push_back(previous);
    reclaim();
    return previous;
}

TessalyAudioPlayer::ClipPtr TessalyAudioPlayer::ClipSlot::load() const
{
    const std::lock_guard<std::mutex> lock(writerLock);
    return owned;
}

void TessalyAudioPlayer::ClipSlot::reclaim()
{
    // After the new clip is published, a clip not marked in use is never read again: the audio
    // thread marks a clip before it checks that the clip is still the published one.
    const auto* reading = inUse.load();
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [reading](const ClipPtr& clip) { return clip.get() != reading; }),
                  retired.end());
}

TessalyAudioPlayer::ClipSlot::BlockReader::BlockReader(ClipSlot& slot) noexcept : owner(slot)
{
    const auto* candidate = owner.published.load();
    for (;;)
    {
        // Mark first, check second. If a writer swaps A for B in between, the check finds B, and
        // the loop marks B and checks again.
        owner.inUse.store(candidate);
        const auto* current = owner.published.load();
        if (current == candidate)
            break;
        candidate = current;
    }
    clip = candidate;
}

TessalyAudioPlayer::ClipSlot::BlockReader::~BlockReader()
{
    // Release order keeps the block's sample reads ahead of the clearing, so a writer that sees
    // null may free the clip.
    owner.inUse.store(nullptr, std::memory_order_release);
}

float TessalyAudioPlayer::fadeInFactor(double secondsFromStart) noexcept
{
    if (secondsFromStart >= fadeInSeconds)
        return 1.0f;
    const auto progress = static_cast<float>(std::max(secondsFromStart, 0.0) / fadeInSeconds);
    // Halfway, at 1.5 s, progress is 0.5 and the level -15 dB, a factor of about 0.18.
    return juce::Decibels::decibelsToGain(fadeInStartDb * (1.0f - progress));
}

void TessalyAudioPlayer::renderAdded(juce::AudioBuffer<float>& output, int numSamples, double deviceRate) noexcept
{
    const ClipSlot::BlockReader reader(clip);
    const auto* current = reader.get();
    if (current == nullptr || current->buffer == nullptr)
        return;
    if (stopRequested.exchange(false))
    {
        // A stop uses up the whole block; a restart requested with it waits for the next one.
        position.store(0.0);
        return;
    }
    if (restartRequested.exchange(false))
        position.store(0.0);

    const auto& source = *current->buffer;
    const int clipChannels = source.getNumChannels();
    const int clipLength = source.getNumSamples();
    const int outChannels = output.getNumChannels();
    if (!playing.load() || clipChannels <= 0 || clipLength <= 0 || outChannels <= 0 || numSamples <= 0)
        return;

    const double rate = deviceRate > 0.0 ? deviceRate : 48000.0;
    const double clipRate = current->sampleRate > 0.0 ? current->sampleRate : rate;
    // Clip samples per output sample: a 44100 clip on a 48000 device advances by 0.91875.
    const double step = clipRate / rate;
    const float level = gain.load();
    const int last = clipLength - 1;

    double pos = position.load();
    for (int i = 0; i < numSamples; ++i)
    {
        if (pos >= static_cast<double>(clipLength))
        {
            playing.store(false);
            pos = 0.0;
            break;
        }
        const int k = std::clamp(static_cast<int>(pos), 0, last);
        // The last sample has no successor and is interpolated with itself, which keeps the read
        // inside the clip.
        const int k1 = std::min(k + 1, last);
        const auto t = static_cast<float>(pos - static_cast<double>(k));
        const float sampleLevel = level * fadeInFactor(pos / clipRate);
        for (int ch = 0; ch < outChannels; ++ch)
        {
            // A mono clip feeds every output; outputs beyond a wider clip's channels repeat its
            // last one.
            const auto* in = source.getReadPointer(clipChannels == 1 ? 0 : std::min(ch, clipChannels - 1));
            const float value = in[k] + t * (in[k1] - in[k]);
            output.addSample(ch, i, value * sampleLevel);
        }
        pos += step;
    }
    position.store(pos);
}
