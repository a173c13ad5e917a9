/*
 * Follows the submit button from the filled form to the start of the test. Offline, the profile is
 * merged into a file and the state tree; online and signed in, it is sent to the server. The click
 * leads to posted work, so the tests pump the message loop and count calls of onStartTest to know
 * when the start has happened. A final setup then seeds the test values again, which the tests
 * detect through currentDb returning to 55.
 */
#include "tests/hearing/setup/SetupViewFixture.h"

namespace
{
using namespace setuptest;

class ProfileSubmissionTest : public SetupViewFixture
{
protected:
    ProfileSubmissionTest()
    {
        setProperties({{"currentTestId", 77}});
        view->onStartTest = [this] { ++starts; };
        server.on("GET", "/api/v1/hearing-test/test/test-preparation/77/", HttpReply::json(200, "{}"));
        server.on("PUT", "/api/v1/profile/", HttpReply::json(200, "{}"));
    }

    /** Clicks the submit button and waits for the start. */
    bool clickSubmit()
    {
        // triggerClick() delivers the click through the message loop, and a disabled button
        // ignores it. The count taken beforehand makes the wait look for a new start, not one from
        // an earlier click.
        view->finalSubmitButton->setEnabled(true);
        const int before = starts;
        view->finalSubmitButton->triggerClick();
        return pumpUntil([&] { return starts > before; });
    }

    static juce::File offlineProfileFile()
    {
        return PathConstants::getProductDirectory().getChildFile("data").getChildFile("offline_profile.json");
    }

    int starts = 0;
};
}

TEST(ProfileFormAge, TheAgeFieldIsReadAsALeadingNumberLimitedTo18To99)
{
    struct Case
    {
        const char* text;
        int age;
    };
    // Text without a leading number reads as 0 and is raised to 18, just like 7 or -5, while 150
    // is lowered to 99.
    const Case cases[] = {{"", 18},     {"7", 18},  {"150", 99}, {"45 word", 45}, {"word", 18},
                          {" 42 ", 42}, {"-5", 18}, {"19", 19},  {"99", 99},      {"+60", 60}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProfileForm::ageFromText(c.text), c.age);
    }
}

