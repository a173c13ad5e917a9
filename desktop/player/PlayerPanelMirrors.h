#pragma once
// The rows the player panel shows of the engine's history, queue and loaded playlist: at most 50
// history entries and the first 100 entries after the current one. Only the entries shown are
// turned into playlist items, and a row the view shows already for the same file, title and artist
// is taken over instead of opening the file again, so a mirror after a track change costs what
// changed rather than what the engine holds.
//
// Threads: the message thread; the lists are copies taken from the controller.

#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistItem.h"

#include <vector>

namespace PlayerPanelMirrors
{
constexpr int maxHistoryRows = 50;
constexpr int maxUpNextRows = 100;

struct HistoryRows
{
    std::vector<PlaylistItem> items;
    int playingRow = -1; // the shown row of the current track, -1 for none
};

/** A track as a row: its file opened for length and artwork, its duration taken from the track. */
PlaylistItem itemOf(const PlayerController::Track& track);

/** Rows for tracks[first, first + count), reusing the rows of `shown` where they match. */
std::vector<PlaylistItem> rowsOf(const std::vector<PlayerController::Track>& tracks, size_t first, size_t count,
                                 const std::vector<PlaylistItem>& shown = {});

/** The first 50 history entries; the playing row is the last shown entry whose id is the current
    track's, when the current track's file exists. */
HistoryRows historyRows(const std::vector<PlayerController::Track>& history, const PlayerController::Track& current,
                        const std::vector<PlaylistItem>& shown = {});

/** The first 100 queue entries after currentIndex (the whole queue from the start when it is
    below 0; nothing when it is at or past the end). */
std::vector<PlaylistItem> upNextRows(const std::vector<PlayerController::Track>& queue, int currentIndex,
                                     const std::vector<PlaylistItem>& shown = {});

/** The engine index of up-next row `row`: rows start right after the current entry. */
inline int engineIndexOfUpNextRow(int row, int currentIndex)
{
    return currentIndex < 0 ? row : row + currentIndex + 1;
}
} // namespace PlayerPanelMirrors
