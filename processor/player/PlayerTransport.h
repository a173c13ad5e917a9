#pragma once
// The player's transport: plays one read-ahead source at the device's rate through JUCE's
// resampler, starts and stops without waiting for the audio thread, fades the first block after
// a stop out over 256 samples, and stops by itself once it has handed out the last sample of a
// source that does not loop. A block whose frames the reading thread has not read yet plays as
// silence while the track waits for them: a reader that falls behind delays the track, never
// skips it.
//
// Threads: getNextAudioBlock on the audio thread; every other operation on the message thread
// while the audio thread does not render (the player holds its render lock around them), except
// the readers, which read single atomic values. Positions are in samples at the device's rate.

#include "processor/player/PlayerReadAheadSource.h"

#include <atomic>
#include <memory>

class PlayerTransport
{
public:
    PlayerTransport() = default;
    ~PlayerTransport();

    /** Replaces the source (null detaches it); the transport is left stopped at position 0. */
    void setSource(std::unique_ptr<PlayerReadAheadSource> newSource, double sourceSampleRate);

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate);
    void releaseResources();

    void start();
    void stop();
    bool isPlaying() const { return playing.load(std::memory_order_relaxed); }

    /** Makes the source loop or not; does nothing without a source. */
    void setLooping(bool looping);
    void setNextReadPosition(juce::int64 samples);
    juce::int64 getNextReadPosition() const;
    juce::int64 getTotalLength() const;
    double getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    /** Source frames ready ahead of the play position (see PlayerReadAheadSource::getReadyFrames). */
    juce::int64 getReadyFrames() const;

    /** Blocks played as silence because the reading thread had not read their frames yet: the
        track waited meanwhile. Counted since the transport was made; any thread. */
    juce::int64 getHeldBlocks() const { return heldBlocks.load(std::memory_order_relaxed); }

    /** Renders one block of at most the prepared block size; clears what it does not fill. */
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info);

private:
    juce::int64 toSourceFrames(juce::int64 deviceSamples) const;
    juce::int64 toDeviceSamples(juce::int64 sourceFrames) const;

    std::unique_ptr<PlayerReadAheadSource> source;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    double sourceRate = 0.0;
    std::atomic<double> sampleRate{44100.0}; // JUCE's transport assumes this until prepared
    int blockSize = 512;
    bool prepared = false;
    std::atomic<bool> playing{false};
    std::atomic<bool> fadeOutPending{false};
    // Samples handed out since the last seek, counted from the seek's position: the position of
    // a source that does not loop, exact to the sample (the resampler reads a few frames ahead).
    std::atomic<juce::int64> outputPosition{0};
    // Silence the read-ahead played while the track waited for its reading thread, in samples at
    // the device's rate, less the whole samples already kept off the output position (audio thread).
    double heldDeviceSamples = 0.0;
    std::atomic<juce::int64> heldBlocks{0};
};
