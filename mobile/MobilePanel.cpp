/*
 * Builds the phone layout's children and connects them: the constructor creates each child, gives
 * it callbacks that lead back into this panel, then reads stored state and selects the starting
 * tab. Child callbacks hold a SafePointer and look the panel up again when called, so a late one
 * does nothing once the panel is gone. Requests that involve several children, such as opening a
 * sound module or sending an assistant text, first bring the right screen up and then act on it.
 * Changes of the stored expansion and cloud mode, and of the language, come back through listeners
 * that refresh the layout or the listening-setup summary.
 */
#include "mobile/MobilePanel.h"

#include "account/InboxLauncher.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePreviewContent.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "chrome/MobileHearingContentView.h"
#include "chrome/MobileStagePanel.h"
#include "chrome/MobileCarouselPanel.h"
#include "chrome/MobileDspTopPanel.h"
#include "chrome/MobileHeroPanel.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "net/ClientDeviceId.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/home/DspPagePlayerHome.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"

namespace
{} // namespace

// The order of construction matters. The rows must exist before the stage takes references to
// them, the wiring helpers need the finished children, and switchToTab() comes last because it
// reaches into the top bar, carousel, drawer and overlays.
MobilePanel::MobilePanel(ONYRLimiterAudioProcessor& owner) : processor(owner), models(owner.models())
{
    // Paired with removeLocaleListener() in the destructor, which runs before any child is
    // destroyed.
    LocaleManager::getInstance().addLocaleListener(this);
    const auto safe = juce::Component::SafePointer<MobilePanel>(this);

    topSafeArea = std::make_unique<MobileTopSafeArea>(44.0f);
    topBar = std::make_unique<MobileTopBarPanel>(processor.models());

    scrollPanel = std::make_unique<MobileScrollPanel>(processor);

    previewContent = std::make_unique<MobilePreviewContent>(processor.models());
    previewContent->setShowTabBar(false);
    previewContent->setCompactNowPlaying(true);
    previewContent->onAudioSettingsRequested = [safe] {
        if (auto* panel = safe.getComponent())
            panel->showMobileAudioDevicesPanel();
    };
    // The order counts: switchToTab() puts the library screen on its landing page, so the queue
    // has to be opened after it or the landing page would replace it.
    previewContent->onQueueRequested = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        // switchToTab() does not touch the tab bar, so the selected tab is set separately here.
        if (panel->tabBarPanel != nullptr)
            panel->tabBarPanel->getTabBar().setSelectedTab(MobileTabBarComponent::Library);
        panel->switchToTab(MobileTabBarComponent::Library);
        if (panel->playerContentView != nullptr && panel->playerContentView->getLandingPanel().onQueue)
            panel->playerContentView->getLandingPanel().onQueue(); // empties the back stack, queue tab first
    };

    tabBarPanel = std::make_unique<MobileTabBarPanel>();
    bottomSafeArea =
        std::make_unique<MobileBottomSafeArea>(34.0f, processor.models().parameters.handle(Param::editor_mode));

    // The stage takes references to the rows while the unique_ptr members of this panel keep
    // owning them.
    stage = std::make_unique<MobileStagePanel>(*topSafeArea, *topBar, *scrollPanel, *previewContent, *tabBarPanel,
                                               *bottomSafeArea);
    // The casts give the braced list a single element type. Adding a row makes it a JUCE child of
    // the stage without passing ownership.
    for (juce::Component* row : {(juce::Component*) topSafeArea.get(), (juce::Component*) topBar.get(),
                                 (juce::Component*) scrollPanel.get(), (juce::Component*) previewContent.get(),
                                 (juce::Component*) tabBarPanel.get(), (juce::Component*) bottomSafeArea.get()})
        stage->addAndMakeVisible(row);
    addAndMakeVisible(*stage);

    // The library screen makes the player's state files exist before it builds its landing page.
    playerContentView = std::make_unique<MobilePlayerContentView>(processor.models());
    // The scroll panel gets a raw pointer; the destructor hands it null before the library screen
    // is destroyed.
    if (scrollPanel != nullptr)
        scrollPanel->setPlayerLibraryContentView(playerContentView.get());
    playerContentView->showLanding();

    devicesView = std::make_unique<MobileDevicesContentView>(models.view());
    devicesView->setShowCloseButton(true);
    // addChildComponent() does not show the child, unlike addAndMakeVisible(), so the overlay
    // waits until something makes it visible.
    addChildComponent(*devicesView);
    devicesView->onClose = [safe] {
        if (auto* panel = safe.getComponent())
        {
            // Overlay and top bar are updated as a pair, as switchToTab() also does, so the bar's
            // devices state follows the view.
            panel->devicesView->setVisible(false);
            panel->topBar->setDevicesOverlayVisible(false);
            panel->resized();
        }
    };
    devicesView->onRegenerateMoodSlot = [safe](int slot, std::function<void(bool)> done) {
        if (auto* panel = safe.getComponent())
            panel->regenerateMoodSlot(slot, std::move(done));
    };
    devicesView->onActiveDeviceChanged = [safe](const juce::String&, const juce::String& name, bool local) {
        // Any thread: the panel's own operation posts itself.
        if (auto* panel = safe.getComponent())
            panel->showActiveDevice(name, local);
    };

    hearingView = std::make_unique<MobileHearingContentView>();
    addChildComponent(*hearingView);

    slideDrawerHost = std::make_unique<MobileSlideDrawerHost>();
    // The value passed in is ignored because resized() reads getProgress() itself and shifts the
    // stage by the matching distance at each step of the slide.
    slideDrawerHost->onProgress = [safe](float) {
        if (auto* panel = safe.getComponent())
        {
            panel->resized();
            panel->repaint();
        }
    };
    // The colour and sync screens may lie over the drawer's content, so they go with it.
    // restorePlayerExpand() has an effect only if the expansion was suspended; a player that was
    // collapsed stays collapsed.
    slideDrawerHost->onClosed = [safe] {
        if (auto* panel = safe.getComponent())
        {
            panel->hideColorPanel();
            panel->hideSyncIfShowing();
            panel->restorePlayerExpand();
            panel->resized();
            panel->repaint();
        }
    };
    auto drawerPage = std::make_unique<MobileAccountDrawerPanel>(processor.models());
    // The raw pointer must be taken before setContent() moves the page away. From then on the
    // drawer host owns the page and accountDrawerPanel only refers to it.
    accountDrawerPanel = drawerPage.get();
    accountDrawerPanel->showSubView(MobileAccountContentView::account);
    // Only starts the closing. The player's expansion is restored later, in onClosed.
    accountDrawerPanel->onCloseRequested = [safe] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->slideDrawerHost != nullptr)
        {
            panel->hideColorPanel();
            panel->hideSyncIfShowing();
            panel->slideDrawerHost->hide();
        }
    };
    // The colour and sync screens are laid over the content area and would cover the newly chosen
    // sub-view, so they are hidden first. Walkthrough targets are then registered again, provided
    // a registry has been set.
    accountDrawerPanel->onSubViewChanged = [safe](MobileAccountContentView::SubView) {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        panel->hideColorPanel();
        panel->hideSyncIfShowing();
        if (panel->demoTargetRegistry != nullptr && panel->accountDrawerPanel != nullptr)
        {
            panel->accountDrawerPanel->getAccountTopBar().registerDemoTargets(*panel->demoTargetRegistry);
            if (auto* content = panel->accountDrawerPanel->getContentView())
                content->registerDemoTargets(*panel->demoTargetRegistry);
        }
    };
    slideDrawerHost->setContent(std::move(drawerPage));
    addChildComponent(*slideDrawerHost);
    // The colour-theme hook is set once, on the settings panel present at this point; without
    // content or a settings panel it stays unset.
    if (auto* content = accountDrawerPanel->getContentView())
        if (auto* settings = content->getSettingsPanel())
            settings->onColourThemeRequested = [safe] {
                if (auto* panel = safe.getComponent())
                    panel->showColorPanelOverlay();
            };

    // Only a stored true changes anything; a missing key counts as false and leaves the safe area
    // as built.
    if ((bool) models.state.get(StateKeys::forceVolumeSlider, false))
        topSafeArea->setForceVolumeSlider(true);

    // Starts as a hidden direct child of this panel. It can also be the guest of the scroll
    // panel's sheet, which assistantInSheet() detects; this member keeps the ownership in both
    // places.
    aiOverlay = std::make_unique<AIOverlayPanel>(models.view());
    aiOverlay->embedded = true;
    aiOverlay->setFrostedBackgroundDisabled(true);
    aiOverlay->hostState = true;
    aiOverlay->processor = &processor;
    aiOverlay->setVisible(false);
    addChildComponent(*aiOverlay);
    aiOverlay->onCloseRequested = [safe] {
        if (auto* panel = safe.getComponent())
            panel->closeAssistantOverlay();
    };

    syncPanel = std::make_unique<SyncPanel>(models.view());
    syncPanel->setCompactMode(true);
    // Mirrors the mode just set, so that positionMobileSyncPanel() need not set it again on every
    // layout.
    syncPanelCompact = true;
    syncPanel->setVisible(false);
    addChildComponent(*syncPanel);
    syncPanel->onCloseRequested = [safe] {
        if (auto* panel = safe.getComponent())
            panel->syncPanel->hide();
    };
    // The callback called here is the panel's own, looked up at the time of the request, so the
    // owner may fill it after construction.
    syncPanel->onSignInRequested = [safe] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->onSignInRequested)
            panel->onSignInRequested();
    };

    mobileAudioDevicesPanel = std::make_unique<MobileAudioDevicesPanel>(models.view());
    mobileAudioDevicesPanel->setVisible(false);
    addChildComponent(*mobileAudioDevicesPanel);
    // The audio device may have been changed while the sheet was open, so the summary on the
    // player home page is rebuilt along with the restored expansion.
    mobileAudioDevicesPanel->onClosed = [safe] {
        if (auto* panel = safe.getComponent())
        {
            panel->restorePlayerExpand();
            panel->refreshPlayerHomeReadinessSummaries();
        }
    };

    setupNavigationCallbacks();
    wireScrollPanel();
    if (tabBarPanel != nullptr)
        setupTabBarCallbacks();

    // Later changes arrive through the listener below. The switchToTab() call at the end applies
    // this first value to the stage through updatePlayerVisibility().
    playerExpanded = (bool) models.state.get(StateKeys::playerExpanded, false);
    // These two lambdas capture this directly instead of a SafePointer, so both listening handles
    // must be reset before the panel's children go; the destructor does that early.
    expandedListening = models.state.listen({StateKeys::playerExpanded}, [this] { playerExpandedStored(); });
    cloudListening = models.state.listen({StateKeys::cloudSyncMode}, [this] { refreshPlayerHomeReadinessSummaries(); });
    showActiveDeviceFromState();

    // Posted instead of called, so that the preset check, which may start a generation or a
    // network fetch, does not run inside the constructor.
    MessageThreadRelay::postToMessageThread(
        *this, [](auto& panel) { panel.checkAndGenerateMoodPresetsIfNeeded(); }, false);
    MessageThreadRelay::postToMessageThread(
        *this, [](auto& panel) { panel.refreshPlayerHomeReadinessSummaries(); }, false);

    switchToTab(tabBarPanel != nullptr ? (int) tabBarPanel->getTabBar().getSelectedTab() : 0);
}

