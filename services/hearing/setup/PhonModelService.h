#pragma once
// The starting level of every test frequency, from the embedded phon table (the row for 2.5 of
// phon_model_data.csv), and the text rules of the setup's embedded CSV tables: lines end at LF,
// CR LF or a lone CR; a cell is the text between commas, trimmed of spaces and the control
// characters 9 to 13; there is no quoting.

#include <juce_core/juce_core.h>

namespace PhonModelService
{
/** One record per requested frequency, in request order (duplicates repeated):
        {"frequency": f, "starting_db_value": level}, 37.0 for a frequency the table lacks. Age
        and gender do not change the result. */
juce::Array<juce::var> buildFrequenciesDecibels(const juce::Array<int>& frequencies, int age,
                                                const juce::String& gender);

/** Appends the cells of one line to cells (not cleared first): every comma separates, each
        cell is trimmed; an empty line gives no cell and a comma at the very end no empty cell. */
void splitCSVLine(const juce::String& line, juce::StringArray& cells);

/** The lines of a text; the text after the last line end is one more (maybe empty) line. */
juce::StringArray splitLines(const juce::String& text);

/** The text without spaces and characters 9 to 13 at either end. */
juce::String trimmed(const juce::String& text);

/** The leading decimal number of a cell (sign, digits, fraction, exponent), 0 when the cell
        does not start with one. */
double readNumber(const juce::String& cell);

/** True, with the value, only when the whole cell is such a number (no other text). */
bool readWholeNumber(const juce::String& cell, double& value);
}
