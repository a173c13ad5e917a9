// The onboarding editor's account views of the compact layout (the account top bar with the
// inbox bell over the account and settings pages), the inbox, the colour-theme overlay, the
// sign-in hand-over to the landing overlay and the user-headphone link.

#include "onboarding/OnboardingEditor.h"

#include "onboarding/TessalyProductOverlayPanel.h"
#include "account/update/VersionManager.h"
#include "account/InboxLauncher.h"
#include "account/landing/AnonymousLandingOverlay.h"
#include "account/panel/AccountPanelComponent.h"
#include "common/LocaleManager.h"
#include "common/UserHeadphoneDeepLink.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/editor/TessalyEditor.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "onboarding/OnboardingView.h"
#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "onboarding/TessalyPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/theme/ColorPanel.h"

using Tab = TYTabBarComponent::Tab;

// Makes the compact account page, its top bar and the wide layout's account popup, all added
// hidden, and wires their callbacks. Each callback captures a SafePointer, so one that runs after
// the editor has gone does nothing. What is wired here has its counterpart in
// releaseAccountViews(), so a callback added here needs a line there too.
void OnboardingEditor::buildAccountViews()
{
    const juce::Component::SafePointer<OnboardingEditor> safe(this);

    // The user-headphone link reaches this view while it exists; one that waited for it is taken
    // once, after the construction.
    UserHeadphoneDeepLink::detail::handler() = [safe](const juce::String& uuid) {
        if (safe != nullptr)
            safe->handleUserHeadphoneDeepLink(uuid);
    };
    if (UserHeadphoneDeepLink::detail::pendingUuid().isNotEmpty())
        juce::MessageManager::callAsync([safe] {
            // By the time the posted call runs, the editor may have gone or something else may
            // have taken the waiting id, so both are checked again here.
            auto& pending = UserHeadphoneDeepLink::detail::pendingUuid();
            if (safe == nullptr || pending.isEmpty())
                return;
            // The id is copied first because `pending` refers to the stored string itself. It is
            // cleared before the call, not after, because handleUserHeadphoneDeepLink() stores the
            // id again when nobody is signed in, and a later clear would lose it.
            const auto uuid = pending;
            pending.clear();
            safe->handleUserHeadphoneDeepLink(uuid);
        });

    accountContentView = std::make_unique<MobileAccountContentView>(processor.models());
    accountContentView->setVisible(false);
    accountContentView->onCloseRequested = [safe] {
        if (safe == nullptr)
            return;
        // The same page serves as the selected account tab and as a sheet over another view. As a
        // tab it is closed through the tab logic; as a sheet it is only hidden, and the view below
        // is refreshed.
        if (safe->selectedProductTab == TYTabBarComponent::Account)
        {
            safe->closeProductTab();
            return;
        }
        safe->hideAccountSheets();
        safe->refresh();
    };
    if (auto* page = accountContentView->getAccountPanel())
    {
        // The layout and the paint are asked for by hand after the flag is set, so that a page
        // already laid out takes it up.
        page->showCloseInMobileLayout = true;
        page->resized();
        page->repaint();
        // LOGOUT has ended the session; the sheet over the page goes, the tab stays.
        page->onLogout = [safe] {
            if (safe == nullptr)
                return;
            if (safe->selectedProductTab != TYTabBarComponent::Account)
            {
                safe->hideAccountSheets();
                safe->refresh();
            }
            else // the sheet stays open as the tab: it says signed out, as the session now is
                safe->accountContentView->refreshAccountData();
        };
        page->onSignIn = [safe] {
            if (safe == nullptr)
                return;
            // A sheet goes away before the login opens. When the account is the selected tab, it
            // stays open beneath the landing overlay.
            if (safe->selectedProductTab != TYTabBarComponent::Account)
            {
                safe->hideAccountSheets();
                safe->refresh();
            }
            safe->openLandingLogin();
        };
        page->onCheckForUpdates = [safe] {
            if (safe != nullptr)
                safe->checkForUpdates();
        };
    }
    if (auto* settings = accountContentView->getSettingsPanel())
        settings->onColourThemeRequested = [safe] {
            if (safe != nullptr)
                safe->showColorPanelOverlay();
        };
    addChildComponent(*accountContentView);

    accountTopBar = std::make_unique<MobileTopBarAccountComponent>();
    accountTopBar->setVisible(false);
    accountTopBar->onAccountClicked = [safe] {
        if (safe == nullptr)
            return;
        // The colour panel lies over the content view with the same bounds, so left visible it
        // would cover the account page being switched to.
        if (safe->colorPanel != nullptr)
            safe->colorPanel->setVisible(false);
        safe->accountContentView->switchSubView(MobileAccountContentView::account);
    };
    accountTopBar->onSettingsClicked = [safe] {
        if (safe == nullptr)
            return;
        safe->accountContentView->switchSubView(MobileAccountContentView::settings);
        safe->accountContentView->repaint();
    };
    accountTopBar->onInboxClicked = [safe] {
        if (safe != nullptr)
            InboxLauncher::open(safe->processor.models().services, safe.getComponent(), safe->inboxPanel,
                                safe->migrationDialog, {});
    };
    // Ties the bar to the inbox service; releaseAccountViews() ends this by passing nullptr.
    accountTopBar->followInbox(processor.models().services.inbox());
    addChildComponent(*accountTopBar);

    // Keeps the bar's highlighted entry in step when the content view changes page. Views other
    // than 0 and 1 are ignored, and a view the bar already shows is not sent to it again.
    accountContentView->onSubViewChanged = [safe](MobileAccountContentView::SubView view) {
        if (safe == nullptr || safe->accountTopBar == nullptr || (view != 0 && view != 1))
            return;
        if (view != safe->accountTopBar->getActiveSubView())
            safe->accountTopBar->setActiveSubView(view);
    };

    // This popup belongs to the wide layout: layoutAccountViews() hides it as soon as the layout
    // is compact.
    accountPanel = std::make_unique<AccountPanelComponent>(false);
    setupAccountPanelOverlay();
    addChildComponent(*accountPanel);
}

