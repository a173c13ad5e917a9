// The onboarding editor's walkthrough targets: which ids it registers in the wide and compact
// layouts, on each product tab and with a dialog open, where the visible ones sit, a second
// registration over the first, what is left once the editor is gone, the four flow-state targets
// as tables, the compact audio-settings sheet, and the top-level editor registering the view.

#include "onboarding/OnboardingEditor.h"

#include "common/OnboardingDemoTargetIds.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "onboarding/OnboardingCompactTopBar.h"
#include "onboarding/OnboardingEditorView.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/TYCustomNotificationDialog.h"
#include "onboarding/TessalyMarketingTabPanel.h"
#include "onboarding/TessalyPanel.h"
#include "onboarding/TessalyProductOverlayPanel.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <set>

namespace
{
using namespace tessaly::test;

using Machine = OnboardingStateMachine;
namespace Ids = OnboardingDemoTargetIds::Onboarding;
namespace TyIds = OnboardingDemoTargetIds::Tessaly;

/** The registered ids that begin with one of the prefixes. */
std::set<juce::String> idsUnder(const TargetRegistry& registry, std::initializer_list<const char*> prefixes)
{
    // A set gives each id once, even when several prefixes match it, and makes the comparison with
    // the expected ids independent of the registration order.
    std::set<juce::String> found;
    for (const auto& id : registry.getTargetIds())
        for (const char* prefix : prefixes)
            if (id.startsWith(prefix))
                found.insert(id);
    return found;
}

/** The families the editor registers itself or through its small panels (the large panels' own
    tables are checked in their tests). */
const std::initializer_list<const char*> editorFamilies{
    "onboarding.editor",     "onboarding.state.",         "onboarding.compact",
    "tessaly.productTabBar", "tessaly.button.productTab", "onboarding.overlay.",
    "onboarding.dialog.",    "onboarding.postDemo.",      "onboarding.explorer."};

// The registry and the call log are members, while the tests hold their editors as locals. So the
// registry outlives the editors registered in it, and its entries must cope with an editor that
// has gone.
class OnboardingEditorTargetsTest : public OnboardingPanelTest
{
protected:
    std::unique_ptr<OnboardingEditor> makeEditor(bool compact, int width, int height)
    {
        // Set before the construction, so the editor starts in the wanted layout.
        setEditorMode(compact ? 1.0f : 0.0f);
        auto editor = std::make_unique<OnboardingEditor>(*processor);
        editor->setVisible(true);
        editor->setSize(width, height);
        editor->resized(); // the size may equal the construction's, which lays nothing out
        return editor;
    }

    /** Records the machine's announcements and still passes them on to the editor. */
    void recordCallbacks(OnboardingEditor& editor)
    {
        // The editor's own handlers are copied before they are replaced, and the wrappers hold the
        // copies. Without passing the calls on, the machine would move but the editor would not
        // follow with its panels.
        auto& machine = editor.getStateMachine();
        auto phase = machine.onPhaseChanged;
        auto step = machine.onDemoStepChanged;
        auto pathway = machine.onPathwayChanged;
        machine.onPhaseChanged = [this, phase](Machine::Phase p) {
            // Logged before it is passed on, so an announcement stands ahead of those its handler
            // sets off. A move to phase 9 therefore reads "phase 9", "pathway 0", "phase 1".
            calls.push_back("phase " + juce::String((int) p));
            phase(p);
        };
        machine.onDemoStepChanged = [this, step](Machine::DemoStep s) {
            calls.push_back("step " + juce::String((int) s));
            step(s);
        };
        machine.onPathwayChanged = [this, pathway](Machine::Pathway p) {
            calls.push_back("pathway " + juce::String((int) p));
            pathway(p);
        };
    }

    // Turns the target's value into text, so that phases and steps can be compared by name.
    juce::String value(const juce::String& id) { return registry.getValue(id).toString(); }

