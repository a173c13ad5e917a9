// The step cycle with exact numbers: durations on the 50 ms clock at each playback slowdown,
// waits, time-outs, branches, conditions, the checks of a step's targets and the allow-list.

#include "tests/ui/demo/DemoTestSupport.h"
#include "ui/demo/DemoScriptParser.h"

namespace
{
using namespace tessaly::test;

// Scripts here switch autoRestore off, so a run starts inside start() with no snapshot, reset or
// consent card in the way. Time is counted in calls of timerCallback(), each worth 50 ms, so the
// expected tick counts are exact and don't depend on the speed of the machine.
class DemoScriptStepsTest : public DemoBench
{
protected:
    /** Runs a one-step-then-end script (autoRestore off) and counts ticks until step 0 is left. */
    int ticksOfFirstStep(const juce::String& stepMembers, float slowdown = 0.0f)
    {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and so don't compile in a function that returns int. The second step waits for the
        // listener, which keeps the script from ending as soon as step 0 is left.
        EXPECT_TRUE(runner->loadScript(scriptJson("[{\"stepId\": \"s\", " + stepMembers
                                                      + "}, {\"stepId\": \"end\", "
                                                        "\"waitForUser\": true}]",
                                                  "\"autoRestore\": false")));
        // Has to come after loadScript(), which sets the slowdown back to 0.
        runner->setPlaybackSlowdown(slowdown);
        runner->start();
        // 2000 ticks are 100 seconds of script time, far above the longest case; a step that never
        // ends gives -1 instead of hanging the test.
        const auto ticks = ticksUntilStepChanges(2000);
        runner->stop();
        return ticks;
    }
};

TEST_F(DemoScriptStepsTest, StepDurationsOnTheFiftyMillisecondClock)
{
    struct Case
    {
        const char* step;
        float slowdown;
        int ticks;
    };
    // A step with a labelKey lasts at least 3500 ms, and the time is divided by 1 + slowdown: 3500
    // / 0.5 = 7000 ms, or 140 ticks, and 3500 / 2 = 1750 ms, or 35. Part ticks round up, so 2010
    // ms take 41, and a duration of zero or less still takes one. Wait actions add to the
    // duration: 2000 + 1500 = 3500 ms, or 70 ticks, and the label "Hi" adds nothing to that sum. A
    // negative wait, or one without ms, counts as 0, which leaves 100 ms, or 2 ticks.
    const Case cases[] = {
        {R"("labelKey": "demo_overlay_next", "durationMs": 1000)", 0.0f, 70},   // 3500 ms
        {R"("labelKey": "demo_overlay_next", "durationMs": 1000)", -0.5f, 140}, // 7000 ms
        {R"("labelKey": "demo_overlay_next", "durationMs": 1000)", 1.0f, 35},   // 1750 ms
        {R"("labelKey": "demo_overlay_next", "durationMs": 1000)", -3.0f, 140}, // clamped to -0.5
        {R"("durationMs": 0)", 0.0f, 1},
        {R"("durationMs": -400)", 0.0f, 1},
        {R"("durationMs": 2000)", 0.0f, 40},
        {R"("durationMs": 2010)", 0.0f, 41},
        {R"("durationMs": 2000, "actions": [{"type": "wait", "props": {"ms": 1500}}])", 0.0f, 70},
        {R"("durationMs": 2000, "label": "Hi", "actions": [{"type": "wait", "props": {"ms": 1500}}])", 0.0f, 70},
        {R"("durationMs": 100, "actions": [{"type": "wait", "props": {"ms": -900}}, {"type": "wait"}])", 0.0f, 2},
        {R"("durationMs": 4000, "label": "long narration")", 0.0f, 80},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.step) + " at " + juce::String(c.slowdown));
        EXPECT_EQ(ticksOfFirstStep(c.step, c.slowdown), c.ticks);
    }
    // errors is not cleared between the cases, so this one check covers them all.
    EXPECT_TRUE(errors.empty()) << errorMessages().joinIntoString("\n");

    // The floor is tested here on a step built by hand, without a script or a clock. It is a
    // minimum and not an addition: 1000 becomes 3500, while 3501 stays as it is.
    DemoStep narrated;
    narrated.labelKey = "k";
    narrated.durationMs = 1000;
    EXPECT_EQ(DemoScriptRunner::getRawStepDurationMs(narrated), 3500);
    narrated.durationMs = 3501;
    EXPECT_EQ(DemoScriptRunner::getRawStepDurationMs(narrated), 3501);
}

