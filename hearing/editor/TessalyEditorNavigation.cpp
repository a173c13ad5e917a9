// The hearing-test editor's view states: home (1), setup (2, also the information view), test (3)
// and results (4); the flow views that the flow panel hosts, and the way back home.

#include "services/hearing/engine/HearingTestSession.h"
#include "hearing/editor/TessalyEditor.h"

#include "ui/dialogs/CustomNotificationDialog.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HowItWorksFlowView.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "hearing/resultsview/ResultsView.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <utility>

namespace
{
// A dimmed button stays visible to show the coming step but is disabled, so it takes no clicks.
void setDim(juce::Component& c, bool dim)
{
    c.setEnabled(!dim);
    const float alpha = dim ? 0.4f : 1.0f;
    if (c.getAlpha() != alpha)
        c.setAlpha(alpha);
}
} // namespace

// Derives the navigation's buttons from viewState, so callers set viewState first. Setup (2) shows
// setup with test and results dimmed, test (3) shows test with results dimmed, and results (4)
// shows results alone, undimmed. It may run before the navigation exists and then does nothing.
void TessalyEditor::updateTestViewStateUI()
{
    if (topNavigation == nullptr)
        return;
    auto& nav = *topNavigation;
    nav.setVisible(true);

    const bool homeExtras = viewState == 1 && !embeddedInOnboarding;
    nav.showOpenPlugin = homeExtras;
    nav.openPluginButton.setVisible(homeExtras && !nav.compactMode);
    nav.compactOpenPluginButton.setVisible(homeExtras && nav.compactMode);
    // Lays out for the changed plugin button; the second call at the end is needed because the
    // visibility of the step buttons changes in between.
    nav.resized();

    nav.demonstrationButton.setVisible(embeddedInOnboarding && viewState > 1);
    if (nav.takeNewTestButton.getParentComponent() != nullptr)
        nav.takeNewTestButton.setToggleState(viewState != 1, juce::dontSendNotification);

    // The anonymous entry is offered only at home and online, and disappears once an anonymous
    // test is already in scope.
    const bool anonymousAllowed = !AppState::getInstance().isOffline() && !hearingTest.isScopedAnonymousTest();
    nav.testAnonymouslyButton.setVisible(viewState == 1 && anonymousAllowed);
    nav.informationButton.setVisible(false);
    nav.setupButton.setVisible(viewState == 2);
    nav.testButton.setVisible(viewState == 2 || viewState == 3);
    nav.resultsButton.setVisible(viewState >= 2 && viewState <= 4);
    // At home the dimmable buttons are hidden, so their old dimming can stay; the next flow state
    // sets it afresh.
    if (viewState >= 2 && viewState <= 4)
    {
        setDim(nav.testButton, viewState == 2);
        setDim(nav.resultsButton, viewState != 4);
        setDim(nav.demonstrationButton, viewState != 4);
    }
    nav.resized();
}

// Only flips the value; layoutCompactHome reads it on the next layout. In the wide home both
// sections are open at once, so there is nothing to toggle.
void TessalyEditor::toggleCompactSection()
{
    if (!isCompactMode())
        return;
    compactOpenSection = compactOpenSection == 0 ? 1 : 0;
    repaint();
    triggerAsyncUpdate();
}

// Without a session there is no running test, so callers need no null check of their own.
bool TessalyEditor::isActiveTestState() const
{
    const auto* session = hearingTest.session();
    return session != nullptr && session->state().active;
}

// The common last step for the four flow views. The state and the step are separate values because
// information and setup share state 2 but highlight steps 1 and 2. The view's ownership passes to
// the flow panel, so a caller that still needs the view must keep a raw pointer from before the
// call.
void TessalyEditor::openFlowView(int state, int step, std::function<void()>* hostCallback, bool fill,
                                 std::unique_ptr<juce::Component> view)
{
    viewState = state;
    flowPanelShown = true;
    updateTestViewStateUI();
    selectedNavigationStep = step;
    topNavigation->updateSelection(step);
    // Both a null pointer and an empty function mean that the host is not told. The host hears of
    // the new step before the panel receives the view, but after viewState and the navigation have
    // changed.
    if (hostCallback != nullptr && *hostCallback)
        (*hostCallback)();

    flowPanel->setFillWhenWide(fill);
    flowPanel->hideHeader();
    flowPanel->setTitleText({});
    flowPanel->setContent(std::move(view));
    flowPanel->setVisible(true);
    // The sections are hidden at once, without waiting for the next resized pass to do it.
    hearingTestsPanel->setVisible(false);
    resultsPanel->setVisible(false);
    refreshViews();
    repaint();
    triggerAsyncUpdate();
}

