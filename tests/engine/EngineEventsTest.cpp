/*
 * Sends parameter events, commands and macro records to a TestEngine and reads the engine's state
 * fields to see what they caused. Events wait in a ring and take effect, in order, at the start of
 * the next processing call, so a test queues them, calls drain() or process(), and then looks.
 * Counters such as resetGeneration and safetyResets are compared with a value noted beforehand,
 * not with absolute numbers. The dry ring's write position, set by hand before a call, shows
 * whether a reset restarted it.
 */
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(EngineEvents, UnchangedValuesHaveNoEffectAfterTheFirstEvent)
{
    TestEngine engine;
    auto& runtime = engine.state->limiter.runtime;
    const int g0 = runtime.resetGeneration;

    // The first event of a row is applied even when it equals the default.
    engine.param(ONYR_PARAM_typeLimiter2Slot1, 1.0);
    engine.drain();
    EXPECT_EQ(runtime.resetGeneration, g0 + 1);

    // Three events, one effect: only the step from 1 to 2 counts. The last value differs by
    // 0.0000002, which is treated as unchanged, so the stored value stays exactly 2.0.
    engine.param(ONYR_PARAM_typeLimiter2Slot1, 2.0);
    engine.param(ONYR_PARAM_typeLimiter2Slot1, 2.0);
    engine.param(ONYR_PARAM_typeLimiter2Slot1, 2.0000002);
    engine.drain();
    EXPECT_EQ(runtime.resetGeneration, g0 + 2);
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_typeLimiter2Slot1], 2.0);
}

TEST(EngineEvents, AnInitialValueIsAppliedButIsNoChange)
{
    // The rows whose change starts a settling transition (and, for the first three, a reset at
    // "reset_level"), loaded into a fresh state as initial values or sent as changes.
    struct Case
    {
        int row;
        double value;
        bool resets;
    };
    TestEngine engine(96000.0, 512);
    for (const Case c :
         {Case{ONYR_PARAM_typeLimiter1Slot1, 2.0, true}, Case{ONYR_PARAM_typeLimiter2Slot1, 3.0, true},
          Case{ONYR_PARAM_tone, 1.0, true}, Case{ONYR_PARAM_safety_enabled, 1.0, false},
          Case{ONYR_PARAM_enabledSimpleLimiter2Slot1, 1.0, false}, Case{ONYR_PARAM_outputLevelingEnabled, 1.0, false}})
        for (const bool initial : {true, false})
        {
            SCOPED_TRACE(std::string(onyr_param_table[c.row].identifier) + (initial ? ", initial value" : ", change"));
            // Each row is tried twice, and each try needs a fresh state so that the event under
            // test is the first one for its row.
            engine.reinitialise(96000.0, 512);
            // Drained on its own so that level 3 is in force, and its own effects are over, before
            // the baseline is read.
            engine.param(ONYR_PARAM_reset_level, 3.0);
            engine.drain();
            auto& runtime = engine.state->limiter.runtime;
            const int g0 = runtime.resetGeneration;
            engine.state->dryWrite = 100; // a full reset restarts the dry ring
            // The event is pushed directly because its kind varies here. The input value is stored
            // first so that it agrees with the event.
            engine.state->inputValues[c.row].store(c.value);
            onyr::pushEvent(engine.state, initial ? ONYR_EVENT_PARAM_INITIAL : ONYR_EVENT_PARAM, c.row, c.value);
            engine.drain(64);
            EXPECT_EQ(engine.state->currentValues[c.row], c.value);
            // A change raises the generation once and leaves a transition pending; 64 frames are
            // too few to finish it. An initial value does neither.
            EXPECT_EQ(runtime.resetGeneration, initial ? g0 : g0 + 1);
            EXPECT_EQ(runtime.modeChangePending, initial ? 0 : 2);
            if (c.resets)
            {
                // A change restarts the ring at 0, and the 64 frames of the call bring it to 64.
                // An initial value lets it run on from 100 to 164.
                EXPECT_EQ(engine.state->dryWrite, initial ? 164 : 64);
            }
            // Without a transition the rate mode follows the loaded values at once: Standard
            // above 48 kHz, Enhanced at 96 kHz and above.
            if (initial && c.row == ONYR_PARAM_typeLimiter1Slot1)
            {
                EXPECT_EQ(runtime.maxFilterMode, 2);
            }
        }
}

