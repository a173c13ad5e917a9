// The runner's lifecycle: loading, the checks and the consent question before a run, beginning
// and ending a run, the end choice, the listener's controls and the result file.

#include "ui/demo/DemoScriptRunner.h"

#include "common/AtomicTextFile.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/PathConstants.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptParser.h"
#include "ui/demo/DemoSpeechPanel.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

double defaultRandom()
{
    // The generator is seeded once per thread and then continues its sequence; seeding on each
    // call would be wasted work.
    thread_local juce::Random random = [] {
        juce::Random r;
        r.setSeedRandomly();
        return r;
    }();
    return random.nextDouble();
}
} // namespace

DemoScriptRunner::DemoScriptRunner(TargetRegistry& targetRegistry, DemoOverlayManager& spotlightOverlay)
    : registry(targetRegistry), overlay(spotlightOverlay),
      clock([] { return juce::Time::getMillisecondCounterHiRes(); }), random(defaultRandom)
{
    self = this;
}

DemoScriptRunner::~DemoScriptRunner()
{
    // Weak copies held by the card's callbacks turn null first, then both timers stop before the
    // members they use are destroyed.
    masterReference.clear();
    stopTimer();
    rampTicker.stopTimer();
}

void DemoScriptRunner::setSpeechPanel(DemoSpeechPanel* panel)
{
    card = panel;
}

void DemoScriptRunner::setClock(Clock newClock)
{
    // An empty function selects the default, so the stored clock can be called without a test.
    clock = newClock ? std::move(newClock) : Clock([] { return juce::Time::getMillisecondCounterHiRes(); });
}

void DemoScriptRunner::setRandomSource(RandomSource source)
{
    random = source ? std::move(source) : RandomSource(defaultRandom);
}

void DemoScriptRunner::setAllowList(const juce::StringArray& targetIds, const juce::StringArray& viewNames)
{
    // A separate flag, so an allow-list set with no entries still differs from having none.
    allowListSet = true;
    allowedTargets = targetIds;
    allowedViews = viewNames;
}

void DemoScriptRunner::clearAllowList()
{
    allowListSet = false;
    allowedTargets.clear();
    allowedViews.clear();
}

void DemoScriptRunner::reportError(int stepIndex, const juce::String& message) const
{
    if (onError)
        onError(stepIndex, message);
}

bool DemoScriptRunner::loadScript(const juce::var& json)
{
    // The run ends before the new document is parsed, so even a document that fails to parse stops
    // the current run. The result file then still names the old script.
    if (running)
        stop();

    // A fresh record supplies the defaults the parser expects and leaves the installed script
    // untouched on failure.
    DemoScript parsed;
    if (!DemoScriptParser::parse(json, parsed))
    {
        reportError(-1, "Parse error: " + DemoScriptParser::lastError);
        return false;
    }
    script = std::move(parsed);
    currentStepIndex = -1;
    // Each load returns to normal speed, so a slowdown must be set after loading.
    playbackSlowdown = 0.0f;
    dropAnimations();
    return true;
}

void DemoScriptRunner::start()
{
    if (script.scriptId.isEmpty() || script.steps.empty())
        return;

    const auto testState = registry.getValue(OnboardingDemoTargetIds::Tessaly::State::testViewState);
    // Integer values from 3 up refuse the start; a value of another type does not block it.
    if ((testState.isInt() || testState.isInt64()) && (juce::int64) testState >= 3)
    {
        reportError(-1, text("demo_error_test_active"));
        return;
    }

    if (!script.requiredViews.isEmpty())
    {
        const auto current = registry.getValue(LegacyDemoTargetIds::State::activeView).toString().toLowerCase();
        bool allowed = false;
        // One match among the required views is enough, compared in lower case; the error message
        // names only the first of them.
        for (const auto& view : script.requiredViews)
            allowed = allowed || view.toLowerCase() == current;
        if (!allowed)
        {
            reportError(-1,
                        "Script requires view [" + script.requiredViews[0] + "] but current view is [" + current + "]");
            return;
        }
    }

    // Without autoRestore nothing is saved, reset or asked, and endRun makes no offer either: the
    // script plays over the settings as they stand.
    if (!script.autoRestore)
    {
        beginExecution();
        return;
    }
    if (card == nullptr)
    {
        // Saving must come before the reset, or the snapshot would hold the defaults instead of
        // the listener's settings.
        registry.saveUserState(userStateSnapshot);
        registry.resetToBaseline();
        beginExecution();
        return;
    }

    overlay.setDemoMode(true);
    overlay.setLabelHidden(true);
    overlay.repaint();
    // The card may answer after the runner is gone, so the callbacks hold a weak reference and
    // test it. Until the listener accepts, running stays false and stop does nothing.
    const auto weak = self;
    card->showCard(
        text("demo_consent_title"), text("demo_consent_message"), text("demo_consent_start"),
        text("demo_consent_cancel"),
        [weak] {
            if (auto* runner = weak.get())
            {
                runner->registry.saveUserState(userStateSnapshot);
                runner->registry.resetToBaseline();
                runner->beginExecution();
            }
        },
        [weak] {
            if (auto* runner = weak.get(); runner != nullptr && runner->onFinished)
                runner->onFinished();
        });
}

