// The onboarding editor on the real processor: what a new editor shows, the panel and processor
// flags of each phase, the restarts and exits, the wide and compact layout numbers, and the
// product tab bar with its lock.

#include "onboarding/OnboardingEditor.h"

#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "onboarding/ExplorerExplainerPanel.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/SoundCheckPanel.h"
#include "onboarding/TessalyMarketingTabPanel.h"
#include "onboarding/TessalyPanel.h"
#include "onboarding/TessalyProductOverlayPanel.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace
{
using namespace tessaly::test;

using Machine = OnboardingStateMachine;

// The tests below drive the editor in two ways: through real entry points such as tab clicks and
// panel callbacks, or by writing the state machine's fields and calling a handler by hand. The
// processor belongs to the fixture, not to the editor, so its flags and parameters carry over when
// one test builds several editors. A test that checks a flag or parameter therefore sets a
// contrasting value first.
class OnboardingEditorTest : public OnboardingPanelTest
{
protected:
    // Gives the caller ownership of the editor, which refers to the fixture's processor and so
    // must be destroyed before it. A second call in the same test starts with whatever the first
    // editor left in the processor.
    std::unique_ptr<OnboardingEditor> makeEditor()
    {
        auto editor = std::make_unique<OnboardingEditor>(*processor);
        editor->setVisible(true);
        return editor;
    }

    // Values are normalised, 0 to 1, as JUCE parameters report them. The lookup result is
    // dereferenced at once, so the id must exist in the main tree.
    float parameter(const char* id) { return processor->getMainTree().getParameter(id)->getValue(); }
    // Also takes a normalised value, and goes through the notifying setter so that listeners see
    // the change as they would from a host or a control.
    void setParameter(const char* id, float value)
    {
        processor->getMainTree().getParameter(id)->setValueNotifyingHost(value);
    }
};

TEST_F(OnboardingEditorTest, ANewEditorShowsTheHearingTestSetupOnTheHearingTestsTab)
{
    auto editor = makeEditor();
    EXPECT_EQ(editor->getWidth(), 960);
    EXPECT_EQ(editor->getHeight(), 840);
    auto& machine = editor->getStateMachine();
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(machine.pathway, Machine::MoreAccurate);
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::HearingTests);
    // The run counts pin how often construction calls the handlers. A change that adds a further
    // call while the editor is being built fails here even if the visible result is the same.
    EXPECT_EQ(editor->getPhaseHandlerRuns(), 1);
    EXPECT_EQ(editor->getPathwayHandlerRuns(), 2);
    ASSERT_NE(editor->tessalyPanel, nullptr);
    EXPECT_EQ(editor->getVisiblePhasePanel(), editor->tessalyPanel.get());
    EXPECT_TRUE(processor->hearingTestActive.load());
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    EXPECT_TRUE(editor->productTabBar->tabBar.hasSelection());
    EXPECT_EQ(editor->footerLabel.getText(), localised("editor_copyright"));
}

