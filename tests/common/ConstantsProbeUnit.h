#pragma once

// A second source file that includes the constant headers, so tests can compare what two
// translation units see: one object per program for shared constants, one copy per file for the
// others.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tessaly::test
{
struct ColourEntry
{
    const char* name;
    const juce::Colour* colour;
    juce::uint32 argb; // value before the theme manager first runs
    bool shared;       // one object for the whole program, rewritten by the theme manager
};

// Every named colour as seen from the probe's own translation unit.
std::vector<ColourEntry> probeColourTable();

// Every identifier of each catalogue as seen from the probe's own translation unit.
std::vector<const juce::String*> probeOnboardingIds();
std::vector<const juce::String*> probeMobileIds();
std::vector<const juce::String*> probeLegacyIds();

// The shared rounded-panel flag as seen from the probe's translation unit.
const bool* probeMobileBackingFlag();
} // namespace tessaly::test
