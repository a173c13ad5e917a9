// Every text the phone-style music views look up exists in each of the seven languages.

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

namespace
{
// Checks that a fixed table of text keys can be looked up in every language the locale manager
// lists. The test switches the shared manager to one language after another and asks it for each
// key in the table. Both an empty answer and the key in square brackets count as missing. The
// table is kept by hand: a key that a view starts to use is covered only once it is added here.
const char* const mobilePlayerTextKeys[] = {
    "audio_settings_title", "audiohistory_title", "audiolibrary_default_playlist_name",
    "audioplayer_add_to_queue", "common_cancel", "customnotificationdialog_ok", "dsppage_home_queue",
    "mobilehero_remote_suffix", "mobilehistory_clear", "mobilehistory_empty",
    "mobilelibrary_batch_add_playlist", "mobilelibrary_batch_add_queue", "mobilelibrary_ctx_add_to_saved",
    "mobilelibrary_ctx_no_saved", "mobilelibrary_ctx_play_next", "mobilelibrary_delete_btn_cancel",
    "mobilelibrary_delete_btn_delete", "mobilelibrary_delete_failed", "mobilelibrary_delete_message",
    "mobilelibrary_delete_title", "mobilelibrary_empty_message", "mobilelibrary_landing_albums_button",
    "mobilelibrary_landing_albums_subtitle", "mobilelibrary_landing_albums_title",
    "mobilelibrary_landing_artists_button", "mobilelibrary_landing_artists_subtitle",
    "mobilelibrary_landing_artists_title", "mobilelibrary_landing_eyebrow_history",
    "mobilelibrary_landing_eyebrow_library", "mobilelibrary_landing_eyebrow_now_playing",
    "mobilelibrary_landing_eyebrow_queue", "mobilelibrary_landing_eyebrow_ready",
    "mobilelibrary_landing_folders_button", "mobilelibrary_landing_history_button",
    "mobilelibrary_landing_history_subtitle", "mobilelibrary_landing_history_title",
    "mobilelibrary_landing_playlist_detail_button", "mobilelibrary_landing_playlist_detail_subtitle",
    "mobilelibrary_landing_playlist_detail_title", "mobilelibrary_landing_playlists_button",
    "mobilelibrary_landing_playlists_subtitle", "mobilelibrary_landing_playlists_title",
    "mobilelibrary_landing_queue_button", "mobilelibrary_landing_queue_subtitle",
    "mobilelibrary_landing_queue_title", "mobilelibrary_landing_subtitle", "mobilelibrary_landing_title",
    "mobilelibrary_landing_tracks_button", "mobilelibrary_landing_tracks_subtitle",
    "mobilelibrary_landing_tracks_title", "mobilelibrary_play_now", "mobilelibrary_select_all",
    "mobilelibrary_select_files", "mobilelibrary_select_mode", "mobilelibrary_selected_suffix",
    "mobilelibrary_title", "mobilelibrary_unknown_artist", "mobileplaylist_empty_message",
    "mobileplaylist_new_playlist", "mobileplaylist_title", "mobilequeue_clear", "mobilequeue_empty",
    "mobilequeue_move_to_top", "mobilequeue_remove", "nowplaying_no_media", "nowplaying_no_track",
    "nowplaying_toggle_tooltip", "nowplaying_unknown_artist", "nowplaying_unknown_title",
    "nowplaying_unknown_track", "playlist_artwork_empty", "playlist_artwork_playlist",
    "playlist_artwork_tracks", "playlist_btn_add_songs", "playlist_btn_empty_slot", "playlist_btn_manage",
    "playlist_btn_reorder", "playlist_btn_reorder_done", "playlist_btn_sort", "playlist_dialog_btn_cancel",
    "playlist_dialog_btn_delete", "playlist_dialog_btn_ok", "playlist_dialog_create_message",
    "playlist_dialog_create_title", "playlist_dialog_delete_current_msg", "playlist_dialog_delete_saved_msg",
    "playlist_dialog_delete_song_prefix", "playlist_dialog_delete_song_suffix",
    "playlist_dialog_rename_message", "playlist_empty_state", "playlist_file_chooser_title",
    "playlist_menu_delete", "playlist_menu_delete_song", "playlist_menu_rename", "playlist_name_new",
    "playlist_sort_az", "playlist_sort_za", "playlist_subtitle_empty", "playlist_track_plural",
    "playlist_track_singular", "tooltip_blackout_button", "tooltip_mobilehistory_clear",
    "tooltip_mobilelibrary_add_files", "tooltip_mobilelibrary_delete_file", "tooltip_mobileplaylist_delete",
    "tooltip_mobileplaylist_new_playlist", "tooltip_mobileplaylist_rename", "tooltip_mobilequeue_clear",
    "tooltip_mobiletopbar_ai", "tooltip_mobiletopbar_library", "tooltip_mobiletopbar_nowplaying",
    "tooltip_mobiletopbar_playlists", "tooltip_mobiletopbar_queue", "tooltip_nowplaying_next",
    "tooltip_nowplaying_playpause", "tooltip_nowplaying_prev", "tooltip_nowplaying_repeat"};
} // namespace

// The languages come from languageCodes(), so one added there is tested without a change here.
// Every key is tried in every language, and the checks are EXPECTs, so a single run reports all
// the gaps instead of stopping at the first.
TEST(MobilePlayerTexts, EveryKeyResolvesInEveryLanguage)
{
    auto& locales = LocaleManager::getInstance();
    for (const auto& language : LocaleManager::languageCodes())
    {
        // getString takes no language and answers in the one loaded last, so this has to come
        // before the keys are read.
        locales.initialize(language);
        for (const auto* key : mobilePlayerTextKeys)
        {
            const auto text = locales.getString(key);
            // The language and the key are printed with a failure, because the loop would
            // otherwise not show which pair it had reached.
            EXPECT_FALSE(text.isEmpty()) << language << " " << key;
            // A key without a text can come back wrapped in brackets, for example
            // "[common_cancel]" for "common_cancel". That answer is not empty, so the check above
            // would let it through.
            EXPECT_NE(text, "[" + juce::String(key) + "]") << language << " " << key;
        }
    }
    // The manager is shared by the whole process, so the last language of the loop would otherwise
    // stay active for tests that run later and expect English.
    locales.initialize("en");
}
