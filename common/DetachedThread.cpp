#include "common/DetachedThread.h"
#include "common/ThreadPriority.h"
#include "common/WorkerStop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace DetachedThread
{
namespace
{
std::atomic<int> runningJobs{0};
// Raised by every stopAll: a job is asked to stop once it differs from what the job saw at its
// launch.
std::atomic<int> stops{0};

// Asks the jobs to stop, and waits for them, as JUCE shuts down (it is one of JUCE's shutdown
// objects, made with the first job); a later job makes another.
class StopAtShutdown final : private juce::DeletedAtShutdown
{
public:
    StopAtShutdown() = default;
    ~StopAtShutdown() override
    {
        clearSingletonInstance();
        stopAll(shutdownWaitMs);
    }

    JUCE_DECLARE_SINGLETON(StopAtShutdown, false)
};

JUCE_IMPLEMENT_SINGLETON(StopAtShutdown)
}

bool launch(std::function<void()> job)
{
    StopAtShutdown::getInstance();
    const int seen = stops.load();
    runningJobs.fetch_add(1);
    try
    {
        std::thread([job = std::move(job), seen] {
            ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, "Detached job");
            try
            {
                const WorkerStop::Scope stop([seen] { return stops.load() != seen; });
                if (job)
                    job();
            }
            catch (...)
            {
                // A failing job ends alone; it reports its outcome itself, if at all.
            }
            runningJobs.fetch_sub(1);
        }).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        runningJobs.fetch_sub(1);
        return false;
    }
}

int running()
{
    return runningJobs.load();
}

bool waitUntilIdle(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (runningJobs.load() > 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool stopAll(int timeoutMs)
{
    stops.fetch_add(1);
    return waitUntilIdle(timeoutMs);
}
}
