/*
 * Builds the desktop editor's panels, lays them out and keeps one main route in step with the
 * panel flags, the navigation cards, the nav parameters and the stored route. Panels are created
 * once in the constructor and afterwards mostly shown or hidden, while the settings, optimization
 * data and audio settings drawers are built on first opening and then reused. Panel switches
 * update their open flag first and then run a shared refresh that derives the waveform's and the
 * meters' visibility from those flags before laying out. Opening a drawer hides the other drawers
 * and overlays, shows its host and restores the stacking order last. Several entry points first
 * offer themselves to postIfNeeded and return when it takes the call over.
 */
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"

#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "desktop/BottomBarPanel.h"
#include "desktop/ControlPanel.h"
#include "desktop/CrossfeedPanel.h"
#include "desktop/EssentialsHomePanel.h"
#include "desktop/PostDSPEQPanel.h"
#include "desktop/RightSlidePanelHost.h"
#include "desktop/TopBarPanel.h"
#include "hearing/browser/ConvolutionPanel.h"
#include "mobile/library/LibraryPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/OptimizationDataPanel.h"
#include "settings/SettingsGeneralPanel.h"
#include "onboarding/devices/AudioSettingsDrawerPanel.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using SafeEditor = juce::Component::SafePointer<ONYRLimiterAudioProcessorEditorV2>;
using Editor = ONYRLimiterAudioProcessorEditorV2;

/** The adaptive-gain overlay as the input view leaves it: collapsed, with its strip folded; or
    as the input view opens it: the evidence open. Either way the inspected time is cleared and
    the strip, the chevron and the evidence view follow: the view and its toggle show while the
    input mode is on and the evidence not collapsed, and hide, the choice cleared, otherwise. */
void settleAdaptOverlay(WaveformAdaptTimelineOverlay& overlay, bool collapse)
{
    // The two plots exclude each other: collapsing selects accelPlotView, opening selects
    // rampView.
    overlay.collapsed = collapse;
    overlay.rampView = !collapse;
    overlay.accelPlotView = collapse;
    overlay.inspectedTime = -1.0;
    // Collapsing folds the advanced part; opening leaves it as it was.
    if (collapse)
        overlay.advancedShown = false;
    if (auto* chevron = overlay.collapseButton.get())
    {
        chevron->setToggleState(collapse, juce::dontSendNotification);
        chevron->setIconFromSvg(WaveformAdaptTimelineOverlay::collapseChevronSvg(collapse));
    }
    if (auto* expand = overlay.advancedToggle.get(); collapse && expand != nullptr)
        expand->setToggleState(false, juce::dontSendNotification);
    overlay.updateControlStripVisibility();
    // Opening alone is not enough: with the control strip disabled and collapse false this is
    // still false. openWaveformAdaptInput therefore enables the strip before it calls here.
    const bool evidence = overlay.controlStripEnabled && !collapse;
    overlay.evidenceShown = evidence;
    if (overlay.evidenceView != nullptr && overlay.evidenceToggle != nullptr)
    {
        overlay.evidenceView->setVisible(evidence);
        overlay.evidenceToggle->setVisible(evidence);
        overlay.evidenceToggle->setToggleState(evidence, juce::dontSendNotification);
    }
    // Layout comes last, once the flags and the visibility of the strip and the evidence view are
    // settled.
    overlay.layoutControlStrip();
    overlay.layoutEvidenceView();
    overlay.repaint();
}

} // namespace

// Turns a route's integer value into the text stored in the state. The texts must stay in the
// order of the MainRoute enumerators, since setActiveMainRoute passes the cast value. 5 gives
// "macro"; -1 or 8 falls outside the table and gives "graphs".
juce::String ONYRLimiterAudioProcessorEditorV2::persistedTextFor(int route)
{
    static const char* texts[] = {"input", // not a parameter: the stored name of the input route
                                  "hearing_correction",
                                  "limiter",
                                  "crossfeed",
                                  "corrective_eq",
                                  "macro",
                                  "graphs",
                                  "essentials"};
    return route >= 0 && route <= 7 ? texts[route] : "graphs";
}

// One factory shared by all editors, created empty on the first call and returned by reference so
// that it can be assigned. The constructor reads it once: a factory set later has no effect on an
// editor that already exists, and an empty one leaves audioPlayerPanel null.
ONYRLimiterAudioProcessorEditorV2::PlayerPanelFactory& ONYRLimiterAudioProcessorEditorV2::playerPanelFactory()
{
    static PlayerPanelFactory factory;
    return factory;
}

// Shared in the same way as the factory; the reference is to a single static object that outlives
// each editor.
ONYRLimiterAudioProcessorEditorV2::PlayerPanelTargets& ONYRLimiterAudioProcessorEditorV2::playerPanelTargets()
{
    static PlayerPanelTargets targets;
    return targets;
}

// The same type as the player's factory but a separate object, so setting one does not touch the
// other.
ONYRLimiterAudioProcessorEditorV2::PlayerPanelFactory& ONYRLimiterAudioProcessorEditorV2::presetPanelFactory()
{
    static PlayerPanelFactory factory;
    return factory;
}

// Also an object of its own, apart from the player panel's targets.
ONYRLimiterAudioProcessorEditorV2::PlayerPanelTargets& ONYRLimiterAudioProcessorEditorV2::presetPanelTargets()
{
    static PlayerPanelTargets targets;
    return targets;
}

