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

// The identifier of the language parameter in the main tree.
inline constexpr const char* languageParameterId = "current_language";

// The value of the tree's integer parameter "current_language"; 0 when the tree has no such
// parameter or it is not an integer parameter.
int getCurrentLanguageIndex(juce::AudioProcessorValueTreeState& tree);

// Sets "current_language" to index/6 with host notification when index is 0..6 and the
// parameter exists; does nothing otherwise. Only this one parameter is set.
void setLanguageForAllParams(juce::AudioProcessorValueTreeState& tree, int index);

// The entry of a language index (0..6) a view already holds, such as the parameter model's; the
// English entry when that one is null (or the index is out of range); "FALLBACK" when the English
// entry is null too.
juce::String getLocalizedText(const char** table, int languageIndex);

// The entry for a given language index, with the same fallbacks (index outside 0..6 counts as 0).
juce::String textForLanguage(const char* const* table, int languageIndex, const char* lastResort);

// Every table with its name, in declaration order.
const std::vector<std::pair<const char*, const char* const*>>& allTables();
}
