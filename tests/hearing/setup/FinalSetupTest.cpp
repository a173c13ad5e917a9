/*
 * Checks the last step before a hearing test: performFinalTestSetup() obtains the calibration,
 * from the server or locally, and then seeds the test parameters in the tree. The tests recognise
 * a finished seeding by currentDb reaching 55, so they first set it to 12. They cover the seeded
 * values, the merge of the server's arrays, the express card and its single start, failures and a
 * view that disappears early. Two longer tests run the whole chain, one from creating the test on
 * the express path and one from the submit button of the form.
 */
#include "tests/hearing/setup/SetupViewFixture.h"

namespace
{
using namespace setuptest;

// The 77 in the path must match the currentTestId that the fixture's constructor stores, or the
// prepared reply would not be found.
const char* const preparationPath = "/api/v1/hearing-test/test/test-preparation/77/";

class FinalSetupTest : public SetupViewFixture
{
protected:
    FinalSetupTest() { setProperties({{"currentTestId", 77}}); }

    void servePreparation(HttpReply reply) { server.on("GET", preparationPath, std::move(reply)); }

    // Holds two calibration arrays and an unrelated member, but no "adjustment_factors". That gap
    // lets a test see that an array absent from the reply keeps its old value.
    static HttpReply preparation()
    {
        return HttpReply::json(200, "{\"maximum_outputs\": [{\"frequency\": 1000, \"maximum_output\": 101.5, "
                                    "\"maximum_gain\": 0.98}], \"frequencies_decibels\": [{\"frequency\": 1000, "
                                    "\"starting_db_value\": 40}], \"extra\": 1}");
    }

    /** Parameters the seeding must change, set to other values first. */
    void unsettle()
    {
        set(Ids::currentDb, 12.0f);
        set(Ids::frequencySelectionIndex, 5.0f);
        set(Ids::startingFDSampleNum, 20.0f);
        set(Ids::currentFDSampleNum, 20.0f);
        // The seeding must clear these four, so they start at 1. The three after them must end at
        // 1 and start at 0; a parameter the seeding missed would keep its wrong value.
        for (const char* id : {Ids::isAudioLoaded, Ids::audioCompleted, Ids::showingModal, Ids::maxDbReached})
            set(id, 1.0f);
        for (const char* id : {Ids::willTriggerTooLow, Ids::willTriggerTooHigh, Ids::calibrationDataLoaded})
            set(id, 0.0f);
    }

    /** Runs the final setup and waits until the test parameters were seeded. */
    bool prepare()
    {
        set(Ids::currentDb, 12.0f);
        // With currentDb at 12 beforehand, a later 55 can only come from this run and not from an
        // earlier one.
        view->performFinalTestSetup();
        return pumpUntil([&] { return value(Ids::currentDb) == 55.0f; }, 10000);
    }

    // Lives in the fixture, so it outlasts a view that is replaced; loops that build a new view
    // set it back to 0 themselves.
    int onStartTestCalls = 0;
    // The callback belongs to the current view, so this must be called again after makeView().
    void countStarts()
    {
        view->onStartTest = [this] { ++onStartTestCalls; };
    }
};
}

// On the server the tone and calibration are kept and choose the frequency index. Locally the
// index becomes 0, the calibration becomes 0 and the tone is reduced to 0 or 2.
TEST_F(FinalSetupTest, TheSeedingFollowsToneAndCalibrationOnTheServerAndResetsThemLocally)
{
    servePreparation(preparation());
    struct Case
    {
        bool server;
        int toneType;
        int calibrationType;
        bool partTwo;
        int frequencySelectionIndex;
        int toneAfter;
        int calibrationAfter;
    };
    // On the server, tone 1 with calibration 0 gives index 7 and tone 3 with calibration 1 gives
    // 21. Locally, tone 3 becomes 2 and tone 1 becomes 0, both with index 0.
    const Case cases[] = {
        {true, 1, 0, false, 7, 1, 0}, {true, 3, 1, false, 21, 3, 1}, {true, 0, 1, true, 14, 0, 1},
        {true, 2, 0, false, 0, 2, 0}, {true, 0, 0, true, 0, 0, 0},   {false, 1, 1, false, 0, 0, 0},
        {false, 3, 0, true, 0, 2, 0}, {false, 2, 1, false, 0, 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.server ? "server" : "local") + ", tone " + juce::String(c.toneType)
                     + ", calibration " + juce::String(c.calibrationType));
        AppState::getInstance().setOffline(!c.server);
        server.clearRequests();
        // Run for each case, since the previous one has left the seeded values in the tree.
        unsettle();
        set(Ids::toneType, static_cast<float>(c.toneType));
        set(Ids::calibrationType, static_cast<float>(c.calibrationType));
        set(Ids::isPartTwo, c.partTwo ? 1.0f : 0.0f);

        ASSERT_TRUE(prepare());
        EXPECT_EQ(integer(Ids::frequencySelectionIndex), c.frequencySelectionIndex);
        EXPECT_EQ(integer(Ids::toneType), c.toneAfter);
        EXPECT_EQ(integer(Ids::calibrationType), c.calibrationAfter);
        // Part two starts at sample 33 and part one at 1. Both differ from the 20 set by
        // unsettle(), so a skipped write is noticed.
        const int first = c.partTwo ? 33 : 1;
        EXPECT_EQ(integer(Ids::startingFDSampleNum), first);
        EXPECT_EQ(integer(Ids::currentFDSampleNum), first);
        EXPECT_EQ(value(Ids::currentDb), 55.0f);
        EXPECT_EQ(integer(Ids::calibrationDataLoaded), 1);
        EXPECT_EQ(integer(Ids::willTriggerTooLow), 1);
        EXPECT_EQ(integer(Ids::willTriggerTooHigh), 1);
        for (const char* id : {Ids::isAudioLoaded, Ids::audioCompleted, Ids::showingModal, Ids::maxDbReached})
            EXPECT_EQ(integer(id), 0) << id;
        // The local cases must not ask for a preparation at all, even though the server has a
        // reply ready.
        EXPECT_EQ(server.requestsTo("GET", preparationPath).size(), c.server ? 1u : 0u);
    }
}

