/*
 * Drives the whole desktop editor through a TargetRegistry and checks which string ids it
 * registers, which component each id is anchored to, and what reading or writing a state id does.
 * The fixture owns a processor, a registry and one editor; a test calls registerDemoTargets, works
 * by id through trigger, getValue, setValue and getComponent, then compares the outcome with the
 * editor's own fields. Registration is a snapshot of the panels present at that moment, so it has
 * to run again after a panel is made or replaced. Click and language effects are checked only
 * after the message queue has been pumped.
 */
#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "desktop/CrossfeedPanel.h"
#include "desktop/EssentialsHomePanel.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/PostDSPEQPanel.h"
#include "desktop/RightSlidePanelHost.h"
#include "desktop/TopBarPanel.h"
#include "hearing/browser/ConvolutionPanel.h"
#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "hearing/browser/ProfileControlsPanel.h"
#include "mobile/library/LibraryPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "mobile/sync/SyncStatusViews.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
using VocabularyRoute = ONYRLimiterAudioProcessorEditorV2::MainRoute;

class EditorVocabulary : public ::testing::Test
{
protected:
    EditorVocabulary()
    {
        // LocaleManager is shared by the whole process, so English is loaded before the editor is
        // built; otherwise its texts would depend on which test ran before.
        LocaleManager::getInstance().loadLocale("en");
        editor = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor);
        parent.addAndMakeVisible(*editor);
    }
    ~EditorVocabulary() override
    {
        // The editor goes before the locale is switched back, so the switch does not reach it. The
        // pump then lets queued messages run while the processor and the temporary home still
        // exist, as members are destroyed only after this body.
        editor.reset();
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
    }
    // A void value also converts to 0.0, so this helper cannot tell "closed" from "no answer"; a
    // test that needs the difference asks getValue(...).isVoid() itself.
    double value(const char* id) { return static_cast<double>(registry.getValue(id)); }

    // Declaration order matters: the temporary home exists before the processor is constructed and
    // outlives it, and the registry holds a pointer into the processor's models, so it must come
    // after the processor.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    juce::Component parent;
    std::unique_ptr<ONYRLimiterAudioProcessorEditorV2> editor;
};
} // namespace

TEST_F(EditorVocabulary, WithEveryPanelMissingOnlyTheEditorAndItsFourteenUnanchoredTargetsRemain)
{
    auto& e = *editor;
    // The owning pointers are emptied before registration, so registerDemoTargets meets null for
    // each of these panels and has to pass over it without dropping the ids that need no panel.
    e.topBar.reset();
    e.navigationMaster.reset();
    e.navigationPlayer.reset();
    e.verticalTabBar.reset();
    e.navigationPanel.reset();
    e.meterContainer.reset();
    e.meterRow.reset();
    e.limiterSlotPanel.reset();
    e.graphsPanel.reset();
    e.waveformContainer.reset();
    e.macroGraphPanel.reset();
    e.macroDesktopPanel.reset();
    e.macroVisualizationPanel.reset();
    e.macroSelectorPanel.reset();
    e.macroKnobPanel.reset();
    e.crossfeedPanel.reset();
    e.postDspEqPanel.reset();
    e.convolutionPanel.reset();
    e.essentialsPanel.reset();
    e.libraryPanel.reset();
    e.aiOverlay.reset();
    e.syncPanel.reset();
    e.audioPlayerPanel.reset();
    e.deviceOverlay.reset();
    e.reservePanel.reset();
    e.bottomBar.reset();
    e.multibandEditor.reset();
    e.driveReductionEditor.reset();
    e.registerDemoTargets(registry);
    EXPECT_EQ(e.targetRegistry, &registry);
    // One id for the editor itself plus fourteen that are registered even when these panels are
    // gone. A new id of that kind has to be added here, because the whole list is compared.
    juce::StringArray expected{"editor.main",
                               "state.aiPanelVisible",
                               "state.colorPanelVisible",
                               "state.settingsGeneralPanelVisible",
                               "state.optimizationDataPanelVisible",
                               "state.syncPanelVisible",
                               "state.devicePanelVisible",
                               "state.playerPanelVisible",
                               "state.crossfeedPanelVisible",
                               "state.postDSPEQPanelVisible",
                               "state.essentialsPanelVisible",
                               "toggle.control.pass2Enable",
                               "control.optimization.backgroundStyle",
                               "state.meterRowFromDrive",
                               "state.macroGraphExpanded"};
    auto ids = registry.getTargetIds();
    // Both lists are sorted the same way, so registration order does not matter, while a missing,
    // extra or doubled id still makes them differ.
    ids.sort(false);
    expected.sort(false);
    EXPECT_EQ(ids, expected);
    // The list comparison above has already shown that these ids exist, so a zero here is not just
    // the answer for an unknown id.
    for (const char* id : {"state.aiPanelVisible", "state.crossfeedPanelVisible", "state.playerPanelVisible"})
        EXPECT_EQ(value(id), 0.0) << id << " reads closed without its panel";
    // Asking for a panel that is gone must not leave its open flag set, or the editor would
    // believe it shows something it cannot show.
    registry.setValue("state.crossfeedPanelVisible", 1);
    EXPECT_FALSE(e.crossfeedPanelOpen);
}

