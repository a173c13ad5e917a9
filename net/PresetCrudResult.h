#pragma once
// The outcome of createPreset, updatePreset and deletePreset.

#include <juce_core/juce_core.h>

struct PresetCrudResult
{
    /** The request returned a 2xx status and the answer's "success" is true. */
    bool success = false;
    /** The answer's "message": the service's explanation, also when "success" is false. */
    juce::String message;
    juce::String uuid;
    /** The answer's "version" (create and update; 1 when a 2xx answer has none); 0 otherwise. */
    int version = 0;
    /** The answer's "suggested_filename" (create and update). */
    juce::String suggested_filename;
    /** Why no 2xx answer arrived ("Not authenticated", a verb's error text); empty otherwise. */
    juce::String error;
};
