#pragma once
// The root of the phone-style layout. It builds the stage with its six rows (top safe area, top
// bar, carousel host, preview strip, tab bar row, bottom safe area), the library screen, the
// devices and hearing overlays, the account drawer, the assistant, the sync screen and the
// audio-devices sheet, installs one callback into each child and carries out all navigation
// between them: no child navigates by itself. The music player's full-height expansion is the
// main state tree's "player_expanded"; overlays collapse it while they are shown and expand it
// again when they close.
//
// Threads: the message thread; the operations another thread may call (tab switch, sheets,
// drawer, device changes, language) post themselves there and do nothing once the panel is gone.

#include "common/LocaleListener.h"
#include "chrome/MobileAccountContentView.h"

#include "common/StateModel.h"

#include <functional>
#include <memory>

class AIOverlayPanel;
class ProcessorModels;
class InboxPanel;
class MigrationDialog;
class ColorPanel;
class MobileAccountDrawerPanel;
class MobileAudioDevicesPanel;
class MobileBottomSafeArea;
class MobileDevicesContentView;
class MobileHearingContentView;
class MobilePlayerContentView;
class MobilePreviewContent;
class MobileScrollPanel;
class MobileSlideDrawerHost;
class MobileStagePanel;
class MobileTabBarPanel;
class MobileTopBarPanel;
class MobileTopSafeArea;
class ONYRLimiterAudioProcessor;
class SyncPanel;
class TargetRegistry;

class MobilePanel : public juce::Component, private LocaleListener
{
public:
    explicit MobilePanel(ONYRLimiterAudioProcessor& processor);
    ~MobilePanel() override;

    // Filled by the view that builds the panel; each is skipped while empty.
    std::function<void()> onOpenCloudSync;
    std::function<void()> onOpenHearingTest;
    std::function<void()> onOpenOnboarding;
    std::function<void()> onOpenLearn;
    std::function<void()> onToggleAssistant;
    std::function<void()> onSignInRequested;
    std::function<void()> onLayoutChanged;

    void resized() override;

    void switchToTab(int tab);
    void updatePlayerVisibility();
    void setPlayerExpanded(bool expanded);
    void suspendPlayerExpand();
    void restorePlayerExpand();
    void positionMobileSyncPanel();
    void refreshPlayerHomeReadinessSummaries();

    void showAccountDrawer(MobileAccountContentView::SubView view);
    void hideAccountDrawer();
    void showColorPanelOverlay();
    void showMobileAudioDevicesPanel();
    void hideMobileAudioDevicesPanel(bool immediate, bool restore);
    void openMobileAIPanel();
    void closeAssistantOverlay();
    /** The assistant request of the prompt strip: opens the assistant in its automatic mode and
        routes the trimmed text. */
    void sendAssistantRequest(const juce::String& text);
    /** The panel-request callback of the processor: opens the panel named by the id. */
    void openPanelById(const juce::String& panelId);
    /** The active device on the hero, the player home page and the top bar (any thread). */
    void showActiveDevice(const juce::String& name, bool isLocal);
    /** The regeneration request of a device card: slots 1 to 3 reach the generator, any other
        answers false at once. */
    void regenerateMoodSlot(int slot, std::function<void(bool)> done);

    void registerDemoTargets(TargetRegistry& registry);

    /** Puts the layout back where a walkthrough starts: player collapsed, drawer, assistant, sync
        screen and audio-devices sheet closed, the Home tab with the carousel on its first page and
        the library screen on its landing page. Message thread. */
    void resetToBaseline();

    /** The library strip's sort menu for the library screen's current view (none on the landing
        page, where it has no items), and what a choice of it does. */
    juce::PopupMenu makeLibrarySortMenu() const;
    void applyLibrarySortChoice(int itemId);
    /** The playlist options menu and what a choice of it does. */
    juce::PopupMenu makePlaylistOptionsMenu() const;
    void applyPlaylistOption(int itemId);

