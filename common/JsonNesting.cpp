/*
 * Walks the text once, tracking bracket depth outside string literals, and gives up at the first
 * bracket deeper than the limit.
 */
#include "common/JsonNesting.h"

namespace JsonNesting
{
bool within(const juce::String& text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            // An escaped quote does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            // With limit 2, "[[[" fails at its third bracket.
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace JsonNesting
