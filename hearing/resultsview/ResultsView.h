#pragma once
// The results screen of one hearing test: the chart points and the dB HL table of the test named
// by testId, filled by loadTestData from the local test file (a local test) or from the web
// service (a test kept there). The editor sets testId, testName and profileCsvFileName, then
// calls loadTestData each time it shows the screen, or loadDemoData on the demonstration route.
// One scrolling column shows a title, a description, the chart with its legend, the dB HL table
// with averages and classifications, a note on cleaned values, the definitions of the categories
// that apply, and the home (or personalisation) and export buttons.
//
// A local test's result is the test session's (HearingTestSession::localResult: computed when the
// test ended, or now for an older test); a web-service test's record (when the name or file name is
// unknown), cleaned thresholds and dB HL thresholds come from the hearing-test web client
// (HearingTestWebClient::fetchResults). The results come back parsed in one posted completion that does
// nothing once the screen is gone; errors are shown with showError. The web client keeps what
// arrived (HearingTestWebClient::keepCleanResults, keepDbhlResults): the answers in the state and
// the web-service test's cleaned thresholds as its profile CSV in the synced profile folder.

#include "common/LocaleListener.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/resultsview/DBHLTableComponent.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/results/OfflineResults.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "hearing/resultsview/ScatterPlotComponent.h"
#include "ui/widgets/StyledText.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HearingTestSession;
class TargetRegistry;
class VerticalOnlyViewport;

