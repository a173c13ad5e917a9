#include "app/editor/WalkCutNotice.h"

#include "common/LocaleManager.h"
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

} // namespace

std::pair<juce::String, juce::String> textsOf(const FolderWalk::Cut& cut)
{
    auto& locale = LocaleManager::getInstance();
    auto [message, limit] = keysOf(cut.why);
    // Several folders left out for their owners are named together, each on a line of its own,
    // and those beyond the ones named are counted.
    const auto named = cut.namedLeftOut();
    const bool several = cut.why == FolderWalk::Cut::Why::owner && (named.size() > 1 || cut.leftOutCount > 1);
    juce::String text = locale.getString(several ? "walk_cut_owners_message" : message)
                            .replace("{limit}", limit != nullptr ? Plurals::format(limit, cut.limit) : juce::String())
                            .replace("{folder}", "\n" + cut.folder.getFullPathName());
    if (several)
    {
        juce::String folders;
        for (const auto& folder : named)
            folders << "\n" << folder.getFullPathName();
        if (cut.leftOutCount > (int) named.size())
            folders << "\n" << Plurals::format("count_walk_more_folders", cut.leftOutCount - (int) named.size());
        text = text.replace("{file}", folders);
    }
    return {locale.getString("walk_cut_title"), text};
}
} // namespace WalkCutNotice
