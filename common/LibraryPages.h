#pragma once

#include <juce_core/juce_core.h>

// Page identifiers of the library sheet.
namespace LibraryPages
{
extern const juce::String presets;  // "presets"
extern const juce::String profiles; // "profiles"
}
