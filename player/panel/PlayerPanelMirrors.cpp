/*
 * Copies the file, title and artist of the player's tracks into short, capped row lists, one for
 * the history and one for what follows the current track.
 */
#include "player/panel/PlayerPanelMirrors.h"

#include <algorithm>

namespace PlayerPanelMirrors
{
namespace
{
PlaylistItem itemOf(const PlayerController::Track& track) { return {track.file, track.title, track.artist}; }
} // namespace

HistoryRows historyRows(const std::vector<PlayerController::Track>& history, const PlayerController::Track& current)
{
    HistoryRows rows;
    const size_t shown = std::min(history.size(), (size_t) maxHistoryRows);
    rows.items.reserve(shown);
    // Asked once before the loop because it looks at the disk; without an existing file no row is
    // marked as playing.
    const bool currentExists = current.file.existsAsFile();
    for (size_t i = 0; i < shown; ++i)
    {
        rows.items.push_back(itemOf(history[i]));
        // The loop runs on after a match, so of several shown rows with the current id the last is
        // marked.
        if (currentExists && history[i].id == current.id)
            rows.playingRow = (int) i;
    }
    return rows;
}

std::vector<PlaylistItem> upNextRows(const std::vector<PlayerController::Track>& queue, int currentIndex)
{
    // With index 2 in a queue of 5 the rows are tracks 3 and 4; with -1 they start at track 0.
    const size_t first = (size_t) std::max(0, currentIndex + 1);
    std::vector<PlaylistItem> items;
    // Also keeps last - first below from wrapping round when the index lies past the queue's end.
    if (first >= queue.size())
        return items;
    const size_t last = std::min(queue.size(), first + (size_t) maxUpNextRows);
    items.reserve(last - first);
    for (size_t i = first; i < last; ++i)
        items.push_back(itemOf(queue[i]));
    return items;
}
} // namespace PlayerPanelMirrors
