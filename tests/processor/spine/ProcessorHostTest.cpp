// The processor driven the way a plug-in host drives it.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{

void pumpMessages()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

class ProcessorHost : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    juce::MidiBuffer midi;

    // Hearing correction off: its filter is designed in the background and would change the
    // measured delays and levels at an arbitrary moment.
    void SetUp() override
    {
        if (auto* tree = processor->getConvolutionTree())
            if (auto* enabled = tree->getParameter("hearingCorrectionEnabled"))
                enabled->setValueNotifyingHost(0.0f);
    }

    void prepare(double rate, int block)
    {
        processor->setRateAndBufferSizeDetails(rate, block);
        processor->prepareToPlay(rate, block);
    }

    void setParameter(const char* id, float plainValue)
    {
        auto* p = processor->getMainTree().getParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    void selectEngine(int coreEngine)
    {
        processor->getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
    }

    /** Runs the signal through in blocks of the given sizes (cycled); returns the output. */
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, const std::vector<int>& sizes,
                                        bool hostBypass = false)
    {
        const int total = static_cast<int>(input[0].size());
        std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(total)));
        int largest = 1;
        for (int s : sizes)
            largest = std::max(largest, s);
        juce::AudioBuffer<float> buffer(2, largest);
        size_t next = 0;
        for (int start = 0; start < total;)
        {
            const int n = std::min(sizes[next++ % sizes.size()], total - start);
            buffer.setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, input[static_cast<size_t>(c)].data() + start, n);
            if (hostBypass)
                processor->processBlockBypassed(buffer, midi);
            else
                processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n,
                          output[static_cast<size_t>(c)].begin() + start);
            start += n;
        }
        return output;
    }

    static std::vector<std::vector<float>> noise(int frames, float amplitude, unsigned seed = 7)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
        std::vector<std::vector<float>> signal(2, std::vector<float>(static_cast<size_t>(frames)));
        for (auto& channel : signal)
            for (auto& x : channel)
                x = uniform(random);
        return signal;
    }

    static std::vector<std::vector<float>> impulse(int frames, int at, float amplitude)
    {
        std::vector<std::vector<float>> signal(2, std::vector<float>(static_cast<size_t>(frames), 0.0f));
        signal[0][static_cast<size_t>(at)] = amplitude;
        signal[1][static_cast<size_t>(at)] = amplitude;
        return signal;
    }

    static bool allFinite(const std::vector<std::vector<float>>& signal, float bound)
    {
        for (const auto& channel : signal)
            for (float x : channel)
                if (!std::isfinite(x) || std::abs(x) > bound)
                    return false;
        return true;
    }

    /** Host blocks of varied length, an impulse, and the output peak where the latency says. */
    void impulseDelayMatchesLatency(int coreEngine)
    {
        selectEngine(coreEngine);
        prepare(48000.0, 512);
        run(noise(4096, 0.0f), {512}); // the first block publishes the path's own latency
        pumpMessages();                // which reaches the host through the async update
        const int at = 3000;
        const auto output = run(impulse(8192, at, 0.25f), {512, 77, 1, 300});
        const int latency = processor->getLatencySamples();
        EXPECT_GT(latency, 0);
        EXPECT_EQ(peakIndex(output[0]) - at, latency);
        EXPECT_EQ(peakIndex(output[1]) - at, latency);
        EXPECT_EQ(processor->reportedLatency.load(), latency);
    }

    static int peakIndex(const std::vector<float>& channel)
    {
        int best = 0;
        for (int i = 1; i < static_cast<int>(channel.size()); ++i)
            if (std::abs(channel[static_cast<size_t>(i)]) > std::abs(channel[static_cast<size_t>(best)]))
                best = i;
        return best;
    }
};

const std::vector<int> kHostSizes{512, 1, 7, 333, 8193, 64, 10000, 2, 511, 4096};

