/*
 * Brings a test's values into the results view, either from the local session or from the server.
 * loadTestData picks the source, and the answer arrives in a completion that builds the points
 * from the clean values, merges the dB HL values into points and table, and refreshes the view.
 * The order matters: setCleanPoints empties the points that mergeDbhlValues then adds to. The
 * callbacks hold weak references, so an answer for a view that is gone is dropped.
 */
#include "hearing/resultsview/ResultsView.h"

#include "common/LocaleManager.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "net/AppState.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Stands for a level that is absent, so that it cannot be mistaken for a real 0 dB.
float nan()
{
    return std::numeric_limits<float>::quiet_NaN();
}

/** The unheard and outlier flags and the raw values of both ears, shared by chart points and rows. */
template <typename Record>
void copyEarFlags(Record& record, const ResultEntries::EarVals& values)
{
    // Works for chart points and table rows alike because both use these member names; renaming
    // one in either type stops this from compiling.
    record.leftUnheard = values.leftUnheard;
    record.rightUnheard = values.rightUnheard;
    record.leftOutlier = values.leftOutlier;
    record.rightOutlier = values.rightOutlier;
    record.leftRawDb = values.leftRaw;
    record.rightRawDb = values.rightRaw;
}

} // namespace

// ---- loading ------------------------------------------------------------------------------------

void ResultsView::loadTestData()
{
    // Without an id there is nothing to ask for; the view stays as it is and no error appears.
    if (testId.isEmpty())
        return;
    // A known test decides for itself, so a local one is read locally even when the app is online.
    // The app's offline state counts only when there is no test.
    const bool local = test ? test->isLocalTest() : AppState::getInstance().isOffline();
    if (local)
    {
        fetchTestDataFromOfflineFile();
        return;
    }

    // The request starts from the message loop, not from this call. A view deleted or taken out of
    // its parent by then sends none.
    juce::Component::SafePointer<ResultsView> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (safe != nullptr && safe->getParentComponent() != nullptr)
            safe->startServerJob();
    });
}

void ResultsView::fetchTestDataFromOfflineFile()
{
    // The session computed the result when the test ended (or computes it now for an older test).
    if (session == nullptr)
        return;
    juce::WeakReference<ResultsView> weak(this);
    session->localResult([weak](const OfflineResults::Outcome& outcome) {
        if (auto* view = weak.get())
            view->completeOfflineResults(outcome);
    });
}

void ResultsView::startServerJob()
{
    juce::WeakReference<ResultsView> weak(this);
    // The flag is true while the name or the profile file name is missing, the two fields
    // completeServerResults may take from the record.
    HearingTestWebClient::fetchResults(testId, testName.isEmpty() || profileCsvFileName.isEmpty(),
                                       [weak](const HearingTestWebClient::ServerResults& results) {
                                           if (auto* view = weak.get())
                                               view->completeServerResults(results);
                                       });
}

// ---- completions --------------------------------------------------------------------------------

void ResultsView::completeOfflineResults(const OfflineResults::Outcome& outcome)
{
    // On an error the points and the table keep what they held before.
    if (outcome.errorKey.isNotEmpty())
    {
        showError(text(outcome.errorKey.toRawUTF8()).replace("{path}", outcome.path));
        return;
    }
    setCleanPoints(outcome.result.clean);
    mergeDbhlValues(outcome.result.dbhl);
    updateUIWithTestData();
}

void ResultsView::completeServerResults(const HearingTestWebClient::ServerResults& results)
{
    const auto& clean = results.clean;
    const auto& dbhl = results.dbhl;
    // The two replies are judged separately: if the clean values fail, the dB HL values are still
    // merged and shown below. If both fail, showError runs twice, with the dB HL message second.
    if (clean.success)
    {
        // Only an empty name is filled in, so one the view already has is not overwritten. The
        // same goes for the profile file name.
        if (testName.isEmpty() && results.record.name.isNotEmpty())
            testName = results.record.name;
        if (profileCsvFileName.isEmpty() && results.record.profileCsvFileName.isNotEmpty())
            profileCsvFileName = results.record.profileCsvFileName;

        // A successful reply without a list leaves the present points alone instead of clearing
        // them.
        if (results.cleanList.isArray())
        {
            setCleanPoints(results.cleanValues);
            updateUIWithTestData();
        }
        // Comes after the profile file name has been settled above, as it is passed on here.
        // Without a test the pointer is null.
        HearingTestWebClient::keepCleanResults(test ? &*test : nullptr, results, profileCsvFileName);
    }
    else
    {
        showError(text("results_error_connection") + clean.error);
    }

    if (dbhl.success)
    {
        if (results.dbhlList.isArray())
        {
            mergeDbhlValues(results.dbhlValues);
            HearingTestWebClient::keepDbhlResults(test ? &*test : nullptr, results);
        }
        // Refreshes even when the reply held no list, so the view is brought up to date after any
        // successful reply.
        updateUIWithTestData();
    }
    else if (dbhl.status == 500)
    {
        showError(text("results_error_server"));
    }
    else
    {
        showError(text("results_error_analysis") + dbhl.error);
    }
}

// ---- points, rows and the state -------------------------------------------------------------------

void ResultsView::setCleanPoints(const ResultEntries::EarValsMap& clean)
{
    // This drops the dB HL levels merged earlier too, so mergeDbhlValues has to run again
    // afterwards.
    dataPoints.clear();
    for (const auto& [frequency, values] : clean)
    {
        TestDataPoint point;
        point.frequency = frequency;
        point.leftDb = values.leftPresent ? values.left : nan();
        point.rightDb = values.rightPresent ? values.right : nan();
        point.forecast = values.forecast;
        copyEarFlags(point, values);
        dataPoints.push_back(point);
    }
}

void ResultsView::mergeDbhlValues(const ResultEntries::EarValsMap& dbhl)
{
    std::vector<DBHLTableComponent::FrequencyData> rows;
    for (const auto& [frequency, values] : dbhl)
    {
        DBHLTableComponent::FrequencyData row;
        row.frequency = frequency;
        // The number is copied even when the ear has none; the presence flags below keep the table
        // from showing it.
        row.leftDbhl = values.left;
        row.rightDbhl = values.right;
        row.hasLeft = values.leftPresent;
        row.hasRight = values.rightPresent;
        copyEarFlags(row, values);
        rows.push_back(row);

        // Less than 1 Hz apart is the same tone: 1000.5 joins the point at 1000, while 1001
        // becomes a point of its own. The frequency is copied into the capture because a
        // structured binding cannot be captured directly before C++20.
        auto point = std::find_if(dataPoints.begin(), dataPoints.end(),
                                  [f = frequency](const TestDataPoint& p) { return std::abs(p.frequency - f) < 1.0f; });
        if (point == dataPoints.end())
        {
            // A frequency without a clean value gets its own point, so its dB HL level is not
            // lost. push_back may move the vector's storage, so the iterator is not used after it
            // and each pass searches afresh.
            TestDataPoint added;
            added.frequency = frequency;
            added.leftDbhl = values.leftPresent ? values.left : nan();
            added.rightDbhl = values.rightPresent ? values.right : nan();
            dataPoints.push_back(added);
            continue;
        }
        // An absent ear leaves the point's dB HL level as it was.
        if (values.leftPresent)
        {
            point->leftDbhl = values.left;
            point->leftRawDbhl = values.leftRaw;
        }
        if (values.rightPresent)
        {
            point->rightDbhl = values.right;
            point->rightRawDbhl = values.rightRaw;
        }
    }
    // Runs for an empty map too, which sets the table's value cells back to the no-data text.
    dbhlTable->setData(std::move(rows));
}
