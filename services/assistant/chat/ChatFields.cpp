#include "services/assistant/chat/ChatFields.h"

namespace OnyrChat
{
void ChatFields::set(const juce::String& key, const juce::String& text)
{
    values[key] = text;
}

void ChatFields::put(const juce::String& key, Value value)
{
    values[key] = std::move(value);
}

void ChatFields::merge(const ChatFields& other)
{
    for (const auto& [key, value] : other.values)
        values[key] = value;
}

const ChatFields::Value* ChatFields::find(const juce::String& key) const
{
    auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

juce::String ChatFields::text(const juce::String& key) const
{
    if (const auto* value = find(key))
        if (const auto* s = std::get_if<juce::String>(value))
            return *s;
    return {};
}
} // namespace OnyrChat