// Table test: each row puts the machine into one phase, runs the phase handler once and compares
// the visible panel, the three processor flags, two parameters and the phase the machine ends in.
TEST_F(OnboardingEditorTest, EachPhaseShowsItsPanelAndSetsTheProcessorFlagsAndParameters)
{
    // The first three fields are the raw numbers of the machine's enums and are cast back before
    // use, so renumbering an enum silently changes what a row tests.
    struct Case
    {
        int pathway;
        int phase;
        int demoStep;
        const char* panel; // "pathway", "soundcheck", "tessaly", "demo", "choice", "explainer" or "" for none
        bool testAudio, player, gain;
        float bypass, resetLevel; // < 0: left as it was
        // Equals the starting phase except in the last row, where the handler for phase 9 moves on
        // by itself and ends in phase 1.
        int endPhase;
    };
    // Lies outside the normalised range of 0 to 1, so it cannot be mistaken for a value that a
    // phase is expected to write.
    constexpr float keep = -1.0f;
    const std::vector<Case> cases{
        {0, 0, 0, "", false, false, false, keep, keep, 0},
        {0, 1, 0, "pathway", false, false, false, keep, keep, 1},
        {1, 2, 0, "soundcheck", false, true, true, keep, keep, 2},
        {1, 3, 0, "tessaly", true, false, false, keep, keep, 3},
        {1, 4, 0, "tessaly", true, false, false, keep, keep, 4},
        {1, 5, 0, "tessaly", true, false, false, keep, keep, 5},
        {1, 6, 0, "demo", false, true, false, keep, 1.0f, 6},
        {1, 6, 1, "demo", false, true, true, keep, 1.0f, 6},
        {1, 7, 0, "choice", false, false, false, 0.0f, 1.0f / 3.0f, 7},
        {3, 8, 0, "explainer", false, false, false, 0.0f, 1.0f / 3.0f, 8},
        {1, 9, 0, "pathway", false, false, false, 0.0f, 1.0f / 3.0f, 1},
    };

    for (const auto& c : cases)
    {
        auto editor = makeEditor();
        // A plain component takes the place of the editor's own closing panel. Its address is kept
        // before the move, because the unique_ptr is empty afterwards.
        auto choice = std::make_unique<juce::Component>();
        auto* choicePanel = choice.get();
        editor->setPostDemoChoicePanel(std::move(choice));
        // Set after the editor is built, because construction already runs the phase handler once.
        // The start values 1 and 0 differ from the numbers in the table (0 for bypass, 1 or a
        // third for reset_level), so both a write and a missing write show up.
        setParameter("bypass", 1.0f);
        setParameter("reset_level", 0.0f);

        auto& machine = editor->getStateMachine();
        // The fields are written directly and the handler is called by hand, so a row depends on
        // the handler alone and not on the transitions that would normally lead to this phase.
        machine.pathway = static_cast<Machine::Pathway>(c.pathway);
        machine.currentPhase = static_cast<Machine::Phase>(c.phase);
        machine.demoStep = static_cast<Machine::DemoStep>(c.demoStep);
        editor->onPhaseChanged(machine.currentPhase);

        // Filled after the handler has run, so the addresses are those of the panels the editor
        // holds now. The lookup uses at(), which throws on a panel name missing from this list, so
        // a typing error in a row cannot pass as "no panel".
        const std::map<std::string, juce::Component*> panels{{"pathway", editor->pathwaySelector.get()},
                                                             {"soundcheck", editor->soundCheckPanel.get()},
                                                             {"tessaly", editor->tessalyPanel.get()},
                                                             {"demo", editor->demonstrationPanel.get()},
                                                             {"choice", choicePanel},
                                                             {"explainer", editor->explorerExplainerPanel.get()},
                                                             {"", nullptr}};
        // Without this check a missing demonstration panel would make the "demo" rows compare a
        // null pointer with a null pointer and pass.
        ASSERT_NE(editor->demonstrationPanel, nullptr);
        EXPECT_EQ(editor->getVisiblePhasePanel(), panels.at(c.panel)) << "phase " << c.phase << " step " << c.demoStep;
        EXPECT_EQ(processor->hearingTestActive.load(), c.testAudio) << "phase " << c.phase;
        EXPECT_EQ(processor->onboardingPlayerActive.load(), c.player) << "phase " << c.phase;
        EXPECT_EQ(processor->onboardingDemoGainActive.load(), c.gain) << "phase " << c.phase << " step " << c.demoStep;
        // For a "keep" row the expected value is the one set above: phase 3 expects bypass still
        // at 1, while phase 7 expects it written to 0.
        EXPECT_FLOAT_EQ(parameter("bypass"), c.bypass < 0 ? 1.0f : c.bypass) << "phase " << c.phase;
        // The tolerance is for the rows that expect a third, which has no exact float value.
        EXPECT_NEAR(parameter("reset_level"), c.resetLevel < 0 ? 0.0f : c.resetLevel, 1.0e-4f) << "phase " << c.phase;
        EXPECT_EQ(machine.currentPhase, c.endPhase) << "phase " << c.phase;
        if (c.phase == 9)
        {
            EXPECT_EQ(machine.pathway, Machine::None);
            // A separate object loads the record again, so the check looks at what the exit stored
            // and not at a copy held by the editor.
            LoginUtilities stored;
            stored.loadTokenData();
            EXPECT_TRUE(stored.onboardingCompleted) << "the exit records the completed onboarding";
        }
    }
}

