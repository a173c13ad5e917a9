#pragma once
// File and record helpers both hearing test executables use: raw file writes, whole-file JSON
// reads and the entries of a test's cleaned results.

#include <juce_core/juce_core.h>

namespace hearingtest
{
/** Writes the text as it is (creating the folder first) and returns the file. */
inline juce::File writeRaw(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, nullptr);
    return file;
}

/** The whole file parsed as JSON; void when it does not parse. */
inline juce::var readJson(const juce::File& file)
{
    return juce::JSON::parse(file.loadFileAsString());
}

/** One cleaned-result entry: {"frequency", "ear", "heard_db"}. */
inline juce::var entry(double frequency, const char* ear, const juce::var& heardDb)
{
    auto* e = new juce::DynamicObject();
    e->setProperty("frequency", frequency);
    e->setProperty("ear", juce::String(ear));
    e->setProperty("heard_db", heardDb);
    return juce::var(e);
}
} // namespace hearingtest
