#include "common/LocaleDates.h"

#include "common/LocaleManager.h"

namespace LocaleDates
{
namespace
{
juce::String filled(const juce::String& pattern, juce::Time time)
{
    return pattern.replace("{day2}", juce::String(time.getDayOfMonth()).paddedLeft('0', 2))
        .replace("{day}", juce::String(time.getDayOfMonth()))
        .replace("{month}",
                 LocaleManager::getInstance().getString("date_month_short_" + juce::String(time.getMonth() + 1)))
        .replace("{year}", juce::String(time.getYear()));
}
} // namespace

juce::String shortDate(juce::Time time)
{
    return filled(LocaleManager::getInstance().getString("date_short_pattern"), time);
}

juce::String dayAndMonth(juce::Time time)
{
    return filled(LocaleManager::getInstance().getString("date_day_month_pattern"), time);
}
} // namespace LocaleDates
