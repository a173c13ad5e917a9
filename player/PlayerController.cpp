#include "player/PlayerController.h"

PlayerController& PlayerController::getInstance()
{
    static PlayerController instance;
    return instance;
}

void PlayerController::addListener(Listener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    listeners.add(listener);
}

void PlayerController::removeListener(Listener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    listeners.remove(listener);
}

void PlayerController::claimAudioProcessor(AudioPlayerProcessor* player, const void* owner, bool)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    currentSource = player;
    currentOwner = owner;
}

void PlayerController::clearAudioProcessorIfMatching(AudioPlayerProcessor* player)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (currentSource == player)
    {
        currentSource = nullptr;
        currentOwner = nullptr;
    }
}

AudioPlayerProcessor* PlayerController::getCurrentAudioProcessor() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return currentSource;
}

void PlayerController::setPlayerEnabled(bool enabled)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    playerEnabled = enabled;
}

bool PlayerController::isPlayerEnabled() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return playerEnabled;
}
