#include "app/editor/WalkCutNotice.h"

#include "common/LocaleManager.h"
#include "common/PathText.h"
#include "common/Plurals.h"

namespace WalkCutNotice
{
namespace
{
/** The message's key and the counted text of the allowance met. */
std::pair<const char*, const char*> keysOf(FolderWalk::Cut::Why why)
{
    switch (why)
    {
        case FolderWalk::Cut::Why::entries: return {"walk_cut_entries_message", "count_walk_entries"};
        case FolderWalk::Cut::Why::time: return {"walk_cut_time_message", "count_walk_seconds"};
        case FolderWalk::Cut::Why::depth: return {"walk_cut_depth_message", "count_walk_levels"};
        case FolderWalk::Cut::Why::bytes: return {"walk_cut_bytes_message", "count_walk_megabytes"};
        case FolderWalk::Cut::Why::owner: return {"walk_cut_owner_message", nullptr};
    }
    return {"walk_cut_entries_message", "count_walk_entries"};
}

/** About as many characters of a path as a line of a notice's text holds. */
constexpr int pathLineChars = 48;
} // namespace

std::pair<juce::String, juce::String> textsOf(const FolderWalk::Cut& cut)
{
    auto& locale = LocaleManager::getInstance();
    const auto [message, limit] = keysOf(cut.why);
    return {locale.getString("walk_cut_title"),
            locale.getString(message)
                .replace("{limit}", limit != nullptr ? Plurals::format(limit, cut.limit) : juce::String())
                .replace("{folder}", "\n" + PathText::inLines(cut.folder, pathLineChars))};
}
} // namespace WalkCutNotice
