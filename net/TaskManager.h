#pragma once
// The process-wide owner of the two task dispatchers. Every audio processor object holds one
// reference; the last release cancels all tasks and deletes both dispatchers (network first),
// which are created again by the next auth(), network() or addRef().

#include "net/AuthTaskDispatcher.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/RecursivePriorityMutex.h"

#include <memory>

class TaskManager
{
public:
    static TaskManager& getInstance();

    ~TaskManager();

    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    /** The account dispatcher (2 threads); never null. */
    AuthTaskDispatcher* auth();
    /** The web-service dispatcher (4 threads); never null. */
    NetworkTaskDispatcher* network();

    /** Adds a reference; re-creates the dispatchers when they had been shut down. */
    void addRef();
    /** Drops a reference; the last one cancels every task and deletes the dispatchers, after
        waiting for tasks still running. A surplus release leaves the count at 0. */
    void release();

    int referenceCount() const;
    bool hasDispatchers() const;
    bool isShutDownNow() const;

private:
    TaskManager();
    void reinitialize();

    std::unique_ptr<AuthTaskDispatcher> authDispatcher;
    std::unique_ptr<NetworkTaskDispatcher> networkDispatcher;
    bool isShutDown = false;
    int refCount = 0;
    mutable RecursivePriorityMutex lock;
};
