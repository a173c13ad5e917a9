// The profile controls' overlay (dismiss layer and browser over the top-level component), their
// demonstration targets, and the convolution panel's 31 targets with absent parts, and its
// profile reload.

#include "processor/ProcessorModels.h"
#include "tests/hearing/browser/BrowserFixture.h"

#include "hearing/browser/ConvolutionPanel.h"
#include "hearing/browser/ProfileControlsPanel.h"
#include "processor/ConvolutionProcessor.h"
#include "ui/demo/DemoTargetHost.h"
#include "ui/demo/TargetRegistry.h"

#include <set>

using namespace browsertest;

namespace
{
// Counts direct children only, and counts derived types too. That is enough here, since the layer
// and the browser are both placed straight on the root.
template <typename Type>
int childrenOfType(juce::Component& parent)
{
    int count = 0;
    for (auto* child : parent.getChildren())
        count += dynamic_cast<Type*>(child) != nullptr ? 1 : 0;
    return count;
}

/** A top-level view that offers a registry, as the top-level editor does. */
struct HostRoot : juce::Component, DemoTargetHost
{
    // Null unless a test sets it, so by default the host offers no registry and the overlay has to
    // open without one.
    TargetRegistry* registry = nullptr;
    // Handed out by the getter from the start, but a child of the root only once a test adds it.
    juce::Component overlay;
    TargetRegistry* getDemoTargetRegistry() override { return registry; }
    juce::Component* getDemoOverlayComponent() override { return &overlay; }
};

// Puts the profile controls two levels down, inside a holder that covers only part of the root. An
// overlay that stopped at the holder instead of climbing to the top-level component would get the
// wrong parent and bounds.
class OverlayFixture : public BrowserFixture
{
protected:
    OverlayFixture()
    {
        root.setSize(1200, 800);
        root.setVisible(true);
        root.addAndMakeVisible(holder);
        holder.setBounds(20, 20, 400, 300);
        controls = std::make_unique<ProfileControlsPanel>(processor->models());
        holder.addAndMakeVisible(*controls);
        controls->setBounds(0, 0, 400, 120);
    }

    // The controls go first, while the root and holder they sit in still exist and before the base
    // destructor drops the processor whose models they were given.
    ~OverlayFixture() override { controls.reset(); }

    /** Opens the overlay and lets the browser slide in on the injected clock. */
    void open()
    {
        controls->openProfileBrowserOverlay(0);
        auto* browser = controls->getBrowser();
        ASSERT_NE(browser, nullptr);
        // The clock can be set only now, since the first opening is what creates the browser.
        browser->setClock([this] { return now; });
        // The first tick takes the start time from the injected clock and the second, 300 ms
        // later, ends the slide: 5000 and 5300 on the first opening. The clock keeps its new value
        // for the steps that follow.
        browser->timerCallback();
        now += 300;
        browser->timerCallback();
    }

    juce::int64 now = 5000;
    HostRoot root;
    juce::Component holder;
    std::unique_ptr<ProfileControlsPanel> controls;
};
} // namespace

