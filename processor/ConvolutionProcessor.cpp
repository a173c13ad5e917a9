#include "processor/ConvolutionProcessor.h"

ConvolutionProcessor::ConvolutionProcessor(juce::AudioProcessorValueTreeState& treeIn) : tree(treeIn)
{
}

void ConvolutionProcessor::serviceDesignPipeline()
{
    // No design worker yet: nothing is ever pending.
}
