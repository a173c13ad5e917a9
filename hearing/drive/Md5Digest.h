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
};
