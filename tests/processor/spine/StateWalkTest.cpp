// A random walk over the audio path's stages and switches, on both paths: hearing correction off,
// FIR or sections, crossfeed, the post-DSP EQ off, FIR or sections, limiter bypass, the pass-1
// limiter kind and its look-ahead, the bypass parameter, the host's bypass, and prepareToPlay at
// 44.1 to 192 kHz with several block sizes. In every state reached, once the designs are in force
// and every fade has ended: a bypassed state gives the input delayed by the reported latency, bit
// for bit; a neutral one (no filtering stage on) gives the delayed input times one gain, within
// 1e-6; a filtering one puts an impulse's peak at the reported latency. And where both paths apply
// the post-DSP EQ alone, they apply the same response.

#include "tests/common/TempHome.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
using Signal = std::vector<std::vector<float>>;

constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
constexpr int kBlocks[] = {64, 256, 480, 512, 1024};
constexpr float kLookaheadsMs[] = {0.68f, 2.0f, 7.5f, 15.0f};
constexpr const char* kLookaheadIds[] = {"lookaheadLimiter1Slot1", "lookaheadSimpleLimiter1Slot1",
                                         "standardLookaheadL1S1", "enhancedLookaheadL1S1"};

/** The switches of one state. */
struct Switches
{
    int correction = 1; // 0 off, 1 FIR, 2 sections
    bool crossfeed = true;
    int post = 0; // 0 off, 1 FIR, 2 sections
    bool limiterBypass = false;
    int limiterKind = 0; // pass 1: Onyr, Simple, Standard, Enhanced
    int lookahead = 0;   // index into kLookaheadsMs
    bool bypass = false;
    bool hostBypass = false;
    int rate = 1;  // index into kRates
    int block = 3; // index into kBlocks

    bool bypassed() const { return bypass || hostBypass; }
    bool filtering() const { return correction != 0 || crossfeed || post != 0; }

    std::string describe() const
    {
        static const char* filters[] = {"off", "FIR", "sections"};
        char text[256];
        std::snprintf(text, sizeof text,
                      "correction %s, crossfeed %s, post-DSP %s, limiter %s kind %d look-ahead %.2f ms, bypass %s, "
                      "host bypass %s, %.0f Hz / %d",
                      filters[correction], crossfeed ? "on" : "off", filters[post], limiterBypass ? "bypassed" : "on",
                      limiterKind, kLookaheadsMs[lookahead], bypass ? "on" : "off", hostBypass ? "on" : "off",
                      kRates[rate], kBlocks[block]);
        return text;
    }
};

/** The listener's processor (correction from a profile, a headphone curve imported) with the
    adaptive lanes off, so that no gain moves on its own, driven through the switches. */
class Walker
{
public:
    explicit Walker(int path) : rig(ListeningSetup::defaults, path)
    {
        rig.main("inputLevelingEnabled", 0.0f);
        rig.set(rig.processor->getPostDSPTree(), "postdsp_fir_size", 0.0f); // 4096 taps
        rig.importHeadphoneCorrection();
        apply(current, true);
    }

    /** Makes the switches current; a new rate or block size prepares the processor again. */
    void apply(const Switches& next, bool prepare = false)
    {
        auto* correction = rig.processor->getConvolutionTree();
        auto* post = rig.processor->getPostDSPTree();
        rig.set(correction, "useSOSFilters", next.correction == 2 ? 1.0f : 0.0f);
        rig.set(correction, "hearingCorrectionEnabled", next.correction != 0 ? 1.0f : 0.0f);
        rig.set(rig.processor->getCrossfeedTree(), "cf_enabled", next.crossfeed ? 1.0f : 0.0f);
        rig.set(post, "postdsp_use_sos_filters", next.post == 2 ? 1.0f : 0.0f);
        rig.set(post, "postdsp_enabled", next.post != 0 ? 1.0f : 0.0f);
        rig.main("limiter_bypass", next.limiterBypass ? 1.0f : 0.0f);
        rig.main("typeLimiter1Slot1", static_cast<float>(next.limiterKind));
        rig.main(kLookaheadIds[next.limiterKind], kLookaheadsMs[next.lookahead]);
        rig.main("bypass", next.bypass ? 1.0f : 0.0f);
        if (prepare || next.rate != current.rate || next.block != current.block)
        {
            rig.processor->setRateAndBufferSizeDetails(kRates[next.rate], kBlocks[next.block]);
            rig.processor->prepareToPlay(kRates[next.rate], kBlocks[next.block]);
        }
        current = next;
    }

