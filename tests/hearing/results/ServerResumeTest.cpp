// Resuming a web-service test: the positions of the stored steps, the calibration status, what the
// record and the preparation write, the failure stages, a core that outlives its owner, and the
// saves of the test kept on this computer, which go before the test does.

#include "common/LocaleManager.h"
#include "net/UnsentSaves.h"

#include <thread>
#include "services/hearing/engine/ResumeSetupCore.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/engine/ServerResumeAnswers.h"

namespace
{
using namespace enginetest;
using namespace enginetest::resume55;

// Drives ResumeSetupCore for test 55 against the fixture's server and checks what it leaves in the
// processor's state. A test sets the answers for calibration, record and preparation; resume()
// then starts a core, pumps until it has finished and returns what its two callbacks gathered.
// Server, processor and sign-in are shared by the cases inside one test, so a loop puts back what
// an earlier case may have changed before it runs the next. Tests that drop the core early, or
// answer its question about refused answers, create it directly instead of through resume().
class ServerResume : public EngineFixture
{
public:
    // The statuses are compared as English text, so the locale is loaded first. The default
    // answers describe a test without an APO device; a test calls answer() again to replace them.
    ServerResume()
    {
        LocaleManager::getInstance().loadLocale("en");
        answer(R"({"apo_device": false})",
               R"({"device_os_id": 2, "headphone": {"manufacturer": "Sennheiser", "model": "HD 600"}, "tone_type": 1})",
               preparation);
    }

    // Sets all three replies together, so nothing of an earlier case's answers stays behind. The
    // delay applies to each reply separately, not to the three as a whole.
    void answer(const std::string& calibration, const std::string& record, const std::string& prep, int delayMs = 0)
    {
        server.on("GET", calibrationPath, HttpReply::json(200, calibration).withDelay(delayMs));
        server.on("GET", recordPath, HttpReply::json(200, record).withDelay(delayMs));
        server.on("GET", preparationPath, HttpReply::json(200, prep).withDelay(delayMs));
    }

    struct Run
    {
        juce::StringArray statuses;
        int completions = 0;
    };

    /** A core for test 55 at the stored step, run until it reports its last status. */
    Run resume(int storedStep)
    {
        // Declared before the core because both callbacks write into it by reference.
        Run run;
        auto core = ResumeSetupCore::create([&run](const juce::String& s) { run.statuses.add(s); },
                                            [&run] { ++run.completions; }, processor.get(), 55, storedStep);
        core->start();
        // EXPECT rather than ASSERT: a fatal GoogleTest assertion returns without a value, which a
        // function returning Run does not allow.
        EXPECT_TRUE(pumpUntil([&] { return core->isFinished(); }, 20000));
        return run;
    }

