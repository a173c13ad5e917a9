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
    if (right.size() != frequencies.size() || left.size() != frequencies.size())
        return {};
    juce::String text(headerLine);
    text << "\r\n";
    for (size_t i = 0; i < frequencies.size(); ++i)
        text << formatNumber(frequencies[i]) << "," << formatNumber(right[i]) << "," << formatNumber(left[i]) << "\r\n";
    return text;
}
