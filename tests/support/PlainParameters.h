#pragma once
// Plain-value access to a tree's parameters by identifier, failing the test on an unknown one.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace tessaly::test
{
inline float plainOf(juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* p = tree.getParameter(id);
    EXPECT_NE(p, nullptr) << id;
    return p != nullptr ? p->convertFrom0to1(p->getValue()) : 0.0f;
}

inline void setPlain(juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* p = tree.getParameter(id);
    ASSERT_NE(p, nullptr) << id;
    p->setValueNotifyingHost(p->convertTo0to1(value));
}
} // namespace tessaly::test