    TargetRegistry registry{nullptr};
    // The announcements in the order they came, with the enum values as numbers.
    std::vector<juce::String> calls;
};

TEST_F(OnboardingEditorTargetsTest, TheRegisteredIdsFollowTheLayoutTheProductTabAndTheOpenDialog)
{
    // These are registered in both layouts. The wide layout has the compact bar's ids too,
    // although it does not show that bar.
    const std::set<juce::String> always{Ids::editor,
                                        Ids::State::phase,
                                        Ids::State::demoStep,
                                        Ids::State::overlay,
                                        Ids::State::dialog,
                                        Ids::compactTopBar,
                                        Ids::Compact::back,
                                        Ids::Compact::hamburger,
                                        Ids::PostDemo::panel,
                                        Ids::PostDemo::exportBtn,
                                        Ids::PostDemo::returnHomeBtn,
                                        Ids::Explorer::panel,
                                        Ids::Explorer::simpleBtn,
                                        Ids::Explorer::advancedBtn};
    // Joins in the compact layout alone, whichever tab is selected.
    const std::set<juce::String> tabBar{TyIds::productTabBar, TyIds::productTabBarSelected,
                                        TyIds::Button::productTabHearingTests, TyIds::Button::productTabMarketing,
                                        TyIds::Button::productTabAccount};
    const std::set<juce::String> overlayAccount{Ids::Overlay::tessalyAccount, Ids::Overlay::tessalyCloseBtn,
                                                Ids::Overlay::tessalyProductAccountTopBar,
                                                Ids::Overlay::tessalyProductAccountView};
    // The compact account tab is the editor's own account bar and page: no overlay close button.
    const std::set<juce::String> compactAccount{Ids::Overlay::tessalyAccount, Ids::Overlay::tessalyProductAccountTopBar,
                                                Ids::Overlay::tessalyProductAccountView};
    const std::set<juce::String> notification{Ids::Dialog::notificationDialog, Ids::Dialog::notificationDialogCloseBtn};
    const std::set<juce::String> confirm{Ids::Dialog::confirmDialog, Ids::Dialog::confirmDialogOkBtn,
                                         Ids::Dialog::confirmDialogCancelBtn};

    struct Case
    {
        const char* name;
        bool compact;
        int width, height;
        int tab;            // the product tab selected before the registration
        const char* dialog; // opened through the dialog state before the registration, or nullptr
        // Points at the sets above, so these must stay alive as long as the cases do.
        std::vector<const std::set<juce::String>*> extra;
    };
    // The marketing rows name no extra set, because their ids are read from the registry further
    // down. The dialog rows stay on the hearing tests, so that the dialog's ids are the one
    // difference from the plain rows.
    const std::vector<Case> cases{
        {"wide", false, 960, 840, TYTabBarComponent::HearingTests, nullptr, {}},
        {"wide marketing", false, 960, 840, TYTabBarComponent::Marketing, nullptr, {}},
        {"wide account", false, 960, 840, TYTabBarComponent::Account, nullptr, {&overlayAccount}},
        {"wide notification", false, 960, 840, TYTabBarComponent::HearingTests, "notification", {&notification}},
        {"compact", true, 390, 760, TYTabBarComponent::HearingTests, nullptr, {&tabBar}},
        {"compact marketing", true, 390, 760, TYTabBarComponent::Marketing, nullptr, {&tabBar}},
        {"compact account", true, 390, 760, TYTabBarComponent::Account, nullptr, {&tabBar, &compactAccount}},
        {"compact confirm", true, 390, 760, TYTabBarComponent::HearingTests, "confirm", {&tabBar, &confirm}},
    };

    for (const auto& c : cases)
    {
        // A new registry for each case, so that ids from the case before cannot fill a gap. It is
        // declared before the editor and so destroyed after it.
        TargetRegistry fresh{nullptr};
        auto editor = makeEditor(c.compact, c.width, c.height);
        // The tab has to be chosen before the registration, since the account and marketing ids
        // depend on the surface that is showing.
        editor->selectTessalyProductTab(static_cast<TYTabBarComponent::Tab>(c.tab));
        // A demo dialog registers when the dialog state opens it; the next registration keeps it.
        if (c.dialog != nullptr)
        {
            // The dialog state must itself be registered before a value can be set through it,
            // hence this extra registration ahead of the main one.
            editor->registerDemoTargets(fresh);
            fresh.setValue(Ids::State::dialog, c.dialog);
        }
        editor->registerDemoTargets(fresh);

        auto expected = always;
        for (const auto* set : c.extra)
            expected.insert(set->begin(), set->end());
        if (c.tab == TYTabBarComponent::Marketing)
        {
            // The marketing page (the compact tab panel, or the wide overlay's own) with its content.
            const auto marketing = idsUnder(fresh, {"onboarding.overlay.tessalyMarketing"});
            EXPECT_TRUE(marketing.count(Ids::Overlay::tessalyMarketing) == 1) << c.name;
            // What the marketing page registers for its content is taken as it comes, after the
            // check that the page's own id is there. The comparison below is therefore strict
            // about the other families but not about the marketing content.
            expected.insert(marketing.begin(), marketing.end());
            if (c.compact)
            {
                EXPECT_EQ(fresh.getComponent(Ids::Overlay::tessalyMarketing), editor->marketingTabPanel.get());
            }
            else
            {
                expected.insert(Ids::Overlay::tessalyCloseBtn);
            }
        }
        // Equality of the whole sets catches an id too many as well as one missing, such as a tab
        // bar id registered in the wide layout.
        EXPECT_EQ(idsUnder(fresh, editorFamilies), expected) << c.name;

        // The hosted panels joined too; the chooser of this build has no pathway cards.
        for (const auto& id : {Ids::navigation, Ids::Pathway::panel, Ids::tessalyPanel})
            EXPECT_TRUE(fresh.hasTarget(id)) << c.name << " " << id;
        // The demonstration panel may not exist, and then its id must not be registered either.
        EXPECT_EQ(fresh.hasTarget(Ids::Demo::panel), editor->demonstrationPanel != nullptr) << c.name;
        EXPECT_FALSE(fresh.hasTarget(Ids::Pathway::accuracyBtn)) << c.name;
        EXPECT_FALSE(fresh.hasTarget(Ids::Pathway::quickValueBtn)) << c.name;

        // Where the shown targets sit, relative to the editor.
        const auto at = [&](const juce::String& id) { return fresh.getBounds(id, editor.get()); };
        EXPECT_EQ(at(Ids::editor), editor->getLocalBounds()) << c.name;
        const auto layout =
            OnboardingEditor::computeLayout(c.width, c.height, c.compact, 44, 34); // the safe-area strips' heights
        if (c.compact)
        {
            // The back and menu targets have no component of their own: both are bound to the
            // whole bar and so have its bounds.
            for (const auto& id : {Ids::compactTopBar, Ids::Compact::back, Ids::Compact::hamburger})
                EXPECT_EQ(at(id), layout.topBar) << c.name << " " << id;
            EXPECT_EQ(at(TyIds::productTabBar),
                      editor->productTabBar->tabBar.getBoundsInParent() + layout.tabBar.getPosition())
                << c.name;
            EXPECT_TRUE(layout.tabBar.contains(at(TyIds::Button::productTabAccount))) << c.name;
            // The selected tab is reported as a number, not as a name.
            EXPECT_EQ(fresh.getValue(TyIds::productTabBarSelected), juce::var(c.tab)) << c.name;
        }
        else
        {
            EXPECT_EQ(at(Ids::navigation), layout.navigation) << c.name;
        }
        if (c.tab == TYTabBarComponent::Account && c.compact)
        {
            // The same ids belong to different components in the two layouts: the editor's own
            // page here, the overlay in the wide layout. The descriptions tell the two apart.
            EXPECT_EQ(fresh.getComponent(Ids::Overlay::tessalyAccount), editor->accountContentView.get());
            EXPECT_EQ(fresh.getTargetInfo(Ids::Overlay::tessalyProductAccountView)["description"].toString(),
                      "Tessaly product account content shown in compact onboarding.");
            EXPECT_EQ(fresh.getTargetInfo(Ids::Overlay::tessalyProductAccountTopBar)["description"].toString(),
                      "Tessaly product account top bar shown in compact onboarding.");
        }
        if (c.tab == TYTabBarComponent::Account && !c.compact)
        {
            EXPECT_EQ(fresh.getComponent(Ids::Overlay::tessalyAccount), editor->accountOverlay.get());
            EXPECT_EQ(fresh.getTargetInfo(Ids::Overlay::tessalyProductAccountView)["description"].toString(),
                      "Tessaly product account content shown inside the onboarding overlay.");
        }
        if (c.dialog != nullptr && juce::String(c.dialog) == "notification")
        {
            // Centred at 400 by 200 in the 960 by 840 editor: (960 - 400) / 2 = 280 and (840 -
            // 200) / 2 = 320.
            EXPECT_EQ(at(Ids::Dialog::notificationDialog), juce::Rectangle<int>(280, 320, 400, 200));
        }
    }
}

TEST_F(OnboardingEditorTargetsTest, TheEditorsOwnTargetsCarryTheirKindsAndSentences)
{
    auto editor = makeEditor(true, 390, 760);
    editor->registerDemoTargets(registry);
    // The tab targets are bound to the inner bar and its tab anchors, not to the container that
    // the editor lays out.
    auto& bar = editor->productTabBar->tabBar;
    struct Row
    {
        juce::String id;
        const char* type;
        juce::Component* component;
        const char* description;
    };
    // The sentences are compared word for word, so a change of wording in the editor has to be
    // made here as well.
    const std::vector<Row> rows{
        {Ids::editor, "panel", editor.get(),
         "Top-level onboarding editor that owns navigation, setup, Tessaly hearing testing, and post-demo onboarding "
         "surfaces."},
        {Ids::Compact::back, "button", editor->compactTopBar.get(), "Go back from the compact onboarding top bar."},
        {Ids::Compact::hamburger, "button", editor->compactTopBar.get(),
         "Open compact onboarding navigation from the top bar hamburger button."},
        {TyIds::productTabBar, "panel", &bar,
         "Tessaly product tab selector for hearing tests, marketing, and account views."},
        {TyIds::productTabBarSelected, "state", &bar, "Selected Tessaly product tab state."},
        {TyIds::Button::productTabHearingTests, "button", &bar.getTabAnchor(0),
         "Switch the Tessaly product tab bar to Hearing Tests."},
        {TyIds::Button::productTabMarketing, "button", &bar.getTabAnchor(1),
         "Switch the Tessaly product tab bar to Marketing."},
        {TyIds::Button::productTabAccount, "button", &bar.getTabAnchor(2),
         "Switch the Tessaly product tab bar to Account."},
    };
    for (const auto& row : rows)
    {
        const auto info = registry.getTargetInfo(row.id);
        EXPECT_EQ(info["type"].toString(), row.type) << row.id;
        EXPECT_EQ(info["description"].toString(), row.description) << row.id;
        EXPECT_EQ(registry.getComponent(row.id), row.component) << row.id;
    }
    // The four state targets stand for the flow and not for something on the screen, so they have
    // neither a component nor a description.
    for (const auto* id : Ids::State::allIds)
    {
        const auto info = registry.getTargetInfo(*id);
        EXPECT_EQ(info["type"].toString(), "state") << *id;
        EXPECT_TRUE(info["description"].toString().isEmpty()) << *id;
        EXPECT_EQ(registry.getComponent(*id), nullptr) << *id;
    }

    // The bar's buttons reach the editor: its back and menu actions, and a tab switch.
    int backs = 0;
    // Replaces the editor's own back action with a counter. The trigger is seen to read the
    // callback when it fires, not when the target was registered.
    editor->compactTopBar->onBack = [&backs] { ++backs; };
    EXPECT_TRUE(registry.trigger(Ids::Compact::back));
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(registry.trigger(Ids::Compact::hamburger));
    EXPECT_TRUE(editor->isDrawerOpen());
    // The value is passed as text, and the target has to turn "2" into the index of the account
    // tab.
    registry.setValue(TyIds::productTabBarSelected, juce::var("2"));
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::Account);
}

