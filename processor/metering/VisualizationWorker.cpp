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
            // Resting until what came meanwhile is passed over: whatever a feed holds from the
            // moment the thread no longer rests is measured.
            if (slept)
                resumeAfterRest();
            resting.store(false, std::memory_order_release);
            continue;
        }
        const int pause = processPending() == 0 ? idlePause : busyPause;
        if (pause > 0)
            wait(pause);
    }
}
} // namespace ONYRVisualization
