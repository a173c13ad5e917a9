#pragma once
// The spectrogram as pictures for tessaly-snapshot, each on the theme's backdrop: the component's
// own standard view (True 3D or Classic), the test screen's fixed view, and the container built
// with its background, view-control panel and settings overlay. Demo data feeds a generated sweep
// over noise until the history is full.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ParameterModel;

namespace SpectrogramPreview
{
/** The standard view, bound to no parameter; projection 0 Classic, 1 True 3D. */
std::unique_ptr<juce::Component> createStandard(int projection);
/** The test screen's view over the parameter model. */
std::unique_ptr<juce::Component> createFixed(const ParameterModel& parameters);
/** The container with both options on and a pointer over it: its view-control panel faded in,
    or with settingsOpen the settings card open and the panel faded out behind it. */
std::unique_ptr<juce::Component> createContainer(const ParameterModel& parameters, bool settingsOpen);

/** Feeds a second of a logarithmic sweep over noise into the view's spectrogram, then fills the
    rest of its history the same way. */
void fillDemo(juce::Component& preview);
} // namespace SpectrogramPreview