// Follows the step handler forwards and backwards through the demonstration, then calls it in
// another phase to show that it depends on the current phase as well as on the step.
TEST_F(OnboardingEditorTest, TheDemonstrationStepsSwitchBypassAndGainOnlyInTheDemonstration)
{
    auto editor = makeEditor();
    auto& machine = editor->getStateMachine();
    // Starts at 0 so that the 1 expected after the first step can only come from a write.
    setParameter("bypass", 0.0f);
    machine.jumpToPhase(Machine::TestResults);
    machine.demoStep = Machine::Introduction;
    // Assigning the field skips the phase handler for entering the demonstration. What is checked
    // next therefore comes from nextDemoStep().
    machine.currentPhase = Machine::Demonstration;
    machine.nextDemoStep();
    EXPECT_TRUE(processor->onboardingDemoGainActive.load());
    EXPECT_FLOAT_EQ(parameter("bypass"), 1.0f) << "the first listening step starts unprocessed";

    // Back to 0, otherwise the value left by the first visit to step 1 would satisfy the check on
    // the second visit.
    setParameter("bypass", 0.0f);
    machine.demoStep = Machine::Rating;
    machine.previousDemoStep(); // to step 1 again
    EXPECT_FLOAT_EQ(parameter("bypass"), 1.0f);
    machine.previousDemoStep(); // step 0: the gain goes off
    EXPECT_FALSE(processor->onboardingDemoGainActive.load());

    // Outside the demonstration the step handler leaves both alone.
    machine.jumpToPhase(Machine::TestResults);
    setParameter("bypass", 0.0f);
    // This is the same step that switched bypass and gain on above. With the machine in the
    // results phase, bypass must stay at 0 and the gain flag must stay off.
    machine.onDemoStepChanged(Machine::BeforeAfter);
    EXPECT_FLOAT_EQ(parameter("bypass"), 0.0f);
    EXPECT_FALSE(processor->onboardingDemoGainActive.load());
}

// Walks one editor through setup, results, a new test, its results and the demonstration by
// calling the callbacks the hearing-test panel would call. The steps build on each other, so their
// order matters.
TEST_F(OnboardingEditorTest, TheHearingTestNoticesMoveTheFlowAndLockTheTabs)
{
    auto editor = makeEditor();
    auto& machine = editor->getStateMachine();
    // The reference is used to the end of the test, so the editor must keep this same panel object
    // through all the phase changes.
    auto& panel = *editor->tessalyPanel;

    panel.onSetupStarted(); // the setup locks the tabs
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_TRUE(editor->areProductTabsLocked());
    // A saved test's results opened from the home: no test runs, nothing is locked, and the guide
    // column names the results, not the setup.
    panel.onResultsShown();
    EXPECT_EQ(machine.currentPhase, Machine::TestResults);
    EXPECT_EQ(editor->navigationPanel->phaseTitleLabel.getText(), "Your Results");
    EXPECT_FALSE(editor->areProductTabsLocked());
    EXPECT_TRUE(editor->navigationPanel->returnHomeButton->isEnabled());
    EXPECT_TRUE(editor->navigationPanel->manualButton->isEnabled());
    panel.onSetupStarted(); // a new test set up from there
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(editor->navigationPanel->phaseTitleLabel.getText(), "Setup");
    panel.onTestStarted();
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestActive);
    EXPECT_TRUE(editor->areProductTabsLocked()) << "the lock survives the test phases";
    EXPECT_FALSE(editor->productTabBar->tabBar.isNavigationEnabled());

    // A refused selection must leave nothing behind: the selected tab stays as it was and the
    // overlay does not open.
    editor->selectTessalyProductTab(TYTabBarComponent::Marketing);
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::HearingTests) << "refused while a test runs";
    EXPECT_FALSE(editor->marketingOverlay->isShownState());

    panel.onResultsShown();
    EXPECT_EQ(machine.currentPhase, Machine::TestResults);
    EXPECT_FALSE(editor->areProductTabsLocked()) << "the test has ended: the results lock nothing";
    EXPECT_TRUE(editor->productTabBar->tabBar.isNavigationEnabled());
    // The casts give the braced list a single element type; without a common type the loop would
    // not compile if the buttons are of different classes.
    for (juce::Component* button : {static_cast<juce::Component*>(editor->navigationPanel->returnHomeButton.get()),
                                    static_cast<juce::Component*>(editor->navigationPanel->learnMoreButton.get()),
                                    static_cast<juce::Component*>(editor->navigationPanel->accountButton.get()),
                                    static_cast<juce::Component*>(editor->navigationPanel->manualButton.get())})
        EXPECT_TRUE(button->isEnabled());
    // The argument is the id of the finished test. It must reach the editor's current test id, and
    // the restart further down has to clear it again.
    panel.onContinueWithTest(42);
    EXPECT_EQ(machine.currentPhase, Machine::Demonstration);
    EXPECT_EQ(machine.demoStep, Machine::Introduction);
    EXPECT_EQ(editor->getCurrentTestId(), 42);
    EXPECT_FALSE(editor->productTabBar->tabBar.hasSelection()) << "nothing is selected in the demonstration";
    EXPECT_TRUE(editor->productTabBar->tabBar.isNavigationEnabled());

    panel.onContinueWithTest(7); // in phase 6 the phase stays
    EXPECT_EQ(machine.currentPhase, Machine::Demonstration);

    // The hearing-tests tab in the demonstration restarts the flow and unlocks the tabs.
    processor->onboardingPlayerActive.store(true);
    // The processor holds the id separately from the editor, so the restart has two values to
    // reset. Both are non-zero before the click, which makes the two zero checks meaningful.
    processor->currentHearingTestId.store(42);
    // Goes through the tab bar itself, not selectTessalyProductTab(), so the connection from the
    // bar to the editor is tested too. The bar has no selection in the demonstration, so choosing
    // this tab is a real change.
    editor->productTabBar->tabBar.setSelectedTab(TYTabBarComponent::HearingTests);
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(machine.pathway, Machine::MoreAccurate);
    EXPECT_FALSE(editor->areProductTabsLocked());
    EXPECT_EQ(editor->getCurrentTestId(), 0);
    EXPECT_EQ(processor->currentHearingTestId.load(), 0);
    EXPECT_TRUE(editor->productTabBar->tabBar.hasSelection());
    EXPECT_TRUE(editor->productTabBar->tabBar.isNavigationEnabled());
}

