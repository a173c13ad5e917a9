#include "services/presets/PresetFilenameUtils.h"

namespace
{
const juce::String kReservedCharacters("\\/:*?\"<>|");
const juce::String kIdTokenStart(" [id=");

juce::String replaceReserved(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        out += kReservedCharacters.containsChar(c) ? juce::juce_wchar('_') : c;
    }
    return out;
}

// Tabs and line breaks to blanks, other control characters and reserved characters to "_", runs
// of blanks collapsed, and a leading '~' to "_": PathConstants::safeChildFile refuses what JUCE
// would take for a path from the home folder, so the cleaner never leaves one.
juce::String cleanInner(const juce::String& text)
{
    juce::String s;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        s << juce::String::charToString(c == '\t' || c == '\r' || c == '\n' ? juce::juce_wchar(' ')
                                        : c < 0x20 || c == 0x7f             ? juce::juce_wchar('_')
                                                                            : c);
    }
    s = replaceReserved(s);
    while (s.contains("  "))
        s = s.replace("  ", " ");
    if (s.trimStart().startsWithChar('~'))
        s = "_" + s.trimStart().substring(1);
    return s;
}
} // namespace

juce::String PresetFilenameUtils::sanitizePresetFilenameKeepSpaces(const juce::String& name)
{
    auto s = name.trim();
    if (s.isEmpty())
        s = "Preset";

    s = cleanInner(s).trim();
    // "." and ".." name folders, not files: a caller that uses the result as a path component
    // must never step out of its folder.
    if (s.isEmpty() || s == "." || s == "..")
        return "Preset";
    return s;
}

juce::String PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(const juce::String& suggested)
{
    auto s = suggested.trim();
    if (s.isEmpty())
        return {};

    if (s.containsChar('/'))
        s = s.fromLastOccurrenceOf("/", false, false);
    if (s.containsChar('\\'))
        s = s.fromLastOccurrenceOf("\\", false, false);

    s = cleanInner(s).trim();
    if (s == "." || s == "..")
        return {};

    if (s.isNotEmpty() && !s.endsWithIgnoreCase(".xml"))
        s += ".xml";

    if (s == ".xml")
        return {};
    return s;
}

juce::String PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(const juce::String& name,
                                                                    const juce::String& identifier)
{
    return sanitizePresetFilenameKeepSpaces(name) + kIdTokenStart + replaceReserved(identifier) + "].xml";
}

juce::String PresetFilenameUtils::stripIdToken(const juce::String& text)
{
    const int at = text.lastIndexOf(kIdTokenStart);
    if (at < 0)
        return text;
    if (!text.trimEnd().endsWithChar(']'))
        return text;
    return text.substring(0, at);
}
