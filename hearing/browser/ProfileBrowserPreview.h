#pragma once
// The hearing-profile browser as a picture for tessaly-snapshot: fully slid in over the theme's
// background, filling the view, listing a small library of its own (written to a temporary folder
// that lives as long as the picture). Demo data lists the local profiles as well (cloud sync off)
// and selects one, so the drive field and the management buttons show their active state.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorModels;
class StateModel;

namespace ProfileBrowserPreview
{
std::unique_ptr<juce::Component> create(const ProcessorModels& models, int width, int height);

void fillDemo(juce::Component& preview, const StateModel& state);
} // namespace ProfileBrowserPreview
