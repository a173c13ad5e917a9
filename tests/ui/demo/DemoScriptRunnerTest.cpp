// The runner's lifecycle: the checks before a run, the consent question, saving and resetting
// the listener's settings, the end choice, loading during a run and destruction.

#include "tests/ui/demo/DemoTestSupport.h"

namespace
{
using namespace tessaly::test;

// Adds the walkthrough card to DemoBench, whose overlay, runner, registry and counters the tests
// share. A test that wants the consent question or the end choice has to call useCard() first,
// because a runner without a panel asks nothing.
class DemoScriptRunnerTest : public DemoBench
{
protected:
    // Destroyed before the overlay and the runner of DemoBench, because a derived class's members
    // go before those of its base.
    DemoSpeechPanel card;

    // addChildComponent, unlike addAndMakeVisible, leaves the card hidden until something shows
    // it.
    DemoScriptRunnerTest() { overlay.addChildComponent(card); }

    void useCard() { runner->setSpeechPanel(&card); }

    /** A script whose one step sets the demo gain to -18 dB. */
    juce::var gainScript(const juce::String& extra = {})
    {
        // The target has to be registered before step 0 runs, since a step naming a missing target
        // stops the run. The second step waits for the listener, so the run stays alive with the
        // gain at -18 dB while a test looks at it. autoRestore keeps its default, which is on, so
        // with a card attached the script asks for consent.
        addParameter("control.gain", "demoOutputGain");
        return scriptJson(
            steps({step("set", R"("actions": [{"type": "setValue", "targetId": "control.gain", "value": -18}])"),
                   step("wait", R"("waitForUser": true)")}),
            extra);
    }
};

// A refusal comes through the error callback with step index -1, as no step has been entered. The
// scripts switch autoRestore off and no card is attached, so nothing but the two checks can hold a
// run back.
TEST_F(DemoScriptRunnerTest, StartIsRefusedDuringAHearingTestAndOutsideTheRequiredViews)
{
    // Unlike the refusals below, a start with no script is ignored silently.
    runner->start(); // nothing loaded
    EXPECT_FALSE(runner->isRunning());
    EXPECT_TRUE(errors.empty());

    struct Case
    {
        juce::var testState;
        juce::String requiredViews; // JSON array or empty
        juce::String activeView;
        juce::String error; // empty: the run starts
    };
    // View states 1 and 2 let a run start; 3, 4 and 5 block it, also when the 5 arrives as an
    // int64. View names match whatever their case: "MAIN" accepts "main", and "simple", second in
    // its list, accepts "Simple". The refusal quotes the first required view as the script spells
    // it, but the current view in lower case, so "Onboarding" is reported as [onboarding].
    const Case cases[] = {
        {3, "", "main", "Cannot start demo while a hearing test is in progress."},
        {4, "", "main", "Cannot start demo while a hearing test is in progress."},
        {juce::var((juce::int64) 5), "", "main", "Cannot start demo while a hearing test is in progress."},
        {1, "", "main", ""},
        {2, "", "main", ""},
        {juce::var(3.0), "", "main", ""}, // only an integer view state counts
        {juce::var(), "", "main", ""},    // the hearing-test editor is gone
        {1, "[\"MAIN\"]", "main", ""},
        {1, "[\"main\", \"simple\"]", "Simple", ""},
        {1, "[\"main\", \"simple\"]", "onboarding", "Script requires view [main] but current view is [onboarding]"},
        {1, "[\"Tessaly\"]", "Onboarding", "Script requires view [Tessaly] but current view is [onboarding]"},
    };
    addState(OnboardingDemoTargetIds::Tessaly::State::testViewState, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.testState.toString() + " " + c.requiredViews + " " + c.activeView);
        errors.clear();
        states[OnboardingDemoTargetIds::Tessaly::State::testViewState] = c.testState;
        states[LegacyDemoTargetIds::State::activeView] = c.activeView;
        // An empty case leaves the requiredViews member out of the script altogether instead of
        // passing an empty list.
        const auto views = c.requiredViews.isEmpty() ? juce::String() : ", \"requiredViews\": " + c.requiredViews;
        run(scriptJson(steps({step("a", R"("waitForUser": true)")}), "\"autoRestore\": false" + views));
        if (c.error.isEmpty())
        {
            EXPECT_TRUE(runner->isRunning());
            EXPECT_TRUE(errors.empty());
            runner->stop();
        }
        else
        {
            EXPECT_FALSE(runner->isRunning());
            // ASSERT rather than EXPECT, because errors[0] is read next. errors was cleared at the
            // top of this turn, so the one entry belongs to this case.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].stepIndex, -1);
            EXPECT_EQ(errors[0].message, c.error);
            EXPECT_FALSE(overlay.isDemoMode());
        }
    }
}

