#pragma once
// The store of loaded test stimuli inside the hearing-test processor, and the voice state that the
// block function drives.
//
// Each stimulus is kept as an immutable shared record under its FD sample number (its position in
// the chosen stimulus-matrix row, also the note number that starts it). Snapshots handed out stay
// valid, with their buffer, for as long as their holder keeps them, whatever happens to the store
// meanwhile; the last holder frees the record.
//
// Threads: the message thread stores, clears and reads; the audio thread takes one snapshot per
// block while a note sounds, with a try-lock (sampleForAudio), so it never waits. samplesLock
// (recursive, priority-inheriting) is held only for the map operation itself, never while a file
// is read or a buffer rendered. A record the audio thread lets go of goes to its release queue,
// so no buffer is ever freed on the audio thread.

#include "common/ReleaseQueue.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class SimpleHearingTestSampler
{
public:
    /** One loaded stimulus; never changed once stored. */
    struct SampleData
    {
        juce::AudioBuffer<float> buffer; // two channels at the file's rate: 0 left ear, 1 right ear
        juce::String displayName;        // such as "125Hz Right"
        juce::String resourceName;       // such as "rfdsample2_125_wav"
        double sourceSampleRate = 0.0;   // rate of the file; 0 or less: play at currentSampleRate
        int setRate = 0;                 // 44100, 48000, 96000 or 192000
        int sourceChannels = 0;          // 1 or 2
        int targetChannel = -1;          // -1 stereo; 0 or 1 when a mono file filled one channel
    };
    using SamplePtr = std::shared_ptr<const SampleData>;

    /** A linear gain ramp of the sounding note. */
    struct Ramp
    {
        bool active = false;
        float gain = 0.0f;
        float step = 0.0f;
    };

    SimpleHearingTestSampler();
    ~SimpleHearingTestSampler();

    SimpleHearingTestSampler(const SimpleHearingTestSampler&) = delete;
    SimpleHearingTestSampler& operator=(const SimpleHearingTestSampler&) = delete;

    /** The record stored under the number, or null. Takes samplesLock for the lookup only. */
    SamplePtr getSampleDataSnapshot(int fdSampleNumber) const;
    /** The audio thread's lookup: it never waits for samplesLock. While the message thread holds
        the store, the record this thread last took for the same number serves; busy is set when
        there is none, and the result is then null. Audio thread only. */
    const SamplePtr& sampleForAudio(int fdSampleNumber, bool& busy) noexcept;
    /** The stored record's display name, or "unknown". */
    juce::String getSampleDisplayName(int fdSampleNumber) const;
    /** The frequency in Hz that the stored record's display name begins with; 0 when none. */
    int getSampleFrequency(int fdSampleNumber) const;
    /** Stores the record under the number, replacing any record there. */
    void storeSample(int fdSampleNumber, SamplePtr sample);
    /** Removes every stored record; snapshots still held live on. */
    void clearAllSamples();
    bool hasSamples() const;

    /** Records the playback rate, asks for the 5 ms fade ramps to be reset at that rate, rewinds
        the voice and posts a reload request to the message thread when nothing is stored or the
        rate moved by more than 0.01 Hz. The block size is not used. It may run while blocks render
        (the hearing-test editor re-prepares on its way home): the ramps belong to the audio
        thread, which takes the reset at its next block (applyPendingRampReset). */
    void prepareToPlay(double sampleRate, int blockSize);
    /** Audio thread, at the start of a block: a reset asked for by prepareToPlay sets both ramps
        inactive at gain 1 with the new step. */
    void applyPendingRampReset() noexcept
    {
        if (rampResetPending.exchange(false, std::memory_order_acquire))
        {
            const float step = rampStep.load(std::memory_order_relaxed);
            fadeIn = {false, 1.0f, step};
            fadeOut = {false, 1.0f, step};
        }
    }

    /** The leading decimal integer of the text before the first "Hz" (the whole text when there
        is none), read the way atoi reads it. */
    static int frequencyFromDisplayName(const juce::String& displayName);
    /** Samples of a 5 ms ramp at the rate: the rate times 0.005 in single precision, truncated. */
    static int rampLengthForRate(double sampleRate);

    // ---- voice state, driven by the block function on the audio thread ------------------------
    std::atomic<bool> voiceActive{false};
    int voiceNote = -1;
    std::atomic<double> readPosition{0.0};

    std::function<void(int)> onSampleMissing;
    std::function<void()> onReloadRequested;

    juce::AudioFormatManager formatManager; // AudioFormats::registerAll, at construction
    std::atomic<double> currentSampleRate{44100.0};

    /** The ramps of the sounding note; audio thread only (see applyPendingRampReset). */
    Ramp fadeIn{false, 0.0f, 0.0f};
    Ramp fadeOut{false, 1.0f, 0.0f};
    /** The step prepareToPlay computed, and whether the audio thread has still to take it. */
    std::atomic<float> rampStep{0.0f};
    std::atomic<bool> rampResetPending{false};
    float noteGain = 1.0f;

private:
    std::unordered_map<int, SamplePtr> samples;
    SamplePtr audioHeld; // audio thread only: the record it last took, under audioHeldNote
    int audioHeldNote = -1;
    const SamplePtr noSample;
    ReleaseQueue releaseQueue;         // the records the audio thread lets go of
    juce::CriticalSection samplesLock; // recursive and priority-inheriting on this platform
};
