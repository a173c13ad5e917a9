// Start, pause, save and exit, the break overlay's answers and the step codes the saves store.

#include "hearing/testscreen/SettingsComponent.h"
#include "net/UnsentSaves.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"

namespace
{
using namespace screentest;

class RunControl : public TestScreenFixture
{
protected:
    juce::var savedRoot(const juce::File& file) { return TessalyLocalTestFile::readRoot(file); }

    juce::String errorText() const
    {
        auto* dialog = screen->getErrorDialog();
        return dialog != nullptr ? dialog->getMessage() : juce::String();
    }

    /** A test of the service (its id) whose record update the service takes and whose answers'
        upload it answers 503: each save of it is kept here, unsent. */
    void serviceTestWhoseAnswersWait(int id)
    {
        localTest();
        setProperties({{"local_test_file", juce::var()},
                       {"currentTestId", id},
                       {"user_heard_data", juce::Array<juce::var>{object({{"frequency", 1000}, {"ear", "right"}})}}});
        server.on("PUT", "/api/v1/hearing-test/test/" + std::to_string(id) + "/", HttpReply::json(200, "{}"));
        server.on("POST", answersPath(id), HttpReply::json(503, "{}"));
    }

    static std::string answersPath(int id)
    {
        return "/api/v1/hearing-test/data/hearing-test-data/" + std::to_string(id) + "/";
    }

    /** This process does not try a kept save again meanwhile. */
    struct NoTryAgain
    {
        NoTryAgain() { UnsentSaves::setRetryDelaysMs({600000}); }
        ~NoTryAgain() { UnsentSaves::setRetryDelaysMs({}); }
    };

    /** The screen made, the test started and standing at a break, its save pressed; exits counts the
        screen's leavings. */
    void pressTheBreaksSave(int& exits)
    {
        makeScreen();
        screen->onExitRequested = [&exits] { ++exits; };
        start();
        standAtBreak(17, 2);
        click(screen->getBreakpointModal()->getSaveButton());
    }

    /** A standing break as the engine raises it, with the overlay shown. */
    void standAtBreak(int fd, int type)
    {
        set(Ids::currentFDSampleNum, static_cast<float>(fd));
        engine().onCurrentFDSampleNumChanged();
        set(Ids::showingModal, 1.0f);
        set(Ids::currentModalType, static_cast<float>(type));
        screen->incrementProgress();
        ASSERT_TRUE(screen->getBreakpointModal()->isShown());
    }
};

TEST_F(RunControl, PauseSendsNoNoteOffAndOnlyTheFirstStartLaysOut)
{
    localTest();
    makeScreen();
    auto& bar = screen->getTransportBar();
    const auto barBounds = bar.getBounds();
    bar.setBounds(0, 0, 1, 1);
    start();
    EXPECT_EQ(bar.getBounds(), barBounds) << "the first start lays the screen out";
    EXPECT_TRUE(screen->isTestStarted());
    EXPECT_TRUE(screen->isTimerRunning());
    takeNotes();

    bar.setCenterToggleState(false, juce::sendNotification);
    EXPECT_TRUE(takeNotes().empty()) << "a pause lets the tone play out";
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_FALSE(screen->isTimerRunning());
    EXPECT_FALSE(processor->playing.load());

    bar.setBounds(0, 0, 1, 1);
    start();
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 1, 1)) << "later starts do not";
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{0x90, 1}})) << "a new tone of the same stimulus at once";
}

// The editor raises "isTestActive" before it builds the screen: the first press still starts.
TEST_F(RunControl, AnActiveFlagLeftByTheEditorIsStartedByThePlayPress)
{
    localTest();
    params().writeValueOnly(Ids::isTestActive, 1.0f);
    makeScreen();
    start();
    EXPECT_TRUE(screen->isTimerRunning());
    EXPECT_TRUE(flag(Ids::isTestActive));
    EXPECT_EQ(screen->getPresentationsStarted(), 1);
}

