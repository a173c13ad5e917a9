// A call into a driver made beside its caller: waited for while the driver answers, left to end by
// itself once it does not, the device going with it.

#include "app/standalone/DriverCallBeside.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tessaly::test;

namespace
{
/** A device that counts the closes of it while open, and its end (from any thread). */
class CountedDevice : public SimulatedAudioIODevice
{
public:
    CountedDevice(std::atomic<int>& closesSeen, std::atomic<int>& endsSeen)
        : SimulatedAudioIODevice(manualDevice()), closes(closesSeen), ends(endsSeen)
    {
    }
    ~CountedDevice() override { ++ends; }
    void close() override
    {
        if (isOpen())
            ++closes;
        SimulatedAudioIODevice::close();
    }

private:
    std::atomic<int>& closes;
    std::atomic<int>& ends;
};

bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(DriverCallBeside, ACallThatEndsWhileTheDriverAnswersHandsBackTheDeviceAndItsResult)
{
    std::atomic<int> closes{0}, ends{0};
    std::unique_ptr<juce::AudioIODevice> device = std::make_unique<CountedDevice>(closes, ends);
    auto* made = device.get();
    const auto result = DriverCallBeside::run(
        device,
        [](std::unique_ptr<juce::AudioIODevice>& side) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30)); // longer than the judge's looks
            return side->open({}, 0b11, 48000.0, 512);
        },
        [](double) { return true; }, true);
    EXPECT_EQ(result, juce::String());
    EXPECT_EQ(device.get(), made);
    EXPECT_TRUE(device->isOpen());

    // A call may make the device it opens; its error comes back with it.
    std::unique_ptr<juce::AudioIODevice> none;
    EXPECT_EQ(DriverCallBeside::run(
                  none,
                  [&](std::unique_ptr<juce::AudioIODevice>& side) {
                      side = std::make_unique<CountedDevice>(closes, ends);
                      return juce::String("busy");
                  },
                  [](double) { return true; }, true),
              "busy");
    EXPECT_NE(none, nullptr);
    EXPECT_EQ(closes.load(), 0) << "a call that ended is its caller's";
}

// A sound server that stopped answering holds its driver's call: the caller goes on once its judge
// says so, and the device is closed and deleted on the call's own thread when the driver lets go.
TEST(DriverCallBeside, ACallTheDriverHoldsIsLeftAndTheDeviceGoesWithItOnceItEnds)
{
    for (const bool closeWhenLeft : {true, false})
    {
        SCOPED_TRACE(closeWhenLeft);
        std::atomic<int> closes{0}, ends{0};
        Gate server;
        std::unique_ptr<juce::AudioIODevice> device = std::make_unique<CountedDevice>(closes, ends);
        const int left = DriverCallBeside::leftSoFar(), leftEnded = DriverCallBeside::leftEndedSoFar();
        int asked = 0;
        const auto result = DriverCallBeside::run(
            device,
            [&server](std::unique_ptr<juce::AudioIODevice>& side) {
                server.enterAndWait();
                return side->open({}, 0b11, 48000.0, 512);
            },
            [&](double) { return ++asked < 3; }, closeWhenLeft);
        EXPECT_EQ(result, DriverCallBeside::noAnswer);
        EXPECT_EQ(device, nullptr) << "the device stayed with the caller";
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(DriverCallBeside::leftSoFar(), left + 1);
        EXPECT_EQ(ends.load(), 0);

        server.openNow();
        EXPECT_TRUE(waitFor([&] { return ends.load() == 1; })) << "the left device was never deleted";
        EXPECT_EQ(closes.load(), closeWhenLeft ? 1 : 0);
        EXPECT_TRUE(waitFor([&] { return DriverCallBeside::leftEndedSoFar() == leftEnded + 1; }));
    }
}
} // namespace