// True only while the open sheet holds the assistant itself; a sheet showing a module page gives
// false.
bool MobilePanel::assistantInSheet() const
{
    return aiOverlay != nullptr && scrollPanel != nullptr && scrollPanel->getSheetHost().isSheetOpen()
           && scrollPanel->getSheetHost().getGuest() == aiOverlay.get();
}

// Needs scrollPanel and topBar to exist, since both are dereferenced untested. A hook added here
// also needs its line in emptyChildCallbacks().
void MobilePanel::wireScrollPanel()
{
    const auto safe = juce::Component::SafePointer<MobilePanel>(this);
    auto& host = *scrollPanel;
    host.onPageChanged = [safe](int page) {
        if (auto* panel = safe.getComponent();
            panel != nullptr && panel->scrollPanel != nullptr && panel->topBar != nullptr)
            panel->topBar->setSoundCardTitle(panel->scrollPanel->getSoundPageTitle(page));
    };
    // Sets the first title by hand, without waiting for a page change. A negative current page is
    // raised to 0 before the title lookup.
    topBar->setSoundCardTitle(host.getSoundPageTitle(std::max(host.getCarousel().getCurrentPage(), 0)));
    // The cast gives null for a missing panel or one of another type, and the link then stays
    // unwired.
    if (auto* essentials = dynamic_cast<MobileDspMainPanel*>(host.getMainPanel()))
        essentials->onWarningLinkClicked = [safe] {
            if (auto* panel = safe.getComponent())
                panel->showAccountDrawer(MobileAccountContentView::settings);
        };
    if (auto* strip = host.getPromptStrip())
    {
        strip->onOpenAssistant = [safe] {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->aiOverlay == nullptr)
                return;
            // The strip's button works as a toggle: the assistant counts as open either inside the
            // sheet or as a visible overlay.
            if (panel->assistantInSheet() || panel->aiOverlay->isVisible())
                panel->closeAssistantOverlay();
            else
                panel->openMobileAIPanel();
        };
        strip->onSendPrompt = [safe](const juce::String& text) {
            if (auto* panel = safe.getComponent())
                panel->sendAssistantRequest(text);
        };
    }
    const auto openMain = [safe] {
        if (auto* panel = safe.getComponent())
        {
            // Module 0 brings up the bare sound page and closes any open sheet at once. The main
            // panel's sheet must be opened after that, or this call would close it again.
            panel->openSoundModule(0, false);
            if (panel->scrollPanel != nullptr)
                panel->scrollPanel->openMainPanelSheet(true);
        }
    };
    // Makes a callback from a pointer to one of the panel's own callback members. The member is
    // read when the result runs, not now, so forward(&MobilePanel::onOpenLearn) works even if
    // onOpenLearn is filled later, and does nothing while it is empty.
    const auto forward = [safe](std::function<void()> MobilePanel::*callback) {
        return [safe, callback] {
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->*callback)
                (panel->*callback)();
        };
    };
    if (auto* soundHome = host.getSoundHomePage())
    {
        soundHome->onOpenModuleSheet = [safe](int module) {
            if (auto* panel = safe.getComponent())
                panel->openSoundModule(module, true);
        };
        soundHome->onOpenHearingEssentials = openMain;
        soundHome->onOpenLearn = forward(&MobilePanel::onOpenLearn);
    }
    const auto module = [safe](int index) {
        return [safe, index] {
            if (auto* panel = safe.getComponent())
                panel->openSoundModule(index, false);
        };
    };
    // The arguments are matched by position and most share one signature, so a swapped pair would
    // still compile. emptyChildCallbacks() passes the same number of empty ones.
    host.setPlayerHomeNavigationCallbacks(
        openMain, module(4), module(5), forward(&MobilePanel::onOpenHearingTest), module(3),
        forward(&MobilePanel::onOpenLearn),
        [safe] {
            if (auto* panel = safe.getComponent())
                panel->showAccountDrawer(MobileAccountContentView::account);
        },
        [safe](int mode) {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            if (panel->aiOverlay != nullptr)
            {
                // The mode is set before opening, so the assistant comes up in it. The number is
                // cast unchecked and must be a value of AIPanelMode.
                panel->aiOverlay->setMode(static_cast<AIPanelMode>(mode));
                panel->openMobileAIPanel();
            }
            else if (panel->onToggleAssistant)
                panel->onToggleAssistant();
        },
        module(2),
        [safe] {
            if (auto* panel = safe.getComponent())
                panel->showMobileAudioDevicesPanel();
        });
    host.onLibraryTabRequested = [safe] {
        if (auto* panel = safe.getComponent())
        {
            if (panel->tabBarPanel != nullptr)
                panel->tabBarPanel->getTabBar().setSelectedTab(MobileTabBarComponent::Library);
            panel->switchToTab(MobileTabBarComponent::Library);
        }
    };
}

