#pragma once
// One track of a saved playlist, and the row type of the player's track tables.

#include <juce_graphics/juce_graphics.h>

struct PlaylistItem
{
    PlaylistItem() = default;
    /** An empty title becomes the file's name without extension, an empty artist the localised
        "Unknown Artist". Reads the file's length with an audio reader and its embedded picture. */
    PlaylistItem(const juce::File& file, const juce::String& title, const juce::String& artist);

    /** The entry a playlist file stores: the file with the title and artist as given (an empty
        title becomes the file's name, an empty artist stays empty); reads nothing from the file. */
    static PlaylistItem stored(const juce::File& file, const juce::String& title, const juce::String& artist);

    /** "m:ss" of the truncated duration; empty when it is not positive. */
    static juce::String formatDuration(double seconds);

    juce::String title;
    juce::String artist;
    juce::File file;
    double durationSeconds = 0.0; // 0 when no reader opens the file
    juce::Image artwork;          // null when the file holds none
    bool isPlaying = false;       // set by the track tables
    juce::String durationText;
    juce::String rowNumberText; // filled by the track tables
    juce::String rowLabel;      // filled by the track tables
};
