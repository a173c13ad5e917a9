// The results of a web-service test: the record's names, the synced profile CSV, the two result
// lists on the screen and the error texts, against the local HTTP server.

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "hearing/resultsview/ResultsView.h"
#include "net/AppState.h"
#include "tests/hearing/engine/EngineFixture.h"

namespace
{
using namespace enginetest;

// The 42 in these paths is the testId that the fixture gives the view, so the two have to change
// together.
const std::string recordPath = "/api/v1/hearing-test/test/42/";
const std::string cleanPath = "/api/v1/hearing-test/data/hearing-test-clean/42/";
const std::string dbhlPath = "/api/v1/hearing-test/data/hearing-test-dbhl/42/";

// The left ear has no value at 500 Hz, which shows how null travels: 0 in the CSV, NaN in the
// chart. The state must hold this text exactly, line breaks included.
const char* cleanBody = R"([{"frequency": 500, "ear": "right", "heard_db": 12.5, "is_forecast": false},
                            {"frequency": 500, "ear": "left", "heard_db": null},
                            {"frequency": 14000, "ear": "left", "heard_db": 50, "is_forecast": true},
                            {"frequency": 14000, "ear": "right", "heard_db": 51, "is_forecast": true}])";
// 500.4 Hz tests the merge tolerance against the 500 Hz point, and 8000 Hz has no partner in the
// cleaned list.
const char* dbhlBody = R"([{"frequency": 500, "ear": "right", "heard_db": 3.5},
                           {"frequency": 500.4, "ear": "left", "heard_db": 1.0},
                           {"frequency": 8000, "ear": "left", "heard_db": 20}])";

// The view talks to a local HTTP server whose replies the tests set in advance, so both the
// requests sent and the screen they lead to can be checked.
class ServerResults : public EngineFixture
{
public:
    ServerResults()
    {
        LocaleManager::getInstance().loadLocale("en");
        parent.setSize(800, 600);
        view = std::make_unique<ResultsView>(HearingTestModel(*processor), processor->getTestSession());
        // The view has to sit in a parent, because a detached one sends no requests; the last test
        // relies on just that.
        parent.addAndMakeVisible(*view);
        view->testId = "42";
        // Both lists answer well by default. The record has no default reply, so a test that needs
        // it sets its own.
        server.on("GET", cleanPath, HttpReply::json(200, cleanBody));
        server.on("GET", dbhlPath, HttpReply::json(200, dbhlBody));
    }

    /** loadTestData, then waits for the completion (the table filled, or a dialog shown). */
    void load(size_t requests)
    {
        // The count starts afresh for each load, so the number passed in covers this load alone.
        server.clearRequests();
        view->loadTestData();
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount() >= requests; }, 10000));
        // Arrived requests do not mean handled replies, so the loop runs on for a while to let the
        // view finish. A failed ASSERT above leaves only this helper, not the test that called it.
        pumpFor(300);
    }

    static juce::File synced() { return PathConstants::CloudSync::getSyncedProfileDirectory(); }

    // The parent is declared before the view and so destroyed after it, which lets the view leave
    // a parent that still exists.
    juce::Component parent;
    std::unique_ptr<ResultsView> view;
};