// While the question is open the runner does not count as running, although the overlay is already
// in demo mode. Code that needs to know whether a walkthrough is on screen can't go by isRunning()
// alone.
TEST_F(DemoScriptRunnerTest, ConsentStartsTheRunOrCancelsItWithoutATrace)
{
    useCard();
    setReal("demoOutputGain", -5.0f);
    ASSERT_TRUE(runner->loadScript(gainScript()));

    runner->start();
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(card.getMode(), DemoSpeechPanel::Mode::Card);
    EXPECT_EQ(card.getCardTitle(), "Before You Begin");
    EXPECT_TRUE(card.getCardBody().startsWith("This walkthrough will temporarily change your audio settings."));
    EXPECT_TRUE(card.getCardBody().endsWith(
        "\n\nIf you want to permanently keep your current settings, save them as a preset first."));
    EXPECT_EQ(card.getCardPrimaryText(), "Start Walkthrough");
    EXPECT_EQ(card.getCardSecondaryText(), "Cancel");
    EXPECT_TRUE(overlay.isDemoMode());
    EXPECT_TRUE(overlay.isLabelHidden());

    card.pressCardSecondary();
    // A cancel still reports the end, so finished rises while started stays 0: the two callbacks
    // do not come in pairs.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(registry.hasSnapshot(DemoScriptRunner::userStateSnapshot));
    EXPECT_FALSE(resultFile().exists());
    EXPECT_NEAR(realValue("demoOutputGain"), -5.0, 1e-4);

    // The script stays loaded after a cancel, so it can be started again without another
    // loadScript().
    runner->start();
    card.pressCardPrimary();
    EXPECT_TRUE(runner->isRunning());
    EXPECT_EQ(started, 1);
    // The snapshot has to be taken before the reset and before step 0, or the listener's -5 dB
    // would be lost to both.
    EXPECT_TRUE(registry.hasSnapshot(DemoScriptRunner::userStateSnapshot));
    EXPECT_EQ(runner->getCurrentStepIndex(), 0);
    EXPECT_NEAR(realValue("demoOutputGain"), -18.0, 1e-4); // step 0 ran after the reset to defaults
}

TEST_F(DemoScriptRunnerTest, WithoutAutoRestoreNothingIsSavedResetOrOffered)
{
    // The card is attached on purpose: without a panel there would be no question in any case, and
    // the test would show nothing about autoRestore.
    useCard();
    setReal("demoOutputGain", -5.0f);
    setReal("editor_mode", 1.0f);
    ASSERT_TRUE(runner->loadScript(scriptJson(steps({step("a", R"("waitForUser": true)")}), "\"autoRestore\": false")));
    runner->start();
    EXPECT_TRUE(runner->isRunning()); // no consent question
    EXPECT_NE(card.getMode(), DemoSpeechPanel::Mode::Card);
    EXPECT_FALSE(registry.hasSnapshot(DemoScriptRunner::userStateSnapshot));
    EXPECT_NEAR(realValue("demoOutputGain"), -5.0, 1e-4);

    // Replaces the handler that did the counting until now, so it has to raise finished itself for
    // the check below.
    runner->onFinished = [this] {
        ++finished;
        EXPECT_TRUE(resultFile().existsAsFile()); // written before the callback
    };
    // The script has a single step, so moving on from it ends the run.
    runner->continueAfterUser();
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(finished, 1);
    EXPECT_NE(card.getMode(), DemoSpeechPanel::Mode::Card);
    EXPECT_FALSE(overlay.isDemoMode());
}

