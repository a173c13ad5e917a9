// What actions do: value ramps on the ramp ticker's clock (durations, delays, slowdown,
// replacement, easing, jitter, stalls, pause), failures and optional actions, snapshots, and
// scrolls of a real viewport, also posted from another thread.

#include "tests/support/MessagePump.h"
#include "tests/ui/demo/DemoTestSupport.h"
#include "ui/demo/DemoRampEasing.h"

#include <atomic>
#include <thread>

namespace
{
using namespace tessaly::test;

// Builds one action from JSON props, so a case reads like a script; without a value it carries a
// void var. Tests pass it to executeAction on a run that is already waiting, move the ramp clock
// with rampTick or the step clock with timerCallback, and then read states, parameters, errors or
// view positions.
DemoAction action(const juce::String& type, const juce::String& targetId, const juce::String& props = "{}",
                  const juce::var& value = {})
{
    DemoAction a;
    a.type = type;
    a.targetId = targetId;
    a.value = value;
    a.props = parseJson(props);
    return a;
}

// Offers two kinds of target: state.level is plain storage that gives written values back exactly,
// while control.gain goes through a real parameter with a range.
class DemoScriptActionsTest : public DemoBench
{
protected:
    DemoScriptActionsTest()
    {
        addParameter("control.gain", "demoOutputGain"); // -20 .. 0 dB
        addState("state.level", 0.0);
        // A run that waits on its one step, so actions can be run into it by hand.
        run(scriptJson(steps({step("hold", R"("waitForUser": true)")}), "\"autoRestore\": false"));
    }

    double level() { return (double) states["state.level"]; }
};

TEST_F(DemoScriptActionsTest, RampDurationsDelaysAndSlowdown)
{
    struct Case
    {
        const char* props;
        float slowdown;
        double firstWrite; // the value right after the action (NAN: untouched)
        double msToEnd;    // ticks of 10 ms until the end value is written
    };
    // A duration of zero or less writes the end value at once and skips the delay. 0.4 ms is
    // raised to 1 ms, so it writes the start value first and ends on the next tick. With a delay,
    // 300 + 200 = 500 ms pass in all.
    const Case cases[] = {
        {R"({"from": 10, "to": 90, "durationMs": 0, "delayMs": 500})", 0.0f, 90.0, 0},
        {R"({"from": 10, "to": 90, "durationMs": 0.4})", 0.0f, 10.0, 1},
        {R"({"from": 10, "to": 90, "durationMs": 1500})", 0.0f, 10.0, 1500},
        {R"({"from": 10, "to": 90, "durationMs": 1500})", 1.0f, 10.0, 750},
        {R"({"from": 10, "to": 90, "durationMs": 1500})", -0.5f, 10.0, 3000},
        {R"({"from": 10, "to": 90, "durationMs": 1500})", -0.9f, 10.0, 3000},
        {R"({"from": 10, "to": 90, "durationMs": 200, "delayMs": 300})", 0.0f, NAN, 500},
        {R"({"from": 10, "to": 90, "durationMs": -50})", 0.0f, 90.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.props) + " at " + juce::String(c.slowdown));
        // -1 lies outside 10 to 90, so a write cannot go unnoticed.
        states["state.level"] = -1.0;
        runner->setPlaybackSlowdown(c.slowdown);
        runner->executeAction(action("rampValue", "state.level", c.props));
        EXPECT_DOUBLE_EQ(level(), std::isnan(c.firstWrite) ? -1.0 : c.firstWrite);
        if (c.msToEnd == 0)
        {
            EXPECT_TRUE(runner->getValueRamps().empty());
            continue;
        }
        double elapsed = 0;
        bool touched = false;
        // The 10 s limit keeps an endless ramp from hanging the test; the check on elapsed then
        // fails.
        while (!runner->getValueRamps().empty() && elapsed < 10000)
        {
            // The last tick is cut to land exactly on msToEnd, 1 ms in the 0.4 ms row. Beyond it
            // the ticks are 10 ms again, so a late ramp shows as too large an elapsed time.
            const auto step = std::min(10.0, c.msToEnd - elapsed > 0 ? c.msToEnd - elapsed : 10.0);
            rampTick(step);
            elapsed += step;
            if (std::isnan(c.firstWrite) && elapsed < 300)
            {
                EXPECT_DOUBLE_EQ(level(), -1.0) << elapsed; // the delay writes nothing
            }
            // The first write has to fall on the tick that reaches 300 ms; at 310 the value would
            // already have left 10.
            if (!touched && level() != -1.0)
            {
                touched = true;
                if (std::isnan(c.firstWrite))
                {
                    EXPECT_NEAR(level(), 10.0, 1e-9); // and then starts from the start value
                }
            }
        }
        EXPECT_DOUBLE_EQ(elapsed, c.msToEnd);
        EXPECT_DOUBLE_EQ(level(), 90.0);
        EXPECT_FALSE(runner->getRampTicker().isTimerRunning());
    }
}

