#pragma once
// The process-wide owner of the hearing-test line's dispatcher (TYTaskDispatcher). The first call
// of getInstance creates both; they are destroyed at process exit (in the plug-in: when it is
// unloaded), which drops the jobs still queued.

#include "services/hearing/setup/TYTaskDispatcher.h"

#include <memory>

class TYTaskManager
{
public:
    /** The manager, created on first use (thread-safe). */
    static TYTaskManager& getInstance();

    ~TYTaskManager();

    TYTaskManager(const TYTaskManager&) = delete;
    TYTaskManager& operator=(const TYTaskManager&) = delete;

    /** The one dispatcher; never null. */
    TYTaskDispatcher& getDispatcher() noexcept { return *dispatcher; }

private:
    TYTaskManager();

    std::unique_ptr<TYTaskDispatcher> dispatcher;
};
