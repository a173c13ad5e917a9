/*
 * Builds the phone-style player views for previews and fills them with made-up songs, playlists
 * and a now-playing report. A caller creates a view, passes it to fillDemo, which finds its kind
 * by dynamic_cast, and asks isSettled until it returns true. The demo data goes into the shared
 * PlayerController and PlaylistManager and into files in the product's music folder, so what one
 * preview fills in is still there for the next.
 */
#include "player/mobile/MobilePlayerPreviews.h"

#include "common/PathConstants.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/NowPlayingBridgeState.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/mobile/MobileLibraryView.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "player/mobile/MobilePlaylistView.h"
#include "player/mobile/MobileQueueView.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "processor/ProcessorModels.h"

namespace MobilePlayerPreviews
{
namespace
{
/** A now-playing source that reports nothing by itself: the preview hands it its report. */
class PreviewSource : public NowPlayingSource
{
public:
    // Claims success but keeps neither handler; fillDemo gives its report straight to the bridge
    // state.
    bool start(ReportHandler, ClearHandler) override { return true; }
    juce::String getStatus() const override { return "preview"; }
    // Reports each command as not carried out, since there is no outside player behind it.
    bool sendCommand(int, const juce::String&) override { return false; }
};

// Serves as both the display's clock and the report's timestamp, so the report's age is 0 at every
// draw and the picture does not depend on when it is made.
constexpr double previewClock = 1.8e9;

NowPlayingBridgeState& previewBridge()
{
    // One instance made on first use and kept until the process ends, because the displays are
    // given its address and fillDemo must reach the same one.
    static NowPlayingBridgeState bridge(std::make_unique<PreviewSource>());
    return bridge;
}

juce::Image previewCover()
{
    juce::Image image(juce::Image::RGB, 256, 256, true);
    juce::Graphics g(image);
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff3a1c71), 0.0f, 0.0f, juce::Colour(0xffd76d77), 256.0f, 256.0f, false));
    g.fillAll();
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    // Centred: 64 of margin, 128 of circle and 64 of margin make up the 256.
    g.fillEllipse(64.0f, 64.0f, 128.0f, 128.0f);
    return image;
}

struct DemoSong
{
    const char* file;
    const char* title;
    const char* artist;
};

// Order matters: fillDemo picks songs by index and fillPlaylists deals them out by index.
// Northbound has no artist on purpose of layout, to show a row without one.
const DemoSong demoSongs[] = {
    {"Harbour Lines.flac", "Harbour Lines", "Mira Sol"},     {"Night Ferry.flac", "Night Ferry", "Mira Sol"},
    {"Copper Sky.wav", "Copper Sky", "The Lanterns"},        {"Slow Tide.mp3", "Slow Tide", "Aiko Hana"},
    {"Glass Orchard.flac", "Glass Orchard", "The Lanterns"}, {"Northbound.wav", "Northbound", ""},
    {"Evening Drive.mp3", "Evening Drive", "Kestrel"},       {"Paper Moons.flac", "Paper Moons", "Aiko Hana"},
};

juce::File demoMusicFolder()
{
    return PathConstants::getProductDirectory().getChildFile("music");
}

/** The demo songs as small files (rows of missing files stay blank), newest last. */
std::vector<PlayerController::Track> demoTracks()
{
    std::vector<PlayerController::Track> tracks;
    // The first song is dated 72 hours back and each next one 5 hours later, so the eighth is 37
    // hours old and none lies in the future.
    auto stamp = juce::Time::getCurrentTime() - juce::RelativeTime::days(3);
    for (const auto& song : demoSongs)
    {
        const auto file = demoMusicFolder().getChildFile(song.file);
        // Existing files are neither rewritten nor redated. A new one holds plain text, enough for
        // the file to exist but not to be played.
        if (!file.existsAsFile())
        {
            (void) PathConstants::createFolder(file.getParentDirectory());
            file.replaceWithText("preview");
            file.setLastModificationTime(stamp);
        }
        // Advances for existing files too, so a song's offset depends on its place in the table
        // and not on which files were missing.
        stamp = stamp + juce::RelativeTime::hours(5);
        tracks.emplace_back(file, song.title, song.artist);
    }
    return tracks;
}