TEST_F(OnboardingEditorTest, TheHearingTestEditorsWayHomeUnlocksTheTabsAndTheColumnFromEachStage)
{
    // Into the setup, the test or its results, then the editor's own RETURN HOME: every product
    // button works again and the column no longer speaks of a running test.
    enum class Stage
    {
        setup,
        test,
        results
    };
    // Each stage gets a new editor, so a lock left over in one pass cannot hide or cause a failure
    // in the next.
    for (const auto stage : {Stage::setup, Stage::test, Stage::results})
    {
        SCOPED_TRACE(static_cast<int>(stage));
        auto editor = makeEditor();
        auto& machine = editor->getStateMachine();
        auto& hearing = *editor->tessalyPanel->getEditor();
        // Opens the setup from the inner hearing-test editor, so this also tests that its notice
        // travels through the panel to the onboarding editor and locks the tabs.
        hearing.handleTakeNewTest(); // the setup opens
        // The stages add up: for the results both this call and the next one run, so the lock is
        // taken by the test and released by the results before the way home is tried.
        if (stage != Stage::setup)
            editor->tessalyPanel->onTestStarted();
        if (stage == Stage::results)
            editor->tessalyPanel->onResultsShown();
        // Confirms the starting point. If setup or test had not locked the tabs, the unlock
        // checked after the return home would prove nothing.
        ASSERT_EQ(editor->areProductTabsLocked(), stage != Stage::results);
        auto& column = *editor->navigationPanel;
        EXPECT_EQ(column.returnHomeButton->isEnabled(), stage == Stage::results);

        // Whatever the stage, the end state must be the same, including for the results, where
        // there is no lock left to release.
        hearing.completeReturnToHome();
        EXPECT_FALSE(editor->areProductTabsLocked());
        EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
        for (juce::Component* button : {static_cast<juce::Component*>(column.returnHomeButton.get()),
                                        static_cast<juce::Component*>(column.learnMoreButton.get()),
                                        static_cast<juce::Component*>(column.accountButton.get()),
                                        static_cast<juce::Component*>(column.manualButton.get())})
            EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(column.phaseTitleLabel.getText(), "Setup");
        EXPECT_TRUE(editor->productTabBar->tabBar.isNavigationEnabled());
    }
}

TEST_F(OnboardingEditorTest, TheProductTabsShowTheirPagesAndTheHearingTestsTabLeavesThePathwayChooser)
{
    auto editor = makeEditor();
    auto& machine = editor->getStateMachine();
    // Switched on by hand so that opening a product page can be seen to switch it off.
    processor->onboardingPlayerActive.store(true);

    editor->selectTessalyProductTab(TYTabBarComponent::Marketing);
    EXPECT_TRUE(editor->marketingOverlay->isShownState()) << "wide: the overlay over the hearing-test panel";
    EXPECT_TRUE(editor->tessalyPanel->isVisible());
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    editor->selectTessalyProductTab(TYTabBarComponent::Account);
    EXPECT_TRUE(editor->accountOverlay->isShownState());
    EXPECT_FALSE(editor->marketingOverlay->isShownState());

    // Compact: the marketing tab has its own page, also during the demonstration's audio.
    EXPECT_TRUE(editor->footerLabel.isVisible());
    // Compact mode and the narrow size are both set, and the rest of this test runs in that
    // layout.
    setEditorMode(1.0f);
    editor->setSize(390, 760);
    EXPECT_FALSE(editor->footerLabel.isVisible()) << "the notice would sit on the tab bar";
    // The table test above shows the hearing-test phases switching the test audio on. After this
    // jump, the marketing page must silence that as well as the player flag set on the next line.
    machine.jumpToPhase(Machine::TestResults);
    processor->onboardingPlayerActive.store(true);
    editor->selectTessalyProductTab(TYTabBarComponent::Marketing);
    EXPECT_TRUE(editor->marketingTabPanel->isVisible());
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    EXPECT_FALSE(processor->hearingTestActive.load());

    // The hearing-tests tab in phase 1 moves to the setup.
    machine.pathway = Machine::None;
    // Written directly, so no handler runs and the pathway stays at None. The move to the setup
    // and the pathway checked below must both come from selecting the tab.
    machine.currentPhase = Machine::PathwaySelection;
    editor->selectTessalyProductTab(TYTabBarComponent::HearingTests);
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(machine.pathway, Machine::MoreAccurate);
    EXPECT_EQ(editor->getVisiblePhasePanel(), editor->tessalyPanel.get());
}

