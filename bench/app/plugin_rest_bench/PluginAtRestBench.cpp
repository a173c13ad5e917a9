// The built plug-in at rest in a JUCE host: audio running in real time (48 kHz, 512-frame blocks
// on a thread of their own, paced by the clock), with and without the editor on screen, for ten
// seconds after two of settling. Reports the share of one core the whole process spent beyond
// its audio thread (thread-CPU time of the audio thread against the process's CPU time), the
// audio thread's own share, and the process's total.
//
//   xvfb-run -a build/bench/app/tessaly_plugin_rest_bench --benchmark_repetitions=5
//   TESSALY_VST3_BUNDLE=<other build>/bin/TessalyAAX.vst3 xvfb-run -a build/bench/app/...
//
// The host's message loop sleeps until a message comes, as JUCE's own dispatch loop does.

#include "tests/support/HostedAutomation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
/** The host's message loop for ms milliseconds: it sleeps until a message comes (a message posted
    at the end wakes it). */
void runMessageLoopFor(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::thread waker([deadline] {
        std::this_thread::sleep_until(deadline);
        juce::MessageManager::callAsync([] {});
    });
    while (std::chrono::steady_clock::now() < deadline)
        juce::dispatchNextMessageOnSystemQueue(false);
    waker.join();
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + 1.0e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

using tessaly::test::threadCpuSeconds;

/** Without a window manager (Xvfb) JUCE asks for atoms that do not exist when it puts a window on
    the desktop; outside a JUCEApplication Xlib's default handler would end the process, so the
    lenient handler an application has is installed. */
void letXErrorsPass()
{
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    if (void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

/** The bundle built beside this program, or the one TESSALY_VST3_BUNDLE names (another build, to
    compare). */
juce::File bundle()
{
    return tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY);
}

void PluginAtRest(benchmark::State& state)
{
    const bool withEditor = state.range(0) != 0;
    tessaly::test::PluginHost host;
    letXErrorsPass();
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    juce::String error;
    auto instance = tessaly::test::loadPreparedBundle(host.formats, bundle(), rate, block, error);
    if (instance == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (withEditor)
    {
        editor.reset(instance->createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible(true);
        }
    }

    for (auto _ : state)
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> measuring{false};
        std::atomic<double> audioStart{0.0}, audioEnd{0.0};
        std::thread audio([&] {
            std::mt19937 random(3);
            std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            const auto period = std::chrono::nanoseconds(static_cast<long long>(1.0e9 * block / rate));
            auto next = std::chrono::steady_clock::now();
            bool started = false;
            while (!stop.load())
            {
                if (!started && measuring.load())
                {
                    audioStart.store(threadCpuSeconds());
                    started = true;
                }
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample(c, i, noise(random));
                instance->processBlock(buffer, midi);
                next += period;
                std::this_thread::sleep_until(next);
            }
            audioEnd.store(threadCpuSeconds());
        });
        runMessageLoopFor(2000);
        measuring.store(true);
        const double processStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        runMessageLoopFor(10000);
        stop.store(true);
        audio.join();
        const double processCpu = processCpuSeconds() - processStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double audioCpu = audioEnd.load() - audioStart.load();
        state.SetIterationTime(wall);
        state.counters["beyond_audio_core_pct"] = 100.0 * (processCpu - audioCpu) / wall;
        state.counters["audio_core_pct"] = 100.0 * audioCpu / wall;
        state.counters["process_core_pct"] = 100.0 * processCpu / wall;
    }
    editor.reset();
    instance->releaseResources();
}
/** The editor opened with audio running in real time at 48 kHz, 512-frame blocks: a fresh
    instance, a second of audio before the editor opens and two after. The audio thread's worst
    block from the open on ("worst_open_budget_share"), against the worst block of the second
    before it ("worst_before_budget_share"), each over the block's budget. The first run in a
    process is the editor's first open there; PluginFirstEditorOpen runs it in fresh processes. */
void PluginEditorOpenOnce(benchmark::State& state)
{
    tessaly::test::PluginHost host;
    letXErrorsPass();
    // The host's own desktop exists before any plug-in, as in a host with a window: what its
    // making costs (it may start a child process) is the host's, not the plug-in's.
    juce::Desktop::getInstance();
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    for (auto _ : state)
    {
        juce::String error;
        auto instance = tessaly::test::loadPreparedBundle(host.formats, bundle(), rate, block, error);
        if (instance == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        std::atomic<bool> stop{false};
        std::atomic<int> phase{0}; // 0 settling, 1 before the open, 2 from the open on
        std::atomic<double> worstBefore{0.0}, worstOpen{0.0};
        std::atomic<long> faultsBefore{0}, faultsOpen{0}; // the audio thread's page faults in each phase
        std::thread audio([&] {
            tessaly::test::HostedAudio host(*instance, rate, block);
            while (!stop.load())
            {
                const int now = phase.load();
                rusage usage{};
                getrusage(RUSAGE_THREAD, &usage);
                const double seconds = host.play();
                rusage after{};
                getrusage(RUSAGE_THREAD, &after);
                auto& worst = now == 2 ? worstOpen : worstBefore;
                if (now > 0 && seconds > worst.load())
                    worst.store(seconds);
                if (now > 0)
                    (now == 2 ? faultsOpen : faultsBefore) +=
                        after.ru_minflt - usage.ru_minflt + after.ru_majflt - usage.ru_majflt;
            }
        });
        runMessageLoopFor(1000);
        phase.store(1);
        runMessageLoopFor(1000);
        phase.store(2);
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible(true);
        }
        runMessageLoopFor(2000);
        stop.store(true);
        audio.join();
        editor.reset();
        instance->releaseResources();
        instance.reset();
        const double budget = block / rate;
        state.counters["worst_open_budget_share"] = worstOpen.load() / budget;
        state.counters["worst_before_budget_share"] = worstBefore.load() / budget;
        state.counters["audio_faults_open"] = static_cast<double>(faultsOpen.load());
        state.counters["audio_faults_before"] = static_cast<double>(faultsBefore.load());
    }
}
/** Ten first opens of the editor, each in a process of its own that runs PluginEditorOpenOnce once
    (in the same display and environment): the worst of the ten and their median. */
void PluginFirstEditorOpen(benchmark::State& state)
{
    constexpr int tries = 10;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    for (auto _ : state)
    {
        std::vector<double> open, before;
        double faults = 0.0;
        for (int t = 0; t < tries; ++t)
        {
            juce::ChildProcess child;
            if (!child.start(
                    juce::StringArray{self, "--benchmark_filter=^PluginEditorOpenOnce/", "--benchmark_format=json"},
                    juce::ChildProcess::wantStdOut))
            {
                state.SkipWithError("the benchmark could not start itself");
                return;
            }
            const auto result = juce::JSON::parse(child.readAllProcessOutput());
            const auto runs = result["benchmarks"];
            const auto run = runs.isArray() && runs.size() > 0 ? runs[0] : juce::var();
            if (!run.hasProperty("worst_open_budget_share"))
            {
                state.SkipWithError("a try reported nothing");
                return;
            }
            open.push_back(static_cast<double>(run["worst_open_budget_share"]));
            before.push_back(static_cast<double>(run["worst_before_budget_share"]));
            faults = std::max(faults, static_cast<double>(run["audio_faults_open"]));
        }
        std::sort(open.begin(), open.end());
        std::sort(before.begin(), before.end());
        state.counters["worst_open_budget_share"] = open.back();
        state.counters["median_open_budget_share"] = open[open.size() / 2];
        state.counters["worst_before_budget_share"] = before.back();
        state.counters["most_audio_faults_open"] = faults;
        std::string all;
        for (const double share : open)
            all += juce::String(share, 3).toStdString() + " ";
        state.SetLabel("opens: " + all);
    }
}
} // namespace

BENCHMARK(PluginFirstEditorOpen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PluginEditorOpenOnce)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PluginAtRest)->ArgName("editor")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