TEST_F(OverlayFixture, OpenCloseAndTheDismissLayer)
{
    open();
    auto* browser = controls->getBrowser();
    auto* layer = controls->getDismissLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParentComponent(), &root);
    EXPECT_EQ(layer->getBounds(), root.getLocalBounds());
    EXPECT_EQ(browser->getParentComponent(), &root);
    EXPECT_TRUE(browser->shown);
    // The browser sits against the right and bottom edges of the 1200 by 800 root: 1200 - 1000 =
    // 200 across, and 800 - 40 = 760 high.
    EXPECT_EQ(browser->getBounds(), juce::Rectangle<int>(200, 40, 1000, 760));
    // A higher child index lies in front and is hit first. With the order reversed the layer would
    // swallow the clicks meant for the browser.
    EXPECT_GT(root.getIndexOfChildComponent(browser), root.getIndexOfChildComponent(layer));

    // A click inside the browser reaches the browser; anywhere else the layer takes it.
    EXPECT_TRUE(browser->isParentOf(root.getComponentAt(600, 300)) || root.getComponentAt(600, 300) == browser);
    // The browser starts at x = 200, so x = 100 is outside it and only the layer can answer there.
    EXPECT_EQ(root.getComponentAt(100, 500), layer);

    // Opening again leaves one layer and one browser.
    controls->openProfileBrowserOverlay(1);
    EXPECT_EQ(childrenOfType<ProfileControlsPanel::OverlayDismissLayer>(root), 1);
    EXPECT_EQ(childrenOfType<HearingProfileBrowserPanel>(root), 1);
    EXPECT_EQ(controls->getBrowser(), browser);

    // The state target reads 0 as soon as closing starts; the slide-out then detaches the browser.
    TargetRegistry registry(&processor->models().parameters);
    // Registered by hand, because the root offers no registry in this test.
    controls->registerDemoTargets(registry);
    EXPECT_EQ(static_cast<double>(registry.getValue("state.convolution.profileBrowserVisible")), 1.0);
    // The controls let go of the layer during this call, so the layer pointer must not be used
    // after it.
    layer->mouseUp(mouseAt(*layer, {100, 500}, {}));
    EXPECT_EQ(controls->getDismissLayer(), nullptr);
    EXPECT_EQ(static_cast<double>(registry.getValue("state.convolution.profileBrowserVisible")), 0.0);
    EXPECT_EQ(browser->getParentComponent(), &root) << "still sliding out";
    now += 300;
    // Sliding out counts from the moment of closing and needs no first tick to start it, so one
    // tick 300 ms later both ends it and detaches the browser.
    browser->timerCallback();
    EXPECT_EQ(browser->getParentComponent(), nullptr);
    EXPECT_FALSE(browser->isVisible());

    // The setter opens and closes.
    registry.setValue("state.convolution.profileBrowserVisible", 1.0);
    // Closing only hid and detached the browser. The same object comes back, so what was set on
    // it, such as the clock, is still there.
    EXPECT_EQ(controls->getBrowser(), browser) << "kept between openings";
    EXPECT_EQ(browser->getParentComponent(), &root);
    registry.setValue("state.convolution.profileBrowserVisible", 0.0);
    EXPECT_FALSE(browser->shown);
}

TEST_F(OverlayFixture, HooksAndABrowserDestroyedElsewhere)
{
    std::vector<int> slots;
    // With this hook set, opening passes the slot on and builds nothing itself.
    controls->onOpenBrowserRequested = [&](int slot) { slots.push_back(slot); };
    controls->openProfileBrowserOverlay(1);
    EXPECT_EQ(slots, std::vector<int>{1});
    EXPECT_EQ(controls->getBrowser(), nullptr) << "the owner took over: nothing created";
    EXPECT_EQ(controls->getDismissLayer(), nullptr);
    // Cleared so that open() below builds the browser again; the hook also refers to the local
    // slots, which end with this test.
    controls->onOpenBrowserRequested = nullptr;

    open();
    // Destroys the browser without telling the controls. Closing must then notice that it is gone,
    // leave the freed object alone and still take the layer down.
    delete controls->getBrowser();
    controls->closeProfileBrowserOverlay();
    EXPECT_EQ(controls->getDismissLayer(), nullptr);
    EXPECT_EQ(childrenOfType<ProfileControlsPanel::OverlayDismissLayer>(root), 0);

    // The host's registry receives the browser's targets on opening, and its overlay stays on top.
    TargetRegistry registry(&processor->models().parameters);
    // Set before opening, because the browser's targets are registered during the opening.
    root.registry = &registry;
    // Added before the layer and the browser, which would therefore land above it. It ends as the
    // last child only if the opening brings it back to the front.
    root.addAndMakeVisible(root.overlay);
    open();
    EXPECT_TRUE(registry.hasTarget("panel.convolution.profileBrowser"));
    EXPECT_TRUE(registry.hasTarget("button.convolution.profileBrowserClose"));
    EXPECT_EQ(root.getIndexOfChildComponent(&root.overlay), root.getNumChildComponents() - 1);
    // Nothing is pumped before the check, so the trigger has to start the closing at once.
    registry.trigger("button.convolution.profileBrowserClose");
    EXPECT_FALSE(controls->getBrowser()->shown);
}

