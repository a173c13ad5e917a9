#pragma once
// Running the JUCE message loop from a test: handle what has been posted until a condition holds
// or time runs out. Call on the message thread (the test's main thread under
// ScopedJuceInitialiser_GUI).

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace tessaly::test
{
/** Handles posted messages until done() is true or timeoutMs have passed; returns done(). Each
    round handles a bounded number of messages, so a message that keeps posting itself cannot
    hold the loop past its deadline. */
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/** Handles every message posted so far (and those they post), for about ms milliseconds. */
inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

/** Handles every message posted so far, and what they post before a message posted now: returns
    once a message posted after them has run (false when it has not within timeoutMs). What the
    events sent just before have set off on the message thread is then done, however slowly the
    loop turns; a timer's later message is not waited for. */
inline bool pumpPosted(int timeoutMs = 10000)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([ran] { ran->store(true); });
    return pumpUntil([ran] { return ran->load(); }, timeoutMs);
}
} // namespace tessaly::test