// Children are created before they are added, and added before setSize, whose resized() call then
// finds them in place. Panels keep references to the processor's models and parameters, so the
// processor has to outlive the editor.
ONYRLimiterAudioProcessorEditorV2::ONYRLimiterAudioProcessorEditorV2(ONYRLimiterAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner), models(owner.models()), parameters(owner.models().parameters)
{
    // A promise to JUCE that paint covers the whole area, which it keeps by filling the
    // background.
    setOpaque(true);
    LocaleManager::getInstance().addLocaleListener(this);
    topBar = std::make_unique<TopBarPanel>(processor.models());
    // The callbacks hold a safe pointer because the top bar may call them at a time when the
    // editor could already be gone.
    topBar->onAudioSettingsRequested = [safe = SafeEditor(this)] {
        if (auto* editor = safe.getComponent())
            editor->openAudioSettingsDrawer();
    };
    topBar->onAudioSettingsClosed = [safe = SafeEditor(this)] {
        if (auto* editor = safe.getComponent())
            editor->hideAudioSettingsDrawer();
    };
    bottomBar = std::make_unique<BottomBarPanel>(parameters, &processor.models().services);
    // The popup is optional. Where it exists it needs buttons at indices 1 to 5, as the loop below
    // does not check.
    if (auto* popup = bottomBar->bottomMenu->popup.get())
    {
        // C4, account, settings, colour and audio settings open their drawers; close and manual
        // belong to the menu and the top-level editor.
        const std::pair<size_t, void (ONYRLimiterAudioProcessorEditorV2::*)()> openers[] = {
            {1, &ONYRLimiterAudioProcessorEditorV2::openOptimizationDataDrawer},
            {2, &ONYRLimiterAudioProcessorEditorV2::showAccountPanelPopup},
            {3, &ONYRLimiterAudioProcessorEditorV2::openSettingsGeneralDrawer},
            {4, &ONYRLimiterAudioProcessorEditorV2::showColorPanelPopup},
            {5, &ONYRLimiterAudioProcessorEditorV2::openAudioSettingsDrawer}};
        // The init-capture copies the member pointer under its own name; a structured binding
        // cannot be captured directly before C++20.
        for (const auto& [index, open] : openers)
            popup->buttons[index]->onClick = [safe = SafeEditor(this), open = open] {
                if (auto* editor = safe.getComponent())
                    (editor->*open)();
            };
    }
    // Spans the whole navigation column, so it is added first, behind the cards, and lets clicks
    // through for itself and for its children.
    navigationMaster = std::make_unique<juce::Component>("navigationMaster");
    navigationMaster->setInterceptsMouseClicks(false, false);
    navigationPlayer = std::make_unique<NavigationPlayerPanel>();
    verticalTabBar = std::make_unique<VerticalTabBar>();
    navigationPanel = std::make_unique<NavigationPanel>();
    // Plain back pointers: the editor owns the panel and the parameters belong to the processor's
    // models. NavigationPanel checks both for null before use.
    navigationPanel->parameters = &parameters;
    navigationPanel->editor = this;
    meterContainer = std::make_unique<MeterContainerWithSliders>();
    meterRow = std::make_unique<MeterRowWithSliders>();
    limiterSlotPanel = std::make_unique<LimiterSlotPanel>();
    limiterSlotPanel->controlPanel = std::make_unique<ControlPanel>(parameters);
    limiterSlotPanel->addAndMakeVisible(*limiterSlotPanel->controlPanel);
    graphsPanel = std::make_unique<WorkspacePanel>("desktop_panel_graphs");
    waveformContainer =
        std::make_unique<WaveformContainer>(processor.models().parameters, &processor.models().monitors.adaptiveFeed());
    macroGraphPanel = std::make_unique<MacroGraphPanel>();
    macroDesktopPanel = std::make_unique<MacroDesktopPanel>();
    macroVisualizationPanel = std::make_unique<MacroVisualizationPanel>();
    macroSelectorPanel = std::make_unique<MacroPresetSelectorPanel>();
    macroKnobPanel = std::make_unique<MacroCurveEditor>();
    crossfeedPanel = std::make_unique<CrossfeedPanel>(parameters);
    reservePanel = std::make_unique<ReservePanel>(&models.stages);
    multibandEditor = std::make_unique<MultibandEditorPanel>();
    driveReductionEditor = std::make_unique<DriveReductionEditor>();
    postDspEqPanel = std::make_unique<PostDSPEQPanel>(parameters, models.state, models.stages.postEq(),
                                                      &models.monitors.displayRing(1));
    convolutionPanel = std::make_unique<ConvolutionPanel>(models, nullptr, &models.stages.correction());
    libraryPanel = std::make_unique<LibraryPanel>(LibraryPanel::HostMode::drawer);
    aiOverlay = std::make_unique<AIOverlayPanel>(models.view());
    syncPanel = std::make_unique<SyncPanel>(models.view());
    // The player and preset panels are the optional ones: with no factory set they stay null, and
    // code that touches them has to check.
    if (auto& factory = playerPanelFactory())
        audioPlayerPanel = factory(processor);
    if (auto& factory = presetPanelFactory())
        presetPanel = factory(processor);
    deviceOverlay = std::make_unique<DeviceOverlayPanel>();
    essentialsPanel = std::make_unique<EssentialsHomePanel>(&processor.models());

    // The order of adding is the initial stacking order, later children lying above earlier ones.
    addAndMakeVisible(*navigationMaster);
    addAndMakeVisible(*bottomBar);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             static_cast<juce::Component*>(navigationPanel.get()), navigationPlayer.get(), verticalTabBar.get(),
             static_cast<juce::Component*>(waveformContainer.get()),
             static_cast<juce::Component*>(meterContainer.get()), static_cast<juce::Component*>(meterRow.get())})
        addAndMakeVisible(*c);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             static_cast<juce::Component*>(limiterSlotPanel.get()), graphsPanel.get(),
             static_cast<juce::Component*>(macroGraphPanel.get()),
             static_cast<juce::Component*>(macroDesktopPanel.get()),
             static_cast<juce::Component*>(macroVisualizationPanel.get()),
             static_cast<juce::Component*>(macroSelectorPanel.get()),
             static_cast<juce::Component*>(macroKnobPanel.get()), static_cast<juce::Component*>(crossfeedPanel.get()),
             static_cast<juce::Component*>(postDspEqPanel.get()), static_cast<juce::Component*>(convolutionPanel.get()),
             audioPlayerPanel.get(), presetPanel.get(), static_cast<juce::Component*>(essentialsPanel.get()),
             static_cast<juce::Component*>(reservePanel.get()), static_cast<juce::Component*>(multibandEditor.get()),
             static_cast<juce::Component*>(driveReductionEditor.get()),
             static_cast<juce::Component*>(deviceOverlay.get())})
        if (c != nullptr)
        {
            // addChildComponent leaves the visible flag alone, so a factory panel that arrives
            // already visible is hidden explicitly on the next line.
            addChildComponent(*c);
            c->setVisible(false);
        }
    // These overlays are added after the workspace panels and so lie above them, also without
    // being made visible.
    for (juce::Component* c : std::initializer_list<juce::Component*>{static_cast<juce::Component*>(libraryPanel.get()),
                                                                      static_cast<juce::Component*>(aiOverlay.get()),
                                                                      static_cast<juce::Component*>(syncPanel.get())})
        addChildComponent(*c);
    // Added last so that the top bar starts above the panels and overlays.
    addAndMakeVisible(*topBar);
    setSize(1280, 800);
    // Both meter views were made visible above; this reduces them to at most one and sets which
    // sections may update.
    refreshMeterViews();
    // Registered under this editor's address, which the destructor uses to clear it again. The
    // views are held by safe pointers, and a view without a parent is skipped.
    processor.setUIMeteringReset(
        this, [container = juce::Component::SafePointer<MeterContainerWithSliders>(meterContainer.get()),
               row = juce::Component::SafePointer<MeterRowWithSliders>(meterRow.get())] {
            if (auto* view = container.getComponent(); view != nullptr && view->getParentComponent() != nullptr)
                view->resetAndRefresh();
            if (auto* view = row.getComponent(); view != nullptr && view->getParentComponent() != nullptr)
                view->resetAndRefresh();
        });
}

