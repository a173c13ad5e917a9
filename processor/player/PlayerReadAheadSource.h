#pragma once
// Reads an audio file ahead of the audio thread. A reading thread decodes into a ring of frames;
// the audio thread copies from the ring with atomic loads and stores only, so it never waits for
// the disk, a decoder or a lock. Frames the ring does not hold yet play as silence, and the play
// position waits for them: a reading thread that falls behind delays the track, it never skips it.
//
// Positions are counted in source frames. While looping, positions keep growing and map onto the
// file modulo its length; getNextReadPosition reports the mapped position.
//
// The reading thread tops the ring up at the pace it plays: a slice that fills the ring waits
// about half a chunk's playing time before it looks again. While nothing takes frames (the
// transport stands) the looks back off to one every half second, and wake() brings them back
// before playing resumes, so a player at rest neither reads nor wakes more than that.
//
// Threads: getNextAudioBlock on the audio thread; prepareToPlay, releaseResources,
// setNextReadPosition and setLooping on the message thread while the audio thread does not
// render this source (the player holds its render lock around them); the reading thread runs
// useTimeSlice. Readers of the position and the buffered frames may run on any thread.

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <mutex>

class PlayerReadAheadSource : public juce::PositionableAudioSource, private juce::TimeSliceClient
{
public:
    static constexpr int numChannels = 2;
    /** Frames decoded per slice of the reading thread. */
    static constexpr int chunkFrames = 4096;
    /** Room beyond the read-ahead, so that a block of up to this many frames more than the
        prepared size still finds all its frames ready. */
    static constexpr int blockHeadroom = 8192 + 64;

    PlayerReadAheadSource(std::unique_ptr<juce::AudioFormatReader> reader, juce::TimeSliceThread& thread,
                          int readAheadFrames);
    ~PlayerReadAheadSource() override;

    /** Sizes the ring (the read-ahead or two blocks, whichever is more, plus the headroom) and
        starts reading. */
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    /** Stops reading. */
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

    void setNextReadPosition(juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override { return looping.load(std::memory_order_relaxed); }
    void setLooping(bool shouldLoop) override;
    /** The audio thread is about to take frames again (the transport starts): the reading thread
        looks at once and then at its playing pace. */
    void wake();

    /** The longest wait between two looks of the reading thread while nothing takes frames. */
    static constexpr int restingLookMs = 500;
    /** The wait between two looks while the track plays and the ring is full: the time half a
        chunk plays for, at the file's rate (1 to 50 ms). */
    int playingLookMs() const;

    /** Frames ready at the play position: what the audio thread can take without a miss. Past the
        end of a file that does not loop, everything left counts as ready. */
    juce::int64 getReadyFrames() const;
    /** Frames of silence played because the reading thread had not read them yet, counted since
        the source was made: the track holds its place meanwhile. Any thread. */
    juce::int64 getHeldFrames() const { return heldFrames.load(std::memory_order_relaxed); }

private:
    int useTimeSlice() override;
    /** The wait before the next look when there was nothing to read at play position p. */
    int waitWithNothingToRead(juce::int64 p);
    /** Decodes source frames [virtualStart, virtualStart + count) into the ring. */
    void decodeIntoRing(juce::int64 virtualStart, int count);
    juce::int64 toSourcePosition(juce::int64 virtualPosition) const;

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::TimeSliceThread& thread;
    const int readAheadFrames;
    const juce::int64 totalFrames;

    juce::AudioBuffer<float> ring;
    int ringSize = 0;
    bool reading = false;

    // The audio thread owns playPos between seeks; the reading thread fills the ring and
    // publishes filledEnd; a seek resets all three under producerMutex and bumps the epoch, so a
    // slice decoded for the old position is never published.
    std::atomic<juce::int64> playPos{0};
    std::atomic<juce::int64> filledStart{0};
    std::atomic<juce::int64> filledEnd{0};
    std::atomic<bool> looping{false};
    std::atomic<juce::int64> heldFrames{0};
    std::mutex producerMutex; // the reading thread and the message thread only
    juce::uint32 epoch = 0;
    std::atomic<bool> woken{false};
    // The reading thread's own: the play position at its last look with nothing to read, and the
    // wait it then chose.
    juce::int64 lookedAt = -1;
    int lookWaitMs = 0;

    JUCE_DECLARE_NON_COPYABLE(PlayerReadAheadSource)
};
