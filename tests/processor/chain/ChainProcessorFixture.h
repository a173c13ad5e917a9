#pragma once
// The whole processor on a chosen path, for the chain tests that drive it as a host does.

#include "ChainFixture.h"

#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace chaintest
{
/** A prepared processor with "core_engine" set; hearing correction off, since its filter is
    designed in the background and would colour comparisons at an arbitrary moment. */
inline std::unique_ptr<ONYRLimiterAudioProcessor> makeProcessor(int coreEngine)
{
    auto p = std::make_unique<ONYRLimiterAudioProcessor>();
    if (auto* tree = p->getConvolutionTree())
        if (auto* enabled = tree->getParameter("hearingCorrectionEnabled"))
            enabled->setValueNotifyingHost(0.0f);
    p->getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
    p->syncCoreEngineFromState();
    p->prepareToPlay(kRate, kBlock);
    return p;
}

/** Sets a parameter of a tree by its plain value. */
inline void setParameter(juce::AudioProcessorValueTreeState* tree, const char* id, float value)
{
    ASSERT_NE(tree, nullptr);
    auto* parameter = tree->getParameter(id);
    ASSERT_NE(parameter, nullptr) << id;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

/** Runs whole blocks of the material through processBlock; returns the output. */
inline std::vector<std::vector<float>> runProcessor(ONYRLimiterAudioProcessor& p,
                                                    const std::vector<std::vector<float>>& in)
{
    const int frames = (int) in[0].size();
    std::vector<std::vector<float>> out(2, std::vector<float>((size_t) frames));
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int s = 0; s + kBlock <= frames; s += kBlock)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, in[(size_t) c].data() + s, kBlock);
        p.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + kBlock, out[(size_t) c].data() + s);
    }
    return out;
}
} // namespace chaintest
