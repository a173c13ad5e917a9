#include "services/cloud/CloudCall.h"

#include "common/BoundedParse.h"

namespace CloudCall
{
juce::String detailOr(const juce::String& answerBody, const juce::String& fallback)
{
    const auto parsed = BoundedParse::parseJson(answerBody);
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
    if (auto* object = answer.getDynamicObject(); object != nullptr && object->hasProperty(key))
        return object->getProperty(key);
    return defaultValue;
}

juce::String text(const juce::var& answer, const juce::Identifier& key, const juce::String& fallback)
{
    auto* object = answer.getDynamicObject();
    if (object == nullptr || !object->hasProperty(key))
        return fallback;
    return BoundedParse::scalarText(object->getProperty(key));
}

bool parseJsonAnswer(const juce::String& answerBody, juce::var& parsed)
{
    parsed = juce::var();
    if (BoundedParse::parseJson(answerBody, parsed).failed())
        return false;
    return parsed.isObject() || parsed.isArray();
}
}
