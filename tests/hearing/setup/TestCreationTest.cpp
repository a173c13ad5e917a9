/*
 * Checks how a hearing test comes into being, either as a JSON file in the local tests folder when
 * offline or as a record posted to the web service. The tests fill the setup view's form and the
 * stored profile, script the replies of a fake HTTP server, start the creation and pump the
 * message loop until it settles. Results are then read from the state properties, the recorded
 * requests, the written file and the error texts. View, server, stored profile and offline flag
 * come from the fixture, so loops over cases build a new view or clear the recorded requests where
 * an earlier round could blur the result.
 */
#include "services/hearing/setup/LocalTestFileCreation.h"
#include "tests/app/NoticeSteps.h"
#include "tests/hearing/setup/SetupViewFixture.h"

namespace
{
using namespace setuptest;

juce::Time localTime(int year, int month, int day, int hours, int minutes, int seconds, int ms = 0)
{
    // juce::Time counts months from 0, so callers can pass 3 for March. The final true reads the
    // fields as local time, which keeps the expected ids and file names the same in any time zone.
    return juce::Time(year, month - 1, day, hours, minutes, seconds, ms, true);
}

class TestCreationTest : public SetupViewFixture
{
protected:
    /** Creates the test and waits until it exists or a failure was shown. */
    bool create()
    {
        // The call may return before the outcome is known, so the result has to be waited for.
        // True means only that something settled, be it success, a dialog or a text on the express
        // card; false means ten seconds passed. Callers therefore check testCreated or the message
        // as well.
        view->performCreateHearingTest();
        return pumpUntil(
            [&] {
                return view->testCreated || view->errorDialog != nullptr
                       || view->pathSelectionCard.expressStatusLabel.getText().isNotEmpty();
            },
            10000);
    }

    void answerCreation(HttpReply reply) { server.on("POST", "/api/v1/hearing-test/test/", std::move(reply)); }

    std::vector<RecordedRequest> creations() { return server.requestsTo("POST", "/api/v1/hearing-test/test/"); }
};
}

