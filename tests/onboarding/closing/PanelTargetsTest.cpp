// The demonstration targets of the onboarding panels: for the pathway chooser and the A/B
// demonstration the ids, kinds, components and description sentences of their tables, the
// chooser's anonymous toggle and dialog rows, and what is left once a panel is gone.

#include "processor/ProcessorModels.h"
#include "assistant/panel/AIChatPanel.h"
#include "common/OnboardingDemoTargetIds.h"
#include "net/AppState.h"
#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "onboarding/demonstration/DemonstrationControls.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/demo/TargetRegistry.h"

#include <map>

namespace
{
using namespace tessaly::test;

namespace Ids = OnboardingDemoTargetIds::Onboarding;

// One expected target. The component pointer is compared only by address and owns nothing.
struct Row
{
    juce::String id;
    const char* type;
    juce::Component* component;
    juce::String description;
};

/** The registry holds exactly these rows (any order), each with its kind, component and sentence. */
void expectRows(const TargetRegistry& registry, const std::vector<Row>& rows)
{
    // Collects the ids so that the whole set can be compared at the end: the loop alone would
    // notice a missing or wrong row but not an extra one.
    juce::StringArray expected;
    for (const auto& row : rows)
    {
        expected.add(row.id);
        const auto info = registry.getTargetInfo(row.id);
        EXPECT_EQ(info["type"].toString(), row.type) << row.id;
        EXPECT_EQ(info["description"].toString(), row.description) << row.id;
        EXPECT_EQ(registry.getComponent(row.id), row.component) << row.id;
    }
    // Both lists are sorted the same way, which makes the order of registration irrelevant. An id
    // listed twice would still show as a difference.
    expected.sort(false);
    auto actual = registry.getTargetIds();
    actual.sort(false);
    EXPECT_EQ(actual, expected);
}

class PanelTargetsTest : public OnboardingPanelTest
{
protected:
    // Sets English so that the outcome does not depend on a locale an earlier test left in the
    // singleton.
    PanelTargetsTest() { LocaleManager::getInstance().loadLocale("en"); }
    TargetRegistry registry{nullptr};
};

TEST_F(PanelTargetsTest, TheChooserRegistersItsRowsWithoutPathwayCardsAndItsOpenDialogs)
{
    auto& state = AppState::getInstance();
    // AppState is a singleton, so the offline flag is kept here and put back at the end of the
    // test.
    const bool wasOffline = state.isOffline();
    // Declared before the chooser, so the host outlives its child.
    CompactHost host;
    auto chooser = std::make_unique<PathwaySelectorPanel>();
    host.addAndMakeVisible(*chooser);
    chooser->setBounds(0, 0, 600, 400);
    int homes = 0;
    chooser->onContinueHome = [&] { ++homes; };
    chooser->registerDemoTargets(registry);
    // No dialog is open yet, so these four rows are the whole registry. The accuracy and
    // quick-value ids exist as constants but get no target.
    const std::vector<Row> rows{
        {Ids::Pathway::panel, "panel", chooser.get(),
         "Onboarding pathway chooser for accuracy, quick value, explorer, and sign-in flows."},
        {Ids::Pathway::continueHomeBtn, "button", chooser->continueHomeButton.get(),
         "Continue from the pathway chooser into the Tessaly home tab."},
        {Ids::Pathway::anonymousToggle, "toggle", &chooser->anonymousToggle,
         "Anonymous testing toggle in the onboarding pathway selector."},
        {Ids::Pathway::signInBtn, "button", chooser->signInButton.get(),
         "Sign in before starting the selected onboarding pathway."},
    };
    expectRows(registry, rows);
    EXPECT_FALSE(registry.hasTarget(Ids::Pathway::accuracyBtn));
    EXPECT_FALSE(registry.hasTarget(Ids::Pathway::quickValueBtn));

    EXPECT_TRUE(registry.trigger(Ids::Pathway::continueHomeBtn));
    // Counted without a pump: the trigger runs the callback before it returns.
    EXPECT_EQ(homes, 1);

    // On: the confirmation opens and offline waits for the answer; registering again adds its rows.
    state.setOffline(false);
    // The flag was set to online just before, so finding it still online below shows that the
    // toggle alone does not switch; the dialog's answer is what it waits for.
    EXPECT_TRUE(registry.setValue(Ids::Pathway::anonymousToggle, true));
    EXPECT_TRUE(static_cast<bool>(registry.getValue(Ids::Pathway::anonymousToggle)));
    ASSERT_NE(chooser->anonymousConfirmDialog, nullptr);
    EXPECT_FALSE(state.isOffline());
    chooser->registerDemoTargets(registry);
    // The suffix is added to the general dialog ids, so these rows stay apart from a dialog
    // registered under the bare ids. The OK and Cancel ids are built the same way.
    const auto confirmId = Ids::Dialog::confirmDialog + ".anonymousPathway";
    EXPECT_EQ(registry.getComponent(confirmId), chooser->anonymousConfirmDialog.get());
    EXPECT_EQ(registry.getTargetInfo(confirmId)["description"].toString(),
              "Anonymous-pathway confirmation dialog in onboarding.");
    EXPECT_TRUE(registry.hasTarget(Ids::Dialog::confirmDialogOkBtn + ".anonymousPathway"));
    EXPECT_TRUE(registry.hasTarget(Ids::Dialog::confirmDialogCancelBtn + ".anonymousPathway"));

    // Off: offline is cleared at once, without a dialog.
    state.setOffline(true);
    // Offline was set directly on the state, without answering the dialog, so that turning the
    // toggle off has something to clear.
    EXPECT_TRUE(registry.setValue(Ids::Pathway::anonymousToggle, false));
    EXPECT_FALSE(state.isOffline());
    EXPECT_FALSE(static_cast<bool>(registry.getValue(Ids::Pathway::anonymousToggle)));

    // From here the registry holds targets of a destroyed chooser: the trigger reports false, the
    // toggle reads as void, and neither count nor flag may change.
    chooser.reset();
    pumpFor(10);
    EXPECT_FALSE(registry.trigger(Ids::Pathway::continueHomeBtn));
    EXPECT_TRUE(registry.getValue(Ids::Pathway::anonymousToggle).isVoid());
    registry.setValue(Ids::Pathway::anonymousToggle, true); // reaches a setter that finds nothing to do
    pumpFor(10);
    // The flag was cleared above, so a setter that still acted on the write of true would show up
    // here.
    EXPECT_FALSE(state.isOffline());
    EXPECT_EQ(homes, 1);
    state.setOffline(wasOffline);
}

TEST_F(PanelTargetsTest, TheDemonstrationRegistersItsCardsPlayerChatAndArrows)
{
    // The panel works on the player and parameters of the fixture's processor, which must stay
    // alive as long as the panel does.
    auto panel =
        std::make_unique<DemonstrationPanel>(*processor->getOnboardingPlayer(), &processor->models().parameters);
    panel->registerDemoTargets(registry);
    auto& player = panel->getAudioPlayerCard();
    const auto base = Ids::Demo::audioPlayer;
    std::vector<Row> rows{
        {Ids::Demo::panel, "panel", panel.get(),
         "Onboarding demonstration surface with audio A/B playback, response preview, and AI guidance."},
        {Ids::Demo::instructionCard, "semantic", &panel->getInstructionCard(),
         "Instruction card for the onboarding demonstration."},
        {Ids::Demo::masterToggle, "semantic", &panel->getMasterToggleCard(),
         "Master enable card for the onboarding demonstration."},
        {Ids::Demo::abToggle, "semantic", &panel->getMasterToggleCard().getToggle(),
         "A/B comparison toggle for the onboarding demonstration."},
        {Ids::Demo::filterResponse, "semantic", &panel->getFrequencyResponseCard(),
         "Filter-response visualization card in the onboarding demonstration."},
        {Ids::Demo::statusCard, "semantic", &panel->getStatusCard(),
         "Status card showing the current onboarding demonstration state."},
        {base, "panel", &player, "Audio player card used in the onboarding demonstration."},
        {Ids::Demo::audioPlayerPlayPauseBtn, "button", &player.getPlayButton(),
         "Play or pause the onboarding demo audio."},
        {Ids::Demo::audioPlayerLoadBtn, "button", &player, "Load an audio file into the onboarding demo player."},
        {Ids::Demo::audioPlayerOutputGain, "slider", &player.getOutputGainKnob(),
         "Output gain control for the onboarding demo player."},
        {Ids::Demo::aiChat, "semantic", &panel->getChatPanel(),
         "AI chat panel shown alongside the onboarding demonstration."},
        {Ids::Demo::prevArrow, "button", &panel->getBackArrow(),
         "Previous-step arrow in the onboarding demonstration."},
        {Ids::Demo::nextArrow, "button", &panel->getForwardArrow(), "Next-step arrow in the onboarding demonstration."},
    };
    // The restart button is a target only while it is visible, so the expected list follows its
    // present state: 13 rows without it, 14 with it.
    if (player.getRestartButton().isVisible())
        rows.push_back({Ids::Demo::audioPlayerRestartBtn, "button", &player.getRestartButton(),
                        "Restart the onboarding demo audio from the beginning."});
    expectRows(registry, rows);

    // Registering twice keeps one entry per id, bound to the second call's panel.
    auto second =
        std::make_unique<DemonstrationPanel>(*processor->getOnboardingPlayer(), &processor->models().parameters);
    // The first panel is still alive, so the ids have two possible owners and the later
    // registration has to win.
    second->registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent(Ids::Demo::panel), second.get());
    EXPECT_EQ(registry.getTargetIds().size(), static_cast<int>(rows.size()));

    int back = 0;
    // Set on the second panel only, so a count of 1 shows that the arrow was rebound to it.
    second->onNavigateBack = [&] { ++back; };
    EXPECT_TRUE(registry.trigger(Ids::Demo::prevArrow));
    EXPECT_EQ(back, 1);
    // The first panel still exists, yet the ids do not fall back to it: the trigger reports false,
    // the gain reads as void, and the back count stays at 1.
    second.reset();
    EXPECT_FALSE(registry.trigger(Ids::Demo::prevArrow));
    EXPECT_TRUE(registry.getValue(Ids::Demo::audioPlayerOutputGain).isVoid());
    EXPECT_EQ(back, 1);
}
} // namespace
