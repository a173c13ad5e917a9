#pragma once
// Dates in the current language's own form: "08 Mar 2026", "2026年3月11日", "11. März 2026".

#include <juce_core/juce_core.h>

namespace LocaleDates
{
/** The day, the month's short name and the year of the local time, in LocaleManager's current
    language (the text data's "date_short_pattern" and "date_month_short_<1..12>"). */
juce::String shortDate(juce::Time time);

/** The day and the month's short name of the local time, in the same way ("date_day_month_pattern"):
    "08 Mar", "3月8日", "08. März". */
juce::String dayAndMonth(juce::Time time);
} // namespace LocaleDates
