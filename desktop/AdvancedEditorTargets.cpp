// The advanced editor's target vocabulary: its panels block by block, then its own state targets.

#include "account/panel/AccountPanelComponent.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "desktop/BottomBarPanel.h"
#include "desktop/ControlPanel.h"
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
#include "params/ParamIds.h"
#include "processor/ProcessorModels.h"
#include "processor/ParameterRouter.h"
#include "settings/OptimizationDataPanel.h"
#include "settings/SettingsGeneralPanel.h"
#include "onboarding/devices/AudioSettingsDrawerPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ColorPanel.h"

using TargetEditor = ONYRLimiterAudioProcessorEditorV2;

namespace
{
using SafeTargetEditor = juce::Component::SafePointer<TargetEditor>;

/** A value written to an on/off target: on strictly above 0.5 (a boolean reads as 0 or 1). */
bool targetOn(const juce::var& value)
{
    // A void var converts to 0.0 and so counts as off.
    return static_cast<double>(value) > 0.5;
}

/** A click of a button while its panel holds it. */
template <typename Panel, typename Button>
std::function<void()> clickOf(Panel& panel, Button Panel::*member)
{
    // The button is looked up through the member pointer at call time, on a panel known to be
    // alive. triggerClick() posts the click as a message, so the callback returns before the
    // button has acted.
    return [safe = juce::Component::SafePointer<Panel>(&panel), member] {
        if (auto* live = safe.getComponent())
            (live->*member).triggerClick();
    };
}
} // namespace

// The registry's address is kept because the account and colour popups are built on demand and
// register their pages then. The registry must therefore stay alive as long as the editor may open
// them.
void TargetEditor::registerDemoTargets(TargetRegistry& registry)
{
    targetRegistry = &registry;
    LegacyDemoRegistration::registerPanel(registry, "editor.main", this, {});
    registerPanelBlocks(registry);
    registerOverlayBlocks(registry);
}

