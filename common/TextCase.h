#pragma once

#include <juce_core/juce_core.h>

namespace TextCase
{
/** The text in capitals in every script that has them (ö becomes Ö, о becomes О, é becomes É),
    whatever locale the program runs under: juce::String::toUpperCase follows the C library's
    locale, and under the "C" locale a program starts in it changes only the letters a to z.
    ß becomes SS, as German capitals write it; scripts without case (Japanese) stay as they are.
    A unit written as a word of its own (dB, dBFS, Hz, kHz, and the shown language's own forms of
    them from LocaleForms, such as дБ and кГц) keeps its case: "112 dB" and "112 дБ" stay so. */
juce::String toUpperCase(const juce::String& text);

/** The text in small letters, by the same tables (Ö becomes ö, О becomes о). */
juce::String toLowerCase(const juce::String& text);

/** One character's capital and small letter; a character without one is returned as it is.
    ß has no one-character capital and is returned unchanged here. */
juce::juce_wchar toUpper(juce::juce_wchar c);
juce::juce_wchar toLower(juce::juce_wchar c);
} // namespace TextCase