    // A property that is not there reads as an empty string, and as 0 through getIntValue(), so a
    // check for 0 does not tell a missing property from a stored zero.
    juce::String property(const char* name) { return tree().state.getProperty(name).toString(); }
};

TEST_F(ServerResume, TheStoredStepPlacesTheTest)
{
    struct Case
    {
        int stored;
        int index;
        bool partTwo;
        int fd;
        bool right;
        bool finished;
        int calibrationOverride;
        int calibrationType;
    };
    // The hundreds of a stored step give the frequency index and the rest gives the step within
    // it: 1408 is index 14, step 8, and 309 is index 3, step 9. The row for 2908 is the exception,
    // as it expects index 27, not 29. The row for 606 is the one that ends up finished.
    const Case cases[] = {
        {1408, 14, true, 43, false, false, 1, 1}, {4, 0, false, 17, true, false, 0, 0},
        {606, 6, false, 32, false, true, 0, 0},   {0, 0, false, 1, true, false, 0, 0},
        {2908, 27, true, 33, false, false, 0, 0}, {309, 3, true, 45, true, false, 0, 0},
    };
    // The cases run on one processor, so both finished flags are cleared each time; otherwise the
    // 1 that 606 leaves could show up in the row after it.
    for (const auto& c : cases)
    {
        set(Ids::finishedTest, 0);
        set(Ids::audioCompleted, 0);
        const auto run = resume(c.stored);
        // Stops the test here, since without a completed resume the checks below would read the
        // state of the case before.
        ASSERT_EQ(run.completions, 1) << c.stored;
        EXPECT_EQ(integer(Ids::frequencySelectionIndex), c.index) << c.stored;
        EXPECT_EQ(flag(Ids::isPartTwo), c.partTwo) << c.stored;
        EXPECT_EQ(integer(Ids::currentFDSampleNum), c.fd) << c.stored;
        EXPECT_EQ(flag(Ids::isRightEar), c.right) << c.stored;
        EXPECT_EQ(flag(Ids::finishedTest), c.finished) << c.stored;
        EXPECT_EQ(flag(Ids::audioCompleted), c.finished) << c.stored;
        EXPECT_TRUE(flag(Ids::isResuming));
        EXPECT_EQ(property("calibrationOverride").getIntValue(), c.calibrationOverride) << c.stored;
        EXPECT_EQ(integer(Ids::calibrationType), c.calibrationType) << c.stored;
        // Keeps the undiminished hundreds: 2908 gives 29 here while frequencySelectionIndex is 27.
        EXPECT_EQ(property("preserveFSI").getIntValue(), c.stored / 100);
    }
}

TEST_F(ServerResume, TheAnswersFillTheStateAndTheStagesAreReportedInOrder)
{
    // Both are planted to see what the resume does with old state: the heard data has to go, while
    // the factors have to survive a preparation whose arrays are empty.
    setProperties(
        {{"user_heard_data", juce::Array<juce::var>{object({{"frequency", 1000}})}}, {"adjustment_factors", "kept"}});
    answer(R"({"apo_device": true, "one_khz_db_volume": 84.5})", R"({"tone_type": 7})",
           R"({"maximum_outputs": [], "frequencies_decibels": []})");
    const auto run = resume(1408);
    EXPECT_EQ(run.statuses,
              juce::StringArray({"Checking calibration data...", "Fetching test details...", "Fetching test arrays...",
                                 "Restoring test state...", "Calculating resume position...",
                                 "Initializing test engine...", "Ready to continue!"}));
    EXPECT_FALSE(tree().state.hasProperty("user_heard_data"));
    EXPECT_EQ(property("adjustment_factors"), "kept");
    // The record had no device_os_id, and 1 is what stands in for it.
    EXPECT_EQ(property("deviceOsId"), "1");
    // A tone_type of 7 ends as 3, and the -1 of the second answer ends as 0, so values outside 0
    // to 3 are brought to the nearer end.
    EXPECT_EQ(property("toneTypeOverride"), "3");
    EXPECT_EQ(property("currentTestId"), "55");
    // The id is kept twice, as a state property and as a parameter, and both have to agree.
    EXPECT_EQ(integer(Ids::currentTestId), 55);
    EXPECT_TRUE(flag(Ids::apoDevice));
    EXPECT_EQ(params().value(Ids::oneKhzDbVolume), 84.0f);
    EXPECT_TRUE(flag(Ids::calibrationDataLoaded));

    // The second resume runs over the state of the first, so it also shows that filled arrays
    // replace the kept factors and that the APO flag is taken back.
    answer(R"({"apo_device": false})",
           R"({"device_os_id": 2, "headphone": {"manufacturer": "Sennheiser", "model": "HD 600"}, "tone_type": -1})",
           preparation);
    resume(4);
    EXPECT_EQ(property("headphoneData"), "Sennheiser HD 600");
    EXPECT_EQ(property("deviceOsId"), "2");
    EXPECT_EQ(property("toneTypeOverride"), "0");
    EXPECT_TRUE(juce::JSON::toString(tree().state.getProperty("maximum_outputs_original")).contains("101"));
    EXPECT_TRUE(juce::JSON::toString(tree().state.getProperty("adjustment_factors")).contains("1.5"));
    EXPECT_FALSE(flag(Ids::apoDevice));
    EXPECT_EQ(params().value(Ids::oneKhzDbVolume), 84.0f); // not written without an APO device
}

TEST_F(ServerResume, TheCalibrationStatusRoundsHalfToEvenAndNeedsItsLevel)
{
    struct Case
    {
        const char* answer;
        bool usable;
        int level;
    };
    // A level is required only when apo_device is true, and it must be a number: the text "90" is
    // refused. An empty object counts as no APO device and is usable, but an array is not. The two
    // halves go to the even neighbour, 84.5 to 84 and 85.5 to 86.
    const Case cases[] = {
        {R"({"apo_device": true, "one_khz_db_volume": 84.5})", true, 84},
        {R"({"apo_device": true, "one_khz_db_volume": 85.5})", true, 86},
        {R"({"apo_device": true, "one_khz_db_volume": 97})", true, 97},
        {R"({"apo_device": true})", false, 0},
        {R"({"apo_device": true, "one_khz_db_volume": "90"})", false, 0},
        {R"({"apo_device": false})", true, 0},
        {R"({})", true, 0},
        {R"([1])", false, 0},
    };
    for (const auto& c : cases)
    {
        const auto data = ResumeSetupCore::calibrationFromAnswer(true, juce::JSON::parse(c.answer));
        EXPECT_EQ(data.success, c.usable) << c.answer;
        EXPECT_EQ(data.oneKhzDb, c.level) << c.answer;
    }
    // A false first argument fails the result even though the same body is usable above.
    EXPECT_FALSE(ResumeSetupCore::calibrationFromAnswer(false, juce::JSON::parse(R"({"apo_device": false})")).success);
}

TEST_F(ServerResume, EachFailedStageStopsWithItsTextAndLeavesTheStateAlone)
{
    // Serves as a marker: a successful resume removes this property, so finding it afterwards
    // shows that the failure came before the state was touched.
    setProperties({{"user_heard_data", juce::Array<juce::var>{object({{"frequency", 1000}})}}});
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        const char* last;
        bool sendsNothing = false;
    };
    const Case cases[] = {
        {"no level", [&] { answer(R"({"apo_device": true})", "{}", preparation); }, "Failed to fetch calibration data"},
        {"no token", [&] { signOut(); }, "Failed to fetch calibration data", true},
        // A test deleted meanwhile (in another window) is said to be so, never taken for a fault
        // of the network; only its record's 404 says it.
        {"record not there", [&] { server.on("GET", recordPath, HttpReply::json(404, "{}")); },
         "Not resumed: this test has been deleted, in another window or on another device"},
        {"record and calibration not there",
         [&] {
             server.on("GET", calibrationPath, HttpReply::json(404, "{}"));
             server.on("GET", recordPath, HttpReply::json(404, "{}"));
         },
         "Not resumed: this test has been deleted, in another window or on another device"},
        {"calibration not there, the record there",
         [&] { server.on("GET", calibrationPath, HttpReply::json(404, "{}")); }, "Failed to fetch calibration data"},
        {"record refused", [&] { server.on("GET", recordPath, HttpReply::json(500, "{}")); },
         "Failed to fetch test details"},
        {"record null", [&] { server.on("GET", recordPath, HttpReply::json(200, "null")); },
         "Failed to fetch test details"},
        {"preparation not JSON", [&] { server.on("GET", preparationPath, HttpReply::text(200, "<html>")); },
         "Failed to fetch test arrays"},
    };
    for (const auto& c : cases)
    {
        // Undoes the "no token" case, which would otherwise leave the later ones signed out.
        TempSession::setToken(setuptest::signedInToken);
        // The good answers go in before arrange(), which then spoils just the reply its case is
        // about.
        answer(R"({"apo_device": false})", "{}", preparation);
        c.arrange();
        // Makes requestCount() below count this case's requests alone.
        server.clearRequests();
        const auto run = resume(1408);
        EXPECT_EQ(run.completions, 0) << c.what;
        EXPECT_EQ(run.statuses.strings.getLast(), c.last) << c.what;
        EXPECT_TRUE(tree().state.hasProperty("user_heard_data")) << c.what;
        if (c.sendsNothing)
        {
            EXPECT_EQ(server.requestCount(), 0u) << c.what;
        }
    }
}

