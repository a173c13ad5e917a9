#pragma once
// What a view that reads both the parameters and the state properties holds: the two models, over
// one processor's trees (ProcessorModels::view) or over the trees of a preview or a test.
#include "common/ParameterModel.h"
#include "common/StateModel.h"

struct ViewModels
{
    const ParameterModel& parameters;
    const StateModel& state;
};