class ResultsView : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** One entry of the chart's legend: a marker in the chart's style and a label. */
    class LegendItem : public juce::Component
    {
    public:
        LegendItem() = default;
        /** "circle", "triangle", "reference" or "replaced"; any other kind draws only the label. */
        void setKind(const juce::String& newKind);
        void setLabel(const juce::String& newLabel);
        const juce::String& getKind() const noexcept { return kind; }
        const juce::String& getLabel() const noexcept { return label; }
        /** The 8 × 8 square the marker fits, for an item of this size. */
        static juce::Point<int> markerOrigin(int width, int height) noexcept;
        void paint(juce::Graphics& g) override;

    private:
        juce::String kind, label;
    };

    /** One measured frequency; a missing level is NaN. */
    struct TestDataPoint
    {
        float frequency = 0.0f;
        float leftDb = std::numeric_limits<float>::quiet_NaN(); // cleaned threshold, as plotted
        float rightDb = std::numeric_limits<float>::quiet_NaN();
        float leftDbhl = std::numeric_limits<float>::quiet_NaN(); // threshold in dB HL
        float rightDbhl = std::numeric_limits<float>::quiet_NaN();
        bool forecast = false;
        bool leftUnheard = false;
        bool rightUnheard = false;
        bool leftOutlier = false;
        bool rightOutlier = false;
        float leftRawDb = std::numeric_limits<float>::quiet_NaN(); // the level responded at
        float rightRawDb = std::numeric_limits<float>::quiet_NaN();
        float leftRawDbhl = std::numeric_limits<float>::quiet_NaN();
        float rightRawDbhl = std::numeric_limits<float>::quiet_NaN();
    };

    /** test: the hearing test whose results are shown and kept, over a processor that outlives
        the screen; none stores nothing. session: the test's session, which computes and keeps a
        local test's result (null in a preview, which shows no local result). */
    explicit ResultsView(std::optional<HearingTestModel> test, HearingTestSession* session = nullptr);
    ~ResultsView() override;

    std::function<void()> onReturnHome;
    std::function<void(const juce::String&)> onExportToOnyr;
    std::function<void()> onContinueToPersonalization;

    /** Message thread; returns at once (see the top of this file). Does nothing without a test id. */
    void loadTestData();
    /** Asks the session for the result of the state's local_test_file. */
    void fetchTestDataFromOfflineFile();

    /** Replaces the open dialog by an error dialog titled "results_error_title". */
    void showError(const juce::String& message);
    /** Feeds the chart, averages and classifies each ear over 500, 1000, 2000 and 4000 Hz (finite
        dB HL values only; an ear without one has no category), shows the matching definitions
        and marks, and stores last_test_id and the averages of the classified ears. */
    void updateUIWithTestData();
    /** The main button continues to personalisation from now on. */
    void setOnboardingMode(bool onboarding);
    /** The built-in demonstration result; any thread. It stores nothing in the state. */
    void loadDemoData();
    /** Kept for the home section's flat look; it changes nothing visible. */
    void setFlatPanelStyle(bool flat) { flatPanelStyle = flat; }
    void registerDemoTargets(TargetRegistry& registry);

    juce::String descriptionWithReplacedSentence() const;
    juce::String cleanedMarksNote() const;
    /** "normal", "mild", "moderate" or "severe" to its localised name; anything else to "". */
    juce::String getLocalizedCategoryName(const juce::String& categoryId) const;
    /** The category of an average: at most 20 normal, 40 mild, 60 moderate, else severe; "" for
        an average that is not finite. */
    static juce::String categoryFor(float average);
    void updateDefinitionsRows();
    void openDefinitionsDialog();

    // ---- the completions (message thread; public so that a test can drive them) ---------------
    void completeOfflineResults(const OfflineResults::Outcome& outcome);
    void completeServerResults(const HearingTestWebClient::ServerResults& results);

    void paint(juce::Graphics&) override {}
    void resized() override;
    void applyThemeColours();
    void refreshThemeColours() override;
    void localeChanged() override;

    // ---- members the editor, the completions and the tests use --------------------------------
    const std::optional<HearingTestModel> test;
    HearingTestSession* session = nullptr;
    /** The testId of the demonstration's results (loadDemoData), of no test on any list. */
    static constexpr const char* demoTestId = "demo-results";
    juce::String testId;
    juce::String testName;
    juce::String profileCsvFileName;
    bool onboardingMode = false;
    std::unique_ptr<TYRoundedPanelBase> backgroundPanel;
    std::unique_ptr<VerticalOnlyViewport> viewport;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<LabelComponent> titleLabel;
    LabelComponent subtitleLabel;
    std::unique_ptr<StyledText> descriptionText;
    std::unique_ptr<ScatterPlotComponent> scatterPlot;
    std::unique_ptr<DBHLTableComponent> dbhlTable;
    std::unique_ptr<HorizontalButton> definitionsButton;
    std::unique_ptr<HorizontalButton> mainButton;
    std::unique_ptr<HorizontalButton> exportButton;
    std::unique_ptr<juce::Label> exportHintLabel;
    std::unique_ptr<StyledText> thresholdsText;
    std::unique_ptr<StyledText> cleanedMarksNoteText;
    LabelComponent learnMoreLabel;
    std::unique_ptr<StyledText> definitionsHeaderText;
    std::vector<std::unique_ptr<StyledText>> definitionRows;
    std::unique_ptr<LegendItem> leftEarLegend, rightEarLegend, referenceLegend, replacedLegend;
    std::vector<TestDataPoint> dataPoints;
    bool cleanedMarksNoteShown = false;
    bool hasReplacedValues = false;
    std::unique_ptr<TYCustomErrorDialog> activeDialog;
    juce::String leftCategory, rightCategory;
    /** Called at the end of updateUIWithTestData. */
    std::function<void()> onDataUpdated;

private:
    /** Empties the chart points and adds one per key of the cleaned map. */
    void setCleanPoints(const ResultEntries::EarValsMap& clean);
    /** Table rows from the dB HL map, merged into the chart points (within 1 Hz) or added. */
    void mergeDbhlValues(const ResultEntries::EarValsMap& dbhl);
    /** Sets a root property of the state on a copy that replaces the state. */

    void startServerJob();
    void showDialog(const juce::String& title, const juce::String& message, int width, int height);
    void relabel();
    void updateUIWithTestData(bool storeLastTest);

    bool flatPanelStyle = false;
    bool relabelPending = false; // this view's own: every results view relabels

    JUCE_DECLARE_WEAK_REFERENCEABLE(ResultsView)
    JUCE_DECLARE_NON_COPYABLE(ResultsView)
};
