#pragma once
// A processor state with non-default values, written by the processor library itself, and the
// check that a state carries them.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace tessaly::test
{
inline juce::RangedAudioParameter* findParameter(ONYRLimiterAudioProcessor& processor, const juce::String& id)
{
    if (auto* p = processor.getMainTree().getParameter(id))
        return p;
    if (auto* tree = processor.getPostDSPTree())
        return tree->getParameter(id);
    return nullptr;
}

/** Main-tree and post-DSP parameters moved away from their defaults, and the values they took
    (normalised, after the parameters' own quantising). None of them is a target of the macro
    router, which sets its targets again whenever a state loads. */
struct NonDefaultState
{
    juce::MemoryBlock blob;
    std::map<juce::String, float> values;

    NonDefaultState()
    {
        ONYRLimiterAudioProcessor processor;
        const std::pair<const char*, float> changes[] = {{"threshold", 0.31f},
                                                         {"safety_attack", 0.73f},
                                                         {"safety_release", 0.2f},
                                                         {"ch_link", 0.55f},
                                                         {"postdsp_gain_db", 0.8f}};
        for (const auto& [id, value] : changes)
        {
            auto* p = findParameter(processor, id);
            EXPECT_NE(p, nullptr) << id;
            if (p == nullptr)
                continue;
            p->setValueNotifyingHost(value);
            EXPECT_GT(std::abs(p->getValue() - p->getDefaultValue()), 0.01f) << id;
            values[id] = p->getValue();
        }
        processor.getStateInformation(blob);
    }
};

/** True when a fresh processor restored from the bytes holds every value of the state. */
inline ::testing::AssertionResult carriesValues(const juce::MemoryBlock& bytes, const NonDefaultState& state)
{
    if (bytes.isEmpty())
        return ::testing::AssertionFailure() << "no state";
    ONYRLimiterAudioProcessor processor;
    processor.setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    for (const auto& [id, value] : state.values)
    {
        auto* p = findParameter(processor, id);
        if (p == nullptr || std::abs(p->getValue() - value) > 1.0e-5f)
            return ::testing::AssertionFailure()
                   << id << " is " << (p != nullptr ? p->getValue() : -1.0f) << ", expected " << value;
    }
    return ::testing::AssertionSuccess();
}
/** True when a processor restored from the bytes holds the defaults (as after any load). */
inline ::testing::AssertionResult carriesTheDefaults(const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return ::testing::AssertionFailure() << "no state";
    ONYRLimiterAudioProcessor restored;
    restored.setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    return holdsTheDefaults(restored, Defaults::afterALoad);
}
} // namespace tessaly::test