TEST_F(EditorVocabulary, EveryExistingPanelRegistersAndASecondRunReanchorsOnTheCurrentComponents)
{
    auto& e = *editor;
    e.registerDemoTargets(registry);
    // A sample of ids from many panels, including buttons nested inside them; the streamed id
    // names the one that is missing.
    for (const char* id : {"editor.main",
                           "panel.limiterSlot",
                           "button.limiterSlot.globalNav",
                           "panel.navigationMaster",
                           "panel.navigationPlayer",
                           "button.tab.player",
                           "toggle.navigationPlayer.playerPower",
                           "panel.verticalTabBar",
                           "button.tab.learn",
                           "panel.topBar",
                           "panel.meter.input",
                           "control.global.drive",
                           "toggle.meter.driveLock",
                           "panel.meterRow.gainReduction",
                           "panel.waveform",
                           "toggle.adaptGain.graphPower",
                           "panel.macroDesktop",
                           "panel.macroGraph",
                           "panel.macroVisualization",
                           "panel.essentials",
                           "state.essentialsPanelVisible",
                           "panel.multibandEditor",
                           "button.multiband.tabEnhanced",
                           "panel.driveReduction",
                           "button.driveReduction.mathToggle",
                           "panel.crossfeed",
                           "panel.bottomBar",
                           "panel.control",
                           "column.safety",
                           "panel.navigation",
                           "button.nav.c5"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;

    int clicks = 0;
    // The handlers are replaced after registration, so a trigger has to reach the button's current
    // onClick. The weights 1 and 10 tell the two apart: one click each gives 11, while a lost one
    // leaves 10 or 1.
    e.verticalTabBar->learnTab.onClick = [&clicks] { ++clicks; };
    e.waveformContainer->gainReductionButton.onClick = [&clicks] { clicks += 10; };
    registry.trigger("button.tab.learn");
    registry.trigger("button.waveform.gainReduction");
    ASSERT_TRUE(pumpUntil([&clicks] { return clicks == 11; }));
    EXPECT_EQ(registry.getComponent("panel.reserve"), e.reservePanel.get());

    // An id can be registered without a component: hasTarget is true while getComponent gives
    // null, and its value can still be written.
    ASSERT_TRUE(registry.hasTarget("control.limiterSlot.width"));
    EXPECT_EQ(registry.getComponent("control.limiterSlot.width"), nullptr) << "never anchored";
    auto* width = processor.getMainTree().getParameter("controlPanelWidthIncrement");
    ASSERT_NE(width, nullptr);
    // The target takes the value in the parameter's own units. convertFrom0to1(1.0f) yields the
    // top of the range, and the parameter then reports it back as the normalised 1.0.
    EXPECT_TRUE(registry.setValue("control.limiterSlot.width", width->convertFrom0to1(1.0f)));
    EXPECT_FLOAT_EQ(width->getValue(), 1.0f);

    // The browser is made on demand, so the first registration could not know it; its ids appear
    // only when registerDemoTargets runs again after the overlay has been opened.
    EXPECT_FALSE(registry.hasTarget("panel.convolution.profileBrowser")) << "no profile browser before it was opened";
    ASSERT_NE(e.convolutionPanel, nullptr);
    auto* controls = e.convolutionPanel->getProfileControls();
    ASSERT_NE(controls, nullptr);
    controls->openProfileBrowserOverlay(1);
    ASSERT_NE(controls->getBrowser(), nullptr);
    e.registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent("panel.convolution.profileBrowser"),
              static_cast<juce::Component*>(controls->getBrowser()));
    EXPECT_TRUE(registry.hasTarget("button.convolution.profileBrowserClose"));

    // Taken after the browser's ids have been added, so the comparison below shows that one more
    // run neither adds, drops nor reorders ids.
    auto ids = registry.getTargetIds();
    auto* oldHome = e.essentialsPanel.get();
    // The new panel is built before the assignment deletes the old one. Until the next
    // registration the id has to give null, neither a dangling pointer nor the new panel.
    e.essentialsPanel = std::make_unique<EssentialsHomePanel>(&processor.models());
    EXPECT_EQ(registry.getComponent("panel.essentials"), nullptr) << "the old home is gone";
    (void) oldHome;
    e.registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetIds(), ids);
    EXPECT_EQ(registry.getComponent("panel.essentials"), e.essentialsPanel.get());
}

