/*
 * Calls the desktop editor's own methods and checks routes, meter visibility, drawers, overlays,
 * cross-thread calls, language changes and the waveform overlay's input mode. After a switch, a
 * test compares the places that have to agree: the editor's fields, the toggle states of cards and
 * tabs, and the nav parameters in the processor's tree. Calls from another thread are posted to
 * the message thread, so a check before pumpFor shows that nothing has run yet and one after it
 * shows the effect. Many tests first set the state opposite to the expected one, so that a missing
 * write cannot pass.
 */
#include "common/LocaleManager.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/RightSlidePanelHost.h"
#include "desktop/TopBarPanel.h"
#include "mobile/library/LibraryPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "settings/OptimizationDataPanel.h"
#include "settings/SettingsGeneralPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace tessaly::test;

namespace
{
using Route = ONYRLimiterAudioProcessorEditorV2::MainRoute;

/** The editor on a real processor in a temporary home. */
class AdvancedEditor : public ::testing::Test
{
protected:
    AdvancedEditor() { editor = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor); }
    ~AdvancedEditor() override
    {
        // The editor is destroyed while the processor it refers to is still alive, and messages it
        // left in the queue are delivered before the processor goes.
        editor.reset();
        pumpFor(10);
    }
    // Reads the parameter in its own units, whereas setNav writes the normalised 0 to 1 value; for
    // an on/off switch the two scales agree. The id must exist in the tree, because the pointer
    // found is used unchecked.
    float nav(const char* id) { return processor.getMainTree().getRawParameterValue(id)->load(); }
    void setNav(const char* id, float v) { processor.getMainTree().getParameter(id)->setValueNotifyingHost(v); }
    int indexOf(juce::Component* c) { return editor->getIndexOfChildComponent(c); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    std::unique_ptr<ONYRLimiterAudioProcessorEditorV2> editor;
};
} // namespace

TEST_F(AdvancedEditor, RoutesLightTheirCardsWriteTheNavigationParametersAndPersist)
{
    auto& e = *editor;
    auto& cards = *e.navigationPanel;
    // Card and parameter are both switched on beforehand, so the Input route can be seen to leave
    // them alone and the Graphs route to clear them.
    cards.inputCard.setToggleState(true, juce::dontSendNotification);
    setNav("nav5_button", 1.0f);
    e.setActiveMainRoute(Route::Input);
    EXPECT_TRUE(cards.inputCard.getToggleState()) << "Input leaves C5 alone";
    EXPECT_EQ(nav("nav5_button"), 1.0f);

    // The open flag is set by hand: the Graphs route keeps it, and leaving for Limiter clears it.
    // nav1 and nav2 move as a pair, 1 and 0 for Graphs, then 0 and 1 for Limiter.
    e.graphsOpen = true;
    e.setActiveMainRoute(Route::Graphs);
    EXPECT_TRUE(e.graphsOpen);
    EXPECT_EQ(nav("nav1_button"), 1.0f);
    EXPECT_EQ(nav("nav2_button"), 0.0f);
    EXPECT_FALSE(cards.inputCard.getToggleState());
    EXPECT_EQ(nav("nav5_button"), 0.0f);
    e.setActiveMainRoute(Route::Limiter);
    EXPECT_EQ(nav("nav1_button"), 0.0f);
    EXPECT_EQ(nav("nav2_button"), 1.0f);
    EXPECT_FALSE(e.graphsOpen);

    auto& state = processor.getMainTree().state;
    // Removed first, so that its absence after the next route change proves that nothing was
    // written.
    state.removeProperty("ui_editor_last_main_route", nullptr);
    e.setActiveMainRoute(Route::Crossfeed);
    EXPECT_FALSE(state.hasProperty("ui_editor_last_main_route")) << "nothing persisted while persistMainRoute is clear";
    e.persistMainRoute = true;
    // The routes are given as numbers on purpose of the check: 0, 4 and 9 are tied to their stored
    // texts, so reordering MainRoute fails here.
    for (const auto& [route, text] : {std::pair{0, "input"}, std::pair{4, "corrective_eq"}, std::pair{9, "graphs"}})
    {
        e.setActiveMainRoute(static_cast<Route>(route));
        EXPECT_EQ(state.getProperty("ui_editor_last_main_route").toString(), text) << route;
    }
}

