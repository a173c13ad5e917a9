#pragma once
// A worker held inside the allocation an AllocationWatch sees (its hold() is the watch's
// callback), so that a test acts while the worker's product is half made: the worker goes on
// once the test thread sleeps after saying it ends the worker's owner (whose end waits for the
// worker), or once the test releases it.

#include "tests/support/ThreadTable.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tessaly::test
{
struct HeldInAllocation
{
    /** untilTheEnd: held until the test thread (the one making this) sleeps after ending(); else
        until release(). */
    explicit HeldInAllocation(bool untilTheEnd)
        : untilTheEnd(untilTheEnd), testThread(static_cast<long>(syscall(SYS_gettid)))
    {
    }

    /** The test thread, just before it ends the owner. */
    void ending() { endingSaid.store(true); }
    void release() { released.store(true); }
    /** The worker reached the allocation (waits up to 30 s for it). */
    bool waitUntilInside() const { return waitFor(inside); }
    /** The worker was let go with the test thread asleep in the owner's end. */
    bool sawTheEnd() const { return endSeen.load(); }

    static void hold(void* context)
    {
        auto& h = *static_cast<HeldInAllocation*>(context);
        h.inside.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (h.untilTheEnd && h.endingSaid.load() && readThread(h.testThread).state == 'S')
            {
                h.endSeen.store(true);
                return;
            }
            if (!h.untilTheEnd && h.released.load())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    static bool waitFor(const std::atomic<bool>& flag)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!flag.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return flag.load();
    }

    const bool untilTheEnd;
    const long testThread;
    std::atomic<bool> inside{false}, endingSaid{false}, released{false}, endSeen{false};
};
} // namespace tessaly::test
