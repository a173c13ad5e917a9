#pragma once
// The player's search: its scopes, the state a page hands to the search surface, and the result
// rows built from what the player holds in memory (the current track, the history, the queue,
// the loaded and the saved playlists and the folders of those tracks). No disk scan, no index.

#include "processor/player/PlayerController.h"

#include <juce_core/juce_core.h>

#include <vector>

class PlaylistManager;

enum class PlayerSearchScope : int
{
    Songs = 0,
    Playlists = 1,
    Folders = 2,
    Recent = 3
};

struct PlayerSearchQueryState
{
    PlayerSearchScope scope = PlayerSearchScope::Songs;
    juce::String query; // trimmed
};

enum class PlayerSearchResultKind : int
{
    CurrentTrack = 0,
    SavedPlaylist = 1,
    CurrentPlaylist = 2,
    Folder = 3,
    HistoryTrack = 4,
    QueueTrack = 5,
    Hint = 6
};

/** What choosing a row asks the page's owner to do. */
enum class PlayerSearchResultAction : int
{
    None = 0,
    PlayTrack = 1,    // play `file` now
    OpenPlaylist = 2, // the saved playlist at `playlistIndex` / `playlistId`
    OpenCurrentPlaylist = 3,
    OpenFolder = 4, // the library's folder view
    OpenQueue = 5
};

struct PlayerSearchResult
{
    PlayerSearchResultKind kind = PlayerSearchResultKind::Hint;
    PlayerSearchResultAction action = PlayerSearchResultAction::None;
    juce::String sourceLabel; // the row's badge; part of the duplicate key
    juce::String title;       // a row with an empty title is never listed
    juce::String subtitle;
    bool isHint = false;
    bool isSelectable = true;
    juce::File file;
    juce::String playlistId;
    int playlistIndex = -1;
};

namespace PlayerSearchModelBuilder
{
/** The player's notices a search page rebuilds its rows on (with the playlists' own). */
inline constexpr int searchNotices = PlayerController::Relay::queue | PlayerController::Relay::track
                                     | PlayerController::Relay::history | PlayerController::Relay::loadedPlaylist;

/** The scope's name in the current language; empty for a value outside the four scopes. */
juce::String scopeName(PlayerSearchScope scope);

PlayerSearchResult makeTrackResult(const PlayerController::Track& track, const juce::String& sourceLabel,
                                   PlayerSearchResultKind kind, PlayerSearchResultAction action);

/** The rows of the scope that contain the trimmed query (case ignored) in their title or
    subtitle, at most `limit`, each title, subtitle and source once; one hint row when none. */
std::vector<PlayerSearchResult> buildSearchResults(PlayerController& controller, PlaylistManager& playlists,
                                                   PlayerSearchScope scope, const juce::String& query, int limit);
} // namespace PlayerSearchModelBuilder