    // What the panel shows, for its owner and tests.
    bool isPlayerExpanded() const noexcept { return playerExpanded; }
    bool isPlayerExpandSuspended() const noexcept { return playerExpandSuspended; }
    int getPendingModuleSheet() const noexcept { return pendingModuleSheet; }
    bool hasCheckedMoodPresets() const noexcept { return moodPresetsChecked; }
    const juce::String& getReadinessDetail() const noexcept { return readinessDetail; }
    MobileStagePanel* getStage() const noexcept { return stage.get(); }
    MobileTopSafeArea* getTopSafeArea() const noexcept { return topSafeArea.get(); }
    MobileTopBarPanel* getTopBar() const noexcept { return topBar.get(); }
    MobileScrollPanel* getScrollPanel() const noexcept { return scrollPanel.get(); }
    MobilePreviewContent* getPreviewContent() const noexcept { return previewContent.get(); }
    MobileTabBarPanel* getTabBarPanel() const noexcept { return tabBarPanel.get(); }
    MobilePlayerContentView* getPlayerContentView() const noexcept { return playerContentView.get(); }
    MobileDevicesContentView* getDevicesView() const noexcept { return devicesView.get(); }
    MobileHearingContentView* getHearingView() const noexcept { return hearingView.get(); }
    MobileSlideDrawerHost* getSlideDrawerHost() const noexcept { return slideDrawerHost.get(); }
    MobileAccountDrawerPanel* getAccountDrawerPanel() const noexcept { return accountDrawerPanel; }
    AIOverlayPanel* getAIOverlay() const noexcept { return aiOverlay.get(); }
    SyncPanel* getSyncPanel() const noexcept { return syncPanel.get(); }
    MobileAudioDevicesPanel* getAudioDevicesPanel() const noexcept { return mobileAudioDevicesPanel.get(); }
    ColorPanel* getColorPanel() const noexcept { return colorPanel.get(); }

private:
    void localeChanged() override;
    /** The player's expanded flag changed in the state. */
    void playerExpandedStored();

    void checkAndGenerateMoodPresetsIfNeeded();
    void openSoundModule(int module, bool animate);
    void setupNavigationCallbacks();
    void setupTabBarCallbacks();
    void wireScrollPanel();
    bool assistantInSheet() const;
    void writeExpanded(bool expanded);
    bool drawerOpenOrMoving() const;
    void hideSyncIfShowing();
    void hideColorPanel();
    void showActiveDeviceFromState();
    void applyLibraryStripState();
    void applyLibraryFilter(const juce::String& text);
    void showLibrarySortMenu();
    void showPlaylistOptionsMenu();
    void toggleDevicesView();
    juce::PopupMenu::Options anchoredAt(juce::PopupMenu::Options options, juce::Rectangle<int> buttonScreenArea);
    void emptyChildCallbacks();
    // The registrations of the pages, the library screen's views and the audio-devices sheet.
    void registerSoundPageTargets(TargetRegistry& registry);
    void registerLibraryScreenTargets(TargetRegistry& registry);
    void registerAudioDevicesSheetTargets(TargetRegistry& registry);

    ONYRLimiterAudioProcessor& processor;
    ProcessorModels& models;

    std::unique_ptr<MobileStagePanel> stage;
    std::unique_ptr<MobileTopSafeArea> topSafeArea;
    std::unique_ptr<MobileTopBarPanel> topBar;
    std::unique_ptr<MobileScrollPanel> scrollPanel;
    std::unique_ptr<MobilePreviewContent> previewContent;
    std::unique_ptr<MobileTabBarPanel> tabBarPanel;
    std::unique_ptr<MobileBottomSafeArea> bottomSafeArea;
    std::unique_ptr<MobilePlayerContentView> playerContentView;
    std::unique_ptr<MobileDevicesContentView> devicesView;
    std::unique_ptr<MobileHearingContentView> hearingView;
    std::unique_ptr<MobileSlideDrawerHost> slideDrawerHost;
    MobileAccountDrawerPanel* accountDrawerPanel = nullptr;
    std::unique_ptr<AIOverlayPanel> aiOverlay;
    std::unique_ptr<SyncPanel> syncPanel;
    std::unique_ptr<MobileAudioDevicesPanel> mobileAudioDevicesPanel;
    std::unique_ptr<ColorPanel> colorPanel;
    std::unique_ptr<InboxPanel> inboxPanel;           // the inbox opened from the top bar
    std::unique_ptr<MigrationDialog> migrationDialog; // and its migration dialog

    bool playerExpanded = false;
    bool playerExpandSuspended = false;
    int pendingModuleSheet = 0;
    bool moodPresetsChecked = false;
    bool colorPanelCompact = false;
    bool syncPanelCompact = false;
    juce::String readinessDetail;
    TargetRegistry* demoTargetRegistry = nullptr;
    StateListening expandedListening, cloudListening; // the player's expanded flag, the cloud mode

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobilePanel)
};