    double rate() const { return kRates[current.rate]; }
    int block() const { return kBlocks[current.block]; }

    /** Runs silence until the designs the state asks for are in force (unless it is bypassed)
        and every fade and hold has run out; false when the designs did not arrive in time. */
    bool settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const int quiet = static_cast<int>(0.3 * rate()); // un-bypass hold and fade, design fades
        int settled = 0;
        while (settled < quiet)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // A block asks for the designs its state needs; later ones wait for what is on its way.
            run(Signal(2, std::vector<float>(static_cast<size_t>(block()))));
            while (rig.designWorkBusy() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Bypassed, no design needs to be in force: what the listener hears is the dry signal.
            settled = current.bypassed() || rig.designsInForce() ? settled + block() : 0;
            tessaly::test::pumpFor(0);
        }
        tessaly::test::pumpFor(2); // the latency reaches the host through the message loop
        return true;
    }

    Signal run(const Signal& in)
    {
        const int frames = static_cast<int>(in[0].size());
        Signal out(2, std::vector<float>(static_cast<size_t>(frames)));
        juce::AudioBuffer<float> buffer(2, block());
        for (int s = 0; s < frames; s += block())
        {
            const int n = std::min(block(), frames - s);
            buffer.setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, in[static_cast<size_t>(c)].data() + s, n);
            if (current.hostBypass)
                rig.processor->processBlockBypassed(buffer, rig.midi);
            else
                rig.processor->processBlock(buffer, rig.midi);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n,
                          out[static_cast<size_t>(c)].data() + s);
        }
        return out;
    }

    ListeningRig rig;
    Switches current;
};

/** A random change of one switch (the state after it differs from the state before). A bypass
    that is on is switched off again at every other step, so that most states reached run the
    stages. */
Switches step(const Switches& from, std::mt19937& random)
{
    Switches to = from;
    auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    if (from.bypassed() && pick(2) == 0)
    {
        to.bypass = to.hostBypass = false;
        return to;
    }
    switch (pick(9))
    {
        case 0: to.correction = (from.correction + 1 + pick(2)) % 3; break;
        case 1: to.crossfeed = !from.crossfeed; break;
        case 2: to.post = (from.post + 1 + pick(2)) % 3; break;
        case 3: to.limiterBypass = !from.limiterBypass; break;
        case 4:
            to.limiterKind = pick(4);
            to.lookahead = pick(4);
            break;
        case 5: to.bypass = !from.bypass; break;
        case 6: to.hostBypass = !from.hostBypass; break;
        case 7: to.rate = (from.rate + 1 + pick(5)) % 6; break;
        default: to.block = (from.block + 1 + pick(4)) % 5; break;
    }
    return to;
}

Signal noise(int frames, unsigned seed, double amplitude)
{
    Signal s(2);
    for (size_t c = 0; c < 2; ++c)
    {
        const auto n = tessaly::test::noise(frames, seed + 31u * static_cast<unsigned>(c), amplitude);
        s[c].assign(n.begin(), n.end());
    }
    return s;
}