TEST_F(RunControl, SaveAndExitStoresTheStepCodeOrReportsTheFailureAndStaysPaused)
{
    // Without a test id the engine refuses the save.
    makeScreen();
    int exits = 0;
    screen->onExitRequested = [&] { ++exits; };
    start();
    screen->getTransportBar().setSaveExitState(true, juce::sendNotification);
    ASSERT_TRUE(pumpUntil([&] { return screen->getErrorDialog() != nullptr; }));
    EXPECT_EQ(errorText(), "Failed to save test progress. Please try again.");
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(screen->getTransportBar().getState(HorizontalButtonWDualToggleTY::Toggle::saveExit));

    // A local test at FD 20 of part one stores step code 4 and leaves the screen.
    const auto file = localTest();
    set(Ids::currentFDSampleNum, 20.0f);
    screen->triggerSaveAndExit();
    ASSERT_TRUE(pumpUntil([&] { return exits == 1; }));
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(static_cast<int>(savedRoot(file)["current_step"]), 4);
}

TEST_F(RunControl, StepCodesOfPositions)
{
    localTest();
    makeScreen();
    const struct
    {
        int fd;
        bool partTwo;
        int choice;
        int code;
    } cases[] = {{9, false, 0, 2}, {10, false, 0, 3}, {20, false, 0, 4}, {25, false, 0, 5}, {32, false, 0, 6},
                 {32, true, 0, 2}, {40, true, 0, 7},  {45, true, 0, 8},  {53, true, 0, 9},  {61, true, 0, 10},
                 {38, true, 1, 8}, {60, true, 1, 8},  {45, true, 3, 9}};
    for (const auto& c : cases)
    {
        params().writeValueOnly(Ids::frequencySelectionIndex, static_cast<float>(c.choice));
        EXPECT_EQ(screen->stepCodeFor(c.fd, c.partTwo), c.code) << "FD " << c.fd << " choice " << c.choice;
    }
}

TEST_F(RunControl, ResumeSavesOnTheMessageThreadAndReportsAFailureWhileTheTestGoesOn)
{
    for (const bool withTestId : {true, false})
    {
        SCOPED_TRACE(withTestId ? "local test" : "no test id");
        juce::File file;
        if (withTestId)
            file = localTest();
        else
            setProperties({{"currentTestId", juce::var()}, {"local_test_file", juce::var()}});
        makeScreen();
        start();
        standAtBreak(10, 1);
        click(screen->getBreakpointModal()->getResumeButton());
        ASSERT_TRUE(drainWorker());
        // The save's answer comes back on the message thread: wait for it, however busy the
        // machine is, rather than for a fixed while.
        ASSERT_TRUE(pumpUntil([&] {
            return withTestId ? static_cast<int>(savedRoot(file)["current_step"]) == 3
                              : screen->getErrorDialog() != nullptr;
        }));
        EXPECT_FALSE(screen->getBreakpointModal()->isShown());
        EXPECT_TRUE(flag(Ids::isTestActive));
        EXPECT_TRUE(screen->isTimerRunning());
        EXPECT_TRUE(processor->playing.load()) << "the next tone started";
        if (withTestId)
        {
            EXPECT_EQ(static_cast<int>(savedRoot(file)["current_step"]), 3);
            EXPECT_EQ(screen->getErrorDialog(), nullptr);
        }
        else
        {
            EXPECT_EQ(errorText(), "Failed to save test progress. Please try again.");
        }
    }
}

TEST_F(RunControl, BreakSaveAndExitKeepsTheBreakTypeAndLeaves)
{
    const auto file = localTest();
    int exits = 0;
    pressTheBreaksSave(exits);
    ASSERT_TRUE(pumpUntil([&] { return exits == 1; }));
    EXPECT_EQ(integer(Ids::currentModalType), 2);
    EXPECT_FALSE(flag(Ids::showingModal));
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_EQ(static_cast<int>(savedRoot(file)["current_step"]), 4);
}

