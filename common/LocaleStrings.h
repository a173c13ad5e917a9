#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// Fixed seven-language label tables. Each table holds one text per language in the order
// en, ru, jp, pt, de, es, fr (the index kept in the integer parameter "current_language");
// views pass the table itself to getLocalizedText and re-read it when they relabel.
namespace LocaleStrings
{
constexpr int numLanguages = 7;

#define TESSALY_TEXT_TABLE(name, ...) extern const char* name[numLanguages];
#include "common/LocaleStringsTable.inc"
#undef TESSALY_TEXT_TABLE

// The identifier of the language parameter in the main tree (the parameter model reads and sets
// it: ParameterModel::language and setLanguage).
inline constexpr const char* languageParameterId = "current_language";

// The entry of a language index (0..6) a view already holds, such as the parameter model's; the
// English entry when that one is null (or the index is out of range); "FALLBACK" when the English
// entry is null too.
juce::String getLocalizedText(const char** table, int languageIndex);

// The entry for a given language index, with the same fallbacks (index outside 0..6 counts as 0).
juce::String textForLanguage(const char* const* table, int languageIndex, const char* lastResort);

// Every table with its name, in declaration order.
const std::vector<std::pair<const char*, const char* const*>>& allTables();
}
