#pragma once
// The publisher of the player's track to the system's now-playing centre and the receiver of the
// system's remote commands. The controller owns at most one, while the player is switched on;
// the session listens to the controller it is made for.
//
// This platform has no now-playing centre: the session registers with its controller and
// publishes nothing.

#include "player/PlayerController.h"

class MediaSessionManager : public PlayerController::Listener
{
public:
    explicit MediaSessionManager(PlayerController& controller);
    ~MediaSessionManager() override;
    MediaSessionManager(const MediaSessionManager&) = delete;
    MediaSessionManager& operator=(const MediaSessionManager&) = delete;

private:
    PlayerController& controller;
};
