#pragma once
// Shared helpers of the processor-state tests: a processor in a temporary home, message pumping,
// and a full picture of every parameter and property of the four trees.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace statetest
{

inline void pumpMessages()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

/** Every parameter (normalised) and every state property of the four trees, by a "tree/name" key. */
struct Picture
{
    std::map<std::string, float> values;
    std::map<std::string, juce::var> properties;
};

inline std::array<juce::AudioProcessorValueTreeState*, 4> treesOf(ONYRLimiterAudioProcessor& p)
{
    return {&p.getMainTree(), p.getConvolutionTree(), p.getCrossfeedTree(), p.getPostDSPTree()};
}

inline const char* treeName(int index)
{
    static const char* names[] = {"main", "correction", "crossfeed", "postEq"};
    return names[index];
}

inline Picture pictureOf(ONYRLimiterAudioProcessor& p)
{
    Picture picture;
    const auto trees = treesOf(p);
    for (int t = 0; t < 4; ++t)
    {
        auto* tree = trees[static_cast<size_t>(t)];
        if (tree == nullptr)
            continue;
        const std::string prefix = std::string(treeName(t)) + "/";
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                if (tree->getParameter(ranged->getParameterID()) == ranged)
                    picture.values[prefix + ranged->getParameterID().toStdString()] = ranged->getValue();
        const auto& state = tree->state;
        for (int i = 0; i < state.getNumProperties(); ++i)
        {
            const auto name = state.getPropertyName(i);
            picture.properties[prefix + name.toString().toStdString()] = state.getProperty(name);
        }
    }
    return picture;
}

inline void expectSamePicture(const Picture& expected, const Picture& actual)
{
    EXPECT_EQ(expected.values.size(), actual.values.size());
    for (const auto& [key, value] : expected.values)
    {
        auto it = actual.values.find(key);
        ASSERT_NE(it, actual.values.end()) << key;
        EXPECT_NEAR(value, it->second, 1.0e-6f) << key;
    }
    EXPECT_EQ(expected.properties.size(), actual.properties.size());
    for (const auto& [key, value] : expected.properties)
    {
        auto it = actual.properties.find(key);
        ASSERT_NE(it, actual.properties.end()) << key;
        EXPECT_TRUE(value.equalsWithSameType(it->second) || value.toString() == it->second.toString())
            << key << ": " << value.toString() << " vs " << it->second.toString();
    }
}

inline juce::MemoryBlock blobOf(ONYRLimiterAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation(blob);
    return blob;
}

inline void load(ONYRLimiterAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
}

class ProcessorFixture : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();

    void TearDown() override
    {
        pumpMessages();
        processor.reset();
        pumpMessages();
    }
};

} // namespace statetest