// Outside registrations are removed first, so neither a language change nor a metering reset
// reaches an editor that is being torn down.
ONYRLimiterAudioProcessorEditorV2::~ONYRLimiterAudioProcessorEditorV2()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    processor.clearUIMeteringReset(this);
    // The safe pointers inside these callbacks are no protection here: they stay valid until the
    // Component base is destroyed, which happens after the editor's members. Clearing the
    // callbacks keeps a host from calling into a partly destroyed editor.
    for (auto* host : drawerHosts())
        if (host != nullptr)
        {
            host->onShown = nullptr;
            host->onHidden = nullptr;
        }
    if (topBar != nullptr)
    {
        topBar->onAudioSettingsRequested = nullptr;
        topBar->onAudioSettingsClosed = nullptr;
    }
}

// Writes the two ends of the normalised range, 1 for on and 0 for off, without comparing first.
// Callers that want to avoid a redundant write ask navOn beforehand.
void ONYRLimiterAudioProcessorEditorV2::writeNav(ParamId id, bool on)
{
    parameters.handle(id).setNormalised(on ? 1.0f : 0.0f);
}

bool ONYRLimiterAudioProcessorEditorV2::navOn(ParamId id) const
{
    return parameters.isOn(id);
}

// Hides the meters while Essentials, Graphs or Macro is both the active route and open, and brings
// back the earlier choice afterwards. metersAutoHidden works as a latch, so repeated calls in the
// same situation change nothing. Call it after the route and the open flags have been updated, as
// it reads both.
void ONYRLimiterAudioProcessorEditorV2::applyOverlayRouteRule()
{
    const bool covers = (activeMainRoute == MainRoute::Essentials && essentialsPanelOpen)
                        || (activeMainRoute == MainRoute::Graphs && graphsOpen)
                        || (activeMainRoute == MainRoute::Macro && macroPanelOpen);
    if (covers && !metersAutoHidden)
    {
        // Remembered just on the change from uncovered to covered. A second call while covered
        // would otherwise store the hidden state and the meters would never return.
        meterVisibleBeforeAutoHide = meterContainerVisible;
        metersAutoHidden = true;
        if (meterContainerVisible)
            setMeterContainerVisible(false);
    }
    else if (!covers && metersAutoHidden)
    {
        metersAutoHidden = false;
        // The remembered choice wins over a change made while covered: with meters shown before
        // and hidden by the rule, false differs from true and they are shown again.
        if (meterVisibleBeforeAutoHide != meterContainerVisible)
            setMeterContainerVisible(meterVisibleBeforeAutoHide);
    }
}

