/*
 * Runs the engine's audio entry points while parameters, commands, installs and re-initialisations
 * arrive around them, and checks that the calls neither allocate nor wait for a lock. The control
 * work of a round comes first and stays outside the counted region; the blocks after it pick up
 * what was queued. One test goes through the bridge with explicit channel pointers, another
 * through the processor's own block callbacks. The lock test uses a second thread to hold the
 * bridge's locks during the calls.
 */
#include "ProcessorFixture.h"
#include "TestEngine.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <thread>

using EngineAllocationTest = ProcessorFixture;

TEST_F(EngineAllocationTest, ProcessingAllocatesNothingAcrossChangesAndReinitialisation)
{
    auto& b = bridge();
    const auto left = testSignal(512, 0.2f);
    const auto right = testSignal(512, -0.1f);
    std::vector<float> outL(512), outR(512);
    size_t allocations = 0;
    for (int round = 0; round < 20; ++round)
    {
        // Outside the audio calls: parameter changes of every kind, commands, installs and,
        // every fifth round, a re-initialisation.
        setParameter("output", static_cast<float>(round % 10) - 5.0f);
        // The switches have periods of 3, 4 and 2 rounds, so their combination changes along the
        // run. Round 0 has all three on, round 1 all three off.
        setParameter("bypass", round % 3 == 0 ? 1.0f : 0.0f);
        setParameter("limiter_bypass", round % 4 == 0 ? 1.0f : 0.0f);
        setParameter("inputLevelingEnabled", round % 2 == 0 ? 1.0f : 0.0f);
        b.parameterChanged("postdsp_enabled", 1.0f);
        b.parameterChanged("postdsp_wet_dry", 50.0f);
        b.parameterChanged("postdsp_gain_db", static_cast<float>(round % 5));
        // Cycles through commands 0 to 3. With the argument 6, command 3 is a level 3 reset that
        // also clears the safety state.
        processor->postEngineCommand(round % 4, 6.0);
        // True in rounds 4, 9, 14 and 19. The installs below come after it, so they reach the
        // re-initialised engine.
        if (round % 5 == 4)
            reinitialise();
        std::array<double, 93> c{};
        b.setSosCoefficients(ONYR_DSP_STAGE_HEARING_CORRECTION, c, c, c, c, 48000.0, true);
        b.setFirImpulseResponse(ONYR_DSP_STAGE_POST_DSP, std::vector<float>(300, 0.01f), {}, 48000.0, 10, 0, 0, true);

        for (int block = 0; block < 50; ++block)
        {
            ASSERT_TRUE(b.beginAudioBlock());
            OnyrDspBridge::AudioScope scope{&b, true};
            const float* in[2] = {left.data(), right.data()};
            float* out[2] = {outL.data(), outR.data()};
            tessaly::test::AllocationScope counter;
            // Either entry point may be the one that takes the queued events and installs.
            if (round % 2 == 0)
                onyr_dsp_process_bypassed(b.state, in, out, 256);
            onyr_dsp_process(b.state, in, out, 512);
            if (round % 2 == 1)
                onyr_dsp_process_bypassed(b.state, in, out, 256);
            // Only a number is added here. The expectation waits until after the loops, which
            // keeps the test macros out of the counted region.
            allocations += counter.count();
        }
    }
    EXPECT_EQ(allocations, 0u);
}

// If the engine waited for one of these locks, the test would hang rather than fail, because the
// holder lets go only after the last call.
TEST_F(EngineAllocationTest, ProcessingTakesNoneOfTheBridgesLocks)
{
    auto& b = bridge();
    // Another thread holds every lock of the bridge; the engine call still completes.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        b.audioMutex.lock();
        b.installMutex.lock();
        b.spinLock.enter();
        held.store(true);
        while (!release.load())
            std::this_thread::yield();
        b.spinLock.exit();
        b.installMutex.unlock();
        b.audioMutex.unlock();
    });
    // The calls must not start before all three locks are taken, or they could pass without
    // meeting a held lock.
    while (!held.load())
        std::this_thread::yield();
    const auto in = testSignal(512, 0.2f);
    std::vector<float> outL(512), outR(512);
    const float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    for (int i = 0; i < 100; ++i)
        onyr_dsp_process(b.state, inputs, outputs, 512);
    // The calls completed and produced audio while every lock was held elsewhere.
    EXPECT_TRUE(std::all_of(outL.begin(), outL.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(std::any_of(outL.begin(), outL.end(), [](float v) { return v != 0.0f; }));
    // The checks above are EXPECT, not ASSERT, so a failure still gets here. Returning early would
    // destroy a joinable thread and terminate the program.
    release.store(true);
    holder.join();
}

TEST_F(EngineAllocationTest, PortEngineBlocksAllocateNothingOnceTheLatencyIsSettled)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    // This first block is not counted, so one-time work for settling the latency may allocate.
    processor->processBlock(buffer, midi);
    size_t allocations = 0;
    for (int block = 0; block < 100; ++block)
    {
        buffer.clear();
        tessaly::test::AllocationScope counter;
        // The host's bypass runs the engine too, every fourth block.
        if (block % 4 == 3)
            processor->processBlockBypassed(buffer, midi);
        else
            processor->processBlock(buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}
