/*
 * Walks a listener through an ordered list of phase numbers chosen by the pathway and the repeat
 * flag. No position in the list is stored: each move rebuilds the list and looks the current phase
 * up in it, so a changed pathway counts from the next move on. Phase changes go through
 * enterPhase, which writes the state before it calls back, so a callback reads the new values.
 */
#include "onboarding/OnboardingStateMachine.h"

#include <algorithm>

std::vector<int> OnboardingStateMachine::getPhaseSequence() const
{
    switch (pathway)
    {
        case MoreAccurate: return {0, 1, 3, 4, 5, 6, 7, 9};
        case QuickValue:
            if (repeatRequested)
                return {0, 1, 3, 4, 5, 6, 7, 4, 5, 6, 9};
            return {0, 1, 3, 4, 5, 6, 7, 9};
        case Explorer:
        case Imported: return {0, 1, 6, 8, 9};
        case None:
        default: return {0, 1};
    }
}

int OnboardingStateMachine::positionOfCurrentPhase(const std::vector<int>& sequence) const
{
    const auto found = std::find(sequence.begin(), sequence.end(), static_cast<int>(currentPhase));
    return found == sequence.end() ? -1 : static_cast<int>(found - sequence.begin());
}

// Clearing the step here is silent: onDemoStepChanged is called from announceDemoStep alone.
void OnboardingStateMachine::enterPhase(int phase, bool clearStep)
{
    currentPhase = static_cast<Phase>(phase);
    if (clearStep)
        demoStep = Introduction;
    if (onPhaseChanged)
        onPhaseChanged(currentPhase);
}

void OnboardingStateMachine::announceDemoStep()
{
    if (onDemoStepChanged)
        onDemoStepChanged(demoStep);
}

void OnboardingStateMachine::advanceToNextPhase()
{
    const auto sequence = getPhaseSequence();
    const int n = static_cast<int>(sequence.size());
    const int i = positionOfCurrentPhase(sequence);

    // Phase 2 stands in none of the lists, so moving on from it leads to phase 0 with the step
    // kept. On the explorer pathway phase 1 is found at index 1 and leads to 6.
    if (i < 0)
        enterPhase(sequence.front(), false);
    else if (i + 1 < n)
        enterPhase(sequence[(size_t) i + 1], true);
}

void OnboardingStateMachine::goToPreviousPhase()
{
    const auto sequence = getPhaseSequence();
    if (const int i = positionOfCurrentPhase(sequence); i > 0)
        enterPhase(sequence[(size_t) i - 1], true);
}

void OnboardingStateMachine::setPathway(Pathway newPathway)
{
    pathway = newPathway;
    if (onPathwayChanged)
        onPathwayChanged(pathway);
}

void OnboardingStateMachine::jumpToPhase(Phase phase)
{
    enterPhase(phase, true);
}

void OnboardingStateMachine::nextDemoStep()
{
    if (currentPhase != Demonstration)
        return;

    if (demoStep == Introduction)
    {
        demoStep = BeforeAfter;
        announceDemoStep();
    }
    else if (demoStep >= BeforeAfter && demoStep <= DemoComplete)
    {
        // Steps 1 to 4 all leave for the next phase.
        advanceToNextPhase();
    }
    else
    {
        announceDemoStep();
    }
}

void OnboardingStateMachine::previousDemoStep()
{
    if (currentPhase != Demonstration)
        return;

    // Steps 2 to 4 fall back to 1 together, 1 falls back to 0, and 0 leaves for the previous
    // phase.
    if (demoStep >= AIConversation && demoStep <= DemoComplete)
    {
        demoStep = BeforeAfter;
        announceDemoStep();
    }
    else if (demoStep == BeforeAfter)
    {
        demoStep = Introduction;
        announceDemoStep();
    }
    else if (demoStep == Introduction)
    {
        goToPreviousPhase();
    }
    else
    {
        announceDemoStep();
    }
}

void OnboardingStateMachine::handlePostDemoDecision(PostDemoDecision decision)
{
    if (currentPhase != PostDemoChoice)
        return;

    lastPostDemoDecision = decision;
    if (onPostDemoDecision)
        onPostDemoDecision(decision);

    switch (decision)
    {
        case SwitchToSimpleEditor:
            if (onSwitchToSimpleEditor)
                onSwitchToSimpleEditor();
            break;
        case SwitchToFullEditor:
            if (onSwitchToFullEditor)
                onSwitchToFullEditor();
            break;
        case Continue:
            // Set before the advance, which rebuilds the list: on the quick pathway 7 is then
            // followed by 4 instead of 9.
            repeatRequested = true;
            advanceToNextPhase();
            break;
        case NoDecision:
        default: break;
    }
}

void OnboardingStateMachine::resetState()
{
    repeatRequested = false;
    pathway = None;
    demoStep = Introduction;
    lastPostDemoDecision = NoDecision;
    // Last, so that the phase callback finds every field at its default.
    enterPhase(BetaRegistration, false);
}
