// A full reset forgets the engine's history: after loud audio that filled the look-ahead lines
// and the band lanes (of the engine's core and of the shadow lanes' cores), the engine plays the
// next blocks exactly as an engine that heard nothing before the same reset.

#include "TestEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<float> noise(int n, uint32_t seed, float peak)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = peak * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

struct Setting
{
    const char* what;
    double pass1;
    double multiband;
    double leveling; // the adaptive drive, which runs the shadow lanes
};

/** An engine at 48 kHz with blocks of 64 and the setting, its events applied. */
void configure(TestEngine& engine, const Setting& s)
{
    engine.param(ONYR_PARAM_reset_level, 3.0);
    engine.param(ONYR_PARAM_typeLimiter1Slot1, s.pass1);
    engine.param(ONYR_PARAM_tone, s.multiband);
    engine.param(ONYR_PARAM_inputLevelingEnabled, s.leveling);
    engine.param(ONYR_PARAM_drive, 8.0);
    engine.drain();
}

/** The output of the blocks that follow a full reset. */
std::vector<float> afterReset(TestEngine& engine)
{
    engine.param(ONYR_PARAM_force_reset, 1.0);
    std::vector<float> out;
    const auto left = noise(64 * 60, 3u, 0.9f), right = noise(64 * 60, 4u, 0.9f);
    for (int at = 0; at < 64 * 60; at += 64)
    {
        std::vector<float> l(left.begin() + at, left.begin() + at + 64), r(right.begin() + at, right.begin() + at + 64);
        std::vector<float> ol, orr;
        engine.process(l, r, ol, orr, 64);
        out.insert(out.end(), ol.begin(), ol.end());
        out.insert(out.end(), orr.begin(), orr.end());
    }
    return out;
}

} // namespace

TEST(EngineReset, AFullResetAfterAnyHistoryPlaysAsAfterNone)
{
    const Setting settings[] = {
        {"Onyr, four bands", 0.0, 1.0, 0.0},       {"Simple, four bands", 1.0, 1.0, 0.0},
        {"Standard, four bands", 2.0, 1.0, 0.0},   {"Enhanced, four bands", 3.0, 1.0, 0.0},
        {"Onyr, full band, lanes", 0.0, 0.0, 1.0}, {"Standard, four bands, lanes", 2.0, 1.0, 1.0},
    };
    auto heard = std::make_unique<TestEngine>(48000.0, 64);
    auto silent = std::make_unique<TestEngine>(48000.0, 64);
    for (const auto& s : settings)
    {
        SCOPED_TRACE(s.what);
        heard->reinitialise(48000.0, 64);
        silent->reinitialise(48000.0, 64);
        configure(*heard, s);
        configure(*silent, s);
        // Over a second of loud noise: more than a look-ahead line holds.
        const auto left = noise(64 * 800, 1u, 1.5f), right = noise(64 * 800, 2u, 1.5f);
        for (int at = 0; at < 64 * 800; at += 64)
        {
            std::vector<float> l(left.begin() + at, left.begin() + at + 64),
                r(right.begin() + at, right.begin() + at + 64), ol, orr;
            heard->process(l, r, ol, orr, 64);
        }
        const auto a = afterReset(*heard);
        const auto b = afterReset(*silent);
        ASSERT_EQ(a.size(), b.size());
        size_t first = a.size();
        for (size_t i = 0; i < a.size() && first == a.size(); ++i)
            if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
                first = i;
        EXPECT_EQ(first, a.size()) << "first different sample " << first;
    }
}