// Two clocks are at work: timerCallback() advances the steps and rampTick() advances the value
// ramps. Driving them separately shows that a blocking ramp holds its step by being unfinished,
// not just by its length in milliseconds.
TEST_F(DemoScriptStepsTest, BlockingRampsHoldTheStepUntilTheyEnd)
{
    addParameter("control.gain", "demoOutputGain");
    for (const bool blocking : {true, false})
    {
        SCOPED_TRACE(blocking ? "blocking" : "not blocking");
        // The line break inside the raw string falls between a JSON key and its value, where
        // whitespace is allowed.
        ASSERT_TRUE(runner->loadScript(scriptJson(
            steps({step("ramp", juce::String(R"("durationMs": 2000, "actions": [{"type": "rampValue", "targetId":
                "control.gain", "props": {"from": -20, "to": 0, "durationMs": 4000, "blocking": )")
                                    + (blocking ? "true" : "false") + "}}]"),
                   step("end", R"("waitForUser": true)")}),
            "\"autoRestore\": false")));
        runner->start();
        if (!blocking)
        {
            // The step's own 2000 ms decide here: 40 ticks, although the ramp is 4000 ms long.
            EXPECT_EQ(ticksUntilStepChanges(), 40); // the ramp goes on into the next step
            EXPECT_EQ(runner->getValueRamps().size(), 1u);
            runner->stop();
            continue;
        }
        // The blocking span makes the step 4000 ms long; on the clock alone it then still waits.
        for (int i = 0; i < 200; ++i)
            runner->timerCallback();
        // 200 ticks are 10000 ms, well past the 4000 ms span, but rampTick() has not been called,
        // so the ramp is unfinished and the step stays.
        EXPECT_EQ(runner->getCurrentStepIndex(), 0);
        // 40 ramp ticks of 100 ms cover the ramp's 4000 ms exactly, which brings the gain to its
        // "to" value and removes the ramp from the list.
        for (int i = 0; i < 40; ++i)
            rampTick(100.0);
        EXPECT_TRUE(runner->getValueRamps().empty());
        EXPECT_NEAR(realValue("demoOutputGain"), 0.0, 1e-4);
        // The step's time ran out long ago, so the first tick after the ramp's end leaves it.
        EXPECT_EQ(ticksUntilStepChanges(), 1);
        runner->stop();
    }
}

TEST_F(DemoScriptStepsTest, WaitUntilWithATimeOutAndItsFallbacks)
{
    addState("state.ready", 0);
    // The text stops just before the onTimeout value; the name and its closing quote are added
    // behind it, so each run can name another step.
    const auto wait = [](const char* onTimeout) {
        return juce::String(R"("durationMs": 1000, "waitUntil": {"targetId": "state.ready", "value": 1},
                               "waitTimeoutMs": 5000, "onTimeout": ")")
               + onTimeout + "\"";
    };
    // The order of the steps tells the ways out apart: index 1 is reached by normal order, index 2
    // only through onTimeout.
    const auto script = [&](const char* onTimeout) {
        return scriptJson(steps({step("wait", wait(onTimeout)), step("next", R"("waitForUser": true)"),
                                 step("late", R"("waitForUser": true)")}),
                          "\"autoRestore\": false");
    };

    // Already true: no wait, the dwell only.
    states["state.ready"] = 1;
    run(script("late"));
    EXPECT_FALSE(runner->isWaitingForCondition());
    // The 1000 ms dwell gives 20 ticks; the 5000 ms time-out plays no part when the condition
    // holds on entry.
    EXPECT_EQ(ticksUntilStepChanges(), 20);
    EXPECT_EQ(runner->getCurrentStepIndex(), 1);
    runner->stop();

    // Never true: the time-out enters the named step 5000 ms later.
    states["state.ready"] = 0;
    run(script("late"));
    EXPECT_TRUE(runner->isWaitingForCondition());
    // 5000 ms are 100 ticks, and none are added for the dwell: a time-out that finds its step
    // jumps there at once.
    EXPECT_EQ(ticksUntilStepChanges(), 100);
    EXPECT_EQ(runner->getCurrentStepIndex(), 2);
    runner->stop();

    // A time-out naming no step: the step then dwells its whole duration.
    run(script("nowhere"));
    // 100 ticks of waiting plus 20 of dwell, less the one tick that belongs to both, make 119. The
    // step then goes on in normal order.
    EXPECT_EQ(ticksUntilStepChanges(), 119); // the time-out tick counts as the first 50 ms
    EXPECT_EQ(runner->getCurrentStepIndex(), 1);
    runner->stop();

    // Becoming true part-way ends the wait there; the dwell is counted from then.
    run(script("late"));
    // Ten ticks, or 500 ms, pass in the wait. They don't count towards the dwell, or the step
    // would be left 10 ticks after the change instead of 20.
    for (int i = 0; i < 10; ++i)
        runner->timerCallback();
    states["state.ready"] = 1;
    EXPECT_EQ(ticksUntilStepChanges(), 20);
    EXPECT_EQ(runner->getCurrentStepIndex(), 1);
}

TEST_F(DemoScriptStepsTest, BranchesNextStepAndLoops)
{
    addState("state.mode", "b");
    // Branches are tried in order. The first one holds, but its jumpTo names no step, so it is
    // passed over; the second does not hold; the third holds and leads to "b". A branch that can
    // be followed wins over nextStep, so "x" is not entered.
    run(scriptJson(steps({step("start", R"("branches": [
                                {"condition": {"targetId": "state.mode", "value": "b"}, "jumpTo": "tpyo"},
                                {"condition": {"targetId": "state.mode", "value": "x"}, "jumpTo": "x"},
                                {"condition": {"targetId": "state.mode", "operator": "contains", "value": "b"},
                                 "jumpTo": "b"}], "nextStep": "x")"),
                          step("x", R"("waitForUser": true)"), step("b", R"("nextStep": "missing")"),
                          step("after-b", R"("waitForUser": true)")}),
                   "\"autoRestore\": false"));
    EXPECT_EQ(ticksUntilStepChanges(), 1);
    EXPECT_EQ(runner->getScript().steps[(size_t) runner->getCurrentStepIndex()].stepId, "b");
    EXPECT_EQ(ticksUntilStepChanges(), 1); // a nextStep naming no step falls back to the order
    EXPECT_EQ(runner->getScript().steps[(size_t) runner->getCurrentStepIndex()].stepId, "after-b");
    runner->stop();

    // No branch holds: nextStep.
    states["state.mode"] = "z";
    // "b" stands directly after "start" here, so arriving at index 2 shows that nextStep was
    // followed and not the order of the list.
    run(scriptJson(steps({step("start", R"("branches": [{"condition": {"targetId": "state.mode", "value": "b"},
                                 "jumpTo": "b"}], "nextStep": "x")"),
                          step("b", R"("waitForUser": true)"), step("x", R"("waitForUser": true)")}),
                   "\"autoRestore\": false"));
    ticksUntilStepChanges();
    EXPECT_EQ(runner->getCurrentStepIndex(), 2);
    runner->stop();

    // A step that names itself repeats, running its actions each time.
    run(scriptJson(
        steps({step("loop", R"("nextStep": "loop", "actions": [{"type": "trigger", "targetId": "button.a"}])")}),
        "\"autoRestore\": false"));
    // The step index stays 0 throughout, so ticks are counted by hand. Entering the step at the
    // start runs the trigger once and each of the 4 ticks enters it again, which makes 5.
    for (int i = 0; i < 4; ++i)
        runner->timerCallback();
    EXPECT_EQ(triggers["button.a"], 5);
    EXPECT_EQ(runner->getCurrentStepIndex(), 0);
    EXPECT_TRUE(runner->isRunning());
}