// Passes no host callback, because looking at the information does not count as starting the
// setup. The view is registered as a demo target only when a registry is present.
void TessalyEditor::handleNavigationToInformation()
{
    auto view = std::make_unique<HowItWorksFlowView>();
    if (demoTargetRegistry != nullptr)
        OnboardingDemoRegistration::registerPanel(*demoTargetRegistry,
                                                  OnboardingDemoTargetIds::Tessaly::Info::howItWorks, view.get(),
                                                  "Tessaly how-it-works information view.");
    openFlowView(2, 1, nullptr, false, std::move(view));
}

void TessalyEditor::handleNavigationToSetup()
{
    // The session is cleared before the setup view is built on hearingTest, so that the view
    // starts from the cleared state.
    if (auto* session = hearingTest.session())
        session->clearForNewSetup();
    auto view = std::make_unique<GettingSetupFlowView>(hearingTest);
    view->processor = &processor;
    view->initialiseQuickSetupFlow();
    view->onStartTest = [this] { handleNavigationToTest(); };
    // Applied while this method still owns the view, before openFlowView moves it away.
    applyOneShotSetupRequest(*view);
    registerViewTargets(*view);
    // The setup view replaces any test view in the panel, so the non-owning pointer is dropped
    // before the content changes hands.
    activeTestView = nullptr;
    openFlowView(2, 2, &onSetupStarted, true, std::move(view));
}

void TessalyEditor::applyOneShotSetupRequest(GettingSetupFlowView& view)
{
    // The first pending request wins; the others stay for a later setup.
    if (pendingUserHeadphoneId.isNotEmpty())
    {
        // Reads and clears the request in one step, so opening the setup again does not repeat it.
        view.pendingUserHeadphoneUuid = std::exchange(pendingUserHeadphoneId, {});
        view.pathSelectionCard.setVisible(false);
        view.resized();
        // The headphone can be looked up only once the device index has entries; until then its id
        // stays on the view as pending.
        if (!view.deviceIndexEntries.isEmpty())
            view.resolvePendingUserHeadphone();
    }
    else if (pendingExpressChecklist)
    {
        // Cleared before the call, so a setup opened while it runs does not find the request
        // again.
        pendingExpressChecklist = false;
        view.performExpressPathToChecklist();
    }
    else if (pendingExpressPathSelection)
    {
        pendingExpressPathSelection = false;
        // Asked for by the host: a failed creation shows the error dialog and a prepared test starts.
        view.expressErrorsSilenced = true;
        view.guidedEntryActive = false;
        view.pathSelectionCard.setVisible(false);
        view.handlePathSelection(PathSelectionCard::express);
    }
    else if (embeddedInOnboarding)
    {
        // Not a one-shot request: onboarding skips the path choice each time the setup opens
        // without a pending request, and preferCalibratedPath decides the path.
        view.pathSelectionCard.setVisible(false);
        view.handlePathSelection(preferCalibratedPath ? PathSelectionCard::calibrated : PathSelectionCard::express);
    }
}