TEST(EngineEvents, EventsAreAppliedInOrderAtTheStartOfTheNextCall)
{
    TestEngine engine;
    for (int i = 0; i <= 100; ++i)
        engine.param(ONYR_PARAM_drive, 0.1 * i);
    // Queuing alone must not touch the current value. After the drain the last of the 101 events
    // wins: 0.1 * 100 = 10.
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_drive], 0.0);
    engine.drain();
    EXPECT_DOUBLE_EQ(engine.state->currentValues[ONYR_PARAM_drive], 10.0);
    EXPECT_EQ(engine.state->ringRead.load(), engine.state->ringWrite.load());
}

// Every slot of the ring is usable, with none kept free to tell full from empty. The count holds
// only if the ring is empty after construction. A refused push returns false, and one drain makes
// room again.
TEST(EngineEvents, TheRingHoldsExactlyItsCapacity)
{
    TestEngine engine;
    for (int i = 0; i < ONYR_DSP_RING_SIZE; ++i)
        ASSERT_TRUE(engine.param(ONYR_PARAM_drive, (i % 2000) * 0.01));
    EXPECT_FALSE(engine.param(ONYR_PARAM_drive, 5.0));
    engine.drain();
    EXPECT_TRUE(engine.param(ONYR_PARAM_drive, 5.0));
}

TEST(EngineEvents, ForceResetQueuesAResetAndClearsItsInputValue)
{
    TestEngine engine;
    engine.param(ONYR_PARAM_reset_level, 3.0);
    // Fills the dry delay with ones, so that anything left in it would show up in the bypassed
    // output below.
    const auto ones = std::vector<float>(512, 1.0f);
    std::vector<float> outL, outR;
    engine.process(ones, ones, outL, outR, 512);
    engine.drain();
    const int safetyResets = engine.state->limiter.safetyResets;

    engine.param(ONYR_PARAM_force_reset, 1.0);
    engine.param(ONYR_PARAM_bypass, 1.0);
    const auto zeros = std::vector<float>(512, 0.0f);
    engine.process(zeros, zeros, outL, outR, 512);
    // The engine itself sets the input value back to 0, so the row acts as a trigger and does not
    // stay on.
    EXPECT_EQ(engine.state->inputValues[ONYR_PARAM_force_reset].load(), 0.0);
    EXPECT_FALSE(engine.state->resetRequest.pending);
    // The served request leaves this flag true, although this reset did clear the safety state, as
    // the count below shows.
    EXPECT_TRUE(engine.state->resetRequest.keepSafetyState);
    // Level 3 cleared the dry delay: no earlier input comes out of it.
    for (float v : outL)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(engine.state->limiter.safetyResets, safetyResets + 1);
}

TEST(EngineEvents, ToneRequestsAResetAtTheResetLevel)
{
    TestEngine engine;
    engine.param(ONYR_PARAM_reset_level, 1.0);
    engine.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    engine.drain();
    const int safetyResets = engine.state->limiter.safetyResets;
    engine.param(ONYR_PARAM_tone, 1.0);
    const auto in = testSignal(64, 0.1f);
    std::vector<float> outL, outR;
    // The tone event is still queued here, so its reset comes after this write. A restarted ring
    // would end at 64; one that keeps running ends at 71.
    engine.state->dryWrite = 7;
    engine.process(in, in, outL, outR, 64);
    // Level 1 keeps the dry delay running.
    EXPECT_EQ(engine.state->dryWrite, 7 + 64);
    EXPECT_EQ(engine.state->limiter.safetyResets, safetyResets);
}

