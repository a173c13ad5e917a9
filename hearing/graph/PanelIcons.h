#pragma once
// The white 24 x 24 icons of the response graph and the hearing-profile browser, as SVG text for
// ToggleIconButtonComponent::setIconFromSvg (which tints them to the theme).

#include <juce_core/juce_core.h>

namespace PanelIcons
{
const juce::String& gear();    // settings
const juce::String& close();   // a cross
const juce::String& refresh(); // a circular arrow
const juce::String& undo();    // a curved arrow back to the left
}
