// A view's call of the parameter model. Built as it stands, it names the parameter by its typed id
// and compiles; built with TESSALY_TEXT_PARAMETER, it names it by a misspelt text, which must not
// compile (the test that builds it passes only on that error).

#include "processor/ProcessorModels.h"

float readDrive(const ParameterModel& parameters)
{
#ifdef TESSALY_TEXT_PARAMETER
    return parameters.value("drvie");
#else
    return parameters.value(Param::drive);
#endif
}
