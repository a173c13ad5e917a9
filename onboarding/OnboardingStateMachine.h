#pragma once
// Where a listener stands in the onboarding flow: the chosen pathway, the current phase, the step
// inside the demonstration, the last decision taken after it and the repeat flag. Each pathway has
// an ordered list of phases; the machine walks forwards and backwards along it and announces every
// change through its callbacks. No interface, timer, thread or storage of its own; message thread.

#include <functional>
#include <vector>

class OnboardingStateMachine
{
public:
    enum Phase : int
    {
        BetaRegistration = 0,
        PathwaySelection = 1,
        SoundCheck = 2,
        HearingTestSetup = 3,
        HearingTestActive = 4,
        TestResults = 5,
        Demonstration = 6,
        PostDemoChoice = 7,
        ExplorerExplainer = 8,
        Complete = 9
    };

    enum Pathway : int
    {
        None = 0,
        MoreAccurate = 1,
        QuickValue = 2,
        Explorer = 3,
        Imported = 4
    };

    enum DemoStep : int
    {
        Introduction = 0,
        BeforeAfter = 1,
        AIConversation = 2,
        Rating = 3,
        DemoComplete = 4
    };

    enum PostDemoDecision : int
    {
        NoDecision = 0,
        Continue = 1,
        SwitchToFullEditor = 2,
        SwitchToSimpleEditor = 3
    };

    std::function<void(Phase)> onPhaseChanged;
    std::function<void(DemoStep)> onDemoStepChanged;
    std::function<void(Pathway)> onPathwayChanged;
    std::function<void(PostDemoDecision)> onPostDemoDecision;
    std::function<void()> onSwitchToFullEditor;
    std::function<void()> onSwitchToSimpleEditor;

    Pathway pathway = None;
    Phase currentPhase = BetaRegistration;
    DemoStep demoStep = Introduction;
    PostDemoDecision lastPostDemoDecision = NoDecision;
    /** Set by the continue decision; lengthens the quick pathway's sequence. */
    bool repeatRequested = false;

    /** The phases of the current pathway in order; never empty, always starting with phase 0. */
    std::vector<int> getPhaseSequence() const;

    /** One entry forwards; from a phase outside the sequence back to its first entry. */
    void advanceToNextPhase();
    /** One entry backwards; nothing at the first entry or outside the sequence. */
    void goToPreviousPhase();
    void setPathway(Pathway newPathway);
    /** Sets the phase without consulting the sequence and clears the demonstration step. */
    void jumpToPhase(Phase phase);
    /** The demonstration's forward and back buttons; only in the demonstration phase. */
    void nextDemoStep();
    void previousDemoStep();
    /** The choice after the demonstration; dropped outside that phase. */
    void handlePostDemoDecision(PostDemoDecision decision);
    /** Back to the defaults; announces phase 0 but not the pathway. */
    void resetState();

private:
    /** Index of the first entry equal to the current phase, or -1. */
    int positionOfCurrentPhase(const std::vector<int>& sequence) const;
    void enterPhase(int phase, bool clearStep);
    void announceDemoStep();
};
