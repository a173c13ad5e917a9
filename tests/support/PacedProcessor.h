#pragma once
// The whole processor with an audio thread of its own, paced as a device paces it (48 kHz, blocks
// of 512 frames of noise, one every block's length of wall time, at normal priority), the calling
// thread being its message thread: for measuring how soon what a listener chose is in force.

#include "processor/ConvolutionProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "services/presets/PresetService.h"
#include "tests/support/DesignsInForce.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tessaly::test
{
class PacedProcessor
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;
    using Clock = std::chrono::steady_clock;

    /** path: 1 the engine, 0 the in-processor chain. */
    explicit PacedProcessor(int path)
    {
        processor->getMainTree().state.setProperty("core_engine", path, nullptr);
        processor->syncCoreEngineFromState();
        processor->setRateAndBufferSizeDetails(kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
        audio = std::thread([this] { play(); });
    }

    ~PacedProcessor()
    {
        stop.store(true);
        audio.join();
        processor->releaseResources();
        processor.reset();
        pumpFor(20);
    }

    PacedProcessor(const PacedProcessor&) = delete;
    PacedProcessor& operator=(const PacedProcessor&) = delete;

    /** The hearing correction's designs asked for so far. */
    uint64_t correctionDesignsAskedFor() const { return processor->getConvolutionProcessor()->submittedGeneration(); }

    /** Loads a full preset file as the preset browser does; its error, empty when it loaded. */
    juce::String loadPreset(const juce::File& file)
    {
        auto* p = processor.get();
        const auto loaded = PresetService::loadQuozFullPreset(file, p->getMainTree(), p->getConvolutionTree(), *p,
                                                              p->getCrossfeedTree());
        return loaded.success ? juce::String() : loaded.errorMessage;
    }

    /** Writes a hearing-correction parameter as a host or a view would. */
    void setCorrection(const char* id, float plain)
    {
        auto* parameter = processor->getConvolutionTree()->getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
    }

    /** Seconds from `from` until the correction installed a design asked for after `after` and
        every design is in force where the processor runs it (the message loop pumped meanwhile);
        negative after 120 s. */
    double secondsUntilInForce(uint64_t after, Clock::time_point from)
    {
        auto* correction = processor->getConvolutionProcessor();
        const auto deadline = from + std::chrono::seconds(120);
        while (Clock::now() < deadline)
        {
            for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            {
            }
            if (correction->submittedGeneration() > after
                && correction->installedGeneration() == correction->submittedGeneration()
                && designsInForce(*processor, runsOnTheEngine(*processor)))
                return std::chrono::duration<double>(Clock::now() - from).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1.0;
    }

private:
    void play()
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        uint32_t noise = 1;
        const auto period = std::chrono::nanoseconds(static_cast<long long>(1.0e9 * kBlock / kRate));
        auto next = Clock::now();
        while (!stop.load(std::memory_order_relaxed))
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    buffer.setSample(c, i, 0.1f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f));
                }
            processor->processBlock(buffer, midi);
            next += period;
            if (next < Clock::now() - period)
                next = Clock::now(); // late: no burst to catch up
            std::this_thread::sleep_until(next);
        }
    }

    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    std::atomic<bool> stop{false};
    std::thread audio;
};
} // namespace tessaly::test
