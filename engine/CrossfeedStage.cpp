#include "engine/CrossfeedStage.h"

namespace onyr
{

void CrossfeedStage::prepare()
{
    armed = true;
    reprepareRequest = false;
}

void CrossfeedStage::process(float*, float*, int, double, bool, const double*)
{
    if (reprepareRequest)
        prepare();
    // The crossfeed kernel is not wired in yet: the stage passes its input through.
}

} // namespace onyr
