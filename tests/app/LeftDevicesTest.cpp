// The driver devices given up because their thread no longer delivered: each is held, playing
// silence to a callback of its own, and closed at the first look after its thread calls back again
// or has ended; one whose thread still waits is held on, never closed under it.

#include "app/standalone/LeftDevices.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tessaly::test;

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

TEST(LeftDevices, ADeviceIsClosedOnceItsThreadDeliversAgainOrHasEndedAndHeldWhileItWaits)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    enum class Then
    {
        deliversAgain,
        waits,
        ends
    };
    struct Case
    {
        const char* name;
        Then then;
        bool closed;
    };
    for (const auto& c : {Case{"delivers again", Then::deliversAgain, true}, Case{"still waits", Then::waits, false},
                          Case{"its thread ended", Then::ends, true}})
    {
        SCOPED_TRACE(c.name);
        LeftDevices left;
        auto device = std::make_unique<DriverDevice>(manualDevice());
        auto* driver = device.get();
        ASSERT_EQ(device->open({}, 0b11, 48000.0, 64), juce::String());

        // The device's thread called back, then waits in its driver (or ended).
        CallbackThreadWatch watch;
        watch.starting(nowMs());
        std::mutex mutex;
        std::condition_variable wake;
        bool release = false;
        std::atomic<bool> called{false};
        std::thread thread([&] {
            watch.callback(nowMs());
            watch.callbackDone();
            called = true;
            if (c.then == Then::ends)
                return;
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return release; });
        });
        while (!called.load())
            std::this_thread::yield();
        if (c.then == Then::ends)
            thread.join();

        left.leave(std::move(device), watch);
        EXPECT_EQ(left.held(), 1);
        EXPECT_TRUE(driver->isPlaying()) << "it plays silence to a callback of its own";
        if (c.then == Then::deliversAgain)
        {
            ASSERT_TRUE(driver->renderNextBlock());
        }
        left.look();
        EXPECT_EQ(left.held(), c.closed ? 0 : 1);
        EXPECT_EQ(left.closedSoFar(), c.closed ? 1 : 0);
        if (!c.closed)
        {
            // Once it delivers again it goes too.
            ASSERT_TRUE(driver->renderNextBlock());
            left.look();
            EXPECT_EQ(left.held(), 0);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }
}
} // namespace