TEST_F(OnboardingEditorTargetsTest, ASecondRegistrationBindsEachIdOnceToTheNewComponentsAndAGoneEditorLeavesNoOps)
{
    auto first = makeEditor(true, 390, 760);
    first->registerDemoTargets(registry);
    // The list after one registration is the measure for the later ones: a repeated id would make
    // it longer.
    const auto idsAfterFirst = registry.getTargetIds();
    first->registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetIds(), idsAfterFirst) << "the same ids again, none twice";

    // Both editors are alive on the same processor from here on, so a target still bound to the
    // first one would show up as a move of the wrong machine.
    auto second = makeEditor(true, 390, 760);
    second->registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetIds(), idsAfterFirst);
    // A sample from the editor itself and from its hosted panels, since these are registered by
    // different objects and each has to rebind its own ids.
    const std::vector<std::pair<juce::String, juce::Component*>> bound{
        {Ids::editor, second.get()},
        {Ids::compactTopBar, second->compactTopBar.get()},
        {TyIds::productTabBarSelected, &second->productTabBar->tabBar},
        {Ids::PostDemo::panel, second->postDemoChoicePanel.get()},
        {Ids::navigation, second->navigationPanel.get()},
        {Ids::Pathway::panel, second->pathwaySelector.get()}};
    for (const auto& [id, component] : bound)
        EXPECT_EQ(registry.getComponent(id), component) << id;

    // The state targets drive the second editor only.
    registry.setValue(Ids::State::phase, "results");
    EXPECT_EQ(second->getStateMachine().currentPhase, Machine::TestResults);
    EXPECT_EQ(first->getStateMachine().currentPhase, Machine::HearingTestSetup);

    // The ids stay in the registry after this, so what follows tests the bound functions: the
    // getters give a void value, the setters do nothing and the triggers report false.
    second.reset();
    EXPECT_TRUE(registry.getValue(Ids::State::phase).isVoid());
    EXPECT_TRUE(registry.getValue(Ids::State::demoStep).isVoid());
    for (const auto* id : Ids::State::allIds)
        registry.setValue(*id, "confirm");
    EXPECT_TRUE(registry.getValue(TyIds::productTabBarSelected).isVoid());
    EXPECT_FALSE(registry.trigger(Ids::Compact::back));
    EXPECT_FALSE(registry.trigger(TyIds::Button::productTabAccount));
    EXPECT_EQ(first->getStateMachine().currentPhase, Machine::HearingTestSetup);
    EXPECT_EQ(first->demoConfirmDialog, nullptr);
}

