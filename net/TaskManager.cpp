#include "net/TaskManager.h"

TaskManager& TaskManager::getInstance()
{
    static TaskManager instance;
    return instance;
}

void TaskManager::addRef()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++references;
    if (shutDown)
        shutDown = false;
}

void TaskManager::release()
{
    std::unique_ptr<TaskDispatcher> oldNetwork, oldAuth;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (references > 1)
        {
            --references;
            return;
        }
        references = 0;
        shutDown = true;
        oldNetwork = std::move(network);
        oldAuth = std::move(auth);
    }
    // Cancelled outside the lock, so a finishing job may still reach the manager.
    if (oldNetwork != nullptr)
        oldNetwork->cancelAllTasks(2000);
    if (oldAuth != nullptr)
        oldAuth->cancelAllTasks(2000);
}

TaskDispatcher& TaskManager::networkDispatcher()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (network == nullptr)
        network = std::make_unique<TaskDispatcher>("Network", 4);
    return *network;
}

TaskDispatcher& TaskManager::authDispatcher()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (auth == nullptr)
        auth = std::make_unique<TaskDispatcher>("Auth", 2);
    return *auth;
}

int TaskManager::referenceCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return references;
}

bool TaskManager::hasDispatchers() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return network != nullptr || auth != nullptr;
}