// A new ramp replaces the one running on its target. Without "from" it starts at the present
// value, here 50 on the way to 100, and takes its own full duration from there.
TEST_F(DemoScriptActionsTest, ARampOnTheSameTargetTakesOverWhereTheFirstStands)
{
    runner->executeAction(
        action("rampValue", "state.level", R"({"from": 0, "to": 100, "durationMs": 1000, "easing": "linear"})"));
    // Ticks of 100 ms are the longest that count in full.
    for (int i = 0; i < 5; ++i)
        rampTick(100.0);
    EXPECT_NEAR(level(), 50.0, 1e-9);
    runner->executeAction(action("rampValue", "state.level", R"({"to": 0, "durationMs": 1000, "easing": "linear"})"));
    ASSERT_EQ(runner->getValueRamps().size(), 1u);
    EXPECT_NEAR(level(), 50.0, 1e-9); // no jump to the first ramp's end
    rampTick(100.0);
    EXPECT_NEAR(level(), 45.0, 1e-9);

    // "to" missing: the action's value, else the start value.
    runner->executeAction(action("rampValue", "state.level", R"({"from": 5, "durationMs": 0})", 42));
    EXPECT_DOUBLE_EQ(level(), 42.0);
    runner->executeAction(action("rampValue", "state.level", R"({"from": 5, "durationMs": 0})"));
    EXPECT_DOUBLE_EQ(level(), 5.0);
}

// Names match regardless of case, spaces, hyphens and underscores. Unknown or empty text gives
// smoother.
TEST_F(DemoScriptActionsTest, EasingTextsChooseTheirCurves)
{
    using namespace DemoRampEasing;
    const std::pair<const char*, Curve> names[] = {
        {"linear", linear},       {"LINEAR", linear},           {"ease in", easeIn},        {"accelerate", easeIn},
        {"easeOut", easeOut},     {"decelerate", easeOut},      {"Ease-In_Out", easeInOut}, {"smoothstep", easeInOut},
        {"overshoot", overshoot}, {"ease_out_back", overshoot}, {"bounce", smoother},       {"", smoother}};
    for (const auto& [name, curve] : names)
        EXPECT_EQ(forName(name), curve) << name;

    // A curve that missed 0 or 1 at its ends would make a ramp jump at the start or miss its end
    // value.
    for (const auto curve : {linear, easeIn, easeOut, easeInOut, smoother, overshoot})
    {
        EXPECT_NEAR(curve(0.0), 0.0, 1e-12);
        EXPECT_NEAR(curve(1.0), 1.0, 1e-12);
    }
    // The values fit t * t, 1 - (1 - t) * (1 - t) and 3 * t * t - 2 * t * t * t; the last gives
    // 0.1875 - 0.03125 = 0.15625 at 0.25.
    EXPECT_DOUBLE_EQ(easeIn(0.5), 0.25);
    EXPECT_DOUBLE_EQ(easeOut(0.5), 0.75);
    EXPECT_DOUBLE_EQ(easeInOut(0.25), 0.15625);
    EXPECT_DOUBLE_EQ(smoother(0.5), 0.5);
    EXPECT_GT(overshoot(0.8), 1.0);

    // Through a ramp: the default smoother curve, then overshoot clamped to the parameter's range.
    runner->executeAction(action("rampValue", "state.level", R"({"from": 0, "to": 100, "durationMs": 1000})"));
    for (int i = 0; i < 3; ++i)
        rampTick(100.0);
    EXPECT_NEAR(level(), 100.0 * smoother(0.3), 1e-9);

    // The ramp below has no "from", so this is where it starts.
    setReal("demoOutputGain", -20.0f);
    runner->executeAction(
        action("rampValue", "control.gain", R"({"to": 0, "durationMs": 1000, "easing": "overshoot"})"));
    double highest = -100.0;
    while (!runner->getValueRamps().empty())
    {
        rampTick(50.0);
        highest = std::max(highest, realValue("demoOutputGain"));
    }
    // The curve passes 1 on its way, so without the clamp the highest reading would be above 0 dB.
    EXPECT_NEAR(highest, 0.0, 1e-4);
    EXPECT_NEAR(realValue("demoOutputGain"), 0.0, 1e-4);
}

