// The target registry over the real processor's trees and a component tree: which entries are
// usable, where a target is on screen, how values are read, written and fired, and how the
// listener's settings are saved, restored and reset.

#include "tests/support/XErrorHandling.h"
#include "tests/ui/demo/DemoTestSupport.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
using tessaly::test::DemoBench;
using VtsSource = RegisteredTarget::VtsSource;

// Adds no members of its own. gtest builds a new fixture object for every TEST_F, so registered
// entries, recorded states and parameter values start afresh in each test below.
class TargetRegistryTest : public DemoBench
{};

// Registers the same id "t" again on each row, which needs no clean-up in between because a new
// registration replaces the earlier entry. The id list, the info object and hasTarget must give
// the same answer about usability.
TEST_F(TargetRegistryTest, AnEntryIsUsableWithALiveComponentAGetterOrAParameterBinding)
{
    // One way of filling an entry and the answer expected. An empty parameter with VtsSource::None
    // means no binding at all.
    struct Case
    {
        const char* what;
        bool component, deleteComponent, getter;
        const char* parameter;
        VtsSource source;
        bool usable;
    };
    // Usability asks whether a parameter id and a source are both given, not whether the tree
    // holds that parameter: "no_such_parameter" still counts, while "demoOutputGain" without a
    // source does not.
    const Case cases[] = {
        {"live component", true, false, false, "", VtsSource::None, true},
        {"deleted component", true, true, false, "", VtsSource::None, false},
        {"deleted component with getter", true, true, true, "", VtsSource::None, true},
        {"getter only", false, false, true, "", VtsSource::None, true},
        {"parameter binding", false, false, false, "demoOutputGain", VtsSource::Main, true},
        {"parameter binding to a tree without it", false, false, false, "no_such_parameter", VtsSource::Crossfeed,
         true},
        {"parameter id without source", false, false, false, "demoOutputGain", VtsSource::None, false},
        {"nothing", false, false, false, "", VtsSource::None, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Owned by a unique_ptr so that a row can destroy it while its entry stays registered.
        // Rows without a component still create one but leave it out of the entry.
        auto component = std::make_unique<juce::Component>();
        page.addAndMakeVisible(*component);
        component->setBounds(10, 10, 20, 20);
        RegisteredTarget target;
        if (c.component)
            target.component = component.get();
        if (c.getter)
            target.getter = [] { return juce::var(7); };
        target.vtsParamId = c.parameter;
        target.vtsSource = c.source;
        registry.registerTarget("t", target);
        // Destroyed after registration and without telling the registry, so the entry itself has
        // to notice that its component is gone.
        if (c.deleteComponent)
            component.reset();

        EXPECT_EQ(registry.hasTarget("t"), c.usable);
        EXPECT_EQ(registry.getTargetIds().contains("t"), c.usable);
        EXPECT_EQ(registry.getTargetInfo("t").isObject(), c.usable);
        // A usable entry need not have a component: with the getter, the deleted-component row
        // stays usable while getComponent returns null.
        EXPECT_EQ(registry.getComponent("t") != nullptr, c.usable && c.component && !c.deleteComponent);
        // The area depends on the component alone. Entries that have just a getter or a parameter
        // binding are usable, yet their bounds are empty.
        EXPECT_EQ(registry.getBounds("t", nullptr).isEmpty(), !c.component || c.deleteComponent);
    }
    // An id that was not registered is answered with false by the write and the trigger, so a
    // caller can tell it from a successful call.
    EXPECT_FALSE(registry.hasTarget("never.registered"));
    EXPECT_FALSE(registry.setValue("never.registered", 1));
    EXPECT_FALSE(registry.trigger("never.registered"));
}

TEST_F(TargetRegistryTest, RegisteringAgainReplacesTheWholeEntry)
{
    // Fills the fields that the checks after the second registration look at, so that a value
    // surviving from this entry would show up there.
    RegisteredTarget first;
    first.component = &buttonA;
    first.trigger = [this] { ++triggers["first"]; };
    first.getter = [] { return juce::var(1); };
    first.setter = [](const juce::var&) {};
    first.description = "first";
    first.vtsParamId = "demoOutputGain";
    first.vtsSource = VtsSource::Main;
    first.boundsProvider = [] { return juce::Rectangle<int>(0, 0, 5, 5); };
    registry.registerTarget("x", first);

    // Gives a component and nothing else. The trigger, getter, description and parameter binding
    // of the first entry must all vanish rather than be merged in.
    registry.registerSpotlightOnly("x", &buttonB);
    const auto info = registry.getTargetInfo("x");
    EXPECT_EQ(info["type"].toString(), "panel");
    EXPECT_FALSE((bool) info["actionable"]);
    EXPECT_FALSE((bool) info["vtsBacked"]);
    EXPECT_FALSE(info.hasProperty("description"));
    EXPECT_FALSE(info.hasProperty("currentValue"));
    EXPECT_FALSE(registry.trigger("x"));
    // The button is a direct child of the page, so its area there equals its own bounds, (300,
    // 100, 80, 30). The old provider would have narrowed it to 5 by 5.
    EXPECT_EQ(registry.getBounds("x", &page), buttonB.getBounds()); // no bounds provider either
    // The refused trigger must not have run the old callback on the way to returning false.
    EXPECT_EQ(triggers["first"], 0);

    // The helpers replace too: a button then a panel under one id loses the trigger.
    LegacyDemoRegistration::registerButton(
        registry, "y", &buttonA, [this] { ++triggers["y"]; }, "one");
    LegacyDemoRegistration::registerPanel(registry, "y", &panel, "two");
    EXPECT_FALSE(registry.trigger("y"));
    EXPECT_EQ(registry.getTargetInfo("y")["description"].toString(), "two");

    // A null component leaves an existing entry alone, except for a parameter control.
    OnboardingDemoRegistration::registerPanel(registry, "y", nullptr, "three");
    MobileDemoRegistration::registerSemantic(registry, "y", nullptr, "three");
    OnboardingDemoRegistration::registerButton(registry, "y", nullptr, {}, "three");
    LegacyDemoRegistration::registerGetSet(registry, "y", nullptr, {}, {}, "three", "slider");
    EXPECT_EQ(registry.getTargetInfo("y")["description"].toString(), "two");
    // The binding alone keeps this entry usable, so a null component is accepted here and the
    // panel registered as "two" is replaced, its component and description included.
    MobileDemoRegistration::registerVtsControl(registry, "y", nullptr, Param::demoOutputGain, "", "slider");
    EXPECT_EQ(registry.getComponent("y"), nullptr);
    EXPECT_TRUE(registry.hasTarget("y"));
    EXPECT_TRUE(registry.getBounds("y", nullptr).isEmpty());
    EXPECT_FALSE(registry.getTargetInfo("y").hasProperty("description")); // an empty description stays out

    OnboardingDemoRegistration::registerSemantic(registry, "z", &panel, "area");
    EXPECT_EQ(registry.getTargetInfo("z")["type"].toString(), "semantic");
    // An empty setter is accepted: a state target that can be read but has no way to be written
    // still gets the type "state".
    MobileDemoRegistration::registerState(registry, "s", [] { return juce::var("v"); }, {});
    EXPECT_EQ(registry.getTargetInfo("s")["type"].toString(), "state");

    registry.unregisterByPrefix("button.");
    EXPECT_FALSE(registry.hasTarget("button.a"));
    EXPECT_TRUE(registry.hasTarget("panel.a"));
    // The empty prefix matches every id, so this call clears the registry.
    registry.unregisterByPrefix("");
    EXPECT_TRUE(registry.getTargetIds().isEmpty());
}

// Each part places one target in its own container and compares its visible area in page
// coordinates, with the numbers chosen so that the result can be worked out by hand.
TEST_F(TargetRegistryTest, BoundsFollowTransformsAndAreEmptyWhenScrolledOutOrClippedAway)
{
    // Through a transform: a scaled container doubles the child's area.
    juce::Component scaled, child;
    page.addAndMakeVisible(scaled);
    scaled.setBounds(0, 0, 200, 200);
    // The container sits at the page's origin, so scaling moves it nowhere and doubles the child's
    // position and size: (10, 20, 30, 40) becomes (20, 40, 60, 80).
    scaled.setTransform(juce::AffineTransform::scale(2.0f));
    scaled.addAndMakeVisible(child);
    child.setBounds(10, 20, 30, 40);
    registry.registerSpotlightOnly("t.scaled", &child);
    EXPECT_EQ(registry.getBounds("t.scaled", &page), juce::Rectangle<int>(20, 40, 60, 80));

    // A bounds provider narrows the area to one row.
    RegisteredTarget row;
    row.component = &panel;
    // The provider's rectangle is in the component's own coordinates. The panel stands at (50,
    // 300), so a row at y 50 ends up at y 350 on the page.
    row.boundsProvider = [] { return juce::Rectangle<int>(0, 50, 400, 20); };
    registry.registerTarget("t.row", row);
    EXPECT_EQ(registry.getBounds("t.row", &page), juce::Rectangle<int>(50, 350, 400, 20));

    // A list row in a viewport: visible, then scrolled out.
    juce::Viewport viewport;
    juce::Component content, item;
    page.addAndMakeVisible(viewport);
    viewport.setBounds(500, 0, 200, 100);
    // Without scroll bars the whole 200 by 100 view shows content, so the widths expected below
    // need no allowance for them.
    viewport.setScrollBarsShown(false, false);
    content.setSize(200, 1000);
    content.addAndMakeVisible(item);
    item.setBounds(0, 20, 200, 30);
    // Passing false leaves ownership of the content here. It lives on the stack, and the viewport
    // must not delete it.
    viewport.setViewedComponent(&content, false);
    registry.registerSpotlightOnly("t.item", &item);
    EXPECT_EQ(registry.getBounds("t.item", &page), juce::Rectangle<int>(500, 20, 200, 30));
    // The item spans y 20 to 50 of the content. Scrolled by 60 it lies at -40 to -10, wholly above
    // the view.
    viewport.setViewPosition(0, 60);
    EXPECT_TRUE(registry.getBounds("t.item", &page).isEmpty());
    // Scrolled by 35 the item spans -15 to 15, so 15 of its 30 pixels remain and the area starts
    // at the viewport's top edge.
    viewport.setViewPosition(0, 35); // half out: clipped to what shows
    EXPECT_EQ(registry.getBounds("t.item", &page), juce::Rectangle<int>(500, 0, 200, 15));

    // Clipped to zero width by a parent; a zero-sized target.
    juce::Component narrow, wide;
    page.addAndMakeVisible(narrow);
    narrow.setBounds(10, 550, 50, 20);
    narrow.addAndMakeVisible(wide);
    // The child starts at x 50, exactly where its 50 wide parent ends. Touching edges leave no
    // overlap, so the area is empty.
    wide.setBounds(50, 0, 30, 20);
    registry.registerSpotlightOnly("t.clipped", &wide);
    EXPECT_TRUE(registry.getBounds("t.clipped", &page).isEmpty());
    // Ten pixels, from x 40 to 50, now lie inside the parent. With the parent at x 10 they begin
    // at x 50 on the page.
    wide.setBounds(40, 0, 30, 20);
    EXPECT_EQ(registry.getBounds("t.clipped", &page), juce::Rectangle<int>(50, 550, 10, 20));
    // The position is inside the parent this time, so the empty result comes from the target's own
    // zero width and not from clipping.
    wide.setBounds(0, 0, 0, 20);
    EXPECT_TRUE(registry.getBounds("t.clipped", &page).isEmpty());

    // Relative to a child of the page rather than the page itself.
    EXPECT_EQ(registry.getBounds("button.a", &panel), juce::Rectangle<int>(50, -200, 80, 30));
}

// The two windows share no parent, so the conversion has to go through screen coordinates. If both
// opened where asked, the control would be at (720, 230) on screen and at (620, 130) seen from the
// editor window.
TEST_F(TargetRegistryTest, BoundsOfATargetInASecondWindowAreRelativeToTheCallersWindow)
{
    // Comes before addToDesktop because real native windows are created from there on. A failure
    // ends the test before one is opened.
    ASSERT_TRUE(tessaly::test::letXErrorsPassAsInAnApplication());
    juce::Component editorWindow, dialogWindow, control;
    editorWindow.setBounds(100, 100, 400, 300);
    dialogWindow.setBounds(700, 200, 300, 200);
    dialogWindow.addAndMakeVisible(control);
    control.setBounds(20, 30, 50, 25);
    editorWindow.addToDesktop(0);
    dialogWindow.addToDesktop(0);
    editorWindow.setVisible(true);
    dialogWindow.setVisible(true);
    registry.registerSpotlightOnly("t.dialog", &control);

    // A null reference component asks for screen coordinates.
    const auto screen = registry.getBounds("t.dialog", nullptr);
    // The position is read back instead of reusing (700, 200), because a window manager may place
    // a window elsewhere than requested.
    const auto dialogOnScreen = dialogWindow.getScreenPosition();
    EXPECT_EQ(screen, juce::Rectangle<int>(dialogOnScreen.x + 20, dialogOnScreen.y + 30, 50, 25));
    const auto editorOnScreen = editorWindow.getScreenPosition();
    EXPECT_EQ(registry.getBounds("t.dialog", &editorWindow), screen - editorOnScreen);
}

// Covers the order of precedence for writes: a button's trigger or a setter is used where one is
// given, and the bound parameter is written directly when there are no callbacks.
TEST_F(TargetRegistryTest, AButtonBoundToAParameterIsSwitchedByItsTriggerNotByAWrite)
{
    auto& macro = mainParameter("macro_enabled");
    RegisteredTarget toggle;
    toggle.component = &buttonA;
    toggle.vtsParamId = "macro_enabled";
    toggle.vtsSource = VtsSource::Main;
    toggle.type = "button";
    // Flips the parameter and counts the call. A direct write could reach the same parameter
    // value, so the count is what shows which path setValue took.
    toggle.trigger = [&] {
        macro.setValueNotifyingHost(macro.getValue() < 0.5f ? 1.0f : 0.0f);
        ++triggers["toggle"];
    };
    registry.registerTarget("toggle.macro", toggle);

    // Starts switched on. Writing 1 then asks for the present state: it succeeds without a
    // trigger, which would have switched the parameter off.
    macro.setValueNotifyingHost(1.0f);
    EXPECT_TRUE(registry.setValue("toggle.macro", 1));
    EXPECT_EQ(triggers["toggle"], 0);
    // Zero differs from the present state, so the trigger runs once and takes the parameter from 1
    // to 0. The later write of false finds it off already and leaves the count at 1.
    EXPECT_TRUE(registry.setValue("toggle.macro", 0));
    EXPECT_EQ(triggers["toggle"], 1);
    EXPECT_EQ(macro.getValue(), 0.0f);
    EXPECT_TRUE(registry.setValue("toggle.macro", false));
    EXPECT_EQ(triggers["toggle"], 1);

    // A slider with a setter: the setter wins over the parameter, for writes and reads.
    setReal("demoOutputGain", -3.0f);
    RegisteredTarget slider;
    slider.component = &buttonB;
    slider.vtsParamId = "demoOutputGain";
    slider.vtsSource = VtsSource::Main;
    // Returns a text that the parameter could not produce, so a read that bypassed the getter
    // would be noticed.
    slider.getter = [] { return juce::var("from getter"); };
    slider.setter = [this](const juce::var& v) { states["slider"] = v; };
    registry.registerTarget("control.gain", slider);
    // The value lands in the states map, and the parameter stays at the -3 set above.
    EXPECT_TRUE(registry.setValue("control.gain", -10.0));
    EXPECT_DOUBLE_EQ(realValue("demoOutputGain"), -3.0);
    EXPECT_EQ(states["slider"], juce::var(-10.0));
    EXPECT_EQ(registry.getValue("control.gain").toString(), "from getter");

    // Without callbacks the parameter is written and flipped in real units.
    addParameter("control.plainGain", "demoOutputGain");
    EXPECT_TRUE(registry.setValue("control.plainGain", -12.5));
    // Compared with a tolerance because the value goes through the parameter's normalised float
    // form and back.
    EXPECT_NEAR(realValue("demoOutputGain"), -12.5, 1e-4);
    addParameter("toggle.plainMacro", "macro_enabled");
    macro.setValueNotifyingHost(0.5f);
    EXPECT_TRUE(registry.trigger("toggle.plainMacro")); // exactly 0.5 flips to 0
    EXPECT_EQ(macro.getValue(), 0.0f);
    EXPECT_TRUE(registry.trigger("toggle.plainMacro"));
    EXPECT_EQ(macro.getValue(), 1.0f);
    // The entry counts as registered, but there is no parameter behind it. Writing and triggering
    // report false, and reading gives a void value instead of some default.
    addParameter("control.missing", "no_such_parameter");
    EXPECT_FALSE(registry.setValue("control.missing", 1));
    EXPECT_FALSE(registry.trigger("control.missing"));
    EXPECT_TRUE(registry.getValue("control.missing").isVoid());
}

// The info object carries plain values such as -6 in a range of -20 to 0, not the parameter's
// normalised 0 to 1 form.
TEST_F(TargetRegistryTest, TargetInfoReportsRealUnits)
{
    setReal("demoOutputGain", -6.0f);
    LegacyDemoRegistration::registerVtsControl(registry, "control.gain", &buttonA, Param::demoOutputGain,
                                               "Output gain of the demo player", "slider");
    const auto info = registry.getTargetInfo("control.gain");
    EXPECT_EQ(info["id"].toString(), "control.gain");
    EXPECT_EQ(info["type"].toString(), "slider");
    EXPECT_TRUE((bool) info["actionable"]);
    EXPECT_TRUE((bool) info["vtsBacked"]);
    EXPECT_EQ(info["vtsParamId"].toString(), "demoOutputGain");
    EXPECT_EQ(info["description"].toString(), "Output gain of the demo player");
    EXPECT_NEAR((double) info["currentValue"], -6.0, 1e-4);
    EXPECT_DOUBLE_EQ((double) info["min"], -20.0);
    EXPECT_DOUBLE_EQ((double) info["max"], 0.0);

    LegacyDemoRegistration::registerPanel(registry, "panel.x", &panel, "The panel");
    const auto panelInfo = registry.getTargetInfo("panel.x");
    // Compares the full list in its order. Members that don't apply, such as currentValue, min and
    // max, are left out instead of being present with an empty value.
    EXPECT_EQ(tessaly::test::propertyNames(panelInfo),
              juce::StringArray({"id", "type", "actionable", "vtsBacked", "description"}));
    EXPECT_FALSE((bool) panelInfo["actionable"]);

    // Bound to a tree that lacks the parameter: backed, but neither actionable nor ranged.
    addParameter("control.elsewhere", "demoOutputGain", nullptr, VtsSource::Crossfeed);
    const auto elsewhere = registry.getTargetInfo("control.elsewhere");
    EXPECT_TRUE((bool) elsewhere["vtsBacked"]);
    EXPECT_FALSE((bool) elsewhere["actionable"]);
    EXPECT_FALSE(elsewhere.hasProperty("min"));
}

// Saves, changes and restores parameters of two trees, a state target and several tree properties.
// For the preserved properties, the value at the time of the restore wins over the saved one.
TEST_F(TargetRegistryTest, SnapshotsKeepThePreservedPropertiesAndRestoreOnce)
{
    auto& state = processor.getMainTree().state;
    const auto& preserved = TargetRegistry::preservedMainProperties();
    // The size and both ends are checked, so adding or dropping a name, or changing the first or
    // last, has to be a deliberate change here too.
    ASSERT_EQ(preserved.size(), 15u);
    EXPECT_STREQ(preserved.front(), "player_playlist_index");
    EXPECT_STREQ(preserved.back(), "ui_editor_nav_collapsed_advanced");

    addState("state.volumeScreen", "before");
    setReal("demoOutputGain", -4.0f);
    auto* hearing = processor.getConvolutionTree()->getParameter("htMode");
    ASSERT_NE(hearing, nullptr);
    hearing->setValueNotifyingHost(0.0f);
    // Sets up the cases told apart later: two preserved properties that exist when saving, one
    // that does not, and "my_other_property", which is not preserved and so returns to its saved
    // value.
    state.setProperty("core_engine", 1, nullptr);
    state.setProperty("graph_layout_full", "saved", nullptr);
    state.removeProperty("cf_simple_pin", nullptr);
    state.setProperty("my_other_property", "saved", nullptr);

    registry.saveUserState("first");
    // Differs from the -4 set before the first capture, so the -1 found after restoring proves
    // that the later capture is the one in use.
    setReal("demoOutputGain", -1.0f);
    registry.saveUserState("first"); // replaces: the second capture counts
    EXPECT_TRUE(registry.hasSnapshot("first"));

    // The walkthrough changes everything.
    setReal("demoOutputGain", -15.0f);
    hearing->setValueNotifyingHost(1.0f);
    states["state.volumeScreen"] = "during";
    state.setProperty("core_engine", 0, nullptr);       // present before and now: keeps 0
    state.removeProperty("graph_layout_full", nullptr); // present before, absent now: stays absent
    state.setProperty("cf_simple_pin", true, nullptr);  // absent before, present now: keeps true
    state.setProperty("my_other_property", "changed", nullptr);

    registry.restoreUserState("first");
    EXPECT_NEAR(realValue("demoOutputGain"), -1.0, 1e-4);
    EXPECT_EQ(hearing->getValue(), 0.0f);
    EXPECT_EQ(states["state.volumeScreen"].toString(), "before");
    auto& restored = processor.getMainTree().state;
    EXPECT_EQ((int) restored.getProperty("core_engine"), 0);
    EXPECT_FALSE(restored.hasProperty("graph_layout_full"));
    EXPECT_TRUE((bool) restored.getProperty("cf_simple_pin"));
    EXPECT_EQ(restored.getProperty("my_other_property").toString(), "saved");
    // Restoring uses up the snapshot, which is why the second restore below leaves -9 and "later"
    // untouched.
    EXPECT_FALSE(registry.hasSnapshot("first"));

    // At most once.
    setReal("demoOutputGain", -9.0f);
    states["state.volumeScreen"] = "later";
    registry.restoreUserState("first");
    EXPECT_NEAR(realValue("demoOutputGain"), -9.0, 1e-4);
    EXPECT_EQ(states["state.volumeScreen"].toString(), "later");

    // A state target with a live component is never captured.
    int written = 0;
    LegacyDemoRegistration::registerGetSet(
        registry, "control.live", &buttonA, [] { return juce::var(1); }, [&written](const juce::var&) { ++written; },
        "", "slider");
    registry.saveUserState("second");
    registry.restoreUserState("second");
    EXPECT_EQ(written, 0);

    registry.saveUserState("third");
    // Dropping a snapshot writes nothing back. The restore that follows finds none under that
    // name, and the state stays "kept".
    registry.discardUserState("third");
    EXPECT_FALSE(registry.hasSnapshot("third"));
    states["state.volumeScreen"] = "kept";
    registry.restoreUserState("third");
    EXPECT_EQ(states["state.volumeScreen"].toString(), "kept");
}

// Resets from the same starting values under several views and checks that the editor mode stays
// at 2 while the gain returns to 0.
TEST_F(TargetRegistryTest, TheBaselineResetSparesTheEditorModeAndTurnsMacrosOnWhereTheViewNeedsThem)
{
    struct Case
    {
        const char* view;
        // A void value means that the essentials target is not registered for this row, which
        // differs from a target that reports false.
        juce::var essentials;
        bool macroOn;
    };
    // In the main view the outcome follows the essentials value: 1 turns macros on, while 0.5 and
    // a missing target leave them off. The Simple view needs no essentials target.
    const Case cases[] = {
        {"Simple", {}, true}, {"main", {}, false}, {"main", 1, true}, {"main", 0.5, false}, {"onboarding", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.view) + " " + c.essentials.toString());
        states[LegacyDemoTargetIds::State::activeView] = c.view;
        // Removes what the previous row registered. Otherwise a row without an essentials value
        // would still read the old one.
        registry.unregisterByPrefix(LegacyDemoTargetIds::State::essentialsPanelVisible);
        if (!c.essentials.isVoid())
            addState(LegacyDemoTargetIds::State::essentialsPanelVisible, c.essentials);

        setReal("editor_mode", 2.0f);
        setReal("demoOutputGain", -7.0f);
        // Switched off again on every row, because an earlier row may have left macros on and the
        // check below would then prove nothing.
        mainParameter("macro_enabled").setValueNotifyingHost(0.0f);
        auto* hearing = processor.getConvolutionTree()->getParameter("htMode");
        hearing->setValueNotifyingHost(0.0f);

        registry.resetToBaseline();
        EXPECT_DOUBLE_EQ(realValue("editor_mode"), 2.0);
        EXPECT_DOUBLE_EQ(realValue("demoOutputGain"), 0.0);
        // Compared with the parameter's own default, so the check holds whatever that default is.
        EXPECT_EQ(hearing->getValue(), hearing->getDefaultValue());
        EXPECT_EQ(mainParameter("macro_enabled").getValue() > 0.5f, c.macroOn);
    }
}
} // namespace
