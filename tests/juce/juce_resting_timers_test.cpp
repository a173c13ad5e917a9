#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <vector>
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

namespace
{
/** Notes the turn of the message loop (the count of messages handled before it) of each call. */
struct RestingTurnTimer : juce::Timer
{
    const int& turn;
    std::vector<int> calledInTurns;
    explicit RestingTurnTimer(const int& t) : turn(t) {}
    void timerCallback() override
    {
        calledInTurns.push_back(turn);
        stopTimer();
    }
};
} // namespace

// Slow timers that rest on one beat drift a few milliseconds apart, each counted from its own
// callback: the build's timer thread calls the ones due within a few milliseconds of each other
// in one turn, so that they wake the thread once; a fast timer is never called early.
TEST(JuceRestingTimers, SlowTimersDueWithinAFewMillisecondsAreCalledInOneTurnAndFastOnesOnTime)
{
    juce::ScopedJuceInitialiser_GUI gui;
    int turn = 0;
    RestingTurnTimer first(turn), second(turn), fast(turn), fastLater(turn);
    first.startTimer(300);
    second.startTimer(304);
    const auto pumpUntilCalled = [&](RestingTurnTimer& t) {
        const auto deadline = juce::Time::getMillisecondCounter() + 3000;
        while (t.calledInTurns.empty() && juce::Time::getMillisecondCounter() < deadline)
            if (juce::dispatchNextMessageOnSystemQueue(true))
                ++turn;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    pumpUntilCalled(second);
    ASSERT_EQ(first.calledInTurns.size(), 1u);
    ASSERT_EQ(second.calledInTurns.size(), 1u);
    EXPECT_EQ(first.calledInTurns[0], second.calledInTurns[0]) << "the second slow timer woke the thread again";

    fast.startTimer(40);
    fastLater.startTimer(48);
    const auto started = juce::Time::getMillisecondCounter();
    pumpUntilCalled(fast);
    ASSERT_EQ(fast.calledInTurns.size(), 1u);
    EXPECT_TRUE(fastLater.calledInTurns.empty() || juce::Time::getMillisecondCounter() - started >= 47)
        << "a fast timer was called before its time";
    fast.stopTimer();
    fastLater.stopTimer();
}