// A linear ramp from 0 to 100 over 100 ticks equals the tick number, so the difference from it is
// the jitter alone.
TEST_F(DemoScriptActionsTest, JitterStaysWithinEightOnARangeOfAHundred)
{
    for (const double draw : {0.0, 0.3, 0.77, 0.999})
    {
        SCOPED_TRACE(draw);
        // A fixed draw makes the jitter repeatable and sets its cycles: 1 + 1.5 * 0.3 = 1.45.
        runner->setRandomSource([draw] { return draw; });
        runner->executeAction(action("rampValue", "state.level",
                                     R"({"from": 0, "to": 100, "durationMs": 1000, "easing": "linear", "jitter": 3})"));
        ASSERT_EQ(runner->getValueRamps().size(), 1u);
        EXPECT_DOUBLE_EQ(runner->getValueRamps()[0].jitter, 1.0); // clamped
        EXPECT_NEAR(runner->getValueRamps()[0].jitterCycles, 1.0 + 1.5 * draw, 1e-12);
        EXPECT_DOUBLE_EQ(level(), 0.0);
        double largest = 0.0;
        for (int tick = 1; tick <= 100; ++tick)
        {
            rampTick(10.0);
            largest = std::max(largest, std::abs(level() - tick));
        }
        EXPECT_LE(largest, 8.0);
        EXPECT_DOUBLE_EQ(level(), 100.0);
        // Without this, a jitter that did nothing would pass the limit of 8.
        EXPECT_GT(largest, 0.5);
    }
}

// The ramp gains 1 per 10 ms, so the level tells how much time was counted.
TEST_F(DemoScriptActionsTest, StallsAreCappedAndPausesDoNotAdvanceRamps)
{
    runner->executeAction(
        action("rampValue", "state.level", R"({"from": 0, "to": 100, "durationMs": 1000, "easing": "linear"})"));
    rampTick(700.0); // a stalled message thread: at most 100 ms count
    EXPECT_NEAR(level(), 10.0, 1e-9);

    runner->togglePause();
    rampTick(100.0);
    rampTick(100.0);
    EXPECT_NEAR(level(), 10.0, 1e-9);
    runner->togglePause();
    rampTick(16.0); // the paused time is lost, not caught up
    EXPECT_NEAR(level(), 11.6, 1e-9);

    // Time running backwards counts as none.
    rampTick(-50.0);
    EXPECT_NEAR(level(), 11.6, 1e-9);

    // Stopping drops the ramps without a last write.
    runner->stop();
    EXPECT_TRUE(runner->getValueRamps().empty());
    EXPECT_FALSE(runner->getRampTicker().isTimerRunning());
    EXPECT_NEAR(level(), 11.6, 1e-9);
}

