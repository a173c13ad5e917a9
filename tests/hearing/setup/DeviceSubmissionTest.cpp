/*
 * Drives device submission through a live view, a real state tree and a stub HTTP server, and
 * checks what the view, the tree, the local test file and the server log hold afterwards. A test
 * fills in the view's choice with choose(), then submit() starts the submission and pumps the
 * message loop until an outcome shows. Local tests, recognised by the offline flag or by the
 * "local_test_file" property, build their calibration from files on disk and must send nothing.
 * Server tests must send a fixed series of PUT requests that depends on the device's source. The
 * later tests cover failure messages, the reset after a submission and views destroyed while work
 * is pending.
 */
#include "tests/hearing/setup/SetupViewFixture.h"

namespace
{
using namespace setuptest;

// The local "Device Data Missing" messages end with this text, so the case table holds only the
// part that differs.
const char* const resetHint = "\n\nPlease reset the selection and choose a different device.";

// One response with three frequencies and three raw levels. It stands in for the community device
// and for the own headphone alike, so both cases can expect the same stored value.
juce::var communityResponse()
{
    return object({{"frequency", array({1000, 16000, 20000})}, {"raw", array({80, 70, 60})}});
}

/** Records the order in which the listened parameters were announced. */
struct AnnouncementLog : juce::AudioProcessorValueTreeState::Listener
{
    juce::StringArray ids;
    void parameterChanged(const juce::String& id, float) override { ids.add(id); }
};

// Adds the steps these tests share to the fixture, which supplies the view, the tree and the
// server. The helpers write straight into the view's fields instead of clicking through the device
// search.
class DeviceSubmissionTest : public SetupViewFixture
{
protected:
    /** The view's device choice, as the device search leaves it. */
    void choose(const juce::String& name, const juce::String& source, int id = 0, const juce::String& uuid = {},
                int level = 112)
    {
        view->selectedDeviceName = name;
        view->selectedDeviceSource = source;
        // The entry is emptied first so that no field of an earlier choice survives; only the id
        // and the uuid are then filled.
        view->selectedDeviceEntry = {};
        view->selectedDeviceEntry.id = id;
        view->selectedDeviceEntry.uuid = uuid;
        view->referenceLevel = level;
        // No row is picked in the search here, so its own flag has to be raised by hand to match
        // the view's fields.
        view->unifiedSearch->hasSelection = true;
    }

    /** Submits the chosen device (from the device search, or on the express path from the view
        itself) and waits for its outcome. */
    bool submit()
    {
        // The search must be in its submitting state before the call, because the wait below takes
        // the end of that state as the outcome. The express path does not go through the search
        // and skips this.
        if (!view->expressPathSelected)
            view->unifiedSearch->beginSubmitting();
        view->submitDeviceSelectionAsync(view->selectedDeviceName, view->selectedDeviceSource);
        // True means that an outcome arrived within ten seconds, not that the device was accepted.
        // Callers check deviceSubmitted separately.
        return pumpUntil(
            [&] {
                // A success sets the flag and a failure writes a status text. The label must
                // therefore be empty beforehand, or the wait would end at once.
                if (view->expressPathSelected)
                    return view->deviceSubmitted || view->pathSelectionCard.expressStatusLabel.getText().isNotEmpty();
                return !view->unifiedSearch->submitting || view->deviceSubmitted;
            },
            10000);
    }

    // Writes the file and points the state at it. The "local_test_file" property is what ties the
    // submission to this file.
    juce::File makeLocalTest(const juce::var& root)
    {
        const auto file = writeLocalTestFile("anonymous-test-20250314-093005.json", root);
        setProperties({{"local_test_file", file.getFullPathName()}, {"currentTestId", 25102815}});
        return file;
    }

    // Makes the server accept the PUT requests under the test path and answer the preparation with
    // a single 1000 Hz entry. Its 99.5 is the value a test can look for in the state afterwards.
    void serveTest(int testId)
    {
        setProperties({{"currentTestId", testId}});
        server.onPrefix("PUT", "/api/v1/hearing-test/test/", HttpReply::json(200, "{}"));
        server.onPrefix("GET", "/api/v1/hearing-test/test/test-preparation/",
                        HttpReply::json(200, "{\"maximum_outputs\": [{\"frequency\": 1000, \"maximum_output\": 99.5,"
                                             " \"maximum_gain\": 0.9}]}"));
    }
};
}