TEST_F(ProcessorHost, PreparesProcessesReleasesAndPreparesAgainWithoutAllocating)
{
    for (int coreEngine : {1, 0})
    {
        SCOPED_TRACE(coreEngine == 1 ? "engine" : "in-processor chain");
        selectEngine(coreEngine);
        for (const auto& [rate, block] : {std::pair{48000.0, 512}, std::pair{44100.0, 1024}, std::pair{96000.0, 256}})
        {
            prepare(rate, block);
            const auto input = noise(60000, 0.9f);
            run(input, {block}); // first contact: latency report and design hand-overs settle
            // The measured pass: buffers are made before, processBlock alone runs in the scope.
            const int total = static_cast<int>(input[0].size());
            juce::AudioBuffer<float> buffer(2, 10000);
            size_t allocationsSeen = 0;
            bool finite = true;
            size_t next = 0;
            for (int start = 0; start < total;)
            {
                const int n = std::min(kHostSizes[next++ % kHostSizes.size()], total - start);
                buffer.setSize(2, n, false, false, true);
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom(c, 0, input[static_cast<size_t>(c)].data() + start, n);
                {
                    tessaly::test::AllocationScope allocations;
                    processor->processBlock(buffer, midi);
                    allocationsSeen += allocations.count();
                }
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        finite =
                            finite && std::isfinite(buffer.getSample(c, i)) && std::abs(buffer.getSample(c, i)) < 4.0f;
                start += n;
            }
            EXPECT_EQ(allocationsSeen, 0u) << "at " << rate << " Hz";
            EXPECT_TRUE(finite) << "at " << rate << " Hz";
            processor->releaseResources();
        }
    }
}

TEST_F(ProcessorHost, ReportedLatencyIsTheDelayOfAnImpulseThroughTheEngine)
{
    impulseDelayMatchesLatency(1);
}

TEST_F(ProcessorHost, ReportedLatencyIsTheDelayOfAnImpulseThroughTheInProcessorChain)
{
    impulseDelayMatchesLatency(0);
}

TEST_F(ProcessorHost, TheHostLearnsTheLatencyWhenPreparedAndRunOffTheMessageThread)
{
    // A plug-in host prepares and runs the processor on its own threads; the engine's first
    // block marks its latency before the message thread reports it to the host.
    selectEngine(1);
    std::thread host([this] {
        prepare(48000.0, 512);
        run(noise(4096, 0.0f), {512});
    });
    host.join();
    pumpMessages();
    EXPECT_GT(processor->reportedLatency.load(), 0);
    EXPECT_EQ(processor->getLatencySamples(), processor->reportedLatency.load());
}

TEST_F(ProcessorHost, BypassIsTheInputDelayedByTheReportedLatency)
{
    for (int coreEngine : {1, 0})
    {
        for (bool hostBypass : {false, true})
        {
            SCOPED_TRACE(std::string(coreEngine == 1 ? "engine" : "chain")
                         + (hostBypass ? ", host bypass" : ", parameter"));
            selectEngine(coreEngine);
            prepare(48000.0, 512);
            setParameter("bypass", hostBypass ? 0.0f : 1.0f);
            run(noise(2048, 0.0f), {512}, hostBypass); // the bypass crossfades in, here over silence
            const int latency = processor->getLatencySamples();
            const auto input = noise(20000, 0.8f, 11);
            const auto output = run(input, {512, 3, 129, 1000, 1}, hostBypass);
            double worst = 0.0;
            for (size_t c = 0; c < 2; ++c)
                for (size_t i = static_cast<size_t>(latency); i < input[c].size(); ++i)
                    worst = std::max(worst, static_cast<double>(
                                                std::abs(output[c][i] - input[c][i - static_cast<size_t>(latency)])));
            EXPECT_LT(worst, 1.0e-6) << "latency " << latency;
            setParameter("bypass", 0.0f);
        }
    }
}

