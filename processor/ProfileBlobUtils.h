#pragma once
// The profile blob: a 776-byte little-endian record {int32 version 1; int32 count (<= 64);
// float[64] frequencies; float[64] left dB; float[64] right dB} as "776." + base-64 text.

#include <juce_core/juce_core.h>

#include <vector>

struct ProfileBlobUtils
{
    static juce::String encode(const std::vector<float>& frequencies, const std::vector<float>& leftDb,
                               const std::vector<float>& rightDb);

    /** Accepts the text with the size prefix 776 or without one; false (vectors untouched) for
     *  any other size, a version other than 1 or a count above 64. */
    static bool decode(const juce::String& text, std::vector<float>& frequencies, std::vector<float>& leftDb,
                       std::vector<float>& rightDb);
};