// Wires the popup's callbacks. Close and sign-in do nothing once the editor has been taken out of
// its parent.
void OnboardingEditor::setupAccountPanelOverlay()
{
    const juce::Component::SafePointer<OnboardingEditor> safe(this);
    accountPanel->onClose = [safe] {
        if (safe == nullptr || safe->getParentComponent() == nullptr)
            return;
        safe->accountPanel->setVisible(false);
        // The refresh is posted to the message loop, so it does not run inside the panel's own
        // callback, and several requests before it runs become one.
        safe->triggerAsyncUpdate();
    };
    // LOGOUT has ended the session, which the panel shows by itself.
    accountPanel->onSignIn = [safe] {
        if (safe == nullptr || safe->getParentComponent() == nullptr)
            return;
        safe->accountPanel->setVisible(false);
        safe->openLandingLogin();
    };
    accountPanel->onCheckForUpdates = [safe] {
        if (safe != nullptr)
            safe->checkForUpdates();
    };
}

void OnboardingEditor::wireAccountPageActions(AccountPanelComponent& page)
{
    // The wide layout's account tab: sign-in leaves the tab for the landing page's login. Opened
    // over a step of the demonstration, the tab goes back to that step, which the landing page
    // leaves in view however it is left; else to the hearing tests.
    const juce::Component::SafePointer<OnboardingEditor> safe(this);
    page.onSignIn = [safe] {
        if (safe == nullptr)
            return;
        if (safe->productTabOverDemonstration)
            safe->closeProductTab();
        else
            safe->selectTessalyProductTab(TYTabBarComponent::HearingTests);
        // Runs after the tab change, so the view that will lie beneath the login is already the
        // right one when the login appears.
        safe->openLandingLogin();
    };
    page.onCheckForUpdates = [safe] {
        if (safe != nullptr)
            safe->checkForUpdates();
    };
}

// Starts a version check asked for by the user. The manager is made on the first request and kept
// for later ones; its failure callback, host and flag are set before performVersionCheck() so that
// they are in place when the check begins.
void OnboardingEditor::checkForUpdates()
{
    if (versionManager == nullptr)
        versionManager = std::make_unique<VersionManager>();
    const juce::Component::SafePointer<OnboardingEditor> safe(this);
    versionManager->onCheckFailed = [safe](const juce::String&) {
        if (safe != nullptr)
            safe->showServiceDialog("update_check_unreachable_title", "update_check_unreachable_message");
    };
    versionManager->hostComponent = this;
    versionManager->userRequested = true;
    versionManager->performVersionCheck();
}

// Shows an error dialog over the editor. Both arguments are locale keys, not texts, and are looked
// up in the language current at the time of the call.
void OnboardingEditor::showServiceDialog(const char* titleKey, const char* messageKey)
{
    auto& locale = LocaleManager::getInstance();
    // Destroys the previous dialog before the next is made. With the assignment alone the new one
    // would be built while the old one still existed.
    serviceDialog.reset();
    serviceDialog =
        TYCustomErrorDialog::show(this, locale.getString(titleKey), locale.getString(messageKey), {}, -1, -1);
}