TEST_F(ServerResults, TheRecordNamesTheSyncedCsvAndTheScreenTakesBothLists)
{
    struct Case
    {
        const char* record;
        const char* fileName;
        const char* name;
    };
    // Without a file name in the record, one is built from the name, with "/" and ":" turned into
    // "_", and the id srv-42. A given path is cut down to its last part, whether it uses slashes
    // or backslashes, so the CSV stays in the synced folder.
    const Case cases[] = {
        {R"({"name": "a/b:c", "test_id": "42"})", "a_b_c [id=srv-42].csv", "a/b:c"},
        {R"({"display_name": "Shown", "profile_csv_filename": "reports/2024/profile.csv"})", "profile.csv", "Shown"},
        {R"({"name": "N", "profile_csv_relative_path": "dir\\profile2.csv"})", "profile2.csv", "N"},
    };
    for (const auto& c : cases)
    {
        // The view asks for the record only when these names are not known, so they are emptied
        // before each case.
        view->testName.clear();
        view->profileCsvFileName.clear();
        server.on("GET", recordPath, HttpReply::json(200, c.record));
        // Three requests are expected: the record and the two lists.
        load(3);
        EXPECT_EQ(view->testName, c.name);
        EXPECT_EQ(view->profileCsvFileName, c.fileName);
        const auto csv = synced().getChildFile(c.fileName);
        ASSERT_TRUE(csv.existsAsFile()) << c.fileName;
        EXPECT_EQ(csv.loadFileAsString(),
                  "freqReducedClean,rightResultsClean,leftResultsClean\r\n500,12.5,0\r\n14000,51,50\r\n");
    }

    // Chart points from the cleaned list, dB HL merged within 1 Hz, a point added for 8000 Hz.
    ASSERT_EQ(view->dataPoints.size(), 3u);
    const auto& at500 = view->dataPoints[0];
    EXPECT_FLOAT_EQ(at500.rightDb, 12.5f);
    // The chart keeps a missing value apart from 0 dB, although the CSV above writes 0 for it.
    EXPECT_TRUE(std::isnan(at500.leftDb));
    EXPECT_FLOAT_EQ(at500.rightDbhl, 3.5f);
    EXPECT_TRUE(view->dataPoints[1].forecast);
    EXPECT_EQ(view->dataPoints[2].frequency, 8000.0f);
    EXPECT_FLOAT_EQ(view->dataPoints[2].leftDbhl, 20.0f);
    EXPECT_TRUE(std::isnan(view->dataPoints[2].leftDb));
    EXPECT_EQ(view->dbhlTable->getData().size(), 3u);
    EXPECT_EQ(tree().state.getProperty("results_clean").toString(), cleanBody);
    EXPECT_EQ(tree().state.getProperty("results_dbhl").toString(), dbhlBody);
    EXPECT_EQ(view->activeDialog, nullptr);

    // Known names: only the two result lists are asked for.
    load(2);
    // The extra wait gives an unwanted third request time to show up before the count is checked.
    pumpFor(200);
    EXPECT_TRUE(server.requestsTo("GET", recordPath).empty());
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ServerResults, FailedListsShowTheirTextsAndTheDbhlOneStays)
{
    // With both names known the record is not requested, so the two lists are the only replies
    // that matter here.
    view->testName = "Known";
    view->profileCsvFileName = "known.csv";
    struct Case
    {
        HttpReply clean;
        HttpReply dbhl;
        juce::String message;
    };
    // A 500 for the dB HL list has its own text, without the HTTP error; other failures quote
    // status and body. When both lists fail, as with 503 and 404 in the third case, the dB HL
    // message is the one that stays.
    const Case cases[] = {
        {HttpReply::json(200, cleanBody), HttpReply::json(500, "boom"),
         "Unable to calculate hearing level results due to a server processing error.\n\nThe raw hearing test data "
         "is available, but detailed analysis is temporarily unavailable."},
        {HttpReply::json(200, cleanBody), HttpReply::json(404, "missing"),
         "Failed to load detailed hearing analysis. Please check your connection and try again.\n\nError: "
         "HTTP 404: missing"},
        {HttpReply::json(503, "down"), HttpReply::json(404, "missing"),
         "Failed to load detailed hearing analysis. Please check your connection and try again.\n\nError: "
         "HTTP 404: missing"},
        {HttpReply::json(503, "down"), HttpReply::json(200, dbhlBody),
         "Failed to load hearing test data. Please check your connection and try again.\n\nError: HTTP 503: down"},
    };
    for (const auto& c : cases)
    {
        server.on("GET", cleanPath, c.clean);
        server.on("GET", dbhlPath, c.dbhl);
        load(2);
        ASSERT_NE(view->activeDialog, nullptr);
        EXPECT_EQ(view->activeDialog->getTitle(), "Results Error");
        EXPECT_EQ(view->activeDialog->getMessage(), c.message);
        // showError replaces the dialog it showed before: only one is on screen.
        int dialogs = 0;
        // The dialogs are children of the view's parent, so they are counted there, after each
        // case.
        for (auto* child : parent.getChildren())
            dialogs += dynamic_cast<TYCustomErrorDialog*>(child) != nullptr ? 1 : 0;
        EXPECT_EQ(dialogs, 1);
    }
}

// Three situations run one after another on the same view, and the request count at the end covers
// them all.
TEST_F(ServerResults, LocalTestsEmptyIdsAndDetachedScreensSendNothing)
{
    // A local test computes on this machine: no request.
    AppState::getInstance().setOffline(true);
    view->loadTestData();
    pumpFor(500);
    // The offline state is shared by the whole process. It is also reset here so that the next two
    // loads are stopped by the empty id and the missing parent, not by offline mode.
    AppState::getInstance().setOffline(false);
    EXPECT_NE(view->activeDialog, nullptr); // the missing-local-file report of the local path

    view->testId.clear();
    view->loadTestData();
    // The id is valid again, which leaves the missing parent as the only reason for the next load
    // to send nothing.
    view->testId = "42";
    parent.removeChildComponent(view.get());
    view->loadTestData();
    pumpFor(500);
    EXPECT_EQ(server.requestCount(), 0u);
    // With no lists received, not even the folder for synced profiles is created.
    EXPECT_FALSE(synced().exists());
}
} // namespace
