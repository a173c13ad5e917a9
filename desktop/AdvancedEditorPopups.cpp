// The advanced editor's account and colour popups.

#include "processor/ProcessorModels.h"
#include "account/landing/AnonymousLandingOverlay.h"
#include "account/panel/AccountPanelComponent.h"
#include "account/update/VersionManager.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/RightSlidePanelHost.h"
#include "mobile/library/LibraryPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "ui/theme/ColorPanel.h"

namespace
{
using SafePopupEditor = juce::Component::SafePointer<ONYRLimiterAudioProcessorEditorV2>;

/** A showing player closes with its button; an open library closes. */
void closePlayerAndLibraryForPopup(ONYRLimiterAudioProcessorEditorV2& e)
{
    // The card is cleared just when a visible panel was closed, whereas closePlayerForHomeCard()
    // clears it in either case.
    if (e.audioPlayerPanel != nullptr && e.audioPlayerPanel->isVisible())
    {
        e.audioPlayerPanel->setVisible(false);
        if (e.navigationPlayer != nullptr)
            e.navigationPlayer->playerCard.setToggleState(false, juce::dontSendNotification);
    }
    if (e.libraryPanel != nullptr && e.libraryPanel->isPanelShown())
        e.libraryPanel->hide();
}

} // namespace

void ONYRLimiterAudioProcessorEditorV2::showAccountPanelPopup()
{
    if (postIfNeeded([](ONYRLimiterAudioProcessorEditorV2& e) { e.showAccountPanelPopup(); }))
        return;
    showConsolidatedAccountPopup();
}

// The host and its page are built on the first call that gets past the parent check, then reused.
// Each later call closes the competing panels, refreshes the session, applies the geometry and
// shows the same host.
void ONYRLimiterAudioProcessorEditorV2::showConsolidatedAccountPopup()
{
    // Every other drawer and overlay goes first, with the buttons that mirror them.
    auto closeOthers = [this](bool withTabs) {
        hideDrawersBut(Drawer::account);
        hideOverlays(true, true, true, withTabs);
    };
    closeOthers(true);
    closePlayerAndLibraryForPopup(*this);
    // An editor without a parent gets no popup, but the drawers, overlays, player and library have
    // already been closed by this point.
    if (getParentComponent() == nullptr)
        return;

    if (accountPopupHost == nullptr)
    {
        // The callback can outlive the editor, so it holds a SafePointer and does nothing once the
        // editor is deleted. The same callback serves for both of makeHost's arguments.
        auto raise = [safe = SafePopupEditor(this)] {
            if (auto* editor = safe.getComponent())
                editor->enforceOverlayZOrder();
        };
        accountPopupHost = makeHost(raise, raise);
        auto page = std::make_unique<AccountPanelComponent>(false);
        // The style is set before resized() so that the page's layout runs with it in place.
        page->cardStyle = true;
        page->resized();
        page->repaint();
        // The pointer has to be taken before the move below, which leaves page empty. accountPanel
        // doesn't own the page, so it must not be used after the host has dropped its content.
        accountPanel = page.get();
        page->onClose = [safe = SafePopupEditor(this)] {
            if (auto* editor = safe.getComponent(); editor != nullptr && editor->getParentComponent() != nullptr)
                editor->hideAccountPanelPopup();
        };
        page->onCheckForUpdates = [safe = SafePopupEditor(this)] {
            auto* editor = safe.getComponent();
            if (editor == nullptr || editor->getParentComponent() == nullptr || editor->versionManager == nullptr)
                return;
            // The host component and the user-requested flag are set before the check starts, so
            // that the check runs with both.
            editor->versionManager->hostComponent = editor;
            editor->versionManager->userRequested = true;
            editor->versionManager->performVersionCheck();
        };
        accountPopupHost->setContent(std::move(page));
        // addChildComponent leaves the host invisible; it appears at show(), after its geometry
        // has been applied.
        addChildComponent(*accountPopupHost);
        // registerOverlayBlocks() can register the account page just if it exists by then. A page
        // built later registers itself here through the registry kept by registerDemoTargets(), so
        // either order works.
        if (targetRegistry != nullptr)
            accountPanel->registerDemoTargets(*targetRegistry);
    }

    // This pass passes no tab buttons, as the first one has already dealt with them.
    closeOthers(false);
    if (audioPlayerPanel != nullptr && audioPlayerPanel->isVisible())
    {
        audioPlayerPanel->setVisible(false);
        enforceOverlayZOrder();
    }
    if (libraryPanel != nullptr && libraryPanel->isPanelShown())
        libraryPanel->hide();

    // The page shows the session as every account page does (not the access token's own expiry).
    if (accountPanel != nullptr)
        accountPanel->showSession();
    accountPopupHost->applyGeometry();
    accountPopupHost->show();
    enforceOverlayZOrder();
}

// Follows the same pattern as the account popup: close the others, build once, then lay out and
// show. The drawer kept out of the closing is the colour one.
void ONYRLimiterAudioProcessorEditorV2::showColorPanelPopup()
{
    if (postIfNeeded([](ONYRLimiterAudioProcessorEditorV2& e) { e.showColorPanelPopup(); }))
        return;
    hideDrawersBut(Drawer::colour);
    hideOverlays(true, true, true, true);
    closePlayerAndLibraryForPopup(*this);

    if (colourPopupHost == nullptr)
    {
        auto raise = [safe = SafePopupEditor(this)] {
            if (auto* editor = safe.getComponent())
                editor->enforceOverlayZOrder();
        };
        colourPopupHost = makeHost(raise, raise);
        auto panel = std::make_unique<ColorPanel>(models.parameters, models.state);
        colourPanel = panel.get();
        panel->onCloseRequested = [safe = SafePopupEditor(this)] {
            if (auto* editor = safe.getComponent())
                editor->hideColorPanelPopup();
        };
        colourPopupHost->setContent(std::move(panel));
        addChildComponent(*colourPopupHost);
        if (targetRegistry != nullptr)
            colourPanel->registerDemoTargets(*targetRegistry);
    }
    if (colourPopupHost == nullptr || colourPanel == nullptr)
        return;
    // The layout is compact below 700 pixels of height, or at any height when editor_mode rounds
    // to 1. A height of 699 is compact, 700 is not, and 900 with mode 1 is.
    bool compact = getHeight() < 700;
    if (juce::roundToInt(parameters.value(Param::editor_mode)) == 1)
        compact = true;
    // The panel is laid out again just when the choice differs from its present one, so reopening
    // at the same size costs nothing.
    if (compact != colourPanel->isCompactLayout())
    {
        colourPanel->setCompactLayout(compact);
        colourPanel->resized();
        colourPanel->repaint();
    }
    colourPopupHost->applyGeometry();
    colourPopupHost->show();
    enforceOverlayZOrder();
}
