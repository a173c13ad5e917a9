// The built VST3 bundle in a JUCE host, with audio running in real time on a thread of its own
// and the host's message loop on the test's thread: a host automating any published parameter (a
// new value at every 64-frame block at 48 kHz) costs the audio thread about what a steady block
// costs; the editor's first open leaves the audio thread's memory alone; and a design parameter
// automated to a value plays, once its design is in force, what the value set at once plays.
//
// The thread-CPU times of a loaded machine vary, and a virtual machine's stolen time lands in
// them now and then: the bounds are loose (the benchmark tessaly_plugin_block_bench measures the
// figures), a parameter's ramp is compared with the steady blocks right after it, and a block
// over its budget is measured once more before it counts.

#include "tests/support/HostedAutomation.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrorHandling.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

namespace
{
constexpr double rate = 48000.0;

class Vst3Automation : public ::testing::Test
{
protected:
    // The bundle built beside the suite, or another build's that TESSALY_VST3_BUNDLE names (to
    // see the checks fail on it).
    tessaly::test::PluginHost host;
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();

    // The host's own desktop exists before the plug-in, as in a host with a window.
    void SetUp() override { juce::Desktop::getInstance(); }

    std::unique_ptr<juce::AudioPluginInstance> load(int block)
    {
        juce::String error;
        auto instance = tessaly::test::loadPreparedBundle(
            host.formats, tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY), rate, block, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }
};

/** Every published parameter in shards that CTest runs side by side. */
class Vst3AutomatedParameters : public Vst3Automation, public ::testing::WithParamInterface<int>
{
protected:
    static constexpr int shards = 6;
};

TEST_P(Vst3AutomatedParameters, CostTheAudioThreadAboutASteadyBlock)
{
    constexpr int block = 64;
    auto instance = load(block);
    ASSERT_NE(instance, nullptr);
    const int count = instance->getParameters().size();
    ASSERT_GT(count, 500) << "the published parameters";
    std::vector<int> indices;
    for (int i = count * GetParam() / shards; i < count * (GetParam() + 1) / shards; ++i)
        indices.push_back(i);

    tessaly::test::HostedAudio audio(*instance, rate, block);
    std::vector<tessaly::test::AutomatedCost> costs;
    const auto budget = audio.budgetSeconds();
    std::vector<juce::String> overBudget;
    tessaly::test::runBesideMessageLoop([&] {
        for (int b = 0; b < 375; ++b) // half a second, for the designs of the defaults
            audio.play();
        costs = tessaly::test::automateEach(audio, indices, 24, 12);
        // A block over the budget counts when the parameter's second run has one too.
        for (const auto& cost : costs)
            if (cost.worstSeconds > budget
                && tessaly::test::automateEach(audio, {cost.index}, 24, 12).front().worstSeconds > budget)
                overBudget.push_back(cost.name);
    });
    instance->releaseResources();

    for (const auto& cost : costs)
    {
        // A change that recomputes a design or a curve on the audio thread makes every block of
        // the ramp several steady blocks long: the ramp against the blocks right after it, which
        // change nothing (measured beside it, so that the machine's load is the same).
        EXPECT_LE(cost.rampMedianSeconds, 3.0 * cost.settleMedianSeconds + 50.0e-6)
            << cost.name << ": the median automated block took " << 1.0e3 * cost.rampMedianSeconds
            << " ms, a steady one " << 1.0e3 * cost.settleMedianSeconds << " ms";
    }
    for (const auto& name : overBudget)
        ADD_FAILURE() << name << ": a block over its budget of " << 1.0e3 * budget << " ms, twice";
}

INSTANTIATE_TEST_SUITE_P(Shards, Vst3AutomatedParameters, ::testing::Range(0, 6));

/** Page faults of the calling thread so far. */
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

TEST_F(Vst3Automation, TheFirstEditorOpenLeavesTheAudioThreadsMemoryAlone)
{
    // Opening the editor with audio running must not make the audio thread fault in pages it
    // already had: a child process started then (a fork write-protects the whole process) does,
    // for every page the audio thread writes next.
    constexpr int block = 512;
    auto instance = load(block);
    ASSERT_NE(instance, nullptr);
    std::atomic<bool> stop{false}, opened{false};
    std::atomic<long> before{0}, after{0};
    std::thread audioThread([&] {
        tessaly::test::HostedAudio audio(*instance, rate, block);
        for (int b = 0; b < 94; ++b) // a second to settle
            audio.play();
        const long start = threadPageFaults();
        while (!opened.load())
            audio.play();
        const long atOpen = threadPageFaults();
        before.store(atOpen - start);
        while (!stop.load())
            audio.play();
        after.store(threadPageFaults() - atOpen);
    });
    tessaly::test::pumpFor(1500);
    opened.store(true);
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible(true);
    tessaly::test::pumpFor(2000);
    stop.store(true);
    audioThread.join();
    editor.reset();
    instance->releaseResources();
    EXPECT_LE(before.load(), 20) << "the audio thread faulted in pages before the open";
    EXPECT_LE(after.load(), 100) << "page faults of the audio thread in the two seconds after the editor opened";
}

/** Plays blocks of one fixed noise (the same in every instance) through an instance; returns the
    last block's samples. */
std::vector<float> playFixed(juce::AudioProcessor& processor, int block, int blocks, uint32_t seed,
                             const std::function<void(int)>& beforeBlock = {})
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.17320508f, 0.17320508f);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        if (beforeBlock)
            beforeBlock(b);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample(c, i, noise(random));
        processor.processBlock(buffer, midi);
    }
    std::vector<float> last;
    for (int c = 0; c < 2; ++c)
        last.insert(last.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + block);
    return last;
}