TEST(EngineEvents, SimplePinUndoesMovesAwayFromPreLimiterCrossfeed)
{
    TestEngine engine;
    ASSERT_EQ(engine.state->control.simplePin, 1);
    // Must come before the two crossfeed events: it is applied first, and both moves are then
    // undone, to 1 and 0. With the mode back at 0, the same move to 0 stays.
    engine.param(ONYR_PARAM_editor_mode, 1.0);
    engine.param(ONYR_PARAM_cf_insertion_point, 0.0);
    engine.param(ONYR_PARAM_cf_Regulate, 1.0);
    engine.drain();
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_cf_insertion_point], 1.0);
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_cf_Regulate], 0.0);

    engine.param(ONYR_PARAM_editor_mode, 0.0);
    engine.param(ONYR_PARAM_cf_insertion_point, 0.0);
    engine.drain();
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_cf_insertion_point], 0.0);
}

TEST(EngineEvents, HearingCorrectionRowsHaveNoLimiterSideEffects)
{
    TestEngine engine;
    engine.drain();
    const int g0 = engine.state->limiter.runtime.resetGeneration;
    // The value reaches the effective values, but unlike the limiter rows it does not raise the
    // reset generation.
    engine.param(ONYR_PARAM_msBlend, 0.5);
    engine.drain();
    EXPECT_EQ(engine.state->limiter.runtime.resetGeneration, g0);
    EXPECT_EQ(engine.state->effectiveValues[ONYR_PARAM_msBlend], 0.5);
}

TEST(EngineEvents, CommandsAndUnknownEvents)
{
    TestEngine engine;
    auto& runtime = engine.state->limiter.runtime;
    const int g0 = runtime.resetGeneration;
    engine.command(ONYR_CMD_REEVALUATE, 0.0);
    engine.drain();
    EXPECT_EQ(runtime.resetGeneration, g0 + 1);
    EXPECT_EQ(runtime.modeChangePending, 2);
    // The filter mode is 4 while the transition is pending, whatever the rate would select once it
    // has settled.
    EXPECT_EQ(runtime.maxFilterMode, 4);
    EXPECT_EQ(engine.state->adaptive.lanes[0].core.runtime.modeChangePending, 1);

    engine.command(ONYR_CMD_CROSSFEED_REPREPARE, 0.0);
    // An unknown event kind, an unknown command and a NaN argument must all be consumed. An event
    // left in the ring would hold up those behind it.
    onyr::pushEvent(engine.state, 7, 3, 1.0);
    onyr::pushEvent(engine.state, ONYR_EVENT_COMMAND, 99, 1.0);
    onyr::pushEvent(engine.state, ONYR_EVENT_COMMAND, ONYR_CMD_RESET_REQUEST, std::nan(""));
    engine.drain();
    EXPECT_EQ(engine.state->ringRead.load(), engine.state->ringWrite.load());

    // Factory reset: command 3 with 6 is level 3 with the safety state cleared.
    engine.state->dryWrite = 100;
    const int safetyResets = engine.state->limiter.safetyResets;
    engine.command(ONYR_CMD_RESET_REQUEST, 6.0);
    engine.drain(64);
    EXPECT_EQ(engine.state->dryWrite, 64);
    EXPECT_EQ(engine.state->limiter.safetyResets, safetyResets + 1);
}

TEST(EngineEvents, ReEvaluationSettlesAfterOneAndAHalfSeconds)
{
    TestEngine engine(48000.0, 8192);
    engine.command(ONYR_CMD_REEVALUATE, 0.0);
    engine.drain(8192);
    auto& runtime = engine.state->limiter.runtime;
    // 1.5 s * 48000 Hz = 72000 frames.
    EXPECT_EQ(runtime.settleTarget, 72000);
    // With the first drain this makes nine calls, or 73728 frames, which is past the target, yet
    // the transition is still pending. It ends in the tenth call. Settling is seen per call, not
    // at an exact frame, so a change in where frames are counted or compared moves this boundary.
    for (int i = 0; i < 8; ++i)
        engine.drain(8192);
    EXPECT_EQ(runtime.modeChangePending, 2);
    engine.drain(8192);
    EXPECT_EQ(runtime.modeChangePending, 0);
    EXPECT_EQ(runtime.maxFilterMode, 0);
}