// Works block by block on what exists at the moment of the call: a null panel is skipped along
// with its ids, and creating it afterwards does not add them here.
void TargetEditor::registerPanelBlocks(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    if (limiterSlotPanel != nullptr)
    {
        registerPanel(registry, "panel.limiterSlot", limiterSlotPanel.get(), {});
        limiterSlotPanel->registerDemoTargets(registry);
        // A null component means that the target is tied to the parameter alone, with no control
        // on screen to point at. The same form is used for the lock and bipolar toggles below.
        registerVtsControl(registry, "control.limiterSlot.width", nullptr, Param::controlPanelWidthIncrement, {},
                           "slider");
        // The slot's controlPanel is held under a more general type, so the cast picks out a real
        // ControlPanel; with a null or different content the block is skipped.
        if (auto* controls = dynamic_cast<ControlPanel*>(limiterSlotPanel->controlPanel.get()))
        {
            registerPanel(registry, "panel.control", controls, {});
            controls->registerDemoTargets(registry);
        }
    }
    // The player entry, navigation panel and tab bar are registered inside this check, so without
    // navigationMaster none of their ids exist, even if those panels do.
    if (navigationMaster != nullptr)
    {
        registerPanel(registry, "panel.navigationMaster", navigationMaster.get(), {});
        if (navigationPlayer != nullptr)
        {
            auto& player = *navigationPlayer;
            registerPanel(registry, "panel.navigationPlayer", &player, {});
            registerButton(registry, "button.tab.player", &player.playerCard,
                           clickOf(player, &NavigationPlayerPanel::playerCard), {});
            // The player entry's card has no power switch: the toggle reads off and ignores writes.
            registerGetSet(
                registry, "toggle.navigationPlayer.playerPower", &player, []() -> juce::var { return false; },
                [](const juce::var&) {}, {}, "toggle");
        }
        if (navigationPanel != nullptr)
            navigationPanel->registerDemoTargets(registry);
        if (verticalTabBar != nullptr)
        {
            auto& tabs = *verticalTabBar;
            registerPanel(registry, "panel.verticalTabBar", &tabs, {});
            // Each id is paired with a pointer to a tab bar member, so one entry gives both the
            // button to point at and the one to click. A new tab needs just one more row.
            const std::pair<const char*, HorizontalButton VerticalTabBar::*> tabTargets[] = {
                {"button.tab.hearing", &VerticalTabBar::hearingTab},
                {"button.tab.ai", &VerticalTabBar::assistantTab},
                {"button.tab.onboard", &VerticalTabBar::onboardingTab},
                {"button.tab.sync", &VerticalTabBar::syncTab},
                {"button.tab.device", &VerticalTabBar::deviceTab},
                {"button.tab.learn", &VerticalTabBar::learnTab}};
            for (const auto& [id, member] : tabTargets)
                registerButton(registry, id, &(tabs.*member), clickOf(tabs, member), {});
        }
    }
    if (bottomBar != nullptr)
        bottomBar->registerDemoTargets(registry);
    if (topBar != nullptr)
    {
        registerPanel(registry, "panel.topBar", topBar.get(), {});
        topBar->registerDemoTargets(registry);
    }
    if (audioSettingsDrawer != nullptr)
        audioSettingsDrawer->registerDemoTargets(registry);
    if (settingsGeneralPanel != nullptr)
        settingsGeneralPanel->registerDemoTargets(registry);
    if (optimizationDataPanel != nullptr)
        optimizationDataPanel->registerDemoTargets(registry);

    if (multibandEditor != nullptr)
    {
        registerPanel(registry, "panel.multibandEditor", multibandEditor.get(), {});
        multibandEditor->registerDemoTargets(registry);
        registerPanel(registry, "panel.driveReduction", driveReductionEditor.get(), {});
        if (driveReductionEditor != nullptr)
        {
            registerVtsControl(registry, "button.driveReduction.mathToggle", nullptr, Param::useMathFunctions, {},
                               "toggle");
            driveReductionEditor->registerDemoTargets(registry);
        }
    }
    if (reservePanel != nullptr)
        reservePanel->registerDemoTargets(registry);

    // The arrays here run in parallel and are shared by the meter container and the meter row:
    // index 0 is input, 1 output, 2 drive. At index 2 the panel id says gainReduction, while the
    // control, parameter and lock are those of drive. Reordering one array means reordering them
    // all.
    const char* meterPanels[3] = {"panel.meter.input", "panel.meter.output", "panel.meter.gainReduction"};
    const char* meterControls[3] = {"control.global.inputGain", "control.global.outputGain", "control.global.drive"};
    const ParamId meterParameters[3] = {Param::input, Param::output, Param::drive};
    const char* meterDescriptions[3] = {"INPUT GAIN", "OUTPUT GAIN", "DRIVE"};
    const ParamId lockParameters[3] = {Param::input_lock, Param::output_lock, Param::drive_lock};
    if (meterContainer != nullptr)
    {
        registerPanel(registry, "panel.meterContainer", meterContainer.get(), {});
        // A section that is null is passed over without shifting the others, because the ids are
        // taken by index.
        for (size_t i = 0; i < 3; ++i)
            if (auto* section = meterContainer->sections[i].get())
            {
                registerPanel(registry, meterPanels[i], section, {});
                // The section shows its parameter and is moved through its target: it stands for it.
                parameters.heldHandle(meterParameters[i]).mark(*section);
                registerBoundControl(registry, meterControls[i], section, meterDescriptions[i], "slider");
            }
        meterContainer->registerDriveRowTarget(registry, "button.meter.driveRowToggle");
        const char* locks[3] = {"toggle.meter.inputLock", "toggle.meter.outputLock", "toggle.meter.driveLock"};
        // The locks are tied to parameters and not to sections, so all three are registered even
        // when a section is null.
        for (size_t i = 0; i < 3; ++i)
            registerVtsControl(registry, locks[i], nullptr, lockParameters[i], {}, "toggle");
    }
    if (meterRow != nullptr)
    {
        const char* rowPanels[3] = {"panel.meterRow.input", "panel.meterRow.output", "panel.meterRow.gainReduction"};
        const char* rowControls[3] = {"control.meterRow.inputGain", "control.meterRow.outputGain",
                                      "control.meterRow.drive"};
        registerPanel(registry, "panel.meterRow", meterRow.get(), {});
        // The row repeats the container's registration under its own ids but with the same
        // parameters, so both sets of controls move the same values.
        for (size_t i = 0; i < 3; ++i)
            if (auto* section = meterRow->sections[i].get())
            {
                registerPanel(registry, rowPanels[i], section, {});
                parameters.heldHandle(meterParameters[i]).mark(*section);
                // The suffix tells the two sets apart: index 0 reads "INPUT GAIN (row)" here and
                // "INPUT GAIN" in the container.
                registerBoundControl(registry, rowControls[i], section, juce::String(meterDescriptions[i]) + " (row)",
                                     "slider");
            }
        meterRow->registerDriveRowTarget(registry, "button.meterRow.driveRowDismiss");
        const char* locks[3] = {"toggle.meterRow.inputLock", "toggle.meterRow.outputLock", "toggle.meterRow.driveLock"};
        for (size_t i = 0; i < 3; ++i)
            registerVtsControl(registry, locks[i], nullptr, lockParameters[i], {}, "toggle");
    }
    if (waveformContainer != nullptr)
    {
        auto& waveform = *waveformContainer;
        registry.registerSpotlightOnly("panel.waveform", &waveform);
        const std::pair<const char*, HorizontalButton WaveformContainer::*> sources[] = {
            {"button.waveform.inputRaw", &WaveformContainer::inputRawButton},
            {"button.waveform.output", &WaveformContainer::outputButton},
            {"button.waveform.gainReduction", &WaveformContainer::gainReductionButton}};
        for (const auto& [id, member] : sources)
            registry.registerButton(id, &(waveform.*member), clickOf(waveform, member));
        // The graph toggle has two ids: this one can be pointed at but not operated, while
        // toggle.adaptGain.graphPower below is bound to waveformON and can be written.
        registry.registerSpotlightOnly("toggle.waveform.graph", &waveform.graphToggle);
        registerVtsControl(registry, "toggle.adaptGain.graphPower", &waveform.graphToggle, Param::waveformON, {},
                           "toggle");
        if (waveform.overlay != nullptr)
            waveform.overlay->registerDemoTargets(registry);
    }
    if (macroDesktopPanel != nullptr)
    {
        registerPanel(registry, "panel.macroDesktop", macroDesktopPanel.get(), {});
        static const juce::StringArray bipolarIds{"toggle.macroDesktop.bipolar0", "toggle.macroDesktop.bipolar1",
                                                  "toggle.macroDesktop.bipolar2", "toggle.macroDesktop.bipolar3"};
        // The position in the list is also the index into ParameterRouter::macroBipolars, so that
        // table needs at least as many entries as there are ids, and in the same order.
        for (int i = 0; i < bipolarIds.size(); ++i)
            registerVtsControl(registry, bipolarIds[i], nullptr, ParameterRouter::macroBipolars[(size_t) i], {},
                               "toggle");
        macroDesktopPanel->registerDemoTargets(registry);
    }
    // The curve and preset selector are registered just when the macro graph exists; the
    // visualization panel below stands on its own.
    if (macroGraphPanel != nullptr)
    {
        registerPanel(registry, "panel.macroGraph", macroGraphPanel.get(), {});
        macroGraphPanel->registerDemoTargets(registry);
        if (macroKnobPanel != nullptr)
        {
            registerPanel(registry, "panel.macroCurve", macroKnobPanel.get(), {});
            macroKnobPanel->registerDemoTargets(registry);
        }
        if (macroSelectorPanel != nullptr)
        {
            registerPanel(registry, "panel.macroPresetSelector", macroSelectorPanel.get(), {});
            macroSelectorPanel->registerDemoTargets(registry);
        }
    }
    if (macroVisualizationPanel != nullptr)
    {
        registerPanel(registry, "panel.macroVisualization", macroVisualizationPanel.get(), {});
        macroVisualizationPanel->registerDemoTargets(registry);
    }
}