// Makes route the active one and closes what belongs to the Graphs, Limiter, Essentials and Input
// routes when they are not it. The crossfeed, equaliser, convolution and macro panels are not
// closed here; their own setters do that. Opening a route's panel is likewise left to the caller.
void ONYRLimiterAudioProcessorEditorV2::setActiveMainRoute(MainRoute route)
{
    if (postIfNeeded([route](Editor& e) { e.setActiveMainRoute(route); }))
        return;
    // Set before applyOverlayRouteRule below, which compares this member and not the argument.
    activeMainRoute = route;
    if (route != MainRoute::Graphs)
    {
        graphsOpen = false;
        if (graphsPanel != nullptr)
            graphsPanel->setVisible(false);
        if (navigationPanel != nullptr)
            navigationPanel->graphsCard.setToggleState(false, juce::dontSendNotification);
    }
    if (route != MainRoute::Limiter && navigationPanel != nullptr)
        navigationPanel->limiterCard.setToggleState(false, juce::dontSendNotification);
    if (route != MainRoute::Essentials)
    {
        essentialsPanelOpen = false;
        if (essentialsPanel != nullptr)
            essentialsPanel->setVisible(false);
        if (navigationPanel != nullptr)
            navigationPanel->essentialsCard.setToggleState(false, juce::dontSendNotification);
    }
    // Leaving the input route clears its parameter, but entering it does not set it;
    // openWaveformAdaptInput writes it on itself.
    if (route != MainRoute::Input)
    {
        if (navigationPanel != nullptr)
            navigationPanel->inputCard.setToggleState(false, juce::dontSendNotification);
        writeNav(Param::nav5_button, false);
    }
    // Both are written on each change, so at most one of them is on: for Macro, for example, both
    // go off.
    writeNav(Param::nav1_button, route == MainRoute::Graphs);
    writeNav(Param::nav2_button, route == MainRoute::Limiter);
    // Runs once graphsOpen and essentialsPanelOpen have been cleared for the routes being left;
    // earlier it would judge by stale flags.
    applyOverlayRouteRule();
    // The cast ties the stored text to the enumerator's value, see persistedTextFor. With
    // persistMainRoute off the route changes for this session without touching the state.
    if (persistMainRoute)
        models.state.set(StateKeys::lastMainRoute, persistedTextFor(static_cast<int>(route)));
}

// Shows the row or the container, never both: meterRowFromDrive picks which, meterContainerVisible
// whether. Nothing is laid out here, and resized() reserves space just for a visible meter, so a
// changed choice needs resized() afterwards.
void ONYRLimiterAudioProcessorEditorV2::refreshMeterViews()
{
    const bool rowShown = meterContainerVisible && meterRowFromDrive;
    const bool containerShown = meterContainerVisible && !meterRowFromDrive;
    if (meterRow != nullptr)
    {
        // Pausing stops the updates but not the display: shown and paused leaves the row visible
        // with updatesEnabled false. A hidden view does not update either.
        meterRow->setVisible(rowShown);
        for (auto& section : meterRow->sections)
            section->updatesEnabled = rowShown && !metersPaused;
    }
    if (meterContainer != nullptr)
    {
        meterContainer->setVisible(containerShown);
        for (auto& section : meterContainer->sections)
            section->updatesEnabled = containerShown && !metersPaused;
    }
}

// The common end of the panel switches. It works from the open flags, so the caller must have set
// its own flag before. The card may be null, in which case the rest still happens.
void ONYRLimiterAudioProcessorEditorV2::refreshPanels(NavigationCardButton* card, bool on, bool withEssentials)
{
    // The waveform is visible when none of the listed panels is open. An open Essentials panel
    // counts just when the caller asks for it through withEssentials.
    if (waveformContainer != nullptr)
        waveformContainer->setVisible(!(adaptGainInOpen || macroPanelOpen || convolutionPanelOpen || crossfeedPanelOpen
                                        || postDspEqPanelOpen || (withEssentials && essentialsPanelOpen)));
    refreshMeterViews();
    if (card != nullptr)
        card->setToggleState(on, juce::dontSendNotification);
    // After refreshMeterViews, because the layout depends on which meter view is visible.
    resized();
}

// Sets the user-facing meter choice and is also what applyOverlayRouteRule calls, so the meters
// card follows automatic hiding as well.
void ONYRLimiterAudioProcessorEditorV2::setMeterContainerVisible(bool visible)
{
    meterContainerVisible = visible;
    refreshMeterViews();
    if (navigationPanel != nullptr)
        navigationPanel->metersCard.setToggleState(visible, juce::dontSendNotification);
    resized();
}

// Opens or closes the crossfeed panel. Without a panel, opening neither changes the route nor sets
// the flag. Closing keeps the active route, and other open panels are left alone; their flags
// still count in refreshPanels.
void ONYRLimiterAudioProcessorEditorV2::setCrossfeedPanelVisible(bool open)
{
    if (postIfNeeded([open](Editor& e) { e.setCrossfeedPanelVisible(open); }))
        return;
    if (open && crossfeedPanel != nullptr)
        setActiveMainRoute(MainRoute::Crossfeed);
    crossfeedPanelOpen = open && crossfeedPanel != nullptr;
    if (crossfeedPanel != nullptr)
        crossfeedPanel->setVisible(crossfeedPanelOpen);
    refreshPanels(navigationPanel != nullptr ? &navigationPanel->crossfeedCard : nullptr, crossfeedPanelOpen);
}

// The flag is settled first, so a request to open without a panel is treated like a close: no
// route change and an unlit card.
void ONYRLimiterAudioProcessorEditorV2::setPostDSPEQPanelVisible(bool open)
{
    postDspEqPanelOpen = open && postDspEqPanel != nullptr;
    if (postDspEqPanelOpen)
        setActiveMainRoute(MainRoute::CorrectiveEq);
    if (postDspEqPanel != nullptr)
        postDspEqPanel->setVisible(postDspEqPanelOpen);
    refreshPanels(navigationPanel != nullptr ? &navigationPanel->postDspEqCard : nullptr, postDspEqPanelOpen);
}

