#pragma once

#include "common/AudioProcessorBase.h"

namespace tessaly::test
{
// An audio processor that does nothing, for tests and benchmarks that only need a processor to
// own parameter trees.
class BareAudioProcessor : public AudioProcessorBase
{
public:
    const juce::String getName() const override { return "bare"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};
} // namespace tessaly::test
