// The presentation loop on the real processor and engine: windows counted by the processor's
// block function, completions through its asynchronous update, Heard answers through the
// scripted scheduler.

#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"

namespace
{
using namespace screentest;

constexpr int noteOn = 0x90, noteOff = 0x80;

class PresentationLoop : public TestScreenFixture
{
protected:
    void SetUp() override
    {
        localTest();
        makeScreen();
        start();
        ASSERT_EQ(screen->getPresentationsStarted(), 1);
    }

    /** Where the level procedure stands: level, held answers, triggers, steps, position, answers. */
    std::vector<float> procedure()
    {
        return {raw(Ids::currentDb),
                static_cast<float>(integer(Ids::currentHeardDbCount)),
                raw(Ids::currentHeardDb1),
                static_cast<float>(flag(Ids::willTriggerTooLow)),
                static_cast<float>(flag(Ids::willTriggerTooHigh)),
                static_cast<float>(integer(Ids::nonHeardStep)),
                static_cast<float>(flag(Ids::maxDbReached)),
                raw(Ids::currentFDSampleNum),
                static_cast<float>(heardData().size())};
    }
};

TEST_F(PresentationLoop, AMissIsFollowedByTheNextToneWithinTheCallThatEvaluatedIt)
{
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOn, 1}}));
    const float startLevel = raw(Ids::currentDb);

    runWindowOut();
    processor->handleAsyncUpdate(); // the one call the processor makes for the finished window

    EXPECT_EQ(screen->getPresentationsStarted(), 2);
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOn, 1}}));
    EXPECT_EQ(raw(Ids::currentDb), startLevel) << "not heard at the start level: presented again at that level";
    EXPECT_TRUE(clock.delays.empty()) << "nothing waits after a miss";
    EXPECT_TRUE(processor->playing.load());
}

TEST_F(PresentationLoop, AHeardAnswerIsEvaluatedAfter150msAndTheNextToneFollows600msLater)
{
    takeNotes();
    const float startLevel = raw(Ids::currentDb);
    pressHeard();
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOff, 1}}));
    EXPECT_FALSE(processor->playing.load()) << "the press ends the window";
    EXPECT_FALSE(flag(Ids::heardButtonPressed)) << "the answer waits in the session, not in the test tree";
    EXPECT_EQ(clock.delays, std::vector<int>{150});

    clock.advance(149);
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), startLevel) << "not evaluated before 150 ms";
    clock.advance(1);
    EXPECT_LT(raw(Ids::currentDb), startLevel) << "heard: the level went down";
    EXPECT_FALSE(flag(Ids::heardButtonPressed));
    EXPECT_EQ(clock.delays, (std::vector<int>{150, 600}));
    EXPECT_EQ(screen->getPresentationsStarted(), 1);

    clock.advance(599);
    EXPECT_EQ(screen->getPresentationsStarted(), 1);
    clock.advance(1);
    EXPECT_EQ(screen->getPresentationsStarted(), 2) << "750 ms after the press";
}

// A completion whose window was ended by a press or a stop finds nothing to do.
TEST_F(PresentationLoop, ACompletionAfterAPressOrAStopDoesNothing)
{
    for (const bool byPress : {true, false})
    {
        SCOPED_TRACE(byPress ? "press" : "stop");
        start(); // running (the second round starts again after the stop)
        const int started = screen->getPresentationsStarted();
        runWindowOut(); // the window ran out but its report has not been handled yet
        if (byPress)
            pressHeard();
        else
            screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
        const float level = raw(Ids::currentDb);

        processor->handleAsyncUpdate();
        EXPECT_EQ(screen->getPresentationsStarted(), started);
        EXPECT_FLOAT_EQ(raw(Ids::currentDb), level);
        clock.advance(150);
        clock.advance(600);
        if (byPress)
        {
            EXPECT_EQ(screen->getPresentationsStarted(), started + 1) << "only the press's own evaluation ran";
        }
        screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
        clock.pending.clear();
    }
}

