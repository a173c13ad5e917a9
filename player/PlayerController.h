#pragma once
// The process-wide player controller: the current player source, the transport state and the
// listeners told of track changes.

#include "player/Track.h"

#include <juce_core/juce_core.h>

#include <mutex>

class AudioPlayerProcessor;

class PlayerController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onTrackChanged(int, const Track*) {}
        virtual void onQueueChanged() {}
        virtual void onTransportStateChanged(bool) {}
        virtual void onPositionChanged(double) {}
        virtual void onPlayerEnabledChanged(bool) {}
        virtual void onRepeatModeChanged(int) {}
        virtual void onShuffleModeChanged(bool) {}
        virtual void onHistoryChanged() {}
        virtual void onLoadedPlaylistChanged() {}
    };

    static PlayerController& getInstance();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Makes the given player the current source. */
    void claimAudioProcessor(AudioPlayerProcessor* player, const void* owner, bool startPlaying);
    /** Forgets the current source when it is the given one. */
    void clearAudioProcessorIfMatching(AudioPlayerProcessor* player);
    AudioPlayerProcessor* getCurrentAudioProcessor() const;

    void setPlayerEnabled(bool enabled);
    bool isPlayerEnabled() const;

private:
    PlayerController() = default;

    mutable std::recursive_mutex mutex;
    AudioPlayerProcessor* currentSource = nullptr;
    const void* currentOwner = nullptr;
    bool playerEnabled = false;
    juce::ListenerList<Listener> listeners;
};
