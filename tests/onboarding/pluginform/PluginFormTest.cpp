// The onboarding view in its plug-in form (this executable builds the sources that talk to the
// standalone application's main window with that code left out). With a window link installed,
// as the application would install one, nothing registers with it, reads its mute flag or opens
// its audio settings; the standalone form's tests (NavigationPanelTest, OnboardingCompactTopBarTest)
// show the same steps reaching the link.

#include "onboarding/CompactAudioSettingsPanel.h"
#include "onboarding/OnboardingCompactTopBar.h"
#include "processor/ProcessorModels.h"
#include "onboarding/OnboardingEditor.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

class PluginFormTest : public OnboardingPanelTest
{
protected:
    PluginFormTest() { window.muted = true; }

    FakeStandaloneWindowLink window;
    StandaloneWindowLink::Scoped installed{window};
};

TEST_F(PluginFormTest, TheEditorHasNoAudioSettingsButtonNoMuteRowAndNoListeners)
{
    TargetRegistry registry(nullptr);
    auto editor = std::make_unique<OnboardingEditor>(*processor);
    editor->setVisible(true);
    editor->registerDemoTargets(registry);

    EXPECT_TRUE(window.listeners.empty());
    auto& column = *editor->navigationPanel;
    EXPECT_EQ(column.audioSettingsButton, nullptr);
    EXPECT_FALSE(column.muteIndicatorLabel.isVisible());
    column.handleAudioSettingsClick();
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(window.registeredIds.isEmpty());
    EXPECT_TRUE(editor->audioSettingsPanel->isPluginForm())
        << "the compact audio settings have no selector or mute row";

    // The compact layout's top bar neither listens nor takes the window's flag.
    setEditorMode(1.0f);
    editor->setSize(390, 760);
    editor->resized();
    EXPECT_TRUE(editor->compactTopBar->isVisible());
    editor->compactTopBar->listenToStandaloneWindow();
    EXPECT_FALSE(editor->compactTopBar->inputMuted);
    EXPECT_TRUE(window.listeners.empty());

    editor.reset();
    EXPECT_EQ(window.closes, 0);
}

TEST_F(PluginFormTest, AColumnAndATopBarOfTheirOwnLeaveTheWindowAlone)
{
    OnboardingNavigationPanel column(processor->models().parameters);
    OnboardingCompactTopBar bar;
    bar.listenToStandaloneWindow();
    EXPECT_TRUE(window.listeners.empty());
    EXPECT_EQ(column.audioSettingsButton, nullptr);
    EXPECT_FALSE(bar.inputMuted);
}
} // namespace
