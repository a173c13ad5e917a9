// The processor in the mono-in, mono-out layout on both paths: the hearing correction alone and
// the post-DSP EQ alone, each as FIR pairs and as second-order sections, correct a mono impulse
// the same way on the in-processor chain as on the engine (which runs a mono buffer as a pair of
// equal sides and keeps the left), with the same latency; and the chain's mono blocks allocate
// nothing.

#include "tests/common/TempHome.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

/** One stage filtering alone (limiter bypassed, crossfeed and the lanes off) in a mono layout. */
struct MonoRig
{
    MonoRig(int path, int correction, int post, float oversample) : rig(ListeningSetup::defaults, path)
    {
        rig.main("inputLevelingEnabled", 0.0f);
        rig.main("limiter_bypass", 1.0f);
        rig.set(rig.processor->getCrossfeedTree(), "cf_enabled", 0.0f);
        auto* correctionTree = rig.processor->getConvolutionTree();
        rig.set(correctionTree, "useSOSFilters", correction == 2 ? 1.0f : 0.0f);
        rig.set(correctionTree, "hearingCorrectionEnabled", correction != 0 ? 1.0f : 0.0f);
        auto* postTree = rig.processor->getPostDSPTree();
        rig.set(postTree, "postdsp_fir_size", 0.0f); // 4096 taps
        rig.set(postTree, "postdsp_sos_oversample", oversample);
        rig.set(postTree, "postdsp_use_sos_filters", post == 2 ? 1.0f : 0.0f);
        rig.set(postTree, "postdsp_enabled", post != 0 ? 1.0f : 0.0f);
        if (post != 0)
            rig.importHeadphoneCorrection();
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add(juce::AudioChannelSet::mono());
        mono.outputBuses.add(juce::AudioChannelSet::mono());
        layoutAccepted = rig.processor->setBusesLayout(mono);
        rig.processor->setRateAndBufferSizeDetails(kRate, kBlock);
        rig.processor->prepareToPlay(kRate, kBlock);
    }

    /** Mono silence until the designs are in force and every fade has run out. */
    bool settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const int quiet = static_cast<int>(0.3 * kRate);
        int settled = 0;
        while (settled < quiet)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            run(std::vector<float>(kBlock, 0.0f));
            while (rig.designWorkBusy() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            settled = rig.designsInForce() ? settled + kBlock : 0;
            tessaly::test::pumpFor(0);
        }
        tessaly::test::pumpFor(5); // the latency reaches the host through the message loop
        return true;
    }

    /** The mono signal through one-channel blocks; allocations and frees counted. */
    std::vector<float> run(const std::vector<float>& in)
    {
        std::vector<float> out(in.size());
        juce::AudioBuffer<float> buffer(1, kBlock);
        for (size_t s = 0; s < in.size(); s += kBlock)
        {
            const int n = static_cast<int>(std::min<size_t>(kBlock, in.size() - s));
            buffer.setSize(1, n, false, false, true);
            buffer.copyFrom(0, 0, in.data() + s, n);
            {
                tessaly::test::AllocationScope scope;
                rig.process(buffer);
                allocations += scope.count() + scope.frees();
            }
            std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + n, out.data() + s);
        }
        return out;
    }

    ListeningRig rig;
    bool layoutAccepted = false;
    size_t allocations = 0;
};
} // namespace

TEST(MonoLayout, TheChainCorrectsAMonoBufferAsTheEngineDoesWithTheSameLatency)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    struct Stage
    {
        const char* name;
        int correction, post; // 0 off, 1 FIR, 2 sections
        float oversample;
    };
    const Stage stages[] = {{"hearing correction, sections", 2, 0, 1.0f},
                            {"hearing correction, FIR", 1, 0, 1.0f},
                            {"post-DSP EQ, sections oversampled", 0, 2, 1.0f},
                            {"post-DSP EQ, sections at the rate", 0, 2, 0.0f},
                            {"post-DSP EQ, FIR", 0, 1, 1.0f}};
    for (const auto& stage : stages)
    {
        SCOPED_TRACE(stage.name);
        std::vector<std::vector<float>> outputs;
        std::vector<int> latencies;
        for (const int path : {1, 0})
        {
            SCOPED_TRACE(path == 1 ? "engine" : "chain");
            MonoRig mono(path, stage.correction, stage.post, stage.oversample);
            ASSERT_TRUE(mono.layoutAccepted);
            ASSERT_TRUE(mono.settle()) << "the designs did not arrive";
            latencies.push_back(mono.rig.processor->getLatencySamples());
            std::vector<float> in(static_cast<size_t>(latencies.back() + 8192), 0.0f);
            in[0] = 0.25f;
            mono.allocations = 0;
            outputs.push_back(mono.run(in));
            if (path == 0)
            {
                EXPECT_EQ(mono.allocations, 0u) << "the chain's mono blocks allocate or free";
            }
        }
        EXPECT_GT(latencies[0], 0);
        EXPECT_EQ(latencies[1], latencies[0]);
        ASSERT_EQ(outputs[1].size(), outputs[0].size());
        float peak = 0.0f, largest = 0.0f;
        size_t peakAt = 0;
        for (size_t i = 0; i < outputs[0].size(); ++i)
        {
            if (std::fabs(outputs[0][i]) > peak)
            {
                peak = std::fabs(outputs[0][i]);
                peakAt = i;
            }
            largest = std::max(largest, std::fabs(outputs[0][i] - outputs[1][i]));
        }
        EXPECT_GT(peak, 0.05f);
        const auto spread =
            std::count_if(outputs[0].begin(), outputs[0].end(), [&](float v) { return std::fabs(v) > 1.0e-3f * peak; });
        EXPECT_GT(spread, 8) << "the impulse came through unfiltered";
        EXPECT_LE(largest, 1.0e-6f * peak) << "largest difference " << largest << " at a peak of " << peak;
        std::printf("%s: latency %d, peak %.4f at %zu, largest difference %.3g of the peak\n", stage.name, latencies[0],
                    peak, peakAt, largest / peak);
    }
}