// A stored device counts as local only if its id equals this client's own. Without a stored name,
// the computer's name is shown as the local device, whatever id is stored.
void MobilePanel::showActiveDeviceFromState()
{
    const auto name = models.state.get(StateKeys::selectedDeviceName).toString();
    const auto uuid = models.state.get(StateKeys::selectedDeviceUuid).toString();
    if (name.isNotEmpty())
        showActiveDevice(name, uuid == ClientDeviceId::getOrCreate());
    else
        showActiveDevice(juce::SystemStats::getComputerName(), true);
}

void MobilePanel::showActiveDevice(const juce::String& name, bool isLocal)
{
    // The lambda copies the name because the caller's string may be gone when the posted call
    // runs.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [name, isLocal](auto& panel) { panel.showActiveDevice(name, isLocal); }, false))
        return;
    if (scrollPanel != nullptr)
    {
        scrollPanel->getHeroPanel().setActiveDeviceName(name, isLocal);
        if (auto* home = scrollPanel->getPlayerHomePage())
            home->setActiveDeviceName(name, isLocal);
    }
    if (topBar != nullptr)
        topBar->setActiveDeviceName(name, isLocal);
}

void MobilePanel::regenerateMoodSlot(int slot, std::function<void(bool)> done)
{
    // Slots 0 and 4, for example, get done(false) before this method returns. For slot 2, done is
    // moved into the generator and must not be used here afterwards.
    if (slot < 1 || slot > 3)
    {
        if (done)
            done(false);
        return;
    }
    MoodPresetGenerator::regenerateSlotAsync(slot, models.parameters, &models.stages.router(), std::move(done));
}

