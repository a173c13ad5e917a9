#pragma once

#include <juce_core/juce_core.h>

// The label a preset group is shown under in the preset browser and the mobile preset list: one
// seven-language table of LocaleStrings per known group identifier (compared after upper-casing;
// "OUTPUT_COLUMN" shares the soft column's label); any other identifier is shown under the name
// of the record PresetParameterGroupManager::getParameterGroup gives it, which is "Full State"
// for every identifier outside the limiter-side table. Any thread.
namespace PresetGroupLabels
{
/** The LocaleStrings table of the identifier's label; null for an identifier without one. */
const char* const* tableFor(const juce::String& groupId);

/** The label in the language of that index (0 English to 6 French; other values count as 0). */
juce::String labelFor(const juce::String& groupId, int languageIndex);

/** Every identifier that has a table of its own, in the order of the label list. */
const juce::StringArray& labelledIds();
}
