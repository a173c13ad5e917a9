/*
 * Turns threshold lists into profile text and back; values pass through six-digit rounding, so a
 * round trip can lose precision. Both directions rely on the same column order, right before left.
 */
#include "hearing/results/HearingProfileCsv.h"

#include <cstdio>

juce::String HearingProfileCsv::formatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return juce::String(buffer);
}

juce::String HearingProfileCsv::buildText(const std::vector<double>& frequencies, const std::vector<double>& right,
                                          const std::vector<double>& left)
{
    // The loop indexes all three lists by the frequency count; three empty lists pass and give the
    // header alone.
    if (right.size() != frequencies.size() || left.size() != frequencies.size())
        return {};
    juce::String text(headerLine);
    text << "\r\n";
    for (size_t i = 0; i < frequencies.size(); ++i)
        text << formatNumber(frequencies[i]) << "," << formatNumber(right[i]) << "," << formatNumber(left[i]) << "\r\n";
    return text;
}

void HearingProfileCsv::readRows(const juce::String& text, std::vector<float>& frequencies, std::vector<float>& right,
                                 std::vector<float>& left)
{
    juce::StringArray lines;
    lines.addLines(text);
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.isEmpty())
            continue;
        juce::StringArray cells;
        cells.addTokens(line, ",", {});
        cells.trim();
        // Dropping blanks shifts later cells left: "1000,,20,5" reads as 1000, 20, 5, while
        // "1000,,20" keeps two cells and is skipped.
        cells.removeEmptyStrings();
        if (cells.size() < 3)
            continue;
        // Appending one value to each list per row keeps their indices aligned.
        frequencies.push_back(static_cast<float>(cells[0].getDoubleValue()));
        right.push_back(static_cast<float>(cells[1].getDoubleValue()));
        left.push_back(static_cast<float>(cells[2].getDoubleValue()));
    }
}
