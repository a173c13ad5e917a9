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

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <dlfcn.h>
#include <chrono>
#include <cstdlib>
#include <random>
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

double seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + 1.0e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return seconds(t);
}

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

void PluginAtRest(benchmark::State& state)
{
    const bool withEditor = state.range(0) != 0;
    const auto home = juce::File::createTempFile("tessaly-rest-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("TESSALY_API_BASE_URL", "http://127.0.0.1:9/", 1);
    juce::ScopedJuceInitialiser_GUI gui;
    letXErrorsPass();
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    // The bundle built beside this program, or the one TESSALY_VST3_BUNDLE names (another build,
    // to compare).
    const char* other = std::getenv("TESSALY_VST3_BUNDLE");
    const auto bundle =
        other != nullptr
            ? juce::File(other)
            : juce::File(TESSALY_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        state.SkipWithError("the bundle is not found");
        return;
    }
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    juce::String error;
    auto instance = formats.createPluginInstance(*found[0], rate, block, error);
    if (instance == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    instance->setPlayConfigDetails(2, 2, rate, block);
    instance->prepareToPlay(rate, block);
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
    instance.reset();
    home.deleteRecursively();
}
} // namespace

BENCHMARK(PluginAtRest)->ArgName("editor")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
