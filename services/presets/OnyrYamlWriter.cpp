#include "services/presets/OnyrYamlWriter.h"

namespace OnyrYamlWriter
{
namespace
{
constexpr const char* kContinuationIndent = "    ";

bool isBlank(juce::juce_wchar c)
{
    return c == ' ' || c == '\t';
}

// The text as YAML can carry it in a scalar: the breaks YAML 1.1 readers also take for line
// breaks (NEL, LINE and PARAGRAPH SEPARATOR) become line feeds, and the characters a YAML stream
// may not hold at all (C0 and C1 controls other than tab, LF and CR; DEL; byte-order marks;
// U+FFFE and U+FFFF) are dropped. Preset names and notes come from outside.
juce::String printable(const juce::String& text)
{
    juce::String out;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == 0x85 || c == 0x2028 || c == 0x2029)
            out << "\n";
        else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7f && c < 0xa0) || c == 0xfeff
                 || c == 0xfffe || c == 0xffff)
            continue;
        else
            out << juce::String::charToString(c);
    }
    return out;
}
} // namespace

juce::String singleQuoted(const juce::String& raw)
{
    // Each line break of the text becomes one empty line; the text goes on after one more line
    // end, indented (a run of breaks thus gives a run of empty lines, no indented blank ones).
    const auto text = printable(raw);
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

bool needsQuotes(const juce::String& raw)
{
    const auto text = printable(raw);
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

juce::String scalar(const juce::String& text)
{
    return needsQuotes(text) ? singleQuoted(text) : printable(text);
}

juce::String dataLine(const juce::String& key, const juce::String& value)
{
    const auto writtenKey = key.containsChar(',') ? "'" + key + "'" : key;
    return "  " + writtenKey + ": " + scalar(value);
}
}
