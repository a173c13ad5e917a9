#pragma once
// The process-wide owner of the network and authentication dispatchers. Every audio processor
// holds one reference; the last release cancels all tasks and deletes both dispatchers, which
// are created again on demand.

#include "net/TaskDispatcher.h"

#include <memory>
#include <mutex>

class TaskManager
{
public:
    static TaskManager& getInstance();

    /** Adds a reference; recreates the dispatchers when they had been shut down. */
    void addRef();
    /** Drops a reference; the last one cancels every task (2000 ms) and deletes the dispatchers. */
    void release();

    /** The network pool (4 threads), created when missing. */
    TaskDispatcher& networkDispatcher();
    /** The account pool (2 threads), created when missing. */
    TaskDispatcher& authDispatcher();

    int referenceCount() const;
    bool hasDispatchers() const;

private:
    TaskManager() = default;

    mutable std::mutex mutex;
    int references = 0;
    bool shutDown = false;
    std::unique_ptr<TaskDispatcher> network;
    std::unique_ptr<TaskDispatcher> auth;
};
