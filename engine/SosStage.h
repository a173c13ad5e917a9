#pragma once
// Second-order-section stage of the engine: runs the section kernel on its own kernel state in
// chunks of at most 512 frames, with left/right or mid/side routing.

#include "engine/SosRouting.h"
#include "engine/kernels/sos_runtime_filter.h"
#include "engine/onyr_dsp.h"

namespace onyr
{

class SosStage
{
public:
    static constexpr int chunkFrames = 512;

    /** Terminates the kernel state when armed, prepares it for a fresh start and arms the stage. */
    void reset();

    /** Filters n frames in place with a coefficient set; an unarmed stage leaves them unchanged.
        The oversampling mode is clamped to 0..2. */
    void process(float* left, float* right, int n, const onyr_dsp_sos_coeffs& set, double sampleRate,
                 int oversample, const SosRouting& routing);

    /** Points the kernel handle at this stage's own kernel state. */
    void bindKernelState() { kernelHandle.state = &kernelState; }

    hc_process_v2_State kernelState;
    hc_process_v2_Handle kernelHandle{nullptr};
    double input[2 * chunkFrames];
    double output[2 * chunkFrames];
    bool armed = false;
};

} // namespace onyr
