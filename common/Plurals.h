#pragma once
// Counts in texts, in each language's own plural forms: "1 track", "2 tracks"; Russian "1 трек",
// "2 трека", "5 треков"; Japanese has one form.
//
// A counted text is a family of keys in the text data: `<base>_one` and `<base>_other` in every
// language, and `<base>_few` and `<base>_many` in the languages that have those forms (Russian);
// each text holds "{count}" where the number goes.

#include <juce_core/juce_core.h>

namespace Plurals
{
enum class Form
{
    one,
    few,
    many,
    other
};

/** The plural form of a whole count in the language (a code of LocaleManager::languageCodes();
    an unknown code takes the English rule). */
Form formFor(const juce::String& languageCode, juce::int64 count);

/** The key of the form: base + "_one", "_few", "_many" or "_other". */
juce::String keyFor(const juce::String& base, Form form);

/** The counted text of `base` for the count in LocaleManager's current language, "{count}"
    replaced by the number. */
juce::String format(const juce::String& base, juce::int64 count);

/** As format when the text data holds a counted family of `key`; otherwise the text of `key`
    itself with "{count}" replaced (a text whose number needs no noun, or a caller's own key). */
juce::String formatKey(const juce::String& key, juce::int64 count);
} // namespace Plurals