void TessalyEditor::handleNavigationToTest()
{
    newTestFlowOpen = true;
    // Offline, cloud sync is switched off both in the stored preference and in the live session,
    // so the two agree. If it is already off, neither is touched.
    if (AppState::getInstance().isOffline())
    {
        LoginUtilities login;
        login.loadTokenData();
        if (login.cloudSyncMode)
        {
            login.cloudSyncMode = false;
            login.saveCloudSyncModePreference();
            if (auto* session = hearingTest.session())
                session->setCloudSyncMode(false);
        }
    }
    volumeReminderShown = false;
    // The host's parameters are passed as a pointer into hostState, or as null when there is no
    // host state.
    auto view = std::make_unique<HearingTestFlowView>(&processor, embeddedInOnboarding && !pluginDeliverable,
                                                      hostState.has_value() ? &hostState->parameters : nullptr);
    view->onExitRequested = [this] { leaveFlowView(); };
    view->onLeftWithProgressKept = [this](int testId) { showProgressKept(testId); };
    view->onTestCompleted = [this](const juce::String& id) { handleNavigationToResultsWithTestId(id); };
    registerViewTargets(*view);
    // Taken before the move, which leaves view empty. The flow panel owns the view; activeTestView
    // only refers to it, for pausing and for saving on exit.
    auto* raw = view.get();
    openFlowView(3, 3, &onTestStarted, false, std::move(view));
    activeTestView = raw;
}

// Shared by the two ways into the results. The export callback is set only when withExport is
// true, that is, for a test given by its id.
void TessalyEditor::showResultsView(const juce::String& testId, bool withExport)
{
    newTestFlowOpen = true;
    auto view = std::make_unique<ResultsView>(hearingTest, hearingTest.session());
    view->setFlatPanelStyle(true);
    view->applyThemeColours();
    view->onReturnHome = [this] { leaveFlowView(); };
    if (withExport)
        view->onExportToOnyr = [this](const juce::String& id) { exportTestToOnyr(id); };
    if (embeddedInOnboarding)
    {
        view->setOnboardingMode(true);
        view->onContinueToPersonalization = [this] {
            if (onContinueWithTest)
                onContinueWithTest();
        };
    }
    registerViewTargets(*view);
    auto* raw = view.get();
    activeTestView = nullptr;
    openFlowView(4, 4, &onResultsShown, true, std::move(view));
    // The test is loaded after the view is in the panel. An empty id loads nothing and leaves the
    // view as it was built.
    if (testId.isNotEmpty())
    {
        raw->testId = testId;
        raw->loadTestData();
    }
    showPostTestVolumeReminderIfNeeded();
}

void TessalyEditor::handleNavigationToResultsWithTestId(const juce::String& testId)
{
    showResultsView(testId, true);
}

// Falls back on the session's last test; without a session the id is empty and the results open
// with no test loaded.
void TessalyEditor::handleNavigationToResults()
{
    auto* session = hearingTest.session();
    showResultsView(session != nullptr ? session->lastTestId() : juce::String(), false);
}

void TessalyEditor::showPostTestVolumeReminderIfNeeded()
{
    // One reminder per test view opened (handleNavigationToTest clears the flag).
    if (volumeReminderShown)
        return;
    volumeReminderShown = true;
    // An earlier dialog is closed before the next one takes its place in the same member.
    notificationDialog.reset();
    auto& locale = LocaleManager::getInstance();
    // The dialog's callback can come after the editor is gone, so it goes through a SafePointer
    // rather than a plain this.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    notificationDialog = CustomNotificationDialog::show(this, locale.getString("results_volume_reminder_title"),
                                                        locale.getString("results_volume_reminder_message"), [safe] {
                                                            if (safe != nullptr)
                                                                safe->notificationDialog.reset();
                                                        });
}

void TessalyEditor::leaveFlowView()
{
    newTestFlowOpen = false;
    if (topNavigation->takeNewTestButton.getParentComponent() != nullptr)
        topNavigation->takeNewTestButton.setToggleState(false, juce::dontSendNotification);
    // A running test has to be saved first, so the test view handles the exit and this method does
    // not go home itself. Anything else returns home directly.
    if (isActiveTestState() && activeTestView != nullptr)
        activeTestView->triggerSaveAndExit();
    else
        completeReturnToHome();
}