TEST_F(OnboardingEditorTargetsTest, ThePhaseTargetClampsNumbersReadsNamesAndSetsThePathwayOfThePhase)
{
    // The start values are plain numbers that are cast to the machine's enums, and pathwayAfter is
    // compared with the machine's field afterwards.
    struct Case
    {
        juce::var value;
        int startPhase, startPathway, startStep;
        std::vector<juce::String> calls;
        juce::String readAfter;
        int pathwayAfter;
    };
    // Numbers are cut to whole ones and held within 0 to 9: 12 becomes 9, -3 becomes 0 and 4.7
    // becomes 4. Names match without regard to case, spaces, hyphens and underscores, so "
    // sound-check " is SoundCheck. Phases that belong to a pathway set it before the phase is
    // announced: "Post Demo" starts on pathway 1 and gives "pathway 2", then "phase 7". SoundCheck
    // and BetaRegistration leave the pathway as it was.
    const std::vector<Case> cases{
        // Phase 9 leaves the onboarding, which lands on the pathway chooser without a pathway.
        {12, 1, 2, 0, {"phase 9", "pathway 0", "phase 1"}, "PathwaySelection", Machine::None},
        {-3, 1, 2, 0, {"phase 0"}, "BetaRegistration", Machine::QuickValue},
        {4.7, 1, 0, 0, {"pathway 1", "phase 4"}, "HearingTestActive", Machine::MoreAccurate},
        {juce::var("Post Demo"), 1, 1, 0, {"pathway 2", "phase 7"}, "PostDemoChoice", Machine::QuickValue},
        {juce::var("results"), 1, 0, 0, {"pathway 1", "phase 5"}, "TestResults", Machine::MoreAccurate},
        {juce::var("HEARING_TEST_SETUP"), 6, 3, 0, {"pathway 1", "phase 3"}, "HearingTestSetup", Machine::MoreAccurate},
        {juce::var(" sound-check "), 1, 2, 0, {"phase 2"}, "SoundCheck", Machine::QuickValue},
        {juce::var("explorer"), 1, 0, 0, {"pathway 3", "phase 8"}, "ExplorerExplainer", Machine::Explorer},
        // An unknown name applies the current phase again and clears the demo step.
        {juce::var("nowhere"), 6, 3, 2, {"pathway 3", "phase 6"}, "Demonstration", Machine::Explorer},
    };
    for (const auto& c : cases)
    {
        auto editor = makeEditor(false, 960, 840);
        editor->registerDemoTargets(registry);
        auto& machine = editor->getStateMachine();
        // Writing the fields directly announces nothing, so the starting point can be any
        // combination, even one that the flow itself would not reach.
        machine.pathway = static_cast<Machine::Pathway>(c.startPathway);
        machine.currentPhase = static_cast<Machine::Phase>(c.startPhase);
        machine.demoStep = static_cast<Machine::DemoStep>(c.startStep);
        // As no handler ran for the fields above, the view has to be brought into line with them
        // by hand.
        editor->updateVisiblePanel();
        // With 4.7 the hearing-test panel is made anew, and registers at once.
        const bool panelRemade = c.value.isDouble();
        // Without the panel, the move to phase 4 has to build a new one, which is then expected in
        // the registry without another call to registerDemoTargets.
        if (panelRemade)
            editor->tessalyPanel.reset();
        // Drops the ids bound to the old panel, so that finding one later means the new panel
        // registered itself.
        registry.unregisterByPrefix("onboarding.tessalyPanel");
        calls.clear();
        // Wrapped last, after the starting state is set, so the log holds only what the target
        // causes.
        recordCallbacks(*editor);

        registry.setValue(Ids::State::phase, c.value);
        // Compares the order as well as the content. A pathway announced after its phase would
        // fail here, even if the final state were right.
        EXPECT_EQ(calls, c.calls) << c.value.toString();
        EXPECT_EQ(value(Ids::State::phase), c.readAfter) << c.value.toString();
        EXPECT_EQ(machine.pathway, c.pathwayAfter) << c.value.toString();
        // Holds for the last case too, which starts at step 2: the step goes back to the
        // introduction although the phase stays the same.
        EXPECT_EQ(value(Ids::State::demoStep), "Introduction") << c.value.toString();
        if (panelRemade)
        {
            ASSERT_NE(editor->tessalyPanel, nullptr);
            EXPECT_EQ(registry.getComponent(Ids::tessalyPanel), editor->tessalyPanel.get());
        }
        // The registry is shared by the cases, so the editor's entries are taken out before the
        // next one registers.
        registry.unregisterByPrefix("onboarding.");
    }
}

TEST_F(OnboardingEditorTargetsTest, TheDemoStepTargetEntersTheDemonstrationAndOnlyTheAudioStepMovesOn)
{
    struct Case
    {
        juce::var value;
        int startPhase;
        std::vector<juce::String> calls;
        const char* stepAfter;
    };
    // Whatever the start phase, the target first sets the explorer pathway and enters the
    // demonstration, which puts the step at the introduction. The spellings of the audio step then
    // move on by one, to "step 1". "Rating" and the number 2 do not pick a step: both stay at the
    // introduction.
    const std::vector<Case> cases{
        {juce::var("audio"), 3, {"pathway 3", "phase 6", "step 1"}, "BeforeAfter"},
        {juce::var("BeforeAfter"), 8, {"pathway 3", "phase 6", "step 1"}, "BeforeAfter"},
        {juce::var("before-after"), 1, {"pathway 3", "phase 6", "step 1"}, "BeforeAfter"},
        {juce::var("Rating"), 3, {"pathway 3", "phase 6"}, "Introduction"},
        {juce::var(2), 6, {"pathway 3", "phase 6"}, "Introduction"},
    };
    for (const auto& c : cases)
    {
        auto editor = makeEditor(false, 960, 840);
        editor->registerDemoTargets(registry);
        auto& machine = editor->getStateMachine();
        // Set without an announcement, so the recorded calls begin with the target's own.
        machine.currentPhase = static_cast<Machine::Phase>(c.startPhase);
        calls.clear();
        recordCallbacks(*editor);

        registry.setValue(Ids::State::demoStep, c.value);
        EXPECT_EQ(calls, c.calls) << c.value.toString();
        EXPECT_EQ(value(Ids::State::phase), "Demonstration") << c.value.toString();
        EXPECT_EQ(machine.pathway, Machine::Explorer) << c.value.toString();
        EXPECT_EQ(value(Ids::State::demoStep), c.stepAfter) << c.value.toString();
        // The panel may be missing, and then the flow state alone is checked.
        if (editor->demonstrationPanel != nullptr)
        {
            EXPECT_EQ(editor->getVisiblePhasePanel(), editor->demonstrationPanel.get()) << c.value.toString();
        }
    }

    // When the phase handler has already moved the step on, the audio step leaves the demonstration.
    auto editor = makeEditor(false, 960, 840);
    editor->registerDemoTargets(registry);
    auto& machine = editor->getStateMachine();
    // Copied before it is replaced, so the editor still reacts to the phase and the change of step
    // comes after its reaction.
    auto handler = machine.onPhaseChanged;
    machine.onPhaseChanged = [&machine, handler](Machine::Phase phase) {
        handler(phase);
        if (phase == Machine::Demonstration)
            machine.demoStep = Machine::Rating;
    };
    registry.setValue(Ids::State::demoStep, "audio");
    EXPECT_EQ(value(Ids::State::phase), "ExplorerExplainer");
}

TEST_F(OnboardingEditorTargetsTest, TheOverlayTargetClosesTheOverlaysThenSelectsATabUnlessATestLocksThem)
{
    auto editor = makeEditor(false, 960, 840);
    editor->registerDemoTargets(registry);
    EXPECT_EQ(value(Ids::State::overlay), "none");

    // The name is matched like the phase names, without regard to case and spaces.
    registry.setValue(Ids::State::overlay, "Tessaly Account");
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::Account);
    EXPECT_TRUE(editor->accountOverlay->isShownState());
    EXPECT_EQ(registry.getComponent(Ids::Overlay::tessalyAccount), editor->accountOverlay.get())
        << "the surface on show registers";
    EXPECT_EQ(value(Ids::State::overlay), "none") << "the getter never reflects the view";

    registry.setValue(Ids::State::overlay, "marketing");
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::Marketing);
    EXPECT_TRUE(editor->marketingOverlay->isShownState());
    // Going from one overlay to another closes the first, so two are not shown at once.
    EXPECT_FALSE(editor->accountOverlay->isShownState());

    // The ids from the steps above are removed first; what is found afterwards could only have
    // come from the closing.
    registry.unregisterByPrefix("onboarding.overlay.");
    registry.setValue(Ids::State::overlay, "none");
    EXPECT_FALSE(editor->marketingOverlay->isShownState());
    EXPECT_TRUE(idsUnder(registry, {"onboarding.overlay."}).empty()) << "closing registers nothing";

    // During a locked hearing test the overlays close and no tab is taken. (An overlay that is still
    // sliding out is still visible and would register again.)
    ASSERT_TRUE(pumpUntil([&editor] { return !editor->marketingOverlay->isVisible(); }, 2000));
    editor->selectTessalyProductTab(TYTabBarComponent::HearingTests);
    editor->getStateMachine().jumpToPhase(Machine::HearingTestActive);
    // Calling an empty std::function throws, so the callback is checked before it is used.
    ASSERT_TRUE(editor->tessalyPanel->onSetupStarted);
    editor->tessalyPanel->onSetupStarted();
    // The phase and the started setup are the preparation; this makes sure the lock is really on,
    // or the checks below would say nothing about it.
    ASSERT_TRUE(editor->areProductTabsLocked());
    registry.setValue(Ids::State::overlay, "marketing");
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::HearingTests);
    EXPECT_FALSE(editor->marketingOverlay->isShownState());
    EXPECT_TRUE(idsUnder(registry, {"onboarding.overlay."}).empty());
}

