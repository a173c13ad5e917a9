// The root panel's navigation: the lambdas it installs into the tab bar, the top bar, the library
// screen and the processor's panel request, the library strip's state, filter and menus, and the
// demonstration targets of the layout.

#include "mobile/MobilePanel.h"

#include "account/InboxLauncher.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePreviewContent.h"
#include "chrome/MobileCarouselPanel.h"
#include "mobile/sound/DspPageSearch.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "chrome/MobileHearingContentView.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "mobile/sync/SyncPanel.h"
#include "player/mobile/MobileLibraryView.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "player/mobile/MobilePlaylistView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/MobileTopSafeArea.h"

namespace
{
using SubView = MobilePlayerContentView::SubView;

// Applies the shared dropdown colours to a popup look. Both menu functions call it each time they
// show a menu, so the colours are set again on every opening instead of once at start-up.
void stylePopup(OnyrPopupMenuLookAndFeel& look)
{
    using namespace TemplateConstantsV2;
    // Alpha 0x80 is 128 of 255, so the menu background is drawn at about half opacity and what
    // lies behind it shows through.
    look.setColour(juce::PopupMenu::backgroundColourId, Dropdown::POPUP_BG.withAlpha((juce::uint8) 0x80));
    look.setColour(juce::PopupMenu::textColourId, Dropdown::TEXT);
    look.setColour(juce::PopupMenu::highlightedTextColourId, Dropdown::TEXT);
    look.setColour(juce::PopupMenu::highlightedBackgroundColourId, Dropdown::ITEM_HIGHLIGHT);
}

// Accepts a path only if it names an existing plain file. exists() is also true for a directory,
// which is why the directory test is needed as well; an empty path is rejected before the disk is
// asked.
bool usableFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists() && !file.isDirectory();
}
} // namespace

// Needs tabBarPanel to exist already, since it is dereferenced without a test. The lambda holds a
// SafePointer, which turns null when the panel is deleted, so a late tab event then does nothing.
void MobilePanel::setupTabBarCallbacks()
{
    tabBarPanel->getTabBar().onTabSelected =
        [safe = juce::Component::SafePointer<MobilePanel>(this)](MobileTabBarComponent::Tab tab) {
            if (auto* panel = safe.getComponent())
                panel->switchToTab(tab);
        };
}

