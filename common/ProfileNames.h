#pragma once
// The names the views show for hearing profiles. The two default profiles that fill a fresh
// state's slots are stored under their file stems ("h_default1", "h_factory_10"); a listener
// reads them by name, in the current language.

#include <juce_core/juce_core.h>

namespace ProfileNames
{
/** The name to show for an already cleaned stored name: the default profiles' names for their
    file stems (with or without ".csv"), any other name unchanged. */
juce::String readable(const juce::String& cleanedName);
} // namespace ProfileNames
