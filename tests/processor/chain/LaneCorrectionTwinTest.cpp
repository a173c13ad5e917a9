// The shadow lanes' hearing correction on the in-processor chain takes the processor's own
// correction, which filters the same input first in each block: its pass of that input whole.

#include "ChainProcessorFixture.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace chaintest;

namespace
{
// True when the lane's correction took the processor's pass of the block.
bool laneTakesTheProcessorsPass(ONYRLimiterAudioProcessor& p, int laneIndex)
{
    const auto* lane = p.getShadowLane(laneIndex) != nullptr ? p.getShadowLane(laneIndex)->getCorrection() : nullptr;
    return p.getConvolutionProcessor() != nullptr && p.getConvolutionProcessor()->activeConvolution(0) != nullptr
           && lane != nullptr && lane->tookItsTwinsPass();
}
} // namespace

TEST(LaneCorrectionTwin, TheLiveLaneTakesItsCorrectionFromTheProcessors)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto p = std::make_unique<ONYRLimiterAudioProcessor>();
    setParameter(p->getConvolutionTree(), "firSize", 0); // 4096 taps keep the designs quick
    setParameter(&p->getMainTree(), "inputLevelingEnabled", 1.0f);
    p->getMainTree().state.setProperty("core_engine", 0, nullptr);
    p->syncCoreEngineFromState();
    p->prepareToPlay(kRate, kBlock);

    const auto in = loudMaterial(kBlock * 64);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    bool shared = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int b = 0; !shared && std::chrono::steady_clock::now() < deadline; ++b)
    {
        const int at = (b % 64) * kBlock;
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, in[(size_t) c].data() + at, kBlock);
        p->processBlock(buffer, midi);
        shared = laneTakesTheProcessorsPass(*p, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // time for the designs
    }
    EXPECT_TRUE(shared);
}