TEST_F(DeviceSubmissionTest, ALocalSubmissionCalibratesTheDeviceAndRecordsItInTheTestFile)
{
    AppState::getInstance().setOffline(true);
    // Only device 42 and own headphone u-1 get a response on disk. Device 43 in the table below
    // has none and must fail for that reason.
    writeCommunityResponse(1, 42, communityResponse());
    writeOwnResponse("u-1", communityResponse());

    struct Case
    {
        const char* label;
        const char* name;
        const char* source;
        int id;
        const char* uuid;
        bool submitted;
        bool calibrated;   // arrays installed
        bool responseKept; // device_original_freq_response stored
        float apoDevice;
        const char* message; // of "Device Data Missing"
    };
    // Being submitted and being calibrated are separate results: the source "User" is accepted but
    // installs no arrays. The community device without a response is refused, yet apoDevice has
    // already become 1.
    const Case cases[] = {
        {"calibrated headphones", "UNKNOWN UNKNOWN", "Calibrated headphones", 0, "", true, true, false, 0.0f, ""},
        {"community device", "HD 600", "Community database", 42, "", true, true, true, 1.0f, ""},
        {"own headphone", "My cans", "My headphones", 0, "u-1", true, true, true, 1.0f, ""},
        {"calibrated earbuds that no row has", "Nobody Buds", "Calibrated earbuds", 0, "", false, false, false, 0.0f,
         "Could not build calibration for this calibrated device. Missing device rows."},
        {"community device without a response", "HD 650", "Community database", 43, "", false, false, false, 1.0f,
         "Could not build calibration for this community device. Missing/invalid frequency response data."},
        {"another source", "Thing", "User", 0, "", true, false, false, 0.0f, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        // The three arrays are removed so that finding one afterwards proves this submission
        // installed it; one left by an earlier case would pass unnoticed. The "stale" response
        // shows whether the old value is replaced or removed.
        auto copy = tree.copyState();
        for (const char* property : {"maximum_outputs_original", "frequencies_decibels", "adjustment_factors"})
            copy.removeProperty(property, nullptr);
        copy.setProperty("device_original_freq_response", "stale", nullptr);
        tree.replaceState(copy);
        set(Ids::apoDevice, 0.0f);
        set(Ids::oneKhzDbVolume, 112.0f);
        // "device" already exists and sits before "extra", so the check below can tell a value
        // changed in place from one appended at the end.
        const auto file =
            makeLocalTest(object({{"id", 25102815}, {"name", "Ann"}, {"device", "old"}, {"extra", array({1, 2})}}));
        // The level 95 differs from the 112 set above, so a submission that carries the level into
        // the parameter is visible and gets announced.
        choose(c.name, c.source, c.id, c.uuid, 95);

        // One log listens to both parameters, so the position of an id in it gives the order
        // between them.
        AnnouncementLog log;
        tree.addParameterListener(Ids::oneKhzDbVolume, &log);
        tree.addParameterListener(Ids::currentDb, &log);
        ASSERT_TRUE(submit());
        tree.removeParameterListener(Ids::oneKhzDbVolume, &log);
        tree.removeParameterListener(Ids::currentDb, &log);

        EXPECT_EQ(view->deviceSubmitted, c.submitted);
        EXPECT_EQ(tree.state.hasProperty("maximum_outputs_original"), c.calibrated);
        EXPECT_EQ(value(Ids::apoDevice), c.apoDevice);
        const auto kept = stateProperty("device_original_freq_response");
        if (c.responseKept)
        {
            // The values are compared as JSON text because two juce::var objects are equal only
            // when they refer to the same object, not when their contents match.
            EXPECT_EQ(juce::JSON::toString(kept), juce::JSON::toString(communityResponse()));
        }
        else if (juce::String(c.source).startsWith("Calibrated") && c.submitted)
        {
            EXPECT_TRUE(kept.isVoid()) << "a calibrated device removes a response held before";
        }
        if (juce::String(c.source) == "Community database" || juce::String(c.source) == "My headphones")
        {
            // The 1 kHz level is announced before the builder announces the first level.
            EXPECT_EQ(log.ids[0], Ids::oneKhzDbVolume);
            EXPECT_EQ(value(Ids::oneKhzDbVolume), 95.0f);
        }
        else
        {
            // For the other sources the parameter is left alone and stays at 112, although the
            // test file below still receives the chosen 95.
            EXPECT_FALSE(log.ids.contains(Ids::oneKhzDbVolume));
        }

        if (c.submitted)
        {
            EXPECT_EQ(view->errorDialog, nullptr);
            EXPECT_FALSE(view->unifiedSearch->submitButton->isVisible());
            EXPECT_TRUE(view->unifiedSearch->confirmedLabel.isVisible());
            EXPECT_EQ(view->frequencyResponseCard->captionLabel.getText(), c.name);
            // The card is named after the device in either case, but it has points only if arrays
            // were installed. "Thing" from the source "User" gives a caption over an empty curve.
            EXPECT_EQ(view->frequencyResponseCard->points.empty(), !c.calibrated);
        }
        else
        {
            // A refused device leaves the submit button visible and enabled, so the user is not
            // locked out after the failure.
            EXPECT_EQ(dialogTitle(), "Device Data Missing");
            EXPECT_EQ(dialogMessage(), juce::String(c.message) + resetHint);
            EXPECT_TRUE(view->unifiedSearch->submitButton->isVisible());
            EXPECT_TRUE(view->unifiedSearch->submitButton->isEnabled());
        }

        // The file's other members keep their place; the device members are set or appended.
        const auto root = TessalyLocalTestFile::readRoot(file);
        // These checks run for the refused devices too: the choice is written to the file whether
        // or not a calibration could be built. The three names after "extra" were not in the file
        // and are appended in this order.
        EXPECT_EQ(memberNames(root), (std::vector<juce::String>{"id", "name", "device", "extra", "deviceSource",
                                                                "oneKhzDbVolume", "userHeadphoneUuid"}));
        EXPECT_EQ(root["device"].toString(), c.name);
        EXPECT_EQ(root["deviceSource"].toString(), c.source);
        EXPECT_EQ(static_cast<int>(root["oneKhzDbVolume"]), 95);
        EXPECT_EQ(root["userHeadphoneUuid"].toString(), c.uuid);
        EXPECT_EQ(root["extra"].size(), 2);
    }
    // Counted over the whole table, so one request from any of the six cases would fail the test.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DeviceSubmissionTest, ATestFileThatIsNotAnObjectIsLeftAsItIs)
{
    AppState::getInstance().setOffline(true);
    struct Case
    {
        const char* label;
        const char* text; // nullptr: a folder in the file's place
    };
    const Case cases[] = {{"an array", "[1, 2, 3]"}, {"broken text", "{\"id\": "}, {"a folder", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        const auto file = TessalyLocalTestFile::folder().getChildFile("anonymous-test-1.json");
        // The cases share one path, and the previous one may have left a file there. It is removed
        // first so that the next can put a text or a folder in its place.
        file.deleteRecursively();
        TessalyLocalTestFile::folder().createDirectory();
        if (c.text != nullptr)
            ASSERT_TRUE(file.replaceWithText(c.text));
        else
            ASSERT_TRUE(file.createDirectory());
        setProperties({{"local_test_file", file.getFullPathName()}});
        // A calibrated device needs no response file of its own, so the damaged test file is the
        // only obstacle in this submission.
        choose("UNKNOWN UNKNOWN", "Calibrated headphones");

        ASSERT_TRUE(submit());
        EXPECT_TRUE(view->deviceSubmitted) << "the file steps never stop the submission";
        if (c.text != nullptr)
        {
            // The text must come back unchanged: neither the array nor the broken JSON may be
            // replaced by a new object.
            EXPECT_EQ(file.loadFileAsString(), c.text);
        }
        else
        {
            EXPECT_TRUE(file.isDirectory());
        }
    }
}

TEST_F(DeviceSubmissionTest, ATestNamedByItsLocalFileStaysLocalWithoutTheOfflineFlag)
{
    const auto file = makeLocalTest(object({{"id", 25102815}}));
    // The server is ready to accept this test, so a request sent by mistake would succeed and be
    // counted instead of showing up as a failed submission.
    serveTest(25102815);
    choose("UNKNOWN UNKNOWN", "Calibrated headphones");
    // Both other signs of a local test are ruled out first, which leaves the "local_test_file"
    // property as the only reason to stay local.
    ASSERT_FALSE(AppState::getInstance().isOffline());
    ASSERT_FALSE(AnonymousTestMode::isScopedAnonymousTestActive(&tree));

    ASSERT_TRUE(submit());
    EXPECT_TRUE(view->deviceSubmitted);
    EXPECT_TRUE(tree.state.hasProperty("maximum_outputs_original"));
    EXPECT_EQ(TessalyLocalTestFile::readRoot(file)["device"].toString(), "UNKNOWN UNKNOWN");
    // Requests run in the background, so the worker must be empty before a count of zero means
    // anything.
    ASSERT_TRUE(drainWorker());
    EXPECT_EQ(server.requestCount(), 0u);
}

// Own and community devices take two PUT requests, first the unapproved update and then the
// calibration data. Calibrated devices take one PUT on the test itself.
TEST_F(DeviceSubmissionTest, AServerSubmissionSendsTheRequestsOfItsSource)
{
    struct Request
    {
        const char* path;
        std::vector<juce::String> members;
    };
    struct Case
    {
        const char* source;
        std::vector<Request> requests;
    };
    const std::vector<juce::String> unapproved{"device_os_id"};
    // The source is matched by its exact spelling: "calibrated headphones" with a small c has no
    // request and must end in an error. The member lists are compared in order as well as by name.
    const Case cases[] = {
        {"Community database",
         {{"/api/v1/hearing-test/test/update-unapproved/77/", unapproved},
          {"/api/v1/hearing-test/test/auto-eq-data/77/",
           {"deviceId", "oneKhzDbVolume", "apoDevice", "unapprovedHeadphoneData"}}}},
        {"My headphones",
         {{"/api/v1/hearing-test/test/update-unapproved/77/", unapproved},
          {"/api/v1/hearing-test/test/auto-eq-data/77/",
           {"userHeadphoneUuid", "oneKhzDbVolume", "apoDevice", "unapprovedHeadphoneData"}}}},
        {"Calibrated headphones", {{"/api/v1/hearing-test/test/77/", {"headphone_data", "device_os_id"}}}},
        {"Calibrated earbuds", {{"/api/v1/hearing-test/test/77/", {"headphone_data", "device_os_id"}}}},
        {"calibrated headphones", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        makeView();
        serveTest(77);
        // Drops what the previous case sent, so the list below belongs to this source alone.
        server.clearRequests();
        // Both an id and a uuid are given for every source. The expected members then show that
        // the community device sends only the id and the own headphone only the uuid.
        choose("HD 600", c.source, 42, "u-9", 101);
        ASSERT_TRUE(submit());
        ASSERT_TRUE(drainWorker());

        std::vector<RecordedRequest> sent;
        // The submission also fetches the test's calibration with a GET, which is left out here
        // because only the PUT sequence depends on the source.
        for (const auto& request : server.requests())
            if (request.method == "PUT")
                sent.push_back(request);
        // This has to be an assertion, because the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(sent.size(), c.requests.size());
        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_EQ(sent[i].path, c.requests[i].path);
            EXPECT_EQ(sent[i].header("Authorization"), "Bearer test-token");
            EXPECT_EQ(memberNames(bodyOf(sent[i])), c.requests[i].members);
        }
        if (c.requests.empty())
        {
            EXPECT_FALSE(view->deviceSubmitted);
            EXPECT_EQ(dialogTitle(), "Device Submission Failed");
            // No request was made, so there is no reason to report and the text after the colon is
            // empty.
            EXPECT_EQ(dialogMessage(), "Failed to submit device selection: \n\n"
                                       "Please check your internet connection and try again.");
            continue;
        }
        EXPECT_TRUE(view->deviceSubmitted);
        // The last PUT carries the device data for both kinds: the second of two for community and
        // own devices, the only one for calibrated devices.
        const auto data = bodyOf(sent.back());
        if (c.requests.size() == 2)
        {
            EXPECT_EQ(static_cast<int>(bodyOf(sent[0])["device_os_id"]), 1);
            EXPECT_EQ(static_cast<int>(data["oneKhzDbVolume"]), 101);
            EXPECT_TRUE(static_cast<bool>(data["apoDevice"]));
            EXPECT_EQ(data["unapprovedHeadphoneData"].toString(), "HD 600");
            if (juce::String(c.source) == "Community database")
            {
                EXPECT_EQ(static_cast<int>(data["deviceId"]), 42);
            }
            else
            {
                EXPECT_EQ(data["userHeadphoneUuid"].toString(), "u-9");
            }
        }
        else
        {
            EXPECT_EQ(data["headphone_data"].toString(), "HD 600");
            EXPECT_EQ(static_cast<int>(data["device_os_id"]), 1);
        }

        // The card takes the service's calibration of the test.
        ASSERT_TRUE(pumpUntil([&] { return !view->frequencyResponseCard->points.empty(); }));
        EXPECT_EQ(view->frequencyResponseCard->captionLabel.getText(), "HD 600");
        // 99.5 is the figure from serveTest(), which shows that the service's array was stored in
        // the state.
        EXPECT_DOUBLE_EQ(
            static_cast<double>(recordAt(stateProperty("maximum_outputs_original"), 1000)["maximum_output"]), 99.5);
    }
}

TEST_F(DeviceSubmissionTest, AFailedServerSubmissionStopsAtItsFirstRequestAndSaysWhy)
{
    struct Case
    {
        const char* label;
        int status;
        const char* body;
        bool express;
        const char* title;
        const char* message; // "" for the express case
    };
    // A 404 whose detail speaks of missing AutoEQ data gets its own title and advice. The 500
    // falls back to the general message, with the status and body inserted as "HTTP 500: down".
    // The express path shows neither.
    const Case cases[] = {
        {"no calibration data", 404, "{\"detail\": \"No AutoEQ data found for device HD 600\"}", false,
         "Device Not Recognized",
         "Oops! We couldn't find calibration data for this device.\n\nThis usually means our device name matching "
         "needs improvement. Try selecting an alternate version if available, or choose a similar device.\n\n"
         "Please help us fix this by reporting the issue!"},
        {"server error", 500, "down", false, "Device Submission Failed",
         "Failed to submit device selection: HTTP 500: down\n\nPlease check your internet connection and try again."},
        {"express path", 500, "down", true, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        setProperties({{"currentTestId", 77}});
        server.clearRequests();
        server.onPrefix("PUT", "/api/v1/hearing-test/test/", HttpReply::json(c.status, c.body));
        // A community device is used because it needs two requests, so a submission that went on
        // after the first failure would show up as a second one.
        choose("HD 600", "Community database", 42);
        view->expressPathSelected = c.express;

        ASSERT_TRUE(submit());
        ASSERT_TRUE(drainWorker());
        EXPECT_FALSE(view->deviceSubmitted);
        ASSERT_EQ(server.requests().size(), 1u) << "the data request never follows a failed first request";
        EXPECT_EQ(server.requests()[0].path, "/api/v1/hearing-test/test/update-unapproved/77/");
        if (c.express)
        {
            EXPECT_EQ(view->pathSelectionCard.expressStatusLabel.getText(), "Device submission failed. Try again.");
            // The express path reports on its card only; a dialog would be a second report of the
            // same failure.
            EXPECT_EQ(view->errorDialog, nullptr);
            continue;
        }
        EXPECT_EQ(dialogTitle(), c.title);
        EXPECT_EQ(dialogMessage(), c.message);
        EXPECT_TRUE(view->unifiedSearch->submitButton->isEnabled()) << "the same device can be submitted again";
        EXPECT_EQ(view->selectedDeviceName, "HD 600");
    }

    // Without a test id nothing is sent.
    makeView();
    server.clearRequests();
    setProperties({{"currentTestId", 0}});
    choose("HD 600", "Calibrated headphones");
    // submit() still returns true, because the search leaves its submitting state. The submission
    // ends silently, with neither success nor a dialog.
    ASSERT_TRUE(submit());
    ASSERT_TRUE(drainWorker());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(view->deviceSubmitted);
    EXPECT_EQ(view->errorDialog, nullptr);
}

TEST_F(DeviceSubmissionTest, AResetWrites112IntoTheViewAndTheTestFile)
{
    AppState::getInstance().setOffline(true);
    writeOwnResponse("u-5", communityResponse());
    const auto file = makeLocalTest(object({{"id", 25102815}}));
    // The level 95 and the uuid give the reset something to change or keep: the level must return
    // to 112 while the uuid stays in the file.
    choose("HD 600", "My headphones", 0, "u-5", 95);
    ASSERT_TRUE(submit());
    ASSERT_TRUE(view->deviceSubmitted);
    // Set by hand so that its removal by the reset can be seen below.
    setProperties({{"device_name", "HD 600"}});

    view->resetDeviceSelectionForRetry();

    EXPECT_FALSE(view->deviceSubmitted);
    EXPECT_EQ(view->referenceLevel, 112);
    EXPECT_EQ(view->confirmedReferenceLevel, 112);
    EXPECT_TRUE(view->selectedDeviceName.isEmpty());
    EXPECT_TRUE(view->selectedDeviceSource.isEmpty());
    EXPECT_EQ(view->selectedDeviceEntry.id, 0);
    for (const char* property :
         {"maximum_outputs_original", "frequencies_decibels", "adjustment_factors", "device_original_freq_response",
          "selectedDeviceName", "selectedDeviceSource", "device_name"})
        EXPECT_FALSE(tree.state.hasProperty(property)) << property;
    // Clearing the arrays is not enough: the parameters that describe them must fall back to 0
    // too, or the state would claim a calibration it no longer holds.
    EXPECT_EQ(integer(Ids::calibrationDataLoaded), 0);
    EXPECT_EQ(integer(Ids::apoDevice), 0);

    const auto root = TessalyLocalTestFile::readRoot(file);
    // The device members are emptied, not removed, so the file keeps its layout.
    EXPECT_EQ(root["device"].toString(), "");
    EXPECT_EQ(root["deviceSource"].toString(), "");
    EXPECT_EQ(static_cast<int>(root["oneKhzDbVolume"]), 112);
    EXPECT_EQ(root["userHeadphoneUuid"].toString(), "u-5") << "the own-headphone uuid keeps its last value";

    // The search holds its own copy of the level and the selection, which must follow the view's
    // or the old device could be submitted again.
    auto& search = *view->unifiedSearch;
    EXPECT_EQ(search.referenceLevel, 112);
    EXPECT_EQ(search.levelEditor.getText(), "112");
    EXPECT_EQ(search.selectionLabel.getText(), "No device selected");
    EXPECT_FALSE(search.hasSelection);
    EXPECT_FALSE(search.submitButton->isEnabled());
    EXPECT_TRUE(view->frequencyResponseCard->points.empty());
    EXPECT_TRUE(view->frequencyResponseCard->captionLabel.getText().isEmpty());
}

TEST_F(DeviceSubmissionTest, ClosingTheResetDialogResetsTheChoiceWhileTheViewExists)
{
    AppState::getInstance().setOffline(true);
    // No calibrated row has this name, so the submission is refused and opens the dialog whose
    // button resets the choice.
    choose("Nobody Buds", "Calibrated earbuds");
    ASSERT_TRUE(submit());
    ASSERT_NE(view->errorDialog, nullptr);
    EXPECT_EQ(view->errorDialog->getCloseButton().getButtonText(), "Reset Device");

    view->errorDialog->getCloseButton().triggerClick();
    // triggerClick() only posts a message, so the click takes effect while the loop is pumped.
    ASSERT_TRUE(pumpUntil([&] { return view->errorDialog == nullptr; }));
    EXPECT_TRUE(view->selectedDeviceName.isEmpty());

    // Closed after the view is gone: nothing happens.
    choose("Nobody Buds", "Calibrated earbuds");
    ASSERT_TRUE(submit());
    ASSERT_NE(view->errorDialog, nullptr);
    auto& closeButton = view->errorDialog->getCloseButton();
    // Taking the dialog out of the view keeps it alive past view.reset(), and with it the button
    // that closeButton refers to.
    auto dialog = std::move(view->errorDialog);
    view.reset();
    closeButton.triggerClick();
    // Delivers the posted click after the view is destroyed. The test passes if the handler copes
    // without it.
    pumpFor(50);
}

TEST_F(DeviceSubmissionTest, ASubmissionWhoseViewIsGoneChangesNothingOnTheView)
{
    setProperties({{"currentTestId", 77}});
    // The 200 ms delay keeps the request open while the view is destroyed below.
    server.onPrefix("PUT", "/api/v1/hearing-test/test/", HttpReply::json(200, "{}").withDelay(200));
    choose("HD 600", "Calibrated headphones");
    // Called directly, since submit() would wait for the outcome and the view would no longer be
    // gone in time.
    view->submitDeviceSelectionAsync("HD 600", "Calibrated headphones");
    view.reset();
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    ASSERT_TRUE(drainWorker());
    // Gives a completion queued for the message thread time to run. There is no value left to
    // compare; reaching the end without a crash is the result.
    pumpFor(100);
}
