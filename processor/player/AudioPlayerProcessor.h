#pragma once
// Turns one audio file, or one stream named by a URL, into blocks for the audio thread. The main
// processor owns two (the music player, bound to PlayerController, and the onboarding player),
// prepares both with the device settings and renders the active one in place of the device input.
//
// A reading thread ("audio file reading thread") decodes ahead of the audio thread. Every change
// of the transport holds the render lock; the audio thread only tries it and renders a silent,
// counted block when it cannot take it, so it never waits. The block functions allocate nothing
// after prepareToPlay.
//
// Threads: processBlock on the audio thread; every other operation on the message thread; the
// readers of the cached values and the metrics on any thread, without a lock.

#include "common/AudioProcessorBase.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerTransport.h"
#include "common/ThreadPriority.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

class AudioPlayerProcessor : public AudioProcessorBase
{
public:
    /** What the player panel's metrics line shows. */
    struct MetricsSnapshot
    {
        double fileSampleRate = 0.0;
        juce::String formatName;
        int channelCount = 0;
        int bitsPerSample = 0;
        int readAheadSize = 0;
        bool hasSource = false;
        bool transportPlaying = false;
        double preparedSampleRate = 0.0;
        int preparedBlockSize = 0;
        double blockTimeMs = 0.0;
        double loadPercent = 0.0;
        float peak = 0.0f;
        juce::int64 lockMisses = 0;
        double silentSeconds = 0.0;
        juce::int64 silentBlocks = 0;
        juce::int64 gaps = 0;
    };

    /** A block counts as silent when its absolute peak is not above this. */
    static constexpr float silenceThreshold = 0.00001f;

    /** Read-ahead in samples for a file's sample rate: 262144 from 176.4 kHz, 131072 from
        96 kHz, else 8192. */
    static int readAheadSizeForRate(double fileSampleRate);

    /** A player that opens files through the given bookmark store. */
    explicit AudioPlayerProcessor(MacSecurityScopedBookmarks& bookmarks = MacSecurityScopedBookmarks::getInstance());
    ~AudioPlayerProcessor() override;

    const juce::String getName() const override { return "Audio Player"; }
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** Renders through the single-precision block into a buffer made in prepareToPlay. */
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    /** Opens the file and installs it, stopped at 0; sets the loaded URL. False changes nothing. */
    bool loadAudioFile(const juce::File& file);
    /** Opens a local-file or remote URL and installs it; the caller sets the loaded URL. */
    bool loadURLIntoTransport(const juce::URL& url);
    /** Tries every registered format on the stream, rewinding it after each failed attempt, and
        installs the first reader as loadURLIntoTransport does. False (nothing changed) when no
        format reads it or the stream is null. */
    bool loadStreamIntoTransport(std::unique_ptr<juce::InputStream> stream);
    void startPlayback();
    void startPlaybackFromBeginning();
    /** Stops where it stands; never waits for the audio thread. */
    void stopPlayback();
    void setPlaybackPosition(double seconds);
    void setLooping(bool looping);

    MetricsSnapshot getMetricsSnapshot() const;

    // Cached values, refreshed by every operation and every rendered block.
    double getPosition() const { return position.load(std::memory_order_relaxed); }
    double getLength() const { return length.load(std::memory_order_relaxed); }
    bool isTransportPlaying() const { return transportPlaying.load(std::memory_order_relaxed); }
    bool hasSource() const { return sourceLoaded.load(std::memory_order_relaxed); }
    /** The transport's read position in samples at the prepared rate. */
    juce::int64 getReadPositionSamples() const { return transport.getNextReadPosition(); }
    /** Source frames decoded ahead of the play position. */
    juce::int64 getReadyFrames() const { return transport.getReadyFrames(); }
    /** Blocks played silent while the track waited for the reading thread (PlayerTransport). */
    juce::int64 getHeldBlocks() const { return transport.getHeldBlocks(); }

    /** The file or stream whose audio is loaded; empty before the first load. */
    juce::URL getLoadedURL() const;
    void setLoadedURL(const juce::URL& url);
    /** Display texts of the loaded track, written by whoever loads it. */
    juce::String getTrackTitle() const;
    juce::String getTrackArtist() const;
    void setTrackInfo(const juce::String& title, const juce::String& artist);

    bool isReadAheadThreadRunning() const { return readingThread.isThreadRunning(); }
    /** The formats the player reads (AudioFormats::registerAll). */
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }
    /** Held by every change of the transport; whoever holds it keeps the audio thread from rendering. */
    juce::SpinLock& getRenderLock() { return renderLock; }

private:
    void installReader(std::unique_ptr<juce::AudioFormatReader> reader,
                       std::unique_ptr<MacSecurityScopedBookmarks::ScopedAccess> access);
    /** Copies the transport's position, length and playing flag into the cached values. */
    void refreshCachedValues();
    void countSilentBlock(int numSamples);

    MacSecurityScopedBookmarks& bookmarks;
    juce::AudioFormatManager formatManager;
    ThreadPriority::TimeSliceThread readingThread{"audio file reading thread", ThreadPriority::Kind::reading};
    juce::SpinLock renderLock;
    mutable juce::SpinLock metadataLock;
    PlayerTransport transport;
    std::unique_ptr<MacSecurityScopedBookmarks::ScopedAccess> fileAccess;

    // Metadata of the loaded file (metadataLock).
    double fileSampleRate = 0.0;
    juce::String formatName;
    int channelCount = 0;
    int bitsPerSample = 0;
    int readAheadSize = 0;

    mutable std::mutex infoLock; // the loaded URL and the display texts
    juce::URL loadedURL;
    juce::String trackTitle, trackArtist;

    std::atomic<double> position{0.0};
    std::atomic<double> length{0.0};
    std::atomic<bool> transportPlaying{false};
    std::atomic<bool> sourceLoaded{false};
    std::atomic<double> preparedSampleRate{0.0};
    std::atomic<int> preparedBlockSize{0};
    std::atomic<double> silentSeconds{0.0};
    std::atomic<float> peak{0.0f};
    std::atomic<double> blockTimeMs{0.0};
    std::atomic<double> loadPercent{0.0};
    std::atomic<juce::int64> lockMisses{0};
    std::atomic<juce::int64> silentBlocks{0};
    std::atomic<juce::int64> gaps{0};
    std::atomic<bool> inGap{false};

    juce::AudioBuffer<float> doubleScratch; // sized in prepareToPlay

    JUCE_DECLARE_NON_COPYABLE(AudioPlayerProcessor)
};

/** The input of loadURLIntoTransport: a file source for a local-file URL, else a URL source. */
std::unique_ptr<juce::InputSource> makeInputSource(const juce::URL& url);
