#pragma once
// The advanced desktop editor: a top bar, the navigation column with the player entry and the tab
// column, two meter views, the waveform view and the module panels (limiter slot, hearing
// correction, crossfeed, post-DSP EQ, macro workspace), the overlays (library, assistant, sync,
// music player, device) and the right-side drawers (general settings, audio settings, performance
// data, account, colour theme, inbox), each in its own slide host made on first use and kept.
//
// The main route decides which workspace view is active and which navigation cards are lit; it
// mirrors the navigation parameters "nav1_button" to "nav11_button" and is kept in the state
// property "ui_editor_last_main_route" while persistMainRoute is set. One drawer is open at a
// time; enforceOverlayZOrder keeps the drawers above the overlays and the top bar above the
// library and the player.
//
// Message thread. The route switch, the crossfeed switch and the drawer openers and closers may
// be called from any thread: they post themselves there while the editor exists.

#include "common/LocaleListener.h"
#include "desktop/EditorPanels.h"
#include "desktop/MeterSections.h"
#include "desktop/ModulePanels.h"
#include "desktop/SmallPanels.h"
#include "desktop/player/AudioPlayerPanelHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class AccountPanelComponent;
class ProcessorModels;
class AIOverlayPanel;
class ColorPanel;
class CrossfeedPanel;
class VersionManager;
class AnonymousLandingOverlay;
class AudioSettingsDrawerPanel;
class BottomBarPanel;
class DemoOverlayManager;
class DemoScriptRunner;
class DemoSpeechPanel;
class EssentialsHomePanel;
class ConvolutionPanel;
class LibraryPanel;
class ONYRLimiterAudioProcessor;
class OptimizationDataPanel;
class PostDSPEQPanel;
class RightSlidePanelHost;
class SettingsGeneralPanel;
class SyncPanel;
class TargetRegistry;
class TopBarPanel;