// Call this once topBar and scrollPanel have been created, because both are dereferenced directly;
// playerContentView may still be null and is then skipped. Every lambda captures the SafePointer
// and not a raw this, and tests it before use, so a callback that fires after the panel has gone
// has no effect.
void MobilePanel::setupNavigationCallbacks()
{
    const auto safe = juce::Component::SafePointer<MobilePanel>(this);
    // Builds a callback from a member function that takes no arguments, for bar events that map
    // straight onto one method.
    const auto call = [safe](void (MobilePanel::*operation)()) {
        return [safe, operation] {
            if (auto* panel = safe.getComponent())
                (panel->*operation)();
        };
    };
    // Captures which std::function member to use, not its present value. The member is looked up
    // when the event fires, so a handler assigned to the panel after this setup is still found,
    // and an empty one is skipped instead of throwing std::bad_function_call.
    const auto forward = [safe](std::function<void()> MobilePanel::*callback) {
        return [safe, callback] {
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->*callback)
                (panel->*callback)();
        };
    };
    auto& bar = *topBar;
    // goBack() has to come first: applyLibraryStripState() reads the current sub view and the back
    // stack, so running it earlier would set the buttons for the screen being left. The layout
    // pass comes last, once page and visibility are settled.
    bar.onLibraryBack = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->scrollPanel == nullptr || panel->playerContentView == nullptr)
            return;
        panel->playerContentView->goBack();
        panel->scrollPanel->getCarousel().goToPage(1, false);
        panel->applyLibraryStripState();
        panel->updatePlayerVisibility();
        panel->resized();
    };
    // The flag passed in is ignored. The strip is worked out afresh from the player view's current
    // sub view, so it cannot disagree with what that view reports.
    scrollPanel->setPlayerLibraryLandingVisibilityCallback([safe](bool) {
        if (auto* panel = safe.getComponent())
            panel->applyLibraryStripState();
    });
    if (playerContentView != nullptr)
    {
        // The sub views are created on demand, so they are requested before the detail view is
        // fetched and before navigating to it. The browser part of the detail view is hidden
        // first, and the carousel then goes to the same page 1 that the library back button uses.
        playerContentView->onPlaylistOpened = [safe] {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->playerContentView == nullptr)
                return;
            auto& library = *panel->playerContentView;
            library.createSubViewsIfNeeded();
            if (auto* detail = library.getPlaylistDetailView())
                detail->setBrowserVisible(false);
            library.navigateToSubView(SubView::PlaylistDetail, true);
            if (panel->scrollPanel != nullptr)
                panel->scrollPanel->getCarousel().goToPage(1, false);
            panel->updatePlayerVisibility();
            panel->resized();
        };
    }
    // Works as a toggle: a shown sync panel is hidden, a hidden one is positioned, shown and
    // brought to the front. The assistant overlay is closed in both cases.
    bar.onSyncRequested = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        // Without an embedded sync panel the request is handed to the owner through
        // onOpenCloudSync, if that is set, and nothing in this panel changes.
        if (panel->syncPanel == nullptr)
        {
            if (panel->onOpenCloudSync)
                panel->onOpenCloudSync();
            return;
        }
        panel->closeAssistantOverlay();
        const bool cloud = (bool) panel->models.state.get(StateKeys::cloudSyncMode, true);
        if (panel->syncPanel->isPanelShown())
        {
            panel->syncPanel->hide();
            return;
        }
        // The panel is positioned before it is shown, so it appears with bounds that fit the
        // current layout. toFront(false) raises it without taking keyboard focus.
        panel->hideColorPanel();
        panel->positionMobileSyncPanel();
        panel->syncPanel->show(cloud);
        panel->syncPanel->toFront(false);
    };
    bar.onLibrarySearchChanged = [safe](const juce::String& text) {
        if (auto* panel = safe.getComponent())
            panel->applyLibraryFilter(text);
    };
    // Dismissing the search sends an empty text through the same filter path, which clears the
    // query of whichever list is current.
    bar.onLibrarySearchDismissed = [safe] {
        if (auto* panel = safe.getComponent())
            panel->applyLibraryFilter({});
    };
    // The search page is fetched again on every change and may be null, so no pointer to it is
    // held between events.
    bar.onSearchQueryChanged = [safe](const juce::String& text) {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->scrollPanel != nullptr)
            if (auto* search = panel->scrollPanel->getSearchPage())
                search->setSearchQuery(text);
    };
    bar.onSearchDismissed = [safe] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->scrollPanel != nullptr)
            if (auto* search = panel->scrollPanel->getSearchPage())
                search->setSearchQuery({});
    };
    bar.onLibraryFilterSort = call(&MobilePanel::showLibrarySortMenu);
    bar.onLibraryMore = call(&MobilePanel::showPlaylistOptionsMenu);
    bar.onDevicesToggled = call(&MobilePanel::toggleDevicesView);
    // Hearing takes over the content area: the scroll host, devices view and preview are hidden
    // before the hearing view is shown and raised. The devices overlay flag in the top bar is
    // cleared too, because this path hides the devices view without going through
    // toggleDevicesView(). The final resized() lays out the new combination.
    bar.onHearingRequested = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        panel->topBar->setDevicesOverlayVisible(false);
        panel->hideAccountDrawer();
        if (panel->scrollPanel != nullptr)
            panel->scrollPanel->setVisible(false);
        if (panel->devicesView != nullptr)
            panel->devicesView->setVisible(false);
        if (panel->previewContent != nullptr)
            panel->previewContent->setVisible(false);
        if (panel->hearingView != nullptr)
        {
            panel->hearingView->setVisible(true);
            panel->hearingView->toFront(false);
        }
        panel->resized();
    };
    bar.onAccountRequested = [safe] {
        if (auto* panel = safe.getComponent())
            panel->showAccountDrawer(MobileAccountContentView::account);
    };
    bar.onSettingsRequested = [safe] {
        if (auto* panel = safe.getComponent())
            panel->showAccountDrawer(MobileAccountContentView::settings);
    };
    bar.onInboxRequested = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->scrollPanel == nullptr)
            return;
        InboxLauncher::open(panel->processor.models().services, panel->scrollPanel.get(), panel->inboxPanel,
                            panel->migrationDialog, {});
    };
    bar.onHearingTestRequested = forward(&MobilePanel::onOpenHearingTest);
    bar.onOnboardingRequested = forward(&MobilePanel::onOpenOnboarding);
    bar.onLearnRequested = forward(&MobilePanel::onOpenLearn);
    bar.onPresetsRequested = [safe] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->scrollPanel != nullptr)
            panel->scrollPanel->openLibrarySheet("presets", true);
    };
    bar.onProfileSlotRequested = [safe](int slot) {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->scrollPanel != nullptr)
            panel->scrollPanel->showProfilePopupForSlot(slot);
    };
    // This callback is stored in the processor, not in a child of the panel, so it can still be
    // installed after the panel is deleted; the SafePointer test covers that case.
    processor.onOpenPanelRequested = [safe](const juce::String& id) {
        if (auto* panel = safe.getComponent())
            panel->openPanelById(id);
    };
}

