#pragma once
// Second-order-section stage of the engine, run on its own kernel state.

#include "engine/SosRouting.h"
#include "engine/onyr_dsp.h"

namespace onyr
{

class SosStage
{
public:
    /** Terminates the kernel state when armed, marks it for re-initialisation and arms it. */
    void reset();
    void process(float* left, float* right, int n, const onyr_dsp_sos_coeffs& set, double sampleRate,
                 int oversample, const SosRouting& routing);

    bool armed = false;
    bool needsInit = true;
};

} // namespace onyr
