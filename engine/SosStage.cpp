#include "engine/SosStage.h"

namespace onyr
{

void SosStage::reset()
{
    needsInit = true;
    armed = true;
}

void SosStage::process(float*, float*, int, const onyr_dsp_sos_coeffs&, double, int, const SosRouting&)
{
    // The section cascade is not wired in yet: the stage passes its input through.
}

} // namespace onyr
