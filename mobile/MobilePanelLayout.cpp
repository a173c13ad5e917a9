// The root panel's layout, tab switching, player expansion, listening-setup summary and
// teardown.

#include "mobile/MobilePanel.h"

#include "account/InboxLauncher.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePreviewContent.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "chrome/MobileHearingContentView.h"
#include "chrome/MobileCarouselPanel.h"
#include "chrome/MobileDspTopPanel.h"
#include "chrome/MobileStagePanel.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "onboarding/StandaloneWindowLink.h"
#include "player/home/DspPagePlayerHome.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"

#include <cmath>

namespace
{

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Tears down in three stages: incoming notifications stop, callbacks are emptied while the
// children still exist, and then the children are destroyed in an explicit order.
MobilePanel::~MobilePanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // Both listeners captured this, so they have to end before the members they use are destroyed.
    expandedListening.reset();
    cloudListening.reset();
    onOpenCloudSync = nullptr;
    onOpenHearingTest = nullptr;
    onOpenOnboarding = nullptr;
    onOpenLearn = nullptr;
    onToggleAssistant = nullptr;
    onSignInRequested = nullptr;
    onLayoutChanged = nullptr;
    // Has to run before the resets below, since it reaches the settings panel through
    // accountDrawerPanel.
    emptyChildCallbacks();

    inboxPanel.reset();
    migrationDialog.reset();
    colorPanel.reset();
    mobileAudioDevicesPanel.reset();
    syncPanel.reset();
    aiOverlay.reset();
    // The drawer host owns the page, so the raw pointer is cleared before its owner goes.
    accountDrawerPanel = nullptr;
    slideDrawerHost.reset();
    hearingView.reset();
    devicesView.reset();
    // The scroll panel outlives the library screen by a few lines, so its raw pointer to it is
    // cleared first.
    if (scrollPanel != nullptr)
        scrollPanel->setPlayerLibraryContentView(nullptr);
    playerContentView.reset();
    // Once the rows start to go, the stage holds references to destroyed objects and must not be
    // laid out again.
    bottomSafeArea.reset();
    tabBarPanel.reset();
    previewContent.reset();
    scrollPanel.reset();
    topBar.reset();
    topSafeArea.reset();
    stage.reset(); // the rows were owned here; the stage only laid them out
}

