// Tests are not measured.
#include "processor/ONYRLimiterAudioProcessor.h"
void test(ONYRLimiterAudioProcessor& p)
{
    p.getMainTree();
    p.getPortEngine();
}
