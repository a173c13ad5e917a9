// processBlock of the audio processor at 48 kHz stereo in 512-frame blocks. The counter
// "realtime_factor" is the audio duration of a block divided by the time it takes.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace
{

/** Plays blocks of `block` frames of fixed stereo noise through the processor for each iteration,
    reading on through `frames` of noise and starting again within the first `window` frames. */
void playNoise(benchmark::State& state, ONYRLimiterAudioProcessor& processor, int block, int frames, int window)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.7f, 0.7f);
    juce::AudioBuffer<float> source(2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample(c, i, uniform(random));
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    int offset = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, source, c, offset, block);
        offset = (offset + block) % window;
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
}

void runProcessorBlocks(benchmark::State& state, int coreEngine, bool leveling = false)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    processor.models().state.set(StateKeys::coreEngine, coreEngine);
    if (leveling)
        if (auto* parameter = processor.models().parameters.parameter(Param::inputLevelingEnabled))
            parameter->setValueNotifyingHost(1.0f); // the adaptive-drive lanes analyse beside the chain
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);

    playNoise(state, processor, block, block * 64, block * 64);
    const double secondsPerBlock = block / rate;
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * secondsPerBlock, benchmark::Counter::kIsRate);
    processor.releaseResources();
}

void BM_ProcessBlockEngine(benchmark::State& state)
{
    runProcessorBlocks(state, 1);
}

void BM_ProcessBlockInProcessorChain(benchmark::State& state)
{
    runProcessorBlocks(state, 0);
}

void BM_ProcessBlockEngineWithAdaptiveAnalysis(benchmark::State& state)
{
    runProcessorBlocks(state, 1, true);
}

void BM_ProcessBlockInProcessorChainWithAdaptiveAnalysis(benchmark::State& state)
{
    runProcessorBlocks(state, 0, true);
}

/** The processor at defaults over calls of state.range(0) samples, on the path state.range(1)
    selects, prepared for `prepared` samples. The counter "realtime_factor" is the audio duration of
    the calls over the thread's CPU time for them. */
void runSmallBlocks(benchmark::State& state, int prepared)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    processor.models().state.set(StateKeys::coreEngine, static_cast<int>(state.range(1)));
    constexpr double rate = 48000.0;
    const int block = static_cast<int>(state.range(0));
    processor.setRateAndBufferSizeDetails(rate, prepared);
    processor.prepareToPlay(rate, prepared);

    playNoise(state, processor, block, 48000, 48000 - prepared);
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block / rate, benchmark::Counter::kIsRate);
    processor.releaseResources();
}

/** A host that splits its blocks (at automation points, or running blocks of a few samples)
    after preparing for 512. */
void BM_ProcessSmallBlocks(benchmark::State& state)
{
    runSmallBlocks(state, 512);
}

/** A host that prepares for the blocks it runs: the cost per sample should follow the work, not
    the block size. */
void BM_ProcessPreparedBlocks(benchmark::State& state)
{
    runSmallBlocks(state, static_cast<int>(state.range(0)));
}

} // namespace

BENCHMARK(BM_ProcessPreparedBlocks)
    ->ArgNames({"block", "engine"})
    ->ArgsProduct({{1, 32, 512}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessSmallBlocks)
    ->ArgNames({"block", "engine"})
    ->ArgsProduct({{1, 8, 32, 64, 512}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessBlockEngine)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessBlockInProcessorChain)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessBlockEngineWithAdaptiveAnalysis)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessBlockInProcessorChainWithAdaptiveAnalysis)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- What one parameter change costs the thread that makes it when that thread is the audio thread (a
// host automating a parameter): every listener of the parameter's tree, the processor, its
// parameter snapshot, the engine's bridge and the stages, runs on it. The processor is prepared and
// its engine live; a thread of its own stands for the host's audio thread. Each iteration moves
// the parameter of one row 64 times between two values on that thread, timed there with
// steady_clock (wall time); the iteration's time is the mean of one change. Between iterations,
// outside the timing, the audio thread plays one block (the engine drains its ring) and the
// message thread runs what the changes posted.
//
// Row 0 is the first of the table ("input"), row 265 a point of a drive-reduction table, row 529
// the last (a switch of the post-DSP EQ).

namespace juce
{
// JUCE's Linux message loop step (juce_Messaging_linux.cpp): one message, or none waiting.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** A thread that runs one job at a time for the benchmark's thread and waits for it. */
class AudioThread
{
public:
    AudioThread()
        : worker([this] {
              std::unique_lock<std::mutex> lock(mutex);
              for (;;)
              {
                  wake.wait(lock, [this] { return job != nullptr || stopping; });
                  if (stopping)
                      return;
                  job();
                  job = nullptr;
                  done.notify_all();
              }
          })
    {
    }
    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }
    void run(std::function<void()> work)
    {
        std::unique_lock<std::mutex> lock(mutex);
        job = std::move(work);
        wake.notify_all();
        done.wait(lock, [this] { return job == nullptr; });
    }

private:
    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<void()> job;
    bool stopping = false;
    std::thread worker;
};

void BM_ParameterChangeOnTheAudioThread(benchmark::State& state)
{
    const auto row = static_cast<int32_t>(state.range(0));
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int changes = 64;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    auto* parameter = processor.models().parameters.parameter(ParamId::ofRow(static_cast<onyr_param_id>(row)));
    if (parameter == nullptr)
    {
        state.SkipWithError("the row has no parameter");
        return;
    }
    const float from = parameter->getValue();
    const float to = from < 0.5f ? 1.0f : 0.0f;

    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    AudioThread audio;
    const auto playBlock = [&] {
        buffer.clear();
        processor.processBlock(buffer, midi);
    };
    for (int i = 0; i < 4; ++i)
        audio.run(playBlock);

    for (auto _ : state)
    {
        double seconds = 0.0;
        audio.run([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < changes; ++i)
                parameter->setValueNotifyingHost((i & 1) == 0 ? to : from);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            playBlock();
        });
        state.SetIterationTime(seconds / changes);
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }
    processor.releaseResources();
}

} // namespace

BENCHMARK(BM_ParameterChangeOnTheAudioThread)
    ->ArgName("row")
    ->Arg(0)
    ->Arg(265)
    ->Arg(529)
    ->UseManualTime()
    ->Iterations(2000) // the manual time is the changes' alone: a count of its own keeps the run short
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);
