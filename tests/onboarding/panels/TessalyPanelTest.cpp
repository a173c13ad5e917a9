// The hearing-test host panel: the embedded editor and its bounds, the flags that follow a
// compact parent, and relays that hand on the chosen test and outlive the panel.

#include "onboarding/TessalyPanel.h"

#include "common/OnboardingDemoTargetIds.h"
#include "processor/ProcessorModels.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "common/OutputVolumeHook.h"

namespace
{
using namespace tessaly::test;

/** An editor with the four notifications a full hearing-test editor raises. */
struct NotifyingEditor
{
    // Starts false, so finding it true after connectRelays shows that the connection itself set
    // it.
    bool embeddedInOnboarding = false;
    // All four start empty, and calling an empty std::function throws, so the relay test also
    // fails if connectRelays leaves one unfilled.
    std::function<void()> onSetupStarted, onTestStarted, onResultsShown, onContinueWithTest;
};

class TessalyPanelTest : public OnboardingPanelTest
{
protected:
    // As a fixture member it outlives the panels that the tests create on the stack.
    CompactHost host;
};

TEST_F(TessalyPanelTest, TheEditorFillsThePanelAndTheFlagsFollowACompactParent)
{
    TessalyPanel panel(processor->models());
    ASSERT_NE(panel.getEditor(), nullptr);
    auto& editor = *panel.getEditor();
    EXPECT_TRUE(editor.embeddedInOnboarding);
    ASSERT_NE(editor.resultsPanel, nullptr);
    EXPECT_TRUE(editor.resultsPanel->isOnboardingMode()) << "results lead on to personalisation";
    ASSERT_NE(editor.topBar, nullptr);
    EXPECT_TRUE(editor.topBar->audioControlsHidden) << "the onboarding view carries the audio settings";
    EXPECT_FALSE(panel.isTransparent());
    EXPECT_TRUE(panel.hasBacking());

    host.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 920, 700);
    // The ordinary inset is 2 on each side: 920 x 700 leaves 916 x 696.
    EXPECT_EQ(panel.getEditor()->getBounds(), juce::Rectangle<int>(2, 2, 916, 696));

    CompactHost compact(true);
    // A component has one parent, so this takes the panel out of host. The two flags are checked
    // before any new bounds are set, so the change of parent alone must update them.
    compact.addAndMakeVisible(panel);
    EXPECT_TRUE(panel.isTransparent());
    EXPECT_FALSE(panel.hasBacking());
    panel.setBounds(0, 0, 10, 3);
    // In a compact parent the side inset grows to 6 while top and bottom stay at 2. A 10 x 3 panel
    // would give -2 x -1, so the size has to stop at zero instead of going negative.
    EXPECT_EQ(panel.getEditor()->getBounds(), juce::Rectangle<int>(6, 2, 0, 0));
    panel.setBounds(0, 0, 390, 700);
    // The same insets with room to spare: 390 - 12 = 378 and 700 - 4 = 696.
    EXPECT_EQ(panel.getEditor()->getBounds(), juce::Rectangle<int>(6, 2, 378, 696));

    TargetRegistry registry(nullptr);
    panel.registerDemoTargets(registry);
    EXPECT_TRUE(registry.getTargetIds().contains(OnboardingDemoTargetIds::Onboarding::tessalyPanel));
}

/** An output volume that answers without a mixer. */
struct SilentVolume : OutputVolumeHook
{
    juce::String currentOutputDeviceName() override { return "Out"; }
    void setTargetDeviceName(const juce::String&) override {}
    State queryState() override { return {true, 0.5f, false}; }
    void setVolume(float) override {}
};

TEST_F(TessalyPanelTest, TheHostedEditorsVolumeStripIsSuppressed)
{
    SilentVolume volume;
    // Declared between the volume and the panel, so the hook is in place while the editor is built
    // and is removed after the panel has gone but before the volume does.
    OutputVolumeHook::Scoped hook{volume};
    TessalyPanel panel(processor->models());
    ASSERT_NE(panel.getEditor(), nullptr);
    auto* strip = panel.getEditor()->topSafeArea.get();
    ASSERT_NE(strip, nullptr);
    // Without a slider there would be no strip to suppress, and the next expectation would prove
    // little.
    ASSERT_NE(strip->getVolumeSlider(), nullptr) << "the standalone form, with a bar";
    EXPECT_TRUE(strip->isVolumeStripSuppressed()) << "the onboarding view shows the volume itself";
    EXPECT_FALSE(strip->isTimerRunning());
}

TEST_F(TessalyPanelTest, TheRelaysReachTheHostWithTheChosenTestAndStopWithThePanel)
{
    // Declared before the panel because its callbacks are called again after the panel is
    // destroyed.
    NotifyingEditor editor;
    auto panel = std::make_unique<TessalyPanel>(processor->models());
    TessalyPanel::connectRelays(editor, *panel);
    EXPECT_TRUE(editor.embeddedInOnboarding);

    // The handlers are assigned after connectRelays, so a relay has to look up the panel's handler
    // when it fires. One that copied the handler while connecting would have copied an empty
    // function.
    std::vector<juce::String> heard;
    panel->onSetupStarted = [&] { heard.push_back("setup"); };
    panel->onTestStarted = [&] { heard.push_back("test"); };
    panel->onResultsShown = [&] { heard.push_back("results"); };
    panel->onContinueWithTest = [&](int id) { heard.push_back("continue " + juce::String(id)); };

    // The editor's continue notification carries no id. The relay has to read it from the
    // processor's state at the moment of the call, which is how 1234 reaches the handler.
    processor->getTessalyProcessor()->getTree().state.setProperty("currentTestId", 1234, nullptr);
    editor.onSetupStarted();
    editor.onTestStarted();
    editor.onResultsShown();
    editor.onContinueWithTest();
    EXPECT_EQ(heard, (std::vector<juce::String>{"setup", "test", "results", "continue 1234"}));

    // The editor still holds the relays but their target is gone. Calling them must do nothing, so
    // the count stays at the four entries heard before.
    panel.reset();
    editor.onSetupStarted();
    editor.onContinueWithTest();
    EXPECT_EQ(heard.size(), 4u);
}
} // namespace
