// The output of the processor against its input: the delay it has, against the latency it
// reports to the host, in every state that can change either, on both paths.

#include "HostedProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSignals.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace spinetest;

namespace
{
// One situation to measure. Either hook may be null, which skips that step; a state that needs a
// running processor uses the second, and one that sets both can test a change from a particular
// starting point.
struct State
{
    const char* name;
    std::function<void(HostedProcessor&)> before; // before prepareToPlay
    std::function<void(HostedProcessor&)> after;  // while running
    bool bypass = false;                          // the output is the input, delayed, bit for bit
};

// Built once on first use and shared by all test instances. The hooks keep no data of their own
// and act only on the host they are given.
const std::vector<State>& states()
{
    static const std::vector<State> list{
        {"neutral", nullptr, nullptr},
        {"bypass parameter at prepare", [](HostedProcessor& h) { h.main("bypass", 1.0f); }, nullptr, true},
        {"bypass switched on while running", nullptr, [](HostedProcessor& h) { h.main("bypass", 1.0f); }, true},
        {"host bypass", [](HostedProcessor& h) { h.hostBypass = true; }, nullptr, true},
        {"crossfeed on, bypass parameter at prepare",
         [](HostedProcessor& h) {
             // The crossfeed is set although the bypass keeps the output equal to the input: the
             // bypassed signal must still be delayed by whatever latency is reported in this
             // configuration.
             h.crossfeed("cf_enabled", 1.0f);
             h.main("bypass", 1.0f);
         },
         nullptr, true},
        {"crossfeed on, host bypass at prepare",
         [](HostedProcessor& h) {
             h.crossfeed("cf_enabled", 1.0f);
             h.hostBypass = true;
         },
         nullptr, true},
        {"crossfeed on at prepare", [](HostedProcessor& h) { h.crossfeed("cf_enabled", 1.0f); }, nullptr},
        {"crossfeed switched on while running", nullptr, [](HostedProcessor& h) { h.crossfeed("cf_enabled", 1.0f); }},
        {"crossfeed switched on under host bypass", [](HostedProcessor& h) { h.hostBypass = true; },
         [](HostedProcessor& h) { h.crossfeed("cf_enabled", 1.0f); }, true},
        {"crossfeed switched off while running", [](HostedProcessor& h) { h.crossfeed("cf_enabled", 1.0f); },
         [](HostedProcessor& h) { h.crossfeed("cf_enabled", 0.0f); }},
        {"crossfeed rate changed while running", [](HostedProcessor& h) { h.crossfeed("cf_enabled", 1.0f); },
         [](HostedProcessor& h) { h.crossfeed("cf_targetSampleRate", 0.0f); }},
        {"crossfeed on, then bypass while running", [](HostedProcessor& h) { h.crossfeed("cf_enabled", 1.0f); },
         [](HostedProcessor& h) { h.main("bypass", 1.0f); }, true},
        {"limiter bypass at prepare", [](HostedProcessor& h) { h.main("limiter_bypass", 1.0f); }, nullptr},
        {"limiter bypass switched on while running", nullptr,
         [](HostedProcessor& h) { h.main("limiter_bypass", 1.0f); }},
        {"look-ahead 15 ms at prepare", [](HostedProcessor& h) { h.main("lookaheadLimiter1Slot1", 15.0f); }, nullptr},
        {"look-ahead changed while running", nullptr,
         [](HostedProcessor& h) { h.main("lookaheadLimiter1Slot1", 5.0f); }},
        {"look-ahead changed with the limiter bypassed", [](HostedProcessor& h) { h.main("limiter_bypass", 1.0f); },
         [](HostedProcessor& h) { h.main("lookaheadLimiter1Slot1", 5.0f); }},
        {"Simple pass 1", [](HostedProcessor& h) { h.main("typeLimiter1Slot1", 1.0f); }, nullptr},
        {"linear-phase hearing correction at prepare",
         [](HostedProcessor& h) {
             // HostedProcessor and restoreDefaults keep the correction off, so this state has to
             // switch it on itself, before the preparation.
             h.correction("hearingCorrectionEnabled", 1.0f);
             h.correction("stdHq", 0.0f);
             h.correction("firSize", 0.0f);
         },
         nullptr},
        {"prepared again", nullptr, [](HostedProcessor& h) { h.prepare(h.rate, h.block); }},
        {"prepared again at another rate", nullptr,
         [](HostedProcessor& h) {
             // prepare() overwrites h.rate, so the original is kept for the way back. At 48000 the
             // detour goes through 44100, at any other rate through 48000, so it is a real change
             // each time. One block runs there, so the other rate is used and not merely set.
             const double rate = h.rate;
             h.prepare(rate == 48000.0 ? 44100.0 : 48000.0, h.block);
             h.run(broadband(h.block, 1));
             h.prepare(rate, h.block);
         }},
    };
    return list;
}

/** Returns what the states change to its default, as a host reusing the processor would. */
void restoreDefaults(HostedProcessor& h)
{
    // Runs before each state because the processor is reused. A parameter that a new state changes
    // has to be added to the list below, or it would leak into the states after it.
    h.hostBypass = false;
    for (auto [tree, id] :
         {std::pair{&h.processor->getMainTree(), "bypass"}, std::pair{&h.processor->getMainTree(), "limiter_bypass"},
          std::pair{&h.processor->getMainTree(), "lookaheadLimiter1Slot1"},
          std::pair{&h.processor->getMainTree(), "typeLimiter1Slot1"},
          std::pair{h.processor->getCrossfeedTree(), "cf_enabled"},
          std::pair{h.processor->getCrossfeedTree(), "cf_targetSampleRate"},
          std::pair{h.processor->getConvolutionTree(), "stdHq"},
          std::pair{h.processor->getConvolutionTree(), "firSize"}})
    {
        // getDefaultValue() is already in the 0 to 1 range, so it goes in without the conversion
        // that set() makes.
        auto* p = tree->getParameter(id);
        p->setValueNotifyingHost(p->getDefaultValue());
    }
    // Set to off explicitly instead of to its default, because these tests rely on the correction
    // being off unless a state asks for it.
    h.correction("hearingCorrectionEnabled", 0.0f);
}

class LatencyAlignment : public ::testing::TestWithParam<std::tuple<int, double>>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(LatencyAlignment, TheOutputIsDelayedByTheReportedLatencyInEveryState)
{
    // One processor per block size, prepared afresh for every state.
    const auto [coreEngine, rate] = GetParam();
    for (const int block : {64, 480, 512})
    {
        // Kept for the whole list of states, so each one also starts from what the previous one
        // left inside the processor.
        HostedProcessor host(coreEngine);
        for (const auto& state : states())
        {
            SCOPED_TRACE(std::string(state.name) + ", block " + std::to_string(block));
            restoreDefaults(host);
            if (state.before)
                state.before(host);
            host.prepare(rate, block);
            // A tenth of a second, usually no multiple of the block size, so the run ends in a
            // shorter block: 4410 frames at 44.1 kHz are 68 blocks of 64 and one of 58.
            const int warm = static_cast<int>(rate * 0.1);
            host.run(broadband(warm, 3));
            tessaly::test::pumpFor(2);
            if (state.after)
            {
                // The change meets a processor that has already played. The second warm-up lets it
                // settle before the measurement, and pumping lets any latency message arrive.
                state.after(host);
                host.run(broadband(warm, 5));
                tessaly::test::pumpFor(2);
            }
            const int frames = static_cast<int>(rate * 0.12);
            const auto in = broadband(frames, 9);
            const auto out = host.run(in);
            tessaly::test::pumpFor(2); // a latency change reaches the host through the message loop
            const int reported = host.processor->getLatencySamples();
            // Only the second half is compared, so the start of the run, where the output still
            // holds the warm-up noise, stays out of it.
            const int from = frames / 2;
            // The range reaches past twice the reported value, so a longer delay than reported is
            // found as such; the extra 64 keeps a range even when 0 is reported.
            const int delay = tessaly::test::estimatedDelay(in, out, from, 2 * reported + 64);
            EXPECT_EQ(delay, reported);
            // Bypass must leave the samples untouched, not just aligned. At 48 kHz from is 2880;
            // with a delay of 240, output 2880 to 5759 must equal input 2640 to 5519. The delay
            // must not exceed from, or the input range would begin before the vector.
            if (state.bypass && delay == reported)
            {
                for (size_t c = 0; c < 2; ++c)
                    EXPECT_EQ(std::vector<float>(out[c].begin() + from, out[c].end()),
                              std::vector<float>(in[c].begin() + from - delay, in[c].end() - delay));
            }

            // A host prepares on a thread of its own and asks for the latency as soon as
            // prepareToPlay returns, before any block or message: it is already the delay the
            // output then has.
            std::thread([&] { host.prepare(rate, block); }).join();
            // join() has ended the preparation, and no messages are pumped before this read.
            // Settings made by the state's second hook are still in force, so here they are
            // present from the preparation on instead of arriving while running.
            const int atPrepare = host.processor->getLatencySamples();
            const auto again = host.run(in);
            EXPECT_EQ(tessaly::test::estimatedDelay(in, again, from, 2 * atPrepare + 64), atPrepare)
                << "read right after prepareToPlay";
        }
    }
}

// Two paths times four rates give eight instances, each running all states at all three block
// sizes.
INSTANTIATE_TEST_SUITE_P(PathsAndRates, LatencyAlignment,
                         ::testing::Combine(::testing::Values(1, 0),
                                            ::testing::Values(44100.0, 48000.0, 96000.0, 192000.0)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores.
                             // Converting the rate to int avoids the decimal point, giving names
                             // such as Engine44100.
                             return std::string(std::get<0>(info.param) == 1 ? "Engine" : "Chain")
                                    + std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });
