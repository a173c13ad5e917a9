// The onboarding navigation column: texts by phase and pathway, the progress dots, the layout
// rows (indicator, drawer, mute row, compact), the lock of the product buttons, the drawer's
// close square, the mute indicator and language changes that arrive on other threads.

#include "onboarding/OnboardingNavigationPanel.h"

#include "common/OnboardingDemoTargetIds.h"
#include "processor/ProcessorModels.h"
#include "common/TemplateConstantsV2.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <thread>

namespace
{
using namespace tessaly::test;

using Phase = OnboardingStateMachine::Phase;
using Pathway = OnboardingStateMachine::Pathway;

// Puts navigation columns into a host whose own compact flag stays false. Panels are locals of
// each test, so they go before the host and before the base fixture's processor, whose parameters
// they were built with.
class NavigationPanelTest : public OnboardingPanelTest
{
protected:
    // The panel joins the host before it gets its bounds, so its first layout already has a parent
    // to ask about the compact mode. The test owns the panel; the host only refers to it.
    std::unique_ptr<OnboardingNavigationPanel> makePanel(int width = 280, int height = 760)
    {
        auto panel = std::make_unique<OnboardingNavigationPanel>(processor->models().parameters);
        host.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, width, height);
        return panel;
    }

    CompactHost host;
};