// The listener's pause ends whatever the loop had waiting: a press's evaluation, the gap after it
// or an answer waiting for the output does nothing in the tone a quick resume presents.
TEST_F(PresentationLoop, APauseAndAQuickResumeLeaveNothingWaitingToAnswerTheNewTone)
{
    std::int64_t blocks = 1000;
    screen->outputBlocks = [&] { return blocks; };
    const struct
    {
        const char* moment;
        int pausedAfterMs; // after the press
        bool outputGoesOn; // two blocks follow the press
    } cases[] = {{"in the press's evaluation delay", 50, true},
                 {"in the gap before the next tone", 300, true},
                 {"while the answer waits for the output", 400, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.moment);
        pressHeard();
        if (c.outputGoesOn)
            blocks += 2;
        clock.advance(c.pausedAfterMs);
        screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
        start();
        ASSERT_TRUE(flag(Ids::isTestActive));
        const int started = screen->getPresentationsStarted();
        const auto presented = procedure();
        blocks += 2;
        clock.advance(800);
        EXPECT_EQ(procedure(), presented) << "the new tone answered by what waited before the pause";
        EXPECT_EQ(screen->getPresentationsStarted(), started);
        EXPECT_TRUE(screen->isToneWindowOpen());
        runWindowOut();
        processor->handleAsyncUpdate();
        clock.advance(800);
        clock.pending.clear();
    }
}

// A press counts only inside an open window: the others send the note-off and nothing else.
TEST_F(PresentationLoop, PressesOutsideAnOpenWindowOnlySendTheNoteOff)
{
    pressHeard(); // accepted
    takeNotes();
    const float pending = raw(Ids::currentDb);

    pressHeard(); // within 150 ms of the first
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOff, 1}}));
    EXPECT_EQ(clock.delays, std::vector<int>{150}) << "no second evaluation";

    clock.advance(150); // heard, then the gap
    const float afterHeard = raw(Ids::currentDb);
    EXPECT_LT(afterHeard, pending);
    pressHeard(); // in the gap, before the next tone
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOff, 1}}));
    EXPECT_FALSE(flag(Ids::heardButtonPressed));
    clock.advance(600);
    EXPECT_EQ(screen->getPresentationsStarted(), 2);
    runWindowOut();
    processor->handleAsyncUpdate();
    // Not heard 5 dB below the first heard level: presented again there (heard, it would drop 24 dB).
    EXPECT_EQ(raw(Ids::currentDb), afterHeard) << "the tone after the gap was not credited with the gap's press";

    // Paused, beyond the loaded stimuli: clamped, the note-off, nothing else.
    screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
    takeNotes();
    set(Ids::currentFDSampleNum, 80.0f);
    const int started = screen->getPresentationsStarted();
    pressHeard();
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOff, 68}}));
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 68);
    EXPECT_FALSE(flag(Ids::heardButtonPressed));
    EXPECT_EQ(screen->getPresentationsStarted(), started);
}

TEST_F(PresentationLoop, TheWindowFollowsTheSpeedAndTheRate)
{
    struct Case
    {
        int speed;
        double rate;
        int ticks;
        int64_t stopSamples;
    };
    const Case cases[] = {{0, 48000.0, 310, 148800}, {1, 48000.0, 290, 139200}, {2, 44100.0, 285, 125685},
                          {3, 48000.0, 270, 129600}, {3, 44100.0, 270, 119070}, {3, 0.0, 270, 129600},
                          {0, 0.1, 310, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " rate " << c.rate);
        screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
        set(Ids::speedSetting, static_cast<float>(c.speed));
        processor->hostSampleRate.store(c.rate);
        start();
        EXPECT_EQ(screen->windowTicks(), c.ticks);
        EXPECT_EQ(processor->stopSamples.load(), c.stopSamples);
    }
}

