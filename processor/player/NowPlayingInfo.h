#pragma once
// Tells its owner what another application is playing, four times a second, and lets the owner
// send that application play/pause, next and previous. Every reader copies the process-wide
// now-playing record; between reports the elapsed time of a playing report is extrapolated.

#include "processor/player/NowPlayingBridgeState.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <memory>

class NowPlayingInfo : public juce::Timer
{
public:
    /** What the owner receives on every fetch. */
    struct Metadata
    {
        juce::String title, artist, album, bundleId;
        juce::Image artwork;   // null when none
        double duration = 0.0; // seconds
        double elapsed = 0.0;  // seconds, brought up to date at the fetch
        bool playing = false;
    };

    /** Wall-clock seconds since 1970-01-01 UTC. */
    using Clock = std::function<double()>;

    static constexpr int commandTogglePlayPause = 2;
    static constexpr int commandNextTrack = 4;
    static constexpr int commandPreviousTrack = 5;
    static constexpr int timerHz = 4;              // while something plays
    static constexpr int restingIntervalMs = 1000; // while nothing does

    /** A reader of the process-wide record on the wall clock. */
    NowPlayingInfo();
    /** A reader of the given record (which must outlive it) on the given clock. */
    NowPlayingInfo(NowPlayingBridgeState& state, Clock clock);
    ~NowPlayingInfo() override;

    void timerCallback() override;

    /** Copies the record into the latest value and calls onUpdate with it (message thread). */
    void fetch();
    /** Sends a transport command to the playing application; dropped where none can be reached. */
    void sendCommand(int command);

    Metadata getLatest() const;
    /** The record held a report at the last fetch. */
    bool hasMetadata() const { return metadataHeld.load(); }

    /** Called on every fetch, whether or not anything changed; empty at construction. */
    std::function<void(const Metadata&)> onUpdate;

private:
    struct Impl;
    friend struct Impl;

    juce::CriticalSection metadataLock;
    Metadata latest;
    std::atomic<bool> metadataHeld{false};
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_WEAK_REFERENCEABLE(NowPlayingInfo)
    JUCE_DECLARE_NON_COPYABLE(NowPlayingInfo)
};
