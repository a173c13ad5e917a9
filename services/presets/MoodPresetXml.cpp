/*
 * Stamps a preset document with its identity, name, version and update time and marks in it which
 * of three mood slots it belongs to. It works on text in and text out and keeps no state.
 */
#include "services/presets/MoodPresetXml.h"

#include "common/BoundedParse.h"
#include "params/ParamIds.h"

namespace
{
// The order is that of the slots: slot 1 uses index 0, in step with slotName.
constexpr const char* moodFlags[] = {ParamIds::mobile_mood_smooth, ParamIds::mobile_mood_balanced,
                                     ParamIds::mobile_mood_aggressive};
}

namespace MoodPresetXml
{
juce::String rewrite(const juce::String& xmlText, const juce::String& presetUuid, const juce::String& name, int version,
                     int slot)
{
    auto root = BoundedParse::parseXml(xmlText);
    // Text that does not parse is handed back unchanged.
    if (root == nullptr)
        return xmlText;

    root->setAttribute("preset_uuid", presetUuid);
    root->setAttribute("name", name);
    root->setAttribute("version", version);
    root->setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));

    for (auto* child : root->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase("LIMITER_PARAMS"))
            continue;
        // Slot 2 writes 0, 1, 0; a slot outside 1 to 3 switches all three off.
        for (int mood = 1; mood <= 3; ++mood)
            child->setAttribute(moodFlags[mood - 1], mood == slot ? "1" : "0");
        // Only the first matching element is changed.
        break;
    }
    return root->toString();
}

juce::String slotName(int slot)
{
    switch (slot)
    {
        case 1: return "Smooth Mood";
        case 2: return "Balanced Mood";
        case 3: return "Aggressive Mood";
        default: return {};
    }
}

juce::String nameOf(const juce::String& xmlText)
{
    const auto root = BoundedParse::parseXml(xmlText);
    return root != nullptr ? root->getStringAttribute("name") : juce::String();
}
}