// A condition needs a value to compare: an empty var or an unknown target makes it false, even for
// "!=". Scripts can't use "!=" to find out that a target is absent.
TEST_F(DemoScriptStepsTest, ConditionsCompareNumbersWithinAThousandthAndTextsExactly)
{
    struct Case
    {
        juce::var value;
        const char* op;
        juce::var expected;
        bool holds;
    };
    // 1.0009 equals 1 but 1.002 does not. Two texts compare as texts, so "1.0" differs from "1",
    // while a text against a number can match. A juce::var holding true reads as the text "1",
    // which is why it equals 1 but not "true". For the ordering operators a text counts as its
    // leading number: "12 dB" is 12, and "text" is 0 and so below 1. "contains" respects case, and
    // an empty text is found in anything.
    const Case cases[] = {
        {1.0004, "==", 1, true},
        {1.002, "==", 1, false},
        {1.002, "!=", 1, true},
        {1, "==", 1.0009, true},
        {"1.0", "==", "1", false},
        {"1", "==", 1, true},
        {true, "==", true, true},
        {true, "==", 1, true},
        {true, "==", "true", false},
        {"abc", "==", "ABC", false},
        {juce::var(), "==", juce::var(), false},
        {juce::var(), "!=", 5, false},
        {5, ">", 4.5, true},
        {"12 dB", ">", 11, true},
        {"text", "<", 1, true},
        {3, ">=", 3, true},
        {3, "<=", 2.99, false},
        {"button.topBar", "contains", "topBar", true},
        {"button.topBar", "contains", "TopBar", false},
        {"anything", "contains", "", true},
        {2, "=", 2, true}, // an unknown operator means equality
    };
    // The target has to be known to the registry before the loop; each turn then changes just its
    // value.
    addState("state.v", 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value.toString() + " " + c.op + " " + c.expected.toString());
        states["state.v"] = c.value;
        DemoCondition condition;
        condition.targetId = "state.v";
        // The operator goes through the real parser, so the table also covers how each spelling is
        // read, including the fallback of "=" to equality.
        condition.op = DemoScriptParser::parseCondition(parseJson(juce::String("{\"operator\": \"") + c.op + "\"}")).op;
        condition.value = c.expected;
        EXPECT_EQ(runner->evaluateCondition(condition), c.holds);
    }
    // NotEqual is the telling choice: if an unknown target were read as an empty value differing
    // from 1, the condition would hold.
    DemoCondition unknown;
    unknown.targetId = "state.unknown";
    unknown.op = DemoCondition::Operator::NotEqual;
    unknown.value = 1;
    EXPECT_FALSE(runner->evaluateCondition(unknown));
}

