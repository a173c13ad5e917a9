#include "hearing/testscreen/KeptProgressWatch.h"

#include "net/TempSession.h"
#include "services/hearing/engine/TestProgressUpload.h"

namespace
{
constexpr int lookEveryMs = 1000;
}

KeptProgressWatch::~KeptProgressWatch()
{
    liveness.end();
    stop();
}

void KeptProgressWatch::start(int id, std::function<void()> gone)
{
    stop();
    if (id == 0)
        return;
    testId = id;
    onGone = std::move(gone);
    const int started = ++generation;
    listener = TestProgressUpload::tellWhenSent(id, [this, started, alive = liveness.watch()] {
        // The send tells on its own thread.
        juce::MessageManager::callAsync([this, started, alive] {
            if (alive.isAlive() && generation == started)
                end();
        });
    });
    startTimer(lookEveryMs);
}

void KeptProgressWatch::stop()
{
    stopTimer();
    if (listener != 0)
        TestProgressUpload::stopTelling(listener);
    listener = 0;
    testId = 0;
    ++generation;
    onGone = {};
}

void KeptProgressWatch::timerCallback()
{
    // Without a session nothing sends it until a sign-in (the session's own end is told by its box).
    if (!TestProgressUpload::keptUnsent(testId) || TempSession::getToken().isEmpty())
        end();
}

void KeptProgressWatch::end()
{
    auto gone = std::move(onGone);
    stop();
    if (gone)
        gone();
}
