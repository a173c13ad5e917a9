// The runner's step cycle: entering a step (target checks, narration, spotlight, actions, waits),
// the 50 ms step clock, advancing with branches, and conditions.

#include "ui/demo/DemoScriptRunner.h"

#include "common/LocaleManager.h"
#include "ui/demo/DemoActionProps.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoSpeechPanel.h"
#include "ui/demo/TargetRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
// The action types that must name a target; executeStep refuses a step in which one of them has an
// empty targetId.
bool isTargetedAction(const juce::String& type)
{
    return type == "trigger" || type == "setValue" || type == "rampValue" || type == "scroll";
}

juce::String stepPrefix(int index, const DemoStep& step)
{
    return "Step " + juce::String(index) + " ('" + step.stepId + "') ";
}
} // namespace

juce::String DemoScriptRunner::formatMissingTargetError(int stepIndex, const juce::String& stepId,
                                                        const juce::String& context, const juce::String& targetId)
{
    return "Step " + juce::String(stepIndex) + " ('" + stepId + "') " + context + " references missing target '"
           + targetId + "'";
}

// Waits add to the step's own duration, while blocking ramps run alongside and only the longest
// counts. A duration of 500, a wait of 300 and a blocking ramp with 200 delay and 1000 length give
// max(800, 1200) = 1200. A label raises the sum to the narration minimum before that comparison.
// The result is unscaled; timerCallback applies scaleMs.
int DemoScriptRunner::getRawStepDurationMs(const DemoStep& step)
{
    int sum = std::max(step.durationMs, 0);
    double longestBlockingRamp = 0.0;
    for (const auto& action : step.actions)
    {
        if (action.type == "wait" && DemoActionProps::has(action, "ms"))
            sum += std::max((int) action.props["ms"], 0);
        else if (action.type == "rampValue" && DemoActionProps::isBlockingRamp(action))
            longestBlockingRamp = std::max(longestBlockingRamp, DemoActionProps::getRampDelayMs(action)
                                                                    + DemoActionProps::getRampDurationMs(action));
    }
    if ((step.label.isNotEmpty() || step.labelKey.isNotEmpty()) && sum < narratedStepMinimumMs + 1)
        sum = narratedStepMinimumMs;
    return std::max(sum, (int) std::nearbyint(longestBlockingRamp));
}

// A divisor for times: a playbackSlowdown of 0.5 gives 1.5 and turns 900 ms into 600. The setting
// is limited to -0.5..1, so the factor lies between 0.5 and 2.
float DemoScriptRunner::slowdownFactor() const
{
    return std::max(0.1f, 1.0f + juce::jlimit(-0.5f, 1.0f, playbackSlowdown));
}

// Zero stays zero, which executeRamp relies on to recognise an instant ramp or no delay. Anything
// else becomes at least 1, so rounding cannot turn a short time into none.
int DemoScriptRunner::scaleMs(double ms) const
{
    if (ms == 0.0)
        return 0;
    const auto whole = (float) std::nearbyint(ms);
    return std::max(1, (int) std::nearbyint(whole / slowdownFactor()));
}

// Without an allow-list every target passes; a list that is set but empty lets none through.
bool DemoScriptRunner::isAllowedTarget(const juce::String& targetId) const
{
    return !allowListSet || allowedTargets.contains(targetId);
}

// Returns an empty string when the target is usable. The allow-list is asked first, so a forbidden
// id gets the same message whether or not it exists.
juce::String DemoScriptRunner::checkTarget(int index, const DemoStep& step, const juce::String& context,
                                           const juce::String& targetId) const
{
    if (!isAllowedTarget(targetId))
        return stepPrefix(index, step) + context + " references a target that is not allowed '" + targetId + "'";
    if (!registry.hasTarget(targetId))
        return formatMissingTargetError(index, step.stepId, context, targetId);
    return {};
}

juce::String DemoScriptRunner::checkStepTargets(int index, const DemoStep& step) const
{
    for (const auto& id : step.spotlight)
        if (id.isNotEmpty())
            if (auto message = checkTarget(index, step, "spotlight", id); message.isNotEmpty())
                return message;
    if (step.waitUntil && step.waitUntil->targetId.isNotEmpty())
        if (auto message = checkTarget(index, step, "waitUntil", step.waitUntil->targetId); message.isNotEmpty())
            return message;
    for (const auto& branch : step.branches)
        if (branch.condition.targetId.isNotEmpty())
            if (auto message = checkTarget(index, step, "branch condition", branch.condition.targetId);
                message.isNotEmpty())
                return message;
    return {};
}