/** The track list with the library whose songs it shows. */
class TrackListHost : public juce::Component
{
public:
    explicit TrackListHost(AudioPlayerProcessor& player) : view(player)
    {
        library.setViewMode(AudioLibraryComponent::ViewMode::Songs);
        addAndMakeVisible(view);
        // The library is added hidden: it supplies the songs, and the view is what gets drawn.
        addChildComponent(library);
        view.setLibraryComponent(&library);
    }
    void resized() override { view.setBounds(getLocalBounds()); }

    // Declared before the view, so it is destroyed after the view that holds a pointer to it.
    AudioLibraryComponent library;
    MobileLibraryView view;
    // Set at the first fillDemo, so that filling the same host again does not add the folder
    // twice.
    bool folderRequested = false;
};

// Does nothing once the manager has a playlist, which keeps repeated fills from creating
// duplicates.
void fillPlaylists()
{
    auto& manager = PlaylistManager::getInstance();
    if (manager.getNumPlaylists() > 0)
        return;
    auto tracks = demoTracks();
    const char* names[] = {"Summer Mix", "Late Night", "Focus", "Road Trip 2", "Road Trip 10"};
    for (int i = 0; i < 5; ++i)
    {
        std::vector<PlaylistItem> items;
        // Playlist i starts at song i and takes every second one: the first gets songs 0, 2, 4 and
        // 6, the last gets 4 and 6. The lists thus differ in length and content.
        for (size_t t = (size_t) i; t < tracks.size(); t += 2)
        {
            items.push_back(PlaylistItem::stored(tracks[t].file, tracks[t].title, tracks[t].artist));
        }
        manager.createPlaylistWithTracks(names[i], items);
    }
    manager.loadPlaylistList();
    // The lists sort by the files' times: fixed ones, an hour apart in the order above, draw the
    // same order every time (written within a few milliseconds, they could tie or not, by chance).
    const juce::Time newest(2026, 7, 1, 12, 0);
    // Matched by name, as the manager's order need not be that of creation. Summer Mix gets 12:00
    // and Road Trip 10, four places later, 08:00.
    for (const auto& info : manager.getPlaylists())
        for (int i = 0; i < 5; ++i)
            if (info.name == names[i])
                (void) info.file.setLastModificationTime(newest - juce::RelativeTime::hours(i));
}
} // namespace

std::unique_ptr<juce::Component> createNowPlaying(ProcessorModels& models, BarLook look)
{
    // Points the bar at the preview bridge and the fixed clock, so its content comes from
    // fillDemo.
    NowPlayingDisplay::Sources sources;
    sources.bridgeState = &previewBridge();
    sources.clock = [] { return previewClock; };
    auto bar = std::make_unique<NowPlayingDisplay>(&models, sources);
    bar->setPlayerProcessor(&models.players.music());
    bar->setMinimalLayout(look == BarLook::minimal);
    return bar;
}

std::unique_ptr<juce::Component> createQueue(ProcessorModels& models)
{
    return std::make_unique<MobileQueueView>(models.players.music());
}

std::unique_ptr<juce::Component> createTrackList(ProcessorModels& models)
{
    return std::make_unique<TrackListHost>(models.players.music());
}

std::unique_ptr<juce::Component> createPlaylists(ProcessorModels& models)
{
    return std::make_unique<MobilePlaylistView>(models.players.music());
}

std::unique_ptr<juce::Component> createPlaylistDetail(ProcessorModels& models)
{
    return std::make_unique<MobilePlaylistDetailView>(models.players.music());
}

std::unique_ptr<juce::Component> createPlayerContent(ProcessorModels& models)
{
    return std::make_unique<MobilePlayerContentView>(models);
}

std::unique_ptr<juce::Component> createLanding(bool cards)
{
    auto panel = std::make_unique<MobileLibraryLandingPanel>();
    panel->cardsMode = cards;
    panel->aiButtonShown = false;
    if (!cards)
        panel->setViewMode(MobileLibraryLandingPanel::ViewMode::Queue);
    return panel;
}

