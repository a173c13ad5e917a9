#pragma once
// Crossfeed stage of the engine, before or after the limiter.

namespace onyr
{

class CrossfeedStage
{
public:
    /** Releases the kernel state when armed, then arms it again. */
    void prepare();
    void process(float* left, float* right, int n, double sampleRate, bool enabled, const double* values);

    bool armed = false;
    bool reprepareRequest = false;
};

} // namespace onyr
