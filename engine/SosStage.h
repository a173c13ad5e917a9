#pragma once
// Second-order-section stage of the engine: runs the section kernel on its own kernel state in
// chunks of at most 512 frames, with left/right or mid/side routing.

#include "engine/SosRouting.h"
#include "engine/kernels/sos_runtime_filter.h"
#include "engine/onyr_dsp.h"

#include <cstdint>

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
    void process(float* left, float* right, int n, const onyr_dsp_sos_coeffs& set, double sampleRate, int oversample,
                 const SosRouting& routing);

    /** Points the kernel handle at this stage's own kernel state. */
    void bindKernelState() { kernelHandle.state = &kernelState; }

    /** Whether this stage's filter state (converters, sections, stored rate and mode, armed) is
        other's, byte for byte; the working buffers are not state, nor, while neither stage is set
        up, what the next call sets up afresh. Equal states filter equal calls to equal results. */
    bool sameFilterStateAs(const SosStage& other) const;

    /** Takes other's filter state byte for byte, as if this stage had made other's calls. */
    void takeFilterStateOf(const SosStage& other);

    /** Moves on with every change of the filter state (reset, a call that filters, a take), so an
        owner can tell whether the state is still the one it saw. */
    uint64_t filterRevision() const { return revision; }

    /** The arguments of a process call but the samples. */
    struct Call
    {
        const onyr_dsp_sos_coeffs* set = nullptr;
        double sampleRate = 0.0;
        int oversample = 0;
        SosRouting routing;
        /** The floating-point mode the call runs in (floatingPointMode()). */
        uint64_t floatMode = 0;

        /** The same arguments, bit for bit (the same coefficient set object). */
        bool sameAs(const Call& other) const;
    };

    hc_process_v2_State kernelState;
    hc_process_v2_Handle kernelHandle{nullptr};
    double input[2 * chunkFrames];
    double output[2 * chunkFrames];
    bool armed = false;

private:
    uint64_t revision = 0;
};

} // namespace onyr
