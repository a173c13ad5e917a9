// The root panel's overlays: the account drawer and the theme editor over it, the audio-devices
// sheet and the assistant in the bottom sheet.

#include "processor/ProcessorModels.h"
#include "mobile/MobilePanel.h"

#include "assistant/overlay/AIOverlayPanel.h"
#include "assistant/panel/AIChatPanel.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/MessageThreadRelay.h"

// Opens the drawer at the given sub-view. If the drawer is already open or sliding, only its
// sub-view changes; otherwise the tab is applied again, the other overlays are put away and the
// player's expansion is suspended before it slides in.
void MobilePanel::showAccountDrawer(MobileAccountContentView::SubView view)
{
    // The relay answers true when it has posted the call to the message thread, so this thread
    // must leave; the posted copy carries the view by value.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [view](auto& panel) { panel.showAccountDrawer(view); }, false))
        return;
    if (slideDrawerHost == nullptr || accountDrawerPanel == nullptr)
        return;
    if (drawerOpenOrMoving())
    {
        accountDrawerPanel->showSubView(view);
    }
    else
    {
        switchToTab(tabBarPanel != nullptr ? (int) tabBarPanel->getTabBar().getSelectedTab() : 0);
        // Passing false for restore also clears playerExpandSuspended, so this has to come before
        // suspendPlayerExpand below.
        hideMobileAudioDevicesPanel(true, false);
        hideSyncIfShowing();
        suspendPlayerExpand();
        topBar->setDevicesOverlayVisible(false);
        // The sub-view is chosen before show(), so the drawer comes in with the requested page.
        accountDrawerPanel->showSubView(view);
        slideDrawerHost->show();
    }
    // Runs on both paths and after showSubView, so the content view registered is the one
    // belonging to the page just asked for.
    if (demoTargetRegistry != nullptr)
    {
        accountDrawerPanel->getAccountTopBar().registerDemoTargets(*demoTargetRegistry);
        if (auto* content = accountDrawerPanel->getContentView())
            content->registerDemoTargets(*demoTargetRegistry);
    }
    slideDrawerHost->toFront(false);
    resized();
}

// Closes without a slide. The theme editor is hidden first because it lies over the drawer's
// content, and the player's expansion is restored last.
void MobilePanel::hideAccountDrawer()
{
    if (slideDrawerHost == nullptr)
        return;
    hideColorPanel();
    hideSyncIfShowing();
    slideDrawerHost->closeImmediately();
    restorePlayerExpand();
}

void MobilePanel::showColorPanelOverlay()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& panel) { panel.showColorPanelOverlay(); }, false))
        return;
    // The editor takes its place from the drawer's content, so without an open or moving drawer
    // the request is dropped.
    if (!drawerOpenOrMoving() || accountDrawerPanel == nullptr)
        return;
    if (colorPanel == nullptr)
    {
        colorPanel = std::make_unique<ColorPanel>(models.parameters, models.state);
        colorPanel->setCompactLayout(true);
        colorPanelCompact = true;
        colorPanel->onCloseRequested = [safe = juce::Component::SafePointer<MobilePanel>(this)] {
            if (auto* panel = safe.getComponent())
                panel->hideColorPanel();
        };
        // Added hidden; it becomes visible only at the end, once it has its bounds.
        addChildComponent(*colorPanel);
    }
    if (auto* content = accountDrawerPanel->getContentView())
    {
        if (!colorPanelCompact)
        {
            colorPanel->setCompactLayout(true);
            colorPanelCompact = true;
        }
        // The content's bounds are in its parent's coordinates, so the parent is the source of the
        // conversion. With the parent at (20, 100) in this panel and the content at (0, 56) in the
        // parent, the editor lands at (20, 156).
        colorPanel->setBounds(getLocalArea(content->getParentComponent(), content->getBounds()));
    }
    colorPanel->setVisible(true);
    colorPanel->toFront(true);
}

