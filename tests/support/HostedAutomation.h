#pragma once
// The built plug-in bundle in a JUCE host, automated as a host automates it: the audio runs on a
// thread of its own, paced by the clock at the block's duration, while the calling thread runs
// the host's message loop. One parameter at a time is given a new value before every block (a
// ramp over its whole range, then back to where it started) with noise at -20 dBFS in, and the
// audio thread's CPU time of every block is taken from its thread-CPU clock. The host-side
// automation test and the plug-in block benchmark share it.

#include "tests/common/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace tessaly::test
{
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

/** A host's process for the bundle: HOME in a fresh folder, the web service pointed at a port
    nobody serves, JUCE's message loop and the plug-in formats. */
struct PluginHost
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioPluginFormatManager formats;

    PluginHost()
    {
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        formats.addDefaultFormats();
    }
};

/** The bundle folder around a built module library (.../TessalyAAX.vst3/Contents/<arch>-linux/
    TessalyAAX.so), or the bundle TESSALY_VST3_BUNDLE names (another build's, to compare). */
inline juce::File pluginBundle(const char* library)
{
    if (const char* other = std::getenv("TESSALY_VST3_BUNDLE"); other != nullptr && *other != 0)
        return juce::File(other);
    return juce::File(juce::String::fromUTF8(library)).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** An instance of the bundle (the .vst3 folder) prepared for stereo at rate and block, or null. */
inline std::unique_ptr<juce::AudioPluginInstance> loadPreparedBundle(juce::AudioPluginFormatManager& formats,
                                                                     const juce::File& bundle, double rate, int block,
                                                                     juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "the bundle is not found: " + bundle.getFullPathName();
        return nullptr;
    }
    auto instance = formats.createPluginInstance(*found[0], rate, block, error);
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails(2, 2, rate, block);
        instance->prepareToPlay(rate, block);
    }
    return instance;
}

/** Runs work() on a thread of its own while this (the message) thread runs the host's message
    loop, until work() returns. */
inline void runBesideMessageLoop(const std::function<void()>& work)
{
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished.store(true);
        juce::MessageManager::callAsync([] {});
    });
    while (!finished.load())
    {
        // Handles what is posted; sleeps briefly when nothing is.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
}

/** The audio side of a host: noise at -20 dBFS (RMS) into blocks of one size, each block's
    thread-CPU time measured, paced by the clock at real time (or faster by pace). */
class HostedAudio
{
public:
    HostedAudio(juce::AudioProcessor& processorIn, double rateIn, int blockIn, double paceIn = 1.0)
        : processor(processorIn), rate(rateIn), block(blockIn), pace(paceIn), buffer(2, blockIn)
    {
        next = std::chrono::steady_clock::now();
    }

    /** One block; returns its thread-CPU time in seconds. */
    double play()
    {
        constexpr float peak = 0.17320508f; // uniform noise of RMS 0.1, -20 dBFS
        std::uniform_real_distribution<float> noise(-peak, peak);
        for (int c = 0; c < 2; ++c)
        {
            auto* samples = buffer.getWritePointer(c);
            for (int i = 0; i < block; ++i)
                samples[i] = noise(random);
        }
        const double start = threadCpuSeconds();
        processor.processBlock(buffer, midi);
        const double cost = threadCpuSeconds() - start;
        if (pace > 0.0)
        {
            const auto period = std::chrono::nanoseconds(static_cast<long long>(1.0e9 * block / (rate * pace)));
            next += period;
            const auto now = std::chrono::steady_clock::now();
            if (next < now - period)
                next = now; // late: no burst to catch up
            std::this_thread::sleep_until(next);
        }
        return cost;
    }

    double budgetSeconds() const { return block / rate; }
    const juce::AudioBuffer<float>& output() const { return buffer; }

    juce::AudioProcessor& processor;
    const double rate;
    const int block;

private:
    const double pace;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::mt19937 random{7};
    std::chrono::steady_clock::time_point next;
};

/** What one automated parameter cost the audio thread. */
struct AutomatedCost
{
    juce::String name;
    int index = 0;
    double worstSeconds = 0.0; // the worst block of the ramp, the return and the settling after
    double meanSeconds = 0.0;
    double rampMedianSeconds = 0.0;   // the median block of the ramp alone
    double settleMedianSeconds = 0.0; // the median block after the return, which changes nothing
    int worstBlock = 0;               // counted from the ramp's first block
};

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

/** Automates each of the parameters in turn (indices into getParameters()): ramp blocks, each with
    a new normalised value from 0 to 1, then the start value again and settle blocks. Runs on the
    audio side's thread. */
inline std::vector<AutomatedCost>
automateEach(HostedAudio& audio, const std::vector<int>& indices, int ramp, int settle,
             const std::function<void(const AutomatedCost&, int block, double seconds)>& onBlock = {})
{
    std::vector<AutomatedCost> costs;
    const auto& parameters = audio.processor.getParameters();
    for (const int index : indices)
    {
        auto* parameter = parameters[index];
        AutomatedCost cost;
        cost.name = parameter->getName(128);
        cost.index = index;
        const float start = parameter->getValue();
        double sum = 0.0;
        int count = 0;
        std::vector<double> rampSeconds, settleSeconds;
        for (int b = 0; b < ramp + settle; ++b)
        {
            if (b < ramp)
                parameter->setValue(ramp > 1 ? static_cast<float>(b) / static_cast<float>(ramp - 1) : 1.0f);
            else if (b == ramp)
                parameter->setValue(start);
            const double seconds = audio.play();
            if (onBlock)
                onBlock(cost, b, seconds);
            if (seconds > cost.worstSeconds)
            {
                cost.worstSeconds = seconds;
                cost.worstBlock = b;
            }
            sum += seconds;
            ++count;
            if (b < ramp)
                rampSeconds.push_back(seconds);
            else if (b > ramp)
                settleSeconds.push_back(seconds);
        }
        cost.meanSeconds = sum / std::max(1, count);
        cost.rampMedianSeconds = median(rampSeconds);
        cost.settleMedianSeconds = median(settleSeconds);
        costs.push_back(cost);
    }
    return costs;
}
} // namespace tessaly::test