// Covers the panels that open over or beside the main view, followed by the state targets that
// read and switch the editor's own flags.
void TargetEditor::registerOverlayBlocks(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    if (convolutionPanel != nullptr)
        convolutionPanel->registerDemoTargets(registry);
    if (syncPanel != nullptr)
        syncPanel->registerDemoTargets(registry);
    if (aiOverlay != nullptr)
        aiOverlay->registerDemoTargets(registry);
    if (deviceOverlay != nullptr)
        deviceOverlay->registerDemoTargets(registry);
    // playerPanelTargets() gives a callable that may be unset, so both the panel and the callable
    // are tested before the call. The preset panel below is handled in the same way.
    if (audioPlayerPanel != nullptr)
        if (auto& players = playerPanelTargets())
            players(*audioPlayerPanel, registry);
    // The account and colour pages are null until their popups have been opened once; pages built
    // after this call are registered by the popup code instead.
    if (accountPanel != nullptr)
        accountPanel->registerDemoTargets(registry);
    if (colourPanel != nullptr)
        colourPanel->registerDemoTargets(registry);
    // The state targets come in two batches: true registers those for overlays, popups and
    // modules, and the later call with false adds the essentials one.
    registerStateTargets(registry, true);
    if (crossfeedPanel != nullptr)
        crossfeedPanel->registerDemoTargets(registry);
    if (postDspEqPanel != nullptr)
        postDspEqPanel->registerDemoTargets(registry);
    if (essentialsPanel != nullptr)
        essentialsPanel->registerDemoTargets(registry);
    registerStateTargets(registry, false);
    if (libraryPanel != nullptr)
        libraryPanel->registerDemoTargets(registry);
    if (presetPanel != nullptr)
        if (auto& presets = presetPanelTargets())
            presets(*presetPanel, registry);
    // The profile browser exists once the correction panel's profile controls first opened it.
    if (auto* controls = convolutionPanel != nullptr ? convolutionPanel->getProfileControls() : nullptr)
        if (auto* browser = controls->getBrowser())
            browser->registerDemoTargets(registry);
    registerVtsControl(registry, "toggle.control.pass2Enable", nullptr, Param::enabledSimpleLimiter2Slot1, {},
                       "slider");
    registerVtsControl(registry, "control.optimization.backgroundStyle", nullptr, Param::backgroundStyle, {}, "slider");

    const SafeTargetEditor safe(this);
    // The getter and setter hold a SafePointer because the registry may call them after the editor
    // is gone. A read then gives a void var, which differs from 0.0 for off, and a write does
    // nothing.
    registerState(
        registry, "state.meterRowFromDrive",
        [safe]() -> juce::var {
            return safe != nullptr ? juce::var(safe->meterRowFromDrive ? 1.0 : 0.0) : juce::var();
        },
        [safe](const juce::var& value) {
            auto* e = safe.getComponent();
            if (e == nullptr)
                return;
            // The flag decides which of the two meter views is shown, and meterContainerVisible
            // gates both. With the gate on, writing 1.0 shows the row and hides the container;
            // with it off, both stay hidden and the flag is just remembered.
            e->meterRowFromDrive = targetOn(value);
            if (e->meterRow != nullptr)
                e->meterRow->setVisible(e->meterContainerVisible && e->meterRowFromDrive);
            if (e->meterContainer != nullptr)
                e->meterContainer->setVisible(e->meterContainerVisible && !e->meterRowFromDrive);
            e->resized();
        });
    registerState(
        registry, "state.macroGraphExpanded",
        [safe]() -> juce::var {
            // The target speaks of expanded while the field stores collapsed, so the value is
            // inverted on reading and writing.
            return safe != nullptr ? juce::var(safe->macroGraphCollapsed ? 0.0 : 1.0) : juce::var();
        },
        [safe](const juce::var& value) {
            auto* e = safe.getComponent();
            // A write that changes nothing returns before the layout runs. If the graph is
            // collapsed, 0.0 is ignored, while 1.0 clears the flag and calls resized().
            if (e == nullptr || e->macroGraphCollapsed == !targetOn(value))
                return;
            e->macroGraphCollapsed = !targetOn(value);
            e->resized();
        });
}