TEST_F(ServerResume, ACoreOutlivesItsOwnerAndDoesNothingOnceTheProcessorIsGone)
{
    // The delay keeps the requests under way while the owner, and later the processor, goes.
    answer(R"({"apo_device": false})", "{}", preparation, 150);

    // The owner lets go at once; the core still runs to its end and completes.
    int completions = 0;
    // A weak pointer lets the test watch the core's lifetime without prolonging it.
    std::weak_ptr<ResumeSetupCore> watched;
    {
        auto core = ResumeSetupCore::create(
            {}, [&completions] { ++completions; }, processor.get(), 55, 1408);
        watched = core;
        core->start();
    }
    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(pumpUntil([&] { return completions == 1; }, 20000));
    // A wait of its own, because completion is reported before the last reference to the core is
    // released.
    EXPECT_TRUE(pumpUntil([&] { return watched.expired(); }, 5000));

    // The processor goes while the requests are under way: the restoration never touches it.
    juce::StringArray statuses;
    auto core = ResumeSetupCore::create([&statuses](const juce::String& s) { statuses.add(s); }, [] { FAIL(); },
                                        processor.get(), 55, 1408);
    core->start();
    processor.reset();
    EXPECT_TRUE(pumpUntil([&] { return core->isFinished(); }, 20000));
    // The stage is still announced, but no later status follows and the completion callback, which
    // would fail the test, is not called.
    EXPECT_EQ(statuses.strings.getLast(), "Restoring test state...");
}
} // namespace

