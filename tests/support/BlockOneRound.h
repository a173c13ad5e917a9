#pragma once
// One round of the block-1 benchmarks of the processor and of the hosted plug-in: a processor
// prepared for one frame, called one frame at a time with the fixed noise of NoiseFrames, timed
// as CallTimes says.

#include "tests/support/CallTimes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tessaly::test
{
/** The first call asks for the designs; they arrive during two seconds in which nothing plays,
    and the calls of the second of audio after take them over at the same call in every round;
    then three seconds of audio are timed into `rounds`. `settle` runs after the pause and after
    that second (the processor's benchmark handles the posted messages there). */
inline void timeBlockOneRound(juce::AudioProcessor& processor, double rate, CallRounds& rounds,
                              const std::function<void()>& settle = {})
{
    NoiseFrames noise(rate);
    juce::AudioBuffer<float> buffer(2, 1);
    juce::MidiBuffer midi;
    auto call = [&](int64_t) {
        const auto [left, right] = noise.next();
        buffer.setSample(0, 0, left);
        buffer.setSample(1, 0, right);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    };
    call(0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (settle)
        settle();
    for (int64_t i = 0; i < static_cast<int64_t>(rate); ++i)
        call(i);
    if (settle)
        settle();
    CallTimes times(1.0e6 / rate);
    times.run(3 * static_cast<int64_t>(rate), call, &rounds.next());
    rounds.add(times);
}
} // namespace tessaly::test
