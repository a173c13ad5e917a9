#pragma once
// The output-volume block as tessaly-snapshot draws it: horizontal when wider than high, else the
// player popup's vertical form, on the system mixer of the machine that draws it.

#include "common/ViewModels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace OutputVolumePreview
{
std::unique_ptr<juce::Component> create(ViewModels models);
}
