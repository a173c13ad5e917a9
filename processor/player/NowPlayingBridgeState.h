#pragma once
// The process-wide record of what another application plays: one source fills it from its
// reports, every now-playing reader copies it. The source is started by the first reader and
// never again; readers come and go without affecting the record.

#include "processor/player/NowPlayingSource.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

class NowPlayingBridgeState
{
public:
    /** The last report held, with its artwork decoded. */
    struct Held
    {
        juce::String title, artist, album, bundleId;
        juce::Image artwork;
        double duration = 0.0;
        double elapsed = 0.0;
        bool playing = false;
        double timestamp = 0.0;
        bool hasData = false;
    };

    explicit NowPlayingBridgeState(std::unique_ptr<NowPlayingSource> source);

    /** The one record of the process, on the platform's default source. */
    static NowPlayingBridgeState& instance();

    /** Attaches the handlers and starts the source, the first time only. */
    void startIfNeeded();

    /** A report from the source (any thread). An artwork-less report for the same title and
        artist keeps the artwork held. */
    void handleReport(const NowPlayingSource::Report& report);
    /** Nothing plays any more (any thread): the record is emptied. */
    void handleCleared();

    Held getHeld() const;
    bool hasStarted() const;
    juce::String getSourceStatus() const;
    bool sendCommand(int command, const juce::String& bundleId);

    /** Lenient Base64: characters outside the alphabet are skipped, decoding stops at padding,
        an incomplete last group is dropped. */
    static juce::MemoryBlock decodeArtworkBase64(const juce::String& text);

private:
    std::unique_ptr<NowPlayingSource> source;
    mutable juce::CriticalSection stateLock;
    Held held;
    bool started = false;
};