// Either optional or ignoreFailure in the props silences a report, and a failed action leaves the
// run going.
TEST_F(DemoScriptActionsTest, FailingActionsReportUnlessOptional)
{
    addState("state.flag", true);
    struct Case
    {
        DemoAction action;
        const char* error; // empty: nothing reported
    };
    // A ramp without "from" needs a number to start at, which the boolean does not give. With
    // "from" nothing has to be read, so even a missing target goes unreported. Unknown types, such
    // as fly or Trigger with a capital, are passed over in silence.
    const Case cases[] = {
        {action("setValue", "control.none", "{}", 1), "setValue failed: control.none"},
        {action("setValue", "control.none", R"({"optional": true})", 1), ""},
        {action("trigger", "control.none"), "trigger failed: control.none"},
        {action("trigger", "control.none", R"({"ignoreFailure": true})"), ""},
        {action("trigger", "state.flag"), "trigger failed: state.flag"}, // a state without action
        {action("rampValue", "state.flag"), "rampValue failed: no readable start value for state.flag"},
        {action("rampValue", "state.flag", R"({"optional": true})"), ""},
        {action("rampValue", "control.none", R"({"from": 1, "durationMs": 0})"), ""}, // its writes go nowhere
        {action("scroll", "control.none"), "scroll failed: missing target control.none"},
        {action("scroll", "button.a"), "scroll failed: no scrollable surface for button.a"},
        {action("scroll", "button.a", R"({"optional": true})"), ""},
        {action("launchView", "", R"({"view": ""})"), ""},
        {action("fly", "control.none"), ""},
        {action("Trigger", "control.none"), ""}, // types are compared exactly
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action.type + " " + c.action.targetId + " " + juce::JSON::toString(c.action.props, true));
        errors.clear();
        runner->executeAction(c.action);
        if (juce::String(c.error).isEmpty())
        {
            EXPECT_TRUE(errors.empty()) << errorMessages().joinIntoString("\n");
        }
        else
        {
            // ASSERT, because the next lines index the first entry.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].stepIndex, 0);
            EXPECT_EQ(errors[0].message, c.error);
        }
        EXPECT_TRUE(runner->isRunning());
    }

    // A ramp on a boolean target runs once "from" is given.
    errors.clear();
    runner->executeAction(action("rampValue", "state.flag", R"({"from": 0, "to": 1, "durationMs": 0})"));
    EXPECT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ((double) states["state.flag"], 1.0);
}

// Without a snapshotId the name is script_snapshot. Restoring brings -2 dB back over -11 and uses
// up that snapshot, while the other one stays.
TEST_F(DemoScriptActionsTest, SnapshotActionsSaveAndRestoreNamedSettings)
{
    setReal("demoOutputGain", -2.0f);
    runner->executeAction(action("saveSnapshot", ""));
    EXPECT_TRUE(registry.hasSnapshot("script_snapshot"));
    runner->executeAction(action("saveSnapshot", "", R"({"snapshotId": "mine"})"));
    setReal("demoOutputGain", -11.0f);
    runner->executeAction(action("restoreSnapshot", "", R"({"snapshotId": "mine"})"));
    EXPECT_NEAR(realValue("demoOutputGain"), -2.0, 1e-4);
    EXPECT_FALSE(registry.hasSnapshot("mine"));
    EXPECT_TRUE(registry.hasSnapshot("script_snapshot"));
    EXPECT_TRUE(errors.empty());
}

// A view of 200 x 400 on content of 600 x 2000 can move 400 across and 1600 down. The row's
// centre, 150, 1020 in the content, is the point the into-view cases work from.
class DemoScrollTest : public DemoScriptActionsTest
{
protected:
    juce::Viewport viewport;
    juce::Component content, row;

    DemoScrollTest()
    {
        page.addAndMakeVisible(viewport);
        viewport.setBounds(500, 0, 200, 400);
        // The bars are hidden but scrolling stays allowed. Visible bars would take room from the
        // view and shift the expected positions.
        viewport.setScrollBarsShown(false, false, true, true);
        content.setSize(600, 2000);
        content.addAndMakeVisible(row);
        row.setBounds(100, 1000, 100, 40);
        // false keeps the viewport from deleting the content, which is a member of the fixture.
        viewport.setViewedComponent(&content, false);
        registry.registerSpotlightOnly("list.row", &row);
    }

    /** Runs step-clock ticks until the viewport's animation ends; their number. */
    int ticksUntilScrolled()
    {
        int ticks = 0;
        while (!runner->getScrollAnimations().empty() && ticks < 1000)
        {
            runner->timerCallback();
            ++ticks;
        }
        return ticks;
    }
};

