#pragma once
// The profile blob: one hearing profile (up to 64 points, both ears) as a 776-byte little-endian
// record {int32 version 1; int32 count (0..64); float[64] frequencies; float[64] left dB;
// float[64] right dB}, written as JUCE's memory-block text: "776." and 1035 characters of
// JUCE's own base-64 alphabet (not RFC 4648).

#include <juce_core/juce_core.h>

#include <vector>

struct ProfileBlobUtils
{
    static constexpr int recordBytes = 776;
    static constexpr int maxPoints = 64;

    /** Stores the first n points, n being the shortest list's length limited to 64. */
    static juce::String encode(const std::vector<float>& frequencies, const std::vector<float>& leftDb,
                               const std::vector<float>& rightDb);

    /** Accepts the size prefix 776 or 0, or no prefix; characters outside the alphabet are
     *  skipped (blanks, line breaks). False, with the lists untouched, for any other size, a
     *  body too short to fill the record, a version other than 1 or a count above 64. */
    static bool decode(const juce::String& text, std::vector<float>& frequencies, std::vector<float>& leftDb,
                       std::vector<float>& rightDb);
};