TEST_F(RunControl, ConcludeNowHandsOverTheTestOrKeepsTheBreakWithTheError)
{
    const struct
    {
        const char* name;
        bool testId;
        bool hostCallback;
    } cases[] = {{"concluded", true, true}, {"no host callback", true, false}, {"save refused", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::File file;
        if (c.testId)
            file = localTest();
        else
            setProperties({{"currentTestId", juce::var()}, {"local_test_file", juce::var()}});
        set(Ids::finishedTest, 0.0f);
        makeScreen();
        juce::StringArray completed;
        if (c.hostCallback)
            screen->onTestCompleted = [&](const juce::String& id) { completed.add(id); };
        start();
        standAtBreak(17, 2);
        click(screen->getBreakpointModal()->getConcludeButton());
        ASSERT_TRUE(pumpUntil([&] { return !completed.isEmpty() || screen->getErrorDialog() != nullptr; }, 10000));
        auto& modal = *screen->getBreakpointModal();
        if (c.testId && c.hostCallback)
        {
            EXPECT_EQ(completed, juce::StringArray(juce::String(localId)));
            EXPECT_FALSE(modal.isShown());
            EXPECT_FALSE(flag(Ids::isTestActive));
            EXPECT_EQ(static_cast<int>(savedRoot(file)["current_step"]), 4);
        }
        else
        {
            EXPECT_EQ(errorText(), "Failed to conclude test. Please try again.");
            EXPECT_TRUE(modal.isShown());
            EXPECT_TRUE(modal.getConcludeButton().isEnabled()) << "the overlay left its concluding state";
        }
        ASSERT_TRUE(drainWorker());
    }
}

TEST_F(RunControl, SettingsAndAuditionPauseARunningTestAndOpenTheirOverlay)
{
    localTest();
    makeScreen(recordingSheets());
    auto& bar = screen->getTransportBar();
    setProperties({{"preserveFSI", true}, {"toneTypeOverride", 1}, {"calibrationOverride", 1}});
    start();
    bar.setSettingsState(true, juce::sendNotification);
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_TRUE(screen->getSettingsOverlay()->isVisible());
    EXPECT_TRUE(screen->getSettingsOverlay()->isOpen);
    EXPECT_FALSE(bar.getState(HorizontalButtonWDualToggleTY::Toggle::settings)) << "a momentary toggle";
    for (const char* name : {"preserveFSI", "toneTypeOverride", "calibrationOverride"})
        EXPECT_FALSE(tree().state.hasProperty(name)) << name;

    start();
    bar.setAuditionState(true, juce::sendNotification);
    EXPECT_FALSE(flag(Ids::isTestActive));
    auto* sheet = dynamic_cast<RecordingAuditionSheet*>(screen->getAuditionSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shows, 1);
    EXPECT_EQ(sheet->getBounds(), screen->getLocalBounds());
    EXPECT_FALSE(bar.getState(HorizontalButtonWDualToggleTY::Toggle::audition));

    // The sheet's play request: the first loaded stimulus of that frequency and ear, at the asked
    // level against the calibration's maximum output; no window starts.
    takeNotes();
    const int frequency = frequencyOf(1);
    int fd = 0;
    while (frequencyOf(fd) != frequency || !processor->sampler.getSampleDisplayName(fd).contains("Right"))
        ++fd;
    sheet->onPlayRequested(frequency, 1, false, false, 55.0f);
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{0x90, fd}}));
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 55.0f);
    EXPECT_FLOAT_EQ(raw(Ids::currentMaximumOutput), 100.0f);
    EXPECT_FALSE(processor->playing.load());
    sheet->onPlayRequested(123, 1, false, false, 55.0f);
    EXPECT_TRUE(takeNotes().empty()) << "no stimulus of that frequency";
}
} // namespace

