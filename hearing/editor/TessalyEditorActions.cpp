// The saved-test actions that open a view: a test's results in the home results section, and the
// start-up steps.

#include "hearing/editor/TessalyEditor.h"

#include "hearing/dialogs/SampleDownloadDialog.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "hearing/home/ResultsPanel.h"
#include "net/AppState.h"
#include "net/TempSession.h"

void TessalyEditor::recordChosenTest(int testId)
{
    if (auto* session = hearingTest.session())
        session->chooseTest(testId);
    if (embeddedInOnboarding && onContinueWithTest)
        onContinueWithTest();
}

void TessalyEditor::openSavedResults(int testId, const juce::String& name, const juce::String& profileCsvFilename)
{
    // A local test's results are computed from its file; a web-service test's are fetched.
    const auto localFile = findOfflineTestFileById(testId);
    if (auto* session = hearingTest.session())
        session->showResultsOfLocalTestFile(localFile.existsAsFile() ? localFile : juce::File());
    homeResultsLocal = localFile.existsAsFile();
    homeResultsToken = TempSession::getToken();
    resultsPanel->showResultsForTest(juce::String(testId), name, profileCsvFilename);
    if (onResultsShown)
        onResultsShown();
    if (isCompactMode())
    {
        compactResultsShown = true;
        triggerAsyncUpdate();
    }
    else
        startScrollToResults();
}

bool TessalyEditor::sampleOfferDue()
{
    if (SampleDownloadDialog::hasBeenDismissed || !SampleDownloadDialog::optionalSetsMissing())
        return false;
    return !SampleDownloadDialog::hasBeenHandled;
}

void TessalyEditor::runStartupSampleCheck()
{
    if (!AppState::getInstance().isLoggedIn() || TempSession::getToken().isEmpty())
    {
        // The tests kept on this computer are listed at start whether or not anyone is signed in.
        fetchUserTestsAsync();
        return;
    }
    // The list first: it is on its way together with the profile sync's, which then takes its
    // answer rather than asking again (SavedTestListRequest::send); the profile waits behind it.
    fetchUserTestsAsync();
    fetchAndSaveProfileToVTS();
    if (!sampleOfferDue())
        return;
    juce::Component::SafePointer<TessalyEditor> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* editor = safe.getComponent();
        if (editor == nullptr || !editor->isAlive || SampleDownloadDialog::hasBeenHandled)
            return;
        editor->sampleDownloadDialog = SampleDownloadDialog::show(editor, {});
        if (editor->sampleDownloadDialog != nullptr && editor->demoTargetRegistry != nullptr)
            editor->sampleDownloadDialog->registerDemoTargets(*editor->demoTargetRegistry);
    });
}

void TessalyEditor::runDelayedStartup()
{
    if (getParentComponent() == nullptr)
        return;
    juce::Component::SafePointer<TessalyEditor> safe(this);
    juce::Timer::callAfterDelay(500, [safe] {
        // A scroll to the results begun in the first half second keeps its 16 ms ticks: its end
        // starts the idle period.
        if (auto* editor = safe.getComponent();
            editor != nullptr && editor->getParentComponent() != nullptr && !editor->scrollAnimationPending)
            editor->startTimer(300000);
    });
}