TEST_F(DemoScriptStepsTest, AStepNamingAMissingTargetReportsItAndStops)
{
    EXPECT_EQ(DemoScriptRunner::formatMissingTargetError(0, "intro", "spotlight", "button.x"),
              "Step 0 ('intro') spotlight references missing target 'button.x'");

    struct Case
    {
        const char* members;
        const char* error; // empty: the step runs
    };
    // An empty spotlight id is skipped. "optional" excuses a target that does not exist, but
    // neither it nor "ignoreFailure" excuses an action with no targetId. A launchView without a
    // view and an action of unknown type raise no error, and a waitUntil without a targetId is
    // ignored. A branch target is checked when the step is entered: this step waits for the
    // listener, yet the error comes without an answer.
    const Case cases[] = {
        {R"("spotlight": ["button.a", "button.x"])", "Step 1 ('bad') spotlight references missing target 'button.x'"},
        {R"("spotlight": ["", "button.a"])", ""},
        {R"("actions": [{"type": "setValue", "targetId": "control.x", "value": 1}])",
         "Step 1 ('bad') setValue action references missing target 'control.x'"},
        {R"("actions": [{"type": "rampValue", "targetId": "control.x"}])",
         "Step 1 ('bad') rampValue action references missing target 'control.x'"},
        {R"("actions": [{"type": "setValue", "value": 1, "props": {"optional": true}}])",
         "Step 1 ('bad') setValue action is missing targetId"},
        {R"("actions": [{"type": "scroll", "targetId": "", "props": {"ignoreFailure": true}}])",
         "Step 1 ('bad') scroll action is missing targetId"},
        {R"("actions": [{"type": "setValue", "targetId": "control.x", "props": {"optional": true}}])", ""},
        {R"("actions": [{"type": "launchView"}, {"type": "unknownType", "targetId": "control.x"}])", ""},
        {R"("waitUntil": {"targetId": "state.x"})", "Step 1 ('bad') waitUntil references missing target 'state.x'"},
        {R"("waitUntil": {"value": 1})", ""},
        {R"("branches": [{"condition": {"targetId": "state.y"}, "jumpTo": "a"}])",
         "Step 1 ('bad') branch condition references missing target 'state.y'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.members);
        errors.clear();
        run(scriptJson(
            steps({step("first"), "{\"stepId\": \"bad\", \"waitForUser\": true, " + juce::String(c.members) + "}"}),
            "\"autoRestore\": false"));
        // Leaves "first", which has no duration, on one tick; the checks of "bad" happen as it is
        // entered, hence step index 1 in the messages.
        ticksUntilStepChanges();
        if (juce::String(c.error).isEmpty())
        {
            EXPECT_TRUE(errors.empty()) << errorMessages().joinIntoString("\n");
            EXPECT_TRUE(runner->isRunning());
            EXPECT_EQ(runner->getCurrentStepIndex(), 1);
            runner->stop();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].stepIndex, 1);
        EXPECT_EQ(errors[0].message, c.error);
        EXPECT_FALSE(runner->isRunning());
        // The result file carries just the general text of a stop; which target was missing is
        // told through the error callback.
        EXPECT_EQ(readResult()["error"].toString(), "Stopped by user");
    }
}