void MobilePanel::checkAndGenerateMoodPresetsIfNeeded()
{
    if (moodPresetsChecked)
        return;
    // Set before the work starts, so the check runs at most once per panel, even if generation or
    // fetch fails.
    moodPresetsChecked = true;
    const bool cloud = (bool) models.state.get(StateKeys::cloudSyncMode, true);
    // Missing presets are generated whatever the cloud mode is. The fetch further down is reached
    // only when nothing needs generating and the cloud mode, taken as on when unset, is on.
    if (MoodPresetGenerator::needsGeneration())
    {
        MoodPresetGenerator::generateAsync(models.parameters, &models.stages.router());
        return;
    }
    if (!cloud)
        return;
    // Without a selected device the request uses this client's own id.
    auto id = models.state.get(StateKeys::selectedDeviceUuid).toString();
    if (id.isEmpty())
        id = ClientDeviceId::getOrCreate();
    if (auto* network = TaskManager::getInstance().network())
        network->fetchDeviceMoodPresets(id, [](bool) {});
}

// Shows the sound page, then the sheet of the given module; 0 asks for the page alone. The tab
// switch comes first because it closes the overlays and makes the scroll panel visible unless the
// player is expanded.
void MobilePanel::openSoundModule(int module, bool animate)
{
    if (tabBarPanel != nullptr)
        tabBarPanel->getTabBar().setSelectedTab(MobileTabBarComponent::Sound);
    switchToTab(MobileTabBarComponent::Sound);
    if (scrollPanel == nullptr)
        return;
    scrollPanel->getCarousel().setPageIndicatorVisible(true);
    // Equal bounds keep page 3 as the whole swipe range.
    scrollPanel->setSwipePageRange(3, 3);
    scrollPanel->getCarousel().goToPage(3, false);
    if (module > 0)
    {
        scrollPanel->openModuleSheet(module, animate);
        return;
    }
    // Reached for module 0: a sheet left open is slid away when animate is true and closed at once
    // otherwise.
    if (!scrollPanel->isSheetShowing())
        return;
    if (animate)
        scrollPanel->getSheetHost().hide(true);
    else
        scrollPanel->closeSheetNow();
}

