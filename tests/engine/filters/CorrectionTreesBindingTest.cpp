// The processor builds the hearing-correction and crossfeed trees, and the engine bridge binds
// every one of their parameters to its engine row.

#include "processor/host/OnyrPortEngine.h"
#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

TEST(CorrectionTreesInTheProcessor, EveryRowOfBothTreesIsBound)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    ASSERT_NE(processor->getConvolutionTree(), nullptr);
    ASSERT_NE(processor->getCrossfeedTree(), nullptr);
    EXPECT_EQ(processor->getConvolutionTree()->state.getType().toString(), "ConvolutionState");
    EXPECT_EQ(processor->getCrossfeedTree()->state.getType().toString(), "CrossfeedVTS");
    EXPECT_NE(processor->getConvolutionProcessor(), nullptr);

    std::set<int32_t> bound;
    for (const auto& binding : processor->getPortEngine()->bridge.bindings)
        bound.insert(binding.index);
    for (int32_t row = 281; row <= 521; ++row)
        EXPECT_EQ(bound.count(row), 1u) << onyr_param_table[row].identifier;
}
