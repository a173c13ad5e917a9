#include "common/LocaleDates.h"

#include "common/LocaleManager.h"

namespace LocaleDates
{
juce::String shortDate(juce::Time time)
{
    auto& locale = LocaleManager::getInstance();
    return locale.getString("date_short_pattern")
        .replace("{day2}", juce::String(time.getDayOfMonth()).paddedLeft('0', 2))
        .replace("{day}", juce::String(time.getDayOfMonth()))
        .replace("{month}", locale.getString("date_month_short_" + juce::String(time.getMonth() + 1)))
        .replace("{year}", juce::String(time.getYear()));
}
} // namespace LocaleDates
