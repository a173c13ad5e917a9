// The saved-test actions that open a view: a test's results in the home results section, a
// prepared test's test view, and the start-up steps.

#include "hearing/TessalyEditor.h"

#include "hearing/home/ResultsPanel.h"
#include "net/AppState.h"
#include "net/TempSession.h"

void TessalyEditor::openSavedResults(int testId, const juce::String& name, const juce::String& profileCsvFilename)
{
    // A local test's results are computed from its file; a web-service test's are fetched.
    const auto localFile = findOfflineTestFileById(testId);
    if (localFile.existsAsFile())
        testState.state.setProperty("local_test_file", localFile.getFullPathName(), nullptr);
    else
        testState.state.removeProperty("local_test_file", nullptr);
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

void TessalyEditor::beginPreparedTest(int testId)
{
    testState.state.setProperty("last_test_id", juce::String(testId), nullptr);
    handleNavigationToTest();
}

void TessalyEditor::runStartupSampleCheck()
{
    // The offer of missing test samples joins here (SampleDownloadDialog, once per run).
}

void TessalyEditor::runDelayedStartup()
{
    startTimer(300000);
    if (!AppState::getInstance().isLoggedIn() || TempSession::getToken().isEmpty())
        return;
    fetchAndSaveProfileToVTS();
    fetchUserTestsAsync();
}
