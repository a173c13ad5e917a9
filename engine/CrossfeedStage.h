#pragma once
// Crossfeed stage of the engine, before or after the limiter: maps and clamps the crossfeed
// parameters, runs the crossfeed kernel in double precision over sub-blocks of at most 512
// frames on its own kernel state and writes the kernel's output back in place.

#include "engine/kernels/crossfeed_kernel.h"

namespace onyr
{

class CrossfeedStage
{
public:
    static constexpr int chunkFrames = 512;
    static constexpr int settingCount = 22;

    /** Re-arms the kernel state for a fresh start: releases it when armed, then arms it. */
    void prepare();

    /** Processes n frames in place; does nothing while disabled or not armed. values are the
        engine's effective values, indexed by parameter row. A pending re-prepare request is
        served at the start of the next enabled call. */
    void process(float* left, float* right, int n, double sampleRate, bool enabled, const double* values);

    /** The kernel's 22 settings from the engine values, clamped to the crossfeed ranges. */
    static void mapSettings(const double* values, double* settings);

    /** Points the kernel state pointer at this stage's own kernel state. */
    void bindKernelState() { kernelPointer = &kernelState; }

    crossfeed_process_State kernelState;
    crossfeed_process_State* kernelPointer = nullptr;
    bool armed = false;
    bool reprepareRequest = false;
    double input[2 * chunkFrames];
    double output[2 * chunkFrames];

private:
    void release();
    void arm();
};

} // namespace onyr
