#pragma once
// The processor as a host drives it, on a chosen path ("core_engine"), with hearing correction off:
// its filter is designed in the background and would change delays and levels at an arbitrary
// moment.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace spinetest
{
using Signal = std::vector<std::vector<float>>;

/** Two channels of independent noise of amplitude 0.05, the same for the same seed. */
inline Signal broadband(int frames, unsigned seed)
{
    Signal s(2);
    for (size_t c = 0; c < 2; ++c)
    {
        const auto n = tessaly::test::noise(frames, seed + 17u * static_cast<unsigned>(c), 0.05);
        s[c].assign(n.begin(), n.end());
    }
    return s;
}

struct HostedProcessor
{
    explicit HostedProcessor(int coreEngine) : processor(std::make_unique<ONYRLimiterAudioProcessor>())
    {
        set(processor->getConvolutionTree(), "hearingCorrectionEnabled", 0.0f);
        processor->getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
    }

    /** Sets a parameter of a tree by its plain value, as a host or a view does. */
    static void set(juce::AudioProcessorValueTreeState* tree, const char* id, float plain)
    {
        ASSERT_NE(tree, nullptr);
        auto* p = tree->getParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }
    void main(const char* id, float plain) { set(&processor->getMainTree(), id, plain); }
    void crossfeed(const char* id, float plain) { set(processor->getCrossfeedTree(), id, plain); }
    void correction(const char* id, float plain) { set(processor->getConvolutionTree(), id, plain); }

    void prepare(double newRate, int newBlock)
    {
        rate = newRate;
        block = newBlock;
        processor->setRateAndBufferSizeDetails(rate, block);
        processor->prepareToPlay(rate, block);
    }

    /** Runs the signal through in blocks of the prepared size (processBlockBypassed while
        hostBypass is set); returns the output. */
    Signal run(const Signal& in)
    {
        const int frames = static_cast<int>(in[0].size());
        Signal out(2, std::vector<float>(static_cast<size_t>(frames)));
        juce::AudioBuffer<float> buffer(2, block);
        for (int s = 0; s < frames; s += block)
        {
            const int n = std::min(block, frames - s);
            buffer.setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, in[static_cast<size_t>(c)].data() + s, n);
            if (hostBypass)
                processor->processBlockBypassed(buffer, midi);
            else
                processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n,
                          out[static_cast<size_t>(c)].data() + s);
        }
        return out;
    }

    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::MidiBuffer midi;
    double rate = 48000.0;
    int block = 512;
    bool hostBypass = false;
};
} // namespace spinetest
