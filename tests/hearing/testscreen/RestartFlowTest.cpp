// The restart flow: what the restart sheet is offered at each position and where each restart
// moves the test, with the recorded results it takes back.

#include "tests/hearing/testscreen/TestScreenFixture.h"

namespace
{
using namespace screentest;

// Most tests here put the flow at a position with at(), open the restart sheet through the
// transport bar, hand a selection to the screen and then read back the FD number, the ear and the
// recorded results. The recording sheet keeps the request it was opened with and the success text
// it was given, so both ends of the exchange can be checked. The table test opens no sheet and
// asks HearingTestFlowView's functions directly.
class RestartFlow : public TestScreenFixture
{
protected:
    void SetUp() override
    {
        localTest();
        // openSheet() casts the screen's sheet to RecordingRestartSheet and dereferences the
        // result, so the screen has to be made with the recording sheets.
        makeScreen(recordingSheets());
    }

    // Sets the position only; a test that reads the current frequency next has the engine take up
    // the new FD number first.
    void at(int fd, bool partTwo, int choice)
    {
        params().writeNotifying(Ids::frequencySelectionIndex, static_cast<float>(choice));
        set(Ids::isPartTwo, partTwo ? 1.0f : 0.0f);
        set(Ids::currentFDSampleNum, static_cast<float>(fd));
    }

    // Presses skip-previous and expects exactly one new sheet from it. Take a fresh reference from
    // each call: the screen makes another sheet at the next opening and has none after Cancel.
    RecordingRestartSheet& openSheet()
    {
        const int made = restartSheetsMade;
        screen->getTransportBar().setSkipPrevState(true, juce::sendNotification);
        EXPECT_EQ(restartSheetsMade, made + 1);
        // The toggle has dropped back by itself, so the next call can switch it on again.
        EXPECT_FALSE(screen->getTransportBar().getState(HorizontalButtonWDualToggleTY::Toggle::skipPrev));
        return *dynamic_cast<RecordingRestartSheet*>(screen->getRestartSheet());
    }

    // The order of the entries counts: the newest result is the last one, and the tests index what
    // remains.
    void setHeardData(std::initializer_list<juce::var> entries)
    {
        setProperties({{"user_heard_data", juce::var(juce::Array<juce::var>(entries))}});
    }

    // The gain is a fixed filler that no test here reads.
    static juce::var entry(int frequency, const char* ear, double heardDb)
    {
        return object({{"frequency", frequency}, {"ear", ear}, {"heard_db", heardDb}, {"gain", 0.5}});
    }
};

TEST_F(RestartFlow, OfferedChoicesAndCheckpointTargets)
{
    const struct
    {
        bool partTwo;
        int choice;
        int fd;
        // One answer covers both choices, prior and checkpoint. In this table it is false where
        // the FD is its own checkpoint, with FD 32 as the exception: it is offered although its
        // target is 32 itself.
        bool offered;
        int checkpointFd;
        bool checkpointRight;
    } cases[] = {
        {false, 0, 1, false, 1, true},    {false, 0, 5, true, 1, true},    {false, 0, 10, false, 10, false},
        {false, 0, 11, true, 10, false},  {false, 0, 17, false, 17, true}, {false, 0, 24, true, 17, true},
        {false, 0, 25, false, 25, false}, {false, 0, 31, true, 25, false}, {false, 0, 32, true, 32, false},
        {true, 0, 33, false, 33, true},   {true, 0, 42, true, 33, true},   {true, 0, 43, false, 43, false},
        {true, 0, 47, true, 43, false},   {true, 0, 52, true, 43, false},  {true, 0, 53, false, 53, true},
        {true, 0, 60, true, 53, true},    {true, 0, 61, false, 61, false}, {true, 1, 36, true, 33, true},
        {true, 1, 37, false, 37, false},  {true, 1, 38, true, 37, false},
    };
    // For example, FD 31 of part one goes back to 25 in the left ear, while FD 38 of part two goes
    // back to 37 under choice 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.partTwo ? "part two" : "part one") << " choice " << c.choice << " FD "
                                        << c.fd);
        EXPECT_EQ(HearingTestFlowView::offersPriorAndCheckpoint(c.fd, c.partTwo, c.choice), c.offered);
        const auto target = HearingTestFlowView::checkpointTarget(c.fd, c.partTwo, c.choice, true);
        EXPECT_EQ(target.fdSampleNumber, c.checkpointFd);
        EXPECT_EQ(target.rightEar, c.checkpointRight);
    }
    // With the last argument false, FD 47 goes to 33 in the right ear instead of the table's 43 in
    // the left.
    const auto withoutEngine = HearingTestFlowView::checkpointTarget(47, true, 0, false);
    EXPECT_EQ(withoutEngine.fdSampleNumber, 33);
    EXPECT_TRUE(withoutEngine.rightEar);
}