void MobilePanel::sendAssistantRequest(const juce::String& request)
{
    if (aiOverlay == nullptr)
        return;
    // Set before opening, so the assistant appears in its routing mode. It opens even if nothing
    // is sent afterwards.
    aiOverlay->setMode(AIPanelMode::autoRoute);
    openMobileAIPanel();
    const auto text = request.trim();
    // A text of blanks trims to empty, so the assistant is open but no request goes out; the same
    // holds outside cloud mode.
    if (text.isEmpty() || !aiOverlay->isCloudMode())
        return;
    // A second request is not queued. Its text goes into the input field, where it can be sent
    // later, and the chat says that work is still in progress.
    if (aiOverlay->isBusy())
    {
        if (auto* chat = aiOverlay->getChatPanel())
        {
            chat->getInputEditor().setText(text, false);
            aiOverlay->chatSayAi(LocaleManager::getInstance().getString("ai_panel_already_processing"),
                                 "ai_panel_already_processing");
        }
        return;
    }
    // Checked again because the assistant was opened in between, so the request is routed in this
    // mode in any case.
    if (aiOverlay->getMode() != AIPanelMode::autoRoute)
        aiOverlay->setMode(AIPanelMode::autoRoute);
    // The user's line is added before the request is submitted, so it stands above the answer.
    // Without a chat panel the request is still submitted.
    if (aiOverlay->getChatPanel() != nullptr)
        aiOverlay->chatSayUser(text);
    aiOverlay->submitRouted(text);
}

void MobilePanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& panel) { panel.localeChanged(); }, false))
        return;
    // The summary holds strings already looked up in the earlier language, so it has to be built
    // again.
    refreshPlayerHomeReadinessSummaries();
}

// Writers change only the stored flag; the cached playerExpanded follows here. The stage takes the
// new state before resized(), which reads the row bounds that depend on it.
void MobilePanel::playerExpandedStored()
{
    playerExpanded = (bool) models.state.get(StateKeys::playerExpanded, false);
    updatePlayerVisibility();
    resized();
    repaint();
}
