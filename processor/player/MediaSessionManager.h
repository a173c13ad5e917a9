#pragma once
// The publisher of the player's track to the system's now-playing centre and the receiver of the
// system's remote commands. The controller owns at most one, while the player is switched on and
// a player processor is bound; the session listens to the controller it is made for and sends
// every remote command back to it with the command source mac_remote.
//
// What it publishes: the current track (title, artist, duration, artwork), the elapsed time and
// rate on every transport change, and the position at most once a second (the first one at
// least a second after a transport change). Which commands are shown enabled follows the
// transport state; until a track has been published in this run every command is disabled.
//
// Remote commands: play presses are counted, and 700 ms after the last press of a burst one
// press toggles play/pause, two go to the next track and three or more to the previous one.
// Every other command acts at once on the message thread (posted there when it arrives
// elsewhere): pause and toggle toggle, next and previous follow the controller's own rules,
// the position command seeks and stop stops.
//
// Threads: listener callbacks, construction and destruction on the message thread; the command
// handler on any thread.

#include "processor/player/PlayerController.h"
#include "processor/player/SystemMediaCentre.h"

#include <atomic>
#include <memory>

class MediaSessionManager : public PlayerController::Listener
{
public:
    static constexpr int playPressWindowMs = 700;
    static constexpr double positionPublishIntervalMs = 1000.0;

    /** Registers the commands, listens to the controller and publishes its current state. */
    MediaSessionManager(PlayerController& controller, const MediaSessionEnvironment& environment);
    /** Stops listening, removes the handlers and clears the centre. */
    ~MediaSessionManager() override;
    MediaSessionManager(const MediaSessionManager&) = delete;
    MediaSessionManager& operator=(const MediaSessionManager&) = delete;

    void onTrackChanged(int index, const PlayerController::Track* track) override;
    void onTransportStateChanged(PlayerController::TransportState state) override;
    void onPositionChanged(double positionSeconds, double lengthSeconds) override;
    void onPlayerEnabledChanged(bool enabled) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    double lastPublishMs = 0.0;
};