void DemoScriptRunner::beginExecution()
{
    // A run that ended while paused must not leave the next one paused on its first step.
    paused = false;
    // Set before onStarted is called, so a handler can already stop the run.
    running = true;
    overlay.setDemoMode(true);
    if (card != nullptr)
        overlay.setLabelHidden(true);
    // After demo mode is on: switching it on resets the dim to its default opacity.
    if (const auto* settings = script.settings.getDynamicObject();
        settings != nullptr && settings->hasProperty("overlayAlpha"))
        overlay.setOverlayAlpha(juce::jlimit(0.0f, 1.0f, (float) (double) settings->getProperty("overlayAlpha")));
    overlay.repaint();

    if (onStarted)
        onStarted();
    // The handler may have stopped the run, in which case endRun has done its work and no step may
    // be entered.
    if (!running)
        return;
    executeStep(0);
    // The first step can end the run at once; starting the clock regardless would leave it ticking
    // without a run.
    if (running)
        startTimer(stepClockPeriodMs);
}

void DemoScriptRunner::clearRunState()
{
    waitingForCondition = false;
    waitingForUser = false;
    viewSettleHold = false;
}

// Ramps and scrolls are cut off where they are: no end value is written, so targets keep what they
// hold at this moment.
void DemoScriptRunner::dropAnimations()
{
    scrollAnimations.clear();
    rampTicker.stopTimer();
    valueRamps.clear();
}

void DemoScriptRunner::stop()
{
    // Makes a repeated stop do nothing, so it cannot write a second result file or ask the closing
    // question twice.
    if (!running)
        return;
    paused = false;
    endRun(false, "Stopped by user");
}

void DemoScriptRunner::finishScript()
{
    endRun(true, {});
}

void DemoScriptRunner::endRun(bool success, const juce::String& error)
{
    stopTimer();
    // Goes false before the overlay, file and callbacks are reached, so a stop called from any of
    // them returns at its guard.
    running = false;
    ++stepGeneration;
    clearRunState();
    dropAnimations();

    overlay.clearSpotlight();
    overlay.setAwaitingUser(false);
    overlay.repaint();

    // Written before the closing question, so the file does not wait for the listener's answer.
    writeResultFile(success, error);

    // With a card, onFinished is called only once the question is answered; in the other cases it
    // follows within this call.
    if (script.autoRestore && registry.hasSnapshot(userStateSnapshot))
    {
        overlay.setLabelHidden(true);
        overlay.repaint();
        showPostDemoChoice();
        return;
    }
    leaveOverlayAndFinish();
}

void DemoScriptRunner::leaveOverlayAndFinish()
{
    if (overlay.isDemoMode())
        overlay.setDemoMode(false);
    overlay.setLabelHidden(false);
    overlay.repaint();
    if (onFinished)
        onFinished();
}

void DemoScriptRunner::showPostDemoChoice()
{
    if (card == nullptr)
    {
        // No question to ask: the settings come back at once, and the dim goes with the run.
        registry.restoreUserState(userStateSnapshot);
        leaveOverlayAndFinish();
        return;
    }

    overlay.setDemoMode(true);
    overlay.setLabelHidden(true);
    overlay.repaint();
    const auto weak = self;
    // Both buttons share this handler; the settings are dealt with before onFinished, so its
    // receiver sees the outcome.
    const auto answer = [weak](bool restore) {
        auto* runner = weak.get();
        if (runner == nullptr)
            return;
        if (restore)
            runner->registry.restoreUserState(userStateSnapshot);
        else
            runner->registry.discardUserState(userStateSnapshot);
        if (runner->onFinished)
            runner->onFinished();
    };
    card->showCard(
        text("demo_postdemo_title"), text("demo_postdemo_message"), text("demo_postdemo_restore"),
        text("demo_postdemo_keep"), [answer] { answer(true); }, [answer] { answer(false); });
}

void DemoScriptRunner::continueAfterUser()
{
    if (!running || !waitingForUser)
        return;
    // Cleared before advancing, because the step entered next may set it again.
    waitingForUser = false;
    advanceToNextStep();
}

void DemoScriptRunner::goToPreviousStep()
{
    // The first step has no predecessor. The upper bound admits an index one past the end: with 5
    // steps, index 5 leads back to index 4, the last step.
    if (running && currentStepIndex >= 1 && currentStepIndex <= (int) script.steps.size())
        executeStep(currentStepIndex - 1);
}

void DemoScriptRunner::togglePause()
{
    // Only the flag changes; the timers are not stopped here.
    if (running)
        paused = !paused;
}

void DemoScriptRunner::setPlaybackSlowdown(float slowdown)
{
    // The limits match those of DemoPlaybackSpeedPopup and must change with them. Since times are
    // divided by 1 + s, a 2000 ms step takes 4000 ms at -0.5 and 1000 ms at 1.
    playbackSlowdown = juce::jlimit(-0.5f, 1.0f, slowdown);
}

void DemoScriptRunner::writeResultFile(bool success, const juce::String& error)
{
    const auto folder = PathConstants::getProductDirectory().getChildFile("demo");
    // Without the folder the result is silently dropped, and the run still ends normally.
    if (!folder.isDirectory() && !PathConstants::createFolder(folder))
        return;

    // The var made from this pointer below takes over ownership, so no return may come in between.
    auto* result = new juce::DynamicObject();
    result->setProperty("scriptId", script.scriptId);
    result->setProperty("success", success);
    // The index counts from zero, so index 2 gives 3 and includes the step being played when the
    // run stopped; -1, before any step, gives 0.
    result->setProperty("stepsCompleted", juce::jmax(0, currentStepIndex + 1));
    result->setProperty("totalSteps", (int) script.steps.size());
    // An empty message is written as null, which is what a successful run gets.
    result->setProperty("error", error.isEmpty() ? juce::var() : juce::var(error));

    // Line ends are first reduced to a bare line feed; replacing directly would turn an existing
    // CR LF into CR CR LF.
    const auto json = juce::JSON::toString(juce::var(result), false).replace("\r\n", "\n").replace("\n", "\r\n");
    AtomicTextFile::write(folder.getChildFile("demo_result.json"), json);
}