void fillDemo(juce::Component& view)
{
    auto& controller = PlayerController::getInstance();
    if (auto* bar = dynamic_cast<NowPlayingDisplay*>(&view))
    {
        controller.setPlayerEnabled(false);
        NowPlayingSource::Report report;
        report.title = "Harbour Lines, an extended reprise for the long drive home";
        report.artist = "Mira Sol";
        report.album = "Coastal";
        report.duration = 240.0;
        report.elapsed = 75.0;
        report.playing = true;
        report.timestamp = previewClock;
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(previewCover(), png);
        // The report carries its cover as text, hence the PNG encoding followed by Base64.
        report.artwork = juce::Base64::toBase64(png.getData(), png.getDataSize());
        // The report must be in the bridge before fetch, which is what brings it into the bar.
        previewBridge().handleReport(report);
        bar->getNowPlayingInfo().fetch();
        bar->applyMeterReading(-9.0f, 3.0f);
        bar->repaint();
        return;
    }
    const auto tracks = demoTracks();
    if (auto* queue = dynamic_cast<MobileQueueView*>(&view))
    {
        // Index 2 is Copper Sky; the history gets Northbound and Evening Drive, so the table needs
        // at least seven songs.
        controller.replaceQueue(tracks, 2, false);
        controller.setHistory({tracks[5], tracks[6]});
        queue->rebuildDisplayRows();
        queue->refresh();
        return;
    }
    if (auto* host = dynamic_cast<TrackListHost*>(&view))
    {
        if (!host->folderRequested)
        {
            host->folderRequested = true;
            host->library.addFolder(demoMusicFolder());
        }
        return;
    }
    // The landing page and the whole player content match no branch here, so the saved playlists
    // are all they get from this point on.
    fillPlaylists();
    if (auto* list = dynamic_cast<MobilePlaylistView*>(&view))
    {
        const auto playlists = PlaylistManager::getInstance().getPlaylists();
        if (!playlists.empty())
            controller.setLoadedPlaylistSession(playlists[0].id, playlists[0].name, playlists[0].file, {}, -1);
        list->scanForPlaylists();
        return;
    }
    if (auto* detail = dynamic_cast<MobilePlaylistDetailView*>(&view))
    {
        const auto playlists = PlaylistManager::getInstance().getPlaylists();
        for (const auto& info : playlists)
            if (info.name == "Summer Mix")
            {
                std::vector<PlayerController::Track> loaded;
                for (const auto& item : PlaylistManager::getInstance().loadPlaylistTracks(info.id))
                    loaded.emplace_back(item.file, item.title, item.artist);
                // Summer Mix holds songs 0, 2, 4 and 6, so index 1 selects Copper Sky while the
                // queue below starts at Harbour Lines.
                controller.setLoadedPlaylistSession(info.id, info.name, info.file, loaded, 1);
                controller.replaceQueue(loaded, 0, false);
            }
        detail->refreshFromPlayerState();
    }
}

// Meant to be asked repeatedly: the library scan goes on in the background, and a call may itself
// push the view a step further.
bool isSettled(juce::Component& view)
{
    if (auto* host = dynamic_cast<TrackListHost*>(&view))
    {
        if (!host->library.isScanIdle())
            return false;
        // An idle scan proves nothing before a folder is there, so a track list that was never
        // filled does not count as settled.
        if (host->library.getLibraryFolders().empty())
            return false;
        if (host->library.getSongs().empty())
        {
            // The scan is over but the song list is still empty: ask for a rebuild and look again
            // at the next call.
            host->library.refreshSongsList();
            return false;
        }
        host->view.refresh();
        return !host->view.getRows().empty();
    }
    if (auto* list = dynamic_cast<MobilePlaylistView*>(&view))
        return !list->getAllPlaylistFiles().isEmpty();
    // The other views have nothing to wait for here.
    return true;
}
} // namespace MobilePlayerPreviews