TEST_F(OnboardingEditorTargetsTest, TheDialogTargetHoldsAtMostOneDialogSizedToTheEditor)
{
    struct Size
    {
        int width, height;
        juce::Rectangle<int> sample, notification;
    };
    // The sample card has a smallest size of 160 by 120, even when the editor is smaller. Centred
    // in 100 by 100, it starts at (100 - 160) / 2 = -30 and (100 - 120) / 2 = -10 and sticks out.
    // The notice shrinks instead and keeps 16 pixels on each side: 100 - 32 = 68. In 1000 by 800
    // both have their full size and are centred: (1000 - 450) / 2 = 275 and (1000 - 400) / 2 =
    // 300.
    for (const auto& s : std::vector<Size>{{100, 100, {-30, -10, 160, 120}, {16, 16, 68, 68}},
                                           {1000, 800, {275, 270, 450, 260}, {300, 300, 400, 200}}})
    {
        auto editor = makeEditor(false, s.width, s.height);
        editor->registerDemoTargets(registry);
        registry.setValue(Ids::State::dialog, "Sample");
        ASSERT_NE(editor->demoSampleDownloadDialog, nullptr);
        // A SafePointer turns null when its component is destroyed. It can therefore tell that the
        // card is really gone, not just released by the editor's member.
        const juce::Component::SafePointer<SampleDownloadDialog> card(editor->demoSampleDownloadDialog.get());
        EXPECT_EQ(card->getParentComponent(), editor.get());
        EXPECT_EQ(card->getBounds(), s.sample) << s.width;
        // The last child is the front one in JUCE, so the dialog covers the panels.
        EXPECT_EQ(editor->getChildren().getLast(), card.getComponent()) << "in front";
        EXPECT_EQ(registry.getComponent(Ids::Dialog::sampleDownload), card.getComponent());

        registry.setValue(Ids::State::dialog, "notification");
        EXPECT_EQ(editor->demoSampleDownloadDialog, nullptr);
        EXPECT_EQ(card, nullptr) << "the offer closed first";
        ASSERT_NE(editor->demoNotificationDialog, nullptr);
        EXPECT_EQ(editor->demoNotificationDialog->getBounds(), s.notification) << s.width;
        EXPECT_EQ(editor->getChildren().getLast(), editor->demoNotificationDialog.get());
        EXPECT_EQ(editor->demoNotificationDialog->getTitle(), "Demo Notification");
        EXPECT_EQ(registry.getComponent(Ids::Dialog::notificationDialog), editor->demoNotificationDialog.get());
        EXPECT_EQ(registry.getTargetInfo(Ids::Dialog::notificationDialog)["description"].toString(),
                  "Notification dialog used within onboarding and Tessaly flows.");
    }

    auto editor = makeEditor(false, 960, 840);
    editor->registerDemoTargets(registry);
    // Counts the confirm dialogs among the editor's children. The member alone could not show an
    // older dialog that was replaced but is still attached.
    const auto confirmDialogs = [&editor] {
        int n = 0;
        for (auto* child : editor->getChildren())
            n += dynamic_cast<TYCustomConfirmDialog*>(child) != nullptr ? 1 : 0;
        return n;
    };
    registry.setValue(Ids::State::dialog, "confirm");
    // Setting the same value again is not ignored: the open dialog is closed and a new one takes
    // its place.
    registry.setValue(Ids::State::dialog, "CONFIRM");
    ASSERT_NE(editor->demoConfirmDialog, nullptr);
    EXPECT_EQ(confirmDialogs(), 1) << "the second call replaced the first";
    EXPECT_EQ(editor->demoConfirmDialog->getTitle(), "Demo Confirmation");
    EXPECT_EQ(editor->demoConfirmDialog->getMessage(), "This confirmation dialog is opened by the demo script.");
    EXPECT_EQ(editor->demoConfirmDialog->getConfirmButton().getButtonText(), localised("common_ok"));
    EXPECT_EQ(editor->demoConfirmDialog->getCancelButton().getButtonText(), localised("common_cancel"));
    // Centred at 450 by 250: (960 - 450) / 2 = 255 and (840 - 250) / 2 = 295.
    EXPECT_EQ(editor->demoConfirmDialog->getBounds(), juce::Rectangle<int>(255, 295, 450, 250));
    EXPECT_EQ(registry.getComponent(Ids::Dialog::confirmDialogOkBtn), &editor->demoConfirmDialog->getConfirmButton());
    EXPECT_EQ(registry.getTargetInfo(Ids::Dialog::confirmDialog)["description"].toString(),
              "Confirmation dialog used within onboarding and Tessaly flows.");

    // An answer detaches the dialog and a later turn destroys it; the getter reads "none" throughout.
    EXPECT_TRUE(registry.trigger(Ids::Dialog::confirmDialogCancelBtn));
    // The state's getter does not report which dialog is open, so a script cannot wait on it for a
    // dialog to close.
    EXPECT_EQ(value(Ids::State::dialog), "none");
    // The answer comes from inside the dialog's own button callback, where destroying the dialog
    // would take away the object that is still running. The destruction is left to the message
    // loop, so the test has to pump until the member is empty.
    ASSERT_TRUE(pumpUntil([&editor] { return editor->demoConfirmDialog == nullptr; }, 1000));
    EXPECT_EQ(confirmDialogs(), 0);

    // The notice's OK closes it the same way; a name outside the table only closes.
    registry.setValue(Ids::State::dialog, "notification");
    // This click is posted as well, so the wait below covers both the click and the closing that
    // follows it.
    editor->demoNotificationDialog->getOkButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&editor] { return editor->demoNotificationDialog == nullptr; }, 1000));
    registry.setValue(Ids::State::dialog, "sample");
    // Closing comes before the name is looked up, so "none" needs no dialog of its own.
    registry.setValue(Ids::State::dialog, "none");
    EXPECT_EQ(editor->demoSampleDownloadDialog, nullptr);
    EXPECT_EQ(confirmDialogs(), 0);
}

