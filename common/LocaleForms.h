#pragma once
// The forms in which the shown language writes a number with its unit, the letters of the left and
// right channel and a name it quotes. Every view writes these through here, so that a Russian page
// reads "500 Гц", a German one „Evening Walk“ and a Japanese one 「Evening Walk」.
//
// The words and marks come from the text tables ("unit_hertz", "unit_kilohertz", "unit_decibel",
// "percent_figure", "graph_left_channel", "graph_right_channel", "quoted_name"); the decimal mark
// from LocaleNumbers.

#include <juce_core/juce_core.h>

namespace LocaleForms
{
enum class Unit
{
    hertz,
    kilohertz,
    decibel
};

/** The unit as the shown language writes it ("Hz", "Гц"). */
juce::String unitName(Unit unit);

/** A number already written out, then a no-break space and the unit: the two never part at a line
    break ("44100 Гц"). */
juce::String withUnit(const juce::String& number, Unit unit);

/** A whole number with its unit ("500 Hz"). */
juce::String withUnit(juce::int64 value, Unit unit);

/** A figure with `decimals` digits after the shown language's decimal mark, and its unit
    ("-12,0 дБ"). */
juce::String withUnit(double value, int decimals, Unit unit);

/** A figure already written out with the percent sign as the shown language sets it: "50%", and
    "50 %" (a no-break space) in French, German, Spanish and Russian. */
juce::String percent(const juce::String& number);

/** A whole number with the percent sign ("50%", "50 %"). */
juce::String percent(juce::int64 value);

/** The letter the shown language gives the left or right channel ("L", "Л"). */
juce::String channelLetter(bool left);

/** The name inside the shown language's quotation marks ("Sony" in English, „Sony“ in German,
    «Sony» in Russian), its spaces made no-break ones so that no line break splits it. `form` is
    the text that holds the marks around "{name}": "quoted_name", or "quoted_preset_name" for the
    preset notices, whose English quotes a name in single marks ('Night'). */
juce::String quoted(const juce::String& name, const char* form = "quoted_name");

/** The number (the part before the unit) of a text withUnit wrote, in the shown language. */
juce::String numberOf(const juce::String& textWithUnit);
} // namespace LocaleForms