TEST(LocalTestFileCreation, TheLocalIdAndTheFileNameComeFromTheLocalCalendar)
{
    struct Case
    {
        juce::Time instant;
        int id;
        const char* fileName;
    };
    // The ids follow (year - 2000) * 1000000 + (day of the year - 2) * 1440 + hours * 60 + minutes
    // + seconds, with 1 January as day 1. For 14 March 2025, 09:30:05, that is 25000000 + 71 *
    // 1440 + 570 + 5 = 25102815; the 123 ms count for nothing. On 1 January the day term is -1440,
    // so 2026 starts at 26000000 - 1440 = 25998560, still below 26 million.
    const Case cases[] = {
        {localTime(2026, 1, 1, 0, 0, 0), 25998560, "anonymous-test-20260101-000000.json"},
        {localTime(2025, 3, 14, 9, 30, 5, 123), 25102815, "anonymous-test-20250314-093005.json"},
        {localTime(2025, 12, 31, 23, 59, 59), 25000000 + 363 * 1440 + 23 * 60 + 59 + 59,
         "anonymous-test-20251231-235959.json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(LocalTestFileCreation::localIdAt(c.instant), c.id);
        EXPECT_EQ(LocalTestFileCreation::fileNameAt(c.instant), c.fileName);
    }
}

TEST_F(TestCreationTest, CreationsThatMeetOnANameOrAnIdNeverReplaceATest)
{
    LocalTestFileCreation::Fields first;
    first.name = "First";
    const auto tenOClock = localTime(2025, 3, 14, 10, 1, 0);
    // The second creation meets the first on both name and id. The third has a file name of its
    // own but the same starting id, since minutes and seconds are simply added: 0 + 1 equals 1 +
    // 0.
    const auto a = LocalTestFileCreation::create(first, tenOClock);
    LocalTestFileCreation::Fields second;
    second.name = "Second";
    const auto b = LocalTestFileCreation::create(second, tenOClock);
    // 10:00:01 gives the id of 10:01:00.
    const auto c = LocalTestFileCreation::create(second, localTime(2025, 3, 14, 10, 0, 1));

    ASSERT_TRUE(a.written && b.written && c.written);
    EXPECT_EQ(a.file.getFileName(), "anonymous-test-20250314-100100.json");
    EXPECT_EQ(b.file.getFileName(), "anonymous-test-20250314-100100-2.json");
    EXPECT_EQ(c.file.getFileName(), "anonymous-test-20250314-100001.json");
    EXPECT_EQ(a.id, LocalTestFileCreation::localIdAt(tenOClock));
    // The base id is 25102841. It is taken when the second test comes, which gets 25102842; the
    // third finds both taken and gets 25102843. The name suffix and the id step are independent:
    // the third test moves its id without needing a suffix.
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(c.id, a.id + 2);
    // Reading the first file again proves that the later creations left its content alone, which
    // the names by themselves would not show.
    EXPECT_EQ(TessalyLocalTestFile::readRoot(a.file)["name"].toString(), "First");
    EXPECT_EQ(TessalyLocalTestFile::listFiles().size(), 3);
}

TEST_F(TestCreationTest, EachRoadCreatesTheTestFromItsProfile)
{
    enum class Road
    {
        local,
        express,
        calibrated
    };
    struct Case
    {
        const char* label;
        Road road;
        bool formCompleted;
        int genderItem;
        const char* age;
        // The age expected in the request or file, which can differ from the typed one: "42 years"
        // gives 42, 17 is raised to 18, and express without the form sends 30 although 61 was
        // typed.
        int sentAge;
        const char* sentGender; // the creation body's gender
        // Expected parameter value: 42 and 30 give 1, while 50 and 55 give 0. The -1 of the local
        // row is a filler, as that row leaves the loop before the value is compared.
        float calibrationType;
    };
    const Case cases[] = {
        {"calibrated, female aged 42", Road::calibrated, true, 2, "42 years", 42, "female", 1.0f},
        {"calibrated, aged 50", Road::calibrated, true, 1, "50", 50, "male", 0.0f},
        {"express without the form", Road::express, false, 2, "61", 30, "do not want to specify", 1.0f},
        {"express with the form, no gender", Road::express, true, 0, "55", 55, "do not want to specify", 0.0f},
        {"local, offline", Road::local, true, 3, "17", 18, "non-binary", -1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        server.clearRequests();
        // The offline flag is what leads to the local road; expressPathSelected below separates
        // the two online ones.
        AppState::getInstance().setOffline(c.road == Road::local);
        set(Ids::calibrationType, c.calibrationType >= 0.5f ? 0.0f : 1.0f); // the opposite of what must come
        // Starting from an empty stored profile makes sure that values found later come from this
        // round's form or replies, not from the previous row.
        setStoredProfile({});
        fillForm("Ann Lee", "ann@example.org", c.age, c.genderItem);
        view->expressPathSelected = c.road == Road::express;
        // This flag is what tells a completed form from one merely holding text. With it off on
        // the express road, the typed age and chosen gender must be ignored.
        view->guidedEntryActive = c.formCompleted;
        view->selectedDeviceName = "Sony WH-1000XM5";
        view->selectedDeviceSource = "Calibrated headphones";
        view->referenceLevel = 104;

        server.on("PUT", "/api/v1/profile/", HttpReply::json(200, "{}"));
        // The account profile holds the gender in upper case while the creation body needs it in
        // lower case. Replying with "FEMALE" checks that the fetched spelling does not leak into
        // the body, which must still say "female".
        const auto genderCase = juce::String(c.sentGender).toUpperCase();
        server.on("GET", "/api/v1/profile/",
                  HttpReply::json(200, "{\"full_name\": \"Ann Lee\", \"email\": \"ann@example.org\", \"age\": "
                                           + std::to_string(c.sentAge) + ", \"gender\": \"" + genderCase.toStdString()
                                           + "\"}"));
        answerCreation(HttpReply::json(201, "{\"id\": 812, \"name\": \"Ann Lee\"}"));

        ASSERT_TRUE(create());
        // create() also returns true after a failure, so success needs its own check; the dialog
        // text then tells why a row failed.
        ASSERT_TRUE(view->testCreated) << dialogMessage();
        EXPECT_EQ(static_cast<int>(stateProperty("deviceOsId")), 1);
        EXPECT_TRUE(view->activeProfileForm->testCreated);

        if (c.road == Road::local)
        {
            const juce::File file(stateProperty("local_test_file").toString());
            const auto root = TessalyLocalTestFile::readRoot(file);
            EXPECT_EQ(memberNames(root),
                      (std::vector<juce::String>{"id", "mode", "createdAt", "name", "email", "age", "gender", "device",
                                                 "deviceSource", "oneKhzDbVolume", "userHeadphoneUuid"}));
            // The state property is compared exactly because ids of this size exceed 2^24, where
            // neighbouring floats are 2 apart: 25102815 would become 25102816.
            EXPECT_EQ(static_cast<int>(root["id"]), static_cast<int>(stateProperty("currentTestId")));
            // The parameter's float cannot hold every local id exactly; the state property does.
            EXPECT_NEAR(value(Ids::currentTestId), static_cast<float>(static_cast<int>(root["id"])), 8.0f);
            EXPECT_EQ(root["mode"].toString(), "anonymous");
            EXPECT_EQ(static_cast<int>(root["age"]), c.sentAge);
            EXPECT_EQ(root["gender"].toString(), c.sentGender);
            EXPECT_EQ(root["device"].toString(), "Sony WH-1000XM5");
            EXPECT_EQ(static_cast<int>(root["oneKhzDbVolume"]), 104);
            EXPECT_EQ(server.requestCount(), 0u) << "a local test never reaches the web service";
            continue;
        }

        EXPECT_EQ(static_cast<int>(stateProperty("currentTestId")), 812);
        EXPECT_FALSE(stateProperty("local_test_file").toString().isNotEmpty());
        EXPECT_EQ(value(Ids::calibrationType), c.calibrationType);

        const auto posts = creations();
        // Must stop the test on a wrong count, because posts[0] is read next. It also catches a
        // creation sent twice.
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].header("Authorization"), "Bearer test-token");
        EXPECT_EQ(posts[0].header("Content-Type"), "application/json");
        const auto body = bodyOf(posts[0]);
        // The e-mail address is part of the local file but must not appear in the creation body.
        EXPECT_EQ(memberNames(body), (std::vector<juce::String>{"name", "age", "gender", "device_os_id"}));
        EXPECT_EQ(body["name"].toString(), "Ann Lee");
        EXPECT_EQ(static_cast<int>(body["age"]), c.sentAge);
        EXPECT_EQ(body["gender"].toString(), c.sentGender);
        EXPECT_EQ(static_cast<int>(body["device_os_id"]), 1);

        const auto updates = server.requestsTo("PUT", "/api/v1/profile/");
        if (c.road == Road::express)
        {
            EXPECT_TRUE(updates.empty()) << "the express road does not update the account profile";
            EXPECT_EQ(memberNames(storedProfile()), (std::vector<juce::String>{"full_name", "email", "age", "gender"}));
            EXPECT_EQ(static_cast<int>(storedProfile()["age"]), c.sentAge);
        }
        else
        {
            ASSERT_EQ(updates.size(), 1u);
            EXPECT_EQ(bodyOf(updates[0])["gender"].toString(), genderCase) << "the update sends it upper-cased";
        }
    }
}