TEST_F(OnboardingEditorTargetsTest, AnAnsweredDialogsLateCloseLeavesANewerDialogOpen)
{
    auto editor = makeEditor(false, 960, 840);
    editor->registerDemoTargets(registry);
    registry.setValue(Ids::State::dialog, "confirm");
    editor->demoConfirmDialog->onResult(true); // detached at once; its answer and close are posted
    // Opened before the message loop has run, so the first dialog's posted close is still waiting
    // when the second one takes over the member.
    registry.setValue(Ids::State::dialog, "confirm");
    auto* newer = editor->demoConfirmDialog.get();
    ASSERT_NE(newer, nullptr);
    // Long enough for the posted answer and close to run. They have to recognise that the member
    // now holds another dialog, and leave it alone.
    pumpFor(30);
    EXPECT_EQ(editor->demoConfirmDialog.get(), newer);
    // Being attached is checked apart from the member, since a stray close could detach the dialog
    // without clearing the pointer.
    EXPECT_EQ(newer->getParentComponent(), editor.get());
}

TEST_F(OnboardingEditorTargetsTest, TheCompactAudioSettingsSheetRegistersUnderTheViewsIdsWhileItShows)
{
    auto editor = makeEditor(true, 390, 760);
    editor->registerDemoTargets(registry);
    EXPECT_TRUE(idsUnder(registry, {"onboarding.audioSettings."}).empty()) << "hidden: not registered";

    // Shown after the registration, it joins at once.
    editor->toggleCompactAudioSettings();
    auto& sheet = *editor->audioSettingsPanel;
    ASSERT_TRUE(sheet.isVisible());
    EXPECT_EQ(registry.getComponent(Ids::audioSettingsDialog), &sheet);
    EXPECT_EQ(registry.getComponent(Ids::audioSettingsViewport), &sheet.getViewport());
    EXPECT_EQ(registry.getComponent(Ids::Nav::audioSettingsMuteInput), &sheet.muteInputToggle);
    EXPECT_EQ(registry.getComponent(Ids::audioSettingsDeviceSelector), sheet.getDeviceSelector());
    for (const auto& id : {Ids::Nav::audioSettingsOutputDevice, Ids::Nav::audioSettingsInputDevice,
                           Ids::Nav::audioSettingsSampleRate, Ids::Nav::audioSettingsBufferSize})
    {
        // A chooser that has no component of its own may be bound to the sheet, so either the
        // sheet or something inside it is accepted; a component elsewhere in the editor is not.
        auto* chooser = registry.getComponent(id);
        ASSERT_NE(chooser, nullptr) << id;
        EXPECT_TRUE(chooser == &sheet || sheet.isParentOf(chooser)) << id;
    }
    // Kept for the comparison after the second registration. The loop below checks that none of
    // these ids leads to the close button.
    const auto closeIds = idsUnder(registry, {"onboarding.audioSettings."});
    for (const auto& id : closeIds)
        EXPECT_NE(registry.getComponent(id), &sheet.getCloseButton()) << "the view names no close button";

    // A later registration of the view while the sheet shows binds the same ids to it again.
    registry.unregisterByPrefix("onboarding.");
    editor->registerDemoTargets(registry);
    EXPECT_EQ(idsUnder(registry, {"onboarding.audioSettings."}), closeIds);
    EXPECT_EQ(registry.getComponent(Ids::audioSettingsDialog), &sheet);
}
} // namespace

namespace
{
using namespace tessaly::test;
using namespace tessaly::test::editor;

// The factory of the onboarding view is set statically. It has to be installed before a test opens
// the top-level editor, and is emptied in the destructor so that tests after this one do not get
// this view.
class OnboardingInMasterEditorTest : public EditorFixture
{
protected:
    OnboardingInMasterEditorTest() { OnboardingEditorView::install(); }
    ~OnboardingInMasterEditorTest() override { OnboardingView::setFactory({}); }
};

TEST_F(OnboardingInMasterEditorTest, TheTopLevelEditorRegistersTheOnboardingViewOnEveryEntry)
{
    auto& e = open();
    // The top-level editor hands out the general view type. The cast proves that the installed
    // factory made it, and gives access to the onboarding editor inside.
    auto* view = dynamic_cast<OnboardingEditorView*>(e.getOnboardingView());
    ASSERT_NE(view, nullptr);
    auto& registry = *e.getTargetRegistry();
    EXPECT_EQ(registry.getComponent(Ids::editor), &view->editor);
    EXPECT_EQ(registry.getValue(Ids::State::phase).toString(), "HearingTestSetup");

    // Leaving drops the view's families; coming back registers them again.
    e.performViewSwitch(MasterEditor::ActiveView::Tessaly);
    // One id bound to a component and one state id without any are checked, because both kinds
    // have to go when the view is left.
    EXPECT_FALSE(registry.hasTarget(Ids::editor));
    EXPECT_FALSE(registry.hasTarget(Ids::State::phase));
    e.performViewSwitch(MasterEditor::ActiveView::Onboarding);
    // The view made at the start is compared again, so switching back shows the same object and
    // its flow state is kept.
    EXPECT_EQ(registry.getComponent(Ids::editor), &view->editor);
    // Setting a value shows that the targets registered on the return work on the live machine and
    // are not just listed.
    registry.setValue(Ids::State::phase, "postdemo");
    EXPECT_EQ(view->editor.getStateMachine().currentPhase, Machine::PostDemoChoice);
}
} // namespace