TEST_F(OnboardingEditorTest, MoodPresetsAreMadeOnTheFirstOnboardingOnly)
{
    auto editor = makeEditor();
    auto& machine = editor->getStateMachine();
    machine.pathway = Machine::QuickValue;
    machine.jumpToPhase(Machine::PostDemoChoice);
    // The first arrival at the closing choice posts one generation. This count is the baseline for
    // the second pass.
    EXPECT_EQ(editor->getMoodGenerationsPosted(), 1);
    // The decision leaves the onboarding and records it as completed. That record is what keeps
    // the count at 1 when the same phases are entered again.
    machine.handlePostDemoDecision(Machine::SwitchToFullEditor);
    EXPECT_EQ(machine.currentPhase, Machine::PathwaySelection);
    // Runs the message loop briefly so that work queued by the exit is done before the second pass
    // begins.
    pumpFor(20);
    // The second pass visits both phases that follow the demonstration, so neither may post
    // another generation.
    machine.jumpToPhase(Machine::PostDemoChoice);
    machine.jumpToPhase(Machine::ExplorerExplainer);
    EXPECT_EQ(editor->getMoodGenerationsPosted(), 1) << "the exit recorded the completed onboarding";
}

// Checks the layout functions as plain arithmetic first, then resizes a real editor to confirm
// that it places its panels by the same numbers.
TEST_F(OnboardingEditorTest, LayoutNumbers)
{
    struct Case
    {
        int width, height;
        bool compactMode;
        bool wide;
        juce::Rectangle<int> navigation, content, footer;
    };
    // Wide needs at least 760 by 560 and no compact mode; the second and third rows each miss one
    // limit by a single pixel. At 760 the content starts at 15 + 220 + 10 = 245 and is 760 - 245 -
    // 15 = 500 wide. Compact content lies between a 50 pixel top bar and a 66 pixel tab bar: 560 -
    // 50 - 66 = 444. The footer is 400 wide and ends 12 pixels from the right edge: 760 - 400 - 12
    // = 348.
    const std::vector<Case> cases{
        // m = 15, gap 10, column 220.
        {760, 560, false, true, {15, 15, 220, 530}, {245, 15, 500, 530}, {348, 545, 400, 15}},
        {759, 560, false, false, {}, {10, 50, 739, 444}, {347, 540, 400, 20}},
        {760, 559, false, false, {}, {10, 50, 740, 443}, {348, 539, 400, 20}},
        // m = 18, gap 11, column 225.
        {900, 840, false, true, {18, 18, 225, 804}, {254, 18, 628, 804}, {488, 822, 400, 18}},
        // m = 20, gap 15, column 280.
        {1200, 840, false, true, {20, 20, 280, 800}, {315, 20, 865, 800}, {788, 820, 400, 20}},
        {1200, 840, true, false, {}, {10, 50, 1180, 724}, {788, 820, 400, 20}},
    };
    for (const auto& c : cases)
    {
        // A static function of its arguments, so no editor or processor state can influence the
        // result.
        const auto layout = OnboardingEditor::computeLayout(c.width, c.height, c.compactMode);
        EXPECT_EQ(layout.wide, c.wide) << c.width << "x" << c.height;
        if (c.wide)
            EXPECT_EQ(layout.navigation, c.navigation) << c.width << "x" << c.height;
        else
        {
            EXPECT_EQ(layout.topBar, juce::Rectangle<int>(0, 0, c.width, 50));
            EXPECT_EQ(layout.tabBar, juce::Rectangle<int>(0, c.height - 66, c.width, 66));
            EXPECT_LE(layout.drawer.getWidth(), 360);
        }
        EXPECT_EQ(layout.content, c.content) << c.width << "x" << c.height;
        EXPECT_EQ(layout.footer, c.footer) << c.width << "x" << c.height;
        // Touching is allowed: at 760 by 560 the content ends at 15 + 530 = 545, exactly where the
        // footer begins.
        if (c.wide) // the rights notice in the margin, clear of the content panel's lower edge
            EXPECT_GE(layout.footer.getY(), layout.content.getBottom()) << c.width << "x" << c.height;
    }

    // Both results are centred: (1024 - 520) / 2 = 252 and (700 - 620) / 2 = 40, and for the small
    // window 35 on either axis.
    EXPECT_EQ(OnboardingEditor::accountPopupBounds(1024, 700), juce::Rectangle<int>(252, 40, 520, 620));
    EXPECT_EQ(OnboardingEditor::accountPopupBounds(390, 370), juce::Rectangle<int>(35, 35, 320, 300));
    // The overlay slides in from the right, and the last argument is the share of its width that
    // is showing. Fully open it starts at 960 - 420 = 540.
    EXPECT_EQ(OnboardingEditor::overlayBounds(960, 840, 40, 420, 1.0f), juce::Rectangle<int>(540, 40, 420, 800));
    // Limits on a tiny window: the width is cut from 420 to 300, half of it shows, so x is 300 -
    // 150 = 150. The top is held to the window height of 20, and the height never falls below 1.
    EXPECT_EQ(OnboardingEditor::overlayBounds(300, 20, 40, 420, 0.5f), juce::Rectangle<int>(150, 20, 300, 1));

    // The real editor follows the same numbers, and a compact drawer opens over a backdrop.
    auto editor = makeEditor();
    editor->setSize(760, 560);
    EXPECT_EQ(editor->navigationPanel->getBounds(), juce::Rectangle<int>(15, 15, 220, 530));
    EXPECT_EQ(editor->tessalyPanel->getBounds(), juce::Rectangle<int>(245, 15, 500, 530));
    EXPECT_FALSE(editor->productTabBar->isVisible());
    // One pixel narrower is enough to swap the guide column for the tab bar, without compact mode
    // being set.
    editor->setSize(759, 560);
    EXPECT_TRUE(editor->productTabBar->isVisible());
    EXPECT_FALSE(editor->navigationPanel->isVisible());
    editor->toggleDrawer();
    pumpFor(10);
    EXPECT_TRUE(editor->navigationPanel->isVisible());
    EXPECT_TRUE(editor->drawerBackdrop->isVisible());
    EXPECT_LE(editor->navigationPanel->getWidth(), 360);
    editor->getStateMachine().jumpToPhase(Machine::HearingTestActive); // a phase change closes it
    pumpFor(10);
    EXPECT_FALSE(editor->isDrawerOpen());
    EXPECT_FALSE(editor->drawerBackdrop->isVisible());
}

