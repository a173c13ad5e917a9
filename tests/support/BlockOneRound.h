#pragma once
// One round of the block-1 benchmarks of the processor and of the hosted plug-in: a processor
// prepared for one frame, called one frame at a time with the fixed noise of NoiseFrames, timed
// as CallTimes says; and the same calls counted, for instruction counts.

#include "tests/support/CallTimes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>

namespace tessaly::test
{
/** One of the calls measured (out of line, so that a profiler can count exactly these:
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='tessaly::test::measuredBlockOneCall*'). */
__attribute__((noinline)) inline void measuredBlockOneCall(juce::AudioProcessor& processor,
                                                           juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processor.processBlock(buffer, midi);
}

/** The first call asks for the designs; they arrive during two seconds in which nothing plays,
    and the calls of the second of audio after take them over at the same call in every round;
    then three seconds of audio are timed into `rounds`, or with `countedCalls` above 0 that many
    calls are run untimed, for a profiler to count, and the bits of their output go into
    `digest` (FNV-1a), so that two builds can be shown to give the same samples. `settle` runs
    after the pause and after that second (the processor's benchmark handles the posted messages
    there); `afterCall` runs after every call (to keep an analysis going). */
inline void timeBlockOneRound(juce::AudioProcessor& processor, double rate, CallRounds& rounds,
                              const std::function<void()>& settle = {}, const std::function<void()>& afterCall = {},
                              int64_t countedCalls = 0, uint32_t* digest = nullptr)
{
    NoiseFrames noise(rate);
    juce::AudioBuffer<float> buffer(2, 1);
    juce::MidiBuffer midi;
    auto play = [&](bool measured) {
        const auto [left, right] = noise.next();
        buffer.setSample(0, 0, left);
        buffer.setSample(1, 0, right);
        if (measured)
            measuredBlockOneCall(processor, buffer, midi);
        else
            processor.processBlock(buffer, midi);
        if (afterCall)
            afterCall();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    };
    play(false);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (settle)
        settle();
    for (int64_t i = 0; i < static_cast<int64_t>(rate); ++i)
        play(false);
    if (settle)
        settle();
    auto call = [&](int64_t) { play(true); };
    if (countedCalls > 0)
    {
        uint32_t hash = 2166136261u;
        for (int64_t i = 0; i < countedCalls; ++i)
        {
            call(i);
            for (int c = 0; c < 2; ++c)
            {
                uint32_t bits = 0;
                const float sample = buffer.getSample(c, 0);
                std::memcpy(&bits, &sample, sizeof bits);
                hash = (hash ^ bits) * 16777619u;
            }
        }
        if (digest != nullptr)
            *digest = hash;
        return;
    }
    CallTimes times(1.0e6 / rate);
    times.run(3 * static_cast<int64_t>(rate), call, &rounds.next());
    rounds.add(times);
}
} // namespace tessaly::test
