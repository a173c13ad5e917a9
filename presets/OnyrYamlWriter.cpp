#include "presets/OnyrYamlWriter.h"

namespace OnyrYamlWriter
{
namespace
{
constexpr const char* kContinuationIndent = "    ";

bool isBlank(juce::juce_wchar c) { return c == ' ' || c == '\t'; }
} // namespace

juce::String singleQuoted(const juce::String& text)
{
    // Each line break of the text becomes one empty line; the text goes on after one more line
    // end, indented (a run of breaks thus gives a run of empty lines, no indented blank ones).
    const auto lines = juce::StringArray::fromLines(text.replace("'", "''"));
    juce::String out("'");
    for (int i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            out << "\n";
        const bool last = i == lines.size() - 1;
        if (i > 0 && (lines[i].isNotEmpty() || last))
            out << "\n" << kContinuationIndent << lines[i];
        else
            out << lines[i];
    }
    return out + "'";
}

bool needsQuotes(const juce::String& text)
{
    if (text.isEmpty())
        return false;
    if (text.containsAnyOf("\r\n") || text.contains(": ") || text.contains(":\t") || text.contains(" #")
        || text.contains("\t#"))
        return true;
    if (isBlank(text[0]) || isBlank(text.getLastCharacter()) || text.endsWithChar(':'))
        return true;

    const auto first = text[0];
    if (juce::String("#'\"{}[],&*!|>%@`").containsChar(first))
        return true;
    // "-", "?" and ":" start a plain text only when something other than a blank follows.
    return juce::String("-?:").containsChar(first) && (text.length() == 1 || isBlank(text[1]));
}

juce::String scalar(const juce::String& text) { return needsQuotes(text) ? singleQuoted(text) : text; }

juce::String dataLine(const juce::String& key, const juce::String& value)
{
    const auto writtenKey = key.containsChar(',') ? "'" + key + "'" : key;
    return "  " + writtenKey + ": " + scalar(value);
}
}