TEST_F(RunControl, TheBoxThatSaysTheProgressIsKeptHereGoesOnceATryAgainHasSentIt)
{
    // A web-service test whose answers meet a passing server error at SAVE & EXIT.
    serviceTestWhoseAnswersWait(55);
    UnsentSaves::setRetryDelaysMs({300});
    makeScreen();
    start();
    screen->triggerSaveAndExit();
    ASSERT_TRUE(pumpUntil([&] { return screen->getErrorDialog() != nullptr; }, 10000));
    EXPECT_EQ(screen->getErrorDialog()->getTitle(), "Kept on this computer");

    server.on("POST", answersPath(55), HttpReply::json(201, "{}"));
    ASSERT_TRUE(pumpUntil([&] { return screen->getErrorDialog() == nullptr; }, 10000))
        << "the box goes once the try again has sent the save";
    EXPECT_EQ(server.requestsTo("POST", answersPath(55)).size(), 2u);
    EXPECT_FALSE(UnsentSaves::holdsAny("hearing-test:55"));
}

TEST_F(RunControl, TheBoxThatSaysTheProgressIsKeptHereGoesOnceAnotherInstanceHasSentIt)
{
    // Another instance of the program sharing the home (a second window, the plug-in in a host)
    // sends the kept save at its start: the service takes it and the entry leaves the folder,
    // which tells nothing to this process.
    serviceTestWhoseAnswersWait(56);
    const NoTryAgain noTryAgain;
    makeScreen();
    start();
    screen->triggerSaveAndExit();
    ASSERT_TRUE(pumpUntil([&] { return screen->getErrorDialog() != nullptr; }, 10000));
    EXPECT_EQ(screen->getErrorDialog()->getTitle(), "Kept on this computer");

    const auto kept = UnsentSaves::list();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(kept[0].file.deleteFile()); // what the other instance's accepted send leaves
    EXPECT_TRUE(pumpUntil([&] { return screen->getErrorDialog() == nullptr; }, 10000))
        << "the box goes once no save of the test is kept unsent, whoever sent it";
}

TEST_F(RunControl, ASaveThatMustWaitLeavesTheScreenAsTheButtonSaysWithItsAnswersKept)
{
    // The answers' upload answered 503 once, at the break's "Save & Come Back Later" and at SAVE & EXIT.
    const NoTryAgain noTryAgain;
    for (const bool fromBreak : {true, false})
    {
        SCOPED_TRACE(fromBreak ? "the break's save" : "SAVE & EXIT");
        const int id = fromBreak ? 57 : 58;
        serviceTestWhoseAnswersWait(id);
        makeScreen();
        int exits = 0;
        std::vector<int> told;
        screen->onExitRequested = [&] { ++exits; };
        screen->onLeftWithProgressKept = [&](int testId) { told.push_back(testId); };
        start();
        if (fromBreak)
        {
            standAtBreak(17, 2);
            click(screen->getBreakpointModal()->getSaveButton());
        }
        else
        {
            screen->triggerSaveAndExit();
        }
        ASSERT_TRUE(pumpUntil([&] { return exits == 1 || screen->getErrorDialog() != nullptr; }, 10000));
        EXPECT_EQ(exits, 1) << "the screen is left";
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(told, std::vector<int>{id}) << "where it leads is told of the save that waits";
        EXPECT_EQ(screen->getErrorDialog(), nullptr) << "no failure is told";
        EXPECT_TRUE(UnsentSaves::holdsUnsent("hearing-test:" + juce::String(id))) << "the answers wait with the save";
        EXPECT_EQ(server.requestsTo("POST", answersPath(id)).size(), 1u);
    }
}

