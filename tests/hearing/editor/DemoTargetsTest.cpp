// The hearing-test editor's demonstration targets: what each registration finds shown, the three
// states, the navigation triggers, and the compact and flow-panel variants.

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/HorizontalButton.h"

#include <thread>

namespace
{
using namespace enginetest;
namespace T = OnboardingDemoTargetIds::Tessaly;

// Given to make as the parent, this puts the editor in a compact setting; the tests of the wide
// layout use a plain component instead.
struct CompactHost : juce::Component, CompactLayoutProvider
{
    bool isCompactMode() const override { return true; }
};

class EditorTargets : public EngineFixture
{
public:
    EditorTargets() { LocaleManager::getInstance().loadLocale("en"); }
    // The editor refers to the base fixture's processor and keeps a pointer to the registry, so it
    // has to go before both.
    ~EditorTargets() override { editor.reset(); }

    // The fixture owns the editor, not the parent. The parent is a local of the test body and is
    // destroyed first, which only detaches the editor from it. The returned reference stays valid
    // until the next call replaces the editor.
    TessalyEditor& make(juce::Component& parent, int w, int h)
    {
        parent.setSize(w, h);
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        parent.addAndMakeVisible(*editor);
        editor->setBounds(0, 0, w, h);
        editor->resized();
        return *editor;
    }

    /** The target's spotlight area and the component's visible area, both in editor coordinates. */
    void expectBoundsOf(const juce::String& id, juce::Component& component)
    {
        ASSERT_TRUE(registry.hasTarget(id)) << id;
        EXPECT_EQ(registry.getComponent(id), &component) << id;
        // A component's bounds are relative to its parent, so the conversion starts from there.
        // The intersection cuts off what lies outside the editor, such as the part of a scrolled
        // panel below its edge.
        const auto expected = editor->getLocalArea(component.getParentComponent(), component.getBounds())
                                  .getIntersection(editor->getLocalBounds());
        EXPECT_EQ(registry.getBounds(id, editor.get()), expected) << id;
    }

