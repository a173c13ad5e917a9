/*
 * Turns what the player holds into search rows. buildSearchResults walks the sources of the chosen
 * scope in a fixed order, makes a row from each candidate and offers it to a collector, which
 * filters, removes duplicates and stops at the limit. The order of the offers is therefore the
 * order on screen, and it decides which rows survive a low limit. When nothing is admitted, a
 * single hint row explains the empty list. Labels are translated while the rows are built, so a
 * change of language needs a new build.
 */
#include "player/search/PlayerSearchModel.h"

#include "common/LocaleManager.h"
#include "processor/player/PlaylistManager.h"
#include "player/home/PlayerHomeModelBuilder.h"

namespace
{
juce::String tr(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The admission step every candidate row goes through.
class SearchResultCollector
{
public:
    SearchResultCollector(const juce::String& trimmedQuery, int maxRows) : query(trimmedQuery), limit(maxRows) {}

    // Rows are admitted in the order they are offered, and the limit counts admitted rows, not
    // candidates. Once it is reached, later offers are dropped without further work; with a limit
    // of 0 nothing gets in and the caller ends up with the hint.
    void offer(PlayerSearchResult row)
    {
        if (row.title.isEmpty() || (int) rows.size() >= limit)
            return;
        // The badge isn't searched: a query equal to a source's name finds nothing unless a title
        // or subtitle contains it too.
        if (query.isNotEmpty() && !row.title.containsIgnoreCase(query) && !row.subtitle.containsIgnoreCase(query))
            return;
        // The badge is part of the key, so a song played twice shows once under the history, yet
        // again under the queue. Unlike the query, the key respects case.
        auto key = row.title + "|" + row.subtitle + "|" + row.sourceLabel;
        if (seen.contains(key))
            return;
        seen.add(std::move(key));
        rows.push_back(std::move(row));
    }

    std::vector<PlayerSearchResult> rows;

private:
    juce::String query;
    int limit;
    juce::StringArray seen;
};

void offerTracks(SearchResultCollector& collector, const std::vector<PlayerController::Track>& tracks,
                 const juce::String& label, PlayerSearchResultKind kind, PlayerSearchResultAction action)
{
    for (const auto& track : tracks)
        collector.offer(PlayerSearchModelBuilder::makeTrackResult(track, label, kind, action));
}

// Tracks of one folder give the same name, path and badge, so the collector keeps a single row:
// /Music/A/1.flac and /Music/A/2.flac list A once. The row's file stays unset; the path is carried
// in the subtitle.
void offerFolder(SearchResultCollector& collector, const PlayerController::Track& track, const juce::String& label)
{
    // A track without a file, such as an empty current track, has no folder to show.
    if (track.file.getFullPathName().isEmpty())
        return;
    const auto folder = track.file.getParentDirectory();
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return;
    PlayerSearchResult row;
    row.kind = PlayerSearchResultKind::Folder;
    row.action = PlayerSearchResultAction::OpenFolder;
    row.sourceLabel = label;
    // For a file directly under / the folder's name is empty, and the collector drops the row.
    row.title = folder.getFileName();
    row.subtitle = path;
    collector.offer(std::move(row));
}

// The keys of one scope's hint. The "empty" texts are for a search without a query, the "query"
// texts for one that found nothing; some scopes use the same key for both.
struct HintTexts
{
    const char* label;
    const char* emptyTitle;
    const char* queryTitle;
    const char* emptySubtitle;
    const char* querySubtitle;
};

PlayerSearchResult hintRow(PlayerSearchScope scope, bool hasQuery)
{
    PlayerSearchResult row;
    row.kind = PlayerSearchResultKind::Hint;
    row.action = PlayerSearchResultAction::None;
    row.isHint = true;
    // Together with isHint this keeps a click on the row from being reported.
    row.isSelectable = false;
    // Indexed by the scope's number, so the entries must stay in the order of PlayerSearchScope:
    // songs, playlists, folders, recent.
    static const HintTexts texts[] = {
        {"dsppage_search_badge_local", "dsppage_search_imported_songs", "dsppage_search_no_local_songs",
         "dsppage_search_filename_title_artist_hint", "dsppage_search_try_title_artist_filename"},
        {"dsppage_search_chip_playlists", "dsppage_search_saved_playlists", "dsppage_search_no_playlist_matches",
         "dsppage_search_playlist_names_hint", "dsppage_search_playlist_names_hint"},
        {"dsppage_search_chip_folders", "dsppage_search_browse_folders", "dsppage_search_no_folder_matches",
         "dsppage_search_imported_folders_hint", "dsppage_search_imported_folders_hint"},
        {"dsppage_search_chip_recent", "dsppage_search_recent_listening", "dsppage_search_recent_listening",
         "dsppage_search_recent_hint", "dsppage_search_recent_hint"},
    };
    const auto index = (int) scope;
    // A scope outside the table gives a hint row without any text.
    if (index < 0 || index > 3)
        return row;
    const auto& t = texts[index];
    row.sourceLabel = tr(t.label);
    row.title = tr(hasQuery ? t.queryTitle : t.emptyTitle);
    row.subtitle = tr(hasQuery ? t.querySubtitle : t.emptySubtitle);
    return row;
}
} // namespace

namespace PlayerSearchModelBuilder
{
juce::String scopeName(PlayerSearchScope scope)
{
    switch (scope)
    {
        case PlayerSearchScope::Songs: return tr("dsppage_search_chip_songs");
        case PlayerSearchScope::Playlists: return tr("dsppage_search_chip_playlists");
        case PlayerSearchScope::Folders: return tr("dsppage_search_chip_folders");
        case PlayerSearchScope::Recent: return tr("dsppage_search_chip_recent");
        default: return {};
    }
}

// The title and subtitle come from the home page's builder, so the search matches the text it
// shows and not raw track fields.
PlayerSearchResult makeTrackResult(const PlayerController::Track& track, const juce::String& sourceLabel,
                                   PlayerSearchResultKind kind, PlayerSearchResultAction action)
{
    PlayerSearchResult row;
    row.kind = kind;
    row.action = action;
    row.sourceLabel = sourceLabel;
    row.title = PlayerHomeModelBuilder::trackTitle(track);
    row.subtitle = PlayerHomeModelBuilder::trackSubtitle(track);
    row.isSelectable = row.title.isNotEmpty();
    row.file = track.file;
    return row;
}

std::vector<PlayerSearchResult> buildSearchResults(PlayerController& controller, PlaylistManager& playlists,
                                                   PlayerSearchScope scope, const juce::String& query, int limit)
{
    const auto q = query.trim();
    SearchResultCollector collector(q, limit);
    switch (scope)
    {
        // Both scopes offer the same tracks in the same order: current, history, queue. They
        // differ in the current track's badge and in the hint shown when nothing is found.
        case PlayerSearchScope::Songs:
        case PlayerSearchScope::Recent:
        {
            // A negative index means that there is no current track to offer.
            if (controller.getCurrentIndex() >= 0)
                collector.offer(
                    makeTrackResult(controller.getCurrentTrack(),
                                    tr(scope == PlayerSearchScope::Songs ? "dsppage_search_source_song"
                                                                         : "dsppage_search_source_now_playing"),
                                    PlayerSearchResultKind::CurrentTrack, PlayerSearchResultAction::PlayTrack));
            offerTracks(collector, controller.getHistory(), tr("dsppage_search_chip_recent"),
                        PlayerSearchResultKind::HistoryTrack, PlayerSearchResultAction::PlayTrack);
            // Choosing a queued track opens the queue, whereas the current track and the history
            // rows ask for playback.
            offerTracks(collector, controller.getQueue(), tr("dsppage_search_source_queue"),
                        PlayerSearchResultKind::QueueTrack, PlayerSearchResultAction::OpenQueue);
            break;
        }
        case PlayerSearchScope::Playlists:
        {
            const auto loadedName = controller.getLoadedPlaylistName();
            // The loaded playlist goes first. If it is among the saved ones too it can be listed a
            // second time, since the two badges make different keys.
            if (loadedName.isNotEmpty())
            {
                PlayerSearchResult row;
                row.kind = PlayerSearchResultKind::CurrentPlaylist;
                row.action = PlayerSearchResultAction::OpenCurrentPlaylist;
                row.sourceLabel = tr("dsppage_search_source_current_playlist");
                row.title = loadedName;
                row.subtitle =
                    PlayerHomeModelBuilder::trackCountText((int) controller.getLoadedPlaylistTracks().size());
                row.playlistId = controller.getLoadedPlaylistId();
                collector.offer(std::move(row));
            }
            const auto label = tr("dsppage_search_source_playlist");
            const auto saved = playlists.getPlaylists();
            for (size_t i = 0; i < saved.size(); ++i)
            {
                PlayerSearchResult row;
                row.kind = PlayerSearchResultKind::SavedPlaylist;
                row.action = PlayerSearchResultAction::OpenPlaylist;
                row.sourceLabel = label;
                row.title = saved[i].name;
                row.subtitle = PlayerHomeModelBuilder::trackCountText(saved[i].trackCount);
                row.playlistId = saved[i].id;
                // The position in the list as fetched for this build; after a change to the
                // playlists it may point at another one.
                row.playlistIndex = (int) i;
                collector.offer(std::move(row));
            }
            break;
        }
        case PlayerSearchScope::Folders:
        {
            // One badge serves all three sources, so a folder shows once, at the place where it
            // was first met.
            const auto label = tr("dsppage_search_source_folder");
            offerFolder(collector, controller.getCurrentTrack(), label);
            for (const auto& track : controller.getHistory())
                offerFolder(collector, track, label);
            for (const auto& track : controller.getQueue())
                offerFolder(collector, track, label);
            break;
        }
        default: break;
    }
    // Added past the collector, so neither the query nor the limit applies: the result has at
    // least one row, even for a scope the switch doesn't know.
    if (collector.rows.empty())
        collector.rows.push_back(hintRow(scope, q.isNotEmpty()));
    // rows is a member of the collector, which a plain return would copy.
    return std::move(collector.rows);
}
} // namespace PlayerSearchModelBuilder
