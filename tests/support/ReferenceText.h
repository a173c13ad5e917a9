#pragma once
// The text form of the references that tests hold the program against (lane traces, the host's
// parameter list): files of lines, and floats as the shortest decimal text that reads back as
// the same float.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessaly::test
{
inline std::string shortestFloatText(float v)
{
    char text[32];
    for (int digits = 6; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v)
            break;
    }
    return text;
}

/** A reference's lines, empty ones left out; none when the file is missing. */
inline std::vector<std::string> readReferenceLines(const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    lines.removeEmptyStrings();
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.toStdString());
    return out;
}

/** Writes a reference's lines, each ended by a newline (atomically); false when it could not. */
inline bool writeReferenceLines(const juce::File& file, const std::vector<std::string>& lines)
{
    juce::String text;
    for (const auto& line : lines)
        text << juce::String(line) << "\n";
    return file.replaceWithText(text);
}
} // namespace tessaly::test
