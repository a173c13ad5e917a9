/*
 * Fills and paints the player panel's two list cards on one shared table card. Each derived card
 * is the table's data source: the table asks it for the row count and has it paint each row.
 * LibrarySearchComponent holds its own rows, replaced as a whole when a library request is
 * answered, with request numbers to drop late answers. PlaylistBrowserComponent holds none and
 * reads the playlist manager each time. Both hand their clicks to the owner through optional
 * callbacks.
 */
#include "desktop/player/PlayerLibraryLists.h"
#include "common/Plurals.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <map>

namespace TC = TemplateConstantsV2;
using MainView = AudioPlayerPanel::MainView;

namespace
{
constexpr int listRowHeight = 54;

juce::Colour primaryAt(int alpha)
{
    return TC::Text::PRIMARY.withAlpha((juce::uint8) alpha);
}

/** The dimmed primary text, made darker or lighter where the theme would leave it hard to read. */
juce::Colour lineText(int alpha)
{
    return Theme::readableText(primaryAt(alpha));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The card both lists share

PlayerListCard::PlayerListCard(const juce::String& tableName, const juce::String& dragPrefix)
{
    backgroundColour = TC::AudioBrowser::PANEL_BG_SOLID;
    borderColour = TC::AudioBrowser::WHITE_19;
    borderThickness = 1.4f;
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setColour(juce::Label::textColourId, primaryAt(0xE6));
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    table = std::make_unique<DraggableTableComponent>(tableName, dragPrefix);
    table->setDragEnabled(false);
    table->setSelectionBarEnabled(false);
    table->getTable().setRowHeight(listRowHeight);
    addAndMakeVisible(*table);
}

PlayerListCard::~PlayerListCard()
{
    table->setDataSource(nullptr); // the card's rows are gone with its derived part
    table->onRowClicked = nullptr;
    table->onRowDoubleClicked = nullptr;
    table.reset();
}

void PlayerListCard::resized()
{
    auto area = getLocalBounds().reduced(10);
    // The heights are capped by what is left, so on a very low card the title shrinks first to the
    // space there is and the table ends up with no height.
    titleLabel.setBounds(area.removeFromTop(std::min(30, area.getHeight())));
    area.removeFromTop(std::min(6, area.getHeight()));
    table->setBounds(area);
}

void PlayerListCard::refreshThemeColours()
{
    backgroundColour = TC::AudioBrowser::PANEL_BG_SOLID;
    repaint();
    borderColour = TC::AudioBrowser::WHITE_19;
    repaint();
    titleLabel.setColour(juce::Label::textColourId, primaryAt(0xE6));
    table->refreshThemeColours();
    repaint();
}

void PlayerListCard::onRowMoved(int, int) {}

void PlayerListCard::paintTwoLineRow(juce::Graphics& g, int width, int height, bool isSelected, bool isHovered, int top,
                                     int inner, const juce::String& first, const juce::String& second)
{
    // Selection wins over hover: a row that is both gets the stronger alpha, 0x24 rather than
    // 0x12.
    if (isSelected || isHovered)
    {
        g.setColour(primaryAt(isSelected ? 0x24 : 0x12));
        g.fillRoundedRectangle(8.0f, 3.0f, (float) std::max(width - 16, 0), (float) std::max(height - 6, 0), 8.0f);
    }
    // The first line gets up to 28 px and the second the rest. In a 54-px row the library card
    // passes top 3 and inner 48, so the lines are 28 and 20 px high, starting at 3 and 31.
    const int lineH = std::min(inner, 28);
    const int textW = std::max(width - 36, 0);
    g.setColour(lineText(0xE6));
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText(first, 18, top, textW, lineH, juce::Justification::centredLeft, true);
    g.setColour(lineText(0x85));
    g.setFont(juce::Font(14.0f));
    g.drawText(second, 18, top + lineH, textW, inner - lineH, juce::Justification::centredLeft, true);
}

// ---------------------------------------------------------------------------------------------
// Albums, artists and tracks

AudioPlayerPanel::LibrarySearchComponent::LibrarySearchComponent() : PlayerListCard("librarySearch", "LibrarySearch:")
{
    table->setDataSource(this);
    // The handler holds the card weakly and does nothing once it is gone.
    juce::Component::SafePointer<LibrarySearchComponent> weak(this);
    table->onRowDoubleClicked = [weak](int row) {
        if (weak == nullptr || row < 0 || row >= (int) weak->entries.size())
            return;
        // Copied, because the callback gets a reference to the file and may replace the entries
        // while it runs.
        const auto entry = weak->entries[(size_t) row];
        // Album and artist rows carry no file, so a double-click on them does nothing. For tracks
        // the disk is asked at click time, since the file may have gone since the scan.
        if (entry.isTrack && entry.file.existsAsFile() && weak->onTrackActivated)
            weak->onTrackActivated(entry.file);
    };
}

AudioPlayerPanel::LibrarySearchComponent::~LibrarySearchComponent()
{
    // The handler reads this class's entries, so it is cleared before they are destroyed; the base
    // destructor would do so only afterwards.
    table->onRowDoubleClicked = nullptr;
}

void AudioPlayerPanel::LibrarySearchComponent::setMode(MainView view)
{
    mode = static_cast<int>(view);
    // The title for a view without a case of its own.
    const char* key = "audioplayer_nav_library";
    switch (view)
    {
        case MainView::Albums: key = "audioplayer_nav_albums"; break;
        case MainView::Artists: key = "audioplayer_nav_artists"; break;
        case MainView::Tracks: key = "audioplayer_nav_tracks"; break;
        case MainView::Folders: key = "audioplayer_nav_folders"; break;
        default: break;
    }
    titleLabel.setText(LocaleManager::getInstance().getString(key), juce::dontSendNotification);
}

// Tracks keep the order of the songs, one row each, with the album standing in for an empty
// artist. Albums and artists are counted in a sorted map, so the map's order is the row order.
// Songs with albums "B", "a", "B" and none give, in English, "B" with 2, "Unknown Album" with 1
// and "a" with 1.
std::vector<AudioPlayerPanel::LibrarySearchComponent::Entry>
AudioPlayerPanel::LibrarySearchComponent::entriesFor(MainView view,
                                                     const std::vector<AudioLibraryComponent::SongItem>& songs)
{
    std::vector<Entry> result;
    if (view == MainView::Tracks)
    {
        result.reserve(songs.size());
        for (const auto& song : songs)
            result.push_back({song.title, song.artist.isNotEmpty() ? song.artist : song.album, song.file, true});
        return result;
    }
    if (view != MainView::Albums && view != MainView::Artists)
        return result;

    // juce::String's operator< compares code points exactly: "B" < "a", "Zed" < "abc".
    std::map<juce::String, int> counts;
    const bool byAlbum = view == MainView::Albums;
    for (const auto& song : songs)
    {
        auto key = byAlbum ? song.album : song.artist;
        // The placeholder is put in before counting, so songs without a key form one group, shared
        // with any song whose tag reads exactly the same.
        if (key.isEmpty())
            key = LocaleManager::getInstance().getString(byAlbum ? "mobilelibrary_unknown_album"
                                                                 : "mobilelibrary_unknown_artist");
        // A key seen for the first time starts at 0.
        ++counts[key];
    }
    for (const auto& [key, count] : counts)
        result.push_back({key, Plurals::format("count_tracks", count), {}, false});
    return result;
}

void AudioPlayerPanel::LibrarySearchComponent::showLibrary(AudioLibraryComponent& library, MainView view)
{
    // Leaves before the counter moves, so a request already under way still counts as the newest.
    if (view != MainView::Albums && view != MainView::Artists && view != MainView::Tracks)
        return;
    // Each call takes a new number. If Albums is request 1 and Artists request 2, a late answer to
    // 1 is dropped, and isUpToDate stays false until 2 has been applied.
    const int request = ++latestRequest;
    setMode(view);
    juce::Component::SafePointer<LibrarySearchComponent> weak(this);
    juce::Component::SafePointer<AudioLibraryComponent> source(&library);
    // The title has changed by now, while the old rows stay until the answer comes. Card and
    // library may both be gone by then, hence the two weak pointers.
    library.refreshSongsList([weak, source, request, view] {
        if (weak == nullptr || source == nullptr || request != weak->latestRequest)
            return;
        weak->appliedRequest = request;
        weak->setEntries(entriesFor(view, source->getSongs()));
    });
}

void AudioPlayerPanel::LibrarySearchComponent::setEntries(std::vector<Entry> newEntries)
{
    // The new rows are in place before the table is refreshed, so whatever it asks getNumRows or
    // paintRowContent is answered from them.
    entries = std::move(newEntries);
    table->refresh();
    table->repaint();
    repaint();
}

int AudioPlayerPanel::LibrarySearchComponent::getNumRows()
{
    return (int) entries.size();
}

void AudioPlayerPanel::LibrarySearchComponent::paintRowContent(juce::Graphics& g, int row, int width, int height,
                                                               bool isSelected, bool, bool isHovered)
{
    // A row that the entries no longer reach is left blank.
    if (row < 0 || row >= (int) entries.size())
        return;
    const auto& entry = entries[(size_t) row];
    paintTwoLineRow(g, width, height, isSelected, isHovered, 3, std::max(height - 6, 0), entry.title, entry.subtitle);
}

// ---------------------------------------------------------------------------------------------
// Saved playlists

AudioPlayerPanel::PlaylistBrowserComponent::PlaylistBrowserComponent()
    : PlaylistBrowserComponent(PlaylistManager::getInstance())
{
}

AudioPlayerPanel::PlaylistBrowserComponent::PlaylistBrowserComponent(PlaylistManager& playlists)
    : PlayerListCard("playlistBrowser", "PlaylistBrowser:"), playlistManager(playlists)
{
    titleLabel.setText(LocaleManager::getInstance().getString("audioplayer_nav_playlists"), juce::dontSendNotification);
    table->setDataSource(this);
    juce::Component::SafePointer<PlaylistBrowserComponent> weak(this);
    // A row number is also the playlist's index in the manager, and goes to the owner as the table
    // gives it.
    table->onRowClicked = [weak](int row) {
        if (weak != nullptr && weak->onPlaylistRowClicked)
            weak->onPlaylistRowClicked(row);
    };
    table->onRowDoubleClicked = [weak](int row) {
        if (weak != nullptr && weak->onPlaylistRowDoubleClicked)
            weak->onPlaylistRowDoubleClicked(row);
    };
    // Registration comes before the reload, so this card is among the listeners that are told. It
    // has no parent yet, so a notice handled now leaves its table alone.
    playlistManager.addListener(this);
    playlistManager.loadPlaylistList();
    playlistManager.notifyPlaylistsChanged();
}

AudioPlayerPanel::PlaylistBrowserComponent::~PlaylistBrowserComponent()
{
    // Done first, so that no later notice is sent to a card whose table the base destructor is
    // about to release.
    playlistManager.removeListener(this);
}

int AudioPlayerPanel::PlaylistBrowserComponent::getNumRows()
{
    return playlistManager.getNumPlaylists();
}

void AudioPlayerPanel::PlaylistBrowserComponent::paintRowContent(juce::Graphics& g, int row, int width, int height,
                                                                 bool isSelected, bool, bool isHovered)
{
    juce::String name{"Playlist"};
    juce::String count;
    // The list can shrink after the table has asked for the row count. Such a row gets no record
    // and keeps the default name with an empty second line.
    if (const auto record = playlistManager.getPlaylistCopy(row)) // copied under the manager's lock
    {
        name = record->name;
        count = Plurals::format("count_tracks", record->trackCount);
    }
    paintTwoLineRow(g, width, height, isSelected, isHovered, 4, std::max(height - 8, 0), name, count);
}

void AudioPlayerPanel::PlaylistBrowserComponent::onPlaylistsChanged()
{
    // True means the call was passed on to the message thread, where this method runs again and
    // does the work.
    if (repostToMessageThread(this, &PlaylistBrowserComponent::onPlaylistsChanged))
        return;
    // A card outside any parent skips the refresh.
    if (table != nullptr && getParentComponent() != nullptr)
    {
        table->refresh();
        table->repaint();
    }
}
