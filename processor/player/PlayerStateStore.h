#pragma once
// The player controller's state record: the current queue position, the requested transport
// state, position and length as last taken over from the player processor, the player-enabled
// flag, the two modes, a copy of the current track and the source of the last transport request.
// The scalar members are atomics, read and written by any thread without a lock; the current
// track and the source text have a lock each.

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

class PlayerStateStore
{
public:
    /** The same five members as PlayerController::Track. */
    struct TrackSnapshot
    {
        juce::String id;
        juce::File file;
        juce::String title;
        juce::String artist;
        double durationSeconds = 0.0;
    };

    std::atomic<int> currentIndex{-1};
    std::atomic<int> requestedState{0}; // PlayerController::TransportState
    std::atomic<double> position{0.0};  // seconds
    std::atomic<double> length{0.0};    // seconds
    std::atomic<bool> playerEnabled{false};
    std::atomic<int> repeatMode{0};  // PlayerController::RepeatMode
    std::atomic<int> shuffleMode{0}; // PlayerController::ShuffleMode

    void clearCurrentTrack()
    {
        const std::lock_guard<std::mutex> guard(trackLock);
        currentTrack = TrackSnapshot{};
    }
    void setCurrentTrack(const TrackSnapshot& track)
    {
        const std::lock_guard<std::mutex> guard(trackLock);
        currentTrack = track;
    }
    TrackSnapshot getCurrentTrack() const
    {
        const std::lock_guard<std::mutex> guard(trackLock);
        return currentTrack;
    }

    void setLastSource(const juce::String& text)
    {
        const std::lock_guard<std::mutex> guard(sourceLock);
        lastSource = text;
    }
    juce::String getLastSource() const
    {
        const std::lock_guard<std::mutex> guard(sourceLock);
        return lastSource;
    }

private:
    mutable std::mutex trackLock;
    TrackSnapshot currentTrack;
    mutable std::mutex sourceLock;
    juce::String lastSource{"none"};
};
