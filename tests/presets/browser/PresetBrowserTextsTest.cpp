// Every text the preset browser looks up by key exists in all seven languages.

#include "tests/presets/browser/BrowserTestSupport.h"

// Loads each language in turn and looks up a fixed list of keys, failing on blank texts, on bare
// keys in brackets and on translated load errors that lost their placeholder. The checks are not
// fatal, so one run reports each gap with its language and key. LocaleManager is a single shared
// instance whose language outlives the test, which is why English is loaded again at the end.
TEST(PresetBrowserTexts, EveryKeyHasATextInEveryLanguage)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Only keys in this list are checked, so a key newly used by the browser has to be added here
    // to be covered.
    const juce::StringArray keys{"presetpanel_close",
                                 "presetpanel_open",
                                 "presetpanel_load",
                                 "presetpanel_save",
                                 "presetpanel_resave",
                                 "presetpanel_delete",
                                 "presetpanel_to_onyr",
                                 "presetpanel_export_hint",
                                 "presetpanel_search",
                                 "presetpanel_filter",
                                 "presetpanel_all",
                                 "presetpanel_factory",
                                 "presetpanel_user",
                                 "presetcategory_meta_preset",
                                 "presetcategory_quoz_full_preset",
                                 "presetcategory_crossfeed_preset",
                                 "presetcategory_postdspeq",
                                 "presetcategory_macro_preset",
                                 "presetcategory_mood_preset",
                                 "presetcategory_graphs_full",
                                 "presetcategory_graphs_split",
                                 "presetcategory_color",
                                 "presetpanel_no_presets_available",
                                 "presetpanel_no_presets_available_for",
                                 "presetpanel_factory_reset_title",
                                 "presetpanel_factory_reset_message",
                                 "presetpanel_factory_reset_button",
                                 "presetpanel_filter_select_all",
                                 "presetpanel_filter_clear_all",
                                 "presetpanel_filter_group_full",
                                 "presetpanel_filter_group_eq",
                                 "presetpanel_filter_group_limiter",
                                 "presetpanel_filter_group_effects",
                                 "presetpanel_filter_group_macro",
                                 "presetpanel_filter_group_graphs",
                                 "presetpanel_filter_group_color",
                                 "presetpanel_load_error_title",
                                 "presetpanel_load_error_file_not_found",
                                 "presetpanel_load_error_failed",
                                 "presetpanel_load_error_crossfeed_failed",
                                 "presetpanel_load_error_macro_failed",
                                 "presetpanel_load_error_graphs_failed",
                                 "presetpanel_load_error_mood_failed",
                                 "presetpanel_load_error_meta_failed",
                                 "presetpanel_source_factory",
                                 "presetpanel_source_user",
                                 "presetpanel_reset_cell",
                                 "customnotificationdialog_ok",
                                 "common_cancel"};
    auto& locale = LocaleManager::getInstance();
    std::map<juce::String, juce::String> english;
    for (const auto& language : LocaleManager::languageCodes())
    {
        // Must come before the lookups, since getString answers for the language loaded last.
        locale.loadLocale(language);
        for (const auto& key : keys)
        {
            const auto text = locale.getString(key);
            // Trimming makes a text of spaces alone count as missing.
            EXPECT_FALSE(text.trim().isEmpty()) << language << " " << key;
            // A key in brackets, such as [presetpanel_close], is not blank and would slip through
            // the check above.
            EXPECT_NE(text, "[" + key + "]") << language << " " << key;
            if (language == "en")
            {
                // English texts are kept for the check after the loop; this branch also exempts
                // them from the placeholder rule below.
                english[key] = text;
            }
            else if (key.startsWith("presetpanel_load_error_") && key != "presetpanel_load_error_title")
            {
                // The error messages carry {name} as the place for a name to be filled in, and a
                // translation without it would have nowhere to show it. The title is left out
                // because it needs no placeholder.
                EXPECT_TRUE(text.contains("{name}")) << language << " " << key;
            }
        }
    }
    // Indexing a map creates an empty entry for a missing key, so this also fails if en was not
    // among the language codes at all.
    EXPECT_NE(english["presetpanel_factory_reset_title"], "");
    locale.loadLocale("en");
    // Runs the message loop briefly while JUCE is still up, so that messages posted by the
    // language changes can be handled before gui shuts it down.
    tessaly::test::pumpFor(10);
}