// Here the flag follows the request without asking for the panel, which the constructor creates
// unconditionally. As with its siblings, the matching nav parameter is not written.
void ONYRLimiterAudioProcessorEditorV2::setConvolutionPanelVisible(bool open)
{
    convolutionPanelOpen = open;
    if (open)
        setActiveMainRoute(MainRoute::HearingCorrection);
    if (convolutionPanel != nullptr)
        convolutionPanel->setVisible(open);
    refreshPanels(navigationPanel != nullptr ? &navigationPanel->convolutionCard : nullptr, open);
}

// Closes the macro workspace for either value of the argument and gives the limiter slot back the
// visibility its own flag asks for.
void ONYRLimiterAudioProcessorEditorV2::setMacroPanelVisible(bool)
{
    macroPanelOpen = false;
    // A closed workspace must not remain the active route, so Macro falls back to Input. Another
    // active route is kept.
    if (activeMainRoute == MainRoute::Macro)
        setActiveMainRoute(MainRoute::Input);
    applyOverlayRouteRule();
    for (auto* panel : std::initializer_list<juce::Component*>{macroGraphPanel.get(), macroDesktopPanel.get(),
                                                               macroVisualizationPanel.get(), macroSelectorPanel.get(),
                                                               macroKnobPanel.get()})
        if (panel != nullptr)
            panel->setVisible(false);
    if (limiterSlotPanel != nullptr)
        limiterSlotPanel->setVisible(limiterSlotOpen);
    refreshPanels(navigationPanel != nullptr ? &navigationPanel->macroCard : nullptr, false);
}

// Collapses the adaptive input view for either value of the argument, then clears its card and
// parameter. The main route is not changed.
void ONYRLimiterAudioProcessorEditorV2::setAdaptGainInPanelVisible(bool)
{
    adaptGainInOpen = false;
    if (waveformContainer != nullptr)
    {
        // Essentials is not part of this condition, matching a refreshPanels call without
        // withEssentials.
        waveformContainer->setVisible(
            !(macroPanelOpen || convolutionPanelOpen || crossfeedPanelOpen || postDspEqPanelOpen));
        if (auto* overlay = waveformContainer->overlay.get())
            settleAdaptOverlay(*overlay, true);
        waveformContainer->repaint();
    }
    refreshMeterViews();
    if (navigationPanel != nullptr)
        navigationPanel->inputCard.setToggleState(false, juce::dontSendNotification);
    writeNav(Param::nav5_button, false);
    resized();
}

// Brings up the waveform with the adaptive-gain evidence open. The other panels are closed first,
// because each of those calls recomputes the waveform's visibility and unlights a card; the input
// state is written last so that nothing here undoes it.
void ONYRLimiterAudioProcessorEditorV2::openWaveformAdaptInput()
{
    adaptGainInOpen = false;
    setConvolutionPanelVisible(false);
    setCrossfeedPanelVisible(false);
    setPostDSPEQPanelVisible(false);
    // The setters above change panels and cards but not the parameters, so these three are
    // switched off by hand.
    writeNav(Param::nav9_button, false);
    writeNav(Param::nav10_button, false);
    writeNav(Param::nav11_button, false);
    setMacroPanelVisible(false);
    if (waveformContainer != nullptr)
    {
        waveformContainer->setVisible(true);
        waveformContainer->parameters.handle(Param::waveformON).setNormalised(1.0f);
        waveformContainer->graphToggle.setToggleState(true, juce::dontSendNotification);
        if (auto* overlay = waveformContainer->overlay.get())
        {
            // settleAdaptOverlay shows the evidence just while the strip is enabled, so the strip
            // has to be on before that call.
            if (!overlay->controlStripEnabled)
            {
                overlay->setControlStripEnabled(true);
                overlay->setVisible(true);
                overlay->repaint();
            }
            settleAdaptOverlay(*overlay, false);
        }
        waveformContainer->repaint();
    }
    if (navigationPanel != nullptr)
        navigationPanel->inputCard.setToggleState(true, juce::dontSendNotification);
    writeNav(Param::nav5_button, true);
    // With Input as the route, setActiveMainRoute skips the branch that would clear the parameter
    // written on the line above. It also closes the Graphs and Essentials panels.
    setActiveMainRoute(MainRoute::Input);
    resized();
}

// Each raise puts a component above those raised before, so the code order is the stacking order.
// From the bottom: library, assistant overlay, sync, player, top bar, device overlay, drawer
// hosts. Hidden components are passed over, so call this after showing something.
void ONYRLimiterAudioProcessorEditorV2::enforceOverlayZOrder(bool)
{
    auto raise = [](juce::Component* c) {
        // The false argument keeps toFront from moving the keyboard focus.
        if (c != nullptr && c->isVisible())
            c->toFront(false);
    };
    raise(libraryPanel.get());
    if (topBar != nullptr)
        topBar->toFront(false);
    raise(aiOverlay.get());
    raise(syncPanel.get());
    raise(audioPlayerPanel.get());
    // Raised a second time because the three panels above have just gone in front of it.
    if (topBar != nullptr)
        topBar->toFront(false);
    raise(deviceOverlay.get());
    for (auto* host : drawerHosts())
        raise(host);
}

// Gives null for a drawer whose host has not been built yet; callers have to check.
RightSlidePanelHost* ONYRLimiterAudioProcessorEditorV2::hostOf(Drawer drawer) const
{
    switch (drawer)
    {
        case Drawer::account: return accountPopupHost.get();
        case Drawer::colour: return colourPopupHost.get();
        case Drawer::audioSettings: return audioSettingsDrawerHost.get();
        case Drawer::optimizationData: return optimizationDataDrawerHost.get();
        case Drawer::settingsGeneral: return settingsGeneralDrawerHost.get();
        case Drawer::inbox: return inboxDrawerHost.get();
    }
    return nullptr;
}