TEST_F(ProfileSubmissionTest, OfflineTheProfileGoesIntoTheProfileFileAndTheState)
{
    AppState::getInstance().setOffline(true);
    struct Case
    {
        const char* label;
        const char* storedProfile; // nullptr: no "Transient" child
        const char* age;
        int genderItem;
        std::vector<juce::String> members;
        float calibrationType;
    };
    // The ages sit on both sides of a boundary: 49 gives calibration type 1 and 50 gives 0. With a
    // stored profile, id and email keep their places, email takes the new value and the missing
    // members are added at the end.
    const Case cases[] = {
        {"no stored profile, aged 49", nullptr, "49", 2, {"full_name", "email", "age", "gender"}, 1.0f},
        {"a stored profile, aged 50",
         "{\"id\": 3, \"email\": \"old@example.org\"}",
         "50",
         0,
         {"id", "email", "full_name", "age", "gender"},
         0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        makeView();
        // The local final setup, posted before the start, seeds the test again afterwards.
        float calibrationAtStart = -1.0f;
        // The new view does not carry the callback set in the constructor, so it is set again
        // here. It also records the calibration type at the moment of the start.
        view->onStartTest = [this, &calibrationAtStart] {
            ++starts;
            calibrationAtStart = value(Ids::calibrationType);
        };
        // Removes the child through a copy of the state, so the first case truly begins without a
        // stored profile.
        auto copy = tree.copyState();
        copy.removeChild(copy.getChildWithName("Transient"), nullptr);
        tree.replaceState(copy);
        if (c.storedProfile != nullptr)
            setStoredProfile(c.storedProfile);
        set(Ids::calibrationType, 1.0f - c.calibrationType);
        fillForm("Ann Lee", "ann@example.org", c.age, c.genderItem);

        ASSERT_TRUE(clickSubmit());
        const auto file = HearingJsonFile::readObject(offlineProfileFile(), StoredFile::Kind::settings);
        EXPECT_EQ(memberNames(file), c.members);
        EXPECT_EQ(file["email"].toString(), "ann@example.org");
        EXPECT_TRUE(file["age"].isInt()) << "the file stores the age as a number";
        EXPECT_EQ(static_cast<int>(file["age"]), juce::String(c.age).getIntValue());
        EXPECT_TRUE(offlineProfileFile().loadFileAsString().contains("\r\n"));

        EXPECT_EQ(stateProperty("userName").toString(), "Ann Lee");
        EXPECT_EQ(stateProperty("userEmail").toString(), "ann@example.org");
        EXPECT_EQ(static_cast<int>(stateProperty("userAge")), juce::String(c.age).getIntValue());
        EXPECT_EQ(stateProperty("userGender").toString(), c.genderItem == 2 ? "female" : "");
        EXPECT_EQ(memberNames(storedProfile()), c.members);
        // The type was set to the opposite value before the click, so a match shows that the
        // submission wrote it.
        EXPECT_EQ(calibrationAtStart, c.calibrationType);
        EXPECT_EQ(integer(Ids::isTestActive), 1);
    }
    EXPECT_EQ(starts, 2);
    ASSERT_TRUE(drainWorker());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ProfileSubmissionTest, OnlineTheAgeGoesAsATextAndSignedOutNothingLeaves)
{
    for (const bool signedIn : {true, false})
    {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        TempSession::setToken(signedIn ? signedInToken : "");
        server.clearRequests();
        // The age text is cut to its leading number, 45, and gender item 3 is sent as non-binary.
        fillForm("Ann Lee", "ann@example.org", "45 word", 3);
        set(Ids::currentDb, 12.0f);

        ASSERT_TRUE(clickSubmit());
        ASSERT_TRUE(pumpUntil([&] { return value(Ids::currentDb) == 55.0f; })) << "the final setup still runs";
        ASSERT_TRUE(drainWorker());
        // The update leaves on a thread of its own: a loaded machine may send it after the drain.
        if (signedIn)
            pumpUntil([&] { return !server.requestsTo("PUT", "/api/v1/profile/").empty(); });
        const auto updates = server.requestsTo("PUT", "/api/v1/profile/");
        if (!signedIn)
        {
            EXPECT_TRUE(updates.empty());
            continue;
        }
        ASSERT_EQ(updates.size(), 1u);
        const auto body = bodyOf(updates[0]);
        EXPECT_EQ(memberNames(body), (std::vector<juce::String>{"full_name", "email", "age", "gender"}));
        // Here the age is a JSON string, unlike the number that ProfileService::updateUserProfile
        // sends and the offline file stores.
        EXPECT_TRUE(body["age"].isString());
        EXPECT_EQ(body["age"].toString(), "45");
        EXPECT_EQ(body["gender"].toString(), "non-binary");
        EXPECT_FALSE(offlineProfileFile().exists());
    }
}

TEST_F(ProfileSubmissionTest, TheStartFollowsOneLoopTurnAfterTheClickAndAReadyExpressTestIsNotPreparedAgain)
{
    view->finalSubmitButton->setEnabled(true);
    view->submitSetup();
    EXPECT_EQ(starts, 0) << "the rest is posted";
    ASSERT_TRUE(pumpUntil([&] { return starts == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return value(Ids::currentDb) == 55.0f; }));

    // The express test was prepared already: the test may have started, so nothing is seeded again.
    server.clearRequests();
    // With this flag set, submitting must skip both the preparation request and the seeding. The
    // values 12 and 47 stand for a test in progress; a second seeding would put the level back to
    // 55.
    view->expressTestReady = true;
    set(Ids::currentFDSampleNum, 12.0f);
    set(Ids::currentDb, 47.0f);
    ASSERT_TRUE(clickSubmit());
    // Leaves time for unwanted posted work to run before its absence is checked.
    pumpFor(100);
    ASSERT_TRUE(drainWorker());
    EXPECT_TRUE(server.requestsTo("GET", "/api/v1/hearing-test/test/test-preparation/77/").empty());
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 12);
    EXPECT_EQ(value(Ids::currentDb), 47.0f);
    EXPECT_EQ(starts, 2);
}

TEST_F(ProfileSubmissionTest, TheSummaryFunctionFillsTheSubmitCard)
{
    view->updateSummaryCallback("SETUP SUMMARY\nName: Ann");
    EXPECT_EQ(view->summaryLabel->getText(), "SETUP SUMMARY\nName: Ann");

    // Empty fields show how the gaps are filled: the email gets a placeholder, the age falls back
    // to 18 and gender item 0 reads Not specified. The volume line comes from referenceLevel.
    fillForm("Ann", "", "", 0);
    view->selectedDeviceName = "HD 600";
    view->selectedDeviceSource = "Community database";
    view->referenceLevel = 95;
    view->testCreated = true;
    view->updateCurrentSummary();
    EXPECT_EQ(view->summaryLabel->getText(), "SETUP SUMMARY\n\nName: Ann\nEmail: Not entered\nAge: 18\n"
                                             "Gender: Not specified\nDevice: HD 600\nVolume (1kHz): 95 dB\n\n"
                                             "Status: Please submit device selection");
}