TEST_F(PresentationLoop, ThePressAnimationGrowsHoldsAndShrinksWhileTheTimerRuns)
{
    const auto base = screen->getHeardButtonBaseBounds();
    pressHeard();
    const struct
    {
        int advanceMs;
        int phase;
        float scale;
    } steps[] = {{45, 1, 1.14f}, {45, 2, 1.28f}, {63, 2, 1.28f}, {3, 3, 1.28f}, {57, 3, 1.14f}, {60, 0, 1.0f}};
    for (const auto& step : steps)
    {
        clock.now += step.advanceMs / 1000.0;
        screen->timerCallback();
        EXPECT_EQ(screen->getHeardAnimationPhase(), step.phase) << "after " << step.advanceMs;
        EXPECT_NEAR(screen->getHeardButtonScale(), step.scale, 0.02f);
        const auto bounds = screen->getHeardButton().getBounds();
        EXPECT_EQ(bounds.getWidth(),
                  step.phase == 0 ? base.getWidth() : (int) (base.getWidth() * screen->getHeardButtonScale()));
        EXPECT_NEAR(bounds.getCentreX(), base.getCentreX(), 1);
    }
    EXPECT_EQ(screen->getHeardButton().getBounds(), base);
}

TEST_F(PresentationLoop, AStandingBreakShowsItsOverlayAndStartsNoTone)
{
    const struct
    {
        int type;
        bool partTwo;
        bool shown;
        bool conclude;
    } cases[] = {{1, false, true, false},
                 {2, false, true, true},
                 {2, true, true, false},
                 {3, false, true, false},
                 {0, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.partTwo ? " part two" : " part one"));
        set(Ids::isPartTwo, c.partTwo ? 1.0f : 0.0f);
        set(Ids::showingModal, 1.0f);
        set(Ids::currentModalType, static_cast<float>(c.type));
        const int started = screen->getPresentationsStarted();
        screen->advanceCompletedPresentationCycle();
        auto& modal = *screen->getBreakpointModal();
        EXPECT_EQ(modal.isShown(), c.shown);
        EXPECT_EQ(modal.isConcludeAvailable(), c.conclude);
        EXPECT_EQ(screen->getPresentationsStarted(), started);
    }
    set(Ids::isPartTwo, 0.0f);
    click(screen->getBreakpointModal()->getResumeButton());
    EXPECT_FALSE(flag(Ids::showingModal));
    EXPECT_FALSE(screen->getBreakpointModal()->isShown());
    EXPECT_EQ(takeNotes().back(), (std::pair<int, int>{noteOn, 1})) << "resume starts the next tone at once";
}

TEST_F(PresentationLoop, NoStimuliStopTheTestWithTheLoadError)
{
    screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
    processor->loadedSampleCount.store(0);
    start();
    EXPECT_FALSE(flag(Ids::isTestActive));
    ASSERT_NE(screen->getErrorDialog(), nullptr);
    EXPECT_EQ(screen->getErrorDialog()->getMessage(),
              "Required hearing-test audio has not been loaded. The test cannot start.");
    processor->loadedSampleCount.store(69);
}

TEST_F(PresentationLoop, WithoutAnOutputTheTestDoesNotStartAndARunningTestPausesBeforeItsNextTone)
{
    bool open = false;
    screen->outputAvailable = [&] { return open; };
    const juce::String message = "No audio output device is open, so no tone can be played and the test is paused. "
                                 "Choose an output device in AUDIO SETTINGS, then press play to go on.";
    // An output that was lost and comes back by itself (its sound server went away) sends the
    // listener to no device choice.
    bool returning = false;
    screen->outputReturning = [&] { return returning; };
    const juce::String whileLost = "The audio output stopped (its sound server went away), so no tone can be played "
                                   "and the test is paused. Tessaly opens it again by itself as soon as it is back; "
                                   "then press play to go on.";
    screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
    const int before = screen->getPresentationsStarted();
    for (const bool lost : {true, false})
    {
        returning = lost;
        start();
        EXPECT_FALSE(flag(Ids::isTestActive));
        EXPECT_EQ(screen->getPresentationsStarted(), before);
        ASSERT_NE(screen->getErrorDialog(), nullptr);
        EXPECT_EQ(screen->getErrorDialog()->getTitle(), "No audio output");
        EXPECT_EQ(screen->getErrorDialog()->getMessage(), lost ? whileLost : message);
    }

    // With an output the test runs; the output goes away: the next tone does not start.
    open = true;
    start();
    ASSERT_TRUE(flag(Ids::isTestActive));
    const int started = screen->getPresentationsStarted();
    EXPECT_EQ(started, before + 1);
    open = false;
    for (int tick = 0; tick < 2 * screen->windowTicks() + 5 && flag(Ids::isTestActive); ++tick)
        screen->incrementProgress();
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_EQ(screen->getPresentationsStarted(), started);
    EXPECT_FALSE(screen->isToneWindowOpen());
    ASSERT_NE(screen->getErrorDialog(), nullptr);
    EXPECT_EQ(screen->getErrorDialog()->getTitle(), "No audio output");
}

// The output stops under a tone, told by the device's change (it was closed as lost) or met as the
// window ends (it no longer delivers): the tone is no answer either way, the test pauses with a
// message, and it goes on from that tone, at the same level, when the output is back.
TEST_F(PresentationLoop, AToneCutByALostOutputIsNotCountedAndTheTestGoesOnFromItWhenTheOutputIsBack)
{
    const juce::String message = "The audio output stopped, so the tone that was playing is not counted and the test "
                                 "is paused. It goes on from that tone by itself as soon as the output is back, or "
                                 "press play to go on.";
    bool open = true;
    screen->outputAvailable = [&] { return open; };
    for (const bool toldByTheDevice : {true, false})
    {
        SCOPED_TRACE(toldByTheDevice ? "the device's change" : "the window's end");
        ASSERT_TRUE(flag(Ids::isTestActive));
        const float level = raw(Ids::currentDb);
        const float position = raw(Ids::currentFDSampleNum);
        const int started = screen->getPresentationsStarted();
        takeNotes();

        open = false;
        if (toldByTheDevice)
            screen->outputChanged();
        else
            for (int tick = 0; tick < screen->windowTicks() + 2 && flag(Ids::isTestActive); ++tick)
                screen->incrementProgress();
        EXPECT_FALSE(flag(Ids::isTestActive));
        EXPECT_FALSE(screen->isToneWindowOpen());
        EXPECT_FLOAT_EQ(raw(Ids::currentDb), level) << "the cut tone was counted";
        EXPECT_FLOAT_EQ(raw(Ids::currentFDSampleNum), position);
        ASSERT_NE(screen->getErrorDialog(), nullptr);
        EXPECT_EQ(screen->getErrorDialog()->getTitle(), "No audio output");
        EXPECT_EQ(screen->getErrorDialog()->getMessage(), message);
        for (int tick = 0; tick < 2 * screen->windowTicks(); ++tick)
            screen->incrementProgress();
        EXPECT_EQ(screen->getPresentationsStarted(), started) << "a window ran without an output";
        // Play pressed meanwhile: the cut tone still waits, and the message says so again.
        start();
        EXPECT_FALSE(flag(Ids::isTestActive));
        ASSERT_NE(screen->getErrorDialog(), nullptr);
        EXPECT_EQ(screen->getErrorDialog()->getMessage(), message);

        // Back: the same tone again, at once, and the message gone.
        open = true;
        screen->outputChanged();
        EXPECT_TRUE(flag(Ids::isTestActive));
        EXPECT_EQ(screen->getErrorDialog(), nullptr);
        EXPECT_EQ(screen->getPresentationsStarted(), started + 1);
        EXPECT_FLOAT_EQ(raw(Ids::currentDb), level);
        EXPECT_FLOAT_EQ(raw(Ids::currentFDSampleNum), position);
        EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOn, 1}}));
    }
    // A change while the output plays, or after a pause of the listener's, starts nothing.
    screen->outputChanged();
    EXPECT_TRUE(flag(Ids::isTestActive));
    screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
    screen->outputChanged();
    EXPECT_FALSE(flag(Ids::isTestActive));
}