TEST_F(ServerResume, TheSavesOfTheTestKeptHereGoFirstOrTheListenerIsAskedBeforeItGoesOn)
{
    const std::string answersPath = "/api/v1/hearing-test/data/hearing-test-data/55/";
    // Leaves one save of two steps on disk after a failed first send; the two statuses choose
    // which step fails. Earlier saves are deleted first, and the requests are cleared last so that
    // the first send is not counted in the checks that follow.
    const auto keepSave = [&](int recordStatus, int answersStatus) {
        // A save at index 14, step 8, as its first send left it.
        PathConstants::getUnsentSavesDirectory().deleteRecursively();
        UnsentSaves::Save save;
        save.what = "quit_finishing_test_progress";
        save.key = "hearing-test:55";
        // The steps hold their paths without the leading slash that the server's routes have,
        // hence substr(1).
        save.steps.push_back({"PUT", juce::String(recordPath.substr(1)), "{\"current_step\": 1408}", 1000});
        save.steps.push_back({"POST", juce::String(answersPath.substr(1)), "[{\"frequency\": 1000}]", 1000});
        server.on("PUT", recordPath, HttpReply::json(recordStatus, "{}"));
        server.on("POST", answersPath, HttpReply::json(answersStatus, "{}"));
        const auto written = UnsentSaves::keep(save, setuptest::signedInToken);
        ASSERT_TRUE(written.name.isNotEmpty());
        std::thread([&] { UnsentSaves::send(save, written.name, setuptest::signedInToken); }).join();
        ASSERT_TRUE(UnsentSaves::holdsAny("hearing-test:55"));
        server.clearRequests();
    };
    const auto keepRefusedSave = [&] { keepSave(200, 403); };

    // Its record update never arrived (the card lists an earlier step): sent before anything else,
    // and the test goes on from its step, not the card's.
    keepSave(503, 201);
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    auto run = resume(4);
    ASSERT_EQ(run.completions, 1);
    EXPECT_EQ(run.statuses[0], "Sending the answers kept on this computer...");
    EXPECT_EQ(server.requestsTo("POST", answersPath).size(), 1u);
    EXPECT_FALSE(UnsentSaves::holdsAny("hearing-test:55"));
    // Index 14 and sample 43 belong to 1408, the step in the kept save; the 4 passed to resume()
    // would have given 0 and 17.
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 14);
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 43);

    // Refused when it went, taken now: sent first.
    keepRefusedSave();
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    run = resume(1408);
    ASSERT_EQ(run.completions, 1);
    EXPECT_EQ(server.requestsTo("POST", answersPath).size(), 1u);
    EXPECT_FALSE(UnsentSaves::holdsAny("hearing-test:55"));

    // Refused again: the listener is asked first; going on without them goes on, and no resume asks
    // again; with nobody to ask, the resume stops there.
    for (const bool goOn : {true, false})
    {
        SCOPED_TRACE(goOn ? "go on without them" : "start afresh");
        keepRefusedSave();
        int asked = 0;
        ResumeSetupCore::MissingAnswers told;
        Run answered;
        auto core = ResumeSetupCore::create([&](const juce::String& s) { answered.statuses.add(s); },
                                            [&] { ++answered.completions; }, processor.get(), 55, 4);
        // The core waits for the function it hands over; here it is called at once, inside the
        // callback.
        core->setMissingAnswersCallback([&](const ResumeSetupCore::MissingAnswers& m, std::function<void(bool)> a) {
            ++asked;
            told = m;
            EXPECT_EQ(answered.completions, 0) << "asked before the test goes on";
            a(goOn);
        });
        core->start();
        ASSERT_TRUE(pumpUntil([&] { return core->isFinished(); }, 20000));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(told.status, 403);
        // Counts the entries of the refused body, an array with one answer.
        EXPECT_EQ(told.answers, 1);
        EXPECT_EQ(answered.completions, goOn ? 1 : 0);
        // Going on drops the refused save, so no later resume finds it; declining leaves it kept.
        EXPECT_EQ(UnsentSaves::holdsAny("hearing-test:55"), !goOn);
    }
    keepRefusedSave();
    server.on("POST", answersPath, HttpReply::json(403, "{}"));
    // resume() sets no missing-answers callback, which makes this the case with nobody to ask.
    run = resume(4);
    EXPECT_EQ(run.completions, 0);
    EXPECT_EQ(run.statuses.strings.getLast(), "Not resumed: answers kept on this computer were refused");
}
