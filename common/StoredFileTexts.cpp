#include "common/StoredFileTexts.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"

#include <utility>

namespace StoredFileTexts
{
namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

juce::String reason(RegularFile::Refusal why, juce::int64 limit)
{
    switch (why)
    {
        case RegularFile::Refusal::permission: return text("stored_file_reason_permission");
        case RegularFile::Refusal::folder: return text("stored_file_reason_folder");
        case RegularFile::Refusal::notAFile: return text("stored_file_reason_not_a_file");
        case RegularFile::Refusal::tooLarge:
            return text("stored_file_reason_too_large").replace("{size}", juce::String(limit / (1024 * 1024)) + " MB");
        case RegularFile::Refusal::none:
        case RegularFile::Refusal::missing:
        case RegularFile::Refusal::failed: break;
    }
    return text("stored_file_reason_failed");
}

juce::String reason(const Unreadable& unreadable)
{
    return unreadable.damaged ? text("stored_file_reason_damaged") : reason(unreadable.why, unreadable.limit);
}

juce::String rowLine(const Unreadable& unreadable)
{
    return text("stored_file_row_unreadable").replace("{reason}", reason(unreadable));
}

const char* notReadTitleKey(const juce::File& file, StoredFile::Kind kind)
{
    // The program's own stores, by their names.
    static const std::pair<const char*, const char*> named[] = {
        {"plugin_state.bin", "standalone_state_unreadable_title"},
        {"window_state.xml", "stored_file_title_window"},
        {"audio_device_state.xml", "stored_file_title_audio_device"},
        {"player_queue.json", "stored_file_title_player_queue"},
        {"player_library.json", "stored_file_title_player_library"},
        {"player_playlist.json", "stored_file_title_player_playlist"},
        {"player_history.json", "stored_file_title_player_history"},
        {"player_bookmarks.json", "stored_file_title_player_bookmarks"},
        {"color_theme.json", "stored_file_title_color_theme"},
        {"preset_assignment.json", "stored_file_title_preset_assignment"},
        {"preset_deletions.json", "stored_file_title_preset_deletions"},
        {"mood_slot_cache.json", "stored_file_title_mood_slots"},
        {"migrations.json", "stored_file_title_migrations"},
        {"client_device_id.json", "stored_file_title_device_id"},
        {"graph_layout.settings", "stored_file_title_layout"},
        {"mobile_ui.settings", "stored_file_title_layout"},
        {"panel.settings", "stored_file_title_layout"},
        {"session_tokens.json", "stored_file_title_session"},
        {"token_data.json", "stored_file_title_session"},
        {"essentials_journey.json", "stored_file_title_journey"},
        {"pro_tips.json", "stored_file_title_pro_tips"},
        {"server_profile_drive.json", "stored_file_title_profile_drive"},
        {"offline_profile.json", "stored_file_title_offline_profile"},
        {"user_hp_index.json", "stored_file_title_calibration"},
    };
    const auto name = file.getFileName();
    for (const auto& [fileName, key] : named)
        if (name == fileName)
            return key;
    const auto folder = file.getParentDirectory().getFileName();
    if (folder == "inbox" && name.startsWith("cache-"))
        return "stored_file_title_inbox";
    if (folder == "cal")
        return "stored_file_title_calibration";
    if (file.getParentDirectory() == PathConstants::getUnsentSavesDirectory())
        return "stored_file_title_unsent";
    if (kind == StoredFile::Kind::item)
    {
        // An item of a collection, by the kind of item its folder and name make it.
        if (file.hasFileExtension("csv"))
            return "stored_file_title_profile";
        if (file.hasFileExtension("xml"))
            return "stored_file_title_preset";
        if (folder == "playlists")
            return "stored_file_title_playlist";
        if (folder == "tests" || file.getParentDirectory().getParentDirectory().getFileName() == "tests")
            return "stored_file_title_test";
    }
    return kind == StoredFile::Kind::settings ? "standalone_state_unreadable_title" : "stored_file_unreadable_title";
}

juce::String notReadTitle(const juce::File& file, StoredFile::Kind kind)
{
    return text(notReadTitleKey(file, kind));
}
} // namespace StoredFileTexts