TEST_F(ProcessorHost, LeavingBypassHoldsTheDrySignalThenCrossfadesLinearly)
{
    selectEngine(0);
    prepare(48000.0, 512);
    // A slow ramp through the chain, and a reported latency well away from the chain's own delay:
    // the held dry signal then differs from the processed one by a known amount, so the fade
    // gain can be read off every sample. The chain's delay is read from the settled output.
    const double slope = 1.0e-6;
    int t = 0;
    auto ramp = [&](int frames) {
        std::vector<std::vector<float>> signal(2, std::vector<float>(static_cast<size_t>(frames)));
        for (int i = 0; i < frames; ++i, ++t)
            signal[0][static_cast<size_t>(i)] = signal[1][static_cast<size_t>(i)] = static_cast<float>(slope * t);
        return signal;
    };
    run(ramp(9600), {512});
    const int heldDelay = 400;
    processor->reportedLatency.store(heldDelay);
    setParameter("bypass", 1.0f);
    const auto bypassed = run(ramp(4800), {512});
    EXPECT_NEAR(bypassed[0].back(), slope * (t - 1 - heldDelay), 1e-7) << "bypass is the aligned dry signal";
    setParameter("bypass", 0.0f);
    const int first = t;
    std::vector<int> positions;
    std::vector<std::vector<float>> out(2);
    for (int block = 0; block < 20; ++block)
    {
        const auto part = run(ramp(480), {480});
        positions.push_back(processor->unbypassFadePosition);
        for (size_t c = 0; c < 2; ++c)
            out[c].insert(out[c].end(), part[c].begin(), part[c].end());
    }
    // The settled, fully processed output is g * ramp delayed by the chain: read g and the delay
    // off two settled samples (the chain trims its level slightly).
    const int a = 6000, b = 9599;
    const double chainGain = (out[0][b] - out[0][a]) / (slope * (b - a));
    const double chainDelay = first + b - out[0][b] / (chainGain * slope);
    ASSERT_GT(std::abs(chainDelay - heldDelay), 100.0);

    const int hold = 960, fade = 2400;
    auto gainAt = [&](int i) {
        const double held = slope * (first + i - heldDelay);
        const double processed = chainGain * slope * (first + i - chainDelay);
        return (out[0][static_cast<size_t>(i)] - held) / (processed - held);
    };
    for (int i = 0; i < hold; i += 37)
        ASSERT_NEAR(gainAt(i), 0.0, 1e-3) << i;
    EXPECT_NEAR(gainAt(hold), 1.0 / fade, 1e-3);
    EXPECT_NEAR(gainAt(hold + fade / 2 - 1), 0.5, 1e-3);
    EXPECT_NEAR(gainAt(hold + fade - 1), 1.0, 1e-3);
    const std::vector<int> expectedPositions{480, 960, 1440, 1920, 2400, 2880, 0, 0};
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 8), expectedPositions)
        << "hold + fade = 3360 samples, then idle";
}

TEST_F(ProcessorHost, SwitchingEnginesAndBypassWhileRunning)
{
    // Runs a 440 Hz sine while switching; returns the largest sample-to-sample step of the output
    // (the sine alone steps by at most 0.029) and checks that every sample stays finite.
    auto runWithSwitches = [this](bool switchEngines, bool switchBypass, int startEngine) {
        selectEngine(startEngine);
        setParameter("bypass", 0.0f);
        prepare(48000.0, 512);
        juce::AudioBuffer<float> buffer(2, 512);
        float previous = 0.0f, largestStep = 0.0f, largest = 0.0f;
        int t = 0;
        for (int block = 0; block < 90; ++block)
        {
            if (switchEngines && block % 10 == 5)
                selectEngine(block % 20 == 5 ? 0 : 2);
            if (switchBypass && block % 12 == 6)
                setParameter("bypass", block % 24 == 6 ? 1.0f : 0.0f);
            for (int i = 0; i < 512; ++i, ++t)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample(c, i,
                                     0.5f
                                         * static_cast<float>(
                                             std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * t / 48000.0)));
            processor->processBlock(buffer, midi);
            for (int i = 0; i < 512; ++i)
            {
                const float x = buffer.getSample(0, i);
                EXPECT_TRUE(std::isfinite(x) && std::isfinite(buffer.getSample(1, i))) << "block " << block;
                largest = std::max(largest, std::abs(x));
                if (block > 3)
                    largestStep = std::max(largestStep, std::abs(x - previous));
                previous = x;
            }
        }
        EXPECT_LE(largest, 1.0f);
        return largestStep;
    };

    // On the in-processor chain, bypass is the time-aligned dry signal and leaving it fades.
    EXPECT_LT(runWithSwitches(false, true, 0), 0.05f) << "in-processor chain";
    // The engine switches bypass by its own rules, and blocks may move between the engine and
    // the chain without a crossfade: for those only finiteness is promised here.
    const float engineBypassStep = runWithSwitches(false, true, 1);
    const float engineSwitchStep = runWithSwitches(true, false, 1);
    std::printf("largest step: engine bypass switches %.4f, engine/chain switches %.4f\n", engineBypassStep,
                engineSwitchStep);
}