// Works as a toggle: a second call while the sheet is shown hides it with restore set. Otherwise
// the other overlays are closed first.
void MobilePanel::showMobileAudioDevicesPanel()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& panel) { panel.showMobileAudioDevicesPanel(); }, false))
        return;
    if (mobileAudioDevicesPanel == nullptr)
        return;
    if (mobileAudioDevicesPanel->isSheetShown())
    {
        hideMobileAudioDevicesPanel(false, true);
        return;
    }
    closeAssistantOverlay();
    hideSyncIfShowing();
    hideColorPanel();
    hideAccountDrawer();
    topBar->setDevicesOverlayVisible(false);
    // Must follow the closing calls above: hideAccountDrawer ends with restorePlayerExpand, which
    // would undo a suspension made earlier.
    suspendPlayerExpand();
    refreshPlayerHomeReadinessSummaries();
    mobileAudioDevicesPanel->show();
    mobileAudioDevicesPanel->toFront(false);
    resized();
}

// With restore false the suspension is forgotten instead of being undone, for callers such as
// showAccountDrawer that go on to suspend the expansion themselves.
void MobilePanel::hideMobileAudioDevicesPanel(bool immediate, bool restore)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [immediate, restore](auto& panel) { panel.hideMobileAudioDevicesPanel(immediate, restore); }, false))
        return;
    if (mobileAudioDevicesPanel == nullptr)
        return;
    if (!restore)
        playerExpandSuspended = false;
    if (immediate)
        mobileAudioDevicesPanel->hideImmediately(restore);
    else
        mobileAudioDevicesPanel->hide(restore);
}

void MobilePanel::closeAssistantOverlay()
{
    if (aiOverlay == nullptr)
        return;
    // Only the sheet is closed here; hiding the overlay and restoring the player are the work of
    // the closed callback given in openMobileAIPanel.
    if (assistantInSheet())
    {
        scrollPanel->closeSheetNow();
        return;
    }
    // An overlay that is already hidden is left alone, so the player's expansion is not restored a
    // second time.
    if (aiOverlay->isShowing() || aiOverlay->isVisible())
    {
        aiOverlay->hide();
        restorePlayerExpand();
    }
}

void MobilePanel::openMobileAIPanel()
{
    if (aiOverlay == nullptr || scrollPanel == nullptr)
        return;
    hideSyncIfShowing();
    auto& host = *scrollPanel;
    if (!assistantInSheet())
    {
        suspendPlayerExpand();
        // A sheet open at this point holds something other than the assistant, so it is emptied
        // before the overlay is handed over.
        if (host.getSheetHost().isSheetOpen())
            host.closeSheetNow();
        // The host keeps the two callbacks below, so they hold SafePointers and do nothing harmful
        // once the panel or the overlay is gone.
        const auto safe = juce::Component::SafePointer<MobilePanel>(this);
        const auto overlay = juce::Component::SafePointer<AIOverlayPanel>(aiOverlay.get());
        host.openOwnerGuest(
            aiOverlay.get(), true, true,
            [safe] {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->aiOverlay == nullptr)
                    return;
                // Takes the overlay back from the sheet as a hidden child of the root panel, ready
                // for the next opening.
                panel->addChildComponent(*panel->aiOverlay);
                panel->aiOverlay->hide();
                panel->restorePlayerExpand();
            },
            [overlay](const juce::MouseEvent& event) {
                auto* live = overlay.getComponent();
                if (live == nullptr || live->getChatPanel() == nullptr || event.eventComponent == nullptr)
                    return true;
                auto* chat = live->getChatPanel();
                // True lets a press start a dismiss drag. Presses on the chat panel or on a
                // descendant at any depth answer false, so dragging inside the chat stays with the
                // chat.
                return !(event.eventComponent == chat || chat->isParentOf(event.eventComponent));
            });
    }
    aiOverlay->show();
}
