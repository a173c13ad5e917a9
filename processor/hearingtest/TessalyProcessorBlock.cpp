// The audio thread's side of the hearing test: note commands become a stimulus played from the
// sampler at the level the level procedure chose, with 5 ms linear fades, resampled to the device
// rate; the sound-check clip is mixed in, the spectrogram ring fed and the presentation window
// counted.

#include "processor/hearingtest/TessalyProcessor.h"

#include "processor/hearingtest/SharedVisualization.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The level gain of a stimulus: unity when the level equals the calibrated maximum output, one
    decibel lower for every decibel below it. A level above the maximum plays at the maximum, and a
    gain that is not a finite number plays silence, so a level written outside the level procedure
    can never drive the output above the stimulus's own peak. */
float presentationGain(float levelDb, float maximumOutputDb) noexcept
{
    const float gain = std::pow(10.0f, (levelDb - maximumOutputDb) / 20.0f);
    if (!std::isfinite(gain))
        return 0.0f;
    return std::min(gain, 1.0f);
}

/** Four-point Catmull-Rom through the samples around k, indices clamped into the stimulus. */
float catmullRom(const float* x, int k, float t, int length) noexcept
{
    const int last = length - 1;
    const float a = x[std::clamp(k - 1, 0, last)];
    const float b = x[std::clamp(k, 0, last)];
    const float c = x[std::clamp(k + 1, 0, last)];
    const float d = x[std::clamp(k + 2, 0, last)];
    return b
           + t * (0.5f * (c - a) + t * ((a - 2.5f * b + 2.0f * c - 0.5f * d) + t * (0.5f * (d - a) + 1.5f * (b - c))));
}
} // namespace

void TessalyProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    sampler.applyPendingRampReset();
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    buffer.clear();

    // The level is fixed per block and frozen into each note at its note-on.
    const float levelGain = presentationGain(currentDb.load(), currentMaximumOutput.load());

    // The block's own events and the queued ones, in sample-position order; a queued event comes
    // after the block's events at the same position. Queued events outside the block are dropped.
    // The queue is only tried: while the message thread is adding to it, its events wait for the
    // next block and this one takes its own alone.
    {
        const juce::SpinLock::ScopedTryLockType lock(pendingMidiLock);
        const bool queue = lock.isLocked();
        auto own = midi.cbegin();
        const auto ownEnd = midi.cend();
        auto queued = queue ? pendingMidi.cbegin() : ownEnd; // none while the queue is busy
        const auto queuedEnd = queue ? pendingMidi.cend() : ownEnd;
        const auto skipOutside = [&] {
            while (queued != queuedEnd && ((*queued).samplePosition < 0 || (*queued).samplePosition >= numSamples))
                ++queued;
        };
        skipOutside();
        while (own != ownEnd || queued != queuedEnd)
        {
            if (queued == queuedEnd || (own != ownEnd && (*own).samplePosition <= (*queued).samplePosition))
            {
                handleNoteMessage(*own, levelGain);
                ++own;
            }
            else
            {
                handleNoteMessage(*queued, levelGain);
                ++queued;
                skipOutside();
            }
        }
        if (queue)
            pendingMidi.clear();
    }

    renderVoice(buffer, numSamples);

    soundCheckPlayer.renderAdded(buffer, numSamples, hostSampleRate.load());

    if (numChannels > 0)
    {
        auto& ring = SharedVisualization::TYSharedFFTBuffer::getInstance();
        const float* left = buffer.getReadPointer(0);
        const float* right = buffer.getReadPointer(numChannels > 1 ? 1 : 0);
        for (int i = 0; i < numSamples; ++i)
            ring.push(left[i], right[i]);
    }

    // The window counts audio blocks, not the stimulus: it runs out after stopSamples samples
    // whether the stimulus ended earlier, is still sounding or was never found.
    if (playing.load())
    {
        const auto count = elapsedSamples.fetch_add(numSamples) + numSamples;
        const auto length = stopSamples.load();
        if (length >= 1 && count >= length)
        {
            playing.store(false);
            completed.store(true);
            if (!completionNotified.exchange(true))
                completionPending.store(true);
        }
    }
}