TEST_F(NavigationPanelTest, EachPhaseShowsItsTitleAndExplanationAndOthersShowNothing)
{
    struct Case
    {
        int phase;
        const char* titleKey;
        const char* infoKey;
    };
    // A null key stands for an empty label. Phases 10 and -1 come after phases with texts, so they
    // pass only if the old title and explanation are really cleared.
    const Case cases[] = {
        {0, nullptr, nullptr},
        {1, "onboarding_nav_phase_pathway_title", "onboarding_nav_phase_pathway_info"},
        {2, "onboarding_nav_phase_soundcheck_title", "onboarding_nav_phase_soundcheck_info"},
        {3, "onboarding_nav_phase_setup_title", "onboarding_nav_phase_setup_info"},
        {4, "onboarding_nav_phase_test_title", "onboarding_nav_phase_test_info"},
        {5, "onboarding_nav_phase_results_title", "onboarding_nav_phase_results_info"},
        {6, "onboarding_nav_phase_demo_title", "onboarding_nav_phase_demo_info"},
        {7, "onboarding_nav_phase_choice_title", "onboarding_nav_phase_choice_info"},
        {8, "onboarding_nav_phase_explorer_title", "onboarding_nav_phase_explorer_info"},
        {9, "onboarding_nav_phase_complete_title", "onboarding_nav_phase_complete_info"},
        {10, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    auto panel = makePanel();
    // Both sides of the comparisons below go through the same tables, so they would also agree if
    // no language were loaded. This literal text rules that out.
    EXPECT_EQ(localised("onboarding_nav_phase_test_title"), "Hearing Test");
    for (const auto& c : cases)
    {
        // The cast lets the numbers 10 and -1, which belong to no phase with a text, reach the
        // panel.
        panel->updateForPhase(static_cast<Phase>(c.phase));
        EXPECT_EQ(panel->phaseTitleLabel.getText(), c.titleKey != nullptr ? localised(c.titleKey) : juce::String())
            << c.phase;
        EXPECT_EQ(panel->infoLabel.getText(), c.infoKey != nullptr ? localised(c.infoKey) : juce::String()) << c.phase;
    }
}

TEST_F(NavigationPanelTest, ThePathwayNamesTheColumnAndPathwayZeroKeepsTheTitle)
{
    auto panel = makePanel();
    EXPECT_EQ(panel->titleLabel.getText(), "ONYR ONE");
    struct Case
    {
        int pathway;
        juce::String title;
    };
    // The order matters, because each case starts from the title the one before it left. Pathway 0
    // is tried after 1 and after 4 to show that it keeps whatever stands there, while the unknown
    // 7 goes back to the opening title.
    const Case cases[] = {
        {1, "Full Accuracy"},     {0, "Full Accuracy"},     {2, "Quick Start"}, {3, "Explorer Mode"},
        {4, "Your Hearing Test"}, {0, "Your Hearing Test"}, {7, "ONYR ONE"},
    };
    for (const auto& c : cases)
    {
        panel->updateForPathway(static_cast<Pathway>(c.pathway));
        EXPECT_EQ(panel->titleLabel.getText(), c.title) << c.pathway;
    }
}

TEST_F(NavigationPanelTest, TheDotsMarkTheStepsBeforeTheCurrentOneAsDone)
{
    // Three dots in a 100 x 30 indicator start at x = (100 - 46) / 2 = 27; the connectors are at
    // x 37 and 55, y 14 to 15. A done connector is the pink at alpha 0x99, a later one white at 0x30.
    OnboardingNavigationPanel::StepIndicator indicator;
    indicator.setSize(100, 30);
    // Samples the middle of a connector. Dots are 10 px wide and connectors 8 px, so the step from
    // one connector to the next is 18 px and the samples lie at x 41 and 59. Alpha is enough to
    // tell the two kinds apart.
    const auto connectorAlpha = [&](int step, int connector) {
        indicator.currentStep = step;
        return render(indicator).getPixelAt(37 + 18 * connector + 4, 14).getAlpha();
    };
    indicator.totalSteps = 3;
    struct Case
    {
        int step;
        juce::uint8 first, second;
    };
    // A connector is done when its index is below the current step, which counts from zero: step 1
    // finishes only connector 0, step 2 finishes both. A step past the end finishes both as well,
    // and zero or a negative step finishes none.
    const Case cases[] = {{1, 0x99, 0x30}, {2, 0x99, 0x99}, {5, 0x99, 0x99}, {-1, 0x30, 0x30}, {0, 0x30, 0x30}};
    for (const auto& c : cases)
    {
        // The tolerance of 2 allows for rounding in the blending.
        EXPECT_NEAR(connectorAlpha(c.step, 0), c.first, 2) << c.step;
        EXPECT_NEAR(connectorAlpha(c.step, 1), c.second, 2) << c.step;
    }

    // With fewer than two steps there is no progress to show, so the picture must stay fully
    // transparent, without even a single dot.
    for (int total : {0, 1})
    {
        indicator.totalSteps = total;
        indicator.currentStep = 0;
        const auto image = render(indicator);
        EXPECT_FALSE(containsColour(image, image.getBounds(), TemplateConstantsV2::Onboarding::WHITE_OVERLAY_25))
            << total;
        bool anything = false;
        for (int y = 0; y < 30 && !anything; ++y)
            for (int x = 0; x < 100 && !anything; ++x)
                anything = image.getPixelAt(x, y).getAlpha() != 0;
        EXPECT_FALSE(anything) << total;
    }
}

TEST_F(NavigationPanelTest, PhasesOneAndTwoGiveTheIndicatorsRowsToTheCard)
{
    auto panel = makePanel();
    panel->updateForPhase(Phase::HearingTestSetup);
    ASSERT_TRUE(panel->stepIndicator.isVisible());
    // Kept as the measure for the phases that have no indicator.
    const int cardWithIndicator = panel->infoCard.getHeight();
    // The audio-settings row (30 + 5) and the title (50) come first: the indicator is at 95.
    EXPECT_EQ(panel->stepIndicator.getBounds(), juce::Rectangle<int>(10, 10 + 35 + 50, 260, 30));

    for (auto phase : {Phase::PathwaySelection, Phase::SoundCheck})
    {
        panel->updateForPhase(phase);
        EXPECT_FALSE(panel->stepIndicator.isVisible());
        // The card gains the indicator's 30 px and the 4 px that go with them.
        EXPECT_EQ(panel->infoCard.getHeight(), cardWithIndicator + 34) << phase;
    }
    // A later phase brings the row back, so hiding it is not final.
    panel->updateForPhase(Phase::BetaRegistration);
    EXPECT_TRUE(panel->stepIndicator.isVisible());

    // Three product buttons reserve 155 px under the card; the manual shares the account row.
    EXPECT_EQ(panel->accountButton->getBottom(), 750);
    // The panel is 280 wide with a 10 px margin, so a 40 px button ends at 270 and starts at 230.
    // It shares its bottom edge, 750, with the account button, which gives up the 40 px and a 10
    // px gap.
    EXPECT_EQ(panel->manualButton->getBounds(), juce::Rectangle<int>(230, 710, 40, 40));
    EXPECT_EQ(panel->accountButton->getWidth(), 260 - 40 - 10);
}

TEST_F(NavigationPanelTest, AShortPanelSqueezesRowsFromTheBottomWithoutNegativeBounds)
{
    // At 120 px the rows no longer fit: the indicator alone would normally reach from 95 to 125.
    auto panel = makePanel(280, 120);
    panel->updateForPhase(Phase::HearingTestActive);
    // Hidden children are checked too, since their bounds are set by the same layout.
    for (auto* child : panel->getChildren())
    {
        EXPECT_GE(child->getHeight(), 0);
        EXPECT_LE(child->getBottom(), 120);
    }
    // The card takes what the rows leave over, which is nothing here, and must stop at zero.
    EXPECT_EQ(panel->infoCard.getHeight(), 0);
}

TEST_F(NavigationPanelTest, TheDrawerReservesItsCrossRowAndOnlyTheSmallerSquareCloses)
{
    auto panel = makePanel(360, 760);
    const int titleTop = panel->titleLabel.getY();
    int closes = 0;
    panel->onCloseRequested = [&] { ++closes; };
    panel->setDrawerMode(true);
    // Drawer mode moves the title, and with it the rows under it, down by 26 px to make room for
    // the cross.
    EXPECT_EQ(panel->titleLabel.getY(), titleTop + 26);

    // The cross is drawn in the 28 px box at the right margin; the hit square is 24 px.
    panel->mouseDown(mouseAt(*panel, {360.0f - 10.0f - 26.0f, 15.0f}));
    EXPECT_EQ(closes, 0);
    panel->mouseDown(mouseAt(*panel, {360.0f - 10.0f - 12.0f, 15.0f}));
    EXPECT_EQ(closes, 1);
    // The column is right but the press is too low, so the count stays.
    panel->mouseDown(mouseAt(*panel, {360.0f - 10.0f - 12.0f, 34.0f}));
    EXPECT_EQ(closes, 1);

    panel->setDrawerMode(false);
    // The spot that closed the drawer before does nothing once drawer mode is off.
    panel->mouseDown(mouseAt(*panel, {360.0f - 10.0f - 12.0f, 15.0f}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(panel->titleLabel.getY(), titleTop);
}

TEST_F(NavigationPanelTest, ALockedNavigationFadesTheButtonsWhileTheTargetsStillFire)
{
    auto panel = makePanel();
    int home = 0, learn = 0, account = 0;
    panel->onReturnHome = [&] { ++home; };
    panel->onLearnMore = [&] { ++learn; };
    panel->onAccount = [&] { ++account; };
    TargetRegistry registry(nullptr);
    panel->registerDemoTargets(registry);

    struct Case
    {
        bool unlocked, phaseAllows;
    };
    // Each case clears one of the two conditions and keeps the other, so either one alone must
    // lock the buttons.
    for (const auto c : {Case{false, true}, Case{true, false}})
    {
        panel->productNavigationUnlocked = c.unlocked;
        panel->phaseAllowsNavigation = c.phaseAllows;
        // Writing the fields changes nothing on screen; this call carries them over to the
        // buttons.
        panel->applyTessalyProductNavigationState();
        for (juce::Component* control : {static_cast<juce::Component*>(panel->returnHomeButton.get()),
                                         static_cast<juce::Component*>(panel->learnMoreButton.get()),
                                         static_cast<juce::Component*>(panel->accountButton.get()),
                                         static_cast<juce::Component*>(panel->manualButton.get())})
        {
            EXPECT_FALSE(control->isEnabled());
            EXPECT_FLOAT_EQ(control->getAlpha(), 0.4f);
        }
    }
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Nav;
    // Triggers reach the panel's callbacks directly and at once, without regard to the disabled
    // buttons, so the three counts are there with no pumping.
    EXPECT_TRUE(registry.trigger(Ids::restartOnboarding));
    EXPECT_TRUE(registry.trigger(Ids::tessalyLearnMore));
    EXPECT_TRUE(registry.trigger(Ids::tessalyAccount));
    EXPECT_EQ(home + learn + account, 3);

    // Unlocked again: the selected tab's button is selected, none for -1.
    panel->productNavigationUnlocked = true;
    panel->phaseAllowsNavigation = true;
    // Tab 1 belongs to the learn-more button, and the return-home button must not be selected
    // along with it.
    panel->selectedProductTab = 1;
    panel->applyTessalyProductNavigationState();
    EXPECT_FLOAT_EQ(panel->learnMoreButton->getAlpha(), 1.0f);
    EXPECT_TRUE(panel->learnMoreButton->isSelected());
    EXPECT_FALSE(panel->returnHomeButton->isSelected());
    panel->selectedProductTab = -1;
    panel->applyTessalyProductNavigationState();
    EXPECT_FALSE(panel->learnMoreButton->isSelected());
}

TEST_F(NavigationPanelTest, TheCompactLayoutHidesTheProductButtonsAndHandsAudioSettingsToTheEditor)
{
    FakeStandaloneWindowLink window;
    StandaloneWindowLink::Scoped installed(window);
    auto panel = makePanel();
    // The host still answers that it is not compact; it is the parameter that makes this panel
    // compact. The layout is then run by hand to take up the new mode.
    setEditorMode(1.0f);
    panel->resized();
    int compactCalls = 0;
    panel->onCompactAudioSettings = [&] { ++compactCalls; };

    EXPECT_FALSE(panel->returnHomeButton->isVisible());
    EXPECT_FALSE(panel->manualButton->isVisible());
    EXPECT_EQ(panel->infoCard.getBottom(), 750); // no reserve for the bottom buttons
    // Tab 0 would select the return-home button in the wide layout, but in the compact one no
    // selection is shown.
    panel->selectedProductTab = 0;
    panel->applyTessalyProductNavigationState();
    EXPECT_FALSE(panel->returnHomeButton->isSelected());

    panel->handleAudioSettingsClick();
    EXPECT_EQ(compactCalls, 1);
    EXPECT_EQ(window.shows, 0);

    // No new layout is run here: the click itself reads the current mode and now opens the
    // window's settings.
    setEditorMode(0.0f);
    panel->handleAudioSettingsClick();
    EXPECT_EQ(window.shows, 1);

    // A panel without a parent ignores the click, so the count stays at 1.
    host.removeChildComponent(panel.get());
    panel->handleAudioSettingsClick();
    EXPECT_EQ(window.shows, 1);
}

TEST_F(NavigationPanelTest, AMutedInputShowsTheIndicatorRowAndPulsesTheButton)
{
    FakeStandaloneWindowLink window;
    // Set before the panel is made, because the panel must read the present state itself. No
    // change is reported for an input that was muted all along.
    window.muted = true;
    StandaloneWindowLink::Scoped installed(window);
    auto panel = makePanel();
    ASSERT_EQ(window.listeners.size(), 1u);
    ASSERT_NE(panel->audioSettingsButton, nullptr);
    EXPECT_TRUE(panel->muteIndicatorLabel.isVisible());
    EXPECT_EQ(panel->muteIndicatorLabel.getText(), "Mute");
    EXPECT_TRUE(panel->audioSettingsButton->isRippleEnabled());
    const int mutedTitleTop = panel->titleLabel.getY();

    // On the message thread the change takes effect within the call. The panel follows the value
    // it is given, as the link still says muted.
    panel->muteInputStateChanged(false);
    EXPECT_FALSE(panel->muteIndicatorLabel.isVisible());
    EXPECT_FALSE(panel->audioSettingsButton->isRippleEnabled());
    // The mute row is 22 px high and the rows below move up by that much.
    EXPECT_EQ(panel->titleLabel.getY(), mutedTitleTop - 22);

    // From another thread the change is applied later, on the message thread.
    std::thread([&] { window.listeners.front()->muteInputStateChanged(true); }).join();
    EXPECT_FALSE(panel->muteIndicatorLabel.isVisible());
    pumpFor(20);
    EXPECT_TRUE(panel->muteIndicatorLabel.isVisible());
    EXPECT_EQ(panel->titleLabel.getY(), mutedTitleTop);

    // ... and dropped once the panel has gone.
    auto* listener = window.listeners.front();
    std::thread([&] { listener->muteInputStateChanged(false); }).join();
    // The change is still waiting in the message queue at this point; the pump below delivers it
    // after the panel has gone.
    panel.reset();
    EXPECT_TRUE(window.listeners.empty());
    pumpFor(20);
}

TEST_F(NavigationPanelTest, ThePlugInFormHasNoAudioSettingsButNeverMovesTheRows)
{
    FakeStandaloneWindowLink window;
    StandaloneWindowLink::Scoped installed(window);
    // Must be made before the wrapper type changes, because a panel made afterwards gets no
    // audio-settings button and does not listen.
    const auto standalone = makePanel();
    ScopedWrapperType plugin(juce::AudioProcessor::wrapperType_VST3);
    const auto inPlugin = makePanel();
    EXPECT_EQ(inPlugin->audioSettingsButton, nullptr);
    EXPECT_FALSE(inPlugin->muteIndicatorLabel.isVisible());
    EXPECT_EQ(window.listeners.size(), 1u); // only the standalone panel listens
    // The row of the absent button stays reserved, so both forms place the title alike.
    EXPECT_EQ(inPlugin->titleLabel.getBounds(), standalone->titleLabel.getBounds());

    // Even a direct report of a muted input must not bring up a row that has no button.
    inPlugin->muteInputStateChanged(true);
    EXPECT_FALSE(inPlugin->muteIndicatorLabel.isVisible());
    inPlugin->handleAudioSettingsClick();
    EXPECT_EQ(window.shows, 0);
}

TEST_F(NavigationPanelTest, AnAudioHelpToggleSwapsTheExplanationForTheHelpPanel)
{
    auto panel = makePanel();
    EXPECT_FALSE(panel->audioHelpPanel->isVisible());
    click(*panel->audioHelpButton);
    EXPECT_TRUE(panel->audioHelpPanel->isVisible());
    EXPECT_FALSE(panel->infoLabel.isVisible());
    // The help panel fills the card with an inset of 15 px on each side, hence 30 px less in width
    // and height.
    EXPECT_EQ(panel->audioHelpPanel->getBounds(),
              juce::Rectangle<int>(15, 15, panel->infoCard.getWidth() - 30, panel->infoCard.getHeight() - 30));

    TargetRegistry registry(nullptr);
    panel->registerDemoTargets(registry);
    EXPECT_TRUE(registry.getTargetIds().contains(OnboardingDemoTargetIds::Onboarding::Help::panel));

    // Calls the handler that the navigation panel gave to the help panel, which must undo every
    // part of the swap.
    panel->audioHelpPanel->onClose();
    EXPECT_FALSE(panel->audioHelpPanel->isVisible());
    EXPECT_TRUE(panel->infoLabel.isVisible());
    EXPECT_EQ(panel->audioHelpButton->getWidth(), 120);
}

TEST_F(NavigationPanelTest, ALanguageChangeFromAnotherThreadRelabelsOnlyAPanelStillInPlace)
{
    auto attached = makePanel();
    attached->updateForPhase(Phase::Demonstration);
    // This one never gets a parent, which is the difference the test is about.
    auto detached = std::make_unique<OnboardingNavigationPanel>(processor->models().parameters);
    detached->updateForPhase(Phase::Demonstration);
    pumpFor(20); // the fixture's language load notifies every panel once
    for (auto* panel : {attached.get(), detached.get()})
        panel->phaseTitleLabel.setText("stale", juce::dontSendNotification);

    // Both calls only post their work. The join comes first so that the check after it sees a
    // finished hand-over and not a thread still starting.
    std::thread([&] {
        attached->localeChanged();
        detached->localeChanged();
    }).join();
    EXPECT_EQ(attached->phaseTitleLabel.getText(), "stale");
    pumpFor(20);
    EXPECT_EQ(attached->phaseTitleLabel.getText(), "Experience It");
    // Its posted call finds no parent and leaves the label alone.
    EXPECT_EQ(detached->phaseTitleLabel.getText(), "stale");

    // Leaves a relabelling in the queue for a panel that is destroyed before the loop runs again.
    std::thread([&] { attached->localeChanged(); }).join();
    attached.reset();
    pumpFor(20);
}
} // namespace