juce::AudioProcessorParameter* named(juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName(128) == name)
            return p;
    return nullptr;
}

TEST_F(Vst3Automation, ADesignAutomatedToAValuePlaysWhatTheValueSetAtOncePlays)
{
    // Rendering offline, each design is in force before the block that asked for it: a ramp that
    // ends at a value and the value set at once must play the same once the input has run through
    // the same designs for a while. The hearing correction's smoothing, its global correction and
    // the post-DSP EQ's wet share are three kinds of design input.
    constexpr int block = 512;
    for (const auto& [name, target] : {std::pair<juce::String, float>{"Smooth", 0.8f},
                                       {"Global Correction Up", 0.3f},
                                       {"Post-DSP EQ Wet/Dry", 0.6f}})
    {
        SCOPED_TRACE(name.toStdString());
        auto ramped = load(block);
        auto direct = load(block);
        ASSERT_NE(ramped, nullptr);
        ASSERT_NE(direct, nullptr);
        for (auto* instance : {ramped.get(), direct.get()})
        {
            instance->setNonRealtime(true);
            instance->prepareToPlay(rate, block);
        }
        auto* rampedParameter = named(*ramped, name);
        auto* directParameter = named(*direct, name);
        ASSERT_NE(rampedParameter, nullptr);
        ASSERT_NE(directParameter, nullptr);
        const float start = rampedParameter->getValue();
        constexpr int ramp = 40, blocks = 160;
        directParameter->setValue(target);
        const auto fromRamp = playFixed(*ramped, block, blocks, 5, [&](int b) {
            if (b < ramp)
                rampedParameter->setValue(start + (target - start) * static_cast<float>(b + 1) / ramp);
        });
        const auto fromDirect = playFixed(*direct, block, blocks, 5);
        float largest = 0.0f, difference = 0.0f;
        for (size_t i = 0; i < fromRamp.size(); ++i)
        {
            largest = std::max(largest, std::abs(fromDirect[i]));
            difference = std::max(difference, std::abs(fromRamp[i] - fromDirect[i]));
        }
        EXPECT_GT(largest, 0.01f) << "the instances play";
        EXPECT_LE(difference, 1.0e-6f) << "the ramped instance plays otherwise";
        ramped->releaseResources();
        direct->releaseResources();
    }
}
} // namespace
