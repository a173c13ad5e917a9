#include "common/LocaleForms.h"

#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"

namespace LocaleForms
{
namespace
{
constexpr juce::juce_wchar noBreakSpace = 0x00A0;

juce::String shownText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

juce::String unitName(Unit unit)
{
    switch (unit)
    {
        case Unit::hertz: return shownText("unit_hertz");
        case Unit::kilohertz: return shownText("unit_kilohertz");
        case Unit::decibel: return shownText("unit_decibel");
    }
    return {};
}

juce::String withUnit(const juce::String& number, Unit unit)
{
    return number + juce::String::charToString(noBreakSpace) + unitName(unit);
}

juce::String withUnit(juce::int64 value, Unit unit)
{
    return withUnit(juce::String(value), unit);
}

juce::String withUnit(double value, int decimals, Unit unit)
{
    return withUnit(LocaleNumbers::shown(value, juce::jmax(1, decimals)), unit);
}

juce::String percent(const juce::String& number)
{
    return shownText("percent_figure").replace("{n}", number);
}

juce::String percent(juce::int64 value)
{
    return percent(juce::String(value));
}

juce::String channelLetter(bool left)
{
    return shownText(left ? "graph_left_channel" : "graph_right_channel");
}

juce::String quoted(const juce::String& name, const char* form)
{
    juce::String unbroken;
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        unbroken += c == ' ' ? noBreakSpace : c;
    }
    return shownText(form).replace("{name}", unbroken);
}

juce::String numberOf(const juce::String& textWithUnit)
{
    return textWithUnit.upToFirstOccurrenceOf(juce::String::charToString(noBreakSpace), false, false).trim();
}
} // namespace LocaleForms
