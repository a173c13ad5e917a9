// The animation clock every background shares: phase from elapsed time, wrapping at 100 minutes,
// the locked start-paused state, pause and resume, and the rounded clip.

#include "tests/ui/backgrounds/BackgroundTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Tests the phase calculation on plain numbers first, then real backgrounds of several styles on a
// manually advanced clock. The tests call timerCallback directly to apply a new time at once, and
// pump the message loop where a posted call has to arrive. This helper gives them the animation
// interface of a created component; a component of another type throws std::bad_cast.
AnimatedBackground& animated(juce::Component& c)
{
    return dynamic_cast<AnimatedBackground&>(c);
}

TEST(BackgroundClock, PhaseIsMinutesSinceTheStartWrappedAtOneHundred)
{
    struct Case
    {
        juce::uint32 start, now;
        float minutes;
    };
    // In the last case the start is 30000 ms before the 32-bit counter wraps and now is 30000 ms
    // after it, so unsigned subtraction still gives 60000 ms, one minute. At 6030000 ms, 100.5
    // minutes wrap to 0.5.
    for (const auto& c :
         {Case{0, 60000, 1.0f}, Case{5000, 5000 + 90000, 1.5f}, Case{0, 5999999, 99.99998f}, Case{0, 6000000, 0.0f},
          Case{0, 6030000, 0.5f}, Case{0xFFFFFFFFu - 29999u, 30000u, 1.0f}}) // the counter wrapped in between
    {
        SCOPED_TRACE(juce::String(c.start) + " to " + juce::String(c.now));
        EXPECT_NEAR(BackgroundClock::phaseMinutes(c.start, c.now), c.minutes, 1.0e-4f);
    }
}

// Styles of every family: atmospheric, pattern, light, grain, spectrum.
const int sampleStyles[] = {0, 1, 6, 10, 11, 21};

TEST(AnimatedBackground, StartPausedIsLockedAtPhaseZero)
{
    ManualClock clock;
    juce::Component parent;
    for (int style : sampleStyles)
    {
        SCOPED_TRACE(style);
        auto background = BackgroundStyles::create(static_cast<BackgroundStyle>(style), true);
        parent.addAndMakeVisible(*background);
        auto& b = animated(*background);
        EXPECT_FALSE(b.isTimerRunning());
        EXPECT_TRUE(b.isAnimationPaused());
        EXPECT_TRUE(b.isPauseLocked());

        // Three minutes pass, so a resume or tick that got through the lock would show as a
        // non-zero phase.
        clock.advanceMinutes(3.0f);
        b.resumeAnimation();
        b.timerCallback();
        // Gives any call posted by the resume time to arrive before the checks.
        pumpFor(20);
        EXPECT_TRUE(b.isAnimationPaused());
        EXPECT_FALSE(b.isTimerRunning());
        EXPECT_EQ(b.getPhase(), 0.0f);
    }
}

TEST(AnimatedBackground, PauseFreezesThePhaseAndResumeContinuesFromElapsedTime)
{
    // One clock serves all styles and is never set back, so the expected phases hold only because
    // each background counts from its own start.
    ManualClock clock;
    juce::Component parent;
    for (int style : sampleStyles)
    {
        SCOPED_TRACE(style);
        auto background = BackgroundStyles::create(static_cast<BackgroundStyle>(style), false);
        parent.addAndMakeVisible(*background);
        auto& b = animated(*background);
        ASSERT_TRUE(b.isTimerRunning());

        clock.advanceMinutes(1.0f);
        b.timerCallback();
        EXPECT_NEAR(b.getPhase(), 1.0f, 1.0e-5f);

        b.pauseAnimation();
        clock.advanceMinutes(2.0f);
        b.timerCallback();
        pumpFor(10);
        EXPECT_TRUE(b.isTimerRunning()); // ticks keep coming and change nothing
        EXPECT_NEAR(b.getPhase(), 1.0f, 1.0e-5f);

        b.resumeAnimation();
        // The resumed phase arrives through the message loop, so the test waits for it. One minute
        // before the pause plus two during it make 3.
        pumpUntil([&] { return b.getPhase() > 2.5f; }, 1000);
        EXPECT_NEAR(b.getPhase(), 3.0f, 1.0e-5f); // not 1: elapsed time, not the frozen phase

        clock.advanceMinutes(0.5f);
        b.timerCallback();
        EXPECT_NEAR(b.getPhase(), 3.5f, 1.0e-5f);
    }
}

// A resume posts its phase update, and this covers the two cases where that update has nowhere to
// go: a background without a parent, and one deleted while the call is pending.
TEST(AnimatedBackground, PostedCallsNeedAParentAndALiveBackground)
{
    ManualClock clock;
    auto background = BackgroundStyles::create(BackgroundStyle::orbs, false);
    auto& b = animated(*background);
    b.pauseAnimation();
    clock.advanceMinutes(2.0f);
    b.resumeAnimation(); // no parent: the posted phase is dropped
    pumpFor(20);
    EXPECT_EQ(b.getPhase(), 0.0f);

    b.pauseAnimation();
    b.resumeAnimation();
    background.reset(); // deleted before its posted calls arrive
    // Nothing is left to compare here; the pump delivers the pending calls, which must not touch
    // the deleted background.
    pumpFor(20);
}

// Both the flag and a radius above zero are needed for clipping, so the first two cases each leave
// one out and expect a painted corner.
TEST(AnimatedBackground, RoundedClipCutsTheCornersOnlyWithAPositiveRadius)
{
    ManualClock clock;
    struct Case
    {
        bool rounded;
        float radius;
        bool cornerPainted;
    };
    for (const auto& c : {Case{false, 15.0f, true}, Case{true, 0.0f, true}, Case{true, 15.0f, false}})
    {
        for (int style : {0, 2, 22})
        {
            SCOPED_TRACE(juce::String(style) + (c.rounded ? " rounded " : " square ") + juce::String(c.radius));
            auto background = BackgroundStyles::create(static_cast<BackgroundStyle>(style), true);
            background->setSize(120, 80);
            animated(*background).roundedClip = c.rounded;
            animated(*background).cornerRadius = c.radius;
            const auto image = paintOf(*background);
            // The centre of pixel (0, 0) is about 20.5 from the arc's centre at (15, 15), beyond
            // the radius of 15, so clipping leaves it transparent.
            EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() > 0, c.cornerPainted);
            // The middle of the 120 by 80 image must be painted in every case, so a blank render
            // cannot pass as a clipped corner.
            EXPECT_GT(image.getPixelAt(60, 40).getAlpha(), 0);
        }
    }
}
} // namespace
