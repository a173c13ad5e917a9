/*
 * Expands one table list twice, first into the text arrays and then into a list pairing each array
 * with its name, so that a table added to the .inc reaches both without further edits.
 */
#include "common/TooltipStrings.h"

namespace TooltipStrings
{
#define TESSALY_TEXT_TABLE(name, ...) const char* name[LocaleStrings::numLanguages] = {__VA_ARGS__};
#include "common/TooltipStringsTable.inc"
#undef TESSALY_TEXT_TABLE

juce::String getTooltipText(const char** table, int languageIndex)
{
    return LocaleStrings::textForLanguage(table, languageIndex, "No tooltip available");
}

const std::vector<std::pair<const char*, const char* const*>>& allTables()
{
    static const std::vector<std::pair<const char*, const char* const*>> tables{
#define TESSALY_TEXT_TABLE(name, ...) {#name, name},
#include "common/TooltipStringsTable.inc"
#undef TESSALY_TEXT_TABLE
    };
    return tables;
}
}