// Enters a step, or finishes the script when the index is out of range. All action targets are
// checked before the first action runs, so a step that fails there has changed nothing through its
// actions. Spotlight, wait and branch targets are checked later, after any early actions.
void DemoScriptRunner::executeStep(int index)
{
    if (index < 0 || index >= (int) script.steps.size())
    {
        finishScript();
        return;
    }

    // A copy: an action may load another script while this step runs.
    const auto step = script.steps[(size_t) index];
    const auto stepCount = (int) script.steps.size();
    currentStepIndex = index;
    stepElapsedMs = 0;
    waitElapsedMs = 0;
    clearRunState();
    // Each entry gets its own number. If an action leads to another step being entered, the
    // numbers differ and runActions returns false, so this call stops instead of painting its old
    // step over the new one.
    const auto generation = ++stepGeneration;

    const auto narration = script.localisedStepLabel(step, LocaleManager::getInstance().getCurrentLanguage());
    const bool actionsFirst = (bool) step.props.getProperty("runActionsBeforeSpotlight", false);

    const auto fail = [this, index](const juce::String& message) {
        reportError(index, message);
        stop();
    };
    const auto runActions = [this, &step, generation] {
        for (const auto& action : step.actions)
        {
            executeAction(action);
            if (generation != stepGeneration)
                return false;
        }
        return true;
    };

    for (const auto& action : step.actions)
    {
        if (isTargetedAction(action.type))
        {
            const auto context = action.type + " action";
            if (action.targetId.isEmpty())
                return fail(stepPrefix(index, step) + context + " is missing targetId");
            // An optional action may name a missing target, never one outside the allow-list.
            auto message = DemoActionProps::isOptional(action) && isAllowedTarget(action.targetId)
                               ? juce::String()
                               : checkTarget(index, step, context, action.targetId);
            if (message.isNotEmpty())
                return fail(message);
        }
        else if (action.type == "launchView" && allowListSet)
        {
            // An empty view passes, since executeAction ignores it. The comparison with the
            // allowed views ignores case.
            const auto view = DemoActionProps::getText(action, "view", {});
            if (view.isNotEmpty() && !allowedViews.contains(view, true))
                return fail(stepPrefix(index, step) + "launchView action references a view that is not allowed '" + view
                            + "'");
        }
    }

    if (actionsFirst && !runActions())
        return;

    // Comes after the early actions, so a target that such an action brings into being, for
    // example by switching the view, is found here.
    if (const auto message = checkStepTargets(index, step); message.isNotEmpty())
        return fail(message);

    if (card != nullptr)
    {
        if (narration.isNotEmpty())
        {
            // Bounds are taken relative to the card's parent, the space in which the card itself
            // is placed. The card gets the first target's bounds and the union of all targets with
            // a non-empty area.
            const auto* parent = card->getParentComponent();
            juce::Rectangle<int> first, all;
            if (!step.spotlight.isEmpty())
                first = registry.getBounds(step.spotlight[0], parent);
            for (const auto& id : step.spotlight)
                if (const auto bounds = registry.getBounds(id, parent); !bounds.isEmpty())
                    all = all.isEmpty() ? bounds : all.getUnion(bounds);
            card->showNarration(narration, step.speechPosition, first, all, step.waitForUser, index, stepCount);
        }
        else if (card->getMode() == DemoSpeechPanel::Mode::Playlist || card->getMode() == DemoSpeechPanel::Mode::Card)
            card->hide();
    }

    overlay.setLabel(narration);
    overlay.setStepProgress(index, stepCount);
    if (step.spotlight.isEmpty())
    {
        overlay.clearSpotlight();
        overlay.setLabel(narration);
    }
    else
        overlay.setSpotlight(step.spotlight, narration);
    overlay.setAwaitingUser(step.waitForUser);
    overlay.repaint();

    waitingForUser = step.waitForUser;

    if (!actionsFirst && !runActions())
        return;

    // Tested after the actions, which may already have met the condition; then no wait begins.
    if (step.waitUntil && !evaluateCondition(*step.waitUntil))
    {
        waitingForCondition = true;
        waitElapsedMs = 0;
    }
    // Reached only when the step was entered in full, not after a failed check or when an action
    // moved the runner elsewhere.
    if (onStepChanged)
        onStepChanged(index);
}