/** What the walk found in one state; empty when it holds. */
std::string check(Walker& walker, unsigned seed)
{
    const int latency = walker.rig.processor->getLatencySamples();
    const int frames = latency + static_cast<int>(0.05 * walker.rate()) + 2 * walker.block();
    char text[256];
    if (walker.current.bypassed() || !walker.current.filtering())
    {
        const auto in = noise(frames, seed, 0.05);
        const auto out = walker.run(in);
        // The input before the probe was silence.
        auto delayed = [&](size_t c, int i) { return i >= latency ? in[c][static_cast<size_t>(i - latency)] : 0.0f; };
        if (walker.current.bypassed())
        {
            for (size_t c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    if (out[c][static_cast<size_t>(i)] != delayed(c, i))
                    {
                        std::snprintf(text, sizeof text, "bypassed output differs from the input delayed by %d at %d",
                                      latency, i);
                        return text;
                    }
            return {};
        }
        double xy = 0.0, xx = 0.0;
        for (size_t c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
            {
                xy += static_cast<double>(delayed(c, i)) * out[c][static_cast<size_t>(i)];
                xx += static_cast<double>(delayed(c, i)) * delayed(c, i);
            }
        const double gain = xy / xx;
        double worst = 0.0;
        for (size_t c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                worst = std::max(worst, std::fabs(out[c][static_cast<size_t>(i)] - gain * delayed(c, i)));
        if (worst > 1.0e-6 || gain < 0.1)
        {
            std::snprintf(text, sizeof text, "neutral output is not the input delayed by %d times %.6f: off by %.3g",
                          latency, gain, worst);
            return text;
        }
        return {};
    }
    // An impulse in both channels after silence.
    Signal in(2, std::vector<float>(static_cast<size_t>(frames), 0.0f));
    in[0][0] = in[1][0] = 0.25f;
    const auto out = walker.run(in);
    for (size_t c = 0; c < 2; ++c)
    {
        const auto& y = out[c];
        const auto peak =
            std::max_element(y.begin(), y.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        const int at = static_cast<int>(peak - y.begin());
        if (at != latency)
        {
            std::snprintf(text, sizeof text, "impulse peak of channel %d at %d, latency reported %d",
                          static_cast<int>(c), at, latency);
            return text;
        }
    }
    return {};
}

class StateWalk : public ::testing::TestWithParam<std::tuple<int, unsigned>>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(StateWalk, EveryStateReachedIsAlignedWithTheLatencyItReports)
{
    const auto [path, seed] = GetParam();
    constexpr int kSteps = 150;
    Walker walker(path);
    std::mt19937 random(seed);
    int bypassed = 0, neutral = 0, filtered = 0;
    for (int k = 0; k <= kSteps; ++k)
    {
        if (k > 0)
        {
            walker.apply(step(walker.current, random));
            // Now and then a second change follows one block later, while the designs the first
            // asked for are still on their way.
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
            {
                walker.run(Signal(2, std::vector<float>(static_cast<size_t>(walker.block()))));
                walker.apply(step(walker.current, random));
            }
        }
        SCOPED_TRACE("step " + std::to_string(k) + ": " + walker.current.describe());
        ASSERT_TRUE(walker.settle()) << "the designs did not arrive";
        (walker.current.bypassed() ? bypassed : walker.current.filtering() ? filtered : neutral) += 1;
        const auto found = check(walker, seed + static_cast<unsigned>(k));
        EXPECT_TRUE(found.empty()) << found;
        if (!found.empty())
            break;
    }
    std::printf("seed %u, %s path: %d steps, %d bypassed, %d neutral and %d filtering states checked\n", seed,
                path == 1 ? "engine" : "chain", kSteps, bypassed, neutral, filtered);
}

namespace
{
/** Walks that once went wrong, as switch changes from the walk's first state. */
struct Script
{
    const char* name;
    std::vector<std::function<void(Switches&)>> changes;
};

const std::vector<Script>& scripts()
{
    static const std::vector<Script> list{
        {"post-DSP sections through rate changes and an off and on",
         {[](Switches& s) { s.post = 1; }, [](Switches& s) { s.post = 2; }, [](Switches& s) { s.rate = 3; },
          [](Switches& s) { s.rate = 2; }, [](Switches& s) { s.rate = 1; }, [](Switches& s) { s.post = 0; },
          [](Switches& s) { s.post = 2; }, [](Switches& s) { s.rate = 0; }}},
        {"post-DSP sections switched to FIR, then a new rate",
         {[](Switches& s) { s.rate = 0; }, [](Switches& s) { s.post = 2; }, [](Switches& s) { s.post = 1; },
          [](Switches& s) { s.rate = 3; }, [](Switches& s) { s.post = 2; }, [](Switches& s) { s.rate = 5; },
          [](Switches& s) { s.post = 1; }, [](Switches& s) { s.rate = 0; }}},
        {"correction sections and FIR through rate changes",
         {[](Switches& s) { s.correction = 2; }, [](Switches& s) { s.rate = 3; }, [](Switches& s) { s.correction = 1; },
          [](Switches& s) { s.rate = 0; }, [](Switches& s) { s.correction = 2; }, [](Switches& s) { s.rate = 4; }}},
    };
    return list;
}

class ScriptedWalk : public ::testing::TestWithParam<int>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(ScriptedWalk, EveryStateOfTheScriptsIsAlignedWithTheLatencyItReports)
{
    for (const auto& script : scripts())
    {
        Walker walker(GetParam());
        Switches state = walker.current;
        for (size_t k = 0; k <= script.changes.size(); ++k)
        {
            if (k > 0)
            {
                script.changes[k - 1](state);
                walker.apply(state);
            }
            SCOPED_TRACE(std::string(script.name) + ", step " + std::to_string(k) + ": " + state.describe());
            ASSERT_TRUE(walker.settle()) << "the designs did not arrive";
            const auto found = check(walker, 5u + static_cast<unsigned>(k));
            EXPECT_TRUE(found.empty()) << found;
        }
    }
}

// The post-DSP EQ alone (the limiter bypassed, nothing else filtering) on both paths, FIR of
// either phase and sections with and without oversampling, at several rates and block sizes:
// the same impulse response, with the same latency.
TEST(PostDspAgreement, TheChainAndTheEngineApplyTheSameResponse)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Walker engine(1), chain(0);
    struct Form
    {
        const char* name;
        int post;
        float linearPhase, oversample;
    };
    const Form forms[] = {{"FIR, minimum phase", 1, 0.0f, 1.0f},
                          {"FIR, linear phase", 1, 1.0f, 1.0f},
                          {"sections, oversampled", 2, 0.0f, 1.0f},
                          {"sections at the rate", 2, 0.0f, 0.0f}};
    int compared = 0;
    float worstShare = 0.0f;
    for (const auto& form : forms)
        for (const int rate : {0, 1, 3, 5})
            for (const int block : {0, 3})
            {
                Switches state;
                state.correction = 0;
                state.crossfeed = false;
                state.limiterBypass = true;
                state.post = form.post;
                state.rate = rate;
                state.block = block;
                SCOPED_TRACE(std::string(form.name) + ", " + state.describe());
                std::vector<Signal> outputs;
                std::vector<int> latencies;
                for (Walker* walker : {&engine, &chain})
                {
                    auto* post = walker->rig.processor->getPostDSPTree();
                    walker->rig.set(post, "postdsp_fir_linear_phase", form.linearPhase);
                    walker->rig.set(post, "postdsp_sos_oversample", form.oversample);
                    walker->apply(state);
                    ASSERT_TRUE(walker->settle()) << "the designs did not arrive";
                    latencies.push_back(walker->rig.processor->getLatencySamples());
                    const int frames = latencies.back() + 8192;
                    Signal in(2, std::vector<float>(static_cast<size_t>(frames), 0.0f));
                    in[0][0] = in[1][0] = 0.25f;
                    outputs.push_back(walker->run(in));
                }
                ASSERT_EQ(latencies[0], latencies[1]);
                float peak = 0.0f, largest = 0.0f;
                for (size_t c = 0; c < 2; ++c)
                    for (size_t i = 0; i < outputs[0][c].size(); ++i)
                    {
                        peak = std::max(peak, std::fabs(outputs[0][c][i]));
                        largest = std::max(largest, std::fabs(outputs[0][c][i] - outputs[1][c][i]));
                    }
                EXPECT_GT(peak, 0.05f);
                EXPECT_LE(largest, 1.0e-5f * peak);
                worstShare = std::max(worstShare, largest / peak);
                ++compared;
            }
    EXPECT_EQ(compared, 32);
    std::printf("%d states compared, largest difference %.3g of the response's peak\n", compared, worstShare);
}

INSTANTIATE_TEST_SUITE_P(Paths, ScriptedWalk, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param == 1 ? "Engine" : "Chain"); });

INSTANTIATE_TEST_SUITE_P(PathsAndSeeds, StateWalk,
                         ::testing::Combine(::testing::Values(1, 0), ::testing::Values(11u, 23u, 47u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 1 ? "Engine" : "Chain") + "Seed"
                                    + std::to_string(std::get<1>(info.param));
                         });