// Cut in the middle of a tone's level search, the tone goes on as it stood when the output is back:
// the same level, the same held answer and triggers, nothing evaluated meanwhile. The device that
// went took the stimuli with it (released), and they come back with it, in either order with the
// device's change. The listener's own pause, by contrast, begins the tone's search again.
TEST_F(PresentationLoop, AToneCutMidwayThroughItsSearchGoesOnAsItStoodWhereTheListenersPauseBeginsItAgain)
{
    bool open = true;
    screen->outputAvailable = [&] { return open; };
    const auto loadedAgain = [this] { return pumpUntil([this] { return processor->sampler.hasSamples(); }); };

    // Heard at the start level: one answer held, 5 dB lower, the large steps over.
    pressHeard();
    clock.advance(150);
    clock.advance(600);
    ASSERT_EQ(integer(Ids::currentHeardDbCount), 1);
    ASSERT_FALSE(flag(Ids::willTriggerTooLow));

    const struct
    {
        const char* moment;
        bool answerWaits;  // the listener pressed, the evaluation had not come
        bool inTheGap;     // the answer was evaluated, the next tone had not started
        bool stimuliFirst; // the stimuli are loaded again before the device's change comes
    } cases[] = {{"in its window", false, false, true},
                 {"its answer waiting", true, false, false},
                 {"in the gap after an answer", false, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(flag(Ids::isTestActive));
        if (c.answerWaits || c.inTheGap)
            pressHeard();
        if (c.inTheGap)
            clock.advance(150);
        const auto before = procedure();
        const int started = screen->getPresentationsStarted();
        const int cutBefore = screen->getLastCutPresentation();
        takeNotes();

        open = false;
        processor->releaseResources(); // the closed device's release
        screen->outputChanged();
        ASSERT_FALSE(flag(Ids::isTestActive));
        clock.advance(750); // whatever was delayed for the cut window
        EXPECT_EQ(procedure(), before) << "the cut tone was counted";
        EXPECT_EQ(screen->getLastCutPresentation(), c.inTheGap ? cutBefore : started) << "the tone cut";

        open = true;
        processor->prepareToPlay(48000.0, 480); // the device opened again: the stimuli reload
        if (c.stimuliFirst)
            ASSERT_TRUE(loadedAgain());
        screen->outputChanged();
        if (!c.stimuliFirst)
        {
            EXPECT_FALSE(flag(Ids::isTestActive)) << "no tone before its stimuli are there";
            ASSERT_TRUE(loadedAgain());
        }
        EXPECT_TRUE(flag(Ids::isTestActive));
        EXPECT_EQ(screen->getErrorDialog(), nullptr);
        EXPECT_EQ(procedure(), before) << "the tone was set up afresh";
        EXPECT_EQ(screen->getPresentationsStarted(), started + 1);
        EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{noteOn, 1}}));
        clock.advance(750);
        EXPECT_EQ(procedure(), before) << "a call delayed for the cut window ran";
    }

    // Other stimuli while it is away (the listener chose pulsed tones): the tone is set up afresh
    // for them, and the test still goes on by itself once the output is back.
    ASSERT_FALSE(flag(Ids::willTriggerTooLow)) << "midway through the search";
    open = false;
    processor->releaseResources();
    screen->outputChanged();
    set(Ids::frequencySelectionIndex, 7.0f);
    ASSERT_TRUE(loadedAgain());
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 40.0f);
    EXPECT_TRUE(flag(Ids::willTriggerTooLow));
    open = true;
    screen->outputChanged();
    EXPECT_TRUE(flag(Ids::isTestActive));
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 40.0f);

    // The listener's own pause and start: the tone's search begins again.
    pressHeard();
    clock.advance(150);
    clock.advance(600);
    ASSERT_FLOAT_EQ(raw(Ids::currentDb), 35.0f);
    screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
    start();
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 40.0f);
    EXPECT_EQ(integer(Ids::currentHeardDbCount), 0);
    EXPECT_TRUE(flag(Ids::willTriggerTooLow));
}