// Entries are null until their drawer is built. The order matters to enforceOverlayZOrder: of
// several visible hosts the later one ends up in front, the inbox foremost.
std::array<RightSlidePanelHost*, 6> ONYRLimiterAudioProcessorEditorV2::drawerHosts() const
{
    return {accountPopupHost.get(),           colourPopupHost.get(),
            audioSettingsDrawerHost.get(),    settingsGeneralDrawerHost.get(),
            optimizationDataDrawerHost.get(), inboxDrawerHost.get()};
}

// Closes one drawer and takes back what signals it as open, the top bar button or the nav
// parameter. It may be called for a drawer that was never built: then there is no host to hide.
void ONYRLimiterAudioProcessorEditorV2::hideDrawer(Drawer drawer)
{
    if (postIfNeeded([drawer](Editor& e) { e.hideDrawer(drawer); }))
        return;
    if (drawer == Drawer::audioSettings)
    {
        // Told before the host starts to hide. The host's onHidden callback does the same, which
        // covers a drawer closed without passing through here.
        if (audioSettingsDrawer != nullptr)
            audioSettingsDrawer->prepareToHide();
        if (topBar != nullptr)
            topBar->setAudioSettingsButtonToggled(false);
    }
    else if (drawer == Drawer::optimizationData && navOn(Param::nav4_button))
        writeNav(Param::nav4_button, false);
    if (auto* host = hostOf(drawer))
        host->hide();
}

// With an empty optional all six are hidden, as an empty optional equals no drawer. The kept
// drawer is not touched, so reopening it does not close it first.
void ONYRLimiterAudioProcessorEditorV2::hideDrawersBut(std::optional<Drawer> kept)
{
    for (const auto drawer : {Drawer::account, Drawer::colour, Drawer::audioSettings, Drawer::optimizationData,
                              Drawer::settingsGeneral, Drawer::inbox})
        if (drawer != kept)
            hideDrawer(drawer);
}

// Clears the space before a drawer opens. For each overlay hideAndCollapse gets the panel, whether
// it is open now, and the tab that belongs to it; the null checks come first because the open
// state is read from the panel.
void ONYRLimiterAudioProcessorEditorV2::closeOverlaysForDrawer()
{
    hideAndCollapse(aiOverlay.get(), aiOverlay != nullptr && aiOverlay->isOpenNow(),
                    verticalTabBar != nullptr ? &verticalTabBar->assistantTab : nullptr);
    hideAndCollapse(syncPanel.get(), syncPanel != nullptr && syncPanel->isPanelShown(),
                    verticalTabBar != nullptr ? &verticalTabBar->syncTab : nullptr);
    hideAndCollapse(deviceOverlay.get(), deviceOverlay != nullptr && deviceOverlay->isShowing(),
                    verticalTabBar != nullptr ? &verticalTabBar->deviceTab : nullptr);
    if (audioPlayerPanel != nullptr && audioPlayerPanel->isVisible())
        audioPlayerPanel->setVisible(false);
    // Unlit even if the player panel is absent or was already hidden, so the card cannot stay on.
    if (navigationPlayer != nullptr)
        navigationPlayer->playerCard.setToggleState(false, juce::dontSendNotification);
    enforceOverlayZOrder();
    if (libraryPanel != nullptr && libraryPanel->isPanelShown())
        libraryPanel->hide();
}

// A host without content yet. The inset of 40 equals the top bar's height in resized(), so the two
// numbers have to change together.
std::unique_ptr<RightSlidePanelHost> ONYRLimiterAudioProcessorEditorV2::makeHost(std::function<void()> onShown,
                                                                                 std::function<void()> onHidden)
{
    auto host = std::make_unique<RightSlidePanelHost>();
    host->topInset = 40;
    host->panelWidth = 420;
    host->onShown = std::move(onShown);
    host->onHidden = std::move(onHidden);
    return host;
}

// Creates a drawer's host on first use and hands the panel over to it. The host owns the panel
// from then on; shown is a plain pointer for the editor's own calls and is valid as long as the
// host keeps that content.
template <typename Panel>
void ONYRLimiterAudioProcessorEditorV2::buildDrawer(Drawer drawer, std::unique_ptr<RightSlidePanelHost>& host,
                                                    Panel*& shown, std::unique_ptr<Panel> panel,
                                                    std::function<void()> onShown, std::function<void()> onHidden)
{
    host = makeHost(std::move(onShown), std::move(onHidden));
    // Taken before the move below, after which panel is empty.
    shown = panel.get();
    // Goes through hideDrawer rather than straight to the host, so that buttons and parameters are
    // reset too.
    panel->onCloseRequested = [safe = SafeEditor(this), drawer] {
        if (auto* editor = safe.getComponent())
            editor->hideDrawer(drawer);
    };
    host->setContent(std::move(panel));
    addChildComponent(*host);
    // The panel did not exist when the editor's targets were registered, so it adds its own now.
    // Without a registry this is left out.
    if (targetRegistry != nullptr)
        shown->registerDemoTargets(*targetRegistry);
}

