// The form the views take: the models, not the processor or its trees.
#include "processor/ProcessorModels.h"

void view(ProcessorModels& models)
{
    models.parameters.set(Param::drive, 0.5f);
    models.stages.slots().reload(true);
}
