#pragma once
// The filter graph as pictures for tessaly-snapshot: the panel on the parameter model and
// correction processor given, in one of its three views or in its in-plot chrome form (a preview, as the
// cards that embed it build it), filled with a correction curve, its filter response and a
// hearing test so that every part of the view shows. Demo data adds the profile caption.

#include "common/ParameterModel.h"

#include <memory>

class ConvolutionProcessor;

namespace FilterGraphPreview
{
/** view 0 target, 1 filter, 2 hearing test. */
std::unique_ptr<juce::Component> create(const ParameterModel& parameters, ConvolutionProcessor* processor, int view);
/** The in-plot chrome form with its gear and settings popover open. */
std::unique_ptr<juce::Component> createWithChrome(const ParameterModel& parameters);

/** Names a profile in slot 1 so that the caption shows. */
void fillDemo(const ParameterModel& parameters);
} // namespace FilterGraphPreview
