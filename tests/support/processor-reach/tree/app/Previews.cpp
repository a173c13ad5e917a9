// Two raw main trees, one raw correction tree, one tree handed on by the models, four getters
// (one declared on two lines) and one include; what the comments and the literals say does not
// count: getMainTree() getConvolutionTree().
#include "processor/ONYRLimiterAudioProcessor.h"

void previews(ONYRLimiterAudioProcessor& processor, Context& context)
{
    show(processor.getMainTree(), context.processor->getMainTree()); // getMainTree()
    show(*processor.getConvolutionTree(), processor.getPortEngine());
    /* getMainTree() getPortEngine() */
    show(processor.models().parameters.mainTree());
    if (processor.isSelfTestRunning())
        show(processor.getName(), processor.getHidden(), processor.getInner());
    const char* text = "getMainTree()";
}
