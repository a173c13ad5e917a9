// Feeds arbitrary text to the JSON reader that every web answer and local store goes through: it
// must return without crashing, overflowing the stack or undefined behaviour (in JUCE's reader
// as well), and whatever it accepts must write a text it accepts again as the same value.

#include "common/BoundedParse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The text as a sized conversion keeps it (NUL bytes and what follows them included), and as
    // the web answers give it (cut at the first NUL).
    const auto* bytes = reinterpret_cast<const char*>(data);
    (void) BoundedParse::parseJson(BoundedParse::textUpToNul(bytes, size));
    const auto text = juce::String::fromUTF8(bytes, static_cast<int>(size));

    juce::var value;
    if (BoundedParse::parseJson(text, value).failed() || value.isVoid())
        return 0;

    // What the product writes back from an accepted value is accepted again, unchanged.
    const auto written = juce::JSON::toString(value, true);
    juce::var again;
    if (BoundedParse::parseJson(written, again).failed() || juce::JSON::toString(again, true) != written)
        __builtin_trap();
    (void) BoundedParse::scalarText(value);
    return 0;
}