// The pattern of the openers here: hide the other drawers, close the overlays, build if needed,
// then geometry, show and stacking order.
void ONYRLimiterAudioProcessorEditorV2::openSettingsGeneralDrawer()
{
    if (postIfNeeded([](Editor& e) { e.openSettingsGeneralDrawer(); }))
        return;
    hideDrawersBut(Drawer::settingsGeneral);
    closeOverlaysForDrawer();
    if (settingsGeneralDrawerHost == nullptr)
    {
        // Serves for both events: showing and hiding each call for the stacking order to be
        // restored.
        auto raise = [safe = SafeEditor(this)] {
            if (auto* editor = safe.getComponent())
                editor->enforceOverlayZOrder();
        };
        buildDrawer(Drawer::settingsGeneral, settingsGeneralDrawerHost, settingsGeneralPanel,
                    std::make_unique<SettingsGeneralPanel>(processor.models().view(), &processor.models().services),
                    raise, raise);
    }
    if (settingsGeneralDrawerHost != nullptr && settingsGeneralPanel != nullptr)
    {
        // A host just built has not been through resized() yet, so it gets its geometry before it
        // is shown.
        settingsGeneralDrawerHost->applyGeometry();
        settingsGeneralDrawerHost->show();
        enforceOverlayZOrder();
    }
}

// Besides the usual steps this keeps a nav parameter equal to the drawer's open state, both here
// and in the host's callbacks.
void ONYRLimiterAudioProcessorEditorV2::openOptimizationDataDrawer()
{
    if (postIfNeeded([](Editor& e) { e.openOptimizationDataDrawer(); }))
        return;
    hideDrawersBut(Drawer::optimizationData);
    closeOverlaysForDrawer();
    // The drawer covers the graphs workspace: it is closed for the time the figures show.
    graphsOpen = false;
    if (graphsPanel != nullptr)
        graphsPanel->setVisible(false);
    resized();
    // Written just when it differs, as in the callbacks below.
    if (!navOn(Param::nav4_button))
        writeNav(Param::nav4_button, true);
    if (optimizationDataDrawerHost == nullptr)
    {
        const auto safe = SafeEditor(this);
        buildDrawer(
            Drawer::optimizationData, optimizationDataDrawerHost, optimizationDataPanel,
            std::make_unique<OptimizationDataPanel>(processor.models()),
            [safe] {
                // Repeats the parameter check because the host can report being shown
                // independently of this function; if it is already on, nothing is written.
                if (auto* editor = safe.getComponent())
                {
                    if (!editor->navOn(Param::nav4_button))
                        editor->writeNav(Param::nav4_button, true);
                    editor->enforceOverlayZOrder();
                }
            },
            [safe] {
                // Takes the parameter back when the host hides, whichever way it was closed.
                // hideDrawer may have cleared it already, hence the check.
                if (auto* editor = safe.getComponent())
                {
                    if (editor->navOn(Param::nav4_button))
                        editor->writeNav(Param::nav4_button, false);
                    editor->enforceOverlayZOrder();
                }
            });
    }
    if (optimizationDataDrawerHost != nullptr && optimizationDataPanel != nullptr)
    {
        optimizationDataDrawerHost->applyGeometry();
        optimizationDataDrawerHost->show();
        optimizationDataPanel->prepareToShow();
        enforceOverlayZOrder();
    }
    else if (navOn(Param::nav4_button))
    {
        // Nothing could be shown, so the parameter set above is withdrawn and does not claim an
        // open drawer.
        writeNav(Param::nav4_button, false);
    }
}

// Follows the same pattern, with the top bar's button as the sign of the open drawer in place of a
// parameter.
void ONYRLimiterAudioProcessorEditorV2::openAudioSettingsDrawer()
{
    if (postIfNeeded([](Editor& e) { e.openAudioSettingsDrawer(); }))
        return;
    hideDrawersBut(Drawer::audioSettings);
    closeOverlaysForDrawer();
    if (audioSettingsDrawerHost == nullptr)
    {
        const auto safe = SafeEditor(this);
        buildDrawer(
            Drawer::audioSettings, audioSettingsDrawerHost, audioSettingsDrawer,
            std::make_unique<AudioSettingsDrawerPanel>(models.view()),
            [safe] {
                if (auto* editor = safe.getComponent())
                {
                    if (editor->topBar != nullptr)
                        editor->topBar->setAudioSettingsButtonToggled(true);
                    editor->enforceOverlayZOrder();
                }
            },
            [safe] {
                // The members are checked again since this runs later, when the host hides. Button
                // and panel are reset here as well as in hideDrawer.
                if (auto* editor = safe.getComponent())
                {
                    if (editor->audioSettingsDrawer != nullptr)
                        editor->audioSettingsDrawer->prepareToHide();
                    if (editor->topBar != nullptr)
                        editor->topBar->setAudioSettingsButtonToggled(false);
                    editor->enforceOverlayZOrder();
                }
            });
    }
    if (audioSettingsDrawerHost != nullptr && audioSettingsDrawer != nullptr)
    {
        audioSettingsDrawerHost->applyGeometry();
        // Set directly and again in onShown, so the button is lit from the moment of opening.
        if (topBar != nullptr)
            topBar->setAudioSettingsButtonToggled(true);
        audioSettingsDrawerHost->show();
        audioSettingsDrawer->prepareToShow();
        enforceOverlayZOrder();
    }
}

