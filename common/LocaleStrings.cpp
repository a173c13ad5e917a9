/*
 * Expands the shared table list twice, into the tables and into a name-and-table list, and picks a
 * text by language index, falling back to English and then to a given last text.
 */
#include "common/LocaleStrings.h"

namespace LocaleStrings
{
#define TESSALY_TEXT_TABLE(name, ...) const char* name[numLanguages] = {__VA_ARGS__};
#include "common/LocaleStringsTable.inc"
#undef TESSALY_TEXT_TABLE

juce::String textForLanguage(const char* const* table, int languageIndex, const char* lastResort)
{
    if (table == nullptr)
        return lastResort;
    if (languageIndex < 0 || languageIndex >= numLanguages)
        languageIndex = 0;
    // A null German entry (index 4) gives table[0]; at index 0 the same null is read again and the
    // next line catches it.
    const char* text = table[languageIndex] != nullptr ? table[languageIndex] : table[0];
    return text != nullptr ? juce::String::fromUTF8(text) : juce::String(lastResort);
}

juce::String getLocalizedText(const char** table, int languageIndex)
{
    return textForLanguage(table, languageIndex, "FALLBACK");
}

const std::vector<std::pair<const char*, const char* const*>>& allTables()
{
    static const std::vector<std::pair<const char*, const char* const*>> tables{
#define TESSALY_TEXT_TABLE(name, ...) {#name, name},
#include "common/LocaleStringsTable.inc"
#undef TESSALY_TEXT_TABLE
    };
    return tables;
}
}
