/*
 * Compares TextCase::toUpperCase with expected capitals written as UTF-8 bytes, for several
 * scripts, digits, symbols and an empty text.
 */
#include "ui/widgets/TextCase.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

TEST(TextCase, CapitalsInEveryScriptWhateverTheLocale)
{
    struct Case
    {
        const char* text;
        const char* upper;
    };
    // Two entries expect their non-ASCII bytes back unchanged. Literals are split before "e" and
    // "E" because a hex escape would otherwise take in the letter as another digit.
    for (const auto& c : {Case{"Audition", "AUDITION"}, Case{"Anh\xc3\xb6ren", "ANH\xc3\x96REN"},
                          Case{"\xd0\xbe\xd1\x80\xd0\xb8\xd0\xb3\xd0\xb8\xd0\xbd\xd0\xb0\xd0\xbb",
                               "\xd0\x9e\xd0\xa0\xd0\x98\xd0\x93\xd0\x98\xd0\x9d\xd0\x90\xd0\x9b"},
                          Case{"Stra\xc3\x9f" "e", "STRA\xc3\x9f" "E"}, Case{"\xe8\xa9\xa6\xe8\x81\xb4", "\xe8\xa9\xa6\xe8\x81\xb4"},
                          Case{"save & exit 2", "SAVE & EXIT 2"}, Case{"", ""}})
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCase::toUpperCase(utf8(c.text)), utf8(c.upper));
    }
}
} // namespace
