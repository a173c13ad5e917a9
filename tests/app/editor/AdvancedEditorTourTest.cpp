// The advanced editor inside the top-level editor: its first-open tour plays on the top-level
// editor's runner, is remembered only when that runner started it, and reveals the prompt bar
// when the script has finished.

#include "app/MasterEditor.h"
#include "desktop/EssentialsHomePanel.h"
#include "desktop/EssentialsJourneyFlags.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "tests/app/editor/EditorFixture.h"
#include "ui/demo/DemoScriptRunner.h"

using namespace tessaly::test;
using namespace tessaly::test::editor;

namespace
{
class AdvancedTour : public EditorFixture
{
protected:
    void build()
    {
        auto& master = open();
        master.addToDesktop(0);
        master.setVisible(true);
        advanced = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(proc());
        advanced->callAfterDelay = [this](int, std::function<void()> call) { tourStep = std::move(call); };
        master.addAndMakeVisible(*advanced);
        advanced->registerDemoTargets(*master.getTargetRegistry());
    }
    ~AdvancedTour() override
    {
        if (editor != nullptr && editor->getScriptRunner() != nullptr)
            editor->getScriptRunner()->stop();
        advanced.reset();
    }
    std::unique_ptr<ONYRLimiterAudioProcessorEditorV2> advanced;
    std::function<void()> tourStep;
};
} // namespace

TEST_F(AdvancedTour, TheTopLevelRunnerPlaysTheTourAndItsEndRevealsThePromptBar)
{
    build();
    advanced->essentialsTourScript = [] {
        return juce::String("{\"scriptId\": \"tour\", \"autoRestore\": false, \"steps\": [{\"stepId\": \"a\", "
                            "\"spotlight\": [\"panel.essentials\"], \"durationMs\": 100000}]}");
    };
    advanced->setEssentialsPanelVisible(true);
    ASSERT_TRUE(static_cast<bool>(tourStep));
    tourStep();
    auto* runner = editor->getScriptRunner();
    ASSERT_TRUE(runner->isRunning());
    EXPECT_TRUE(
        EssentialsJourneyFlags::isSet(EssentialsJourneyFlags::readAll(), EssentialsJourneyFlags::kFirstOpenSeen));
    EXPECT_FALSE(advanced->essentialsPanel->promptBar->isRevealed());
    runner->finishScript();
    EXPECT_TRUE(advanced->essentialsPanel->promptBar->isRevealed());
    EXPECT_FALSE(static_cast<bool>(editor->demoCompletionCallback)) << "run once";
}

TEST_F(AdvancedTour, AScriptTheRunnerDoesNotStartLeavesTheTourUnseen)
{
    // The embedded tour asks for the main view; the top-level editor shows the onboarding view.
    build();
    advanced->setEssentialsPanelVisible(true);
    ASSERT_TRUE(static_cast<bool>(tourStep));
    tourStep();
    EXPECT_FALSE(editor->getScriptRunner()->isRunning());
    EXPECT_FALSE(EssentialsJourneyFlags::stateFile().exists());
    EXPECT_FALSE(static_cast<bool>(editor->demoCompletionCallback));
}
