#include "processor/metering/VisualizationWorker.h"
#include "common/ThreadPriority.h"

namespace ONYRVisualization
{
void VisualizationWorker::run()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::metering, getThreadName().toStdString());
    while (!threadShouldExit() && keepsRunning())
    {
        if (demand != nullptr && !demand->wanted())
        {
            resting.store(true, std::memory_order_release);
            const bool slept = demand->restUntilWanted(*this);
            resting.store(false, std::memory_order_release);
            if (slept)
                resumeAfterRest();
            continue;
        }
        const int pause = processPending() == 0 ? idlePause : busyPause;
        if (pause > 0)
            wait(pause);
    }
}
} // namespace ONYRVisualization
