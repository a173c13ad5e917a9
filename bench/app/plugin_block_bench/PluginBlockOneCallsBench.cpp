// The built plug-in in a JUCE host, prepared for one frame and called one frame at a time with
// 48 or 192 kHz stereo noise at defaults, for the calls that take longer than their frame's
// duration. As bench/processor/processor_bench/BlockOneCallsBench.cpp measures the processor:
// five rounds, each a fresh instance given the same noise after the same start, timed over three
// seconds of audio per call on the monotonic clock in groups whose thread-CPU time equals their
// wall time (tests/support/CallTimes.h); the least of a call's five times is its work:
// work_over_budget_percent, work_worst_us, work_median_us, work_mean_us, and the heaviest periodic call
// (work_period in calls, work_period_peak over the median call); over_budget_percent, worst_us
// and mean_us (thread-CPU time per call) as one round measures them, the median of the five.
//
//   xvfb-run -a build/bench/app/tessaly_plugin_block_bench --benchmark_filter=PluginBlockOneCalls
//   TESSALY_VST3_BUNDLE=<other build>/bin/TessalyAAX.vst3 xvfb-run -a build/bench/app/...

#include "tests/support/CallTimes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int rounds = 5;

juce::File bundle()
{
    if (const char* other = std::getenv("TESSALY_VST3_BUNDLE"))
        return juce::File(other);
    return juce::File(TESSALY_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void PluginBlockOneCalls(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const auto home = juce::File::createTempFile("tessaly-block-one-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("TESSALY_API_BASE_URL", "http://127.0.0.1:9/", 1);
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile(found, bundle().getFullPathName());
    if (found.isEmpty())
    {
        state.SkipWithError("the bundle is not found");
        home.deleteRecursively();
        return;
    }

    // Two seconds of fixed noise, read on frame by frame.
    const int frames = 2 * static_cast<int>(rate);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.7f, 0.7f);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        left[static_cast<size_t>(i)] = uniform(random);
        right[static_cast<size_t>(i)] = uniform(random);
    }

    std::vector<std::vector<double>> perCall(rounds);
    std::vector<double> overBudget, worst, mean;
    for (auto _ : state)
        for (auto& round : perCall)
        {
            juce::String error;
            auto instance = formats.createPluginInstance(*found[0], rate, 1, error);
            if (instance == nullptr)
            {
                state.SkipWithError(error.toRawUTF8());
                break;
            }
            instance->setPlayConfigDetails(2, 2, rate, 1);
            instance->prepareToPlay(rate, 1);
            juce::AudioBuffer<float> buffer(2, 1);
            juce::MidiBuffer midi;
            int64_t played = 0;
            auto call = [&](int64_t) {
                const auto at = static_cast<size_t>(played++ % frames);
                buffer.setSample(0, 0, left[at]);
                buffer.setSample(1, 0, right[at]);
                instance->processBlock(buffer, midi);
                benchmark::DoNotOptimize(buffer.getReadPointer(0));
            };
            // The first call asks for the designs; they arrive while nothing plays, and the
            // next calls take them over at the same call in every round.
            call(0);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            for (int64_t i = 0; i < static_cast<int64_t>(rate); ++i)
                call(i);
            tessaly::test::CallTimes times(1.0e6 / rate);
            times.run(3 * static_cast<int64_t>(rate), call, &round);
            overBudget.push_back(times.overBudgetPercent());
            worst.push_back(times.worstUs());
            mean.push_back(times.meanUs());
            instance->releaseResources();
        }
    const auto work = tessaly::test::summarise(tessaly::test::leastOf(perCall), 1.0e6 / rate);
    state.counters["work_over_budget_percent"] = work.overBudgetPercent;
    state.counters["work_worst_us"] = work.worstUs;
    state.counters["work_median_us"] = work.medianUs;
    state.counters["work_mean_us"] = work.meanUs;
    state.counters["work_period"] = static_cast<double>(work.period);
    state.counters["work_period_peak"] = work.periodPeakOverMedian;
    state.counters["over_budget_percent"] = medianOf(overBudget);
    state.counters["worst_us"] = medianOf(worst);
    state.counters["mean_us"] = medianOf(mean);
    home.deleteRecursively();
}
} // namespace

BENCHMARK(PluginBlockOneCalls)->ArgName("rate")->Arg(48000)->Arg(192000)->Iterations(1)->Unit(benchmark::kSecond);
