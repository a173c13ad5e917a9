#pragma once
// One hearing profile of a correction slot.

#include <juce_core/juce_core.h>

namespace ONYR_HC
{
struct HearingProfileSlotData
{
    juce::String name;
    juce::String path; // empty for a profile of the web service
    juce::Array<float> frequencies;
    juce::Array<float> leftEarDb;
    juce::Array<float> rightEarDb;
};
} // namespace ONYR_HC
