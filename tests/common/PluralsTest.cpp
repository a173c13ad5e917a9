/*
 * Checks which plural form a count takes and the texts built from it. The first test hands
 * language codes and counts straight to formFor, which needs no loaded language. The second goes
 * through the shared LocaleManager: Plurals::format takes no language, so each call answers in the
 * one loaded last, and loadLocale has to come before the texts it governs. It sweeps every
 * language for broken texts, then pins exact sentences in English, Russian and French.
 */
#include <gtest/gtest.h>

#include "common/LocaleManager.h"
#include "common/Plurals.h"

#include <juce_events/juce_events.h>

namespace
{
using Plurals::Form;

TEST(Plurals, FormsFollowEachLanguagesRule)
{
    struct Case
    {
        const char* language;
        juce::int64 count;
        Form form;
    };
    // Russian goes by the last digits: 21 and 101 take one, 22 takes few, but 11, 12, 14 and 111
    // take many. The sign does not count, so -3 is few like 3. French and Portuguese treat 0 as
    // one, "jp" has the single form other, and the unknown "xx" gives the same forms as English.
    const Case cases[] = {
        {"en", 0, Form::other},  {"en", 1, Form::one},    {"en", 2, Form::other}, {"en", 21, Form::other},
        {"de", 1, Form::one},    {"de", 11, Form::other}, {"es", 1, Form::one},   {"es", 0, Form::other},
        {"fr", 0, Form::one},    {"fr", 1, Form::one},    {"fr", 2, Form::other}, {"pt", 0, Form::one},
        {"pt", 1, Form::one},    {"pt", 2, Form::other},  {"jp", 1, Form::other}, {"jp", 5, Form::other},
        {"ru", 1, Form::one},    {"ru", 21, Form::one},   {"ru", 101, Form::one}, {"ru", 11, Form::many},
        {"ru", 111, Form::many}, {"ru", 2, Form::few},    {"ru", 4, Form::few},   {"ru", 22, Form::few},
        {"ru", 12, Form::many},  {"ru", 14, Form::many},  {"ru", 0, Form::many},  {"ru", 5, Form::many},
        {"ru", 25, Form::many},  {"ru", -3, Form::few},   {"xx", 1, Form::one},   {"xx", 3, Form::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plurals::formFor(c.language, c.count), c.form) << c.language << " " << c.count;
}

TEST(Plurals, CountedTextsReadRightInEveryLanguage)
{
    // Keeps JUCE's message manager alive until the test ends, so it is declared ahead of all work
    // with locales.
    juce::ScopedJuceInitialiser_GUI gui;
    auto& locale = LocaleManager::getInstance();
    const char* bases[] = {"count_tracks",
                           "count_tracks_ready",
                           "count_songs",
                           "count_tests",
                           "count_refresh_presets",
                           "migration_soft_column_stale_description",
                           "migration_soft_column_description",
                           "migration_vezi_rozoza_description",
                           "migration_reclean_description",
                           "migration_result_migrated",
                           "migration_result_skipped",
                           "migration_result_failed",
                           "inbox_row_local_count",
                           "inbox_action_open_migration",
                           "inbox_action_open_migration_blocked",
                           "inbox_card_title",
                           "inbox_card_tips_title",
                           "mobiledsp_advanced_parameters",
                           "devices_status_loaded",
                           "mobilelibrary_selected_suffix",
                           "draggabletable_selected_suffix",
                           "mobile_library_matches",
                           "mobile_library_in"};
    for (const auto& code : LocaleManager::languageCodes())
    {
        locale.loadLocale(code);
        for (const auto* base : bases)
            for (const juce::int64 n : {0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 112})
            {
                const auto shown = Plurals::format(base, n);
                // The count must appear in digits, so a form that spells out "one" fails here. A
                // placeholder left unreplaced or a text opening with "[" fails as well. The check
                // is a substring search, which is why exact texts follow below.
                EXPECT_TRUE(shown.contains(juce::String(n)) && !shown.contains("{count}") && !shown.startsWith("["))
                    << code << " " << base << " " << n << ": " << shown;
            }
    }

    locale.loadLocale("en");
    EXPECT_EQ(Plurals::format("count_tracks", 1), "1 track");
    EXPECT_EQ(Plurals::format("count_tracks", 2), "2 tracks");
    EXPECT_EQ(Plurals::format("count_refresh_presets", 1), "REFRESH 1 PRESET");
    EXPECT_EQ(Plurals::format("devices_status_loaded", 1), "1 device loaded");
    EXPECT_EQ(Plurals::format("mobile_library_matches", 1), "1 match");
    locale.loadLocale("ru");
    // Each Russian form is met: 3, 2 and 22 take few, 5 and 25 take many, 21 takes one.
    EXPECT_EQ(Plurals::format("devices_status_loaded", 3), juce::String::fromUTF8("3 устройства загружено"));
    EXPECT_EQ(Plurals::format("inbox_card_title", 2), juce::String::fromUTF8("2 новых сообщения"));
    EXPECT_EQ(Plurals::format("mobiledsp_advanced_parameters", 5), juce::String::fromUTF8("5 параметров"));
    EXPECT_EQ(Plurals::format("count_tracks", 21), juce::String::fromUTF8("21 трек"));
    EXPECT_EQ(Plurals::format("count_tracks", 22), juce::String::fromUTF8("22 трека"));
    EXPECT_EQ(Plurals::format("count_tracks", 25), juce::String::fromUTF8("25 треков"));
    locale.loadLocale("fr");
    // French counts 0 as one, hence the singular noun.
    EXPECT_EQ(Plurals::format("count_songs", 0), "0 morceau");
    // The manager outlives this test, so English is put back for whatever runs next in the same
    // process.
    locale.loadLocale("en");

    // A key with a family is counted by it; one without keeps its own text.
    EXPECT_EQ(Plurals::formatKey("migration_reclean_description", 1),
              "1 preset carries hearing values from before unheard tones were handled.");
    EXPECT_EQ(Plurals::formatKey("migration_action_migrate_count", 3), "Migrate 3");
}
} // namespace
