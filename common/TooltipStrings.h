#pragma once

#include "common/LocaleStrings.h"

// Fixed seven-language tooltip tables, in the same language order as LocaleStrings.
namespace TooltipStrings
{
#define TESSALY_TEXT_TABLE(name, ...) extern const char* name[LocaleStrings::numLanguages];
#include "common/TooltipStringsTable.inc"
#undef TESSALY_TEXT_TABLE

// The entry of a language index (0..6), such as the parameter model's; the English entry when that
// one is null; "No tooltip available" when the English entry is null too.
juce::String getTooltipText(const char** table, int languageIndex);

// Every table with its name, in declaration order.
const std::vector<std::pair<const char*, const char* const*>>& allTables();
}
