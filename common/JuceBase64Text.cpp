#include "common/JuceBase64Text.h"

#include <cstring>

namespace JuceBase64Text
{
bool decode(const juce::String& text, juce::MemoryBlock& out)
{
    // Text built from damaged bytes can hold broken UTF-8, which JUCE's string walks would
    // follow past its end.
    const auto* raw = text.toRawUTF8();
    if (!juce::CharPointer_UTF8::isValidString(raw, (int) std::strlen(raw)))
        return false;
    const int dot = text.indexOfChar('.');
    if (dot <= 0 || dot > 18)
        return false;
    const auto count = text.substring(0, dot);
    if (!count.containsOnly("0123456789"))
        return false;
    const auto bytes = count.getLargeIntValue();
    // Six bits per character after the dot: more bytes than that cannot be encoded there.
    const auto capacity = ((juce::int64)(text.length() - dot - 1) * 6 + 7) / 8;
    if (bytes < 0 || bytes > capacity)
        return false;
    juce::MemoryBlock decoded;
    if (!decoded.fromBase64Encoding(text))
        return false;
    out = std::move(decoded);
    return true;
}
} // namespace JuceBase64Text
