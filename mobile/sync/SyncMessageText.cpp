#include "mobile/sync/SyncMessageText.h"

#include "common/LocaleManager.h"

#include <map>

namespace SyncMessageText
{
namespace
{
struct Form
{
    const char* english; // the network layer's text, each variable part written as {name}
    const char* key;     // the text key, with the same {name} parts
};

// The more specific of two forms that share a beginning comes first.
const Form forms[] = {
    {"Preset sync: {message}", "syncpanel_msg_preset_sync"},
    {"Mood preset sync: download failed (non-fatal)", "syncpanel_msg_mood_download_failed"},
    {"No auth token", "syncpanel_msg_no_token"},
    {"Download failed: {error}", "syncpanel_msg_download_failed"},
    {"Downloaded: {downloaded}, Uploaded: {uploaded}", "syncpanel_msg_preset_counts"},
    {"Failed to fetch hearing tests: {error}", "syncpanel_msg_tests_fetch_failed"},
    {"Invalid hearing tests response", "syncpanel_msg_tests_invalid"},
    {"Skipping test id={id} (missing profile_csv_filename)", "syncpanel_msg_test_no_file_name"},
    {"Skipping test id={id} (unsafe profile_csv_filename)", "syncpanel_msg_test_unsafe_file_name"},
    {"Failed to fetch clean data for test id={id}: {error}", "syncpanel_msg_test_fetch_failed"},
    {"Invalid clean data format for test id={id}", "syncpanel_msg_test_invalid"},
    {"Failed to write CSV for test id={id}", "syncpanel_msg_test_write_failed"},
    {"Drive derivation failed for test id={id}: {error}", "syncpanel_msg_test_drive_failed"},
    {"Skipped wipe-and-replace due to download failures", "syncpanel_msg_profiles_kept"},
    {"Failed to move the synced profiles in; the previous ones are kept", "syncpanel_msg_profiles_move_failed"},
    {"Failed to write server profile drive store", "syncpanel_msg_drive_store_failed"},
    {"Skipping cloud preset with unsupported product '{product}'", "syncpanel_msg_preset_product"},
    {"Skipping cloud subpreset with unsupported plugin section '{section}'", "syncpanel_msg_subpreset_section"},
    {"Skipping cloud {kind} '{name}': its XML is not readable ({problem})", "syncpanel_msg_cloud_unreadable"},
    {"Skipping cloud {kind} '{name}': its file name is taken by another preset", "syncpanel_msg_cloud_name_taken"},
    {"Failed to write cloud {kind} '{name}' to {path}", "syncpanel_msg_cloud_write_failed"},
    {"Preset deletion sync failed (HTTP {status}): {error}", "syncpanel_msg_deletions_failed"},
    {"Preset upload failed (HTTP {status}): {error}", "syncpanel_msg_upload_failed"},
    {"Skipped {type} \"{name}\": {reason}", "syncpanel_msg_upload_skipped"},
    {"Starting sync...", "syncpanel_msg_starting"},
    {"Syncing profiles...", "syncpanel_msg_syncing_profiles"},
    {"Syncing presets...", "syncpanel_msg_syncing_presets"},
    {"Syncing mood presets...", "syncpanel_msg_syncing_mood_presets"},
};

using Values = std::map<juce::String, juce::String>;

/** Splits a form into its pieces: fixed text and {name} parts alternate, starting with fixed text
    (which may be empty). */
juce::StringArray piecesOf(const juce::String& form)
{
    juce::StringArray pieces;
    int from = 0;
    for (;;)
    {
        const auto open = form.indexOfChar(from, '{');
        const auto close = open < 0 ? -1 : form.indexOfChar(open, '}');
        if (close < 0)
        {
            pieces.add(form.substring(from));
            return pieces;
        }
        pieces.add(form.substring(from, open));
        pieces.add(form.substring(open + 1, close));
        from = close + 1;
    }
}

/** Whether a part is an id or a number, which the network layer writes as one word. */
bool isWord(const juce::String& name)
{
    return name == "id" || name == "status" || name == "downloaded" || name == "uploaded";
}

/** Whether `message` has the form, filling `values` with its variable parts. A part reaches to the
    first following occurrence of the next fixed text; the last fixed text must end the message, and
    an id or a number is one word. */
bool matches(const juce::String& form, const juce::String& message, Values& values)
{
    const auto pieces = piecesOf(form);
    if (!message.startsWith(pieces[0]))
        return false;
    int at = pieces[0].length();
    for (int i = 1; i + 1 < pieces.size(); i += 2)
    {
        const auto& next = pieces[i + 1];
        const bool last = i + 2 >= pieces.size();
        int end;
        if (last)
            end = message.endsWith(next) ? message.length() - next.length() : -1;
        else
            end = next.isEmpty() ? at : message.indexOf(at, next);
        if (end < at)
            return false;
        const auto value = message.substring(at, end);
        if (isWord(pieces[i]) && (value.isEmpty() || value.containsAnyOf(" \t\r\n")))
            return false;
        values[pieces[i]] = value;
        at = end + next.length();
    }
    return pieces.size() > 1 || message.length() == at;
}

/** A preset kind as the network layer and the service name it ("preset", "subpreset"). */
juce::String kindText(const juce::String& kind)
{
    if (kind == "preset")
        return LocaleManager::getInstance().getString("syncpanel_msg_kind_preset");
    if (kind == "subpreset")
        return LocaleManager::getInstance().getString("syncpanel_msg_kind_subpreset");
    return kind;
}
} // namespace

juce::String localise(const juce::String& message)
{
    for (const auto& form : forms)
    {
        Values values;
        if (!matches(form.english, message, values))
            continue;
        const auto found = LocaleManager::getInstance().findString(form.key);
        if (!found)
            return message; // no text data: the message as it came
        auto out = *found;
        for (const auto& [name, value] : values)
        {
            const auto shown = name == "message"                  ? localise(value)
                               : name == "kind" || name == "type" ? kindText(value)
                                                                  : value;
            out = out.replace("{" + name + "}", shown);
        }
        return out;
    }
    return message;
}

juce::StringArray localise(const juce::StringArray& messages)
{
    juce::StringArray out;
    for (const auto& message : messages)
        out.add(localise(message));
    return out;
}
} // namespace SyncMessageText
