/*
 * Checks TextCase in two ways: whole strings against a table of UTF-8 samples, and single
 * characters over a sweep of code points. The sweep needs no table, since it only asks that
 * converting there and back returns the starting character.
 */
#include "common/TextCase.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8(const char* text)
{
    // The samples hold bytes above 0x7F, which a juce::String made from a plain char pointer does
    // not read as UTF-8.
    return juce::String(juce::CharPointer_UTF8(text));
}

struct Case
{
    const char* text;
    const char* upper;
    const char* lower; // of the capitals
};

// German, Russian, French, Portuguese, Spanish, Greek, Japanese and symbols, in both directions.
const Case cases[] = {
    {"Audition", "AUDITION", "audition"},
    {"Tipps f\xc3\xbcr klare Antworten", "TIPPS F\xc3\x9cR KLARE ANTWORTEN", "tipps f\xc3\xbcr klare antworten"},
    {"Stra\xc3\x9f"
     "e",
     "STRASSE", "strasse"}, // capitals cannot tell SS from ß
    {"\xd0\x9e\xd1\x80\xd0\xb8\xd0\xb3\xd0\xb8\xd0\xbd\xd0\xb0\xd0\xbb \xd1\x91\xd0\xb6",
     "\xd0\x9e\xd0\xa0\xd0\x98\xd0\x93\xd0\x98\xd0\x9d\xd0\x90\xd0\x9b \xd0\x81\xd0\x96",
     "\xd0\xbe\xd1\x80\xd0\xb8\xd0\xb3\xd0\xb8\xd0\xbd\xd0\xb0\xd0\xbb \xd1\x91\xd0\xb6"},
    {"Param\xc3\xa8tres \xc5\x93uvre \xc3\xbf", "PARAM\xc3\x88TRES \xc5\x92UVRE \xc5\xb8",
     "param\xc3\xa8tres \xc5\x93uvre \xc3\xbf"},
    {"Configura\xc3\xa7\xc3\xb5"
     "es",
     "CONFIGURA\xc3\x87\xc3\x95"
     "ES",
     "configura\xc3\xa7\xc3\xb5"
     "es"},
    {"Se\xc3\xb1"
     "al \xc3\xa1rea",
     "SE\xc3\x91"
     "AL \xc3\x81REA",
     "se\xc3\xb1"
     "al \xc3\xa1rea"},
    {"\xce\xac\xce\xbb\xcf\x86\xce\xb1", "\xce\x86\xce\x9b\xce\xa6\xce\x91", "\xce\xac\xce\xbb\xcf\x86\xce\xb1"},
    {"\xe8\xa9\xa6\xe8\x81\xb4 \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88",
     "\xe8\xa9\xa6\xe8\x81\xb4 \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88",
     "\xe8\xa9\xa6\xe8\x81\xb4 \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"},
    {"save & exit 2 \xc2\xb5s \xc3\x97", "SAVE & EXIT 2 \xc2\xb5S \xc3\x97", "save & exit 2 \xc2\xb5s \xc3\x97"},
    {"", "", ""},
};

TEST(TextCase, CapitalsAndSmallLettersInEveryScriptWhateverTheLocale)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCase::toUpperCase(utf8(c.text)), utf8(c.upper));
        // Starts from the capitals, not from the original text, so the expected result can differ
        // from the first column: the German sample with ß comes back as "strasse".
        EXPECT_EQ(TextCase::toLowerCase(utf8(c.upper)), utf8(c.lower));
    }
}

TEST(TextCase, EveryLetterOfTheBlocksRoundTripsAndNothingElseChanges)
{
    // Each capital's small letter has that capital again, and a character outside the letters
    // (digits, punctuation, kana, kanji) maps to itself.
    for (juce::juce_wchar c = 1; c < 0x2000; ++c)
    {
        const auto upper = TextCase::toUpper(c);
        const auto lower = TextCase::toLower(c);
        if (upper != c && c != 0x0131 && c != 0x017F && c != 0x03C2)
        {
            EXPECT_EQ(TextCase::toLower(upper), c) << std::hex << (int) c;
        }
        if (lower != c && c != 0x0130)
        {
            EXPECT_EQ(TextCase::toUpper(lower), c) << std::hex << (int) c;
        }
    }
    for (const juce::juce_wchar c : {(juce::juce_wchar) '7', (juce::juce_wchar) '?', (juce::juce_wchar) 0x3042,
                                     (juce::juce_wchar) 0x8A66, (juce::juce_wchar) 0x00D7, (juce::juce_wchar) 0x00B5})
    {
        // Unicode gives the micro sign (00B5) the Greek capital mu, but here it must stay as it
        // is, in line with the table's "µs" row.
        EXPECT_EQ(TextCase::toUpper(c), c);
        EXPECT_EQ(TextCase::toLower(c), c);
    }
}
} // namespace
