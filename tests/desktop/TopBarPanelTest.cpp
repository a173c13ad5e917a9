/*
 * Checks the words the top bar reports for undo, redo and state slots, and the way its registry
 * targets read and switch its buttons. The word functions are static and are tested with plain
 * numbers; the rest runs a real bar on a real processor, so the targets read live history. Values
 * set through the registry reach the buttons and their callbacks, while changes from another
 * thread wait for the message loop.
 */
#include "desktop/TopBarPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
class TopBar : public ::testing::Test
{
protected:
    TopBar()
    {
        window.setSize(1280, 60);
        bar = std::make_unique<TopBarPanel>(processor.models());
        window.addAndMakeVisible(*bar);
        bar->setBounds(window.getLocalBounds());
        registry.emplace(&processor.models().parameters);
        bar->registerDemoTargets(*registry);
    }

    // The order of these members matters: the temporary home exists before the processor is built,
    // and the registry and the bar are destroyed before the processor whose models they use.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component window;
    std::unique_ptr<TopBarPanel> bar;
    // Optional because it is built in the constructor body, once the bar exists.
    std::optional<TargetRegistry> registry;
};
} // namespace

TEST(TopBarWords, UndoRedoAndSlotWords)
{
    struct Case
    {
        int position, rows;
        const char* undo;
        const char* redo;
    };
    // With 3 rows, position 0 has nothing before it and position 2 nothing after it; -1 with 0
    // rows is an empty history.
    for (const auto& c : {Case{-1, 0, "unavailable", "unavailable"}, Case{0, 3, "unavailable", "available"},
                          Case{1, 3, "available", "available"}, Case{2, 3, "available", "unavailable"}})
    {
        EXPECT_EQ(TopBarPanel::undoWord(c.position, c.rows), c.undo) << c.position << "/" << c.rows;
        EXPECT_EQ(TopBarPanel::redoWord(c.position, c.rows), c.redo) << c.position << "/" << c.rows;
    }
    // None of these is a slot from 0 to 3, so the word depends on the filled flag alone.
    for (int active : {-1, 4, 9})
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(TopBarPanel::slotWord(slot, active, slot % 2 == 0), slot % 2 == 0 ? "filled" : "empty") << active;
    // The active slot says so even when it is not filled.
    EXPECT_EQ(TopBarPanel::slotWord(2, 2, false), "active");
}

TEST_F(TopBar, TargetsReadTheProcessorsHistoryAndSwitchTheirButtons)
{
    auto& history = processor.getProductStateHistory();
    history.rows.clear();
    history.currentIndex = -1;
    EXPECT_EQ(registry->getValue("button.topBar.productStateUndo").toString(), "unavailable");
    EXPECT_EQ(registry->getValue("button.topBar.productStateRedo").toString(), "unavailable");
    // This target has no state to report, so it reads as void and not as a word.
    EXPECT_TRUE(registry->getValue("button.topBar.presetPrevious").isVoid());
    EXPECT_EQ(registry->getValue("button.topBar.productStateCopy").toString(), "idle");

    int requested = 0, closed = 0;
    bar->onAudioSettingsRequested = [&requested] { ++requested; };
    bar->onAudioSettingsClosed = [&closed] { ++closed; };
    registry->setValue("button.topBar.audioSettings", 1);
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(static_cast<double>(registry->getValue("button.topBar.audioSettings")), 1.0);
    registry->setValue("button.topBar.audioSettings", 1);
    EXPECT_EQ(requested, 1) << "already on: nothing, not even the callback";
    registry->setValue("button.topBar.audioSettings", 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(bar->audioSettingsButton->getToggleState());

    std::vector<bool> rail;
    bar->onNavRailToggled = [&rail](bool on) { rail.push_back(on); };
    registry->setValue("button.topBar.navRail", 1);
    registry->setValue("button.topBar.navRail", 1);
    // The repeated 1 changes nothing, so the callback is heard once.
    EXPECT_EQ(rail, std::vector<bool>{true});
    bar->navRailButton.reset();
    registry->setValue("button.topBar.navRail", 0);
    EXPECT_EQ(rail.size(), 1u) << "no button and off: nothing";
    EXPECT_EQ(static_cast<double>(registry->getValue("button.topBar.navRail")), 0.0);
}

TEST_F(TopBar, AudioSettingsLightFromAnotherThreadAndAfterTheBarIsGone)
{
    std::thread([this] { bar->setAudioSettingsButtonToggled(true); }).join();
    EXPECT_FALSE(bar->audioSettingsButton->getToggleState());
    pumpFor(20);
    EXPECT_TRUE(bar->audioSettingsButton->getToggleState());

    std::thread([this] { bar->setAudioSettingsButtonToggled(false); }).join();
    // The change to false is still queued when the bar goes; its message must find the bar gone
    // and do nothing.
    bar.reset();
    pumpFor(20);
    // Targets stay registered after the bar's end and read as void.
    EXPECT_TRUE(registry->getValue("button.topBar.audioSettings").isVoid());
}