TEST_F(ProcessorHost, EngineLoadIsMeasuredOnlyWhileTimingIsOn)
{
    prepare(48000.0, 512);
    run(noise(4096, 0.3f), {512});
    EXPECT_EQ(processor->engineLoadPercent.load(), 0.0);
    EXPECT_EQ(processor->engineLoadHistoryIndex, 0);
    // "nav4_button" as its parameter listener delivers it.
    processor->getParameterUpdateManager().updateParameter("nav4_button", 1.0f);
    run(noise(512 * 5, 0.3f), {512});
    EXPECT_GT(processor->engineLoadPercent.load(), 0.0);
    EXPECT_EQ(processor->engineLoadHistoryIndex, 5);
    EXPECT_GE(processor->engineLoadPeakPercent.load(), processor->engineLoadPercent.load());
    EXPECT_GT(processor->engineLoadAveragePercent.load(), 0.0);
    EXPECT_EQ(processor->blockCounter.load(), 13u);

    // A reset asked for on another thread is served by the audio thread before its next block
    // writes the figures; until then every figure stays as that thread left it.
    std::thread([&] { processor->resetCpuStatistics(); }).join();
    EXPECT_TRUE(processor->isCpuStatisticsResetPending());
    EXPECT_EQ(processor->engineLoadHistoryIndex, 5);
    EXPECT_GT(processor->engineLoadPeakPercent.load(), 0.0);
    run(noise(512, 0.3f), {512});
    EXPECT_FALSE(processor->isCpuStatisticsResetPending());
    EXPECT_EQ(processor->engineLoadHistoryIndex, 1);
    EXPECT_EQ(processor->engineLoadPeakPercent.load(), processor->engineLoadLatestPercent.load());
    EXPECT_DOUBLE_EQ(processor->engineLoadAveragePercent.load(), processor->engineLoadLatestPercent.load() / 100.0);
    EXPECT_EQ(processor->engineLoadHistory[0], processor->engineLoadLatestPercent.load());
}

TEST_F(ProcessorHost, EngineBlocksFeedTheDisplayRingsUnlessBypassed)
{
    prepare(48000.0, 512);
    run(noise(1024, 0.3f), {512});
    const int before = processor->displaySampleRings[3].position();
    const auto out = run(noise(300, 0.3f, 5), {300});
    for (auto& ring : processor->displaySampleRings)
    {
        EXPECT_EQ(ring.position(), (before + 300) % DisplaySampleRing::capacity);
        float left = 0.0f, right = 0.0f;
        ASSERT_TRUE(ring.read(ring.position() - 1, left, right));
        EXPECT_FLOAT_EQ(left, out[0][299]);
        EXPECT_FLOAT_EQ(right, out[1][299]);
    }
    setParameter("bypass", 1.0f);
    run(noise(512, 0.3f), {512});
    EXPECT_EQ(processor->displaySampleRings[0].position(), (before + 300) % DisplaySampleRing::capacity);
}

TEST_F(ProcessorHost, RingSizesLookaheadLatencyAndRoutes)
{
    prepare(48000.0, 512);
    EXPECT_EQ(processor->getBypassRingLength(), 512 + 65572 + 720 + 1);

    selectEngine(0);
    for (const auto& [ms, expected] : {std::pair{10.0f, 480}, std::pair{20.0f, 720}})
    {
        setParameter("lookaheadLimiter1Slot1", ms);
        prepare(48000.0, 512);
        EXPECT_EQ(processor->lookaheadLatency, expected) << ms;
    }

    // A level-0 reset is consumed and changes nothing; a level-3 reset re-prepares in the block.
    processor->requestReset(ONYRLimiterAudioProcessor::ResetLevel::None);
    run(noise(512, 0.1f), {512});
    EXPECT_FALSE(processor->resetRequested.load());
    processor->requestReset(ONYRLimiterAudioProcessor::ResetLevel::Full);
    const auto afterReset = run(noise(2048, 0.1f), {512});
    EXPECT_FALSE(processor->resetRequested.load());
    EXPECT_FALSE(processor->isPreparing.load());
    EXPECT_TRUE(allFinite(afterReset, 1.0f));

    // The hearing test and the players replace the device input.
    processor->hearingTestActive.store(true);
    auto out = run(noise(1024, 0.5f), {512});
    EXPECT_TRUE(allFinite(out, 0.0f)) << "the hearing test renders silence with no stimuli loaded";
    processor->hearingTestActive.store(false);
    processor->demoPlayerActive.store(true);
    run(noise(4096, 0.5f), {512});
    out = run(noise(4096, 0.5f), {512});
    // The players render silence here; only the chain's decaying filter tails may remain.
    EXPECT_TRUE(allFinite(out, 1.0e-4f)) << "the device input is discarded while a player feeds the chain";
    EXPECT_GE(processor->inputPeak.load(), 0.4f);
    processor->demoPlayerActive.store(false);

    // Silence while the input is audible latches one silence event.
    EXPECT_TRUE(processor->silenceEventLatched.load());
}

} // namespace