TEST_F(EditorVocabulary, ANewLanguageRedescribesThePostEqPowerToggle)
{
    if (editor->postDspEqPanel == nullptr)
        GTEST_SKIP() << "no post-DSP EQ in this build";
    editor->registerDemoTargets(registry);
    // Captured in English first, since the test compares the two descriptions with each other and
    // not with a fixed wording.
    const auto before = registry.getTargetInfo("toggle.postDSPEQ.power")["description"].toString();
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(30);
    const auto after = registry.getTargetInfo("toggle.postDSPEQ.power")["description"].toString();
    EXPECT_NE(before, after);
    // An empty description would also differ from the English one, so the inequality alone is not
    // enough.
    EXPECT_TRUE(after.isNotEmpty());
}

TEST_F(EditorVocabulary, StateTargetsOpenOverlaysExclusivelyAndFollowTheirRules)
{
    // The factory is a static slot shared by all editors and is used while an editor is
    // constructed. It is set for this one construction and cleared straight after, so later
    // editors do not get this player. A bare Component is enough, as only its visibility is
    // checked.
    ONYRLimiterAudioProcessorEditorV2::playerPanelFactory() = [](ONYRLimiterAudioProcessor&) {
        return std::make_unique<juce::Component>();
    };
    auto withPlayer = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor);
    ONYRLimiterAudioProcessorEditorV2::playerPanelFactory() = nullptr;
    parent.addAndMakeVisible(*withPlayer);
    withPlayer->registerDemoTargets(registry);
    auto& p = *withPlayer;
    auto& tabs = *p.verticalTabBar;

    // Two overlays are put up by hand with their tabs lit, and dontSendNotification keeps the tab
    // handlers from running. Opening the assistant then has to hide both and put out both tabs.
    p.syncPanel->show(true);
    tabs.syncTab.setToggleState(true, juce::dontSendNotification);
    p.deviceOverlay->show();
    tabs.deviceTab.setToggleState(true, juce::dontSendNotification);
    registry.setValue("state.aiPanelVisible", 1);
    EXPECT_TRUE(p.aiOverlay->isOpenNow());
    EXPECT_TRUE(tabs.assistantTab.getToggleState());
    EXPECT_FALSE(p.syncPanel->isPanelShown());
    EXPECT_FALSE(tabs.syncTab.getToggleState());
    EXPECT_FALSE(p.deviceOverlay->isShowing());
    EXPECT_FALSE(tabs.deviceTab.getToggleState());
    EXPECT_EQ(value("state.aiPanelVisible"), 1.0);

    registry.setValue("state.playerPanelVisible", 1);
    EXPECT_TRUE(p.audioPlayerPanel->isVisible());
    EXPECT_TRUE(p.navigationPlayer->playerCard.getToggleState());
    EXPECT_TRUE(p.aiOverlay->isOpenNow()) << "the player leaves the assistant open";

    // With no stored sync mode and signInEnabled forced to true, the later false can only come
    // from opening the panel through its target.
    processor.getMainTree().state.removeProperty("cloud_sync_mode", nullptr);
    p.syncPanel->getActionsPanel()->signInEnabled = true;
    // The threshold lies just above one half: 0.51 opens the panel, and exactly 0.5, written
    // below, closes it.
    registry.setValue("state.syncPanelVisible", 0.51);
    EXPECT_TRUE(p.syncPanel->isPanelShown());
    EXPECT_FALSE(p.syncPanel->getActionsPanel()->signInEnabled) << "shown as with cloud sync on";
    EXPECT_FALSE(p.aiOverlay->isOpenNow());
    registry.setValue("state.syncPanelVisible", 0.5);
    EXPECT_FALSE(p.syncPanel->isPanelShown());
    EXPECT_FALSE(tabs.syncTab.getToggleState());

    // With the meters hidden as a whole, changing which view stands for them may flip the flag but
    // must show neither view.
    p.meterContainerVisible = false;
    registry.setValue("state.meterRowFromDrive", 1);
    EXPECT_TRUE(p.meterRowFromDrive);
    EXPECT_FALSE(p.meterRow->isVisible());
    EXPECT_FALSE(p.meterContainer->isVisible());

    // Exactly 0.5 counts as off here too. The editor keeps this state inverted, so "not expanded"
    // is macroGraphCollapsed being true.
    registry.setValue("state.macroGraphExpanded", 0.5);
    EXPECT_TRUE(p.macroGraphCollapsed);
    EXPECT_EQ(value("state.macroGraphExpanded"), 0.0);

    // The open flag alone is not enough: with the route on Crossfeed the target reads 0.0. Writing
    // 1 moves the route to Essentials, and only then does it read 1.0.
    p.essentialsPanelOpen = true;
    p.activeMainRoute = VocabularyRoute::Crossfeed;
    EXPECT_EQ(value("state.essentialsPanelVisible"), 0.0);
    registry.setValue("state.essentialsPanelVisible", 1);
    EXPECT_EQ(p.activeMainRoute, VocabularyRoute::Essentials);
    EXPECT_EQ(value("state.essentialsPanelVisible"), 1.0);

    // The two targets differ: the colour one creates no popup host, while the settings one creates
    // its drawer host and opens it.
    registry.setValue("state.colorPanelVisible", 1);
    EXPECT_EQ(p.colourPopupHost, nullptr) << "no colour popup is made by the target";
    registry.setValue("state.settingsGeneralPanelVisible", 1);
    ASSERT_NE(p.settingsGeneralDrawerHost, nullptr);
    EXPECT_TRUE(p.settingsGeneralDrawerHost->isOpen);

    // Once the editor is destroyed a read gives void, not 0.0. The closing write has no
    // expectation after it: it passes by returning without touching the deleted editor.
    withPlayer.reset();
    for (const char* id : {"state.aiPanelVisible", "state.meterRowFromDrive", "state.essentialsPanelVisible"})
        EXPECT_TRUE(registry.getValue(id).isVoid()) << id;
    registry.setValue("state.aiPanelVisible", 1);
}
