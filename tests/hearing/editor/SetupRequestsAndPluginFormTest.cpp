// The host's one-shot requests for the next setup (applied once, first match only, then cleared),
// and the editor inside a plug-in host: no audio-settings text button, a test view that follows
// its layout provider instead of being forced compact.

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace enginetest;

// Opens setups and test views on a real TessalyEditor in a 960 by 840 window and reads the
// resulting state straight from its views. A test calls make() before openSetup(), which navigates
// with the editor already built. Requests and embedding are plain fields on the editor, set before
// the navigation that reads them. The last test also replaces the fixture's processor, which the
// editor refers to, so there the old editor has to go first.
class HostRequests : public EngineFixture
{
public:
    HostRequests()
    {
        LocaleManager::getInstance().loadLocale("en");
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        window.setSize(960, 840);
    }
    ~HostRequests() override { editor.reset(); }

    TessalyEditor& make()
    {
        // On a repeated call the new editor is built before the assignment destroys the old one,
        // so both exist for a moment.
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.addAndMakeVisible(*editor);
        editor->setBounds(window.getLocalBounds());
        editor->resized();
        return *editor;
    }

    /** A setup opened through the navigation; its view. */
    GettingSetupFlowView& openSetup()
    {
        editor->handleNavigationToSetup();
        auto* view = dynamic_cast<GettingSetupFlowView*>(editor->flowPanel->content.get());
        EXPECT_NE(view, nullptr);
        return *view;
    }

    juce::Component window;
    std::unique_ptr<TessalyEditor> editor;
};

TEST_F(HostRequests, EachRequestIsAppliedToOneSetupInItsOrderAndThenCleared)
{
    auto& e = make();
    // All three are pending together, so the table below shows their precedence as well as their
    // effect: one navigation uses up one request.
    e.pendingUserHeadphoneId = "hp-7";
    e.pendingExpressChecklist = true;
    e.pendingExpressPathSelection = true;

    struct Step
    {
        const char* applied;
        const char* headphone;
        bool express;
        int quickStep;
        bool checklistLeft;
        bool expressLeft;
    };
    // The last two columns are the editor's flags after the step. Row two, for example, opens the
    // express path at quick step 1, clears the checklist flag and leaves the express flag for row
    // three, which gives the same path at step 0.
    const Step steps[] = {
        {"the headphone", "hp-7", false, 0, true, true},
        {"the express checklist", "", true, 1, false, true},
        {"the express path", "", true, 0, false, false},
        {"nothing", "", false, 0, false, false},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.applied);
        auto& view = openSetup();
        EXPECT_EQ(view.pendingUserHeadphoneUuid, s.headphone);
        EXPECT_EQ(view.expressPathSelected, s.express);
        EXPECT_EQ(view.quickSetupStep, s.quickStep);
        EXPECT_FALSE(view.pathSelectionCard.isVisible());
        // Needs no column: the first setup takes the id, so it is empty from the first row on.
        EXPECT_TRUE(e.pendingUserHeadphoneId.isEmpty());
        EXPECT_EQ(e.pendingExpressChecklist, s.checklistLeft);
        EXPECT_EQ(e.pendingExpressPathSelection, s.expressLeft);
    }
}

TEST_F(HostRequests, EmbeddedWithoutARequestTheSetupTakesThePreferredPath)
{
    auto& e = make();
    e.embeddedInOnboarding = true;
    // The order matters for the check after the loop: it ends with the express path preferred, so
    // a route that followed the preference would show expressPathSelected as true.
    for (const bool calibrated : {true, false})
    {
        SCOPED_TRACE(calibrated ? "calibrated" : "express");
        e.preferCalibratedPath = calibrated;
        auto& view = openSetup();
        EXPECT_EQ(view.expressPathSelected, !calibrated);
        EXPECT_FALSE(view.pathSelectionCard.isVisible());
    }
    // The demonstration route never chooses a path by itself.
    e.applyDemoRoute("setup");
    auto* routed = dynamic_cast<GettingSetupFlowView*>(e.flowPanel->content.get());
    ASSERT_NE(routed, nullptr);
    EXPECT_FALSE(routed->expressPathSelected);
}

TEST_F(HostRequests, InsideAPluginHostTheBarHasNoTextButtonAndTheTestViewIsNotForcedCompact)
{
    struct Case
    {
        const char* what;
        juce::AudioProcessor::WrapperType wrapper;
        bool plugin;
    };
    const Case cases[] = {
        {"standalone", juce::AudioProcessor::wrapperType_Standalone, false},
        {"VST3", juce::AudioProcessor::wrapperType_VST3, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The editor holds a reference to the processor that makeProcessor() is about to replace.
        editor.reset();
        // JUCE's AudioProcessor constructor picks this type up, so it is set just before the
        // processor is built and put back to undefined right after, or later processors would
        // inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin(c.wrapper);
        makeProcessor();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ(processor->wrapperType, c.wrapper);

        auto& e = make();
        EXPECT_EQ(e.pluginDeliverable, c.plugin);
        EXPECT_EQ(e.topBar->audioSettingsButton.getParentComponent() == e.topBar.get(), !c.plugin);
        EXPECT_EQ(e.topBar->settingsIconButton->isVisible(), false) << "the wide bar shows no gear";

        TargetRegistry registry(nullptr);
        e.registerDemoTargets(registry);
        // The same target id must lead to the audio settings in both forms: the text button in the
        // standalone, the gear in the plug-in, even though the gear is hidden at this width.
        juce::Component* anchor = c.plugin ? static_cast<juce::Component*>(e.topBar->settingsIconButton.get())
                                           : &e.topBar->audioSettingsButton;
        EXPECT_EQ(registry.getComponent(OnboardingDemoTargetIds::Tessaly::Button::tyAudioSettings), anchor);
        int opening = 0;
        e.topBar->onAudioSettingsOpening = [&] { ++opening; };
        registry.trigger(OnboardingDemoTargetIds::Tessaly::Button::tyAudioSettings);
        EXPECT_EQ(opening, 1);

        // Embedded in a wide window: the standalone test view is forced compact, the plug-in's
        // follows the (wide) layout around it.
        e.embeddedInOnboarding = true;
        e.handleNavigationToTest();
        ASSERT_NE(e.activeTestView, nullptr);
        // With the same 960 px window and embedding, only the wrapper type differs: standalone
        // gives true, VST3 false.
        EXPECT_EQ(e.activeTestView->isCompactPanel(), !c.plugin);
        e.applyDemoRoute("test");
        EXPECT_EQ(e.activeTestView->isCompactPanel(), !c.plugin) << "the route builds it the same way";
        e.applyDemoRoute("home");
    }
}
} // namespace
