#include "processor/ProcessorServices.h"

ProcessorServices& ProcessorServices::installed()
{
    static ProcessorServices services;
    return services;
}