TEST(EngineEvents, MacroRouterRecordsArePublishedWithARingEvent)
{
    TestEngine engine;
    EXPECT_EQ(onyr_dsp_set_macro_router(engine.state, nullptr), -1);
    EXPECT_EQ(onyr_dsp_set_macro_router(nullptr, nullptr), -1);

    onyr_dsp_macro_router record{};
    // Zero initialisation would leave index 0, which names a row. Unused slots need -1.
    for (auto& slot : record.knobSlots)
        slot.parameterIndex = -1;
    for (auto& slot : record.toggleSlots)
        slot.parameterIndex = -1;
    // Both slots aim at the same row. The first maps knob 0 to -1 and knob 1 to +1.
    record.knobSlots[0] = onyr_dsp_macro_slot{ONYR_PARAM_drive, 1, 2, {{0.0f, -1.0f, 1}, {1.0f, 1.0f, 1}}};
    record.knobSlots[1] = onyr_dsp_macro_slot{ONYR_PARAM_drive, 1, 2, {{0.0f, 1.0f, 1}, {1.0f, 1.0f, 1}}};
    record.bipolar[0] = 1;
    EXPECT_EQ(onyr_dsp_set_macro_router(engine.state, &record), 0);

    engine.param(ONYR_PARAM_macro_enabled, 1.0);
    engine.param(ONYR_PARAM_drive, 10.0);
    engine.param(ONYR_PARAM_macro_knob_0, 1.0);
    engine.drain();
    // The first slot claims the row; the second is dropped. Knob at 1: +1 times half the range.
    EXPECT_EQ(engine.state->router.record.knobSlots[1].parameterIndex, -1);
    // 10 from the parameter plus 1 * 10 from the knob. Only the effective value moves; the current
    // value keeps what was set.
    EXPECT_DOUBLE_EQ(engine.state->effectiveValues[ONYR_PARAM_drive], 20.0);
    EXPECT_DOUBLE_EQ(engine.state->currentValues[ONYR_PARAM_drive], 10.0);

    // Command 99 has no effect and serves only to fill the ring. Publishing a record needs a free
    // slot for its event, so it now returns -2.
    for (int i = 0; i < ONYR_DSP_RING_SIZE; ++i)
        onyr::pushEvent(engine.state, ONYR_EVENT_COMMAND, 99, 0.0);
    EXPECT_EQ(onyr_dsp_set_macro_router(engine.state, &record), -2);
}

TEST(EngineEvents, ToggleDrivesItsTargetsAndFollowsThem)
{
    TestEngine engine;
    onyr_dsp_macro_router record{};
    for (auto& slot : record.knobSlots)
        slot.parameterIndex = -1;
    for (auto& slot : record.toggleSlots)
        slot.parameterIndex = -1;
    record.toggleSlots[0] = onyr_dsp_macro_slot{ONYR_PARAM_limiter_bypass, 1, 2, {{0.0f, -1.0f, 1}, {1.0f, 1.0f, 1}}};
    onyr_dsp_set_macro_router(engine.state, &record);
    engine.param(ONYR_PARAM_macro_toggle_1, 1.0);
    engine.drain();
    // Toggle on means the limiter runs: its bypass target is inverted.
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_limiter_bypass], 0.0);

    engine.param(ONYR_PARAM_limiter_bypass, 1.0);
    engine.drain();
    // The link also works backwards: bypassing the limiter directly switches the toggle off, in
    // the current value and in the input value.
    EXPECT_EQ(engine.state->currentValues[ONYR_PARAM_macro_toggle_1], 0.0);
    EXPECT_EQ(engine.state->inputValues[ONYR_PARAM_macro_toggle_1].load(), 0.0);
}