// Maps a panel id from the processor to the action that opens it; for instance "panel.presets"
// opens the same sheet as the preset request of the top bar. Unknown ids are ignored. Without a
// scroll host nothing opens, not even the entries that do not use it.
void MobilePanel::openPanelById(const juce::String& id)
{
    if (scrollPanel == nullptr)
        return;
    if (id == "panel.hearingProfiles")
        scrollPanel->openLibrarySheet("profiles", true);
    else if (id == "panel.presets")
        scrollPanel->openLibrarySheet("presets", true);
    else if (id == "panel.settings")
        showAccountDrawer(MobileAccountContentView::settings);
    else if (id == "panel.aiAssistant")
    {
        if (aiOverlay != nullptr)
            openMobileAIPanel();
    }
    else if (id == "panel.hearingTest")
    {
        // Calling an empty std::function throws, so the handler is tested first; an owner that
        // sets none simply gets no reaction.
        if (onOpenHearingTest)
            onOpenHearingTest();
    }
    else if (id == "panel.learn")
    {
        if (onOpenLearn)
            onOpenLearn();
    }
}

// Takes the direction from the view's real visibility and not from a separate flag, so it stays
// correct when another path, such as the hearing request, has hidden the view in the meantime.
void MobilePanel::toggleDevicesView()
{
    if (devicesView == nullptr)
        return;
    if (devicesView->isVisible())
    {
        devicesView->setVisible(false);
    }
    else
    {
        // Only opening clears the other overlays: colour panel, account drawer, assistant, sync
        // and the audio devices sheet. They go before the devices view is raised, so none is left
        // competing for the same space.
        hideColorPanel();
        hideAccountDrawer();
        closeAssistantOverlay();
        hideSyncIfShowing();
        if (mobileAudioDevicesPanel != nullptr && mobileAudioDevicesPanel->isSheetShown())
            hideMobileAudioDevicesPanel(true, false);
        devicesView->setVisible(true);
        devicesView->toFront(false);
    }
    // Visibility is read back after the change, so one line serves both branches and the top bar
    // follows the actual state.
    topBar->setDevicesOverlayVisible(devicesView->isVisible());
    resized();
}

// Derives the back button and the action buttons of the library strip from the player view alone.
// It keeps no state of its own, so it can be called repeatedly, and it has to be called again
// after a change of sub view that should show in the strip.
void MobilePanel::applyLibraryStripState()
{
    if (topBar == nullptr)
        return;
    // Back needs both a sub view other than the landing page and something to return to. The
    // landing page with history shows no button, and neither does a playlist detail reached with
    // an empty back stack.
    const bool back = playerContentView != nullptr && playerContentView->getCurrentSubView() != SubView::Landing
                      && !playerContentView->getBackStack().empty();
    topBar->setLibraryBackButtonVisible(back);
    using Mode = MobileTopBarHomeSearchComponent::ActionMode;
    // Tracks get search and filter, playlists additionally get the "more" button, and every other
    // sub view, or a missing player view, keeps None.
    auto mode = Mode::None;
    if (playerContentView != nullptr && playerContentView->getCurrentSubView() == SubView::Library)
        mode = Mode::SearchFilter;
    else if (playerContentView != nullptr && playerContentView->getCurrentSubView() == SubView::Playlists)
        mode = Mode::SearchFilterMore;
    topBar->setLibraryActionMode(mode);
}

