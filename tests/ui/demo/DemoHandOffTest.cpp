// The hand-off files: demo/demo_result.json after each kind of ending, and the pending-script
// watcher's handling of demo/pending_demo.json.

#include "tests/ui/demo/DemoTestSupport.h"
#include "ui/demo/DemoScriptWatcher.h"

namespace
{
using namespace tessaly::test;

// Plays scripts on the bench's runner and checks what is left on disk and in the list of reported
// errors. One test ends runs in different ways and reads the result file after each; the other
// writes pending files and calls the watcher's timer callback directly, so no timer or waiting is
// involved. Both rely on a script whose steps wait for the user, which keeps a run standing until
// the test moves or ends it.
class DemoHandOffTest : public DemoBench
{
protected:
    // Builds steps s0 to s9, each waiting for the user, so a run advances only when the test calls
    // for it.
    juce::var tenSteps()
    {
        juce::StringArray list;
        for (int i = 0; i < 10; ++i)
            list.add(step("s" + juce::String(i), R"("waitForUser": true)"));
        return scriptJson("[" + list.joinIntoString(", ") + "]", "\"autoRestore\": false");
    }
};

TEST_F(DemoHandOffTest, TheResultFileTellsHowTheRunEnded)
{
    struct Case
    {
        const char* what;
        int nextsBeforeEnd; // the listener's next this many times
        bool skip;          // then skip (finish); otherwise, when not at the end, stop
        bool success;
        int stepsCompleted;
        juce::var error;
    };
    // The step on show counts as completed: two nexts lead from the first step to the third, so a
    // skip there records 3, and four nexts with a stop record 5. Ten nexts run past the last step
    // and end the script by themselves.
    const Case cases[] = {
        {"through all ten steps", 10, false, true, 10, {}},
        {"skipped on the third step", 2, true, true, 3, {}},
        {"stopped on the fifth step", 4, false, false, 5, "Stopped by user"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, the file of the previous case could pass for the one expected now.
        resultFile().deleteFile();
        run(tenSteps());
        for (int i = 0; i < c.nextsBeforeEnd; ++i)
            runner->continueAfterUser();
        if (c.skip)
            runner->finishScript();
        else if (runner->isRunning())
            runner->stop();
        ASSERT_FALSE(runner->isRunning());

        const auto text = resultFile().loadFileAsString();
        EXPECT_TRUE(text.contains("\r\n"));
        // Once the pairs are taken out, a remaining line feed would be one written without its
        // carriage return.
        EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
        EXPECT_TRUE(text.startsWith("{")); // no byte-order mark
        const auto result = readResult();
        // The comparison covers the order too, and it proves that "error" is present: reading a
        // missing property would also give an empty var, just like the successful cases.
        EXPECT_EQ(propertyNames(result),
                  juce::StringArray({"scriptId", "success", "stepsCompleted", "totalSteps", "error"}));
        EXPECT_EQ(result["scriptId"].toString(), "test.script");
        EXPECT_EQ((bool) result["success"], c.success);
        EXPECT_EQ((int) result["stepsCompleted"], c.stepsCompleted);
        EXPECT_EQ((int) result["totalSteps"], 10);
        EXPECT_EQ(result["error"], c.error);
    }

    // A missing spotlight target on the first step.
    run(scriptJson(steps({step("intro", R"("spotlight": ["button.x"])"), step("two")}), "\"autoRestore\": false"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].stepIndex, 0);
    EXPECT_EQ(errors[0].message, "Step 0 ('intro') spotlight references missing target 'button.x'");
    auto result = readResult();
    EXPECT_FALSE((bool) result["success"]);
    // The file records a plain stop; which target was missing is told only by the reported error.
    EXPECT_EQ(result["error"].toString(), "Stopped by user");
    EXPECT_EQ((int) result["stepsCompleted"], 1);
    EXPECT_EQ((int) result["totalSteps"], 2);

    // Failed start checks and a stop of a runner that is not running leave the file as it was.
    const auto before = resultFile().loadFileAsString();
    // This state makes the start checks fail from here on, so the part has to come last. Had the
    // refused run been recorded, the file would show 10 total steps instead of 2.
    addState(OnboardingDemoTargetIds::Tessaly::State::testViewState, 3);
    run(tenSteps());
    runner->stop();
    EXPECT_EQ(resultFile().loadFileAsString(), before);
    // Only the result file itself may remain in its folder, with no leftover from writing it.
    EXPECT_EQ(resultFile().getParentDirectory().findChildFiles(juce::File::findFiles, false, "*").size(), 1);
}

TEST_F(DemoHandOffTest, TheWatcherConsumesThePendingFileAndPlaysAValidScript)
{
    DemoScriptWatcher watcher(runner.get());
    const auto pending = DemoScriptWatcher::pendingScriptFile();
    EXPECT_EQ(pending, PathConstants::getProductDirectory().getChildFile("demo/pending_demo.json"));

    watcher.timerCallback(); // nothing there, not even the folder
    EXPECT_FALSE(pending.getParentDirectory().exists());
    ASSERT_TRUE(pending.getParentDirectory().createDirectory().wasOk());

    struct Case
    {
        const char* what;
        juce::String text;
        const char* error; // empty: nothing reported
        bool runs;
    };
    // Text that does not parse as JSON is dropped silently, while JSON that makes no script is
    // reported. The valid script stands last because its run goes on: the earlier cases expect an
    // idle runner, and the part after the loop needs a busy one.
    const Case cases[] = {
        {"empty", "", "", false},
        {"not JSON", "{\"scriptId\": ", "", false},
        {"an empty array", "[]", "Parse error: JSON root has no dynamic object", false},
        {"no steps", "{\"scriptId\": \"x\"}", "Parse error: Script has no steps", false},
        {"a valid script", juce::JSON::toString(tenSteps()), "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        errors.clear();
        ASSERT_TRUE(pending.replaceWithText(c.text));
        watcher.timerCallback();
        // The file is consumed whether or not its content was usable, so a bad one is not read
        // again at the next tick.
        EXPECT_FALSE(pending.exists());
        if (juce::String(c.error).isEmpty())
        {
            EXPECT_TRUE(errors.empty()) << errorMessages().joinIntoString("\n");
        }
        else
        {
            ASSERT_EQ(errors.size(), 1u);
            // -1 marks an error that belongs to no step, as parsing failed before there were any.
            EXPECT_EQ(errors[0].stepIndex, -1);
            EXPECT_EQ(errors[0].message, c.error);
        }
        EXPECT_EQ(runner->isRunning(), c.runs);
    }

    // A file dropped in while a script runs replaces it; the stopped run is recorded.
    ASSERT_TRUE(
        pending.replaceWithText(R"({"scriptId": "second", "autoRestore": false, "steps": [{"waitForUser": true}]})"));
    watcher.timerCallback();
    EXPECT_TRUE(runner->isRunning());
    EXPECT_EQ(runner->getScript().scriptId, "second");
    // The second script is still waiting on its step and has recorded nothing, so the file
    // describes the run it pushed out.
    EXPECT_EQ(readResult()["scriptId"].toString(), "test.script");
    EXPECT_EQ(readResult()["error"].toString(), "Stopped by user");

    // A folder of that name is left alone.
    ASSERT_TRUE(pending.createDirectory().wasOk());
    watcher.timerCallback();
    EXPECT_TRUE(pending.isDirectory());
    EXPECT_FALSE(watcher.isTimerRunning());
}
} // namespace