// Undoes the wiring of buildAccountViews(), wireAccountPageActions() and the colour panel. The top
// bar, content view and popup are used without a null check, so this must run after
// buildAccountViews() and while they still exist. The colour panel and the account overlay are
// checked, as they may not have been made.
void OnboardingEditor::releaseAccountViews()
{
    // The handler is reached through a static accessor and not owned by the editor, so it would
    // otherwise remain set after the editor has gone.
    UserHeadphoneDeepLink::detail::handler() = nullptr;
    accountTopBar->followInbox(nullptr);
    accountTopBar->onAccountClicked = nullptr;
    accountTopBar->onSettingsClicked = nullptr;
    accountTopBar->onInboxClicked = nullptr;
    accountContentView->onCloseRequested = nullptr;
    accountContentView->onSubViewChanged = nullptr;
    if (auto* page = accountContentView->getAccountPanel())
    {
        page->onLogout = nullptr;
        page->onSignIn = nullptr;
        page->onCheckForUpdates = nullptr;
    }
    if (auto* settings = accountContentView->getSettingsPanel())
        settings->onColourThemeRequested = nullptr;
    if (colorPanel != nullptr)
        colorPanel->onCloseRequested = nullptr;
    accountPanel->onClose = nullptr;
    accountPanel->onSignIn = nullptr;
    accountPanel->onCheckForUpdates = nullptr;
    // The account page inside the overlay gets the same two callbacks cleared that
    // wireAccountPageActions() sets.
    if (accountOverlay != nullptr && accountOverlay->accountContent != nullptr)
        if (auto* page = accountOverlay->accountContent->getAccountPanel())
            page->onSignIn = page->onCheckForUpdates = nullptr;
    versionManager.reset();
    serviceDialog.reset();
    inboxPanel.reset();
    migrationDialog.reset();
}

// Returns -1 while there is no top bar.
int OnboardingEditor::getInboxListenerId() const noexcept
{
    return accountTopBar != nullptr ? accountTopBar->getInboxListenerId() : -1;
}

// Shows the bar and the page without taking the keyboard focus. The page is raised last, so it
// lies above the bar wherever the two overlap.
void OnboardingEditor::showCompactAccountViews()
{
    accountTopBar->setVisible(true);
    accountTopBar->toFront(false);
    accountContentView->setVisible(true);
    accountContentView->toFront(false);
}

// Hides the account page and, if it has been made, the colour panel above it. The top bar keeps
// its visibility.
void OnboardingEditor::hideAccountSheets()
{
    accountContentView->setVisible(false);
    if (colorPanel != nullptr)
        colorPanel->setVisible(false);
}

// Places the account views for the given layout, then settles which may stay visible and in what
// stacking order. Visibility comes first because the raising further down touches visible views
// only.
void OnboardingEditor::layoutAccountViews(const Layout& layout)
{
    accountTopBar->setBounds(layout.accountBar);
    accountContentView->setBounds(layout.accountView);
    if (!layout.wide)
        accountPanel->setVisible(false);
    else if (accountPanel->isVisible())
    {
        // The popup is placed from the editor's full size, not from a rectangle of the layout, and
        // takes the keyboard focus when raised.
        accountPanel->setBounds(accountPopupBounds(getWidth(), getHeight()));
        accountPanel->toFront(true);
    }
    // In the wide layout the page remains only as the selected account tab. In the compact one an
    // open drawer closes both the page and the colour panel.
    if (layout.wide)
    {
        if (selectedProductTab != TYTabBarComponent::Account)
            accountContentView->setVisible(false);
    }
    else if (drawerOpen)
    {
        hideAccountSheets();
    }
    for (juce::Component* view :
         {static_cast<juce::Component*>(accountTopBar.get()), static_cast<juce::Component*>(accountContentView.get())})
        if (view->isVisible())
            view->toFront(false);
    // Must come after the loop above, which has just raised the content view: the colour panel
    // covers the same area and would otherwise end up beneath it.
    if (colorPanel != nullptr && colorPanel->isVisible())
    {
        colorPanel->setBounds(accountContentView->getBounds());
        colorPanel->toFront(false);
    }
}