void TessalyProcessor::handleNoteMessage(const juce::MidiMessageMetadata& message, float levelGain) noexcept
{
    if (message.numBytes < 3)
        return;
    const int status = message.data[0] & 0xf0;
    const int note = message.data[1];
    const int velocity = message.data[2];

    if (status == 0x90 && velocity > 0)
    {
        sampler.voiceNote = note;
        sampler.voiceActive.store(true);
        sampler.fadeIn.active = true;
        sampler.fadeIn.gain = 0.0f;
        sampler.fadeOut.active = false;
        sampler.fadeOut.gain = 1.0f;
        sampler.noteGain = levelGain;
        sampler.readPosition.store(0.0);
    }
    else if ((status == 0x80 || status == 0x90) && note == sampler.voiceNote)
    {
        sampler.fadeOut.active = true; // from its current gain, normally 1
    }
}

void TessalyProcessor::renderVoice(juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int note = sampler.voiceNote;
    if (!(sampler.voiceActive.load() || sampler.fadeOut.active) || note < 0)
        return;

    bool busy = false;
    const auto& stimulus = sampler.sampleForAudio(note, busy);
    if (stimulus == nullptr || stimulus->buffer.getNumChannels() == 0)
    {
        // Nothing is heard; the voice stays as it is and the next block asks again.
        if (!busy && sampler.onSampleMissing)
            sampler.onSampleMissing(note);
        return;
    }

    const double deviceRate = sampler.currentSampleRate.load();
    const double sourceRate = stimulus->sourceSampleRate > 0.0 ? stimulus->sourceSampleRate : deviceRate;
    const double step = deviceRate > 0.0 ? sourceRate / deviceRate : 1.0;
    const auto& source = stimulus->buffer;
    const int length = source.getNumSamples();
    const float* sourceLeft = source.getReadPointer(0);
    const float* sourceRight = source.getReadPointer(source.getNumChannels() > 1 ? 1 : 0);
    const int numChannels = buffer.getNumChannels();
    auto& fadeIn = sampler.fadeIn;
    auto& fadeOut = sampler.fadeOut;

    double position = sampler.readPosition.load();
    for (int i = 0; i < numSamples; ++i)
    {
        if (position >= static_cast<double>(length))
        {
            // The stimulus has ended: the rest of the block stays silent.
            sampler.voiceActive.store(false);
            sampler.voiceNote = -1;
            position = 0.0;
            break;
        }

        const int k = static_cast<int>(position);
        const auto t = static_cast<float>(position - static_cast<double>(k));
        const float left = t == 0.0f ? sourceLeft[k] : catmullRom(sourceLeft, k, t, length);
        const float right = t == 0.0f ? sourceRight[k] : catmullRom(sourceRight, k, t, length);

        float envelope = 1.0f;
        if (fadeIn.active)
        {
            envelope = fadeIn.gain;
            fadeIn.gain += fadeIn.step;
            if (fadeIn.gain >= 1.0f)
            {
                fadeIn.gain = 1.0f;
                fadeIn.active = false;
                envelope = 1.0f;
            }
        }
        if (fadeOut.active)
        {
            envelope = fadeOut.gain; // a release during the fade-in jumps to the fade-out gain
            fadeOut.gain -= fadeOut.step;
            if (fadeOut.gain <= 0.0f)
            {
                fadeOut.gain = 0.0f;
                fadeOut.active = false;
                sampler.voiceActive.store(false);
                sampler.voiceNote = -1;
                break; // this sample is not written and the position keeps its value
            }
        }

        const float gain = sampler.noteGain * envelope;
        if (numChannels > 0)
            buffer.setSample(0, i, left * gain);
        if (numChannels > 1)
            buffer.setSample(1, i, right * gain);
        for (int ch = 2; ch < numChannels; ++ch)
            buffer.setSample(ch, i, left * gain);

        position += step;
    }
    sampler.readPosition.store(position);
}
