/*
 * Hands out two lazily rebuilt dispatchers from one process-wide object, with the pointers, the
 * count and the shut-down flag guarded by one lock. The last release moves the pair out under that
 * lock and destroys it afterwards, and a later request builds a new pair.
 */
#include "net/TaskManager.h"

#include <mutex>

TaskManager& TaskManager::getInstance()
{
    static TaskManager instance;
    return instance;
}

TaskManager::TaskManager()
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    authDispatcher = std::make_unique<AuthTaskDispatcher>();
    networkDispatcher = std::make_unique<NetworkTaskDispatcher>();
}

TaskManager::~TaskManager()
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    networkDispatcher.reset();
    authDispatcher.reset();
}

// Called with the lock held, as it takes none itself. It fills only empty pointers, so a
// dispatcher still in use is kept.
void TaskManager::reinitialize()
{
    if (authDispatcher == nullptr)
        authDispatcher = std::make_unique<AuthTaskDispatcher>();
    if (networkDispatcher == nullptr)
        networkDispatcher = std::make_unique<NetworkTaskDispatcher>();
    isShutDown = false;
}

AuthTaskDispatcher* TaskManager::auth()
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    if (isShutDown || authDispatcher == nullptr)
        reinitialize();
    // Ownership stays here: the raw pointer is good only until a release deletes the dispatcher.
    return authDispatcher.get();
}

NetworkTaskDispatcher* TaskManager::network()
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    if (isShutDown || networkDispatcher == nullptr)
        reinitialize();
    return networkDispatcher.get();
}

void TaskManager::addRef()
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    ++refCount;
    if (isShutDown)
        reinitialize();
}

void TaskManager::release()
{
    std::unique_ptr<NetworkTaskDispatcher> oldNetwork;
    std::unique_ptr<AuthTaskDispatcher> oldAuth;
    {
        std::lock_guard<RecursivePriorityMutex> guard(lock);
        // From 2 the count drops to 1 and both dispatchers stay; a surplus call goes from 0 to -1
        // and is set back to 0 below.
        if (--refCount > 0)
            return;
        refCount = 0;
        if (isShutDown)
            return;
        // Set together with the moves, so a concurrent auth() or network() finds empty pointers
        // and builds a new pair while the old one ends.
        isShutDown = true;
        oldNetwork = std::move(networkDispatcher);
        oldAuth = std::move(authDispatcher);
    }

    // Cancelled and deleted outside the lock: a task still running may call network() or auth()
    // (a chained call), which would otherwise wait for this release while it waits for the task.
    if (oldNetwork != nullptr)
    {
        oldNetwork->cancelAllTasks();
        oldNetwork.reset();
    }
    if (oldAuth != nullptr)
    {
        oldAuth->cancelAllTasks();
        oldAuth.reset();
    }
}

int TaskManager::referenceCount() const
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    return refCount;
}

bool TaskManager::hasDispatchers() const
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    return networkDispatcher != nullptr || authDispatcher != nullptr;
}

bool TaskManager::isShutDownNow() const
{
    std::lock_guard<RecursivePriorityMutex> guard(lock);
    return isShutDown;
}