// The output may stop a moment before its loss is told (its device's thread waits, the watch looks
// on its beat): an answer given in that moment, a press after the sound went or a window processed
// after it, waits until the output is seen going on after it, two blocks, and the loss then leaves
// it out with the rest of the tone it cut. Output that only paused a while lets it count.
TEST_F(PresentationLoop, AnAnswerCountsOnlyOnceTheOutputIsSeenGoingOnAfterIt)
{
    bool open = true;
    std::int64_t blocks = 1000;
    screen->outputAvailable = [&] { return open; };
    screen->outputBlocks = [&] { return blocks; };

    // Going on: a press counts 150 ms after it, a window that ran out once two blocks followed it.
    const float startLevel = raw(Ids::currentDb);
    pressHeard();
    blocks += 2;
    clock.advance(150);
    EXPECT_LT(raw(Ids::currentDb), startLevel) << "heard";
    clock.advance(600);
    ASSERT_EQ(screen->getPresentationsStarted(), 2);
    const auto heardOnce = procedure();
    runWindowOut();
    processor->handleAsyncUpdate();
    EXPECT_EQ(procedure(), heardOnce) << "taken before the output went on";
    EXPECT_FALSE(screen->isToneWindowOpen()) << "the window is over";
    ++blocks;
    clock.advance(10);
    EXPECT_EQ(screen->getPresentationsStarted(), 2);
    ++blocks;
    clock.advance(10);
    EXPECT_NE(procedure(), heardOnce) << "not heard: evaluated once the output went on";
    EXPECT_EQ(screen->getPresentationsStarted(), 3) << "the next tone follows the evaluation";

    // Stopped before its loss is told: each of these answers waits, whatever else is pressed, and
    // the loss leaves it out; the same tone, cut again and again, goes on as it stood.
    const struct
    {
        const char* moment;
        bool press;      // the listener pressed after the sound went
        bool runsOut;    // the window ran out, processed after the sound went
        bool seenByLook; // the answer's own look meets the loss before the device's change tells it
    } cases[] = {{"a press after the sound went", true, false, false},
                 {"a window processed after the sound went", false, true, false},
                 {"a press at the window's edge, as it ran out", true, true, false},
                 {"a press, the loss met by its look", true, false, true},
                 {"a window run out, the loss met by its look", false, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(flag(Ids::isTestActive));
        const auto before = procedure();
        const int started = screen->getPresentationsStarted();
        takeNotes();
        if (c.runsOut)
            runWindowOut();
        if (c.press)
            pressHeard();
        processor->handleAsyncUpdate();
        clock.advance(1000);
        pressHeard();
        clock.advance(1000);
        EXPECT_EQ(procedure(), before) << "counted before the output went on";
        EXPECT_EQ(screen->getPresentationsStarted(), started);

        open = false;
        if (c.seenByLook)
            clock.advance(10);
        else
            screen->outputChanged();
        EXPECT_FALSE(flag(Ids::isTestActive));
        EXPECT_EQ(screen->getLastCutPresentation(), started) << "the tone cut";
        clock.advance(1000);
        EXPECT_EQ(procedure(), before);

        open = true;
        blocks += 50;
        screen->outputChanged();
        EXPECT_TRUE(flag(Ids::isTestActive));
        EXPECT_EQ(screen->getPresentationsStarted(), started + 1);
        EXPECT_EQ(procedure(), before) << "not as it stood";
        EXPECT_EQ(takeNotes().back(), (std::pair<int, int>{noteOn, 1}));
    }

    // Output that stalled and goes on (no loss): the waiting answer counts then.
    const auto before = procedure();
    pressHeard();
    clock.advance(2000);
    EXPECT_EQ(procedure(), before);
    blocks += 2;
    clock.advance(10);
    EXPECT_NE(procedure(), before) << "heard once the output went on";
    EXPECT_TRUE(flag(Ids::isTestActive));
}

// A break has no tone to cut: it stands through the loss, and the tone after it, met without an
// output, waits for it as a cut tone does.
TEST_F(PresentationLoop, ABreakStandsThroughALostOutputAndTheToneAfterItWaitsForTheOutput)
{
    bool open = true;
    screen->outputAvailable = [&] { return open; };
    set(Ids::showingModal, 1.0f);
    set(Ids::currentModalType, 1.0f);
    screen->advanceCompletedPresentationCycle();
    ASSERT_TRUE(screen->getBreakpointModal()->isShown());

    open = false;
    screen->outputChanged();
    EXPECT_TRUE(flag(Ids::isTestActive));
    EXPECT_TRUE(screen->getBreakpointModal()->isShown());
    EXPECT_EQ(screen->getErrorDialog(), nullptr);

    const int started = screen->getPresentationsStarted();
    click(screen->getBreakpointModal()->getResumeButton());
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_EQ(screen->getPresentationsStarted(), started);
    ASSERT_NE(screen->getErrorDialog(), nullptr);
    open = true;
    screen->outputChanged();
    EXPECT_TRUE(flag(Ids::isTestActive));
    EXPECT_EQ(screen->getPresentationsStarted(), started + 1);
    EXPECT_EQ(screen->getErrorDialog(), nullptr);
}

class RealClockLoop : public TestScreenFixture
{};

TEST_F(RealClockLoop, TheNextToneFollowsAPressByAbout750ms)
{
    localTest();
    screen = std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr, HearingTestFlowView::Sheets{},
                                                   HearingTestFlowView::Timing::real());
    host.addAndMakeVisible(*screen);
    screen->setBounds(host.getLocalBounds());
    start();
    const auto pressed = juce::Time::getMillisecondCounterHiRes();
    pressHeard();
    ASSERT_TRUE(pumpUntil([&] { return screen->getPresentationsStarted() == 2; }, 3000));
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - pressed;
    // JUCE's timer thread counts a new timer's delay from its own last wake-up, so under load a
    // delayed call can come up to a period early; the scripted-clock test pins the exact delays.
    EXPECT_GE(elapsed, 500.0);
    EXPECT_LT(elapsed, 1500.0);
}
} // namespace

