#pragma once
// Numbers in each language's own form: a decimal figure takes the language's decimal mark, a point
// in English and Japanese, a comma in Russian, Portuguese, German, Spanish and French ("0.250",
// "0,250"). Whole numbers are written in plain digits in every language.

#include <juce_core/juce_core.h>

namespace LocaleNumbers
{
/** The decimal mark of the language (a code of LocaleManager::languageCodes(); an unknown code
    takes the English mark). */
juce::juce_wchar decimalMark(const juce::String& languageCode);

/** The value with exactly `decimals` digits (at least one) after the language's decimal mark:
    12.345 with one decimal reads "12.3" in English, "12,3" in German. */
juce::String fixed(double value, int decimals, const juce::String& languageCode);

/** The value as juce::String(value, decimals) writes it, with the decimal mark of the language
    the program shows now (LocaleManager's current language): for what a view shows. */
juce::String shown(double value, int decimals);

/** A text holding figures written with a point ("12.00", "0.5 dB" as a parameter writes its
    value) with the shown language's decimal mark in place of each point between two digits. */
juce::String withShownMark(const juce::String& text);
} // namespace LocaleNumbers