// Numbers the overlays 0 for AI, 1 for sync and anything else for device.
// setOverlayShownExclusively() and the state targets rely on the same numbering.
bool TargetEditor::isOverlayShown(int which) const
{
    switch (which)
    {
        case 0: return aiOverlay != nullptr && aiOverlay->isOpenNow();
        case 1: return syncPanel != nullptr && syncPanel->isPanelShown();
        default: return deviceOverlay != nullptr && deviceOverlay->isShowing();
    }
}

// which must be 0, 1 or 2, since it indexes the arrays below directly.
void TargetEditor::setOverlayShownExclusively(int which, bool shown)
{
    juce::Component* overlays[3] = {aiOverlay.get(), syncPanel.get(), deviceOverlay.get()};
    // A null overlay, or one already in the wanted state, ends the call at once, so asking for an
    // overlay that is already open does not close the drawers or the other overlays.
    if (overlays[which] == nullptr || shown == isOverlayShown(which))
        return;
    auto* tabs = verticalTabBar.get();
    // The order must match overlays above and isOverlayShown(). Without a tab bar the entries are
    // null, and the overlays still open and close.
    juce::Button* tabButtons[3] = {tabs != nullptr ? &tabs->assistantTab : nullptr,
                                   tabs != nullptr ? &tabs->syncTab : nullptr,
                                   tabs != nullptr ? &tabs->deviceTab : nullptr};
    // tabButtons is captured by reference, which holds because the lambda is used just within this
    // call.
    auto hideOne = [this, &tabButtons](int index) {
        switch (index)
        {
            case 0: hideAndCollapse(aiOverlay.get(), isOverlayShown(0), tabButtons[0]); break;
            case 1: hideAndCollapse(syncPanel.get(), isOverlayShown(1), tabButtons[1]); break;
            default: hideAndCollapse(deviceOverlay.get(), isOverlayShown(2), tabButtons[2]); break;
        }
    };
    // Hiding touches the one overlay and its tab; drawers and the other two overlays stay as they
    // are.
    if (!shown)
    {
        hideOne(which);
        enforceOverlayZOrder();
        return;
    }
    hideAllDrawers();
    for (int other = 0; other < 3; ++other)
        if (other != which)
            hideOne(other);
    // The chosen overlay is known to be non-null from the check at the top. Sync is shown in the
    // mode stored under cloudSyncMode, taken as true when nothing is stored.
    if (which == 0)
        aiOverlay->show();
    else if (which == 1)
        syncPanel->show(static_cast<bool>(models.state.get(StateKeys::cloudSyncMode, true)));
    else
        deviceOverlay->show();
    // The toggle is set without notification, so the tab's listeners don't try to open the overlay
    // a second time.
    if (tabButtons[which] != nullptr)
        tabButtons[which]->setToggleState(true, juce::dontSendNotification);
    enforceOverlayZOrder();
}

