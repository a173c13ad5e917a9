#pragma once
// The results screen of one hearing test: the chart points and the dB HL table of the test named
// by testId, filled by loadTestData from the local test file (a local test) or from the web
// service (a test kept there). The editor sets testId, testName and profileCsvFileName, then
// calls loadTestData each time it shows the screen. The chart and the table's look join with the
// results views; this class holds the data they draw.
//
// A local test is computed on a background thread (OfflineResults); a web-service test fetches
// its record (when the name or file name is unknown), its cleaned thresholds and its dB HL
// thresholds on a background thread through the hearing-test dispatcher. The results come back
// in one posted completion that does nothing once the screen is gone; errors are shown with
// showError. The web-service test's cleaned thresholds are kept as its profile CSV in the synced
// profile folder (PathConstants::CloudSync::getSyncedProfileDirectory).

#include "hearing/TYCustomErrorDialog.h"
#include "hearing/results/DBHLTableComponent.h"
#include "hearing/results/OfflineResults.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ResultsView : public juce::Component
{
public:
    struct TestDataPoint
    {
        float frequency = 0.0f;
        float cleanLeft = std::numeric_limits<float>::quiet_NaN();
        float cleanRight = std::numeric_limits<float>::quiet_NaN();
        float dbhlLeft = std::numeric_limits<float>::quiet_NaN();
        float dbhlRight = std::numeric_limits<float>::quiet_NaN();
        bool forecast = false;
        bool leftUnheard = false;
        bool rightUnheard = false;
        bool leftOutlier = false;
        bool rightOutlier = false;
        float rawLeft = std::numeric_limits<float>::quiet_NaN();
        float rawRight = std::numeric_limits<float>::quiet_NaN();
        float rawDbhlLeft = std::numeric_limits<float>::quiet_NaN();
        float rawDbhlRight = std::numeric_limits<float>::quiet_NaN();
    };

    /** What the server job hands back for one request. */
    struct ServerReply
    {
        bool success = false;
        juce::String body;
        juce::String error;
        int status = 0;
    };

    /** state: the hearing-test parameter tree, which outlives the screen; may be null. */
    explicit ResultsView(juce::AudioProcessorValueTreeState* state);
    ~ResultsView() override;

    /** Message thread; returns at once (see the top of this file). Does nothing without a test id. */
    void loadTestData();
    /** Starts the local computation for the state's local_test_file on a thread of its own. */
    void fetchTestDataFromOfflineFile();

    /** Replaces the error dialog shown before by one titled "results_error_title" over the
        screen's top-level component. */
    void showError(const juce::String& message);
    /** Refreshes what the screen shows from the chart points and stores last_test_id,
        last_left_avg_dbhl and last_right_avg_dbhl (means of the measured dB HL values, forecasts
        left out) in the state. */
    void updateUIWithTestData();

    // ---- the completions (message thread; public so that a test can drive them) ---------------
    void completeOfflineResults(const OfflineResults::Outcome& outcome);
    void completeServerResults(const ServerReply& clean, const ServerReply& dbhl, const juce::String& recordName,
                               const juce::String& recordCsvFileName);

    void resized() override;

    // ---- members the editor and the completions use -----------------------------------------
    juce::String testId;
    juce::String testName;
    juce::String profileCsvFileName;
    juce::AudioProcessorValueTreeState* hearingTestState = nullptr;
    std::vector<TestDataPoint> chartPoints;
    std::unique_ptr<DBHLTableComponent> dbhlTable;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    /** Called at the end of updateUIWithTestData (the chart views listen here). */
    std::function<void()> onDataUpdated;

private:
    /** Empties the chart points and adds one per key of the cleaned map. */
    void setCleanPoints(const ResultEntries::EarValsMap& clean);
    /** Table rows from the dB HL map, merged into the chart points (within 1 Hz) or added. */
    void mergeDbhlValues(const ResultEntries::EarValsMap& dbhl);
    /** Sets a root property of the state on a copy that replaces the state. */
    void storeInState(const juce::Identifier& name, const juce::var& value);
    void startServerJob();

    JUCE_DECLARE_WEAK_REFERENCEABLE(ResultsView)
    JUCE_DECLARE_NON_COPYABLE(ResultsView)
};