TEST_F(TestCreationTest, AnAnswerWithoutAUsableIdIsAFailureShownWhereTheRoadWasChosen)
{
    struct Case
    {
        const char* label;
        HttpReply reply;
        int id; // 0: a failure
    };
    // A numeric text is accepted as an id, so "57" becomes 57. Zero, a missing id and a body that
    // is not JSON are failures despite status 200, and status 500 fails even though its body
    // carries the usable id 9.
    const Case cases[] = {
        {"id as a text", HttpReply::json(200, "{\"id\": \"57\"}"), 57},
        {"id 0", HttpReply::json(200, "{\"id\": 0}"), 0},
        {"no id", HttpReply::json(200, "{\"name\": \"x\"}"), 0},
        {"not JSON", HttpReply::text(200, "created"), 0},
        {"server error", HttpReply::json(500, "{\"id\": 9}"), 0},
    };
    for (const auto& c : cases)
    {
        for (const bool onThePathCard : {true, false})
        {
            SCOPED_TRACE(juce::String(c.label) + (onThePathCard ? ", express chosen on the card" : ", calibrated"));
            makeView();
            // A recognisable earlier id, so that the failing rows can show that it was not
            // overwritten.
            setProperties({{"currentTestId", 3}});
            setStoredProfile("{\"full_name\": \"Ann\", \"age\": 40}");
            answerCreation(c.reply);
            view->expressPathSelected = onThePathCard;

            // Called directly instead of through create(), which would pump messages and so hide
            // whether the answer was handled before this call returned.
            view->createHearingTestFromVTSProfile();
            EXPECT_FALSE(view->testCreated) << "the answer arrives later, on the message thread";
            pumpUntil(
                [&] {
                    return view->testCreated || view->errorDialog != nullptr
                           || view->pathSelectionCard.expressStatusLabel.getText().isNotEmpty();
                },
                10000);
            if (c.id > 0)
            {
                EXPECT_TRUE(view->testCreated);
                EXPECT_EQ(static_cast<int>(stateProperty("currentTestId")), c.id);
                continue;
            }
            EXPECT_FALSE(view->testCreated);
            EXPECT_EQ(static_cast<int>(stateProperty("currentTestId")), 3) << "the state is unchanged";
            // A failure is reported in one place only: as text on the card when express was chosen
            // there, otherwise in a dialog.
            if (onThePathCard)
            {
                EXPECT_EQ(view->pathSelectionCard.expressStatusLabel.getText(), "Failed to create test. Try again.");
                EXPECT_EQ(view->errorDialog, nullptr);
            }
            else
            {
                EXPECT_EQ(dialogTitle(), "Error");
                EXPECT_EQ(dialogMessage(), "Failed to create hearing test.");
            }
        }
    }
}

