#pragma once
// The editor of the hearing-test processor: the home of the hearing test. This file holds what the
// data side of the home needs; its panels and navigation join as they are built.
//
//  - Test lists (TessalyEditorTestLists.cpp): the saved tests as card records from the local test
//    files and the web service's list, newest first, handed to the home views and published in
//    the state's "Transient" child (user_tests_json, userTestsCount, userTestsLoaded).
//  - Resumes (TessalyEditorResume.cpp): a saved local test is prepared inline from its file; a
//    web-service test is reopened and restored by a ResumeSetupCore kept per test id.
//  - Export (TessalyEditorExport.cpp): a test's hearing-profile CSV written into the shared
//    profile folder after a confirmation.
//
// Message thread throughout; background work reaches the editor only through posted calls that
// check a weak reference to it and its alive flag.

#include "hearing/HomeScrollView.h"
#include "hearing/ReportItemCard.h"
#include "hearing/TYCustomErrorDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TessalyProcessor;
class GettingSetupFlowView;
class CustomConfirmDialog;
class ResumeSetupCore;

class TessalyEditor : public juce::AudioProcessorEditor
{
public:
    /** tree: a parameter tree other than the processor's own; null to use the processor's. */
    TessalyEditor(TessalyProcessor& processor, juce::AudioProcessorValueTreeState* tree);
    ~TessalyEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // ---- test lists ------------------------------------------------------------------------------

    /** The records of every local test file, in folder order (the folder is created when missing). */
    std::vector<ReportItemCard::Props> getOfflineTestItems();
    /** Builds, orders, shows and publishes the local list. */
    void fetchOfflineUserTests();
    /** The first local test file whose id equals the argument; an empty File when none does. */
    juce::File findOfflineTestFileById(int id);
    /** The merged list: local records and, with a token, the web service's list fetched on a
        thread of its own; only one fetch at a time. Returns at once. */
    void fetchUserTestsAsync();
    /** Fetches the account profile into "Transient"."profile_json"; the result is not used. */
    void fetchAndSaveProfileToVTS();
    /** Refreshes the editor's view state from the hearing-test state. */
    void updateTestViewStateUI();

    /** Records sorted by sort key, newest first (code-point order of the texts). */
    static void sortNewestFirst(std::vector<ReportItemCard::Props>& records);
    /** The card record of one element of the web service's list. */
    static ReportItemCard::Props serverRecord(const juce::var& element);

    // ---- resumes ---------------------------------------------------------------------------------

    /** The resume of a saved card: inline from the local test file when the application is offline
        or a local file has the id, else the web service's reopening and then a ResumeSetupCore. */
    void resumeSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                         std::function<void()> onReady);
    /** Prepares a local test for continuing (blocking while it reads the file and builds the
        calibration); every status and error text goes to onStatus at once, onReady is posted once
        after a successful preparation. */
    void offlinePrepareInlineResume(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReady);
    /** Creates and starts the core of a web-service test, kept in resumeCores under the id. */
    void startServerResume(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                           std::function<void()> onReady);

    // ---- export ----------------------------------------------------------------------------------

    /** Asks for confirmation, then exports the test's hearing-profile CSV. */
    void exportTestToOnyr(const juce::String& testId);
    /** The export folder of the current kind of test, created when missing. */
    juce::File getCSVDirectory();
    /** The export after the confirmation, into the folder the confirmation showed. */
    void continueExportAfterConfirmation(const juce::String& testId, const juce::File& folder);
    /** A full path, with the user's home folder at its start shown as "~". */
    static juce::String shownPath(const juce::File& file);

    // ---- members -----------------------------------------------------------------------------------

    TessalyProcessor& tessalyProcessor;
    juce::AudioProcessorValueTreeState& testState;
    /** The saved tests the home views show; the export finds a test's name and CSV here. */
    std::vector<ReportItemCard::Props> cards;
    HomeScrollView homeView;
    HomeScrollView savedTestsView;
    std::unique_ptr<GettingSetupFlowView> setupView;
    juce::TextButton backToHomeButton;
    juce::TextButton newTestButton;
    bool newTestMode = false;
    std::atomic<bool> fetchInProgress{false};
    std::atomic<bool> alive{false};
    std::unique_ptr<CustomConfirmDialog> confirmDialog;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    /** The latest core per test id; a running core keeps itself alive when it is replaced here. */
    std::map<int, std::shared_ptr<ResumeSetupCore>> resumeCores;
    /** Called by updateTestViewStateUI (the panels listen here). */
    std::function<void()> onViewStateChanged;
    /** Hands control back to the host (the top-level editor fills it). */
    std::function<void()> onReturnRequested;

private:
    /** The cards become the list, and both home views show it. */
    void showCards(std::vector<ReportItemCard::Props> records);
    /** Sets the three "Transient" members of a publication. */
    void publish(const juce::String& userTestsJson, int count);
    /** The export's error, notice and success dialog over the top-most ancestor. */
    void showExportDialog(const juce::String& title, const juce::String& message);
    void showExportFailure(const juce::String& displayName);

    JUCE_DECLARE_WEAK_REFERENCEABLE(TessalyEditor)
};
