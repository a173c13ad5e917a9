#pragma once
// Helpers of the network tests: pumping the message loop, and running code off the message thread.

#include "tests/support/MessagePump.h"

#include <atomic>
#include <functional>
#include <thread>

namespace tessaly::test
{
/** Runs body on a thread of its own while the calling (message) thread handles messages, and
    returns once body has ended. Messages body posted may still be waiting afterwards. */
inline void runOffMessageThread(const std::function<void()>& body)
{
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        body();
        finished.store(true);
    });
    pumpUntil([&] { return finished.load(); }, 120000);
    worker.join();
}
}