TEST_F(RestartFlow, TheSheetIsOfferedWhatThePositionAllowsAndCheckpointMovesThere)
{
    // One FD past a checkpoint, one on a checkpoint, and FD 32, which is offered its own position.
    for (const auto& [fd, offered, target, right] :
         {std::tuple{11, true, 10, false}, std::tuple{10, false, 10, false}, std::tuple{32, true, 32, false}})
    {
        SCOPED_TRACE(testing::Message() << "FD " << fd);
        at(fd, false, 0);
        auto& sheet = openSheet();
        EXPECT_EQ(sheet.request.initialPage, 3);
        EXPECT_TRUE(sheet.request.canRestartCurrent);
        EXPECT_EQ(sheet.request.canGoPrior, offered);
        EXPECT_EQ(sheet.request.canRestartCheckpoint, offered);
        EXPECT_TRUE(sheet.isShowing);
        EXPECT_EQ(sheet.getBounds(), screen->getLocalBounds());

        // Applied at FD 10 too, where the sheet was not offered it: the screen still carries it
        // out and reports success.
        screen->applyRestartSelection(RestartSelection::RestartCheckpoint);
        EXPECT_EQ(integer(Ids::currentFDSampleNum), target);
        EXPECT_EQ(flag(Ids::isRightEar), right);
        // The play sign is three UTF-8 bytes, which juce::String decodes only when told the
        // encoding.
        EXPECT_EQ(sheet.success, juce::String(juce::CharPointer_UTF8(
                                     "Checkpoint restart completed.\n\nClose this window and press the play "
                                     "button (\xe2\x96\xb6) to resume testing.")));
    }
}

// "Restart current" takes back only the newest result of the frequency and ear.
TEST_F(RestartFlow, RestartCurrentRemovesOnlyTheLaterOfTwoResults)
{
    at(5, false, 0);
    engine().onCurrentFDSampleNumChanged();
    const int hz = integer(Ids::currentFrequency);
    // Three outcomes can be told apart: dropping the newest right-ear result leaves 31 and 33,
    // dropping the first match would leave 33 and 35, and dropping both would leave 33 alone.
    setHeardData({entry(hz, "right", 31.0), entry(hz, "left", 33.0), entry(hz, "right", 35.0)});
    auto& sheet = openSheet();
    EXPECT_TRUE(sheet.request.hasExistingResult);
    EXPECT_EQ(sheet.request.currentHz, hz);
    EXPECT_EQ(sheet.request.currentEar, "right");

    set(Ids::currentDb, 12.0f);
    screen->applyRestartSelection(RestartSelection::RestartCurrent);
    const auto heard = heardData();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(heard[0]["heard_db"]), 31.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(heard[1]["heard_db"]), 33.0);
    // The level stood at 12 before the restart, so 40 cannot be a leftover.
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 40.0f) << "the sample starts again at its starting level";
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 5);
    EXPECT_TRUE(sheet.success.startsWith("Current frequency restart completed."));
}

