// The watch over the output, on a clock of the test's: a device whose thread waits in its driver
// without a callback for longer than a recovery takes is lost, told once; a program that did not
// run meanwhile (stopped, swapped out: its looks come far apart) is no loss, however long the
// pause, and a device that still does not deliver after it is lost as any other. While lost, the
// setup the listener asks for and that does not open is the one to come back to, shown as chosen.

#include "app/standalone/OutputRecovery.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

using namespace tessaly::test;

namespace
{
/** The device's callback thread: calls the watch back when told, and waits in between. */
class DriverThread
{
public:
    explicit DriverThread(OutputRecovery& r) : recovery(r), thread([this] { run(); }) {}
    ~DriverThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        wake.notify_all();
        thread.join();
    }
    /** Returns once the thread is seen asleep (as a driver's thread waits for its device). */
    void waitUntilAsleep() const
    {
        while (tid.load() == 0 || CallbackThreadWatch::stateOf(tid.load()) != CallbackThreadWatch::ThreadState::waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    /** One callback at `ms`, made on the thread (returns once it is made). */
    void callBack(double ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        at = ms;
        ++asked;
        wake.notify_all();
        wake.wait(lock, [&] { return made == asked; });
    }

private:
    void run()
    {
        tid = static_cast<int>(::syscall(SYS_gettid));
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            wake.wait(lock, [&] { return ending || made < asked; });
            if (ending)
                return;
            {
                const auto watched = recovery.callback(at);
            }
            ++made;
            wake.notify_all();
        }
    }

    OutputRecovery& recovery;
    std::mutex mutex;
    std::condition_variable wake;
    double at = 0.0;
    int asked = 0, made = 0;
    bool ending = false;
    std::atomic<int> tid{0};
    std::thread thread;
};

juce::AudioDeviceManager::AudioDeviceSetup card(double rate)
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "Card";
    setup.sampleRate = rate;
    setup.bufferSize = 512;
    setup.useDefaultOutputChannels = false;
    setup.outputChannels = 0b11;
    return setup;
}

class OutputRecoveryTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    NamedChannelsDeviceManager manager;
    DriverLikeType* driver = nullptr;
    HeardDropouts dropouts;
    double now = 1000.0;
    double cpu = 0.0; // the CPU time the program has had
    std::unique_ptr<OutputRecovery> recovery;
    int told = 0;

    void SetUp() override
    {
        auto type = std::make_unique<DriverLikeType>("ALSA");
        driver = type.get();
        manager.addDriverType(std::move(type));
        ASSERT_EQ(manager.setAudioDeviceSetup(card(48000.0), true), juce::String());
        recovery = std::make_unique<OutputRecovery>(
            manager, dropouts, [this] { return now; }, [this] { return cpu; });
        recovery->onLost = [this](const juce::String&) { ++told; };
        recovery->deviceStarting();
    }

    /** The program runs for `ms`: a look every beat, and a callback before each where delivering. */
    void run(DriverThread& thread, double ms, bool delivering)
    {
        if (!delivering)
            thread.waitUntilAsleep();
        for (const double end = now + ms; now < end;)
        {
            now += RestingBeat::beatMs;
            cpu += 20.0;
            if (delivering)
                thread.callBack(now - 10.0);
            recovery->look();
        }
    }
};

TEST_F(OutputRecoveryTest, APauseOfTheProgramIsNoLossAndADeviceThatStillDoesNotDeliverAfterItIs)
{
    DriverThread thread(*recovery);
    run(thread, 2000.0, true);
    ASSERT_FALSE(recovery->isLost());

    // Stopped for 3 s (no look, no callback; the last callback after the last look), then the
    // device delivers again.
    for (const double pauseMs : {3000.0, 10000.0})
    {
        SCOPED_TRACE(pauseMs);
        thread.callBack(now + 5.0);
        now += pauseMs;
        EXPECT_FALSE(recovery->isStalled()) << "before the first look after the pause";
        recovery->look();
        EXPECT_FALSE(recovery->isLost());
        run(thread, 2000.0, true);
        EXPECT_FALSE(recovery->isLost());
    }
    EXPECT_EQ(told, 0);

    // Stopped again, and the device delivers nothing after it: lost once its recovery's time is
    // over, counted from the program's return.
    thread.callBack(now + 5.0);
    now += 3000.0;
    recovery->look();
    run(thread, CallbackThreadWatch::waitingMs - RestingBeat::beatMs, false);
    EXPECT_FALSE(recovery->isLost());
    run(thread, 2.0 * RestingBeat::beatMs, false);
    EXPECT_TRUE(recovery->isLost());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr);
}

TEST_F(OutputRecoveryTest, ADeviceThatStopsDeliveringWhileTheProgramRunsIsLostAndTheChoiceMeanwhileIsKept)
{
    {
        DriverThread thread(*recovery);
        run(thread, 1000.0, true);
        // The message thread is busy and late at every look (far past two beats), the program
        // running all the while: the device is lost all the same.
        thread.waitUntilAsleep();
        for (int look = 0; look < 3 && !recovery->isLost(); ++look)
        {
            now += 1500.0;
            cpu += 1500.0;
            recovery->look();
        }
    }
    ASSERT_TRUE(recovery->isLost());
    EXPECT_EQ(told, 1);
    auto* type = manager.getCurrentDeviceTypeObject();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getIndexOfDevice(nullptr, false), 0) << "the lists show the lost device as chosen";
    EXPECT_EQ(recovery->awaitedSetup().sampleRate, 48000.0);

    // The listener chooses the card at another rate; it does not open while the output is lost.
    juce::StringArray chosen;
    recovery->onChosen = [&chosen](const juce::String& device) { chosen.add(device); };
    driver->outputFails = true;
    EXPECT_NE(manager.setAudioDeviceSetup(card(96000.0), true), juce::String());
    recovery->takeListenersChoice();
    EXPECT_TRUE(recovery->isLost());
    EXPECT_EQ(recovery->awaitedSetup().outputDeviceName, "Card");
    EXPECT_EQ(recovery->awaitedSetup().sampleRate, 96000.0);
    EXPECT_EQ(type->getIndexOfDevice(nullptr, false), 0) << "shown as chosen, not as none";

    // The watch's own try at the return is no choice of the listener's.
    now += RestingBeat::beatMs;
    recovery->look();
    EXPECT_EQ(recovery->awaitedSetup().sampleRate, 96000.0);
    EXPECT_EQ(told, 1);

    // Another card chosen is the one that comes back, and it is told (for the notice to name it).
    driver->names = {"Card", "Card 2"};
    auto other = card(48000.0);
    other.outputDeviceName = "Card 2";
    EXPECT_NE(manager.setAudioDeviceSetup(other, true), juce::String());
    recovery->takeListenersChoice();
    EXPECT_EQ(recovery->awaitedSetup().outputDeviceName, "Card 2");
    EXPECT_EQ(type->getIndexOfDevice(nullptr, false), 1);
    EXPECT_EQ(chosen, juce::StringArray({"Card", "Card 2"}));
}
} // namespace
