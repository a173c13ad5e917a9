#pragma once
// The Library sheet as tessaly-snapshot draws it: shown, with two plain pages standing in for the
// host's preset list and hearing-profile page.

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace LibraryPreviews
{
/** Over the themed background the sheet covers in its host. */
std::unique_ptr<juce::Component> createSheet(const ParameterModel& parameters);
}
