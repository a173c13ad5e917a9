// The view switch of the top-level editor, its requests and token check, and the window sizes.

#include "app/MasterEditor.h"
#include "common/StateKeys.h"

#include "app/SimpleEditorView.h"
#include "app/editor/BlackoutOverlay.h"
#include "app/editor/OnboardingLoadingPlaceholder.h"
#include "app/editor/OnboardingStartView.h"
#include "onboarding/OnboardingView.h"
#include "hearing/editor/TessalyEditor.h"
#include "net/AppState.h"
#include "net/AuthTaskDispatcher.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
bool onMessageThread()
{
    // Asks for the manager without creating one. If there is none, there is no message loop to
    // post to, so the answer is true and the caller runs its work directly.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

/** Runs the call at once on the message thread, else posts it with a safe pointer. */
void onEditorThread(MasterEditor* editor, std::function<void(MasterEditor&)> call)
{
    // On the message thread the call has finished when this returns; from another thread it has
    // not even started. Callers must not count on the view having changed.
    if (onMessageThread())
    {
        call(*editor);
        return;
    }
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<MasterEditor>(editor), call = std::move(call)] {
            if (safe != nullptr)
                call(*safe);
        });
}

// The numbers are those of ActiveView, 0 Main to 4 Blackout, in the same order as the names in
// sizeKeysForView. The lists are static, so the returned reference stays valid. Leaving Onboarding
// (2) drops both "onboarding." and "tessaly." targets; leaving Blackout drops none.
const juce::StringArray& prefixesLeftBy(int view)
{
    static const juce::StringArray main{"panel.", "button.", "control.", "toggle.", "column.", "editor.main"};
    static const juce::StringArray simple{"simple.", "editor.simple"};
    static const juce::StringArray onboarding{"onboarding.", "tessaly."};
    static const juce::StringArray tessaly{"tessaly."};
    static const juce::StringArray none;
    switch (view)
    {
        case 0: return main;
        case 1: return simple;
        case 2: return onboarding;
        case 3: return tessaly;
        default: return none;
    }
}
} // namespace

// ---- requests ----------------------------------------------------------------------------------

void MasterEditor::switchToOnboarding()
{
    // The pending action is 0 to leave the hearing-test home mode, 1 to show that home and -1 for
    // nothing to do. It is stored now and used later, because the token check and the creation of
    // the view may both come in between.
    pendingOnboardingAction = 0;
    onEditorThread(this, [](MasterEditor& e) { e.validateTokenBeforeSwitch(ActiveView::Onboarding); });
}

void MasterEditor::switchToOnboardingHearingTestHome()
{
    onEditorThread(this, [](MasterEditor& e) {
        e.pendingOnboardingAction = 1;
        e.validateTokenBeforeSwitch(ActiveView::Onboarding);
    });
}

void MasterEditor::switchToTessaly()
{
    // Tessaly and Onboarding are entered through the token check; the requests below go straight
    // to performViewSwitch.
    onEditorThread(this, [](MasterEditor& e) { e.validateTokenBeforeSwitch(ActiveView::Tessaly); });
}

void MasterEditor::switchToSimple()
{
    onEditorThread(this, [](MasterEditor& e) { e.performViewSwitch(ActiveView::Simple); });
}

void MasterEditor::switchToMain()
{
    // performViewSwitch turns a request for Main or Simple into the onboarding view, so this call
    // ends there as well.
    onEditorThread(this, [](MasterEditor& e) { e.performViewSwitch(ActiveView::Main); });
}

void MasterEditor::switchToBlackout()
{
    onEditorThread(this, [](MasterEditor& e) { e.performViewSwitch(ActiveView::Blackout); });
}

void MasterEditor::switchToReturnView()
{
    // returnView holds the last Main or Simple view that performViewSwitch saw being left.
    onEditorThread(this, [](MasterEditor& e) { e.performViewSwitch((ActiveView) e.returnView); });
}

// ---- the simple view ---------------------------------------------------------------------------

void MasterEditor::installSimpleView()
{
    if (getActiveView() != ActiveView::Simple || simpleView == nullptr)
        return;
    // The old view is destroyed before the new one is built, so two simple views do not exist side
    // by side.
    simpleView.reset();
    simpleView = std::make_unique<SimpleEditorView>(owner);
    configureAITutorialHooks(*simpleView);
    addAndMakeVisible(*simpleView);
    // Sent behind its siblings, because a newly added child would otherwise cover the demo
    // overlay.
    simpleView->toBack();
    simpleView->setBounds(0, 0, getWidth(), getHeight());
    if (targetRegistry != nullptr)
        simpleView->registerDemoTargets(*targetRegistry);
}

