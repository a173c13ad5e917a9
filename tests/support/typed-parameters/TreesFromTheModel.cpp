// A view's write of a parameter. Built as it stands, it writes through the model's handle and
// compiles; built with TESSALY_TREES_FROM_THE_MODEL, it takes the trees from the model and the
// parameter by its index from the trees' processor, which must not compile (the test that builds it
// passes only on that error): the model hands out no tree.

#include "common/ParameterModel.h"

void switchOn(const ParameterModel& parameters)
{
#ifdef TESSALY_TREES_FROM_THE_MODEL
    parameters.trees().main->processor.getParameters()[3]->setValueNotifyingHost(1.0f);
#else
    parameters.handle(Param::bypass).setNormalised(1.0f);
#endif
}
