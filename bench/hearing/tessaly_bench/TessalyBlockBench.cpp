// processBlock of the main processor with its hearing-test audio flag set, at 48 kHz stereo in
// 512-frame blocks: a 44.1 kHz stimulus sounding (so every sample is interpolated) and a 44.1 kHz
// sound-check clip playing. The counter "realtime_factor" is the audio duration of a block divided
// by the time it takes.

#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_HearingTestBlockWithStimulusAndClip(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    processor.hearingTestActive.store(true);
    auto& tessaly = *processor.models().hearingTest();

    // Ten seconds of stimulus and clip, started again whenever they end.
    auto stimulus = std::make_shared<SimpleHearingTestSampler::SampleData>();
    const int length = 44100 * 10;
    stimulus->buffer.setSize(2, length);
    for (int i = 0; i < length; ++i)
    {
        stimulus->buffer.setSample(0, i, 0.25f * std::sin(0.05f * static_cast<float>(i % 10000)));
        stimulus->buffer.setSample(1, i, 0.25f * std::cos(0.03f * static_cast<float>(i % 10000)));
    }
    stimulus->displayName = "1000Hz Right";
    stimulus->sourceSampleRate = 44100.0;
    tessaly.sampler.storeSample(5, stimulus);
    tessaly.currentDb.store(80.0f);
    tessaly.currentMaximumOutput.store(100.0f);
    tessaly.queueNoteOn(5);

    juce::AudioBuffer<float> clipAudio(2, 44100 * 10);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < clipAudio.getNumSamples(); ++i)
            clipAudio.setSample(ch, i, 0.1f * std::sin(0.01f * static_cast<float>(i % 20000)));
    auto clip = std::make_shared<TessalyAudioPlayer::Clip>();
    clip->buffer = std::make_shared<const juce::AudioBuffer<float>>(std::move(clipAudio));
    clip->sampleRate = 44100.0;
    tessaly.soundCheckPlayer.clip.store(clip);
    tessaly.soundCheckPlayer.restartRequested.store(true);
    tessaly.soundCheckPlayer.playing.store(true);

    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    auto& player = tessaly.soundCheckPlayer;
    for (auto _ : state)
    {
        if (!tessaly.sampler.voiceActive.load())
            tessaly.queueNoteOn(5);
        if (!player.playing.load())
        {
            player.restartRequested.store(true);
            player.playing.store(true);
        }
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    const double secondsPerBlock = block / rate;
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * secondsPerBlock, benchmark::Counter::kIsRate);
    processor.releaseResources();
}
} // namespace

BENCHMARK(BM_HearingTestBlockWithStimulusAndClip)->Unit(benchmark::kMicrosecond);