// ---- the token check ---------------------------------------------------------------------------

void MasterEditor::validateTokenBeforeSwitch(ActiveView view)
{
    const auto token = TempSession::getToken();
    // With no token, or with an offline one, there is nothing to ask the server, so the switch
    // happens at once.
    if (TempSession::holdsOfflineToken() || token.isEmpty())
    {
        performViewSwitch(view);
        return;
    }
    if (tokenValidationInFlight.load())
    {
        // One check runs at a time and the last request wins. If a check for Tessaly (3) is under
        // way and Onboarding (2) is asked for, 2 is stored here and finishTokenCheck switches to 2
        // instead of 3.
        queuedValidationView = (int) view;
        return;
    }
    auto* auth = TaskManager::getInstance().auth();
    if (auth == nullptr)
    {
        performViewSwitch(view);
        return;
    }
    queuedValidationView = -1;
    tokenValidationInFlight = true;
    // The number ties the answer and the time-out to this check. If check 4 timed out and check 5
    // is running, a late answer to 4 no longer matches the counter and is dropped.
    const int generation = ++tokenCheckGeneration;
    const juce::Component::SafePointer<MasterEditor> safe(this);
    const int requested = (int) view;
    auth->validateToken(token, [safe, requested, generation](AuthTaskDispatcher::TokenCheck check) {
        const int outcome = (int) check.outcome;
        const bool sessionTookIt = check.sessionTookIt;
        const auto deliver = [safe, requested, generation, outcome, sessionTookIt] {
            if (safe != nullptr)
                safe->finishTokenCheck(requested, generation, outcome, sessionTookIt);
        };
        // The answer may come on another thread, while the session and the views are handled on
        // the message thread. With no message manager left the answer is dropped.
        if (onMessageThread())
            deliver();
        else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::callAsync(deliver);
    });
    // A check that never answers (a cancelled dispatcher drops its jobs) must not hold every
    // later switch: after the time-out the switch happens with the session as it is.
    juce::Timer::callAfterDelay(tokenCheckTimeoutMs, [safe, requested, generation] {
        if (safe != nullptr)
            safe->finishTokenCheck(requested, generation, (int) AuthTaskDispatcher::TokenCheck::Outcome::unreachable);
    });
}

void MasterEditor::finishTokenCheck(int requested, int generation, int outcome, bool sessionTookIt)
{
    // Only the first of the answer and the time-out of a check counts.
    if (generation != tokenCheckGeneration || !tokenValidationInFlight.load())
        return;
    // Clearing the flag makes the other of the two callers return at the test above, so one check
    // leads to one switch.
    tokenValidationInFlight = false;
    // Reads and empties the queue in one step, so a queued view is not used again by the next
    // check.
    const int queued = queuedValidationView.exchange(-1);
    const int target = queued >= 0 ? queued : requested;
    using Outcome = AuthTaskDispatcher::TokenCheck::Outcome;
    // A refusal the session took over was renewed (the verdict is the renewed token's) or ended
    // the session and was told there: the session's state stands.
    if (!sessionTookIt && outcome == (int) Outcome::refused)
    {
        // A refused token signs the listener out, but the requested switch still follows below.
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
    }
    else if (!sessionTookIt && outcome == (int) Outcome::accepted)
        AppState::getInstance().setLoggedIn(true);
    // Unreachable: the listener stays signed in; being offline is not being signed out.
    performViewSwitch((ActiveView) target);
}

// ---- the switch --------------------------------------------------------------------------------

void MasterEditor::runPendingOnboardingAction(int action)
{
    // Without a view the action is lost here, so performViewSwitch keeps it pending while the view
    // is being created. Values other than 0 and 1, such as -1, do nothing.
    if (onboardingEditor == nullptr)
        return;
    if (action == 1)
        onboardingEditor->showHearingTestHome();
    else if (action == 0)
        onboardingEditor->leaveHearingTestHomeMode();
}