// Sends the text to the list that is on screen; in other sub views it is dropped. Trimming turns "
// jazz " into "jazz", and a text of spaces alone into the empty query that dismissing the search
// also sends.
void MobilePanel::applyLibraryFilter(const juce::String& text)
{
    if (playerContentView == nullptr)
        return;
    const auto query = text.trim();
    if (playerContentView->getCurrentSubView() == SubView::Playlists)
    {
        if (auto* playlists = playerContentView->getPlaylistsView())
            playlists->setSearchQuery(query);
    }
    else if (playerContentView->getCurrentSubView() == SubView::Library)
    {
        if (auto* library = playerContentView->getLibraryView())
            library->setSearchQuery(query);
    }
}

// Gives a popup a target strip one pixel high just under the top bar. The button rectangle must be
// in screen coordinates; an empty one means there is no button to align with, and the right end of
// the bar is used instead.
juce::PopupMenu::Options MobilePanel::anchoredAt(juce::PopupMenu::Options options, juce::Rectangle<int> button)
{
    auto* top = getTopLevelComponent();
    // The bar's bounds are relative to its parent, so the conversion starts from the parent.
    // Starting from the bar itself would count its offset twice.
    const auto barArea = top->getLocalArea(topBar->getParentComponent(), topBar->getBounds());
    const auto topLeftOnScreen = top->localPointToGlobal(juce::Point<int>());
    juce::Rectangle<int> target;
    // The button's x is already a screen position and is used as it is, while the bar's bottom
    // still needs the window origin added. With the origin at y 50 and the bar ending at 90, the
    // strip lies at y 141.
    if (!button.isEmpty())
        target = {button.getX(), topLeftOnScreen.y + barArea.getBottom() + 1, button.getWidth(), 1};
    else
    {
        // The fallback strip is at most 40 wide and ends at the bar's right edge. With the origin
        // at x 100 and the bar's right edge at 390, it starts at 450 and ends at 490.
        const int width = std::min(barArea.getWidth(), 40);
        target = {topLeftOnScreen.x + barArea.getRight() - width, topLeftOnScreen.y + barArea.getBottom() + 1, width,
                  1};
    }
    // With a parent component set, JUCE shows the menu inside the top-level component instead of
    // in a desktop window of its own.
    return options.withTargetScreenArea(target).withParentComponent(top);
}

