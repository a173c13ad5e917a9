// The other three raw trees, each once, and a second include of the processor's header.
#include "processor/ONYRLimiterAudioProcessor.h"

void otherTrees(ONYRLimiterAudioProcessor* processor)
{
    show(processor->getConvolutionTree(), processor->getCrossfeedTree());
    show(processor->getPostDSPTree());
}