void TargetEditor::registerStateTargets(TargetRegistry& registry, bool overlays)
{
    using LegacyDemoRegistration::registerState;
    const SafeTargetEditor safe(this);
    // Builds one on/off target from a test and an action. Reads give 1.0 or 0.0 from the test, and
    // the action runs just when the written value differs from it: 1.0 for a panel already shown
    // does nothing. The actions can thus assume a real change.
    auto state = [&registry, safe](const char* id, std::function<bool(TargetEditor&)> shown,
                                   std::function<void(TargetEditor&, bool)> apply) {
        registerState(
            registry, id,
            [safe, shown]() -> juce::var {
                auto* e = safe.getComponent();
                return e != nullptr ? juce::var(shown(*e) ? 1.0 : 0.0) : juce::var();
            },
            [safe, shown, apply](const juce::var& value) {
                if (auto* e = safe.getComponent(); e != nullptr && targetOn(value) != shown(*e))
                    apply(*e, targetOn(value));
            });
    };
    // Captures nothing and is copied into the lambdas that use it, as they live on in the registry
    // after this function has returned. A host that was never built counts as closed.
    auto hostOpen = [](const std::unique_ptr<RightSlidePanelHost>& host) { return host != nullptr && host->isOpen; };
    if (!overlays)
    {
        // Open means both the flag and the route: with the flag set but another route current this
        // reads 0.0, so writing 1.0 still calls setEssentialsPanelVisible(true).
        state(
            "state.essentialsPanelVisible",
            [](TargetEditor& e) { return e.essentialsPanelOpen && e.activeMainRoute == MainRoute::Essentials; },
            [](TargetEditor& e, bool on) { e.setEssentialsPanelVisible(on); });
        return;
    }
    state(
        "state.aiPanelVisible", [](TargetEditor& e) { return e.isOverlayShown(0); },
        [](TargetEditor& e, bool on) { e.setOverlayShownExclusively(0, on); });
    // The target can reopen the colour popup but not create it: until the popup has been built
    // once it reads 0.0 and ignores writes.
    state(
        "state.colorPanelVisible", [hostOpen](TargetEditor& e) { return hostOpen(e.colourPopupHost); },
        [](TargetEditor& e, bool on) {
            if (e.colourPopupHost == nullptr || e.colourPanel == nullptr)
                return;
            on ? e.showColorPanelPopup() : e.hideColorPanelPopup();
        });
    state(
        "state.settingsGeneralPanelVisible",
        [hostOpen](TargetEditor& e) { return hostOpen(e.settingsGeneralDrawerHost); },
        [](TargetEditor& e, bool on) { on ? e.openSettingsGeneralDrawer() : e.hideSettingsGeneralDrawer(); });
    state(
        "state.optimizationDataPanelVisible",
        [hostOpen](TargetEditor& e) { return hostOpen(e.optimizationDataDrawerHost); },
        [](TargetEditor& e, bool on) { on ? e.openOptimizationDataDrawer() : e.hideOptimizationDataDrawer(); });
    state(
        "state.syncPanelVisible", [](TargetEditor& e) { return e.isOverlayShown(1); },
        [](TargetEditor& e, bool on) { e.setOverlayShownExclusively(1, on); });
    state(
        "state.devicePanelVisible", [](TargetEditor& e) { return e.isOverlayShown(2); },
        [](TargetEditor& e, bool on) { e.setOverlayShownExclusively(2, on); });
    // Opening closes the drawers first but leaves the overlays alone. The card follows the panel
    // silently in both directions, and the z-order is restored last.
    state(
        "state.playerPanelVisible",
        [](TargetEditor& e) { return e.audioPlayerPanel != nullptr && e.audioPlayerPanel->isVisible(); },
        [](TargetEditor& e, bool on) {
            if (e.audioPlayerPanel == nullptr)
                return;
            if (on)
                e.hideAllDrawers();
            e.audioPlayerPanel->setVisible(on);
            if (e.navigationPlayer != nullptr)
                e.navigationPlayer->playerCard.setToggleState(on, juce::dontSendNotification);
            e.enforceOverlayZOrder();
        });
    // The state is read from the editor's flag rather than the component's visibility, and a write
    // needs the panel to exist.
    state(
        "state.crossfeedPanelVisible", [](TargetEditor& e) { return e.crossfeedPanelOpen; },
        [](TargetEditor& e, bool on) {
            if (e.crossfeedPanel != nullptr)
                e.setCrossfeedPanelVisible(on);
        });
    state(
        "state.postDSPEQPanelVisible", [](TargetEditor& e) { return e.postDspEqPanelOpen; },
        [](TargetEditor& e, bool on) {
            if (e.postDspEqPanel != nullptr)
                e.setPostDSPEQPanelVisible(on);
        });
}