// Uses no fixture, since only the static layout function is called.
TEST(OnboardingEditorSafeAreas, CompactModeReservesTheSafeAreaStrips)
{
    struct Case
    {
        bool compactMode;
        int top, bottom;
        juce::Rectangle<int> topSafe, bottomSafe, topBar, tabBar, drawer;
    };
    // In the first row the top strip is 44 + 15 = 59 high and the top bar starts below it. The
    // bottom strip starts at 760 - 34 = 726 and the tab bar at 726 - 66 = 660. The drawer covers
    // both bars but stops at the strips: 726 - 59 = 667. With a top inset of 47 the same sums give
    // 62 and 664.
    const Case cases[]{
        {true, 44, 34, {0, 0, 390, 59}, {0, 726, 390, 34}, {0, 59, 390, 50}, {0, 660, 390, 66}, {0, 59, 360, 667}},
        {true, 47, 34, {0, 0, 390, 62}, {0, 726, 390, 34}, {0, 62, 390, 50}, {0, 660, 390, 66}, {0, 62, 360, 664}},
        // compact only by size: no strips
        {false, 44, 34, {}, {}, {0, 0, 390, 50}, {0, 694, 390, 66}, {0, 0, 360, 760}},
    };
    for (const auto& c : cases)
    {
        const auto layout = OnboardingEditor::computeLayout(390, 760, c.compactMode, c.top, c.bottom);
        EXPECT_EQ(layout.topSafe, c.topSafe) << c.compactMode << " " << c.top;
        EXPECT_EQ(layout.bottomSafe, c.bottomSafe) << c.compactMode << " " << c.top;
        EXPECT_EQ(layout.topBar, c.topBar) << c.compactMode << " " << c.top;
        EXPECT_EQ(layout.tabBar, c.tabBar) << c.compactMode << " " << c.top;
        EXPECT_EQ(layout.drawer, c.drawer) << c.compactMode << " " << c.top;
    }
}

