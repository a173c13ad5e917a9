#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
struct RestingCountingWindow : juce::Component
{
    int paints = 0;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::darkgrey);
    }
};

/** How many messages and window events the message loop handles in `ms` milliseconds. */
int restingHandledIn(int ms)
{
    int handled = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (juce::dispatchNextMessageOnSystemQueue(true))
            ++handled;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return handled;
}
} // namespace

// JUCE's Linux window runs its frame clock at the display's rate (100 Hz under Xvfb) for as long
// as it exists; the build's copy of that code lets it rest on the application's beat while nothing
// waits to be painted, and wakes it with the next repaint request.
TEST(JuceRestingTimers, AWindowAtRestLeavesTheMessageThreadAloneAndStillPaintsWhatIsAskedFor)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI gui;
    RestingCountingWindow window;
    window.setBounds(60, 60, 240, 160);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return window.paints > 0; }, 5000));
    restingHandledIn(1000); // the first frames, the window manager's answers

    // At 100 frames a second this would be about 150; at rest it is a handful, a few more while a
    // loaded machine delivers the window manager's last answers late.
    EXPECT_LT(restingHandledIn(1500), 75);

    for (int round = 0; round < 3; ++round)
    {
        const int before = window.paints;
        window.repaint();
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return window.paints > before; }, 2000)) << round;
        restingHandledIn(300); // back to rest
    }
    window.removeFromDesktop();
}