// Leaves the old view and enters the new one in a fixed order: save the old size, change
// currentView, drop the old targets, hide the old editors, then size, show or create the new one
// and register its targets. Requests and token checks all end here.
void MasterEditor::performViewSwitch(ActiveView requestView)
{
    const int request = (int) requestView;
    // Main (0), Simple (1) and Onboarding (2) all become Onboarding, while 3 and 4 stand for
    // themselves. A request for Simple thus gives effective 2 while request stays 1, and the later
    // branches test request.
    const int effective = (unsigned) request > 2u ? request : (int) ActiveView::Onboarding;
    const int old = currentView.load();

    if (effective == old)
    {
        if ((unsigned) request > 2u)
            return;
        const int action = pendingOnboardingAction.exchange(-1);
        if (action == -1)
            return;
        if (onboardingEditor == nullptr)
        {
            // The view is still being created, so the action is put back for createOnboardingAsync
            // to run when it is done.
            pendingOnboardingAction = action;
            return;
        }
        runPendingOnboardingAction(action);
        return;
    }

    // Must come before currentView changes, because the size is stored under the view that
    // currentView names.
    persistCurrentViewSize();
    // Only Main and Simple are remembered, so going from Onboarding to Tessaly does not overwrite
    // the place to return to.
    if (request >= 0 && request <= 4 && (old == (int) ActiveView::Main || old == (int) ActiveView::Simple))
        returnView = old;
    currentView = effective;
    applyResizeLimits();
    configureDemoEntriesForCurrentView();

    owner.models().players.setHearingTestActive(request == (int) ActiveView::Tessaly);
    if (request >= 0 && request <= 3)
    {
        owner.models().players.setDemoPlayerActive(false);
        if (request == (int) ActiveView::Tessaly)
            owner.models().players.setOnboardingPlayerActive(false);
    }

    // The old targets have to go before the new view registers its own. Onboarding and Tessaly
    // share the "tessaly." prefix, so removing it afterwards would also take the targets just
    // added.
    if (targetRegistry != nullptr)
        for (const auto& prefix : prefixesLeftBy(old))
            targetRegistry->unregisterByPrefix(prefix);
    if (old == (int) ActiveView::Blackout)
        blackoutOverlay.reset();

    // Both editors are hidden first and the wanted one is shown below. They are kept rather than
    // destroyed, so coming back reuses them; entering Blackout is what drops them.
    if (onboardingEditor != nullptr)
        onboardingEditor->setVisible(false);
    if (tessalyEditor != nullptr)
        tessalyEditor->setVisible(false);

    const bool compact = isCompactMode();
    if (request >= 0 && request <= 2)
    {
        if (old != (int) ActiveView::Simple && !compact)
            applySizeForView(ActiveView::Onboarding, 960, 840, true);
        if (onboardingEditor != nullptr)
        {
            onboardingEditor->setVisible(true);
            onboardingEditor->setBounds(getLocalBounds());
            if (targetRegistry != nullptr)
                onboardingEditor->registerDemoTargets(*targetRegistry);
            // Taken and reset to -1 in one step, so the action does not run again on the next
            // visit.
            runPendingOnboardingAction(pendingOnboardingAction.exchange(-1));
        }
        else
        {
            // A creation is already posted. Its callback will show the view and take the pending
            // action, so a second one must not be started.
            if (onboardingCreationPending)
                return;
            onboardingCreationPending = true;
            if (loadingPlaceholder == nullptr)
            {
                loadingPlaceholder = std::make_unique<OnboardingLoadingPlaceholder>();
                addChildComponent(*loadingPlaceholder);
            }
            loadingPlaceholder->setVisible(true);
            loadingPlaceholder->setBounds(getLocalBounds());
            createOnboardingAsync();
        }
    }
    else if (request == (int) ActiveView::Tessaly)
    {
        if (old != (int) ActiveView::Simple && !compact)
            applySizeForView(ActiveView::Tessaly, 960, 840, true);
        if (tessalyEditor != nullptr)
            tessalyEditor->setVisible(true);
        else
        {
            auto* tessaly = owner.models().hearingTest();
            if (tessaly == nullptr)
            {
                // Without a hearing test there is nothing to show. currentView is already Tessaly,
                // so the nested call does not stop at the same-view test; it goes on to the
                // onboarding view and cannot come back to this branch.
                performViewSwitch(ActiveView::Main);
                return;
            }
            const auto host = owner.models().view();
            tessalyEditor = std::make_unique<TessalyEditor>(*tessaly, &host);
            tessalyEditor->onOpenPlugin = [safe = juce::Component::SafePointer<MasterEditor>(this)] {
                if (safe != nullptr)
                    safe->switchToReturnView();
            };
            addAndMakeVisible(*tessalyEditor);
        }
        tessalyEditor->setBounds(getLocalBounds());
        if (targetRegistry != nullptr)
            tessalyEditor->registerDemoTargets(*targetRegistry);
        // Once more after the editor's first layout and posted steps, which change what is shown.
        juce::Timer::callAfterDelay(tessalyTargetRepeatMs, [safe = juce::Component::SafePointer<MasterEditor>(this)] {
            // The listener may have left Tessaly during the delay. Registering then would bring
            // back targets that the switch has removed.
            if (safe == nullptr || safe->tessalyEditor == nullptr || safe->targetRegistry == nullptr
                || safe->getActiveView() != ActiveView::Tessaly)
                return;
            safe->tessalyEditor->registerDemoTargets(*safe->targetRegistry);
        });
    }
    else if (request == (int) ActiveView::Blackout)
    {
        // Blackout destroys both editors, so the next visit to either builds it anew.
        tessalyEditor.reset();
        onboardingEditor.reset();
        if (blackoutOverlay == nullptr)
        {
            blackoutOverlay = std::make_unique<BlackoutOverlay>();
            addAndMakeVisible(*blackoutOverlay);
        }
        blackoutOverlay->setVisible(true);
        blackoutOverlay->setBounds(getLocalBounds());
        blackoutOverlay->toFront(false);
    }

    // Called directly because the window size may not have changed, in which case no resize event
    // would lay out the new view.
    resized();
    repaint();
}

