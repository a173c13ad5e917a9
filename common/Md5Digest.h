#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// The MD5 message digest (RFC 1321). Used only to derive stable identifiers from text, never for
// anything that needs a secure hash.
struct Md5Digest
{
    static std::array<std::uint8_t, 16> of(const void* data, std::size_t size);

    /** The digest of the text's UTF-8 bytes as 32 lowercase hexadecimal digits. */
    static juce::String hexOfUtf8(const juce::String& text);

    /** A stable identifier in the layout of a name-based UUID, made from the digest of the
        text's UTF-8 bytes: hex digits 0-7, 8-11, "5" and 13-15, "8" and 17-19, 20-31, joined by
        hyphens (digits 12 and 16 give way to the fixed 5 and 8). */
    static juce::String uuidLayoutOfUtf8(const juce::String& text);
};