// One button with three meanings, tested in this order: leave the compact results screen, leave an
// open flow, or start a new setup.
void TessalyEditor::handleTakeNewTest()
{
    if (compactResultsShown)
        leaveHomeResults();
    else if (newTestFlowOpen)
    {
        newTestFlowOpen = false;
        // The navigation shows home at once, even if the test view still has to save.
        viewState = 1;
        updateTestViewStateUI();
        if (isActiveTestState() && activeTestView != nullptr)
            activeTestView->triggerSaveAndExit();
        else
            completeReturnToHome();
    }
    else
    {
        // Undoes the scope that handleAnonymousTest may have left, so this test is not treated as
        // anonymous.
        hearingTest.setScopedAnonymousTest(false);
        newTestFlowOpen = true;
        viewState = 2;
        updateTestViewStateUI();
        handleNavigationToSetup();
    }
}

void TessalyEditor::handleAnonymousTest()
{
    // Set before the navigation is updated and the setup opens, so both already see the anonymous
    // scope.
    hearingTest.setScopedAnonymousTest(true);
    auto* profile = new juce::DynamicObject();
    profile->setProperty("full_name", "Anonymous");
    profile->setProperty("email", anonymousProfileEmail);
    profile->setProperty("age", 30);
    profile->setProperty("gender", "do not want to specify");
    // The var takes a counted reference to the new object, so the raw pointer needs no delete.
    hearingTest.keepAccountProfile(juce::var(profile));
    newTestFlowOpen = true;
    viewState = 2;
    updateTestViewStateUI();
    handleNavigationToSetup();
}

// Does nothing unless a test is running and its view is on screen. The display is refreshed after
// the pause, so it shows the paused state.
void TessalyEditor::pauseActiveTest()
{
    if (activeTestView == nullptr || !activeTestView->isVisible() || !isActiveTestState())
        return;
    if (auto* session = hearingTest.session())
        session->pause();
    activeTestView->updateProgressDisplay();
}

// Resets the state first, then the layout, and tells the host last, so that onReturnedHome finds
// the editor already at home. It works without a session, which just skips the session's part.
void TessalyEditor::completeReturnToHome()
{
    auto* session = hearingTest.session();
    if (session != nullptr)
        session->leave();
    flowPanelShown = false;
    newTestFlowOpen = false;
    compactResultsShown = false;
    viewState = 1;
    updateTestViewStateUI();
    selectedNavigationStep = -1;
    topNavigation->updateSelection(-1);

    // Has to be hidden before the callback below runs, because that callback removes the content
    // only from a hidden panel.
    flowPanel->setVisible(false);
    // Home is the top of the home page: a saved test's results scrolled into view are left.
    scrollAnimationPending = false;
    if (homeViewport != nullptr)
        homeViewport->setViewPosition(0, 0);
    juce::Component::SafePointer<TessalyEditor> safe(this);
    // The view often started this return through its own callback, so it must not be destroyed
    // while that call is still on the stack. The removal waits for a later message. If another
    // flow has opened by then, the panel is visible again and its new content is kept.
    juce::MessageManager::callAsync([safe] {
        auto* editor = safe.getComponent();
        if (editor == nullptr)
            return;
        if (editor->flowPanel != nullptr && !editor->flowPanel->isVisible() && editor->flowPanel->content != nullptr)
            editor->flowPanel->setContent(nullptr);
        // The saved-test list is fetched as a background job and applied on the message thread
        // when it arrives (the message thread never waits on the network here); it is read once
        // the view that was left is gone, since a setup left unstarted takes its test file along.
        editor->fetchUserTestsAsync();
    });
    hearingTestsPanel->setVisible(true);
    resultsPanel->setVisible(true);
    activeTestView = nullptr;
    // The run is reset behind the listener: the session clears the test for the next one.
    if (session != nullptr)
        session->clearAfterReturnHome([safe] {
            auto* editor = safe.getComponent();
            return editor != nullptr && editor->getParentComponent() != nullptr;
        });

    refreshViews();
    // Lays out the home directly, since the size has not changed and no resize would come by
    // itself. An editor without a size is skipped.
    if (!getLocalBounds().isEmpty())
        resized();
    repaint();
    triggerAsyncUpdate();
    if (onReturnedHome)
        onReturnedHome();
}
