#pragma once
// One entry of the player's queue.

#include <juce_core/juce_core.h>

struct Track
{
    juce::File file;
    juce::String title;
    juce::String artist;
    juce::String album;
    double durationSeconds = 0.0;
};
