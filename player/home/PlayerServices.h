#pragma once
// The player's controller and playlist manager as the views reach them: the process's own unless
// a test or tool hands in its own pair.

#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"

struct PlayerServices
{
    PlayerController* controller = nullptr; // the process's when null
    PlaylistManager* playlists = nullptr;   // the process's when null

    PlayerController& player() const { return controller != nullptr ? *controller : PlayerController::getInstance(); }
    PlaylistManager& lists() const { return playlists != nullptr ? *playlists : PlaylistManager::getInstance(); }
};
