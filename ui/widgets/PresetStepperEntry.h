#pragma once

#include <juce_core/juce_core.h>

/** One preset a stepper can step to: its display name and the preset file that a step soft-loads.
    A preset's name may end in an identifier suffix starting with "[id=", which the steppers cut
    off for display (displayName). */
struct PresetStepperEntry
{
    juce::String name;
    juce::File file;

    /** The name cut before the first "[id=", without trailing white space. */
    static juce::String displayName(const juce::String& name)
    {
        const int suffix = name.indexOf("[id=");
        return (suffix >= 0 ? name.substring(0, suffix) : name).trimEnd();
    }
};
