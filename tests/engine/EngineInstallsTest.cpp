#include "TestEngine.h"

#include <gtest/gtest.h>

#include <bitset>

namespace
{
std::unique_ptr<onyr_dsp_fir_response> response(int taps, int latency, int tagA = 2, int tagB = 1)
{
    auto r = std::make_unique<onyr_dsp_fir_response>();
    r->sampleRate = 48000.0;
    r->tapCount = taps;
    r->latency = latency;
    r->designTagA = tagA;
    r->designTagB = tagB;
    return r;
}
} // namespace

TEST(EngineInstalls, FirResponsesOutsideTheTapRangeAreIgnored)
{
    TestEngine engine;
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, nullptr);
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, response(0, 10).get());
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, response(70000, 10).get());
    EXPECT_EQ(engine.state->firBank[0].pending.load(), -1);
    EXPECT_EQ(engine.state->firBank[0].freeMask.load(), 0xFu);
}

TEST(EngineInstalls, OnlyTheNewestPostedResponseStaysPending)
{
    TestEngine engine;
    auto& bank = engine.state->firBank[0];
    for (int i = 0; i < 5; ++i)
        onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, response(256, 100 + i).get());
    const int pending = bank.pending.load();
    ASSERT_GE(pending, 0);
    EXPECT_EQ(bank.slots[pending].latency, 104);
    EXPECT_EQ(std::bitset<4>(bank.freeMask.load()).count(), 3u);

    engine.drain();
    EXPECT_EQ(engine.state->filterKind[0], 2);
    EXPECT_EQ(bank.current, pending);
    EXPECT_EQ(engine.state->hostLatency, 33 + 104); // the correction switches in the call that takes it
    engine.drain();
    EXPECT_EQ(engine.state->hostLatency, 33 + 104);
    EXPECT_EQ(bank.handOverCount, 1);

    // The latency is that of the response the stage runs, whatever FIR size it was designed for:
    // the new one waits for the fade in of the last to end (hurried to a quick one's length),
    // then switches in.
    auto drainFade = [&] {
        for (int call = 0; call < 40; ++call)
            engine.drain();
    };
    onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, response(256, 500, 4, 1).get());
    engine.drain();
    EXPECT_EQ(engine.state->hostLatency, 33 + 104);
    drainFade();
    EXPECT_EQ(engine.state->hostLatency, 33 + 500);
    // The superseded current slot returns to the free mask once the stage lets go of it: after
    // the fade from it.
    drainFade();
    EXPECT_EQ(std::bitset<4>(bank.freeMask.load()).count(), 3u);
}

TEST(EngineInstalls, TheNewerInstallDecidesTheFilterKind)
{
    {
        TestEngine engine;
        onyr_dsp_sos_coeffs set{};
        onyr::publishSosSet(engine.state, ONYR_DSP_STAGE_POST_DSP, set);
        onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_POST_DSP, response(300, 12, 0, 0).get());
        engine.drain();
        EXPECT_EQ(engine.state->filterKind[1], 2);
        EXPECT_FALSE(engine.state->sosMailbox[1].valid);
    }
    {
        TestEngine engine;
        onyr_dsp_sos_coeffs set{};
        onyr_dsp_set_fir(engine.state, ONYR_DSP_STAGE_POST_DSP, response(300, 12, 0, 0).get());
        onyr::publishSosSet(engine.state, ONYR_DSP_STAGE_POST_DSP, set);
        engine.drain();
        EXPECT_EQ(engine.state->filterKind[1], 1);
        EXPECT_TRUE(engine.state->sosMailbox[1].valid);
    }
}

TEST(EngineInstalls, FactoryResetSuspendsTheSosSetsUntilTheNextCall)
{
    TestEngine engine;
    onyr_dsp_sos_coeffs set{};
    onyr::publishSosSet(engine.state, ONYR_DSP_STAGE_HEARING_CORRECTION, set);
    engine.drain();
    ASSERT_TRUE(engine.state->sosMailbox[0].valid);
    engine.command(ONYR_CMD_RESET_REQUEST, 6.0);
    engine.drain();
    EXPECT_FALSE(engine.state->sosMailbox[0].valid);
    EXPECT_TRUE(engine.state->sosMailbox[0].rearm);
    engine.drain();
    EXPECT_TRUE(engine.state->sosMailbox[0].valid);
}