// Counterpart of the wiring in the constructor and its helpers. Each child is tested for null, and
// a new hook needs a matching line here.
void MobilePanel::emptyChildCallbacks()
{
    if (devicesView != nullptr)
    {
        devicesView->onClose = nullptr;
        devicesView->onRegenerateMoodSlot = nullptr;
        devicesView->onActiveDeviceChanged = nullptr;
    }
    if (scrollPanel != nullptr)
    {
        auto& host = *scrollPanel;
        // The assistant is destroyed before the scroll panel, so it must leave the sheet first;
        // otherwise the sheet would keep a guest that no longer exists.
        if (assistantInSheet())
            host.closeSheetNow();
        host.onPageChanged = nullptr;
        host.onLibraryTabRequested = nullptr;
        host.setPlayerLibraryLandingVisibilityCallback({});
        // One empty argument for each of the callbacks that wireScrollPanel() installs.
        host.setPlayerHomeNavigationCallbacks({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        if (auto* essentials = dynamic_cast<MobileDspMainPanel*>(host.getMainPanel()))
            essentials->onWarningLinkClicked = nullptr;
        if (auto* strip = host.getPromptStrip())
        {
            strip->onOpenAssistant = nullptr;
            strip->onSendPrompt = nullptr;
        }
        if (auto* soundHome = host.getSoundHomePage())
        {
            soundHome->onOpenModuleSheet = nullptr;
            soundHome->onOpenHearingEssentials = nullptr;
            soundHome->onOpenLearn = nullptr;
        }
    }
    if (topBar != nullptr)
    {
        auto& bar = *topBar;
        // The callbacks in this list share one type, which the braced list requires; those with
        // other signatures are cleared one by one after it.
        for (auto* f :
             {&bar.onLibraryBack, &bar.onLibrarySearchOpened, &bar.onLibrarySearchDismissed, &bar.onLibraryFilterSort,
              &bar.onLibraryMore, &bar.onSearchDismissed, &bar.onSyncRequested, &bar.onDevicesToggled,
              &bar.onHearingRequested, &bar.onHearingTestRequested, &bar.onOnboardingRequested, &bar.onLearnRequested,
              &bar.onPresetsRequested, &bar.onAccountRequested, &bar.onSettingsRequested, &bar.onInboxRequested})
            *f = nullptr;
        bar.onLibrarySearchChanged = nullptr;
        bar.onSearchQueryChanged = nullptr;
        bar.onProfileSlotRequested = nullptr;
    }
    if (tabBarPanel != nullptr)
        tabBarPanel->getTabBar().onTabSelected = nullptr;
    if (previewContent != nullptr)
    {
        previewContent->onAudioSettingsRequested = nullptr;
        previewContent->onQueueRequested = nullptr;
    }
    if (playerContentView != nullptr)
    {
        playerContentView->onPlaylistOpened = nullptr;
        playerContentView->onSubViewChanged = nullptr;
    }
    if (aiOverlay != nullptr)
        aiOverlay->onCloseRequested = nullptr;
    if (syncPanel != nullptr)
    {
        syncPanel->onCloseRequested = nullptr;
        syncPanel->onSignInRequested = nullptr;
    }
    if (slideDrawerHost != nullptr)
    {
        slideDrawerHost->onOpened = nullptr;
        slideDrawerHost->onClosed = nullptr;
        slideDrawerHost->onProgress = nullptr;
    }
    if (mobileAudioDevicesPanel != nullptr)
        mobileAudioDevicesPanel->onClosed = nullptr;
    if (accountDrawerPanel != nullptr)
    {
        accountDrawerPanel->onCloseRequested = nullptr;
        accountDrawerPanel->onSubViewChanged = nullptr;
        if (auto* content = accountDrawerPanel->getContentView())
            if (auto* settings = content->getSettingsPanel())
                settings->onColourThemeRequested = nullptr;
    }
    if (colorPanel != nullptr)
        colorPanel->onCloseRequested = nullptr;
    // The panel only holds a reference to the processor and does not destroy it, so a callback
    // left there could still be called after the panel is gone.
    if (processor.onOpenPanelRequested)
        processor.onOpenPanelRequested = nullptr;
}

// A drawer still sliding in or out counts as well, so the sync screen and the stacking order
// follow it during the animation.
bool MobilePanel::drawerOpenOrMoving() const
{
    return slideDrawerHost != nullptr && slideDrawerHost->isOpenOrMoving();
}

// Tested first because several paths call this, some twice in a row, as switchToTab() does.
void MobilePanel::hideSyncIfShowing()
{
    if (syncPanel != nullptr && syncPanel->isPanelShown())
        syncPanel->hide();
}

// The colour panel is only hidden; the object stays until the destructor.
void MobilePanel::hideColorPanel()
{
    if (colorPanel != nullptr)
        colorPanel->setVisible(false);
}

// Runs on size changes and also at each step of the drawer's slide. Positions are worked out from
// the stage outwards, and then the overlays are raised in turn.
void MobilePanel::resized()
{
    int offset = 0;
    if (slideDrawerHost != nullptr)
    {
        // With a travel of 300 and a progress of 0.5 the offset is 150, so the stage starts at x =
        // -150. Its width is unchanged: it moves aside without shrinking.
        const double travel = MobileSlideDrawerHost::travelWidth(getWidth(), slideDrawerHost->getEdgeGap());
        offset = (int) std::round(travel * (double) slideDrawerHost->getProgress());
    }
    juce::Rectangle<int> scrollArea, overlayArea;
    if (stage != nullptr)
    {
        stage->setBounds(-offset, 0, getWidth(), getHeight());
        auto& scrollRow = *scrollPanel;
        // Converts from stage to panel coordinates, which takes in the drawer offset. The stage
        // must have its new bounds by then, or the overlays would lag behind it.
        scrollArea = getLocalArea(stage.get(), scrollRow.getBounds());
        overlayArea = getLocalArea(stage.get(), stage->getOverlayContentBounds());

        if (scrollPanel != nullptr)
        {
            const auto own = scrollRow.getBounds();
            // The larger sheet frame reaches from the top bar to the bottom of the scroll row.
            // With the bar at y 44 and the row from 100 to 600, it starts at 44 and is 556 high.
            // Both frames are in stage coordinates, and a negative height becomes 0.
            const int top = std::min(own.getY(), topBar->getY());
            scrollPanel->setSheetFrames(stage.get(), own,
                                        {0, top, stage->getWidth(), std::max(own.getBottom() - top, 0)});
        }
    }
    if (devicesView != nullptr)
        devicesView->setBounds(overlayArea);
    if (hearingView != nullptr)
        hearingView->setBounds(overlayArea);
    // Each visible overlay is brought to the front in turn, so a later one ends up above an
    // earlier one: drawer, colour panel, sync screen, then the audio-devices sheet.
    if (slideDrawerHost != nullptr)
    {
        slideDrawerHost->setBounds(getLocalBounds());
        if (drawerOpenOrMoving())
            slideDrawerHost->toFront(false);
    }
    if (colorPanel != nullptr && colorPanel->isVisible())
    {
        if (accountDrawerPanel != nullptr && accountDrawerPanel->getContentView() != nullptr)
        {
            if (!colorPanelCompact)
            {
                colorPanel->setCompactLayout(true);
                colorPanelCompact = true;
            }
            // The bounds of the content are relative to its parent, so the parent is the source of
            // the conversion.
            auto* content = accountDrawerPanel->getContentView();
            colorPanel->setBounds(getLocalArea(content->getParentComponent(), content->getBounds()));
        }
        // Passing true also lets the colour panel take the keyboard focus; the other overlays are
        // raised without it.
        colorPanel->toFront(true);
    }
    if (syncPanel != nullptr)
    {
        positionMobileSyncPanel();
        if (syncPanel->isVisible())
            syncPanel->toFront(false);
    }
    if (mobileAudioDevicesPanel != nullptr)
    {
        mobileAudioDevicesPanel->setBounds(scrollArea);
        if (mobileAudioDevicesPanel->isVisible())
            mobileAudioDevicesPanel->toFront(false);
    }
    // Called last, so the owner finds the new positions already in place.
    if (onLayoutChanged)
        onLayoutChanged();
}

void MobilePanel::positionMobileSyncPanel()
{
    if (syncPanel == nullptr)
        return;
    if (!syncPanelCompact)
    {
        syncPanel->setCompactMode(true);
        syncPanelCompact = true;
    }
    // While the drawer is open or moving, the sync screen covers the drawer's content; otherwise
    // it takes the stage's overlay area. Without a stage it gets empty bounds.
    if (drawerOpenOrMoving() && accountDrawerPanel != nullptr && accountDrawerPanel->getContentView() != nullptr)
    {
        auto* content = accountDrawerPanel->getContentView();
        syncPanel->setBounds(getLocalArea(content->getParentComponent(), content->getBounds()));
    }
    else if (stage != nullptr)
        syncPanel->setBounds(getLocalArea(stage.get(), stage->getOverlayContentBounds()));
    else
        syncPanel->setBounds(0, 0, 0, 0);
}

// Closes whatever could cover the new tab, then sets up the top bar, the carousel page and the
// player state. It leaves the tab bar's selection to the caller.
void MobilePanel::switchToTab(int tab)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [tab](auto& panel) { panel.switchToTab(tab); }, false))
        return;
    // Hidden first and shown again below only for a valid tab, once its page range is set.
    if (scrollPanel != nullptr)
        scrollPanel->setVisible(false);
    if (devicesView != nullptr)
        devicesView->setVisible(false);
    if (hearingView != nullptr)
        hearingView->setVisible(false);
    if (slideDrawerHost != nullptr)
    {
        hideColorPanel();
        hideSyncIfShowing();
        slideDrawerHost->hide();
    }
    closeAssistantOverlay();
    hideSyncIfShowing();
    hideColorPanel();
    // Closed at once and without restoring the player's expansion, since the sheet goes because of
    // the tab change.
    if (mobileAudioDevicesPanel != nullptr && mobileAudioDevicesPanel->isSheetShown())
        hideMobileAudioDevicesPanel(true, false);
    // A remembered module sheet belongs to the Sound tab. Leaving that tab drops it, so collapsing
    // the player later does not bring it back.
    if (tab != MobileTabBarComponent::Sound)
        pendingModuleSheet = 0;

    topBar->setDevicesOverlayVisible(false);
    topBar->setActiveTab(tab);
    if (tab != MobileTabBarComponent::Library)
        topBar->setLibraryBackButtonVisible(false);
    // The cast turns -1 into a huge number, so one comparison accepts 0 to 3 and rejects negative
    // values and 4 upwards. For a rejected tab the preview and the carousel stay hidden.
    if (previewContent != nullptr)
        previewContent->setVisible((unsigned) tab < 4u);

    if ((unsigned) tab < 4u)
    {
        if (scrollPanel != nullptr)
        {
            scrollPanel->getCarousel().setPageIndicatorVisible(tab == MobileTabBarComponent::Sound);
            scrollPanel->setSwipePageRange(tab, tab);
            // Done before the scroll panel is shown, so the library does not appear with the view
            // it was left in.
            if (tab == MobileTabBarComponent::Library && playerContentView != nullptr)
                playerContentView->showLanding();
            scrollPanel->setVisible(true);
            scrollPanel->getCarousel().goToPage(tab, false);
            if (tab == MobileTabBarComponent::Library)
            {
                topBar->setLibraryBackButtonVisible(false);
                topBar->setLibraryActionMode(MobileTopBarHomeSearchComponent::ActionMode::None);
            }
        }
        // Comes after goToPage() because it reads the current page when reopening a remembered
        // sheet. If the player is expanded, it hides the scroll panel shown a moment ago.
        updatePlayerVisibility();
    }
    resized();
}

