#include "player/MediaSessionManager.h"

MediaSessionManager::MediaSessionManager(PlayerController& c) : controller(c)
{
    controller.addListener(this);
}

MediaSessionManager::~MediaSessionManager()
{
    controller.removeListener(this);
}