class ONYRLimiterAudioProcessorEditorV2 : public juce::AudioProcessorEditor,
                                          public AudioPlayerPanelHost,
                                          private LocaleListener
{
public:
    enum class MainRoute : int
    {
        Input = 0,
        HearingCorrection = 1,
        Limiter = 2,
        Crossfeed = 3,
        CorrectiveEq = 4,
        Macro = 5,
        Graphs = 6,
        Essentials = 7
    };

    /** The persisted text of a route; a value outside 0 to 7 is "graphs". */
    static juce::String persistedTextFor(int route);

    /** The desktop music player overlay, installed by the layer that builds it (none here). */
    using PlayerPanelFactory = std::function<std::unique_ptr<juce::Component>(ONYRLimiterAudioProcessor&)>;
    static PlayerPanelFactory& playerPanelFactory();
    /** Registers the player overlay's own targets; installed with the factory (none here). */
    using PlayerPanelTargets = std::function<void(juce::Component& playerPanel, TargetRegistry& registry)>;
    static PlayerPanelTargets& playerPanelTargets();
    /** The preset browser and the registration of its targets, installed by the layer that builds
        it (none here); the editor keeps it hidden until something shows it. */
    static PlayerPanelFactory& presetPanelFactory();
    static PlayerPanelTargets& presetPanelTargets();

    /** What the editor reaches of the top-level editor that holds it: its walkthrough machinery,
        its sign-in state and its hearing-test entry. Any member may be missing. */
    struct WalkthroughHost
    {
        DemoScriptRunner* runner = nullptr;
        DemoSpeechPanel* speechPanel = nullptr;
        DemoOverlayManager* overlay = nullptr;
        AnonymousLandingOverlay* landing = nullptr;
        /** Replaces the one-shot callback run when the next walkthrough has finished. */
        std::function<void(std::function<void()>)> setCompletionCallback;
        std::function<void()> switchToHearingTestHome;
    };
    /** Finds the top-level editor among the editor's parents; installed by the layer that builds
        it. Without one, or when it finds none, the editor acts as if it had no host. */
    using WalkthroughHostFinder = std::function<std::optional<WalkthroughHost>(juce::Component& editor)>;
    static WalkthroughHostFinder& walkthroughHostFinder();

    /** Runs a call after a delay in milliseconds (default: juce::Timer::callAfterDelay). */
    using DelayedCall = std::function<void(int delayMs, std::function<void()> call)>;
    static constexpr int essentialsTourDelayMs = 700;
    static inline const juce::String essentialsTourResource{"walkthrough_essentials_first_open_json"};

    explicit ONYRLimiterAudioProcessorEditorV2(ONYRLimiterAudioProcessor& processor);
    ~ONYRLimiterAudioProcessorEditorV2() override;

    void setActiveMainRoute(MainRoute route);
    void setMeterContainerVisible(bool visible);
    void setAdaptGainInPanelVisible(bool visible);
    void setCrossfeedPanelVisible(bool open);
    void setPostDSPEQPanelVisible(bool open);
    void setConvolutionPanelVisible(bool open);
    void setMacroPanelVisible(bool visible);
    void openWaveformAdaptInput();
    void enforceOverlayZOrder(bool unused = false);

    /** The six right-side drawers and popups, each in a host of its own. */
    enum class Drawer
    {
        account,
        colour,
        audioSettings,
        optimizationData,
        settingsGeneral,
        inbox
    };
    /** Slides a drawer out: its own steps (the audio-settings drawer prepares its content and
        clears the top bar's button, the performance-data drawer switches "nav4_button" off), then
        its host when there is one. Any thread. */
    void hideDrawer(Drawer drawer);
    /** Slides every drawer but the one kept out, in the order of Drawer. */
    void hideDrawersBut(std::optional<Drawer> kept);
    void hideAccountPanelPopup() { hideDrawer(Drawer::account); }
    void hideColorPanelPopup() { hideDrawer(Drawer::colour); }
    void hideAudioSettingsDrawer() { hideDrawer(Drawer::audioSettings); }
    void hideOptimizationDataDrawer() { hideDrawer(Drawer::optimizationData); }
    void hideSettingsGeneralDrawer() { hideDrawer(Drawer::settingsGeneral); }
    void hideInboxDrawer() { hideDrawer(Drawer::inbox); }
    void openSettingsGeneralDrawer();
    void openOptimizationDataDrawer();
    void openAudioSettingsDrawer();

    /** Opens the Essentials home as its route, closing every module panel, or closes it; the first
        opening per user plays the first-open tour. Any thread. */
    void setEssentialsPanelVisible(bool visible);
    /** Schedules the first-open tour unless the journey flags say it was seen. */
    void maybePlayEssentialsFirstOpenTour();
    /** The tour's step, essentialsTourDelayMs after the scheduling. */
    void runEssentialsTourStep();
    /** Reveals the prompt bar once the tour's script has finished. */
    void completeEssentialsTour();

    /** The account page in its popup, filled from the sign-in state on every opening. Any thread. */
    void showAccountPanelPopup();
    /** The account popup's building half: closes the other drawers, creates the host and page on
        first use, fills and shows it. */
    void showConsolidatedAccountPopup();
    /** The theme editor in its popup, compact when "editor_mode" is 1 or the editor is lower than
        700. Any thread. */
    void showColorPanelPopup();

    // ---- the player home's cards; each closes the player and may be called from any thread ----
    void openAIFromAudioPlayerHome(int aiPanelMode) override;
    void openTessalyFromAudioPlayerHome() override;
    void openHearingPersonalizationFromAudioPlayerHome() override;
    void openAdaptiveDriveFromAudioPlayerHome() override;
    void openCrossfeedFromAudioPlayerHome() override;
    void openHeadphoneCorrectionFromAudioPlayerHome() override;
    void openAccountFromAudioPlayerHome() override;
    void openAudioSettingsFromAudioPlayerHome() override;
    void openLearnFromAudioPlayerHome() override;

    /** Keeps the registry for the drawers made later and registers the whole vocabulary of the
        editor's panels, block by block, each block only when its panel exists, and the editor's
        own state targets. Registering again replaces every entry with one on the current panels. */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void paint(juce::Graphics& g) override;
    /** Relabels the navigation column, the tabs, the player entry and the meters. */
    void localeChanged() override;

    ONYRLimiterAudioProcessor& processor;
    ProcessorModels& models;
    const ParameterModel& parameters;

    std::unique_ptr<TopBarPanel> topBar;
    std::unique_ptr<BottomBarPanel> bottomBar;
    /** The surface of the navigation master column behind the player entry and the cards. */
    std::unique_ptr<juce::Component> navigationMaster;
    std::unique_ptr<NavigationPlayerPanel> navigationPlayer;
    std::unique_ptr<VerticalTabBar> verticalTabBar;
    std::unique_ptr<NavigationPanel> navigationPanel;
    std::unique_ptr<MeterContainerWithSliders> meterContainer;
    std::unique_ptr<MeterRowWithSliders> meterRow;
    std::unique_ptr<LimiterSlotPanel> limiterSlotPanel;
    std::unique_ptr<WorkspacePanel> graphsPanel;
    std::unique_ptr<WaveformContainer> waveformContainer;
    std::unique_ptr<MacroGraphPanel> macroGraphPanel;
    std::unique_ptr<MacroDesktopPanel> macroDesktopPanel;
    std::unique_ptr<MacroVisualizationPanel> macroVisualizationPanel;
    std::unique_ptr<MacroPresetSelectorPanel> macroSelectorPanel;
    std::unique_ptr<MacroCurveEditor> macroKnobPanel;
    std::unique_ptr<CrossfeedPanel> crossfeedPanel;
    std::unique_ptr<ReservePanel> reservePanel;
    /** The multiband editor with its algorithm tabs, and its drive-reduction editor. */
    std::unique_ptr<MultibandEditorPanel> multibandEditor;
    std::unique_ptr<DriveReductionEditor> driveReductionEditor;
    std::unique_ptr<PostDSPEQPanel> postDspEqPanel;
    std::unique_ptr<ConvolutionPanel> convolutionPanel;
    std::unique_ptr<EssentialsHomePanel> essentialsPanel;
    std::unique_ptr<LibraryPanel> libraryPanel;
    std::unique_ptr<AIOverlayPanel> aiOverlay;
    std::unique_ptr<SyncPanel> syncPanel;
    std::unique_ptr<juce::Component> audioPlayerPanel;
    std::unique_ptr<juce::Component> presetPanel;
    std::unique_ptr<DeviceOverlayPanel> deviceOverlay;
    std::unique_ptr<RightSlidePanelHost> accountPopupHost, colourPopupHost, audioSettingsDrawerHost,
        settingsGeneralDrawerHost, optimizationDataDrawerHost, inboxDrawerHost;
    AudioSettingsDrawerPanel* audioSettingsDrawer = nullptr;
    SettingsGeneralPanel* settingsGeneralPanel = nullptr;
    OptimizationDataPanel* optimizationDataPanel = nullptr;
    AccountPanelComponent* accountPanel = nullptr;
    ColorPanel* colourPanel = nullptr;
    /** The update service the account page's check uses; none unless the owner gives one. */
    VersionManager* versionManager = nullptr;
    TargetRegistry* targetRegistry = nullptr;

    MainRoute activeMainRoute = MainRoute::Input;
    bool graphsOpen = false;
    bool limiterSlotOpen = false;
    bool adaptGainInOpen = false;
    bool macroPanelOpen = false;
    bool crossfeedPanelOpen = false;
    bool convolutionPanelOpen = false;
    bool postDspEqPanelOpen = false;
    bool essentialsPanelOpen = false;
    bool meterContainerVisible = false;
    bool meterRowFromDrive = false;
    bool metersPaused = false;
    bool metersAutoHidden = false;
    bool meterVisibleBeforeAutoHide = false;
    bool persistMainRoute = false;
    bool essentialsTourScheduled = false;
    bool macroGraphCollapsed = false;

    DelayedCall callAfterDelay = [](int ms, std::function<void()> call) {
        juce::Timer::callAfterDelay(ms, std::move(call));
    };
    /** Wall-clock milliseconds since the epoch (the sign-in expiry is compared with it). */
    std::function<juce::int64()> wallClockMs = [] { return juce::Time::currentTimeMillis(); };
    /** The first-open tour's script text (default: the embedded resource). */
    std::function<juce::String()> essentialsTourScript;

private:
    void writeNav(ParamId id, bool on);
    bool navOn(ParamId id) const;
    void applyOverlayRouteRule();
    void refreshMeterViews();
    void refreshPanels(NavigationCardButton* card, bool on, bool withEssentials = false);
    void closeOverlaysForDrawer();
    /** The player home's common opening: the player closes and its button goes off. */
    void closePlayerForHomeCard();
    /** Leaves the limiter slot (and its route) for another module. */
    void leaveLimiterSlotForHomeCard();
    /** Closes the limiter slot: flag, route (to Input from Limiter), panel, card, layout. */
    void closeLimiterSlot();
    /** Closes the six right-side drawers and popups. */
    void hideAllDrawers() { hideDrawersBut(std::nullopt); }
    /** Hides the showing assistant, sync and device overlays named, with their tab buttons when
        withTabs is set. */
    void hideOverlays(bool ai, bool sync, bool device, bool withTabs);
    /** Opens one of the module panels from the player home, closing the others. */
    void openModuleFromHomeCard(bool correction, bool crossfeed, bool postEq);
    void registerPanelBlocks(TargetRegistry& registry);
    void registerOverlayBlocks(TargetRegistry& registry);
    void registerStateTargets(TargetRegistry& registry, bool overlays);
    /** The exclusive opening and the closing of the assistant, sync and device overlays. */
    void setOverlayShownExclusively(int which, bool shown);
    bool isOverlayShown(int which) const;
    std::unique_ptr<RightSlidePanelHost> makeHost(std::function<void()> onShown, std::function<void()> onHidden);
    /** Makes a drawer the first time it opens: its host (makeHost), the panel in it, whose close
        hides that drawer, and the panel's demonstration targets. */
    template <typename Panel>
    void buildDrawer(Drawer drawer, std::unique_ptr<RightSlidePanelHost>& host, Panel*& shown,
                     std::unique_ptr<Panel> panel, std::function<void()> onShown, std::function<void()> onHidden);
    /** A drawer's host (null until the drawer was first opened). */
    RightSlidePanelHost* hostOf(Drawer drawer) const;
    /** The six hosts (any may be null), in the order the overlays are raised. */
    std::array<RightSlidePanelHost*, 6> drawerHosts() const;
    template <typename Call>
    bool postIfNeeded(Call call);
    /** Hides a showing overlay and, when one is given, switches its tab button off silently. */
    template <typename Panel>
    static void hideAndCollapse(Panel* panel, bool showing, juce::Button* tab)
    {
        if (panel == nullptr || !showing)
            return;
        panel->hide();
        if (tab != nullptr)
            tab->setToggleState(false, juce::dontSendNotification);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ONYRLimiterAudioProcessorEditorV2)
};

/** Off the message thread: posts the call there (dropped once the editor is gone, or when there is
    no message loop) and answers true; on it, answers false so that the caller runs now. */
template <typename Call>
inline bool ONYRLimiterAudioProcessorEditorV2::postIfNeeded(Call call)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return false;
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->hasStopMessageBeenSent())
        return true;
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<ONYRLimiterAudioProcessorEditorV2>(this), call] {
            if (auto* editor = safe.getComponent())
                call(*editor);
        });
    return true;
}