TEST_F(BrowserFixture, ConvolutionPanelTargets)
{
    using Parts = ConvolutionPanel::Parts;
    const std::vector<std::string> graph{"panel.filterGraph", "control.filterGraph.data",
                                         "button.filterGraph.leftChannel", "button.filterGraph.rightChannel"};
    const std::vector<std::string> profile{"toggle.convolution.hearingCorrection",
                                           "toggle.convolution.profileMode",
                                           "control.convolution.htBlend",
                                           "button.convolution.profile0Browse",
                                           "control.convolution.htSubProfile0",
                                           "control.convolution.htSubProfile1",
                                           "state.convolution.profileBrowserVisible"};
    const std::vector<std::string> correction{
        "control.convolution.globCorrUp",        "control.convolution.globCorrDown", "control.convolution.maxCorrDb",
        "control.convolution.maxStereoCorr",     "control.convolution.globLrMono",   "control.convolution.smooth",
        "control.convolution.outlierThresholdDb"};
    const std::vector<std::string> midSide{"control.convolution.msBlend", "control.convolution.msAngle",
                                           "toggle.convolution.msMode"};
    const std::vector<std::string> design{"panel.mbeControls",
                                          "toggle.convolution.sosFilters",
                                          "toggle.convolution.sosFreqSpacing",
                                          "control.convolution.sosOversample",
                                          "toggle.convolution.stdHq",
                                          "control.convolution.mbeSelector",
                                          "control.convolution.firSize",
                                          "control.convolution.stereoMode",
                                          "control.convolution.lowFreqMode"};
    // Starts each expected set with "panel.convolution", the one target that does not depend on a
    // part. With no groups the result is that single id.
    const auto join = [](std::initializer_list<const std::vector<std::string>*> groups) {
        std::set<std::string> all{"panel.convolution"};
        for (const auto* g : groups)
            all.insert(g->begin(), g->end());
        return all;
    };
    struct Case
    {
        const char* label;
        Parts parts;
        std::set<std::string> ids;
    };
    // The flags are filled by position: the first is the graph, the third the correction controls
    // and the fifth the design controls. Reordering the fields of Parts would still compile but
    // change what these cases ask for. An empty Parts{} means every part is present.
    const std::vector<Case> cases{
        {"every part", Parts{}, join({&graph, &profile, &correction, &midSide, &design})},
        {"no part", Parts{false, false, false, false, false}, join({})},
        {"correction controls without the mid/side panel", Parts{false, false, true, false, false},
         join({&correction})},
        {"graph and design only", Parts{true, false, false, false, true}, join({&graph, &design})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ConvolutionPanel panelUnderTest(processor->models(), nullptr, nullptr, c.parts);
        TargetRegistry registry(&processor->models().parameters);
        panelUnderTest.registerDemoTargets(registry);
        const auto ids = registry.getTargetIds();
        std::set<std::string> got;
        for (const auto& id : ids)
            got.insert(id.toStdString());
        // Compares whole sets, so an id registered for an absent part fails just as a missing one
        // does.
        EXPECT_EQ(got, c.ids);
        if (c.parts.designControls)
        {
            // The id begins with "toggle", yet the target is registered as a slider; the type
            // cannot be read off the id.
            EXPECT_EQ(registry.getTargetInfo("toggle.convolution.sosFilters")["type"].toString(), "slider");
            EXPECT_EQ(registry.getTargetInfo("control.convolution.firSize")["vtsParamId"].toString(), "firSize");
        }
        // Registering again refreshes without duplicates.
        panelUnderTest.registerDemoTargets(registry);
        // ids is a copy taken after the first registration, so a second entry for the same target
        // would show as a larger count.
        EXPECT_EQ(registry.getTargetIds().size(), ids.size());
    }
    // 1 + 4 + 7 + 7 + 3 + 9 = 31. An id listed in two groups would merge in the set and bring the
    // sum below that.
    EXPECT_EQ(join({&graph, &profile, &correction, &midSide, &design}).size(), 31u);
}

TEST_F(BrowserFixture, ConvolutionPanelReloadsTheProfiles)
{
    auto* correction = processor->getConvolutionProcessor();
    ASSERT_NE(correction, nullptr);
    int reloads = 0;
    // The handler already installed is kept and called from the counting one, so the processor's
    // usual work after a reload still happens.
    auto previous = correction->onProfilesReloaded;
    correction->onProfilesReloaded = [&, previous] {
        ++reloads;
        // The earlier handler may be empty, and calling an empty std::function throws.
        if (previous)
            previous();
    };
    // A processor but no manager of the panel's own: the processor still reloads and redesigns.
    ConvolutionPanel withProcessor(processor->models(), nullptr, correction, ConvolutionPanel::Parts{});
    withProcessor.requestProfileReloadAndIRUpdate();
    EXPECT_EQ(reloads, 1);
    ConvolutionPanel bare(processor->models(), nullptr, nullptr, ConvolutionPanel::Parts{});
    bare.requestProfileReloadAndIRUpdate();
    EXPECT_EQ(reloads, 1) << "without manager and processor nothing happens";
    // The counting handler refers to a local of this test, while the processor lives on until the
    // fixture is torn down, so it must not stay installed.
    correction->onProfilesReloaded = previous;
}

TEST_F(OverlayFixture, EachProfileControlMovesItsOwnRowAndFollowsIt)
{
    // A control bound to another row, or to none (a guard that finds no parameter), fails here: each
    // row holds a value no other row holds, and then the swapped values.
    using Shown = std::function<float(const juce::RangedAudioParameter&)>; // the control, normalised
    using Move = std::function<void(const juce::RangedAudioParameter&, float normalised)>;
    struct Control
    {
        const char* what;
        ParamId row;
        Shown shown;
        Move move;
        float value; // the first round's, normalised
    };
    const auto toggle = [](HorizontalButton& button) -> std::pair<Shown, Move> {
        return {[&button](const juce::RangedAudioParameter&) { return button.getToggleState() ? 1.0f : 0.0f; },
                [&button](const juce::RangedAudioParameter&, float normalised) {
                    // Notifies synchronously, so the parameter has changed by the time the call
                    // returns; this test never pumps messages.
                    button.setToggleState(normalised > 0.5f, juce::sendNotificationSync);
                }};
    };
    const auto list = [](juce::ComboBox& box) -> std::pair<Shown, Move> {
        // Treats the selected index as the parameter's own value, so the list's items must stand
        // in the order of the parameter's choices.
        return {
            [&box](const juce::RangedAudioParameter& p) { return p.convertTo0to1((float) box.getSelectedItemIndex()); },
            [&box](const juce::RangedAudioParameter& p, float normalised) {
                box.setSelectedItemIndex(juce::roundToInt(p.convertFrom0to1(normalised)), juce::sendNotificationSync);
            }};
    };
    auto& slider = controls->blendSlider;
    // The slider works in the parameter's units, not in 0 to 1, so both directions go through the
    // parameter's range.
    const std::pair<Shown, Move> blend{
        [&slider](const juce::RangedAudioParameter& p) { return p.convertTo0to1((float) slider.getValue()); },
        [&slider](const juce::RangedAudioParameter& p, float normalised) {
            slider.setValue(p.convertFrom0to1(normalised), juce::sendNotificationSync);
        }};
    // The two toggles start at opposite ends, and so do the two profile lists. A pair bound
    // crosswise therefore shows the wrong value in both rounds.
    const std::tuple<const char*, ParamId, std::pair<Shown, Move>, float> table[] = {
        {"correction on", Param::hearingCorrectionEnabled, toggle(controls->hearingCorrectionToggle), 1.0f},
        {"dual profile", Param::htMode, toggle(controls->profileModeToggle), 0.0f},
        {"blend", Param::htBlend, blend, 0.3f},
        {"first profile", Param::htSubProfile0, list(controls->subProfile0), 1.0f},
        {"second profile", Param::htSubProfile1, list(controls->subProfile1), 0.0f},
    };
    std::vector<Control> rows;
    for (const auto& [what, row, sides, value] : table)
        rows.push_back({what, row, sides.first, sides.second, value});

    const auto& parameters = processor->models().parameters;
    for (const bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "swapped" : "first round");
        // The second round mirrors each value, so the blend goes from 0.3 to 0.7 and a switch from
        // 1 to 0. A control that happened to show the right value in one round fails in the other.
        const auto valueOf = [swapped](const Control& c) { return swapped ? 1.0f - c.value : c.value; };
        // Every row is set before the first check, so that a control following a neighbour's row
        // shows the neighbour's value.
        for (const auto& c : rows)
            parameters.handle(c.row).setNormalised(valueOf(c));
        for (const auto& c : rows)
        {
            const auto& parameter = *parameters.handle(c.row).parameter();
            EXPECT_NEAR(c.shown(parameter), parameter.getValue(), 0.02f) << c.what << " follows its row";
        }
        // Each control moves to the mirror of what its row holds now, for the blend 0.3 to 0.7 and
        // in the second round back again. A control that writes nothing leaves its row at the old
        // value and is caught.
        for (const auto& c : rows)
            c.move(*parameters.handle(c.row).parameter(), 1.0f - valueOf(c));
        for (const auto& c : rows)
        {
            const auto& parameter = *parameters.handle(c.row).parameter();
            // A stepped parameter cannot hold every value between 0 and 1. Converting there and
            // back gives the legal value nearest the request, which is what the control can be
            // expected to reach.
            const float reachable = parameter.convertTo0to1(parameter.convertFrom0to1(1.0f - valueOf(c)));
            EXPECT_NEAR(parameter.getValue(), reachable, 0.02f) << c.what << " moves its row";
        }
    }
}