    TargetRegistry registry{nullptr};
    std::unique_ptr<TessalyEditor> editor;
};

TEST_F(EditorTargets, TheWideHomeRegistersWhatItShowsWithTheirBounds)
{
    juce::Component window;
    auto& e = make(window, 960, 840);
    e.registerDemoTargets(registry);
    EXPECT_EQ(e.demoTargetRegistry, &registry);

    expectBoundsOf(T::editor, e);
    expectBoundsOf(T::topNav, *e.topNavigation);
    expectBoundsOf(T::topBar, *e.topBar);
    expectBoundsOf(T::homeTests, *e.homeViewport);
    // Only the component is compared here, as a panel scrolled out of view has no useful spotlight
    // area to check.
    EXPECT_EQ(registry.getComponent(T::resultsPanel), e.resultsPanel.get()) << "scrolled out, still registered";
    expectBoundsOf(T::Button::openPlugin, e.topNavigation->openPluginButton);
    expectBoundsOf(T::Button::flow, e.topNavigation->takeNewTestButton);
    expectBoundsOf(T::Button::tyAudioSettings, e.topBar->audioSettingsButton);
    EXPECT_EQ(registry.getComponent(T::Button::compactNewTest), e.compactNavTakeNewTestButton.get());
    EXPECT_EQ(registry.getComponent(T::Button::compactBack), e.compactNavReturnHomeButton.get());
    EXPECT_TRUE(registry.hasTarget(T::Info::howItWorks));
    EXPECT_TRUE(registry.hasTarget(T::testsList)) << "the saved-test list registers its own";

    for (const auto* id : {&T::combinedFlow, &T::Button::flowAction, &T::panelRouter})
        EXPECT_FALSE(registry.hasTarget(*id)) << *id << ": hidden at home";
    EXPECT_FALSE(registry.hasTarget(T::editor + ".errorDialog"));

    // The read-only view state.
    EXPECT_EQ(static_cast<int>(registry.getValue(T::State::testViewState)), 1);
    // Writing 3 must have no effect: the home view stays at 1.
    registry.setValue(T::State::testViewState, 3);
    EXPECT_EQ(e.viewState, 1);

    // The navigation triggers raise the row's callbacks without clicking its buttons.
    int takeNewTest = 0;
    e.topNavigation->onTakeNewTestClicked = [&] { ++takeNewTest; };
    // Compared again after the trigger, because a simulated click could also flip the button,
    // while the trigger should only raise the callback.
    const bool toggled = e.topNavigation->takeNewTestButton.getToggleState();
    EXPECT_TRUE(registry.trigger(T::Button::flow));
    EXPECT_EQ(takeNewTest, 1);
    EXPECT_EQ(e.topNavigation->takeNewTestButton.getToggleState(), toggled);
    e.topNavigation->onResultsClicked = nullptr;
    registry.trigger(T::Button::results); // an empty callback does nothing
}

TEST_F(EditorTargets, TheRouteAndSectionStatesNormaliseWhatTheyAreGiven)
{
    CompactHost host;
    auto& e = make(host, 390, 844);
    e.registerDemoTargets(registry);

    struct Case
    {
        const char* written;
        const char* route;
        int viewState;
    };
    // The text is trimmed, put in lower case and cut at the slash, so " Test/Two " becomes "test".
    // "RESULT" is accepted for "results", which shares view state 2 with the test route, and an
    // unknown name falls back to home with view state 1.
    const Case routes[] = {
        {" Test/Two ", "test", 2}, {"RESULT", "results", 2}, {"Home", "home", 1}, {"nowhere", "home", 1}};
    for (const auto& c : routes)
    {
        registry.setValue(T::State::demoRoute, juce::String(c.written));
        EXPECT_EQ(registry.getValue(T::State::demoRoute).toString(), c.route) << c.written;
        EXPECT_EQ(e.viewState, c.viewState) << c.written;
    }

    // Only "tests", after trimming and ignoring case, opens section 1. The other texts tried here,
    // the empty one included, read back as "about" with section 0.
    const std::pair<const char*, const char*> sections[] = {
        {"TESTS", "tests"}, {"about", "about"}, {" tests ", "tests"}, {"", "about"}, {"list", "about"}};
    for (const auto& [written, read] : sections)
    {
        registry.setValue(T::State::compactHomeSection, juce::String(written));
        EXPECT_EQ(registry.getValue(T::State::compactHomeSection).toString(), read) << written;
        EXPECT_EQ(e.compactOpenSection, juce::String(read) == "tests" ? 1 : 0);
    }

    // From another thread the route is posted, never run there.
    std::thread([&e] { e.setDemoRoute("setup"); }).join();
    // The loop above ended on the home route, and the thread has been joined, so a change made
    // directly on it would already show. The route changes only once pumpUntil lets the message
    // loop run.
    EXPECT_EQ(e.currentDemoRoute, "home");
    ASSERT_TRUE(pumpUntil([&e] { return e.currentDemoRoute == "setup"; }));

    // The compact layout's icon buttons are the anchors of the navigation's plug-in and flow
    // buttons once the layout shows them.
    e.applyDemoRoute("home");
    // The layout has to run before the second registration, because the anchor chosen for a target
    // depends on which button is visible at that moment.
    e.resized();
    e.registerDemoTargets(registry);
    ASSERT_TRUE(e.topNavigation->compactOpenPluginButton.isVisible());
    EXPECT_EQ(registry.getComponent(T::Button::openPlugin), &e.topNavigation->compactOpenPluginButton);
    // The return button is not shown in every state of the layout, so its anchor is checked only
    // when it is there.
    if (e.topNavigation->compactReturnButton.isVisible())
    {
        EXPECT_EQ(registry.getComponent(T::Button::flow), &e.topNavigation->compactReturnButton);
    }
}

TEST_F(EditorTargets, AFlowViewAndADialogAreRegisteredOnlyWhileShown)
{
    juce::Component window;
    auto& e = make(window, 960, 840);
    e.registerDemoTargets(registry);

    // A route opened after the registration registers its own view in the kept registry; the
    // flow panel joins at the next registration.
    e.applyDemoRoute("test");
    ASSERT_NE(e.activeTestView, nullptr);
    EXPECT_TRUE(registry.hasTarget(T::Test::panel)) << "the test view's targets";
    EXPECT_FALSE(registry.hasTarget(T::combinedFlow));
    e.resized();
    e.registerDemoTargets(registry);
    expectBoundsOf(T::combinedFlow, *e.flowPanel);
    EXPECT_TRUE(registry.hasTarget(T::Button::flowAction));
    EXPECT_TRUE(registry.trigger(T::Button::flowAction)); // raises nothing visible
    EXPECT_EQ(e.viewState, 2);

    // The home route registers the home again: the test view is gone, its entries are dead.
    e.applyDemoRoute("home");
    EXPECT_EQ(e.activeTestView, nullptr);
    // Nothing was unregistered by hand: once its component is destroyed, an entry no longer counts
    // as a target.
    EXPECT_FALSE(registry.hasTarget(T::Test::panel));
    EXPECT_TRUE(registry.hasTarget(T::resultsPanel));

    e.errorDialog = TYCustomErrorDialog::show(&e, "Title", "Message", {}, -1, -1);
    // The dialog opened after the last registration, so it takes a new one to add the dialog and
    // its close button.
    e.registerDemoTargets(registry);
    expectBoundsOf(T::editor + ".errorDialog", *e.errorDialog);
    EXPECT_TRUE(registry.hasTarget(T::editor + ".errorDialog.closeBtn"));
    e.errorDialog.reset();
    EXPECT_FALSE(registry.hasTarget(T::editor + ".errorDialog")) << "a destroyed dialog leaves a dead entry";
}
} // namespace
