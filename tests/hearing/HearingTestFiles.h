#pragma once
// File and record helpers both hearing test executables use: raw file writes, whole-file JSON
// reads and the entries of a test's cleaned results.

#include "services/hearing/drive/TessalyLocalTestFile.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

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
/** A local test file "<name>.json" in the tests folder holding the root. */
inline juce::File writeLocalTestAs(const juce::String& name, const juce::var& root)
{
    const auto file = TessalyLocalTestFile::folder().getChildFile(name + ".json");
    file.getParentDirectory().createDirectory();
    TessalyLocalTestFile::writeRoot(file, root);
    return file;
}

/** A local test file "anonymous-test-<id>.json" in the tests folder: {"id": id, members...}. */
inline juce::File writeLocalTest(int id, const std::vector<std::pair<const char*, juce::var>>& members)
{
    auto* root = new juce::DynamicObject();
    root->setProperty("id", id);
    for (const auto& [name, value] : members)
        root->setProperty(name, value);
    return writeLocalTestAs("anonymous-test-" + juce::String(id), juce::var(root));
}
} // namespace hearingtest
