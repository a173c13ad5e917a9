#include "ProcessorFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// One thread changes parameters while another processes blocks. Every value changed before a
// block starts is in the engine when that block runs, values never go backwards, and a full ring
// stops the engine until the message thread re-initialises it.
using BridgeConcurrencyTest = ProcessorFixture;

TEST_F(BridgeConcurrencyTest, ChangesReachTheEngineInOrderWhileBlocksRun)
{
    auto& b = bridge();
    processor->prepareToPlay(48000.0, 64);
    constexpr int kParams = 6;
    const char* ids[kParams] = {"output", "input", "inMaxGainDb", "drive", "threshold", "inMinGainDb"};
    int rows[kParams];
    std::atomic<float> lastSent[kParams];
    for (int k = 0; k < kParams; ++k)
    {
        rows[k] = onyr_param_find(ids[k]);
        auto* parameter = processor->getMainTree().getParameter(ids[k]);
        setParameter(ids[k], parameter->getNormalisableRange().start);
        lastSent[k].store(parameter->getNormalisableRange().start);
    }

    std::atomic<bool> producerDone{false};
    std::atomic<bool> audioDone{false};
    std::atomic<int> failures{0};
    std::atomic<int> engineBlocks{0};
    std::atomic<int> overflowsSeen{0};
    std::atomic<int> overflowReports{0};
    std::atomic<int> sentCount{0};
    std::atomic<bool> stalled{false};
    b.overflowCallback = [&] { overflowReports.fetch_add(1); };

    // Every parameter ramps up through its whole range on the 0.01 grid, interleaved.
    std::thread producer([&] {
        for (int step = 1; step <= 4000; ++step)
        {
            // Most of the changes are sent while the consumer stalls, however the two threads are
            // scheduled (a busy machine may run this one to its end before the consumer's third
            // block): more are then queued than the ring holds.
            if (step == 100)
                while (!stalled.load() && !audioDone.load())
                    std::this_thread::yield();
            for (int k = 0; k < kParams; ++k)
            {
                auto* parameter = processor->getMainTree().getParameter(ids[k]);
                const auto& range = parameter->getNormalisableRange();
                const float value = std::min(range.end, range.start + 0.01f * static_cast<float>(step));
                const float before = lastSent[k].load();
                parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
                lastSent[k].store(parameter->convertFrom0to1(parameter->getValue()));
                if (lastSent[k].load() != before)
                    sentCount.fetch_add(1);
            }
        }
        producerDone.store(true);
    });

    std::thread audio([&] {
        double previous[kParams];
        for (auto& p : previous)
            p = -1.0e9;
        bool paused = false;
        std::vector<float> left(64, 0.0f);
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        while (!producerDone.load() || engineBlocks.load() < 50)
        {
            // Once, stall the consumer until more changes are queued than the ring holds: until
            // the ring has overflowed.
            if (!paused && engineBlocks.load() == 2)
            {
                paused = true;
                stalled.store(true);
                while (overflowReports.load() == 0 && !producerDone.load())
                    std::this_thread::yield();
            }
            float sentBefore[kParams];
            for (int k = 0; k < kParams; ++k)
                sentBefore[k] = lastSent[k].load();
            buffer.clear();
            if (!b.beginAudioBlock())
            {
                if (b.overflowed.load())
                    overflowsSeen.fetch_add(1);
                std::this_thread::yield();
                continue;
            }
            OnyrDspBridge::AudioScope scope{&b, true};
            const float* in[2] = {buffer.getReadPointer(0), buffer.getReadPointer(1)};
            float* out[2] = {b.scratchLeft.data(), b.scratchRight.data()};
            onyr_dsp_process(b.state, in, out, 64);
            engineBlocks.fetch_add(1);
            for (int k = 0; k < kParams; ++k)
            {
                const double current = b.state->currentValues[rows[k]];
                // In order: a row never moves back to an older value.
                if (current < previous[k])
                    failures.fetch_add(1);
                // In this block: everything sent before the block began has been applied, unless
                // a busy lock deferred it to the full re-send of a later block.
                if (current < sentBefore[k] - 1e-4 && !b.resyncRequested.load())
                    failures.fetch_add(1);
                previous[k] = current;
            }
            // A slow consumer, so that the producer fills the ring now and then.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        audioDone.store(true);
    });

    // The message thread's part: re-initialise after an overflow, until the audio thread is done
    // (an overflow near the producer's end must still be handled, or no block could begin).
    while (!audioDone.load())
    {
        if (b.overflowed.load())
            processor->handleAsyncUpdate();
        std::this_thread::yield();
    }
    audio.join();
    producer.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(engineBlocks.load(), 50);
    EXPECT_GT(overflowReports.load(), 0);
    for (int k = 0; k < kParams; ++k)
    {
        if (b.overflowed.load())
            processor->handleAsyncUpdate();
        ASSERT_TRUE(b.beginAudioBlock());
        OnyrDspBridge::AudioScope scope{&b, true};
        std::vector<float> zeros(64, 0.0f);
        const float* in[2] = {zeros.data(), zeros.data()};
        float* out[2] = {b.scratchLeft.data(), b.scratchRight.data()};
        onyr_dsp_process(b.state, in, out, 64);
        EXPECT_NEAR(b.state->currentValues[rows[k]], lastSent[k].load(), 1e-4) << ids[k];
    }
    std::printf("engine blocks %d, overflows %d, blocks refused after an overflow %d\n", engineBlocks.load(),
                overflowReports.load(), overflowsSeen.load());
}

TEST_F(BridgeConcurrencyTest, AFullRingIsReportedOnceAndNothingIsAppliedOutOfOrder)
{
    auto& b = bridge();
    std::atomic<int> callbacks{0};
    b.overflowCallback = [&] { callbacks.fetch_add(1); };
    std::thread producer([&] {
        for (int i = 0; i < ONYR_DSP_RING_SIZE + 100; ++i)
            b.parameterChanged("drive", static_cast<float>(i % 2000) * 0.01f);
    });
    producer.join();
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_TRUE(b.overflowed.load());
    EXPECT_FALSE(b.beginAudioBlock());
    // Nothing of the overflowed ring is applied: the re-initialised engine starts from the tree.
    setParameter("drive", 3.0f);
    processor->handleAsyncUpdate();
    ASSERT_TRUE(b.beginAudioBlock());
    {
        OnyrDspBridge::AudioScope scope{&b, true};
        std::vector<float> zeros(64, 0.0f);
        const float* in[2] = {zeros.data(), zeros.data()};
        float* out[2] = {b.scratchLeft.data(), b.scratchRight.data()};
        onyr_dsp_process(b.state, in, out, 64);
    }
    EXPECT_DOUBLE_EQ(b.state->currentValues[ONYR_PARAM_drive], 3.0);
}
