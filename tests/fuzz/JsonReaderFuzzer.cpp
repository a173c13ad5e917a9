// Feeds arbitrary text to the JSON reader that every web answer and local store goes through: it
// must return without crashing, overflowing the stack or undefined behaviour (in JUCE's reader
// as well), and whatever it accepts must write a text it accepts again as the same value (a
// number within a few units of its last digits: JUCE's writer prints doubles to 17 significant
// digits and its reader does not always give back the same double, 6.5e-5 coming back as
// 6.4999999999999e-5).

#include "common/BoundedParse.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
bool sameValue(const juce::var& a, const juce::var& b)
{
    if (a.isDouble() || b.isDouble())
    {
        const auto x = static_cast<double>(a), y = static_cast<double>(b);
        return (a.isDouble() || a.isInt() || a.isInt64()) && (b.isDouble() || b.isInt() || b.isInt64())
               && (x == y || std::abs(x - y) <= 1e-12 * std::max(std::abs(x), std::abs(y)));
    }
    if (const auto* list = a.getArray())
    {
        const auto* other = b.getArray();
        if (other == nullptr || other->size() != list->size())
            return false;
        for (int i = 0; i < list->size(); ++i)
            if (!sameValue(list->getReference(i), other->getReference(i)))
                return false;
        return true;
    }
    if (auto* object = a.getDynamicObject())
    {
        auto* other = b.getDynamicObject();
        if (other == nullptr || other->getProperties().size() != object->getProperties().size())
            return false;
        for (const auto& member : object->getProperties())
            if (!other->hasProperty(member.name) || !sameValue(member.value, other->getProperty(member.name)))
                return false;
        return true;
    }
    return juce::JSON::toString(a, true) == juce::JSON::toString(b, true);
}
} // namespace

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
    if (BoundedParse::parseJson(written, again).failed() || !sameValue(value, again))
        __builtin_trap();
    (void) BoundedParse::scalarText(value);
    return 0;
}
