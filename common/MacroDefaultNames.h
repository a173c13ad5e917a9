#pragma once

#include <juce_core/juce_core.h>

// Default display names of the macro router's six controls: the four macro knobs (0 to 3) and
// the two macro toggles (4 and 5). ParameterRouter::getDefaultDisplayName answers from here.
namespace MacroDefaultNames
{
inline constexpr int count = 6;

// The name for index 0..5 ("DRIVE", "CORRECTION", "INTENSITY", "SMOOTH", "MS WIDTH", "LOUD");
// an empty text for any other index.
juce::String getDefaultDisplayName(int index);
}
