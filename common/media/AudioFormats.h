#pragma once
// The audio formats every part of the program opens files with: the player and its read-ahead,
// the artwork reader's fallback, playlist items' durations, the hearing test's stimuli and sound
// check, and the demonstration card. Registering them in one place keeps them agreeing on what
// plays.

#include <juce_audio_formats/juce_audio_formats.h>

namespace AudioFormats
{
/** JUCE's own readers first (WAV, AIFF, FLAC, Ogg Vorbis; WAV the default), then FFmpeg's for
    what they do not read: MP3, AAC and ALAC in MP4/M4A, Opus, WMA, and FLAC and Ogg files JUCE's
    readers refuse. */
void registerAll(juce::AudioFormatManager& manager);

struct Tags
{
    juce::String title;
    juce::String artist;
    juce::String album;
};

/** The title, artist and album that an MP3, M4A, Ogg, WMA or FLAC file's container holds (ID3v2
    and ID3v1, MP4 atoms, Vorbis comments, WMA attributes), without decoding any audio; empty
    texts where it holds none, cannot be read, or is of another kind. */
Tags readTags(const juce::File& file);
} // namespace AudioFormats
