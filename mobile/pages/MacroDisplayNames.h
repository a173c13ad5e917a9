#pragma once
// The names the module pages show for the six macro slots (knobs 0 to 3, toggles 1 and 2).

#include <juce_core/juce_core.h>

namespace MacroDisplayNames
{
/** A slot that still carries the router's built-in name, or none, shows its localised default
    ("INTENSITÄT" in German); any other name is shown as it is. Slots outside 0..5 keep the name. */
juce::String localized(int slot, const juce::String& name);
} // namespace MacroDisplayNames