void MasterEditor::createOnboardingAsync()
{
    // Posted rather than done in place, so the switch can return and the placeholder can be
    // painted before the view is built.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MasterEditor>(this)] {
        if (safe == nullptr)
            return;
        auto& e = *safe;
        e.onboardingEditor = OnboardingView::create(e.owner);
        // create may give no view; the plain start view then takes its place, so the code below
        // has a view to work with.
        if (e.onboardingEditor == nullptr)
            e.onboardingEditor = std::make_unique<OnboardingStartView>();
        e.addAndMakeVisible(*e.onboardingEditor);
        e.onboardingEditor->setBounds(e.getLocalBounds());
        if (e.loadingPlaceholder != nullptr)
            e.loadingPlaceholder->setVisible(false);
        if (e.targetRegistry != nullptr)
            e.onboardingEditor->registerDemoTargets(*e.targetRegistry);
        if (e.getActiveView() == ActiveView::Onboarding)
            e.configureDemoEntriesForCurrentView(); // the view's own walkthroughs, now that it exists
        e.runPendingOnboardingAction(e.pendingOnboardingAction.exchange(-1));
        // The view was just added on top of its siblings, so a visible overlay has to be raised
        // above it again.
        if (e.overlayManager != nullptr && e.overlayManager->isVisible())
            e.overlayManager->toFront(false);
        e.onboardingCreationPending = false;
    });
}

// ---- sizes -------------------------------------------------------------------------------------

MasterEditor::SizePolicy MasterEditor::getSizePolicyForView(ActiveView view) const
{
    return EditorSizing::policyForView((int) view, isCompactMode());
}

std::pair<juce::String, juce::String> MasterEditor::sizeKeysForView(int view)
{
    static const char* const names[] = {"main", "simple", "onboarding", "tessaly", "blackout"};
    // Any value outside 1 to 4 uses the "main" keys. View 3 gives "ui_editor_tessaly_w" and
    // "ui_editor_tessaly_h"; changing a name would lose the sizes already stored under it.
    const auto* name = names[view >= 1 && view <= 4 ? view : 0];
    return {"ui_editor_" + juce::String(name) + "_w", "ui_editor_" + juce::String(name) + "_h"};
}

std::optional<juce::Rectangle<int>> MasterEditor::preferredUserArea() const
{
    // A provider, when set, replaces the whole display search.
    if (userAreaProvider)
        return userAreaProvider();
    const auto displays = EditorSizing::currentDisplays();
    std::optional<juce::Rectangle<int>> own, parent;
    // A component without a size has no useful place on a screen, so own and parent stay empty
    // until they have one, and the choice rests on what remains.
    if (getWidth() > 0 && getHeight() > 0)
        own = getScreenBounds();
    if (auto* p = getParentComponent(); p != nullptr && p->getWidth() > 0 && p->getHeight() > 0)
        parent = p->getScreenBounds();
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    const int index = EditorSizing::choosePreferredDisplay(displays, own, parent, mouse);
    if (index < 0)
        return std::nullopt;
    return displays[(size_t) index].userArea;
}

void MasterEditor::applyResizeLimits()
{
    const auto policy = getSizePolicyForView(getActiveView());
    // The upper limit depends on the display as well as on the view, which is why it is worked out
    // again at each switch.
    const auto maximum = EditorSizing::maximumSize(policy, preferredUserArea());
    setResizeLimits(policy.minWidth, policy.minHeight, maximum.x, maximum.y);
}

