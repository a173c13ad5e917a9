// What one parameter change costs the thread that makes it when that thread is the audio thread (a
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

#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

juce::AudioProcessorValueTreeState* treeOfColumn(ONYRLimiterAudioProcessor& processor, int32_t column)
{
    switch (column)
    {
        case ONYR_TREE_MAIN: return &processor.getMainTree();
        case ONYR_TREE_HEARING_CORRECTION: return processor.getConvolutionTree();
        case ONYR_TREE_CROSSFEED: return processor.getCrossfeedTree();
        default: return processor.getPostDSPTree();
    }
}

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
    auto* tree = treeOfColumn(processor, onyr_param_table[row].tree);
    auto* parameter = tree != nullptr ? tree->getParameter(onyr_param_table[row].identifier) : nullptr;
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
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);
