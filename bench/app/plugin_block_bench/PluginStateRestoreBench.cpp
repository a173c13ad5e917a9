// The built plug-in in a JUCE host of its own, in wall time: a saved state restored (a project's or
// a preset's recall: the host calls setStateInformation on its message thread) while the host's
// audio thread plays blocks paced in real time at normal priority (48 kHz, 512 frames, noise at
// -20 dBFS). Two states take turns, the defaults and one with every hearing-correction band,
// band count and M/S parameter moved, so that each restore asks for designs of its own; between
// restores a second of the message loop lets the designs and the posted work settle. What is
// timed is each restore's call, on the monotonic clock, from the host's side.
//
// Counters: restore_ms (the median of the eight restores, also the manual time), restore_min_ms,
// restore_max_ms. Run it quietly and beside busy loops on the cores it may use, five times for
// the median, with this build's bundle and another's:
//
//   taskset -c 12-14 xvfb-run -a build/bench/app/tessaly_plugin_block_bench --benchmark_filter=PluginStateRestore
//   /work/shared/tools/beside-busy-loops -n 2 12,13,14 -- xvfb-run -a build/bench/app/... (same filter)
//   TESSALY_VST3_BUNDLE=<other build>/bin/TessalyAAX.vst3 ...
//
// TESSALY_RESTORE_RATE and TESSALY_RESTORE_BLOCK: another rate or block size.
//
// PluginFirstDesign: beside an instance playing as above, the host makes a second one and
// prepares it at 192 kHz (its first designs made and installed before it returns), three times;
// the wall time of each making, its median as the manual time and "made_ms".

#include "tests/support/HostedAutomation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
void pumpFor(std::chrono::milliseconds length)
{
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/** An instance of the bundle prepared at the rate and block, played by the host's audio thread
    from its making to its end; without an instance (error says why) nothing plays. */
class PlayedInstance
{
public:
    PlayedInstance(tessaly::test::PluginHost& host, double rate, int block, juce::String& error)
        : instance(tessaly::test::loadPreparedBundle(host.formats, tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY),
                                                     rate, block, error))
    {
        if (instance != nullptr)
            audio = std::thread([this, rate, block] {
                tessaly::test::HostedAudio hosted(*instance, rate, block);
                while (!stop.load(std::memory_order_relaxed))
                    hosted.play();
            });
    }
    ~PlayedInstance()
    {
        stop.store(true);
        if (audio.joinable())
            audio.join();
        if (instance != nullptr)
            instance->releaseResources();
    }
    PlayedInstance(const PlayedInstance&) = delete;
    PlayedInstance& operator=(const PlayedInstance&) = delete;

    std::unique_ptr<juce::AudioPluginInstance> instance;

private:
    std::atomic<bool> stop{false};
    std::thread audio;
};

bool movedInTheSecondState(const juce::String& name)
{
    return name.startsWith("NumBand") || name.startsWith("CvBandFreq") || name.startsWith("BandParam")
           || name == "MS Blend" || name == "MS Angle";
}

void PluginStateRestore(benchmark::State& state)
{
    const double rate =
        std::getenv("TESSALY_RESTORE_RATE") != nullptr ? std::atof(std::getenv("TESSALY_RESTORE_RATE")) : 48000.0;
    const int block =
        std::getenv("TESSALY_RESTORE_BLOCK") != nullptr ? std::atoi(std::getenv("TESSALY_RESTORE_BLOCK")) : 512;
    constexpr int restores = 8;
    for (auto _ : state)
    {
        tessaly::test::PluginHost host;
        juce::String error;
        PlayedInstance played(host, rate, block, error);
        if (played.instance == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        auto& instance = played.instance;
        pumpFor(std::chrono::milliseconds(1000)); // the defaults' designs in force

        juce::MemoryBlock defaults, moved;
        instance->getStateInformation(defaults);
        for (auto* parameter : instance->getParameters())
            if (movedInTheSecondState(parameter->getName(128)))
                parameter->setValueNotifyingHost(0.5f * parameter->getValue() + 0.35f);
        pumpFor(std::chrono::milliseconds(1000));
        instance->getStateInformation(moved);

        std::vector<double> ms;
        for (int i = 0; i < restores; ++i)
        {
            const auto& blob = i % 2 == 0 ? defaults : moved;
            const auto start = std::chrono::steady_clock::now();
            instance->setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            pumpFor(std::chrono::milliseconds(1000));
        }

        std::sort(ms.begin(), ms.end());
        const double median = 0.5 * (ms[restores / 2 - 1] + ms[restores / 2]);
        state.SetIterationTime(median / 1000.0);
        state.counters["restore_ms"] = median;
        state.counters["restore_min_ms"] = ms.front();
        state.counters["restore_max_ms"] = ms.back();
    }
}
void PluginFirstDesign(benchmark::State& state)
{
    constexpr double rate = 48000.0, madeRate = 192000.0;
    constexpr int block = 512, made = 3;
    for (auto _ : state)
    {
        tessaly::test::PluginHost host;
        juce::String error;
        PlayedInstance playing(host, rate, block, error);
        pumpFor(std::chrono::milliseconds(1000));
        std::vector<double> ms;
        for (int i = 0; i < made && playing.instance != nullptr && error.isEmpty(); ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            auto instance = tessaly::test::loadPreparedBundle(
                host.formats, tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY), madeRate, block, error);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            pumpFor(std::chrono::milliseconds(500));
            if (instance != nullptr)
                instance->releaseResources();
        }
        if (playing.instance == nullptr || error.isNotEmpty())
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(ms[made / 2] / 1000.0);
        state.counters["made_ms"] = ms[made / 2];
    }
}
} // namespace

BENCHMARK(PluginStateRestore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PluginFirstDesign)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