namespace
{
juce::String navText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Builds the menu for the current sub view, with the active mode ticked. Sub views without sorting
// yield an empty menu, which showLibrarySortMenu() takes as a sign to show nothing. Ids start at 1
// because JUCE reports 0 when a menu is dismissed.
juce::PopupMenu MobilePanel::makeLibrarySortMenu() const
{
    juce::PopupMenu menu;
    if (playerContentView == nullptr)
        return menu;
    const auto view = playerContentView->getCurrentSubView();
    if (view == SubView::Playlists)
    {
        auto* playlists = playerContentView->getPlaylistsView();
        // For playlists the item id is the sort mode plus one, and applyLibrarySortChoice() relies
        // on that. If the list does not exist, mode 1 is assumed and "date modified" is ticked.
        const int mode = playlists != nullptr ? playlists->getSortMode() : 1;
        menu.addSectionHeader(navText("mobilenav_sort_playlists"));
        menu.addItem(1, navText("mobilenav_sort_date_added"), true, mode == 0);
        menu.addItem(2, navText("mobilenav_sort_date_modified"), true, mode == 1);
        menu.addItem(3, navText("mobilenav_sort_alphabetical"), true, mode == 2);
    }
    else if (view == SubView::Library)
    {
        auto* library = playerContentView->getLibraryView();
        const int mode = library != nullptr ? (int) library->getSortMode() : 0;
        menu.addSectionHeader(navText("mobilenav_sort_tracks"));
        menu.addItem(1, navText("mobilenav_sort_date_added"), true, mode == 0);
        menu.addItem(2, navText("mobilenav_sort_alphabetical"), true, mode == 1);
        // Album and artist are listed but disabled, and applyLibrarySortChoice() has no case for
        // ids 3 and 4 of the track list.
        menu.addItem(3, navText("mobilenav_sort_album"), false, false);
        menu.addItem(4, navText("mobilenav_sort_artist"), false, false);
    }
    return menu;
}

// Ids must match those given out by makeLibrarySortMenu(). The same id means different things per
// view: 3 is alphabetical for playlists, mode 2, but has no effect for tracks. A dismissed menu
// arrives as 0 and fails both range tests.
void MobilePanel::applyLibrarySortChoice(int id)
{
    if (playerContentView == nullptr)
        return;
    // The menu is asynchronous, so the sub view is read again here and the id is interpreted for
    // the view that is current when the choice arrives.
    const auto view = playerContentView->getCurrentSubView();
    if (view == SubView::Playlists)
    {
        if (auto* playlists = playerContentView->getPlaylistsView(); playlists != nullptr && id >= 1 && id <= 3)
            playlists->setSortMode(id - 1);
    }
    else if (view == SubView::Library)
    {
        if (auto* library = playerContentView->getLibraryView(); library != nullptr && (id == 1 || id == 2))
            library->setSortMode(id == 1 ? MobileLibraryView::SortMode::byDate : MobileLibraryView::SortMode::byTitle);
    }
}

void MobilePanel::showLibrarySortMenu()
{
    auto menu = makeLibrarySortMenu();
    if (menu.getNumItems() == 0)
        return;
    // The menu refers to the look without owning it and stays open after this function returns. A
    // local object would be destroyed while still in use, hence the static.
    static OnyrPopupMenuLookAndFeel popupLookAndFeel;
    stylePopup(popupLookAndFeel);
    menu.setLookAndFeel(&popupLookAndFeel);
    menu.showMenuAsync(anchoredAt({}, topBar->getLibraryFilterActionScreenBounds()),
                       [safe = juce::Component::SafePointer<MobilePanel>(this)](int id) {
                           if (auto* panel = safe.getComponent())
                               panel->applyLibrarySortChoice(id);
                       });
}

// Creating is offered whenever the playlists view exists; renaming and deleting are greyed out
// unless that view has a target playlist.
juce::PopupMenu MobilePanel::makePlaylistOptionsMenu() const
{
    juce::PopupMenu menu;
    if (playerContentView == nullptr || playerContentView->getPlaylistsView() == nullptr)
        return menu;
    const bool target = playerContentView->getPlaylistsView()->hasTargetPlaylist();
    menu.addSectionHeader(navText("mobilenav_playlist_options"));
    menu.addItem(1, navText("mobilenav_create_playlist"), true, false);
    menu.addItem(2, navText("mobilenav_rename_selected"), target, false);
    menu.addItem(3, navText("mobilenav_delete_selected"), target, false);
    return menu;
}

// Carries out the chosen item by calling the handlers installed on the playlists view; nothing is
// renamed or deleted here. Handlers that are not set are skipped, and 0 from a dismissed menu
// matches no case.
void MobilePanel::applyPlaylistOption(int id)
{
    auto* list = playerContentView != nullptr ? playerContentView->getPlaylistsView() : nullptr;
    if (list == nullptr)
        return;
    if (id == 1 && list->onCreatePlaylist)
    {
        list->onCreatePlaylist();
        return;
    }
    if (id != 2 && id != 3)
        return;
    // The target is fetched when the choice is made, not when the menu was built. The playlist may
    // have vanished while the menu was open, so the file is tested again before it reaches a
    // handler.
    const auto file = list->getTargetPlaylistFile();
    if (!usableFile(file))
        return;
    if (id == 2 && list->onRenamePlaylist)
        list->onRenamePlaylist(file);
    else if (id == 3 && list->onDeletePlaylist)
        list->onDeletePlaylist(file);
}

void MobilePanel::showPlaylistOptionsMenu()
{
    auto menu = makePlaylistOptionsMenu();
    if (menu.getNumItems() == 0)
        return;
    static OnyrPopupMenuLookAndFeel popupLookAndFeel;
    stylePopup(popupLookAndFeel);
    menu.setLookAndFeel(&popupLookAndFeel);
    // Stays empty if the strip or its "more" button is missing or hidden, and anchoredAt() then
    // falls back to the right end of the bar.
    juce::Rectangle<int> anchor;
    if (auto* strip = topBar->getLibraryStrip();
        strip != nullptr && strip->moreActionButton != nullptr && strip->moreActionButton->isVisible())
        anchor = strip->moreActionButton->getScreenBounds();
    menu.showMenuAsync(anchoredAt({}, anchor), [safe = juce::Component::SafePointer<MobilePanel>(this)](int id) {
        if (auto* panel = safe.getComponent())
            panel->applyPlaylistOption(id);
    });
}

// Publishes the panel, its children and four controllable states to the registry. The registry's
// address is also kept in demoTargetRegistry, so the object must live as long as that pointer is
// used. Optional children are tested first, and what gets registered depends on which of them
// exist at the time of the call.
void MobilePanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    demoTargetRegistry = &registry;
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::mobile, this,
        "Top-level mobile editor surface that owns the stage, scroll host, preview strip, overlays, and mobile state targets.");
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::stage, stage.get(),
        "Column of the mobile layout's rows: safe areas, top bar, pages, preview and tab bar.");
    MobileDemoRegistration::registerPanel(registry, Ids::Panel::topSafe, topSafeArea.get(),
                                          "Top safe area of the mobile layout with the output-volume strip.");
    if (topBar != nullptr)
        topBar->registerDemoTargets(registry);
    if (scrollPanel != nullptr)
    {
        scrollPanel->registerDemoTargets(registry);
        registerSoundPageTargets(registry);
    }
    if (tabBarPanel != nullptr)
        tabBarPanel->registerDemoTargets(registry);
    if (playerContentView != nullptr)
    {
        MobileDemoRegistration::registerPanel(
            registry, Ids::Panel::player, playerContentView.get(),
            "Mobile library screen with its landing page, queue, tracks and playlists.");
        // The sub views are created before their targets are registered, since they may not have
        // been needed until now.
        playerContentView->createSubViewsIfNeeded();
        registerLibraryScreenTargets(registry);
    }
    if (devicesView != nullptr)
        devicesView->registerDemoTargets(registry);
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::hearing, hearingView.get(),
        "Hearing overview describing the hearing test, the device setup and the learning material.");
    // The drawer's targets are registered only while it is open or in motion, so a call made with
    // the drawer closed leaves them out.
    if (accountDrawerPanel != nullptr && drawerOpenOrMoving())
    {
        accountDrawerPanel->getAccountTopBar().registerDemoTargets(registry);
        if (auto* content = accountDrawerPanel->getContentView())
            content->registerDemoTargets(registry);
    }
    if (previewContent != nullptr)
        previewContent->registerDemoTargets(registry);
    MobileDemoRegistration::registerPanel(registry, Ids::Panel::audioDevicesSheet, mobileAudioDevicesPanel.get(),
                                          "Mobile audio devices sheet with the output device and system volume.");
    registerAudioDevicesSheetTargets(registry);
    if (bottomSafeArea != nullptr)
    {
        MobileDemoRegistration::registerPanel(registry, Ids::Panel::bottomSafe, bottomSafeArea.get(),
                                              "Bottom safe area of the mobile layout with the editor-mode selector.");
        if (auto* selector = bottomSafeArea->getSelector())
        {
            // The getter and setter are stored in the registry and may be called after the
            // selector is gone. With the weak pointer, reading then gives an empty var and writing
            // does nothing.
            const auto weak = juce::Component::SafePointer<RoundedDropDownContainer>(selector);
            MobileDemoRegistration::registerGetSet(
                registry, Ids::Control::editorMode, selector,
                [weak]() -> juce::var {
                    if (auto* live = weak.getComponent())
                        return live->getComboBox().getSelectedItemIndex();
                    return {};
                },
                [weak](const juce::var& value) {
                    auto* live = weak.getComponent();
                    if (live == nullptr)
                        return;
                    const int items = live->getComboBox().getNumItems();
                    // Clamps the requested index to the list: with three items, 7 becomes 2 and -1
                    // becomes 0. Fewer than two items give 0 directly, because an empty list would
                    // hand jlimit an upper bound of -1, below its lower one.
                    const int index = items < 2 ? 0 : juce::jlimit(0, items - 1, (int) value);
                    live->setSelectedItemIndex(index, juce::sendNotification);
                    live->refreshThemeColours();
                    // Refreshes the colours once more after the current message has been handled,
                    // so work queued by the selection change is covered too. The selector could be
                    // deleted in between, so the pointer is tested again.
                    juce::MessageManager::callAsync([weak] {
                        if (auto* again = weak.getComponent())
                            again->refreshThemeColours();
                    });
                },
                "Editor mode selector shown in the mobile bottom safe area on supported platforms.", "comboBox");
        }
    }

    const auto safe = juce::Component::SafePointer<MobilePanel>(this);
    // One number covers both the carousel and the module sheets: 0 to 3 are carousel pages, and
    // from 4 upwards the value stands for a sheet opened over page 3.
    MobileDemoRegistration::registerState(
        registry, Ids::State::carouselPage,
        [safe]() -> juce::var {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->scrollPanel == nullptr)
                return 0;
            auto& host = *panel->scrollPanel;
            // An open sheet counts only from index 4. For a lower index the carousel page
            // underneath is reported, and a negative page is raised to 0.
            if (host.getSheetHost().isSheetOpen() && host.getSheetPageIndex() >= 4)
                return host.getSheetPageIndex();
            return std::max(host.getCarousel().getCurrentPage(), 0);
        },
        [safe](const juce::var& value) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->scrollPanel == nullptr)
                return;
            auto& host = *panel->scrollPanel;
            const int page = (int) value;
            // A value of 5 moves the carousel to page 3 and opens module sheet 2, so the getter's
            // numbering and the sheet numbers differ by 3.
            if (page > 3)
            {
                host.getCarousel().goToPage(3, false);
                host.openModuleSheet(page - 3, true);
                return;
            }
            // An open sheet is closed before paging; left open, it would cover the page and the
            // getter could go on reporting the sheet.
            if (host.isSheetShowing())
                host.closeSheetNow();
            host.getCarousel().goToPage(page, true);
        });
    // Getter and setter share this test, so both use the same meaning of "shown".
    const auto aiShown = [](MobilePanel& panel) { return panel.assistantInSheet(); };
    MobileDemoRegistration::registerState(
        registry, Ids::State::aiPanelVisible,
        [safe, aiShown]() -> juce::var { return safe != nullptr && aiShown(*safe) ? 1.0 : 0.0; },
        [safe, aiShown](const juce::var& value) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->aiOverlay == nullptr)
                return;
            // Numbers serve as switches here: 0.5 and above means on. The setter acts only if the
            // wish differs from the present state, so setting the same value twice does not open
            // or close the assistant again.
            const bool want = (double) value >= 0.5;
            if (want && !aiShown(*panel))
                panel->openMobileAIPanel();
            else if (!want && aiShown(*panel))
                panel->scrollPanel->closeGuestSheet(panel->aiOverlay.get(), true);
        });
    MobileDemoRegistration::registerState(
        registry, Ids::State::syncPanelVisible,
        [safe]() -> juce::var {
            return safe != nullptr && safe->syncPanel != nullptr && safe->syncPanel->isPanelShown() ? 1.0 : 0.0;
        },
        [safe](const juce::var& value) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->syncPanel == nullptr)
                return;
            const bool want = (double) value >= 0.5;
            if (want && !panel->syncPanel->isPanelShown())
            {
                // The assistant is closed first, as in the top bar's sync request, so the two are
                // not open together.
                panel->closeAssistantOverlay();
                panel->syncPanel->show((bool) panel->models.state.get(StateKeys::cloudSyncMode, true));
            }
            else if (!want && panel->syncPanel->isPanelShown())
            {
                panel->syncPanel->hide();
            }
        });
    // Unlike the two states before it, this setter passes the wish on without comparing it to the
    // current state and leaves repeated values to setPlayerExpanded().
    MobileDemoRegistration::registerState(
        registry, Ids::State::playerExpanded,
        [safe]() -> juce::var { return safe != nullptr && safe->isPlayerExpanded() ? 1.0 : 0.0; },
        [safe](const juce::var& value) {
            if (auto* panel = safe.getComponent())
                panel->setPlayerExpanded((double) value >= 0.5);
        });
}