TEST_F(FinalSetupTest, TheServersCalibrationReplacesOnlyTheArraysItHolds)
{
    // "adjustment_factors" is missing from the reply and must keep this value. The stored name
    // differs from the chosen one, so the caption shows which of them wins.
    setProperties({{"adjustment_factors", "kept"}, {"device_name", "Stored name"}});
    view->selectedDeviceName = "Chosen name";
    servePreparation(preparation());
    ASSERT_TRUE(prepare());

    EXPECT_DOUBLE_EQ(static_cast<double>(recordAt(stateProperty("maximum_outputs_original"), 1000)["maximum_output"]),
                     101.5);
    EXPECT_EQ(static_cast<double>(recordAt(stateProperty("frequencies_decibels"), 1000)["starting_db_value"]), 40.0);
    EXPECT_EQ(stateProperty("adjustment_factors").toString(), "kept");
    // Only known calibration arrays are taken from the reply; other members must not leak into the
    // state.
    EXPECT_FALSE(tree.state.hasProperty("extra"));
    EXPECT_EQ(view->frequencyResponseCard->captionLabel.getText(), "Stored name");
    // One point for the single entry in the reply's "maximum_outputs".
    EXPECT_EQ(view->frequencyResponseCard->points.size(), 1u);

    // Without "device_name" the chosen name labels the card.
    auto copy = tree.copyState();
    copy.removeProperty("device_name", nullptr);
    tree.replaceState(copy);
    ASSERT_TRUE(prepare());
    EXPECT_EQ(view->frequencyResponseCard->captionLabel.getText(), "Chosen name");
}

TEST_F(FinalSetupTest, OnTheExpressPathTheCardTurnsReadyAndAStartWhenReadyStartsOnce)
{
    // The two rounds differ only in expressErrorsSilenced. When it is set, the test starts by
    // itself once ready; otherwise the card waits for the listener.
    servePreparation(preparation());
    for (const bool startWhenReady : {false, true})
    {
        SCOPED_TRACE(startWhenReady ? "start when ready" : "wait for the listener");
        makeView();
        countStarts();
        onStartTestCalls = 0;
        // These flags put the view where the express path stands just before the final setup,
        // without running the earlier steps.
        view->expressPathSelected = true;
        view->expressDeviceSubmitStarted = true;
        view->finalSetupStarted = true;
        view->expressErrorsSilenced = startWhenReady;
        view->pathSelectionCard.setExpressBusy("Preparing test...");

        ASSERT_TRUE(prepare());
        // Lets a start that was posted after the seeding arrive, and a second one too, which the
        // count of 1 would then reject.
        pumpFor(20);
        const auto& card = view->pathSelectionCard;
        EXPECT_TRUE(view->expressTestReady);
        EXPECT_EQ(card.expressStatusLabel.getText(), "Ready to start test");
        EXPECT_FALSE(card.busy);
        EXPECT_TRUE(card.expressStartButton->isVisible());
        EXPECT_TRUE(card.expressStartButton->isEnabled());
        EXPECT_EQ(onStartTestCalls, startWhenReady ? 1 : 0);
        // A start ends the express run and clears both flags, while a card that is still waiting
        // keeps them.
        EXPECT_EQ(view->expressPathSelected, !startWhenReady);
        EXPECT_EQ(view->finalSetupStarted, !startWhenReady);
        // Cleared in both rounds, so the silence does not carry over to later errors.
        EXPECT_FALSE(view->expressErrorsSilenced);
    }
}

