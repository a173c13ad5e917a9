/*
 * Builds one starting-level record per requested frequency from an embedded table, and holds the
 * text and number parsers that this reading rests on. Control runs one way: the table text is
 * split into lines, lines into trimmed cells, and cells are read as numbers into a map that
 * answers the request. The table is parsed anew on each request, and no state is kept between
 * calls. A missing table, row or cell raises no error and shows only as the fallback level.
 */
#include "services/hearing/setup/PhonModelService.h"

#include "BinaryData.h"

#include <cmath>
#include <map>

namespace PhonModelService
{
namespace
{
constexpr double unknownLevel = 37.0;
constexpr double selectedRowKey = 2.5;

bool isTrimmed(juce::juce_wchar c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// The level of each header frequency in the selected row (the later value wins for a frequency
// listed twice).
std::map<int, double> levelsByFrequency()
{
    std::map<int, double> levels;
    const auto lines =
        splitLines(juce::String::fromUTF8(BinaryData::phon_model_data_csv, BinaryData::phon_model_data_csvSize));
    // splitLines gives at least one line even for empty text, so a count of 1 means there is no
    // row below the header.
    if (lines.size() <= 1)
        return levels;

    juce::StringArray header;
    splitCSVLine(lines[0], header);
    juce::Array<int> frequencies;
    for (int i = 1; i < header.size(); ++i)
        if (const int frequency = static_cast<int>(readNumber(header[i])); frequency > 0)
            frequencies.add(frequency);

    for (int l = 1; l < lines.size(); ++l)
    {
        juce::StringArray cells;
        splitCSVLine(lines[l], cells);
        // Text reads as 0 and so does not match the key; a row holding only the key is passed over
        // and the search goes on.
        if (cells.size() < 2 || std::abs(readNumber(cells[0]) - selectedRowKey) >= 1e-6)
            continue;
        // Cell 0 is the row key, so frequency k pairs with cell k + 1: header ",125,250" with row
        // "2.5,40,31" gives 125 -> 40 and 250 -> 31. A short row leaves its last frequencies out
        // of the map.
        for (int k = 0; k < cells.size() - 1 && k < frequencies.size(); ++k)
            levels[frequencies[k]] = readNumber(cells[k + 1]);
        break;
    }
    return levels;
}
}

juce::Array<juce::var> buildFrequenciesDecibels(const juce::Array<int>& frequencies, int, const juce::String&)
{
    const auto levels = levelsByFrequency();
    juce::Array<juce::var> records;
    for (const int frequency : frequencies)
    {
        const auto found = levels.find(frequency);
        auto* record = new juce::DynamicObject();
        record->setProperty("frequency", frequency);
        record->setProperty("starting_db_value", found != levels.end() ? found->second : unknownLevel);
        // The var holds a counted reference to the object, so the raw pointer needs no delete.
        records.add(juce::var(record));
    }
    return records;
}

void splitCSVLine(const juce::String& line, juce::StringArray& cells)
{
    int position = 0;
    const int length = line.length();
    // "a,,b," gives "a", "" and "b": after the last comma position equals length and the loop
    // ends.
    while (position < length)
    {
        const int comma = line.indexOfChar(position, ',');
        if (comma < 0)
        {
            cells.add(trimmed(line.substring(position)));
            return;
        }
        cells.add(trimmed(line.substring(position, comma)));
        position = comma + 1;
    }
}

juce::StringArray splitLines(const juce::String& text)
{
    juce::StringArray lines;
    juce::String current;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n' || c == '\r')
        {
            // p already stands behind the CR, so skipping the LF here keeps CR LF from counting as
            // two line ends.
            if (c == '\r' && *p == '\n')
                ++p;
            lines.add(current);
            current.clear();
        }
        else
        {
            current += juce::String::charToString(c);
        }
    }
    lines.add(current);
    return lines;
}

juce::String trimmed(const juce::String& text)
{
    int start = 0;
    int end = text.length();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.substring(start, end);
}

namespace
{
// The length of the longest prefix of the form [sign] digits [. digits] [e [sign] digits] with a
// digit before the exponent; 0 when the cell does not start with a number.
int numberPrefixLength(const juce::String& cell)
{
    const int length = cell.length();
    int i = 0;
    if (i < length && (cell[i] == '+' || cell[i] == '-'))
        ++i;
    bool digits = false;
    while (i < length && isDigit(cell[i]))
    {
        ++i;
        digits = true;
    }
    if (i < length && cell[i] == '.')
    {
        ++i;
        while (i < length && isDigit(cell[i]))
        {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    int end = i;
    if (i < length && (cell[i] == 'e' || cell[i] == 'E'))
    {
        // j looks ahead while end stays before the "e", so "3e+" counts 1 character and "3e+2"
        // counts 4.
        int j = i + 1;
        if (j < length && (cell[j] == '+' || cell[j] == '-'))
            ++j;
        if (j < length && isDigit(cell[j]))
        {
            while (j < length && isDigit(cell[j]))
                ++j;
            end = j;
        }
    }
    return end;
}
}

double readNumber(const juce::String& cell)
{
    // JUCE reads the prefix without regard to the locale.
    const int end = numberPrefixLength(cell);
    return end > 0 ? cell.substring(0, end).getDoubleValue() : 0.0;
}

bool readWholeNumber(const juce::String& cell, double& value)
{
    const int end = numberPrefixLength(cell);
    // An empty cell has length 0 and prefix 0, so the length comparison alone would accept it. On
    // false, value is left unchanged.
    if (end == 0 || end != cell.length())
        return false;
    value = cell.getDoubleValue();
    return true;
}
}