// Shows the colour-theme panel over the account page, making it on first use. A call from another
// thread posts itself to the message thread and returns at once.
void OnboardingEditor::showColorPanelOverlay()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](OnboardingEditor& editor) { editor.showColorPanelOverlay(); }, false))
        return;
    // Gives the panel one layout and paint by hand, remembered in colorPanelLaidOut. On the first
    // request this happens right after the panel is made, so the second call below returns at
    // once.
    const auto layOutOnce = [this] {
        if (colorPanelLaidOut)
            return;
        colorPanelLaidOut = true;
        colorPanel->resized();
        colorPanel->repaint();
    };
    if (colorPanel == nullptr)
    {
        colorPanel = std::make_unique<ColorPanel>(processor.models().parameters, processor.models().state);
        colorPanel->setCompactLayout(true);
        layOutOnce();
        colorPanel->onCloseRequested = [safe = juce::Component::SafePointer<OnboardingEditor>(this)] {
            if (safe != nullptr && safe->colorPanel != nullptr)
                safe->colorPanel->setVisible(false);
        };
        addChildComponent(*colorPanel);
    }
    layOutOnce();
    // The panel takes the content view's present bounds each time it is shown;
    // layoutAccountViews() keeps the two equal while it is visible.
    colorPanel->setBounds(accountContentView->getBounds());
    colorPanel->setVisible(true);
    colorPanel->toFront(false);
}

// Walks up the parents to the nearest one that is an OnboardingViewHost. The result is null while
// the editor is not inside such a host, so callers have to check it.
OnboardingViewHost* OnboardingEditor::findViewHost() const
{
    // The editor sits in the onboarding view, which sits in the top-level editor.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* host = dynamic_cast<OnboardingViewHost*>(parent))
            return host;
    return nullptr;
}

// Opens the landing overlay on its login view. Without a host, an overlay or a parent for the
// overlay, the call does nothing.
void OnboardingEditor::openLandingLogin()
{
    auto* master = findViewHost();
    if (master == nullptr)
        return;
    auto* landing = master->getLandingOverlay();
    if (landing == nullptr || landing->getParentComponent() == nullptr)
        return;
    // The view and the bounds are set before the overlay becomes visible, so it does not appear
    // with another page or an old size. Raising it with `true` also gives it the keyboard focus.
    landing->setView(AnonymousLandingOverlay::View::LogIn);
    landing->setBounds(landing->getParentComponent()->getLocalBounds());
    landing->setVisible(true);
    landing->toFront(true);
}

// Takes a headphone link to the hearing-test home, or to the login when there is no session. An
// empty id is ignored.
void OnboardingEditor::handleUserHeadphoneDeepLink(const juce::String& uuid)
{
    if (uuid.isEmpty())
        return;
    // Both a logged-in state and a session token are required. If either is missing, the id is put
    // back as the waiting one, where buildAccountViews() looks for it, and the login opens
    // instead.
    if (!AppState::getInstance().isLoggedIn() || TempSession::getToken().isEmpty())
    {
        UserHeadphoneDeepLink::detail::pendingUuid() = uuid;
        openLandingLogin();
        return;
    }

    // Has to come first, as tessalyPanel is used without a check on the next line.
    ensureTessalyPanelCreated();
    auto* hearing = tessalyPanel->getEditor();
    // The id is stored before the hearing-test home is shown, so it is already there when that
    // view comes up. Without an editor the views are still switched, and only the dialog is left
    // out.
    if (hearing != nullptr)
        hearing->pendingUserHeadphoneId = uuid;
    showHearingTestHome();
    if (auto* master = findViewHost())
        master->switchToOnboardingHearingTestHome();
    if (hearing == nullptr)
        return;
    // The dialog is posted, so it opens after the view switch above has returned. The hearing
    // editor may be gone by then, hence the weak pointer.
    juce::MessageManager::callAsync([weak = juce::Component::SafePointer<TessalyEditor>(hearing)] {
        auto* editor = weak.getComponent();
        if (editor == nullptr)
            return;
        // The dialog is hosted by the top-level component, so it is not confined to the hearing
        // editor's area.
        auto* host = editor->getTopLevelComponent() != nullptr ? editor->getTopLevelComponent() : editor;
        auto& texts = LocaleManager::getInstance();
        editor->errorDialog.reset();
        editor->errorDialog = TYCustomErrorDialog::show(host, texts.getString("deeplink_ready_title"),
                                                        texts.getString("deeplink_ready_message"), {}, -1, -1);
        if (editor->errorDialog != nullptr && editor->errorDialog->getParentComponent() != nullptr)
            editor->errorDialog->toFront(true);
    });
}