TEST_F(FinalSetupTest, AFailedPreparationIsShownOnTheCardOrInTheDialog)
{
    struct Case
    {
        const char* label;
        HttpReply reply;
        bool express;
        int waitLimitMs;
        const char* shown;
    };
    // The time-out case delays a valid reply by 900 ms against a wait limit of 200 ms. Having no
    // HTTP status or parse error to quote, its message ends after the colon.
    const Case cases[] = {
        {"express", HttpReply::json(500, "boom"), true, 5000, "Test prep failed. Try again."},
        {"server error", HttpReply::json(500, "boom"), false, 5000, "Failed to prepare test: HTTP 500: boom"},
        {"not JSON", HttpReply::text(200, "ready"), false, 5000,
         "Failed to prepare test: Invalid test preparation response format"},
        {"time-out", preparation().withDelay(900), false, 200, "Failed to prepare test: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        servePreparation(c.reply);
        set(Ids::currentDb, 12.0f);
        view->expressPathSelected = c.express;
        const HearingTestRequest::ScopedWaitLimit wait(c.waitLimitMs);
        view->performFinalTestSetup();
        // Either sign ends the wait, so a failure shown in the wrong place fails the checks below
        // at once and not after ten seconds.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return view->errorDialog != nullptr
                       || view->pathSelectionCard.expressStatusLabel.getText().isNotEmpty();
            },
            10000));
        if (c.express)
        {
            EXPECT_EQ(view->pathSelectionCard.expressStatusLabel.getText(), c.shown);
        }
        else
        {
            EXPECT_EQ(dialogTitle(), "Error");
            EXPECT_EQ(dialogMessage(), c.shown);
        }
        EXPECT_EQ(value(Ids::currentDb), 12.0f) << "nothing is seeded";
        // Lets background work end before the next case replaces the reply and the view.
        ASSERT_TRUE(drainWorker());
    }
}

TEST_F(FinalSetupTest, WithoutATreeOrATestIdNothingStarts)
{
    for (const bool express : {true, false})
    {
        SCOPED_TRACE(express ? "express" : "calibrated");
        // This view has no state tree at all, unlike the second one below, which has a tree but a
        // test id of 0.
        GettingSetupFlowView bare(std::nullopt, false); // no catalogue load: only the steps below talk to the server
        bare.expressPathSelected = express;
        bare.performFinalTestSetup();
        // Only the express card explains why nothing starts; the other path stays silent and opens
        // no dialog.
        EXPECT_EQ(bare.pathSelectionCard.expressStatusLabel.getText(), express ? "Internal error. Try again." : "");

        makeView();
        setProperties({{"currentTestId", 0}});
        view->expressPathSelected = express;
        view->performFinalTestSetup();
        pumpFor(50);
        EXPECT_EQ(view->pathSelectionCard.expressStatusLabel.getText(), express ? "No test ID. Try again." : "");
        EXPECT_EQ(view->errorDialog, nullptr);
    }
    ASSERT_TRUE(drainWorker());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FinalSetupTest, OnlyTheLatestErrorDialogRemains)
{
    view->showError("first");
    view->showError("second");
    int dialogs = 0;
    // The dialogs are children of the window, not of the view, so an old one left behind would be
    // found here.
    for (auto* child : window.getChildren())
        if (dynamic_cast<TYCustomErrorDialog*>(child) != nullptr)
            ++dialogs;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogMessage(), "second");
    EXPECT_TRUE(view->errorDialog->isAlwaysOnTop());
}

TEST_F(FinalSetupTest, APreparationThatOutlivesTheViewStillSeedsTheTest)
{
    servePreparation(preparation().withDelay(200));
    set(Ids::toneType, 1.0f);
    set(Ids::currentDb, 12.0f);
    view->performFinalTestSetup();
    // The reply is still 200 ms away when the view goes, so the seeding has to work on the tree
    // without the view.
    view.reset();
    ASSERT_TRUE(pumpUntil([&] { return value(Ids::currentDb) == 55.0f; }, 10000));
    // The same index that tone 1 gives on the server in the table of the first test.
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 7);
    EXPECT_TRUE(tree.state.hasProperty("maximum_outputs_original"));
}

