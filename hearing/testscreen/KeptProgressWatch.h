#pragma once
// Tells once no save of a test is kept unsent on this computer any more: sent by this process (its
// send tells at once) or by another instance of the program sharing the folder of kept saves (the
// plug-in in a host, a second window), whose send tells nobody here, so the folder is looked at
// every second meanwhile; or once the session that would send it by itself has ended (the save then
// waits for a sign-in, which the session's own box asks for). Message thread.

#include "common/Liveness.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class KeptProgressWatch : private juce::Timer
{
public:
    KeptProgressWatch() = default;
    ~KeptProgressWatch() override;

    KeptProgressWatch(const KeptProgressWatch&) = delete;
    KeptProgressWatch& operator=(const KeptProgressWatch&) = delete;

    /** Watches the saves of the test (a previous watch ends); gone runs once, on the message thread,
        when none is kept unsent. A test id of 0 watches nothing. */
    void start(int testId, std::function<void()> gone);
    void stop();
    bool watching() const noexcept { return testId != 0; }

private:
    void timerCallback() override;
    void end();

    int testId = 0;
    int listener = 0;
    std::function<void()> onGone;
    /** Counts the starts: a sent-listener's posted call of an earlier watch changes nothing. */
    int generation = 0;
    Liveness liveness;
};