TEST_F(DemoScriptStepsTest, TheAllowListConfinesAScriptToItsTargetsAndViews)
{
    addParameter("control.gain", "demoOutputGain");
    addState("state.ready", 1);
    struct Case
    {
        const char* members;
        const char* error; // empty: the step runs
    };
    // The list and the existence of a target are separate checks. "button.gone" is on the list but
    // does not exist, so it is reported as missing. "optional" excuses the absent
    // "control.absent", which is listed, but not "button.b", which is not. Targets that are only
    // read, in waitUntil and branch conditions, need to be listed too. View names match whatever
    // their case, so "Onboarding" passes for "onboarding".
    const Case cases[] = {
        {R"("spotlight": ["button.a"])", ""},
        {R"("spotlight": ["button.b"])", "Step 0 ('s') spotlight references a target that is not allowed 'button.b'"},
        {R"("spotlight": ["button.gone"])", "Step 0 ('s') spotlight references missing target 'button.gone'"},
        {R"("actions": [{"type": "trigger", "targetId": "button.b"}])",
         "Step 0 ('s') trigger action references a target that is not allowed 'button.b'"},
        {R"("actions": [{"type": "trigger", "targetId": "button.b", "props": {"optional": true}}])",
         "Step 0 ('s') trigger action references a target that is not allowed 'button.b'"},
        {R"("actions": [{"type": "setValue", "targetId": "control.gain", "value": -3}])", ""},
        {R"("actions": [{"type": "setValue", "targetId": "control.absent", "props": {"optional": true}}])", ""},
        {R"("waitUntil": {"targetId": "state.ready", "value": 1})",
         "Step 0 ('s') waitUntil references a target that is not allowed 'state.ready'"},
        {R"("branches": [{"condition": {"targetId": "state.ready"}, "jumpTo": "s"}])",
         "Step 0 ('s') branch condition references a target that is not allowed 'state.ready'"},
        {R"("actions": [{"type": "launchView", "props": {"view": "Onboarding"}}])", ""},
        {R"("actions": [{"type": "launchView", "props": {"view": "main"}}])",
         "Step 0 ('s') launchView action references a view that is not allowed 'main'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.members);
        errors.clear();
        triggers.clear();
        // Set again on each turn, because the second half of the turn clears it.
        runner->setAllowList({"button.a", "control.gain", "control.absent", "button.gone"}, {"onboarding"});
        // Taken before the run because an allowed launchView in an earlier case may have changed
        // the view already.
        const auto viewBefore = states[LegacyDemoTargetIds::State::activeView];
        run(scriptJson(steps({"{\"stepId\": \"s\", \"waitForUser\": true, " + juce::String(c.members) + "}"}),
                       "\"autoRestore\": false"));
        if (juce::String(c.error).isEmpty())
        {
            EXPECT_TRUE(errors.empty()) << errorMessages().joinIntoString("\n");
            EXPECT_TRUE(runner->isRunning());
        }
        else
        {
            ASSERT_EQ(errors.size(), 1u) << errorMessages().joinIntoString("\n");
            EXPECT_EQ(errors[0].stepIndex, 0);
            EXPECT_EQ(errors[0].message, c.error);
            EXPECT_FALSE(runner->isRunning());
            // The list has to be checked before the step's actions run: a refused step must
            // neither press the button nor switch the view.
            EXPECT_EQ(triggers["button.b"], 0);
            EXPECT_EQ(states[LegacyDemoTargetIds::State::activeView], viewBefore);
        }
        runner->stop();

        // Without the list (the default) the same step only needs its targets to exist.
        runner->clearAllowList();
        EXPECT_FALSE(runner->hasAllowList());
        errors.clear();
        run(scriptJson(steps({"{\"stepId\": \"s\", \"waitForUser\": true, " + juce::String(c.members) + "}"}),
                       "\"autoRestore\": false"));
        // Of all the cases, this one alone needs a target that does not exist. "control.absent" is
        // missing too, but its action is optional, so that step still runs.
        const bool missing = juce::String(c.members).contains("button.gone");
        EXPECT_EQ(runner->isRunning(), !missing);
        runner->stop();
    }
}

TEST_F(DemoScriptStepsTest, NarrationCaptionAndSpotlightFollowTheSteps)
{
    // Being a local, the card is destroyed at the end of the test, before the overlay and the
    // runner of the fixture. The run has ended by then.
    DemoSpeechPanel card;
    overlay.addChildComponent(card);
    runner->setSpeechPanel(&card);
    run(scriptJson(steps({step("one", R"("label": "First words", "spotlight": ["button.a", "button.b"],
                                          "speechPosition": "top-left", "waitForUser": true)"),
                          step("two", R"("spotlight": ["panel.a"])"), step("three")}),
                   "\"autoRestore\": false"));
    EXPECT_EQ(card.getMode(), DemoSpeechPanel::Mode::Narration);
    EXPECT_EQ(card.getNarrationText(), "First words");
    EXPECT_EQ(card.getSpeechPosition(), "top-left");
    // The card gets two rectangles: that of the first spotlight id, and the union of all of them.
    EXPECT_EQ(card.getFirstTargetBounds(), buttonA.getBounds());
    EXPECT_EQ(card.getSpotlightBounds(), buttonA.getBounds().getUnion(buttonB.getBounds()));
    EXPECT_TRUE(card.isAwaitingUser());
    EXPECT_EQ(card.getStepIndex(), 0);
    EXPECT_EQ(card.getStepCount(), 3);
    EXPECT_EQ(overlay.getSpotlightIds(), juce::StringArray({"button.a", "button.b"}));
    EXPECT_EQ(overlay.getLabel(), "First words");
    EXPECT_TRUE(overlay.isAwaitingUser());
    // The overlay is given the caption as well but hides it, since the card already shows the
    // words.
    EXPECT_TRUE(overlay.isLabelHidden());
    // Progress counts the current step as reached: step 0 of 3 gives 1/3, not 0.
    EXPECT_FLOAT_EQ(overlay.getProgress(), 1.0f / 3.0f);

    runner->continueAfterUser();
    EXPECT_EQ(card.getNarrationText(), "First words"); // a step without narration keeps the card's
    // The overlay's caption is cleared on the same step on which the card keeps its text, so the
    // two can differ.
    EXPECT_EQ(overlay.getLabel(), "");
    EXPECT_EQ(overlay.getSpotlightIds(), juce::StringArray({"panel.a"}));
    EXPECT_FALSE(overlay.isAwaitingUser());

    ticksUntilStepChanges();
    // A step without a spotlight clears the one before it; it is not carried over as the card's
    // narration is.
    EXPECT_TRUE(overlay.getSpotlightIds().isEmpty());
    ticksUntilStepChanges();
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(overlay.isDemoMode());
}

TEST_F(DemoScriptStepsTest, ALaunchedViewRestsThreeTicks)
{
    run(scriptJson(steps({step("go", R"("actions": [{"type": "launchView", "props": {"view": "simple"}}])"),
                          step("there", R"("waitForUser": true)")}),
                   "\"autoRestore\": false"));
    // The view has changed before the first tick, because the actions of step 0 run inside the
    // start.
    EXPECT_EQ(states[LegacyDemoTargetIds::State::activeView].toString(), "simple");
    EXPECT_EQ(ticksUntilStepChanges(), 4); // three resting ticks, then the 0 ms dwell (at least 1 ms)
}
} // namespace
