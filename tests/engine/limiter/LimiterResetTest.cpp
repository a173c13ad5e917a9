// The limiter core's clears after any history: the look-ahead line and the band lanes' rings end
// as empty as a fresh core's, however much of them the history wrote, so the core plays on
// exactly as one whose rings were emptied whole.

#include "LimiterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace onyr;
using limitertest::blockGains;
using limitertest::defaultParams;
using limitertest::makeCore;
using limitertest::swellingNoise;

namespace
{

bool allZero(const float* x, int count)
{
    return std::all_of(x, x + count, [](float v) { return std::memcmp(&v, "\0\0\0\0", sizeof v) == 0; });
}

/** Which ring of the core still holds a sample (empty when none does). */
std::string heldRing(const LimiterCore& core)
{
    for (int c = 0; c < 2; ++c)
        if (!allZero(core.line.samples[c], kLookaheadRing))
            return "look-ahead line " + std::to_string(c);
    for (int j = 0; j < 8; ++j)
    {
        if (!allZero(core.onyrSlot[0].lanes[j].ring, kLookaheadRing))
            return "Onyr lane " + std::to_string(j);
        if (!allZero(core.simpleLaneBank.ring[j], kLookaheadRing))
            return "Simple lane " + std::to_string(j);
        if (!allZero(core.standardSlot[0].lanes[j].ring, kLookaheadRing))
            return "Standard lane " + std::to_string(j);
        if (!allZero(core.enhancedSlot[0].lanes[j].ring, kLookaheadRing))
            return "Enhanced lane " + std::to_string(j);
        if (!allZero(core.enhancedSlot[0].lanes[j].averageRing, kLookaheadRing))
            return "Enhanced lane average " + std::to_string(j);
    }
    return {};
}

/** Empties the rings whole, as the clears did before they counted what was written. */
void emptyRingsWhole(LimiterCore& core)
{
    std::memset(core.line.samples, 0, sizeof(core.line.samples));
    for (int j = 0; j < 8; ++j)
    {
        std::memset(core.onyrSlot[0].lanes[j].ring, 0, sizeof(core.onyrSlot[0].lanes[j].ring));
        std::memset(core.standardSlot[0].lanes[j].ring, 0, sizeof(core.standardSlot[0].lanes[j].ring));
        std::memset(core.enhancedSlot[0].lanes[j].ring, 0, sizeof(core.enhancedSlot[0].lanes[j].ring));
        std::memset(core.enhancedSlot[0].lanes[j].averageRing, 0, sizeof(core.enhancedSlot[0].lanes[j].averageRing));
    }
    std::memset(core.simpleLaneBank.ring, 0, sizeof(core.simpleLaneBank.ring));
}

/** The reset a change of the four-band switch asks for: the look-ahead line emptied, and with the
    switch on, the band lanes cleared as the next derivation finds the request. */
void resetAsToneDoes(LimiterCore& core, std::vector<double>& p)
{
    core.clearLookaheadLine();
    core.markSimpleWindowsForRebuild();
    p[ONYR_PARAM_tone] = 1.0;
    core.onParamSideEffects(ONYR_PARAM_tone, 1.0, p.data());
    core.refreshDerived(p.data());
}

} // namespace

TEST(LimiterReset, ClearsAfterAnyHistoryLeaveTheRingsEmptyAndPlayOnAsWholeClears)
{
    limitertest::FlushDenormals ftz;
    struct Case
    {
        const char* what;
        int pass1;          // pass 1's algorithm
        bool multiband;     // the history's four-band switch
        int frames;         // history length: under and over a ring's length
        int block;          // the history's block length
        bool bypassTail;    // the last third of the history through the look-ahead bypass
        bool positionReset; // the local reset (positions back to 0, contents kept) halfway
    };
    const Case cases[] = {
        {"Onyr, full band, short", 0, false, 3000, 64, false, false},
        {"Onyr, four bands, short", 0, true, 3000, 64, false, false},
        {"Onyr, four bands, wrapping", 0, true, 30000, 512, false, false},
        {"Simple, four bands, short, odd blocks", 1, true, 2500, 37, false, false},
        {"Simple, four bands, wrapping", 1, true, 26000, 480, false, true},
        {"Standard, four bands, short", 2, true, 4100, 128, true, false},
        {"Standard, four bands, wrapping", 2, true, 25000, 512, false, false},
        {"Enhanced, four bands, short, positions reset", 3, true, 6000, 64, false, true},
        {"Enhanced, four bands, wrapping", 3, true, 24100, 256, true, false},
        {"Enhanced, full band, bypassed at the end", 3, false, 13000, 100, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto p = defaultParams();
        p[ONYR_PARAM_typeLimiter1Slot1] = c.pass1;
        p[ONYR_PARAM_tone] = c.multiband ? 1.0 : 0.0;
        p[ONYR_PARAM_drive] = 9.0;
        p[ONYR_PARAM_enhancedRunningAvgSizeL1S1] = 300.0;
        auto core = makeCore(48000.0, p);
        if (c.multiband)
        {
            core->onParamSideEffects(ONYR_PARAM_tone, 1.0, p.data());
            core->refreshDerived(p.data());
        }
        const auto gains = blockGains(p);

        auto left = swellingNoise(c.frames, 11u, 0.05f, 0.6f, 0.0007f, -1, -1);
        auto right = swellingNoise(c.frames, 23u, 0.05f, 0.6f, 0.0011f, -1, -1);
        for (int at = 0; at < c.frames; at += c.block)
        {
            const int n = std::min(c.block, c.frames - at);
            if (c.bypassTail && at >= 2 * c.frames / 3)
                core->processLookaheadBypass(left.data() + at, right.data() + at, n, p.data(), gains);
            else
                core->processNormalImpl(left.data() + at, right.data() + at, nullptr, nullptr, n, p.data(), gains,
                                        nullptr, nullptr);
            if (c.positionReset && at < c.frames / 2 && at + c.block >= c.frames / 2)
                core->resetLocalDspRuntimeState();
        }

        // The twin empties the rings whole before the same reset.
        auto twin = std::make_unique<LimiterCore>(*core);
        auto twinParams = p;
        emptyRingsWhole(*twin);
        resetAsToneDoes(*core, p);
        resetAsToneDoes(*twin, twinParams);
        EXPECT_EQ(heldRing(*core), "");

        // Both play on alike, bit for bit, with the lanes of the same algorithm.
        const auto after = blockGains(p);
        const int frames = 4096;
        auto x = swellingNoise(frames, 5u, 0.1f, 0.9f, 0.002f, -1, -1);
        auto a = x, b = x, y = x, z = x;
        for (int at = 0; at < frames; at += 256)
        {
            core->processNormalImpl(a.data() + at, y.data() + at, nullptr, nullptr, 256, p.data(), after, nullptr,
                                    nullptr);
            twin->processNormalImpl(b.data() + at, z.data() + at, nullptr, nullptr, 256, twinParams.data(), after,
                                    nullptr, nullptr);
        }
        EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * frames), 0);
        EXPECT_EQ(std::memcmp(y.data(), z.data(), sizeof(float) * frames), 0);
    }
}