void MasterEditor::applySizeForView(ActiveView view, int width, int height, bool keepWithinCurrentSize)
{
    const auto policy = getSizePolicyForView(view);
    const int index =
        (view == ActiveView::Tessaly || view == ActiveView::Onboarding || view == ActiveView::Simple) ? (int) view : 0;
    const auto [widthKey, heightKey] = sizeKeysForView(index);
    const auto& state = owner.models().state;
    const int storedWidth = (int) state.get(StateKey{ONYR_TREE_MAIN, widthKey}, 0);
    const int storedHeight = (int) state.get(StateKey{ONYR_TREE_MAIN, heightKey}, 0);
    // The stored size replaces the width and height passed in, which serve only as defaults. A
    // missing value reads as 0, and isStoredSizeUsable decides whether the pair counts.
    if (EditorSizing::isStoredSizeUsable(policy, storedWidth, storedHeight))
    {
        width = storedWidth;
        height = storedHeight;
    }
    // Here the switch may shrink the window but not enlarge it: with a window of 800 x 900 and a
    // wanted 960 x 840 the result is 800 x 840. A side that is still 0 sets no cap.
    if (pluginDeliverable && keepWithinCurrentSize)
    {
        if (getWidth() > 0)
            width = std::min(width, getWidth());
        if (getHeight() > 0)
            height = std::min(height, getHeight());
    }
    // Clamped last, so stored sizes and capped sizes alike pass through the limits of the view and
    // the display.
    const auto size = EditorSizing::clampToDisplay(policy, width, height, preferredUserArea());
    if (size.x == getWidth() && size.y == getHeight())
        return;
    setSize(size.x, size.y);
}

void MasterEditor::persistCurrentViewSize()
{
    // Reset before the early returns, so a call that stores nothing does not block later
    // scheduling.
    persistScheduled = false;
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const int view = currentView.load();
    // In compact mode the size of these two views is not stored, so the size kept from normal use
    // survives.
    if ((view == (int) ActiveView::Onboarding || view == (int) ActiveView::Tessaly) && isCompactMode())
        return;
    const int index = view >= 1 && view <= 4 ? view : 0;
    // The last stored size is remembered for each view, so an unchanged size causes no write to
    // the state.
    if (lastPersistedWidth[(size_t) index] == getWidth() && lastPersistedHeight[(size_t) index] == getHeight())
        return;
    lastPersistedWidth[(size_t) index] = getWidth();
    lastPersistedHeight[(size_t) index] = getHeight();
    const auto [widthKey, heightKey] = sizeKeysForView(index);
    const auto& state = owner.models().state;
    state.set(StateKey{ONYR_TREE_MAIN, widthKey}, getWidth());
    state.set(StateKey{ONYR_TREE_MAIN, heightKey}, getHeight());
}

void MasterEditor::schedulePersistCurrentViewSize()
{
    // Many resize events share one timer. If a drag sends 30 of them within the delay, the first
    // starts the timer, the rest return here, and the size at the time it fires is stored.
    if (persistScheduled.exchange(true))
        return;
    juce::Timer::callAfterDelay(persistDelayMs, [safe = juce::Component::SafePointer<MasterEditor>(this)] {
        if (safe != nullptr)
            safe->persistCurrentViewSize();
    });
}

void MasterEditor::scheduleInitialLayoutSync()
{
    if (layoutSyncDone || layoutSyncPending)
        return;
    layoutSyncPending = true;
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MasterEditor>(this)] {
        if (safe == nullptr)
            return;
        auto& e = *safe;
        // Reset before the tests, so that an attempt made before the editor is on screen or has a
        // size can be repeated by a later call.
        e.layoutSyncPending = false;
        if (e.layoutSyncDone)
            return;
        auto* top = e.getTopLevelComponent();
        const bool onScreen = (top != nullptr && top->isOnDesktop()) || e.isShowing();
        if (!onScreen || e.getWidth() < 1 || e.getHeight() < 1)
            return;
        e.applyResizeLimits();
        switch (e.getActiveView())
        {
            // The last argument is false for Main and Simple, so the first layout may enlarge the
            // window to the stored or default size.
            case ActiveView::Main: e.applySizeForView(ActiveView::Main, 960, 840, false); break;
            case ActiveView::Simple: e.applySizeForView(ActiveView::Simple, 390, 844, false); break;
            case ActiveView::Onboarding:
            case ActiveView::Tessaly:
                if (!e.isCompactMode())
                    e.applySizeForView(e.getActiveView(), 960, 840, true);
                break;
            case ActiveView::Blackout: break;
        }
        e.resized();
        // Set only after a complete pass; from then on scheduleInitialLayoutSync returns at once.
        e.layoutSyncDone = true;
    });
}
