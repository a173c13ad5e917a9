// The onboarding editor on a processor built without its hearing-test processor and without the
// onboarding player: the hearing-test panel stays empty, there is no demonstration panel, and the
// flow still moves through its phases and writes the processor's flags and parameters.

#include "onboarding/OnboardingEditor.h"

#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/TessalyPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"

namespace
{
using namespace tessaly::test;

using Machine = OnboardingStateMachine;

TEST(OnboardingEditorWithoutParts, ThePhasesStillChangeAndWriteTheFlags)
{
    EnglishTexts english;
    TempHome home;
    // Both switches have to be set before the constructor call, which takes parts as its argument.
    // The two ASSERT lines stop the test if either object exists after all, because the later
    // checks would then describe a different setup.
    ONYRLimiterAudioProcessor::Parts parts;
    parts.hearingTest = false;
    parts.onboardingPlayer = false;
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>(parts);
    ASSERT_EQ(processor->getTessalyProcessor(), nullptr);
    ASSERT_EQ(processor->getOnboardingPlayer(), nullptr);

    auto editor = std::make_unique<OnboardingEditor>(*processor);
    editor->setVisible(true);
    auto& machine = editor->getStateMachine();
    ASSERT_NE(editor->tessalyPanel, nullptr);
    EXPECT_EQ(editor->tessalyPanel->getEditor(), nullptr);
    EXPECT_EQ(editor->demonstrationPanel, nullptr);
    // Nothing has driven the machine yet, so this is the state the editor opens in: the test setup
    // phase, with the hearing flag already raised.
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(editor->getVisiblePhasePanel(), editor->tessalyPanel.get());
    EXPECT_TRUE(processor->hearingTestActive.load());

    auto& tree = processor->getMainTree();
    // Reads the parameter's normalised value, from 0 to 1, not its value in real units. The id
    // must name an existing parameter, as the result is dereferenced directly.
    const auto value = [&](const char* id) { return tree.getParameter(id)->getValue(); };
    // Gives bypass a known start, so the 1.0 expected at the first listening step must come from
    // the flow.
    tree.getParameter("bypass")->setValueNotifyingHost(0.0f);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        int phase;
        bool hearing, player, gain;
        float bypass, resetLevel;
    };
    // The rows run in order on one editor and each starts from the state the row before left.
    // Bypass, for example, goes 0, 1, 0 over the first three rows, while reset_level drops from 1
    // to a third at the closing panel and stays there. The lambdas capture by reference, so they
    // may run only while the editor exists.
    const Step steps[] = {
        {"demonstration", [&] { machine.jumpToPhase(Machine::Demonstration); }, Machine::Demonstration, false, true,
         false, 0.0f, 1.0f},
        {"first listening step", [&] { machine.nextDemoStep(); }, Machine::Demonstration, false, true, true, 1.0f,
         1.0f},
        {"closing panel", [&] { machine.jumpToPhase(Machine::PostDemoChoice); }, Machine::PostDemoChoice, false, false,
         false, 0.0f, 1.0f / 3.0f},
        {"restart", [&] { editor->resetOnboardingFlowToStart(); }, Machine::HearingTestSetup, true, false, false, 0.0f,
         1.0f / 3.0f},
        {"explainer", [&] { machine.jumpToPhase(Machine::ExplorerExplainer); }, Machine::ExplorerExplainer, false,
         false, false, 0.0f, 1.0f / 3.0f},
        {"exit", [&] { editor->switchToFullEditor(); }, Machine::PathwaySelection, false, false, false, 0.0f,
         1.0f / 3.0f},
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(machine.currentPhase, step.phase) << step.name;
        EXPECT_EQ(processor->hearingTestActive.load(), step.hearing) << step.name;
        EXPECT_EQ(processor->onboardingPlayerActive.load(), step.player) << step.name;
        EXPECT_EQ(processor->onboardingDemoGainActive.load(), step.gain) << step.name;
        EXPECT_FLOAT_EQ(value("bypass"), step.bypass) << step.name;
        EXPECT_NEAR(value("reset_level"), step.resetLevel, 1.0e-4f) << step.name;
    }
    EXPECT_EQ(editor->getVisiblePhasePanel(), editor->pathwaySelector.get());

    // A finished test reported without a hearing-test processor still reaches the demonstration.
    machine.setPathway(Machine::MoreAccurate);
    machine.jumpToPhase(Machine::TestResults);
    // Calls the panel's callback directly with test id 7. The editor has to store that id and also
    // move the machine on from the results.
    editor->tessalyPanel->onContinueWithTest(7);
    EXPECT_EQ(machine.currentPhase, Machine::Demonstration);
    EXPECT_EQ(editor->getCurrentTestId(), 7);
    EXPECT_TRUE(processor->onboardingPlayerActive.load());

    // The editor was built on a reference to the processor, so it goes first. The player flag was
    // still true just above, so its false value here shows that destroying the editor clears it.
    // The machine reference dangles from here on.
    editor.reset();
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    EXPECT_FALSE(processor->hearingTestActive.load());
    processor.reset();
    pumpFor(10);
}
} // namespace