// The gates come in a fixed order: view settling, then waitUntil, then the user, then the step's
// duration, then blocking ramps. A tick stopped at one gate adds no time to those after it, so the
// duration starts counting only when the waits are over.
void DemoScriptRunner::timerCallback()
{
    if (!running || paused || currentStepIndex < 0 || currentStepIndex >= (int) script.steps.size())
        return;

    advanceScrollAnimations();

    if (viewSettleHold)
    {
        // Compares the time before this tick, so the tick that ends the hold goes straight on to
        // the gates below.
        const auto before = viewSettleElapsedMs;
        viewSettleElapsedMs += stepClockPeriodMs;
        if (before < viewSettleMs)
            return;
        viewSettleHold = false;
    }

    const auto& step = script.steps[(size_t) currentStepIndex];
    if (waitingForCondition && step.waitUntil)
    {
        waitElapsedMs += stepClockPeriodMs;
        // The condition is tested before the timeout, so one that comes true on the last tick
        // still counts as met. With a 200 ms timeout the fourth 50 ms tick gives up.
        if (evaluateCondition(*step.waitUntil))
            waitingForCondition = false;
        else if (waitElapsedMs < step.waitTimeoutMs)
            return;
        else
        {
            waitingForCondition = false;
            // An empty or unknown onTimeout gives -1; the step then carries on as if the condition
            // had been met.
            if (const auto target = step.onTimeout.isEmpty() ? -1 : script.findStepIndex(step.onTimeout); target >= 0)
            {
                executeStep(target);
                return;
            }
        }
    }

    if (waitingForUser)
        return;

    stepElapsedMs += stepClockPeriodMs;
    if (stepElapsedMs < std::max(1, scaleMs(getRawStepDurationMs(step))))
        return;
    // Ramps have their own clock, which counts at most 100 ms per tick and can fall behind this
    // one. A blocking ramp therefore holds the step until it has really left the list.
    if (std::any_of(valueRamps.begin(), valueRamps.end(), [](const ValueRamp& ramp) { return ramp.blocking; }))
        return;
    advanceToNextStep();
}

void DemoScriptRunner::advanceToNextStep()
{
    if (currentStepIndex < 0 || currentStepIndex >= (int) script.steps.size())
    {
        finishScript();
        return;
    }
    const auto& step = script.steps[(size_t) currentStepIndex];
    // The first branch whose condition holds and whose jump target exists wins. A true condition
    // with an unknown target is passed over, then nextStep is tried, then the following index.
    // After the last step that index is out of range, and executeStep finishes the script.
    for (const auto& branch : step.branches)
        if (evaluateCondition(branch.condition))
            if (const auto target = script.findStepIndex(branch.jumpTo); target >= 0)
            {
                executeStep(target);
                return;
            }
    if (const auto target = step.nextStep.isEmpty() ? -1 : script.findStepIndex(step.nextStep); target >= 0)
    {
        executeStep(target);
        return;
    }
    executeStep(currentStepIndex + 1);
}

bool DemoScriptRunner::evaluateCondition(const DemoCondition& condition) const
{
    const auto value = registry.getValue(condition.targetId);
    // A target without a value meets no condition at all, not even NotEqual.
    if (value.isVoid())
        return false;

    const auto equal = [&] {
        // Numbers match within 0.001, so 0.5 equals 0.5004 but not 0.502, which absorbs rounding
        // in slider-like values. Other types compare as text. The ordering operators below use no
        // such margin.
        if (value.isInt() || value.isInt64() || value.isDouble())
            return std::abs((double) value - (double) condition.value) < 0.001;
        return value.toString() == condition.value.toString();
    };
    using Op = DemoCondition::Operator;
    switch (condition.op)
    {
        case Op::Equal: return equal();
        case Op::NotEqual: return !equal();
        case Op::Greater: return (double) value > (double) condition.value;
        case Op::Less: return (double) value < (double) condition.value;
        case Op::GreaterOrEqual: return (double) value >= (double) condition.value;
        case Op::LessOrEqual: return (double) value <= (double) condition.value;
        case Op::Contains: return value.toString().contains(condition.value.toString());
    }
    return false;
}