// FD 2 is the left ear's 1 kHz baseline: going back to it takes back a left-ear result and
// leaves FD 1's right-ear result alone.
TEST_F(RestartFlow, RestartPriorToTheBaselineTakesBackTheLeftEarResult)
{
    at(3, false, 0);
    const int baseline = frequencyOf(2);
    // Both entries share the frequency, so only the ear decides which is shown and removed.
    setHeardData({entry(baseline, "right", 21.0), entry(baseline, "left", 26.0)});
    auto& sheet = openSheet();
    EXPECT_EQ(sheet.request.priorHz, baseline);
    EXPECT_EQ(sheet.request.priorEar, "left");
    EXPECT_FLOAT_EQ(sheet.request.priorDb, 26.0f);
    EXPECT_FALSE(sheet.request.priorNotHeard);

    screen->applyRestartSelection(RestartSelection::RestartPrior);
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 2);
    EXPECT_FALSE(flag(Ids::isRightEar));
    const auto heard = heardData();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0]["ear"].toString(), "right");

    // Without a recorded result the prior label has no level and nothing is removed.
    int fd = 4;
    // Moves on until the FD before the position has another frequency; otherwise the baseline
    // result still in the list could be taken for the prior one.
    while (frequencyOf(fd - 1) == baseline)
        ++fd;
    at(fd, false, 0);
    auto& next = openSheet();
    EXPECT_FLOAT_EQ(next.request.priorDb, 0.0f);
    screen->applyRestartSelection(RestartSelection::RestartPrior);
    EXPECT_EQ(integer(Ids::currentFDSampleNum), fd - 1);
    EXPECT_EQ(heardData().size(), 1);
}

// A tone not heard up to its cap is stored at 200 dB (195 dB in part two, the frequency's factor
// added): the sheet is told it was not heard, not a level.
TEST_F(RestartFlow, AToneBeforeThatWasNotHeardIsOfferedAsNotHeard)
{
    at(3, false, 0);
    const int baseline = frequencyOf(2);
    // The values are 200, 190.5 and 130.5. With 129.5 below, the last one brackets the limit
    // between a threshold and a tone not heard.
    for (const double stored : {200.0, 195.0 - 4.5, 130.5})
    {
        SCOPED_TRACE(stored);
        setHeardData({entry(baseline, "left", stored)});
        auto& sheet = openSheet();
        EXPECT_TRUE(sheet.request.priorNotHeard);
        screen->applyRestartSelection(RestartSelection::Cancel);
    }
    setHeardData({entry(baseline, "left", 129.5)});
    EXPECT_FALSE(openSheet().request.priorNotHeard) << "a level the test can play is a threshold";
}

TEST_F(RestartFlow, OpeningPausesMidWindowAndCancelStaysPaused)
{
    start();
    ASSERT_TRUE(processor->playing.load());
    // A count in the middle of a window, so the zero expected below shows that opening the sheet
    // resets it.
    processor->elapsedSamples.store(12345);
    auto& sheet = openSheet();
    juce::ignoreUnused(sheet);
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_FALSE(screen->isTimerRunning());
    EXPECT_EQ(processor->elapsedSamples.load(), 0);
    EXPECT_FALSE(processor->playing.load());

    screen->applyRestartSelection(RestartSelection::Cancel);
    EXPECT_EQ(screen->getRestartSheet(), nullptr);
    // Gives queued messages and timers a chance to run, so a delayed resume would show.
    pumpFor(50);
    EXPECT_FALSE(flag(Ids::isTestActive)) << "the test does not resume by itself";
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 1);

    // Prior from FD 1 changes nothing and shows no success.
    auto& first = openSheet();
    EXPECT_FALSE(first.request.canGoPrior);
    // Unlike the checkpoint restart at FD 10, this one is not carried out when it was not offered,
    // and the empty success text shows it.
    screen->applyRestartSelection(RestartSelection::RestartPrior);
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 1);
    EXPECT_TRUE(first.success.isEmpty());
}
} // namespace