TEST_F(DemoScriptRunnerTest, TheEndChoiceRestoresOrKeepsTheWalkthroughsSettings)
{
    for (const bool restore : {true, false})
    {
        SCOPED_TRACE(restore ? "restore" : "keep");
        // Both turns use the same runner, and the first one leaves finished at 2, so the count and
        // the starting gain are set again here.
        finished = 0;
        setReal("demoOutputGain", -5.0f);
        addState("state.view", "before");
        useCard();
        ASSERT_TRUE(runner->loadScript(gainScript()));
        runner->start();
        card.pressCardPrimary();
        // Changed after the snapshot was taken, so a restore has to bring back registry states as
        // well as parameters.
        states["state.view"] = "during";
        ASSERT_TRUE(runner->isRunning());

        // The run ends at once, but onFinished is held back until the listener has answered, so
        // finished stays 0 while the card is up.
        runner->finishScript(); // the listener's skip
        EXPECT_FALSE(runner->isRunning());
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(card.getCardTitle(), "Walkthrough Complete");
        EXPECT_EQ(card.getCardBody(),
                  "Would you like to restore your previous settings, or keep the current demo settings?");
        EXPECT_EQ(card.getCardPrimaryText(), "Restore Previous");
        EXPECT_EQ(card.getCardSecondaryText(), "Keep Settings");
        EXPECT_TRUE(overlay.isDemoMode());

        if (restore)
            card.pressCardPrimary();
        else
            card.pressCardSecondary();
        EXPECT_EQ(finished, 1);
        // Either answer drops the snapshot, so these settings can't be offered again at a later
        // end.
        EXPECT_FALSE(registry.hasSnapshot(DemoScriptRunner::userStateSnapshot));
        EXPECT_NEAR(realValue("demoOutputGain"), restore ? -5.0 : -18.0, 1e-4);
        EXPECT_EQ(states["state.view"].toString(), restore ? "before" : "during");

        // No snapshot left: a later end offers nothing.
        runner->finishScript();
        // finishScript() on an idle runner still calls onFinished, which takes the count from 1 to
        // 2 with no button pressed.
        EXPECT_EQ(finished, 2);
    }

    // Without a card the settings come back at once.
    runner->setSpeechPanel(nullptr);
    finished = 0;
    setReal("demoOutputGain", -5.0f);
    // autoRestore is on here, yet the run starts without a question because there is no panel to
    // ask it. The snapshot is taken all the same.
    run(gainScript());
    EXPECT_TRUE(registry.hasSnapshot(DemoScriptRunner::userStateSnapshot));
    EXPECT_NEAR(realValue("demoOutputGain"), -18.0, 1e-4);
    runner->stop();
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(realValue("demoOutputGain"), -5.0, 1e-4);
    EXPECT_FALSE(overlay.isDemoMode());
}

TEST_F(DemoScriptRunnerTest, AFailedLoadWhileRunningStopsTheRunAndKeepsTheOldScript)
{
    run(scriptJson(steps({step("a", R"("waitForUser": true)"), step("b")}), "\"autoRestore\": false"));
    ASSERT_TRUE(runner->isRunning());

    // The running script is ended even though the new one turns out to be unusable, so a failed
    // load costs the listener the run but not the loaded script.
    EXPECT_FALSE(runner->loadScript(parseJson("{\"scriptId\": \"new\"}")));
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(runner->getScript().scriptId, "test.script");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].stepIndex, -1);
    EXPECT_EQ(errors[0].message, "Parse error: Script has no steps");
    // The two reports differ: the error callback gets the parse error, while the result file
    // describes the run that was cut short and carries the text of a stop.
    const auto result = readResult();
    EXPECT_FALSE((bool) result["success"]);
    EXPECT_EQ(result["error"].toString(), "Stopped by user");
    EXPECT_EQ(finished, 1);
}