// Writes only the stored flag; playerExpanded is updated when the state listener calls
// playerExpandedStored().
void MobilePanel::writeExpanded(bool expanded)
{
    models.state.set(StateKeys::playerExpanded, expanded);
}

void MobilePanel::setPlayerExpanded(bool expanded)
{
    // An explicit choice cancels a pending suspension, so a later restorePlayerExpand() cannot
    // overrule it.
    playerExpandSuspended = false;
    writeExpanded(expanded);
}

void MobilePanel::suspendPlayerExpand()
{
    if (!playerExpanded || playerExpandSuspended)
        return;
    // Set before the write, because updatePlayerVisibility() reads it to hold a remembered module
    // sheet back while an overlay is shown.
    playerExpandSuspended = true;
    writeExpanded(false);
}

void MobilePanel::restorePlayerExpand()
{
    // A player that was not expanded when the overlay opened was never suspended and stays
    // collapsed.
    if (!playerExpandSuspended)
        return;
    playerExpandSuspended = false;
    writeExpanded(true);
}

void MobilePanel::updatePlayerVisibility()
{
    if (stage != nullptr && stage->isPlayerExpanded() != playerExpanded)
    {
        stage->setPlayerExpanded(playerExpanded);
        // Laid out explicitly, since JUCE does not call resized() from setBounds() when the size
        // stays the same.
        stage->resized();
    }
    if (scrollPanel == nullptr)
        return;
    auto& host = *scrollPanel;
    if (playerExpanded)
    {
        // Remembers the open module sheet before the host is hidden. Page 4 gives module 1 and
        // page 5 gives module 2; a page below 4 gives 0, which means nothing to reopen.
        if (host.getSheetHost().isSheetOpen())
        {
            const int page = host.getSheetPageIndex();
            pendingModuleSheet = page < 4 ? 0 : page - 3;
        }
        host.setVisible(false);
        host.setPlayerExpanded(true);
        return;
    }
    host.setVisible(true);
    host.setPlayerExpanded(false);
    // Reopens the remembered sheet only after a real collapse, not during a suspension. The number
    // is cleared even if the carousel is not on page 3 or later, so a module remembered as 2 is
    // dropped on page 1.
    if (!playerExpandSuspended && pendingModuleSheet >= 1)
    {
        const int module = pendingModuleSheet;
        pendingModuleSheet = 0;
        if (host.getCarousel().getCurrentPage() >= 3)
            host.openModuleSheet(module, false);
    }
}

