#pragma once

#include <juce_core/juce_core.h>

// JUCE's own base-64 text form of a memory block (MemoryBlock::toBase64Encoding: a decimal byte
// count, a '.', then six-bit characters; not RFC 4648). juce::MemoryBlock::fromBase64Encoding
// sizes the block from the count as written, so a negative or oversized count in text that came
// from a file would ask for gigabytes; decode() refuses such text first.
namespace JuceBase64Text
{
// True and the bytes in out when the text is valid UTF-8 and its count a plain decimal number
// that the characters after the '.' can fill; false, leaving out as it was, otherwise.
bool decode(const juce::String& text, juce::MemoryBlock& out);
} // namespace JuceBase64Text