TEST_F(DemoScriptRunnerTest, DestroyingTheRunnerDuringARunWritesNothingAndCallsNothing)
{
    useCard();
    run(scriptJson(steps({step("a", R"("waitForUser": true)")})));
    card.pressCardPrimary();
    ASSERT_TRUE(runner->isRunning());
    // Destruction is not a stop: a stopped run writes a result and calls onFinished, and here
    // neither may happen.
    runner.reset();
    EXPECT_FALSE(resultFile().exists());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(errors.empty());
    card.pressCardPrimary(); // nothing left to answer
}

TEST_F(DemoScriptRunnerTest, ARunFinishedWhilePausedDoesNotLeaveTheNextRunPaused)
{
    const auto script = scriptJson(steps({step("a"), step("b"), step("c")}), "\"autoRestore\": false");
    run(script);
    runner->togglePause();
    EXPECT_TRUE(runner->isPaused());
    // The helper returns -1 when the step has not changed within the given number of ticks.
    EXPECT_EQ(ticksUntilStepChanges(10), -1); // paused: nothing moves
    runner->finishScript();                   // the listener's skip while paused
    // finishScript() leaves the pause flag set, so the next start has to clear it, or that run
    // would sit on step 0.
    EXPECT_TRUE(runner->isPaused());

    run(script);
    EXPECT_FALSE(runner->isPaused());
    EXPECT_EQ(ticksUntilStepChanges(10), 1);
    EXPECT_EQ(runner->getCurrentStepIndex(), 1);

    runner->togglePause();
    runner->stop();
    EXPECT_FALSE(runner->isPaused()); // stop clears it
    runner->togglePause();            // not running: no change
    EXPECT_FALSE(runner->isPaused());
}

TEST_F(DemoScriptRunnerTest, TheListenersControlsActOnlyWhereTheyApply)
{
    run(scriptJson(steps({step("a", R"("durationMs": 1000)"), step("b", R"("waitForUser": true)"), step("c")}),
                   "\"autoRestore\": false"));
    runner->goToPreviousStep(); // on the first step
    EXPECT_EQ(runner->getCurrentStepIndex(), 0);
    runner->continueAfterUser(); // the step does not wait for the listener
    EXPECT_EQ(runner->getCurrentStepIndex(), 0);

    // 1000 ms on the 50 ms clock make 20 ticks.
    EXPECT_EQ(ticksUntilStepChanges(), 20);
    EXPECT_TRUE(runner->isWaitingForUser());
    EXPECT_TRUE(overlay.isAwaitingUser());
    EXPECT_EQ(ticksUntilStepChanges(100), -1);
    runner->continueAfterUser();
    EXPECT_EQ(runner->getCurrentStepIndex(), 2);
    runner->goToPreviousStep();
    EXPECT_EQ(runner->getCurrentStepIndex(), 1);

    // Values outside -0.5 to 1.0 are clamped to the nearer end: 3.0 becomes 1.0 and -2.0 becomes
    // -0.5.
    runner->setPlaybackSlowdown(3.0f);
    EXPECT_FLOAT_EQ(runner->getPlaybackSlowdown(), 1.0f);
    runner->setPlaybackSlowdown(-2.0f);
    EXPECT_FLOAT_EQ(runner->getPlaybackSlowdown(), -0.5f);
    // The run still stands at step 1 when this load comes, so the load also takes the step index
    // back to -1.
    ASSERT_TRUE(runner->loadScript(scriptJson(steps({step("x")}))));
    EXPECT_FLOAT_EQ(runner->getPlaybackSlowdown(), 0.0f); // a load resets it
    EXPECT_EQ(runner->getCurrentStepIndex(), -1);
}
} // namespace
