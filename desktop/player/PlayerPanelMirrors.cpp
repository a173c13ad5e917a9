/*
 * Builds the panel's history and up-next rows from track lists. historyRows and upNextRows each
 * choose a range and pass it to rowsOf, which indexes the shown rows by path once and then copies
 * a matching row or falls back to itemOf for each track.
 */
#include "desktop/player/PlayerPanelMirrors.h"

#include <algorithm>
#include <unordered_map>

namespace PlayerPanelMirrors
{
namespace
{
/** Turns tracks into rows, taking a row the view already shows for the same file, title and
    artist instead of opening the file again. */
class ShownItems
{
public:
    // Stores pointers into the caller's vector, which must outlive this object and stay
    // unmodified. For duplicate paths emplace keeps the first row.
    explicit ShownItems(const std::vector<PlaylistItem>& shown)
    {
        for (const auto& item : shown)
            byPath.emplace(item.file.getFullPathName(), &item);
    }

    PlaylistItem itemFor(const PlayerController::Track& track) const
    {
        const auto found = byPath.find(track.file.getFullPathName());
        // An empty track title matches any shown title, but an empty artist never matches, so such
        // a track always goes through itemOf.
        if (found != byPath.end() && (track.title.isEmpty() || found->second->title == track.title)
            && track.artist.isNotEmpty() && found->second->artist == track.artist)
        {
            auto item = *found->second;
            item.durationSeconds = track.durationSeconds;
            return item;
        }
        return itemOf(track);
    }

private:
    std::unordered_map<juce::String, const PlaylistItem*> byPath;
};
} // namespace

PlaylistItem itemOf(const PlayerController::Track& track)
{
    PlaylistItem item(track.file, track.title, track.artist);
    item.durationSeconds = track.durationSeconds;
    return item;
}

std::vector<PlaylistItem> rowsOf(const std::vector<PlayerController::Track>& tracks, size_t first, size_t count,
                                 const std::vector<PlaylistItem>& shown)
{
    std::vector<PlaylistItem> items;
    // Also protects the subtraction below: with 3 tracks and first 5, last - first would wrap to a
    // huge size.
    if (first >= tracks.size())
        return items;
    const size_t last = std::min(tracks.size(), first + count);
    items.reserve(last - first);
    const ShownItems reuse(shown);
    for (size_t i = first; i < last; ++i)
        items.push_back(reuse.itemFor(tracks[i]));
    return items;
}

HistoryRows historyRows(const std::vector<PlayerController::Track>& history, const PlayerController::Track& current,
                        const std::vector<PlaylistItem>& shown)
{
    HistoryRows rows;
    rows.items = rowsOf(history, 0, (size_t) maxHistoryRows, shown);
    // Row i is history[i] because the range starts at 0. Without a break, the last matching id
    // wins.
    if (current.file.existsAsFile())
        for (size_t i = 0; i < rows.items.size(); ++i)
            if (history[i].id == current.id)
                rows.playingRow = (int) i;
    return rows;
}

std::vector<PlaylistItem> upNextRows(const std::vector<PlayerController::Track>& queue, int currentIndex,
                                     const std::vector<PlaylistItem>& shown)
{
    // Clamped before the unsigned cast. Index 4 starts at entry 5, as engineIndexOfUpNextRow
    // expects.
    return rowsOf(queue, (size_t) std::max(0, currentIndex + 1), (size_t) maxUpNextRows, shown);
}
} // namespace PlayerPanelMirrors