// In the application the window tells the same loss in a box of its own, 520 by 300 over its
// editor, below the window's title bar; the test's box lies exactly over it, so that no edge of the
// one behind shows, however deep the screen sits inside the editors.
TEST_F(PresentationLoop, TheNoOutputBoxLiesExactlyOverTheApplicationsOwnNoticeOfTheLoss)
{
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor(juce::AudioProcessor& owner) : juce::AudioProcessorEditor(owner) {}
        void paint(juce::Graphics&) override {}
    };
    juce::Component window;
    window.setSize(960, 800);
    Editor outer(*processor), inner(*processor);
    window.addAndMakeVisible(outer);
    outer.setBounds(0, 28, 960, 772);
    outer.addAndMakeVisible(inner);
    inner.setBounds(20, 60, 920, 656);
    host.removeChildComponent(screen.get());
    inner.addAndMakeVisible(*screen);
    screen->setBounds(inner.getLocalBounds());

    bool open = true;
    screen->outputAvailable = [&] { return open; };
    open = false;
    screen->outputChanged();
    auto* box = screen->getErrorDialog();
    ASSERT_NE(box, nullptr);
    const auto notice = CustomNotificationDialog::show(&outer, "Audio output lost", "gone", {}, nullptr, 520, 300);
    EXPECT_TRUE(outer.isParentOf(box));
    EXPECT_EQ(box->getScreenBounds(), notice->getScreenBounds());

    screen->outputAvailable = [] { return true; };
    inner.removeChildComponent(screen.get());
}
