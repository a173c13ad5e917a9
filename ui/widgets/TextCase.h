#pragma once

#include <juce_core/juce_core.h>

namespace TextCase
{
/** The text in capitals in every script (ö becomes Ö, о becomes О), whatever locale the program
    runs under: juce::String::toUpperCase follows the C library's locale, and under the "C"
    locale a program starts in it changes only the letters a to z. Letters without a single
    capital (ß) stay as they are. */
juce::String toUpperCase(const juce::String& text);
} // namespace TextCase