TEST_F(OnboardingEditorTest, WithoutTheOnboardingPlayerThePhaseStillChangesAndTheFlagsAreWritten)
{
    // The plug-in's processor always has its players; this editor is given a processor whose
    // onboarding player is missing by testing the panel-less paths directly.
    auto editor = makeEditor();
    // Removes the panel from a working editor, so the handlers must cope with a null pointer here
    // and still write the processor flags.
    editor->demonstrationPanel.reset();
    auto& machine = editor->getStateMachine();
    machine.jumpToPhase(Machine::Demonstration);
    EXPECT_EQ(editor->getVisiblePhasePanel(), nullptr);
    EXPECT_TRUE(processor->onboardingPlayerActive.load());
    machine.nextDemoStep();
    EXPECT_TRUE(processor->onboardingDemoGainActive.load());
    // The second step forward leaves the demonstration, and entering the next phase must switch
    // the player flag off even though there was no panel to stop.
    machine.nextDemoStep();
    EXPECT_EQ(machine.currentPhase, Machine::PostDemoChoice);
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    machine.handlePostDemoDecision(Machine::SwitchToSimpleEditor);
    EXPECT_EQ(machine.currentPhase, Machine::PathwaySelection);
}

TEST_F(OnboardingEditorTest, TheClosingPanelShowsInPhaseSevenAndItsReturnHomeStartsTheFlowAgain)
{
    auto editor = makeEditor();
    // The editor holds this panel as a more general component, which is also why the table test
    // can replace it with a plain one. The cast checks the concrete type and gives access to its
    // button.
    auto* closing = dynamic_cast<PostDemoChoicePanel*>(editor->postDemoChoicePanel.get());
    ASSERT_NE(closing, nullptr) << "the editor brings its own closing panel";

    auto& machine = editor->getStateMachine();
    machine.pathway = Machine::QuickValue;
    machine.jumpToPhase(Machine::PostDemoChoice);
    EXPECT_EQ(editor->getVisiblePhasePanel(), closing);

    // Presses the real button, so the panel's callback and the editor's restart are tested
    // together.
    click(*closing->returnHomeButton);
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(machine.pathway, Machine::MoreAccurate);
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::HearingTests);
    EXPECT_EQ(editor->getVisiblePhasePanel(), editor->tessalyPanel.get());
}
} // namespace

// Stands after the end of the unnamed namespace; the fixture can still be used because such names
// stay visible for the rest of the same source file.
TEST_F(OnboardingEditorTest, AccountOpenedOverTheDemonstrationClosesBackToItsStepAsItWas)
{
    auto editor = makeEditor();
    auto& machine = editor->getStateMachine();
    machine.jumpToPhase(Machine::Demonstration);
    // Sets the step explicitly, so that one nextDemoStep() is sure to arrive at BeforeAfter.
    machine.demoStep = Machine::Introduction;
    machine.nextDemoStep(); // "Step 1: Listen & Compare"
    ASSERT_EQ(machine.demoStep, Machine::BeforeAfter);
    ASSERT_NE(editor->demonstrationPanel, nullptr);
    ASSERT_TRUE(editor->demonstrationPanel->isVisible());
    // Remembered before the account page opens, so the check after closing compares with the real
    // title and does not repeat its wording.
    const auto guideTitle = editor->navigationPanel->phaseTitleLabel.getText();

    struct Case
    {
        const char* label;
        bool wide;
    };
    // Both cases use the same editor, so the compact pass also starts from the state that closing
    // the wide page left. Wide has to come first, because the switch to compact is not undone.
    for (const auto& c : {Case{"wide", true}, Case{"compact", false}})
    {
        SCOPED_TRACE(c.label);
        if (!c.wide)
        {
            setEditorMode(1.0f);
            editor->setSize(390, 760);
        }
        // Entering step 1 writes bypass to 1. Holding it at 0 here means that a close which ran
        // the step handler again would be caught by the bypass check below.
        setParameter("bypass", 0.0f); // the listener compares with the personal sound

        // ACCOUNT from the guide column: the step stays behind the page, never a test's results.
        editor->navigationPanel->onAccount();
        if (c.wide)
        {
            EXPECT_TRUE(editor->accountOverlay->isShownState());
            EXPECT_TRUE(editor->demonstrationPanel->isVisible());
        }
        else
        {
            EXPECT_TRUE(editor->accountContentView->isVisible());
        }
        EXPECT_FALSE(editor->tessalyPanel->isVisible());

        // Its close: back on the step, the comparison as it was.
        if (c.wide)
        {
            // triggerClick() only posts the click, so the message loop has to run before the
            // result can be checked. The compact branch calls its callback directly and needs no
            // wait.
            editor->accountOverlay->closeButton->triggerClick();
            pumpFor(50);
        }
        else
        {
            editor->accountContentView->onCloseRequested();
        }
        EXPECT_EQ(machine.currentPhase, Machine::Demonstration);
        EXPECT_EQ(machine.demoStep, Machine::BeforeAfter);
        EXPECT_EQ(editor->getVisiblePhasePanel(), editor->demonstrationPanel.get());
        EXPECT_FALSE(editor->accountOverlay->isShownState());
        EXPECT_FALSE(editor->accountContentView->isVisible());
        EXPECT_FALSE(editor->tessalyPanel->isVisible());
        EXPECT_FLOAT_EQ(parameter("bypass"), 0.0f);
        EXPECT_EQ(editor->navigationPanel->phaseTitleLabel.getText(), guideTitle);
        EXPECT_FALSE(editor->productTabBar->tabBar.hasSelection());
    }
}