TEST_F(RunControl, AConclusionThatMustWaitIsToldAsKeptNotAsAFailureToTryAgain)
{
    const NoTryAgain noTryAgain;
    serviceTestWhoseAnswersWait(59);
    set(Ids::finishedTest, 0.0f);
    makeScreen();
    juce::StringArray completed;
    screen->onTestCompleted = [&](const juce::String& id) { completed.add(id); };
    start();
    standAtBreak(17, 2);
    click(screen->getBreakpointModal()->getConcludeButton());
    ASSERT_TRUE(pumpUntil([&] { return !completed.isEmpty() || screen->getErrorDialog() != nullptr; }, 10000));
    ASSERT_NE(screen->getErrorDialog(), nullptr);
    EXPECT_EQ(screen->getErrorDialog()->getTitle(), "Kept on this computer") << errorText();
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_TRUE(screen->getBreakpointModal()->isShown());
    EXPECT_TRUE(screen->getBreakpointModal()->getConcludeButton().isEnabled());
    EXPECT_TRUE(UnsentSaves::holdsUnsent("hearing-test:59")) << "the conclusion waits to go by itself";
    ASSERT_TRUE(drainWorker());
}

TEST_F(RunControl, TheKeptBoxGoesWhenTheSessionThatWouldSendItEnds)
{
    // "Sent by itself as soon as the service answers" holds only while a session sends it: once the
    // session has ended (the service refused its token) the box gives way to the session's own.
    const NoTryAgain noTryAgain;
    serviceTestWhoseAnswersWait(60);
    makeScreen();
    start();
    screen->triggerSaveAndExit();
    ASSERT_TRUE(pumpUntil([&] { return screen->getErrorDialog() != nullptr; }, 10000));
    ASSERT_EQ(screen->getErrorDialog()->getTitle(), "Kept on this computer");
    pumpFor(1500);
    ASSERT_NE(screen->getErrorDialog(), nullptr) << "it stands while the session lasts";
    signOut();
    EXPECT_TRUE(pumpUntil([&] { return screen->getErrorDialog() == nullptr; }, 3000));
    EXPECT_TRUE(UnsentSaves::holdsUnsent("hearing-test:60")) << "the save waits for a sign-in";
}

TEST_F(RunControl, TheBreaksSaveKeepsItsBoxStandingUntilTheSaveHasAnOutcome)
{
    // A slow service: the test screen is not shown between the press and the save's outcome.
    const NoTryAgain noTryAgain;
    serviceTestWhoseAnswersWait(61);
    server.on("POST", answersPath(61), HttpReply::json(201, "{}").withDelay(1500));
    makeScreen();
    int exits = 0;
    screen->onExitRequested = [&] { ++exits; };
    start();
    standAtBreak(17, 2);
    auto& modal = *screen->getBreakpointModal();
    click(modal.getSaveButton());
    pumpFor(700);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(modal.isShown()) << "the break box stands while the save is on its way";
    EXPECT_FALSE(modal.getSaveButton().isEnabled());
    EXPECT_FALSE(modal.getResumeButton().isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return exits == 1; }, 10000));
    EXPECT_FALSE(modal.isShown());
    EXPECT_TRUE(modal.getSaveButton().isEnabled()) << "ready for the next break";
}

TEST_F(RunControl, ASaveRefusedForGoodAndKeptHereLeavesTheScreenWithNoTryAgain)
{
    // Refused for good (422): the refusal's own notice tells it and keeps the save here; a "try
    // again" could not change it.
    const NoTryAgain noTryAgain;
    serviceTestWhoseAnswersWait(62);
    server.on("POST", answersPath(62), HttpReply::json(422, "{}"));
    int exits = 0;
    pressTheBreaksSave(exits);
    ASSERT_TRUE(pumpUntil([&] { return exits == 1 || screen->getErrorDialog() != nullptr; }, 10000));
    EXPECT_EQ(exits, 1) << errorText();
    EXPECT_EQ(screen->getErrorDialog(), nullptr);
    EXPECT_TRUE(UnsentSaves::holdsAny("hearing-test:62")) << "the refused save stays here";
}