// Builds the audio summary for the player home page. Without a window link the three texts stay
// empty and are passed on like that.
void MobilePanel::refreshPlayerHomeReadinessSummaries()
{
    if (scrollPanel == nullptr)
        return;
    juce::String device, detail, status;
    if (auto* link = StandaloneWindowLink::get())
    {
        auto& manager = link->getAudioDeviceManager();
        const auto setup = manager.getAudioDeviceSetup();
        auto* current = manager.getCurrentAudioDevice();
        device = setup.outputDeviceName;
        juce::StringArray parts;
        // An open device reports the values in use; the stored setup is only the fallback. A rate
        // of 44100 is shown as 44.1 kHz, and a rate or block size of 0 is left out.
        const double rate = current != nullptr ? current->getCurrentSampleRate() : setup.sampleRate;
        if (rate > 0.0)
            parts.add(LocaleNumbers::shown(rate / 1000.0, 1) + " kHz");
        const int block = current != nullptr ? current->getCurrentBufferSizeSamples() : setup.bufferSize;
        if (block > 0)
            parts.add(juce::String(block) + " " + text("dsppage_home_audio_samples"));
        if (setup.inputDeviceName.isNotEmpty())
            parts.add(
                text(link->isInputMuted() ? "dsppage_home_audio_input_muted" : "dsppage_home_audio_input_active"));
        // The parts found are joined with " / "; if there are none, a general text stands in for
        // them.
        detail = parts.isEmpty() ? text("dsppage_home_audio_output_selected") : parts.joinIntoString(" / ");
        // The status depends only on whether an output device is named, not on whether one is
        // open.
        status = text(device.isNotEmpty() ? "dsppage_home_ready" : "dsppage_home_select");
    }
    // Kept even if there is no home page, so getReadinessDetail() still returns the latest text.
    readinessDetail = detail;
    if (auto* home = scrollPanel->getPlayerHomePage())
        home->setAudioDeviceSummary(device, detail, status);
}
