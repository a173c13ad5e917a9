// processBlock of the music player at 48 kHz stereo in 512-frame blocks, from a looping 48 kHz
// file and from a 96 kHz one (converted to 48 kHz). The read-ahead is kept warm: before a block
// whose frames are not decoded yet, the clock stops until they are. The counter
// "realtime_factor" is the audio duration of a block divided by the time it takes;
// "warm_waits" counts the blocks that had to wait for the reading thread.

#include "processor/player/AudioPlayerProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
juce::File writeLoop(double rate)
{
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("tessaly_player_bench_" + juce::String((int) rate) + ".wav");
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 2, 24, {}, 0));
    stream.release();
    const int frames = (int) (2.0 * rate);
    juce::AudioBuffer<float> tone(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            tone.setSample(
                ch, i, 0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * (ch + 1) * i / rate));
    writer->writeFromAudioSampleBuffer(tone, 0, frames);
    return file;
}

void runPlayerBlocks(benchmark::State& state, double fileRate)
{
    constexpr double deviceRate = 48000.0;
    constexpr int block = 512;
    const auto file = writeLoop(fileRate);
    MacSecurityScopedBookmarks bookmarks(std::make_shared<PathBookmarkPlatform>());
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(deviceRate, block);
    if (!player.loadAudioFile(file))
    {
        state.SkipWithError("the file did not load");
        return;
    }
    player.setLooping(true);
    player.startPlayback();

    const auto needed = (juce::int64)(block * fileRate / deviceRate) + 64;
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    juce::int64 waits = 0;
    for (auto _ : state)
    {
        if (player.getReadyFrames() < needed)
        {
            state.PauseTiming();
            ++waits;
            while (player.getReadyFrames() < needed)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            state.ResumeTiming();
        }
        player.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block / deviceRate, benchmark::Counter::kIsRate);
    state.counters["warm_waits"] = static_cast<double>(waits);
    state.counters["lock_misses"] = static_cast<double>(player.getMetricsSnapshot().lockMisses);
    player.releaseResources();
    file.deleteFile();
}

void BM_PlayerBlock48kFile(benchmark::State& state)
{
    runPlayerBlocks(state, 48000.0);
}

void BM_PlayerBlock96kFile(benchmark::State& state)
{
    runPlayerBlocks(state, 96000.0);
}
} // namespace

BENCHMARK(BM_PlayerBlock48kFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerBlock96kFile)->Unit(benchmark::kMicrosecond);
