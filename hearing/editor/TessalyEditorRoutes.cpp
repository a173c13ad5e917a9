// The demonstration routes: a script moves the editor to its home, setup, test or results view
// without the navigation's side effects (no reset of the test state, no host callbacks); the
// views' own callbacks chain setup → test → results → home.

#include "hearing/editor/TessalyEditor.h"

#include "hearing/testscreen/HearingTestFlowView.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "hearing/resultsview/ResultsView.h"
#include "hearing/setupviews/GettingSetupFlowView.h"

// Trims the name, lowercases it and drops underscores, hyphens, spaces, dots and slashes, so "
// Hearing-Test_Two " becomes "hearingtesttwo", one of the spellings applyDemoRoute compares with.
juce::String TessalyEditor::normaliseRouteName(const juce::String& name)
{
    return name.trim().toLowerCase().removeCharacters("_- ./");
}

// Compares exact spellings and does no normalising itself, so the route must already be in
// normaliseRouteName's form: "Setup" or "setup-landing" matches nothing here. An unknown or empty
// route leaves the view as it stands.
void TessalyEditor::applyDemoRoute(const juce::String& route)
{
    if (route == "home")
        showDemoHomeRoute();
    else if (route == "setup" || route == "setuplanding")
        showDemoSetupRoute();
    else if (route == "test" || route == "hearingtest" || route == "hearingtesttwo" || route == "testtwo")
        showDemoTestRoute();
    else if (route == "results" || route == "result")
        showDemoResultsRoute();
}

void TessalyEditor::showDemoSetupRoute()
{
    currentDemoRoute = "setup";
    newTestFlowOpen = true;
    activeTestView = nullptr;
    auto view = std::make_unique<GettingSetupFlowView>(hearingTest);
    view->processor = &processor;
    view->initialiseQuickSetupFlow();
    // The callback holds the editor weakly: once the editor is gone it does nothing.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    view->onStartTest = [safe] {
        if (auto* editor = safe.getComponent())
            editor->showDemoTestRoute();
    };
    // Registered before the move below, which leaves this pointer empty.
    registerViewTargets(*view);
    openFlowView(2, 2, nullptr, true, std::move(view));
}

void TessalyEditor::showDemoTestRoute()
{
    currentDemoRoute = "test";
    newTestFlowOpen = true;
    auto view = std::make_unique<HearingTestFlowView>(&processor, embeddedInOnboarding && !pluginDeliverable,
                                                      hostState.has_value() ? &hostState->parameters : nullptr);
    juce::Component::SafePointer<TessalyEditor> safe(this);
    view->onExitRequested = [safe] {
        if (auto* editor = safe.getComponent())
            editor->showDemoHomeRoute();
    };
    // The completed test's string is ignored: the results route loads demonstration data whichever
    // test was finished.
    view->onTestCompleted = [safe](const juce::String&) {
        if (auto* editor = safe.getComponent())
            editor->showDemoResultsRoute();
    };
    registerViewTargets(*view);
    // Taken before ownership moves into openFlowView, since the unique_ptr is empty afterwards;
    // activeTestView only observes the view.
    auto* raw = view.get();
    openFlowView(2, 3, nullptr, false, std::move(view));
    activeTestView = raw;
}

void TessalyEditor::showDemoResultsRoute()
{
    currentDemoRoute = "results";
    newTestFlowOpen = true;
    activeTestView = nullptr;
    auto view = std::make_unique<ResultsView>(hearingTest, hearingTest.session());
    view->setFlatPanelStyle(true);
    view->applyThemeColours();
    juce::Component::SafePointer<TessalyEditor> safe(this);
    view->onReturnHome = [safe] {
        if (auto* editor = safe.getComponent())
            editor->showDemoHomeRoute();
    };
    if (embeddedInOnboarding)
    {
        // Both conditions are looked at again when the callback runs, not only when it is set;
        // calling an empty std::function would throw.
        view->onContinueToPersonalization = [safe] {
            if (auto* editor = safe.getComponent();
                editor != nullptr && editor->embeddedInOnboarding && editor->onContinueWithTest)
                editor->onContinueWithTest();
        };
        view->setOnboardingMode(true);
    }
    view->loadDemoData();
    registerViewTargets(*view);
    openFlowView(2, 4, nullptr, true, std::move(view));
}

// Undoes what the setup, test and results routes set up. The state is reset first, then the flow's
// content is dropped and the home's two panels are shown, and the views are refreshed last from
// the state as it then stands.
void TessalyEditor::showDemoHomeRoute()
{
    currentDemoRoute = "home";
    flowPanelShown = false;
    newTestFlowOpen = false;
    compactResultsShown = false;
    compactOpenSection = 0;
    viewState = 1;
    // Cleared before setContent(nullptr) takes the test view out of the flow, so that it does not
    // go on pointing at it.
    activeTestView = nullptr;
    flowPanel->setFillWhenWide(false);
    flowPanel->setContent(nullptr);
    flowPanel->setVisible(false);
    hearingTestsPanel->setVisible(true);
    resultsPanel->setVisible(true);
    updateTestViewStateUI();
    selectedNavigationStep = -1;
    topNavigation->updateSelection(-1);
    // Copies newTestFlowOpen into the new-test button's toggle, so the flag has to be false by now
    // or the button would still look pressed on the home.
    refreshViews();
    repaint();
    triggerAsyncUpdate();
    if (demoTargetRegistry != nullptr)
        registerDemoTargets(*demoTargetRegistry);
}
