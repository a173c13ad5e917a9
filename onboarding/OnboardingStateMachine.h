#pragma once
// The phases and pathways of the onboarding flow. The onboarding panels are driven with these
// numbers by the onboarding editor; the machine's state and transitions join this class with the
// editor.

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
};
