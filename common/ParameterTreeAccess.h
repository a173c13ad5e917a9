#pragma once
// The parameter trees under a parameter model, for what reads and writes whole trees below the
// views: the preset and state formats of services/ and the processor's own parts. Views, previews,
// the widget kit and the application never take a tree; they ask the model for a handle, or a
// service for the work (ctest -R ReachesTheProcessor counts every way to a tree outside those).

#include "common/ParameterModel.h"

class ParameterTreeAccess
{
public:
    static const ParameterTrees& of(const ParameterModel& model) noexcept { return model.treeSet; }
};
