#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <variant>

namespace OnyrChat
{
// The payload of chat items, updates and results: named values, kept in ascending byte order of
// their keys. Each value holds exactly one of bool, 64-bit integer, double, text or list of texts
// (in this alternative order).
class ChatFields
{
public:
    using Value = std::variant<bool, std::int64_t, double, juce::String, juce::StringArray>;
    using Map = std::map<juce::String, Value>;

    // The key holds the text, whatever it held before.
    void set(const juce::String& key, const juce::String& text);
    // The key holds the value, whatever it held before.
    void put(const juce::String& key, Value value);

    // Copies every key of other into this map (other's value and alternative win); keys only this
    // map has stay.
    void merge(const ChatFields& other);

    bool contains(const juce::String& key) const { return values.count(key) != 0; }
    // The value of the key, or null when the key is missing.
    const Value* find(const juce::String& key) const;
    // The text of the key; empty when the key is missing or holds another alternative.
    juce::String text(const juce::String& key) const;

    bool empty() const { return values.empty(); }
    size_t size() const { return values.size(); }
    Map::const_iterator begin() const { return values.begin(); }
    Map::const_iterator end() const { return values.end(); }

    bool operator==(const ChatFields& other) const { return values == other.values; }

private:
    Map values;
};
} // namespace OnyrChat