// A tick of the step clock is 50 ms, so the default 650 ms take 13. A count of 0 means that the
// view jumped inside executeAction.
TEST_F(DemoScrollTest, ScrollsARealViewportByPagesPositionsOrIntoView)
{
    struct Case
    {
        const char* props;
        juce::Point<int> start, end;
        int ticks;
    };
    // A page is the view's size: 0.75 * 400 = 300 down, 0.75 * 200 = 150 to the left; amount wins
    // over pages. A position is a share of the furthest scroll, so 0.5 gives 800. Into view, the
    // row's centre lands at the align share of the view: 1020 at the top, 1020 - 0.5 * 400 = 820
    // by default, and alignY 2 is cut to 1, which gives 620.
    const Case cases[] = {
        {"{}", {0, 0}, {0, 300}, 13}, // 0.75 pages over 650 ms
        {R"({"direction": "up"})", {0, 1000}, {0, 700}, 13},
        {R"({"pages": 10})", {0, 0}, {0, 1600}, 13}, // at most 4 pages
        {R"({"amount": 1, "pages": 3})", {0, 0}, {0, 400}, 13},
        {R"({"position": 1.5})", {0, 0}, {0, 1600}, 13}, // to the end
        {R"({"mode": "position", "position": 0.5, "animate": false})", {0, 0}, {0, 800}, 0},
        {R"({"direction": "right", "amount": 1, "durationMs": 10})", {0, 0}, {200, 0}, 1}, // 10 ms animates over 50
        {R"({"direction": "left", "scrollDurationMs": 0.4})", {300, 50}, {150, 50}, 0},    // rounds to 0: jumps
        {R"({"axis": "both", "amount": 0.5, "scrollDurationMs": 100})", {0, 0}, {100, 200}, 2},
        {R"({"mode": "intoview", "align": "top", "animate": false})", {0, 0}, {0, 1020}, 0},
        {R"({"mode": "reveal", "animate": false})", {0, 0}, {0, 820}, 0},
        {R"({"mode": "target", "axis": "both", "alignX": 0, "alignY": 2, "animate": false})", {0, 0}, {150, 620}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.props);
        viewport.setViewPosition(c.start);
        errors.clear();
        runner->executeAction(action("scroll", "list.row", c.props));
        EXPECT_TRUE(errors.empty()) << errorMessages().joinIntoString("\n");
        // Comes before the position check, as it runs the animation to its end.
        EXPECT_EQ(ticksUntilScrolled(), c.ticks);
        EXPECT_EQ(viewport.getViewPosition(), c.end);
    }

    // Half-way through the default animation the ease has covered half the distance.
    viewport.setViewPosition(0, 0);
    runner->executeAction(action("scroll", "list.row", R"({"amount": 1, "durationMs": 500})"));
    // Five ticks are 250 of the 500 ms, and 200 is half of the 400 px page.
    for (int i = 0; i < 5; ++i)
        runner->timerCallback();
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 200));
    // A new scroll of the same viewport replaces the running one.
    runner->executeAction(action("scroll", "list.row", R"({"position": 0, "durationMs": 100})"));
    EXPECT_EQ(runner->getScrollAnimations().size(), 1u);
    EXPECT_EQ(ticksUntilScrolled(), 2);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));

    // The panel holds the viewport below it: found by the search through its children.
    page.removeChildComponent(&viewport);
    panel.addAndMakeVisible(viewport);
    runner->executeAction(action("scroll", "panel.a", R"({"position": 1, "animate": false})"));
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 1600));
    EXPECT_TRUE(errors.empty());
}

// Off the message thread, executeScrollAction queues the scroll and returns. The test itself runs
// on the message thread, so nothing moves until it pumps.
TEST_F(DemoScrollTest, AScrollPostedFromAnotherThreadRunsOnTheMessageThreadOrIsDropped)
{
    const auto scroll = action("scroll", "list.row", R"({"position": 1, "animate": false})");
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        runner->executeScrollAction(scroll);
        posted = true;
    });
    // If the call waited for the message thread, this join would never end, as that thread is
    // blocked here.
    worker.join();
    ASSERT_TRUE(posted.load());
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0)); // not yet: it waits for the message thread
    EXPECT_TRUE(pumpUntil([&] { return viewport.getViewPosition().y == 1600; }, 2000));

    // Posted, then the runner goes away before the message thread gets to it.
    viewport.setViewPosition(0, 0);
    std::thread late([&] { runner->executeScrollAction(scroll); });
    late.join();
    runner.reset();
    // The queued call gets its chance to run here; without pumping, the unmoved view would prove
    // nothing.
    pumpFor(100);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));
}
} // namespace
