/*
 * Reads JSON answers without raising errors: unusable text yields the caller's fallback or
 * default, or false.
 */
#include "net/CloudCall.h"

namespace CloudCall
{
juce::String detailOr(const juce::String& answerBody, const juce::String& fallback)
{
    const auto parsed = juce::JSON::parse(answerBody);
    if (parsed.isObject())
    {
        const auto detail = parsed.getProperty("detail", {}).toString();
        if (detail.isNotEmpty())
            return detail;
    }
    return fallback;
}

juce::var member(const juce::var& answer, const juce::Identifier& key, const juce::var& defaultValue)
{
    // A key that is present but null returns that null; the default replaces only an absent key or
    // a non-object answer.
    if (auto* object = answer.getDynamicObject(); object != nullptr && object->hasProperty(key))
        return object->getProperty(key);
    return defaultValue;
}

bool parseJsonAnswer(const juce::String& answerBody, juce::var& parsed)
{
    parsed = juce::var();
    if (juce::JSON::parse(answerBody, parsed).failed())
        return false;
    // Empty text parses without failing but gives neither shape, so it is refused here.
    return parsed.isObject() || parsed.isArray();
}
}