TEST_F(AdvancedEditor, MetersAutoHideOnCoveringRoutesAndComeBackOnlyWhenDifferent)
{
    auto& e = *editor;
    e.setMeterContainerVisible(true);
    EXPECT_TRUE(e.meterContainer->isVisible());
    // The flag is set by hand before the route is entered, as the route is what hides the meters.
    // metersAutoHidden records that the rule hid them, and closing the macro panel returns to
    // Input and brings them back.
    e.macroPanelOpen = true;
    e.setActiveMainRoute(Route::Macro);
    EXPECT_FALSE(e.meterContainerVisible);
    EXPECT_TRUE(e.metersAutoHidden);
    e.setMacroPanelVisible(false);
    EXPECT_EQ(e.activeMainRoute, Route::Input);
    EXPECT_TRUE(e.meterContainerVisible);

    // Hidden by the rule while off; switched on meanwhile; leaving restores the saved "off".
    e.setMeterContainerVisible(false);
    e.graphsOpen = true;
    e.setActiveMainRoute(Route::Graphs);
    e.setMeterContainerVisible(true);
    e.setActiveMainRoute(Route::Input);
    EXPECT_FALSE(e.meterContainerVisible);

    // The row now stands in for the container, so asking for visible meters shows exactly one of
    // the two views.
    e.meterRowFromDrive = true;
    e.setMeterContainerVisible(true);
    EXPECT_TRUE(e.meterRow->isVisible());
    EXPECT_FALSE(e.meterContainer->isVisible());
    EXPECT_TRUE(e.meterRow->sections[0]->updatesEnabled);
    // Pausing stops updates but does not hide anything. The setter is called again because it
    // passes the pause on to the sections of both views.
    e.metersPaused = true;
    e.setMeterContainerVisible(true);
    EXPECT_TRUE(e.meterRow->isVisible());
    EXPECT_FALSE(e.meterRow->sections[0]->updatesEnabled);
    EXPECT_FALSE(e.meterContainer->sections[0]->updatesEnabled);
}

TEST_F(AdvancedEditor, OneDrawerAtATimeReusedHostsAndChildOrder)
{
    auto& e = *editor;
    e.openOptimizationDataDrawer();
    EXPECT_EQ(nav("nav4_button"), 1.0f);
    // The raw pointer stays usable after the drawer closes, because the editor keeps the host and
    // only slides it out; isOpen is read through it below.
    auto* optimizationHost = e.optimizationDataDrawerHost.get();
    ASSERT_NE(optimizationHost, nullptr);
    EXPECT_TRUE(optimizationHost->isOpen);

    e.openSettingsGeneralDrawer();
    EXPECT_EQ(nav("nav4_button"), 0.0f) << "the performance drawer gives way";
    EXPECT_FALSE(optimizationHost->isOpen);
    auto* host = e.settingsGeneralDrawerHost.get();
    auto* panel = e.settingsGeneralPanel;
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isOpen);
    // A second opening must reuse host and panel. Comparing addresses shows that nothing was
    // rebuilt, so pointers taken earlier stay valid.
    e.openSettingsGeneralDrawer();
    EXPECT_EQ(e.settingsGeneralDrawerHost.get(), host);
    EXPECT_EQ(e.settingsGeneralPanel, panel);

    // Drawers above overlays; the top bar above the library.
    e.libraryPanel->setVisible(true);
    e.deviceOverlay->show();
    e.enforceOverlayZOrder();
    // A higher child index is drawn further in front, so "greater than" reads as "above".
    EXPECT_GT(indexOf(host), indexOf(e.deviceOverlay.get()));
    EXPECT_GT(indexOf(host), indexOf(e.libraryPanel.get()));
    EXPECT_GT(indexOf(e.topBar.get()), indexOf(e.libraryPanel.get()));

    // The panel's close button slides the drawer out through the editor.
    panel->onCloseRequested();
    EXPECT_FALSE(host->isOpen);

    // A host's half value of the switch: the performance drawer's opening leaves it fully on.
    setNav("nav4_button", 0.5f);
    e.openOptimizationDataDrawer();
    EXPECT_EQ(nav("nav4_button"), 1.0f);
    e.openSettingsGeneralDrawer();
    EXPECT_EQ(nav("nav4_button"), 0.0f);
}

