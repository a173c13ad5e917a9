// A shadow processor's two momentary meters, which measure a block together at the end of it,
// against two meters of their own fed one after another: the input meter with the block as it
// came in where leveling is on, the output meter with the processed block where it is not
// bypassed. The readings must agree bit for bit after every block.

#include "processor/chain/OnyrLimiterShadowProcessor.h"
#include "tests/support/TestSignals.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace
{
uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct Block
{
    int n;
    bool leveling;
    bool bypass;
    int channels;
};
} // namespace

TEST(ShadowMomentaryMeters, MeasureTheBlockTogetherAsOneAfterAnother)
{
    using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;
    juce::ScopedJuceInitialiser_GUI juce;
    auto lane = std::make_unique<OnyrLimiterShadowProcessor>();
    lane->prepareToPlay(48000.0, 4096);
    MomentaryLoudnessMeter input, output;
    input.prepare(48000.0);
    output.prepare(48000.0);

    // Bypassed blocks first, so the input meter's hops end apart from the output meter's; odd
    // lengths, blocks over one kernel call, leveling off for a while and mono blocks. After short
    // and mono blocks come longer and stereo ones again: a block within the prepared size is
    // taken whatever the size of the one before.
    const Block blocks[] = {
        {4096, true, true, 2},  {4096, true, true, 2},   {4096, true, false, 2}, {4096, true, false, 2},
        {4096, true, false, 2}, {4000, false, false, 2}, {4000, true, false, 2}, {3333, true, false, 2},
        {3333, true, true, 2},  {3333, true, false, 2},  {2049, true, false, 2}, {1000, true, false, 2},
        {777, true, false, 2},  {513, true, false, 2},   {512, true, true, 2},   {300, true, false, 2},
        {17, true, false, 2},   {1, true, false, 2},     {1, true, false, 1},    {4096, true, false, 2},
        {513, true, false, 1},  {2048, true, false, 2}};
    const auto signal = tessaly::test::sine(440.0, 48000.0, 60000, 1.6);
    MultibandParameterSnapshot snapshot;
    juce::MidiBuffer midi;
    int at = 0;
    bool sawReading = false;
    for (size_t b = 0; b < std::size(blocks); ++b)
    {
        const Block& k = blocks[b];
        snapshot.inputLevelingEnabled.store(k.leveling);
        snapshot.bypass.store(k.bypass);
        ASSERT_TRUE(lane->pushSnapshot(snapshot)) << "block " << b;
        juce::AudioBuffer<float> block(k.channels, k.n);
        for (int c = 0; c < k.channels; ++c)
            for (int i = 0; i < k.n; ++i)
                block.setSample(c, i, (float) (signal[(size_t) (at + i)] * (c == 0 ? 1.0 : 0.6)));
        at += k.n;
        const juce::AudioBuffer<float> dry(block);
        lane->processBlock(block, midi);

        if (k.leveling)
        {
            input.processSamples(dry.getReadPointer(0), dry.getReadPointer(k.channels > 1 ? 1 : 0), k.n);
            if (!k.bypass)
                output.processSamples(block.getReadPointer(0), block.getReadPointer(k.channels > 1 ? 1 : 0), k.n);
        }
        const std::string label = "block " + std::to_string(b);
        EXPECT_EQ(bitsOf(input.getLastReading()), bitsOf(lane->inputMomentaryMeter.getLastReading())) << label;
        EXPECT_EQ(bitsOf(output.getLastReading()), bitsOf(lane->outputMomentaryMeter.getLastReading())) << label;
        sawReading = sawReading
                     || (lane->inputMomentaryMeter.getLastReading() > -100.0f
                         && lane->outputMomentaryMeter.getLastReading() > -100.0f);
    }
    EXPECT_TRUE(sawReading);
}