TEST_F(FinalSetupTest, TheExpressRoadCreatesSubmitsPreparesAndStartsOnce)
{
    for (const bool offline : {false, true})
    {
        SCOPED_TRACE(offline ? "offline" : "online");
        AppState::getInstance().setOffline(offline);
        makeView();
        // Overrides the 77 from the constructor. Online, the id must then come from the reply to
        // the POST, as the paths of the later requests show.
        setProperties({{"currentTestId", 0}});
        server.clearRequests();
        server.on("POST", "/api/v1/hearing-test/test/", HttpReply::json(201, "{\"id\": 77}"));
        server.on("PUT", "/api/v1/hearing-test/test/77/", HttpReply::json(200, "{}"));
        servePreparation(preparation());
        countStarts();
        onStartTestCalls = 0;
        view->expressPathSelected = true;
        // This flag makes the test start without a click once it is ready.
        view->expressErrorsSilenced = true;

        view->performCreateHearingTest();
        ASSERT_TRUE(pumpUntil([&] { return onStartTestCalls > 0; }, 15000))
            << view->pathSelectionCard.expressStatusLabel.getText();
        // The wait above ends at the first start; pumping on gives an unwanted second one the
        // chance to be counted.
        pumpFor(50);
        EXPECT_EQ(onStartTestCalls, 1);
        EXPECT_TRUE(view->testCreated);
        EXPECT_TRUE(view->deviceSubmitted);
        EXPECT_TRUE(view->expressTestReady);
        // The express path has no device search, so it submits this fixed calibrated device.
        EXPECT_EQ(view->selectedDeviceName, "UNKNOWN UNKNOWN");
        EXPECT_EQ(view->selectedDeviceSource, "Calibrated headphones");
        EXPECT_EQ(value(Ids::currentDb), 55.0f);
        EXPECT_TRUE(tree.state.hasProperty("maximum_outputs_original"));

        ASSERT_TRUE(drainWorker());
        std::vector<std::string> sent;
        for (const auto& request : server.requests())
            sent.push_back(request.method + " " + request.path);
        if (offline)
        {
            EXPECT_TRUE(sent.empty());
            const auto root = TessalyLocalTestFile::readRoot(juce::File(stateProperty("local_test_file").toString()));
            EXPECT_EQ(root["device"].toString(), "UNKNOWN UNKNOWN");
            // The express path asks no questions, so these defaults fill the file in place of the
            // form's answers.
            EXPECT_EQ(root["age"].toString(), "30");
            EXPECT_EQ(root["gender"].toString(), "do not want to specify");
        }
        else
        {
            // The preparation, and the card's calibration that every device submission fetches.
            const auto get = std::string("GET ") + preparationPath;
            // The list is compared in order: the test must exist before its device is sent, and
            // the device must be sent before the preparation is fetched. The two GET requests are
            // identical, so it does not matter which comes first.
            EXPECT_EQ(sent, (std::vector<std::string>{"POST /api/v1/hearing-test/test/",
                                                      "PUT /api/v1/hearing-test/test/77/", get, get}));
        }
    }
}

TEST_F(FinalSetupTest, ATestNamedByItsLocalFileIsSubmittedAndPreparedLocallyWithoutTheOfflineFlag)
{
    // The scoped marker is gone and the application is online, but the state names a local test.
    setProperties(
        {{"local_test_file", TessalyLocalTestFile::folder().getChildFile("anonymous-test-1.json").getFullPathName()}});
    ASSERT_FALSE(AppState::getInstance().isOffline());
    // The server would answer both calls, so a request sent by mistake would be counted at the end
    // and not hidden behind an error.
    servePreparation(preparation());
    server.on("PUT", "/api/v1/profile/", HttpReply::json(200, "{}"));
    set(Ids::toneType, 1.0f);
    set(Ids::calibrationType, 1.0f);
    set(Ids::currentDb, 12.0f);
    countStarts();
    fillForm("Ann", "ann@example.org", "40", 2);

    // A disabled button ignores triggerClick(), so it is enabled by hand before the click.
    view->finalSubmitButton->setEnabled(true);
    view->finalSubmitButton->triggerClick();
    // The start and the seeding are awaited together, so the checks do not depend on which comes
    // first.
    ASSERT_TRUE(pumpUntil([&] { return onStartTestCalls == 1 && value(Ids::currentDb) == 55.0f; }));
    // Tone 1 and calibration 1 fall back to 0 and the index is 0, the local outcome, although the
    // application is online.
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 0);
    EXPECT_EQ(integer(Ids::toneType), 0);
    EXPECT_EQ(integer(Ids::calibrationType), 0);
    // The profile goes to a file on disk in place of the PUT that the server was set up to accept.
    EXPECT_TRUE(PathConstants::getProductDirectory().getChildFile("data/offline_profile.json").existsAsFile());
    EXPECT_EQ(stateProperty("userName").toString(), "Ann");
    // Both kinds of background work must have ended before the request count is final.
    ASSERT_TRUE(DetachedThread::waitUntilIdle(5000));
    ASSERT_TRUE(drainWorker());
    EXPECT_EQ(server.requestCount(), 0u);
}
