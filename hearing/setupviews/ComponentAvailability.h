#pragma once
// How the setup views show that a control can be used: enabled at full opacity, or disabled and
// drawn at the view's faded opacity (0.4 for submit buttons, 0.5 for the path card's buttons).

#include <juce_gui_basics/juce_gui_basics.h>

namespace ComponentAvailability
{
inline void set(juce::Component& component, bool available, float disabledAlpha)
{
    component.setEnabled(available);
    component.setAlpha(available ? 1.0f : disabledAlpha);
}
}
