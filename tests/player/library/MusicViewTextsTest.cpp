// Every text the music views look up exists in each of the seven languages.

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

namespace
{
// Puts a fixed list of text keys to the locale manager in every language it reports, and checks
// that each lookup gives a real text. The list is the only input, so a key that is not entered
// here is not checked. The manager is one shared instance whose language is switched for each
// pass, so the lookups depend on the initialize call before them, and the test ends by going back
// to English.
const char* const keys[] = {"audio_settings_output_volume_title",
                            "audio_settings_title",
                            "audiolibrary_cancel_button",
                            "audiolibrary_create_button",
                            "audiolibrary_create_playlist_message",
                            "audiolibrary_create_playlist_title",
                            "audiolibrary_default_playlist_name",
                            "audiolibrary_delete_button",
                            "audiolibrary_delete_playlist_message",
                            "audiolibrary_delete_playlist_title",
                            "audiolibrary_select_folder",
                            "audiolibrary_songs_suffix",
                            "audiolibrary_tab_folders",
                            "audiolibrary_tab_playlists",
                            "audiolibrary_tab_songs",
                            "audiolibrary_title",
                            "audioplayer_add_to_queue",
                            "audioplayer_add_to_up_next",
                            "audioplayer_load_failed",
                            "audioplayer_nav_albums",
                            "audioplayer_nav_artists",
                            "audioplayer_nav_folders",
                            "audioplayer_nav_home",
                            "audioplayer_nav_library",
                            "audioplayer_nav_playlists",
                            "audioplayer_nav_tracks",
                            "audioplayer_loaded_file",
                            "audioplayer_no_track",
                            "audioplayer_system_media",
                            "audioplayer_try_manual",
                            "audioplayer_use_demo",
                            "audioplayerpanel_title",
                            "audioplaylist_title",
                            "draggabletable_playlist",
                            "draggabletable_queue",
                            "draggabletable_selected_suffix_one",
                            "draggabletable_selected_suffix_other",
                            "mobile_topbar_home",
                            "mobilelibrary_ctx_add_to_saved",
                            "mobilelibrary_ctx_no_saved",
                            "mobileplaylist_new_playlist",
                            "tooltip_mobiletopbar_search",
                            "tooltip_reset_transport"};
} // namespace

TEST(MusicViewTexts, EveryKeyResolvesInEveryLanguage)
{
    auto& locales = LocaleManager::getInstance();
    for (const auto& language : LocaleManager::languageCodes())
    {
        // Has to come before the lookups: getString takes no language, so it answers for the one
        // selected here.
        locales.initialize(language);
        for (const auto* key : keys)
        {
            const auto text = locales.getString(key);
            // EXPECT lets the loops go on after a failure, so one run names every gap with its
            // language and key.
            EXPECT_FALSE(text.isEmpty()) << language << " " << key;
            // The key in brackets counts as a missing text. "[audiolibrary_title]" is not empty,
            // so the check above alone would let it pass.
            EXPECT_NE(text, "[" + juce::String(key) + "]") << language << " " << key;
        }
    }
    // The instance outlives this test; without this, tests that run later in the process would
    // start in the last language of the list.
    locales.initialize("en");
}
