// The hearing-test host panel: the embedded editor and its bounds, the flags that follow a
// compact parent, the test id the continue relay hands on, and relays that outlive the panel.

#include "onboarding/TessalyPanel.h"

#include "common/OnboardingDemoTargetIds.h"
#include "processor/ProcessorModels.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/support/BareAudioProcessor.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "common/OutputVolumeHook.h"

namespace
{
using namespace tessaly::test;

/** An editor with the four notifications a full hearing-test editor raises. */
struct NotifyingEditor
{
    bool embeddedInOnboarding = false;
    std::function<void()> onSetupStarted, onTestStarted, onResultsShown, onContinueWithTest;
};

/** A hearing-test tree with a float "currentTestId" parameter (0 to 1000). */
class IdTree
{
public:
    IdTree()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"currentTestId", 1}, "Current Test ID",
                                                               juce::NormalisableRange<float>(0.0f, 1000.0f), 0.0f));
        tree =
            std::make_unique<juce::AudioProcessorValueTreeState>(processor, nullptr, "TessalyState", std::move(layout));
    }

    void setParameter(float value)
    {
        auto* parameter = tree->getParameter("currentTestId");
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    BareAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
};

TEST(TessalyPanelIds, TheStatePropertyWinsFromOneUpAndTheParameterIsTruncated)
{
    struct Case
    {
        const char* name;
        juce::var property; // void: no property
        float parameter;
        int expected;
    };
    const Case cases[] = {
        {"property 7", 7, 41.9f, 7},
        {"property as text", "12", 3.0f, 12},
        {"property 0 falls back", 0, 41.9f, 41},
        {"no property", juce::var(), 41.9f, 41},
        {"negative property", -3, 5.0f, 5},
        {"nothing set", juce::var(), 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        IdTree ids;
        if (!c.property.isVoid())
            ids.tree->state.setProperty("currentTestId", c.property, nullptr);
        ids.setParameter(c.parameter);
        EXPECT_EQ(TessalyPanel::readContinueTestId(ids.tree.get()), c.expected) << c.name;
    }
    EXPECT_EQ(TessalyPanel::readContinueTestId(nullptr), 0);
}

class TessalyPanelTest : public OnboardingPanelTest
{
protected:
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
    EXPECT_EQ(panel.getEditor()->getBounds(), juce::Rectangle<int>(2, 2, 916, 696));

    CompactHost compact(true);
    compact.addAndMakeVisible(panel);
    EXPECT_TRUE(panel.isTransparent());
    EXPECT_FALSE(panel.hasBacking());
    panel.setBounds(0, 0, 10, 3);
    EXPECT_EQ(panel.getEditor()->getBounds(), juce::Rectangle<int>(6, 2, 0, 0));
    panel.setBounds(0, 0, 390, 700);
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
    OutputVolumeHook::Scoped hook{volume};
    TessalyPanel panel(processor->models());
    ASSERT_NE(panel.getEditor(), nullptr);
    auto* strip = panel.getEditor()->topSafeArea.get();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->getVolumeSlider(), nullptr) << "the standalone form, with a bar";
    EXPECT_TRUE(strip->isVolumeStripSuppressed()) << "the onboarding view shows the volume itself";
    EXPECT_FALSE(strip->isTimerRunning());
}

TEST_F(TessalyPanelTest, TheRelaysReachTheHostWithTheChosenTestAndStopWithThePanel)
{
    NotifyingEditor editor;
    auto panel = std::make_unique<TessalyPanel>(processor->models());
    TessalyPanel::connectRelays(editor, *panel);
    EXPECT_TRUE(editor.embeddedInOnboarding);

    std::vector<juce::String> heard;
    panel->onSetupStarted = [&] { heard.push_back("setup"); };
    panel->onTestStarted = [&] { heard.push_back("test"); };
    panel->onResultsShown = [&] { heard.push_back("results"); };
    panel->onContinueWithTest = [&](int id) { heard.push_back("continue " + juce::String(id)); };

    processor->getTessalyProcessor()->getTree().state.setProperty("currentTestId", 1234, nullptr);
    editor.onSetupStarted();
    editor.onTestStarted();
    editor.onResultsShown();
    editor.onContinueWithTest();
    EXPECT_EQ(heard, (std::vector<juce::String>{"setup", "test", "results", "continue 1234"}));

    panel.reset();
    editor.onSetupStarted();
    editor.onContinueWithTest();
    EXPECT_EQ(heard.size(), 4u);
}
} // namespace
