// The presentation loop on the real processor and engine: windows counted by the processor's
// block function, completions through its asynchronous update, Heard answers through the
// scripted scheduler.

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
    screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
    const int before = screen->getPresentationsStarted();
    start();
    EXPECT_FALSE(flag(Ids::isTestActive));
    EXPECT_EQ(screen->getPresentationsStarted(), before);
    ASSERT_NE(screen->getErrorDialog(), nullptr);
    EXPECT_EQ(screen->getErrorDialog()->getTitle(), "No audio output");
    EXPECT_EQ(screen->getErrorDialog()->getMessage(), message);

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