TEST_F(TestCreationTest, TheStoredProfileFillsWhatTheFormLeavesOpen)
{
    struct Case
    {
        const char* label;
        const char* profile;
        const char* name;
        int age;
        const char* gender;
    };
    // A profile object without a gender yields "male", but with no usable object at all the gender
    // stays empty, the name is empty and the age is 18. An array parses as JSON yet counts as no
    // profile.
    const Case cases[] = {
        {"no gender", "{\"full_name\": \"Bo\", \"age\": 33}", "Bo", 33, "male"},
        {"upper-case gender", "{\"full_name\": \"Bo\", \"age\": 33, \"gender\": \"FEMALE\"}", "Bo", 33, "female"},
        {"no profile", "", "", 18, ""},
        {"not an object", "[1, 2]", "", 18, ""},
    };
    answerCreation(HttpReply::json(201, "{\"id\": 4}"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The wait below ends on the first recorded creation, so a request left from the previous
        // row would satisfy it at once and the wrong body would be checked. testCreated cannot
        // serve here, because the same view is used for all rows.
        server.clearRequests();
        setStoredProfile(c.profile);
        view->createHearingTestFromVTSProfile();
        ASSERT_TRUE(pumpUntil([&] { return !creations().empty(); }, 10000));
        const auto body = bodyOf(creations().at(0));
        EXPECT_EQ(body["name"].toString(), c.name);
        EXPECT_EQ(static_cast<int>(body["age"]), c.age);
        EXPECT_EQ(body["gender"].toString(), c.gender);
    }

    // An empty form name and e-mail come from the stored profile on the local road.
    AppState::getInstance().setOffline(true);
    makeView();
    setStoredProfile("{\"full_name\": \"Cy\", \"email\": \"cy@example.org\"}");
    fillForm("", "", "", 0);
    ASSERT_TRUE(create());
    const auto root = TessalyLocalTestFile::readRoot(juce::File(stateProperty("local_test_file").toString()));
    EXPECT_EQ(root["name"].toString(), "Cy");
    EXPECT_EQ(root["email"].toString(), "cy@example.org");
    EXPECT_EQ(static_cast<int>(root["age"]), 18);
}

TEST_F(TestCreationTest, ASetupLeftBeforeItsTestStartedKeepsNoUntakenTest)
{
    // Offline, the test file is written when the test is created; a setup left before the test
    // starts takes with it a file that holds no progress, and only that.
    enum class Then
    {
        leave,
        saveProgressThenLeave,
        start
    };
    for (const auto then : {Then::leave, Then::saveProgressThenLeave, Then::start})
    {
        SCOPED_TRACE(static_cast<int>(then));
        AppState::getInstance().setOffline(true);
        makeView();
        ASSERT_TRUE(create());
        const juce::File file(stateProperty("local_test_file").toString());
        ASSERT_TRUE(file.existsAsFile());
        if (then == Then::saveProgressThenLeave)
        {
            // Writing updatedAt is enough to make the file count as one with saved progress, so
            // leaving the setup must then keep it.
            ASSERT_EQ(
                TessalyLocalTestFile::update(
                    file, [](juce::DynamicObject& root) { root.setProperty("updatedAt", "2026-01-01T00:00:00.000Z"); }),
                TessalyLocalTestFile::UpdateStatus::updated);
        }
        if (then == Then::start)
        {
            view->onStartTest = [] {};
            view->submitSetup();
            // The view may only be destroyed once the start is registered; otherwise this round
            // would look like a setup that was left.
            ASSERT_TRUE(pumpUntil([&] { return view->testStartRequested; }));
        }
        // Destroying the view is what leaving the setup means here, and the clean-up of the
        // untaken file happens during it.
        view.reset();
        EXPECT_EQ(file.existsAsFile(), then != Then::leave);
        file.deleteFile();
    }
    // Files the setup did not write are never touched, whatever they hold.
    const auto other = TessalyLocalTestFile::folder().getChildFile("other.json");
    // This file holds no progress either, so its survival shows that the view removes just the
    // file it created itself.
    ASSERT_TRUE(other.replaceWithText("{\"id\": 5}"));
    EXPECT_TRUE(other.existsAsFile());
    makeView();
    view.reset();
    EXPECT_TRUE(other.existsAsFile());
    // A missing file is reported as not removed rather than as an error.
    EXPECT_FALSE(TessalyLocalTestFile::removeIfNeverSaved(TessalyLocalTestFile::folder().getChildFile("none.json")));
    ASSERT_TRUE(other.replaceWithText("[1]"));
    EXPECT_FALSE(TessalyLocalTestFile::removeIfNeverSaved(other)) << "not an object: left as it is";
}

TEST_F(TestCreationTest, TheLocalFileTakesTheClockAndAFailedWriteNamesThePath)
{
    AppState::getInstance().setOffline(true);
    // The fixed clock makes id, file name and createdAt predictable. It belongs to the view, so it
    // has to be set again after makeView().
    view->clock = [] { return localTime(2026, 1, 1, 0, 0, 0); };
    // Confirms that creating the first test also has to create the folder.
    ASSERT_FALSE(TessalyLocalTestFile::folder().exists());
    ASSERT_TRUE(create());
    EXPECT_EQ(static_cast<int>(stateProperty("currentTestId")), 25998560);
    const juce::File file(stateProperty("local_test_file").toString());
    EXPECT_EQ(file.getFileName(), "anonymous-test-20260101-000000.json");
    EXPECT_TRUE(TessalyLocalTestFile::readRoot(file)["createdAt"].toString().startsWith("2026-01-01T00:00:00.000"));

    // A file where the tests folder should be: nothing can be written there.
    makeView();
    view->clock = [] { return localTime(2026, 1, 1, 0, 0, 1); };
    const auto folder = TessalyLocalTestFile::folder();
    // The folder has to go first, together with the test written above, so that a plain file can
    // take its path and block the next write.
    ASSERT_TRUE(folder.deleteRecursively());
    ASSERT_TRUE(folder.replaceWithText("not a folder"));
    // True here because the error dialog ended the wait; the next check shows that no test was
    // made.
    ASSERT_TRUE(create());
    EXPECT_FALSE(view->testCreated);
    // The path whole, on lines of its own broken between its folders.
    const auto message = dialogMessage();
    EXPECT_TRUE(message.startsWith("Failed to create local test container file:\n")) << message;
    EXPECT_EQ(tessaly::test::pathsNamedIn(message),
              juce::StringArray(folder.getChildFile("anonymous-test-20260101-000001.json").getFullPathName()))
        << message;
    EXPECT_TRUE(message.endsWith("\n\nPlease ensure the folder exists and you have write permissions.")) << message;
}

TEST_F(TestCreationTest, AProfileUpdateThatFailsStopsTheCreation)
{
    struct Case
    {
        const char* label;
        bool signedIn;
        int updateStatus;
        int fetchStatus;
        const char* message;
    };
    // The three rows fail at successive steps: before the update for want of a token, at the PUT,
    // and at the GET that follows a successful PUT. The statuses of the signed-out row play no
    // part in its message.
    const Case cases[] = {
        {"signed out", false, 200, 200, "Failed to update profile information: No authentication token available"},
        {"update refused", true, 403, 200,
         "Failed to update profile information: Profile update failed with HTTP "
         "status: 403"},
        {"fetch refused", true, 200, 500, "Failed to retrieve updated profile from server."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        server.clearRequests();
        TempSession::setToken(c.signedIn ? signedInToken : "");
        server.on("PUT", "/api/v1/profile/", HttpReply::json(c.updateStatus, "{}"));
        server.on("GET", "/api/v1/profile/",
                  HttpReply::json(c.fetchStatus,
                                  c.fetchStatus == 200 ? "{\"full_name\": \"Ann\"}" : "{\"detail\": \"unavailable\"}"));
        fillForm("Ann", "ann@example.org", "40", 1);
        ASSERT_TRUE(create());
        EXPECT_EQ(dialogMessage(), c.message);
        // The creation request must wait for both update and fetch, so even the row whose update
        // succeeded may not have posted a test.
        EXPECT_TRUE(creations().empty());
    }
}