TEST_F(OnboardingEditorTest, TheUpdateCheckBoxKeepsSignInBehindItFromBeingPressed)
{
    // Set before the editor is built, so that no request made during the test goes to a real
    // service.
    home.set("TESSALY_API_BASE_URL", LocalHttpServer::closedBaseUrl()); // the service cannot be reached
    juce::Component window;
    window.setSize(960, 840);
    // Declared after the window, so it is destroyed first; adding it as a child does not hand over
    // ownership.
    auto editor = makeEditor();
    window.addAndMakeVisible(*editor);
    editor->selectTessalyProductTab(TYTabBarComponent::Account);
    pumpFor(400); // the page slides in
    auto* page = editor->accountOverlay->accountContent->getAccountPanel();
    ASSERT_NE(page, nullptr);
    auto& signIn = *page->signInButton;
    ASSERT_TRUE(signIn.isVisible() && signIn.isEnabled());
    // Converted to the editor's coordinates because the hit test starts from the editor. The point
    // is taken once, and pressable() asks about this same point for the rest of the test.
    const auto centre = editor->getLocalPoint(&signIn, signIn.getLocalBounds().getCentre());
    // Asks which component a mouse press would reach, which visibility and enablement of the
    // button cannot tell. A child of the button counts as the button, and a point that hits
    // nothing counts as not pressable.
    const auto pressable = [&] {
        auto* hit = editor->getComponentAt(centre);
        return hit != nullptr && (hit == &signIn || signIn.isParentOf(hit));
    };
    ASSERT_TRUE(pressable());

    // CHECK FOR UPDATES: the box that says the service cannot be reached. A click on SIGN IN lands
    // on the sheet behind the box, never on the button; the box itself can be answered.
    page->checkForUpdatesButton->triggerClick();
    // The box appears only once the request has failed, so this polls while messages run, with a
    // generous limit of 20 seconds.
    ASSERT_TRUE(pumpUntil([&] { return editor->serviceDialog != nullptr; }, 20000));
    auto& box = *editor->serviceDialog;
    EXPECT_EQ(box.getTitle(), "Check for updates");
    EXPECT_FALSE(pressable());
    auto& ok = box.getCloseButton();
    EXPECT_EQ(editor->getComponentAt(editor->getLocalPoint(&ok, ok.getLocalBounds().getCentre())), &ok);

    // Still so after the window is resized and the page is brought to the front again.
    editor->setSize(1000, 860);
    // Raising the account page would put it above a box that is merely its sibling in front. The
    // box must still win the hit test; false means the page does not take the keyboard focus.
    editor->accountOverlay->toFront(false);
    EXPECT_FALSE(pressable());
    EXPECT_EQ(editor->getComponentAt(editor->getLocalPoint(&ok, ok.getLocalBounds().getCentre())), &ok);

    // Answered: SIGN IN can be pressed again.
    ok.triggerClick();
    pumpFor(50);
    // The box is read after it has been answered, so the editor must detach it on closing and keep
    // the object alive at least this long.
    EXPECT_EQ(box.getParentComponent(), nullptr);
    EXPECT_TRUE(pressable());
    // Separates the two components while both still exist, so neither destructor has to deal with
    // the other.
    window.removeChildComponent(editor.get());
}
