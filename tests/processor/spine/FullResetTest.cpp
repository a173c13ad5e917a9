// A full reset ("reset_level" Full) asked for while audio runs: everything is prepared again on the
// message thread while the audio thread only holds still (silent, allocating, freeing and waiting
// for nothing), and ORIGINAL is the input delayed by the reported latency, bit for bit, after it.

#include "HostedProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace spinetest;

namespace
{
/** Frames from `from` on where the output is not the input delayed by the reported latency. */
long notTheDelayedInput(const HostedProcessor& host, const Signal& in, const Signal& out, int from)
{
    const int delay = host.processor->getLatencySamples();
    long differing = 0;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = static_cast<size_t>(from); i < in[c].size(); ++i)
            differing += out[c][i] != in[c][i - static_cast<size_t>(delay)];
    return differing;
}

/** Allocations and frees of `blocks` blocks of the prepared size, the buffers made beforehand. */
std::pair<size_t, size_t> blockAllocations(HostedProcessor& host, int blocks)
{
    const auto in = broadband(host.block, 21);
    juce::AudioBuffer<float> buffer(2, host.block);
    size_t allocations = 0, frees = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, in[static_cast<size_t>(c)].data(), host.block);
        tessaly::test::AllocationScope scope;
        host.processor->processBlock(buffer, host.midi);
        allocations += scope.count();
        frees += scope.frees();
    }
    return {allocations, frees};
}

class FullReset : public ::testing::TestWithParam<int>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(FullReset, IsPreparedOnTheMessageThreadWhileTheAudioThreadAllocatesNothing)
{
    HostedProcessor host(GetParam());
    host.prepare(48000.0, 512);
    host.main("bypass", 1.0f); // ORIGINAL
    host.run(broadband(9600, 3));
    tessaly::test::pumpFor(2);
    host.run(broadband(2048, 4));

    // "tone" asks for a reset at the chosen level; blocks run before the message loop does.
    host.main("reset_level", 3.0f);
    for (const float tone : {1.0f, 0.0f})
    {
        SCOPED_TRACE("tone " + std::to_string(tone));
        host.main("tone", tone);
        const auto [allocated, freed] = blockAllocations(host, 8);
        EXPECT_EQ(allocated, 0u) << "blocks after the request allocate nothing";
        EXPECT_EQ(freed, 0u) << "nor free anything";
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !host.processor->fullResetWanted.load(); }));
        EXPECT_FALSE(host.processor->audioHeldForReset.load()) << "the audio thread goes on once prepared";
        const auto after = blockAllocations(host, 8);
        EXPECT_EQ(after.first, 0u) << "nor do the blocks after the preparation";
        EXPECT_EQ(after.second, 0u);
        tessaly::test::pumpFor(2);
        const auto in = broadband(9600, 7);
        const auto out = host.run(in);
        EXPECT_EQ(notTheDelayedInput(host, in, out, 4800), 0) << "ORIGINAL is the input after the reset";
    }
}

TEST_P(FullReset, HoldsTheAudioThreadOnlyWhileItPrepares)
{
    // Audio on a thread of its own, as a device runs it, while the message thread serves resets.
    HostedProcessor host(GetParam());
    host.prepare(48000.0, 256);
    host.main("bypass", 1.0f);
    host.main("reset_level", 3.0f);
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0}, unheld{0};
    std::thread audio([&] {
        const auto in = broadband(256, 11);
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        while (!stop.load())
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, in[static_cast<size_t>(c)].data(), 256);
            host.processor->processBlock(buffer, midi);
            blocks.fetch_add(1);
            unheld += buffer.getMagnitude(0, 0, 256) > 0.0f;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int k = 0; k < 6; ++k)
    {
        host.main("tone", static_cast<float>(k % 2));
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !host.processor->fullResetWanted.load(); }));
        const long before = blocks.load();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return blocks.load() > before + 8; }));
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(unheld.load(), 0) << "the audio thread sounds again after each reset";

    // Back on this thread: ORIGINAL is the input, delayed by the reported latency.
    tessaly::test::pumpFor(2);
    host.run(broadband(9600, 12));
    const auto in = broadband(9600, 13);
    const auto out = host.run(in);
    EXPECT_EQ(notTheDelayedInput(host, in, out, 2400), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, FullReset, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param == 1 ? "Engine" : "Chain"); });