TEST_F(AdvancedEditor, AudioDrawerSwitchesOffOnlyTheLitOverlaysButtons)
{
    auto& e = *editor;
    auto& tabs = *e.verticalTabBar;
    // Two tabs are lit but only the device overlay is shown. Opening the audio drawer puts out the
    // device tab and leaves the assistant tab as it was, since there was no assistant overlay to
    // close.
    tabs.assistantTab.setToggleState(true, juce::dontSendNotification); // its overlay is not showing
    tabs.deviceTab.setToggleState(true, juce::dontSendNotification);
    e.deviceOverlay->show();
    // This card goes out as well, although the test itself never shows a player panel.
    e.navigationPlayer->playerCard.setToggleState(true, juce::dontSendNotification);
    e.openAudioSettingsDrawer();
    EXPECT_FALSE(e.deviceOverlay->isShowing());
    EXPECT_FALSE(tabs.deviceTab.getToggleState());
    EXPECT_TRUE(tabs.assistantTab.getToggleState());
    EXPECT_FALSE(e.navigationPlayer->playerCard.getToggleState());
    EXPECT_TRUE(e.topBar->audioSettingsButton->getToggleState());
    auto* host = e.audioSettingsDrawerHost.get();
    e.openAudioSettingsDrawer();
    EXPECT_EQ(e.audioSettingsDrawerHost.get(), host);
    e.hideAudioSettingsDrawer();
    EXPECT_FALSE(e.topBar->audioSettingsButton->getToggleState());
}

TEST_F(AdvancedEditor, SwitchesFromAnotherThreadArePostedAndDroppedOnceTheEditorIsGone)
{
    // join() guarantees that the call has returned before the flag is read, so a flag still clear
    // means the work was posted and not run on the calling thread.
    std::thread([this] { editor->setCrossfeedPanelVisible(true); }).join();
    EXPECT_FALSE(editor->crossfeedPanelOpen);
    pumpFor(20);
    EXPECT_TRUE(editor->crossfeedPanelOpen);
    EXPECT_EQ(editor->activeMainRoute, Route::Crossfeed);

    // Three calls are queued and the editor is destroyed before the queue runs. Each posted call
    // has to notice that its editor is gone; reaching the end is the result.
    std::thread([this] {
        editor->setActiveMainRoute(Route::Graphs);
        editor->openSettingsGeneralDrawer();
        editor->hideSettingsGeneralDrawer();
    }).join();
    editor.reset();
    pumpFor(20);
    SUCCEED();
}

