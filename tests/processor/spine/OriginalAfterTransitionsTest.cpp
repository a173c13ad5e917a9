// ORIGINAL (the "bypass" parameter on) after whatever was under way when it was chosen: a
// crossfade of the switch itself, of a stage or of a limiter type, a full reset, a restored state,
// a new sample rate, the engine's bridge busy or its command ring overflowing, host blocks larger
// than prepared. Once the switch's own fade has ended the output is the input delayed by the
// reported latency, bit for bit: no comb of two delays, no half-finished fade, no lane left on.

#include "HostedProcessor.h"
#include "processor/host/OnyrPortEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSignals.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace spinetest;

namespace
{
/** Holds the engine bridge's audio lock on a thread of its own while alive, as a long install
    on the message thread does: the blocks meanwhile run on the in-processor path. */
struct BridgeBusy
{
    explicit BridgeBusy(ONYRLimiterAudioProcessor& p) : bridge(p.getPortEngine()->bridge)
    {
        holder = std::thread([this] {
            bridge.audioMutex.lock();
            std::unique_lock<std::mutex> lock(m);
            held = true;
            cv.notify_all();
            cv.wait(lock, [this] { return release; });
            lock.unlock();
            bridge.audioMutex.unlock();
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return held; });
    }
    ~BridgeBusy()
    {
        {
            const std::lock_guard<std::mutex> lock(m);
            release = true;
        }
        cv.notify_all();
        holder.join();
    }
    OnyrDspBridge& bridge;
    std::thread holder;
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
};

/** What runs between PERSONAL and ORIGINAL: given the host, it may run blocks (`play`) and
    switch ORIGINAL on (`original`) wherever the case puts it. */
struct Transition
{
    const char* name;
    std::function<void(HostedProcessor&, const std::function<void(int)>& play)> run;
};

void original(HostedProcessor& h)
{
    h.main("bypass", 1.0f);
}

const std::vector<Transition>& transitions()
{
    static const std::vector<Transition> list{
        {"switched during the switch's own fade",
         [](HostedProcessor& h, const auto& play) {
             original(h);
             play(300);
             h.main("bypass", 0.0f);
             play(1500); // inside the un-bypass hold and fade
             original(h);
         }},
        {"switched during a stage's crossfade",
         [](HostedProcessor& h, const auto& play) {
             h.crossfeed("cf_enabled", 1.0f);
             play(100);
             original(h);
             play(100);
             h.crossfeed("cf_enabled", 0.0f);
         }},
        {"switched during a limiter type's bridge",
         [](HostedProcessor& h, const auto& play) {
             h.main("typeLimiter1Slot1", 1.0f);
             play(64);
             original(h);
             play(64);
             h.main("typeLimiter1Slot1", 2.0f);
         }},
        {"switched with a tone change and a full reset pending",
         [](HostedProcessor& h, const auto& play) {
             h.main("reset_level", 3.0f);
             h.main("tone", 1.0f);
             play(200);
             original(h);
             play(200);
             tessaly::test::pumpFor(2);
         }},
        {"a state kept with PERSONAL on, restored, then ORIGINAL",
         [](HostedProcessor& h, const auto& play) {
             juce::MemoryBlock kept;
             h.processor->getStateInformation(kept);
             play(512);
             h.processor->setStateInformation(kept.getData(), static_cast<int>(kept.getSize()));
             tessaly::test::pumpFor(2);
             play(512);
             original(h);
         }},
        {"the sample rate changed, then ORIGINAL",
         [](HostedProcessor& h, const auto& play) {
             h.prepare(44100.0, h.block);
             play(2048);
             h.prepare(48000.0, h.block);
             play(100);
             original(h);
         }},
        {"ORIGINAL while the engine's bridge is busy",
         [](HostedProcessor& h, const auto& play) {
             original(h);
             {
                 BridgeBusy busy(*h.processor);
                 play(4800);
             }
             play(100);
         }},
        {"ORIGINAL after a burst of parameter changes",
         [](HostedProcessor& h, const auto& play) {
             // More changes than the engine's command ring holds, as a preset load makes.
             for (int k = 0; k < 40; ++k)
                 for (const char* id : {"drive", "tone_balance", "driveReductionScale", "onyrPass1Point0Drive"})
                     h.main(id, static_cast<float>(k % 2));
             original(h);
             play(200);
             tessaly::test::pumpFor(2);
         }},
        {"ORIGINAL with host blocks larger than prepared",
         [](HostedProcessor& h, const auto& play) {
             original(h);
             h.block *= 3;
             play(4096);
             h.block /= 3;
         }},
    };
    return list;
}

class OriginalAfterTransitions : public ::testing::TestWithParam<int>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(OriginalAfterTransitions, IsTheInputDelayedByTheReportedLatency)
{
    for (const auto& transition : transitions())
    {
        SCOPED_TRACE(transition.name);
        HostedProcessor host(GetParam());
        host.prepare(48000.0, 480);
        host.main("bypass", 0.0f); // PERSONAL
        host.run(broadband(9600, 1));
        tessaly::test::pumpFor(2);
        unsigned seed = 2;
        transition.run(host, [&](int frames) { host.run(broadband(frames, ++seed)); });
        // The switch's fade and whatever the message loop has to say.
        host.run(broadband(9600, 50));
        tessaly::test::pumpFor(2);
        host.run(broadband(4800, 51));

        const auto in = broadband(19200, 52);
        const auto out = host.run(in);
        const int delay = host.processor->getLatencySamples();
        ASSERT_GE(delay, 0);
        long differing = 0;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = static_cast<size_t>(delay); i < in[c].size(); ++i)
                differing += out[c][i] != in[c][i - static_cast<size_t>(delay)];
        EXPECT_EQ(differing, 0) << "latency " << delay << ", delay found "
                                << tessaly::test::estimatedDelay(in, out, 9600, 2 * delay + 4096);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, OriginalAfterTransitions, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param == 1 ? "Engine" : "Chain"); });
