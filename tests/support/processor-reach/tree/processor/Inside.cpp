// The processor's own code reaches its trees as it likes.
void inside(ONYRLimiterAudioProcessor& p)
{
    p.getMainTree();
    p.getConvolutionTree();
    p.getPortEngine();
}