namespace
{
/** Gives each section of both meter views a slider at 12 and a clock stopped at 5000 ms, and
    refreshes them once, so the next refresh within 100 ms would keep their texts. */
struct EditorMeterSliders
{
    explicit EditorMeterSliders(ONYRLimiterAudioProcessorEditorV2& editor)
    {
        // Indexes 0 to 2 are the container's sections and 3 to 5 the row's. They are raw pointers
        // owned by the editor, so texts() may be called only while that editor lives.
        sections = {editor.meterContainer->sections[0].get(), editor.meterContainer->sections[1].get(),
                    editor.meterContainer->sections[2].get(), editor.meterRow->sections[0].get(),
                    editor.meterRow->sections[1].get(),       editor.meterRow->sections[2].get()};
        for (size_t i = 0; i < sections.size(); ++i)
        {
            // Both test values, 12 and -3, lie inside -60 to 24, so neither is clamped; the
            // interval 0.0 means no snapping to steps.
            sliders[i].setRange(-60.0, 24.0, 0.0);
            sliders[i].setValue(12.0, juce::dontSendNotification);
            // The section points into this struct, so the struct must stay alive for as long as
            // its section can still refresh.
            sections[i]->slider = &sliders[i];
            sections[i]->updatesEnabled = true;
            // With the clock fixed, no time passes between refreshes, so the outcome does not
            // depend on how fast the test runs.
            sections[i]->millisecondCounter = [] { return 5000u; };
            sections[i]->auxiliaryActive = [] { return false; };
            sections[i]->updateMeters();
            // The first refresh wrote "12.0". The slider now holds -3, but the second refresh
            // comes at the same 5000 ms and is held back, so the label still shows 12.0. It can
            // change to -3.0 only after the throttle has been reset.
            sliders[i].setValue(-3.0, juce::dontSendNotification);
            sections[i]->updateMeters();
        }
    }
    juce::StringArray texts() const
    {
        juce::StringArray out;
        for (auto* section : sections)
            out.add(section->valueLabel.getText());
        return out;
    }
    std::array<MeterSectionBase*, 6> sections{};
    std::array<juce::Slider, 6> sliders;
};
} // namespace

TEST_F(AdvancedEditor, AFullReleaseRefreshesBothMeterViewsOnTheMessageThread)
{
    EditorMeterSliders meters(*editor);
    // Confirms that the throttle is holding. Without this, the -3.0 seen later could come from an
    // ordinary refresh and would prove nothing about the release.
    ASSERT_EQ(meters.texts().joinIntoString(" "), "12.0 12.0 12.0 12.0 12.0 12.0") << "throttled";

    std::thread([this] { processor.releaseResources(); }).join();
    EXPECT_EQ(meters.texts().joinIntoString(" "), "12.0 12.0 12.0 12.0 12.0 12.0") << "posted, not run";
    pumpFor(20);
    EXPECT_EQ(meters.texts().joinIntoString(" "), "-3.0 -3.0 -3.0 -3.0 -3.0 -3.0");

    // A second editor takes the reset over; the first one's end leaves the second's in place.
    auto second = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor);
    EditorMeterSliders secondMeters(*second);
    // The first editor ends after the second has registered its reset. If the first cleared the
    // processor's callback without checking whose it is, the second's labels would stay at 12.0.
    editor.reset();
    processor.releaseResources();
    pumpFor(20);
    EXPECT_EQ(secondMeters.texts().joinIntoString(" "), "-3.0 -3.0 -3.0 -3.0 -3.0 -3.0");

    // Posted, then the editor goes: the posted reset finds no meters and does nothing.
    processor.releaseResources();
    second.reset();
    // No expectation follows: the test passes if the posted reset runs without reaching the
    // destroyed editor.
    pumpFor(20);
}

TEST_F(AdvancedEditor, ALanguageChangeRewordsTheModulePanels)
{
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("de");
    // The panels are reworded through the message queue, so the texts are read only after a pump.
    pumpFor(30);
    EXPECT_EQ(editor->limiterSlotPanel->pass2NavButton->getButtonText(), "STUFE 2");
    EXPECT_EQ(editor->graphsPanel->getTitle(), "GRAFIKEN");
    EXPECT_EQ(editor->deviceOverlay->closeButton->getButtonText(), juce::String::fromUTF8("SCHLIESSEN"));
    // This fixture neither loads nor restores a language, so going back to English also leaves the
    // shared LocaleManager as later tests expect it.
    locale.loadLocale("en");
    pumpFor(30);
    EXPECT_EQ(editor->macroSelectorPanel->assignButton->getButtonText(), "ASSIGN");
}

