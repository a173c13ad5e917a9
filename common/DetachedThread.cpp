#include "common/DetachedThread.h"
#include "common/ThreadPriority.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace DetachedThread
{
namespace
{
std::atomic<int> runningJobs{0};
}

bool launch(std::function<void()> job)
{
    runningJobs.fetch_add(1);
    try
    {
        std::thread([job = std::move(job)] {
            ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, "Detached job");
            try
            {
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
}
