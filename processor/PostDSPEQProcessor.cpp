#include "processor/PostDSPEQProcessor.h"

PostDSPEQProcessor::PostDSPEQProcessor(juce::AudioProcessorValueTreeState& treeIn) : tree(treeIn)
{
}

PostDSPEQProcessor::~PostDSPEQProcessor() = default;

void PostDSPEQProcessor::parameterChanged(const juce::String&, float)
{
}

void PostDSPEQProcessor::serviceDesignPipeline()
{
    // No design worker yet: nothing is ever pending.
}
