#include "net/OneShotThreads.h"

#include "common/DetachedThread.h"

#include <atomic>
#include <memory>

namespace
{
std::atomic<int> processCount{0};
}

OneShotThreads::~OneShotThreads()
{
    std::unique_lock<std::mutex> guard(lock);
    closing = true;
    allEnded.wait(guard, [this] { return running == 0; });
}

void OneShotThreads::launch(std::function<void(bool refused)> job)
{
    const auto run = [](const std::function<void(bool)>& f, bool refused) {
        try
        {
            f(refused);
        }
        catch (...)
        {
            // A failing job ends alone; it reports through its own callback if at all.
        }
    };

    bool refused = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        refused = closing;
        if (!refused)
        {
            ++running;
            ++processCount;
        }
    }
    if (refused)
    {
        run(job, true);
        return;
    }

    auto shared = std::make_shared<std::function<void(bool)>>(std::move(job));
    // needs no guard: the destructor waits until every thread has finished
    if (DetachedThread::launch([this, shared, run] {
            run(*shared, false);
            finished();
        }))
        return;

    finished();
    run(*shared, true);
}

void OneShotThreads::finished()
{
    // Notified under the lock: the destructor cannot return (and free the condition variable)
    // before this thread has let go of it, and the thread touches nothing of this object after.
    std::lock_guard<std::mutex> guard(lock);
    --running;
    --processCount;
    allEnded.notify_all();
}

int OneShotThreads::count() const
{
    std::lock_guard<std::mutex> guard(lock);
    return running;
}

int OneShotThreads::runningInProcess()
{
    return processCount.load();
}
