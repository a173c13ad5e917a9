// The driver devices given up because their thread no longer delivered: each is held, playing
// silence to a callback of its own, and closed at the first look after its thread calls back again
// or has ended; one whose thread still waits is held on, never closed under it. The close that
// gives a device up asks its driver for nothing.

#include "app/standalone/LeftDevices.h"
#include "app/standalone/NamedChannelsDeviceManager.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

/** A block played on a thread of its own, which then waits in its "driver" (asleep) until told. */
class StalledThread
{
public:
    explicit StalledThread(SimulatedAudioIODevice& device)
        : thread([this, &device] {
              rendered = device.renderNextBlock();
              std::unique_lock<std::mutex> lock(mutex);
              wake.wait(lock, [&] { return released; });
          })
    {
    }
    ~StalledThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        wake.notify_all();
        thread.join();
    }
    std::atomic<bool> rendered{false};

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::thread thread;
};

// The driver of a device whose thread no longer delivers may itself be what stopped answering (a
// sound server that hangs holds whoever asks it for a device until it answers): the device is given
// up at its close without asking its driver for anything, and made afresh only when it is opened
// again.
TEST(LeftDevices, ADeviceGivenUpAtItsCloseAsksItsDriverForNothingUntilItOpensAgain)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Played : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                              const juce::AudioIODeviceCallbackContext&) override
        {
        }
        void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
    } program;
    struct Case
    {
        const char* name;
        const char* input;
        juce::BigInteger inputs;
    };
    const Case cases[] = {{"output alone", "", 0}, {"input and output apart", "Card", 0b11}};
    struct Open
    {
        std::shared_ptr<NamedChannelsDeviceManager::Shared> shared =
            std::make_shared<NamedChannelsDeviceManager::Shared>();
        DriverLikeType* driver = nullptr;
        std::unique_ptr<juce::AudioIODeviceType> type;
        std::unique_ptr<juce::AudioIODevice> device;
        std::unique_ptr<StalledThread> thread;
    } played[2];
    for (int i = 0; i < 2; ++i)
    {
        auto& p = played[i];
        auto driver = std::make_unique<DriverLikeType>("ALSA");
        p.driver = driver.get();
        p.type = NamedChannelsDeviceManager::wrap(std::move(driver), p.shared);
        p.device.reset(p.type->createDevice("Card", cases[i].input));
        ASSERT_NE(p.device, nullptr);
        ASSERT_EQ(p.device->open(cases[i].inputs, 0b11, 48000.0, 64), juce::String());
        p.device->start(&program);
        auto* output = p.driver->made.front();
        p.thread = std::make_unique<StalledThread>(*output);
    }
    // Both threads called back once and wait past a recovery's wait.
    for (auto& p : played)
        while (!p.thread->rendered.load())
            std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(CallbackThreadWatch::waitingMs) + 300));

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        auto& p = played[i];
        const auto asked = p.driver->asked;
        p.device->stop();
        p.device->close();
        EXPECT_EQ(p.driver->asked.size(), asked.size()) << "its driver was asked for a device at the close";
        EXPECT_EQ(p.shared->left->held(), 1);
        if (!cases[i].inputs.isZero())
        {
            // Until then the device lists show the side given up as the one it was made as.
            EXPECT_EQ(p.type->getIndexOfDevice(p.device.get(), false), 0);
        }

        // Opened again, it is made afresh and plays.
        ASSERT_EQ(p.device->open(cases[i].inputs, 0b11, 48000.0, 64), juce::String());
        EXPECT_GT(p.driver->asked.size(), asked.size());
        p.device->start(&program);
        EXPECT_TRUE(p.device->isPlaying());
        EXPECT_TRUE(p.driver->made.back()->isPlaying());
        p.device->stop();
        p.device->close();
    }
}
} // namespace
