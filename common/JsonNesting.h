#pragma once

#include <juce_core/juce_core.h>

// JUCE's JSON parser recurses once per nested array or object, so a text from outside is checked
// for its nesting depth before it is parsed.
namespace JsonNesting
{
/** True when no array or object of the JSON text lies deeper than `limit` (brackets inside strings
    do not count); stops reading once the limit is passed. */
bool within(const juce::String& text, int limit);
} // namespace JsonNesting