// Cuts strips off the edges and gives the rest to the workspace. At 1280 by 800 the bars take 40
// and 44, leaving a height of 716; the columns of 220 and 96 leave a width of 964; reduced by 8 on
// each side the workspace is 948 by 700. The jmin calls limit each strip to what is left in a
// small window.
void ONYRLimiterAudioProcessorEditorV2::resized()
{
    auto area = getLocalBounds();
    if (topBar != nullptr)
        topBar->setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 40)));
    if (bottomBar != nullptr)
        bottomBar->setBounds(area.removeFromBottom(juce::jmin(area.getHeight(), 44)));
    auto column = area.removeFromLeft(juce::jmin(area.getWidth(), 220)).reduced(8);
    // Gets the full column, before the player's 48 are taken from its bottom.
    if (navigationMaster != nullptr)
        navigationMaster->setBounds(column);
    auto tabs = area.removeFromRight(juce::jmin(area.getWidth(), 96)).reduced(6);
    if (verticalTabBar != nullptr)
        verticalTabBar->setBounds(tabs);
    if (navigationPlayer != nullptr)
        navigationPlayer->setBounds(column.removeFromBottom(juce::jmin(column.getHeight(), 48)));
    if (navigationPanel != nullptr)
        navigationPanel->setBounds(column.withTrimmedBottom(8));
    auto workspace = area.reduced(8);
    // Just a visible meter takes space: the container narrows a workspace of 948 to 748, the row
    // lowers 700 to 640. Visibility therefore has to be settled before this runs.
    if (meterContainer != nullptr && meterContainer->isVisible())
        meterContainer->setBounds(workspace.removeFromRight(juce::jmin(workspace.getWidth(), 200)));
    if (meterRow != nullptr && meterRow->isVisible())
        meterRow->setBounds(workspace.removeFromBottom(juce::jmin(workspace.getHeight(), 60)));
    // These share one rectangle, whether visible or not; the open flags decide which is seen, and
    // a hidden panel already has its size when it is shown.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             static_cast<juce::Component*>(waveformContainer.get()),
             static_cast<juce::Component*>(limiterSlotPanel.get()), graphsPanel.get(),
             static_cast<juce::Component*>(macroGraphPanel.get()),
             static_cast<juce::Component*>(macroDesktopPanel.get()),
             static_cast<juce::Component*>(macroVisualizationPanel.get()),
             static_cast<juce::Component*>(macroSelectorPanel.get()),
             static_cast<juce::Component*>(macroKnobPanel.get()), static_cast<juce::Component*>(crossfeedPanel.get()),
             static_cast<juce::Component*>(postDspEqPanel.get()), static_cast<juce::Component*>(convolutionPanel.get()),
             static_cast<juce::Component*>(essentialsPanel.get())})
        if (c != nullptr)
            c->setBounds(workspace);
    // The overlays cover everything below the top bar, including the columns and the bottom bar:
    // 1280 by 760 at the initial size.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             static_cast<juce::Component*>(libraryPanel.get()), static_cast<juce::Component*>(aiOverlay.get()),
             static_cast<juce::Component*>(syncPanel.get()), audioPlayerPanel.get(),
             static_cast<juce::Component*>(deviceOverlay.get())})
        if (c != nullptr)
            c->setBounds(getLocalBounds().withTrimmedTop(40));
    // Hosts place themselves; those not built yet get their geometry when opened.
    for (auto* host : drawerHosts())
        if (host != nullptr)
            host->applyGeometry();
}

// Has the panels read their texts again in the new language, then renews the target descriptions
// and repaints.
void ONYRLimiterAudioProcessorEditorV2::localeChanged()
{
    if (postIfNeeded([](Editor& e) { e.localeChanged(); }))
        return;
    if (navigationPanel != nullptr)
        navigationPanel->relabel();
    if (verticalTabBar != nullptr)
        verticalTabBar->relabel();
    if (navigationPlayer != nullptr)
        navigationPlayer->relabel();
    if (waveformContainer != nullptr)
        waveformContainer->relabel();
    if (bottomBar != nullptr)
        bottomBar->relabel();
    for (auto* surface : std::initializer_list<ModuleSurface*>{
             limiterSlotPanel.get(), graphsPanel.get(), macroGraphPanel.get(), macroDesktopPanel.get(),
             macroVisualizationPanel.get(), macroSelectorPanel.get(), macroKnobPanel.get()})
        if (surface != nullptr)
            surface->relabel();
    if (crossfeedPanel != nullptr)
        crossfeedPanel->repaint();
    if (deviceOverlay != nullptr)
        deviceOverlay->relabel();
    // In the order of the meter sections: index 0 is input, 1 output, 2 gain reduction. Both meter
    // views need at least three sections in this order.
    const char* meterKeys[3] = {"desktop_meter_input", "desktop_meter_output", "desktop_meter_gain_reduction"};
    for (int i = 0; i < 3; ++i)
    {
        const auto title = LocaleManager::getInstance().getString(meterKeys[i]);
        if (meterContainer != nullptr)
            meterContainer->sections[static_cast<size_t>(i)]->titleText = title;
        if (meterRow != nullptr)
            meterRow->sections[static_cast<size_t>(i)]->titleText = title;
    }
    if (topBar != nullptr)
    {
        const auto bypass = LocaleManager::getInstance().getString("desktop_topbar_bypass");
        const auto preset = LocaleManager::getInstance().getString("desktop_topbar_preset");
        // The same word is given for both states, so the label does not change when the button
        // toggles.
        topBar->bypassButton->setStateTexts(bypass, bypass);
        topBar->presetControl->setStateTexts(preset, preset);
    }
    // Descriptions are taken in the current language when registered: register again.
    if (targetRegistry != nullptr)
        registerDemoTargets(*targetRegistry);
    // The meter titles were assigned as plain members above; the repaint of the editor brings them
    // to the screen.
    repaint();
}

void ONYRLimiterAudioProcessorEditorV2::paint(juce::Graphics& g)
{
    // Fills the entire area, as an opaque component must; otherwise old pixels would remain
    // wherever no child paints.
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_PURPLE_BLACK);
}