TEST_F(AdvancedEditor, TheInputViewOpensTheOverlaysEvidenceAndClosesItCollapsed)
{
    auto& e = *editor;
    auto& overlay = *e.waveformContainer->overlay;
    EXPECT_FALSE(overlay.controlStripEnabled) << "input mode starts off";
    // All three panels are opened and their nav parameters raised, so that each one has something
    // to lose when the input view opens.
    e.setCrossfeedPanelVisible(true);
    e.setPostDSPEQPanelVisible(true);
    e.setConvolutionPanelVisible(true);
    for (const char* id : {"nav9_button", "nav10_button", "nav11_button"})
        setNav(id, 1.0f);
    // The parameter is off, and the overlay is collapsed with its evidence hidden and a time
    // inspected, the reverse of what the opening has to produce. advancedShown is on because the
    // opening must not touch it.
    setNav("waveformON", 0.0f);
    overlay.collapsed = true;
    overlay.evidenceShown = false;
    overlay.advancedShown = true;
    overlay.inspectedTime = 2.5;

    e.openWaveformAdaptInput();
    EXPECT_FALSE(e.crossfeedPanelOpen || e.postDspEqPanelOpen || e.convolutionPanelOpen);
    for (const char* id : {"nav9_button", "nav10_button", "nav11_button"})
        EXPECT_EQ(nav(id), 0.0f) << id;
    EXPECT_EQ(nav("nav5_button"), 1.0f);
    EXPECT_EQ(nav("waveformON"), 1.0f);
    EXPECT_TRUE(e.waveformContainer->graphToggle.getToggleState());
    EXPECT_TRUE(e.waveformContainer->isVisible());
    EXPECT_TRUE(e.navigationPanel->inputCard.getToggleState());
    EXPECT_EQ(e.activeMainRoute, Route::Input);
    EXPECT_TRUE(overlay.controlStripEnabled);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(overlay.collapsed);
    // rampView and accelPlotView change places: opening selects the first and closing goes back to
    // the second.
    EXPECT_TRUE(overlay.rampView);
    EXPECT_FALSE(overlay.accelPlotView);
    EXPECT_EQ(overlay.inspectedTime, -1.0);
    EXPECT_FALSE(overlay.collapseButton->getToggleState());
    EXPECT_TRUE(overlay.evidenceToggle->isVisible());
    EXPECT_TRUE(overlay.evidenceView->isVisible());
    EXPECT_TRUE(overlay.advancedShown) << "opening leaves the strip's height alone";
    EXPECT_TRUE(overlay.grDbRow->isVisible());

    // The opening already reset the time to -1.0, so it needs a new value to show that closing
    // resets it too.
    overlay.inspectedTime = 4.0;
    e.setAdaptGainInPanelVisible(false);
    EXPECT_EQ(nav("nav5_button"), 0.0f);
    EXPECT_FALSE(e.navigationPanel->inputCard.getToggleState());
    EXPECT_TRUE(overlay.collapsed);
    EXPECT_FALSE(overlay.rampView);
    EXPECT_TRUE(overlay.accelPlotView);
    EXPECT_EQ(overlay.inspectedTime, -1.0);
    EXPECT_TRUE(overlay.collapseButton->getToggleState());
    // Unlike opening, closing also folds the advanced rows and puts out their toggle, so the next
    // opening starts from the short strip.
    EXPECT_FALSE(overlay.advancedShown);
    EXPECT_FALSE(overlay.advancedToggle->getToggleState());
    EXPECT_FALSE(overlay.grDbRow->isVisible());
    EXPECT_FALSE(overlay.evidenceShown);
    EXPECT_FALSE(overlay.evidenceView->isVisible());
    EXPECT_FALSE(overlay.evidenceToggle->isVisible());
    EXPECT_TRUE(overlay.controlStripEnabled) << "closing keeps the input mode";

    // Opened again with the input mode already on: the evidence opens once more.
    e.openWaveformAdaptInput();
    EXPECT_FALSE(overlay.collapsed);
    EXPECT_TRUE(overlay.evidenceToggle->isVisible());
    EXPECT_TRUE(overlay.evidenceView->isVisible());
    EXPECT_TRUE(overlay.evidenceShown);
    EXPECT_TRUE(overlay.evidenceToggle->getToggleState());
}
