/*
 * Builds views of the music library filled with fixed sample data, so that each can be drawn
 * without a real collection or a running player. The creating functions mostly wrap their view in
 * a Backdrop, which paints the ground and gives the view its full size; isSettled, fillDemo and
 * contentOf take that host back and find the view inside by dynamic_cast. A caller creates a view,
 * passes it to fillDemo and, for the library, waits until isSettled is true. The table needs no
 * filling, because its host sets rows and selection in its constructor. Transport cards and
 * fillDemo share one static now-playing record and one constant clock.
 */
#include "player/library/LibraryPreviews.h"

#include "common/TemplateConstantsV2.h"
#include "processor/player/PlaylistManager.h"
#include "processor/player/NowPlayingBridgeState.h"
#include "processor/player/NowPlayingSource.h"
#include "common/PathConstants.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/library/AudioPlayerComponent.h"
#include "player/library/AudioPlaylistComponent.h"
#include "player/library/DraggableTableComponent.h"
#include "ui/theme/ThemeContrast.h"
#include "common/LocaleForms.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace LibraryPreviews
{
namespace
{
/** A themed backdrop holding a songs list with demonstration titles. */
class TableHost : public juce::Component, private DraggableTableComponent::DataSource
{
public:
    TableHost()
    {
        // Comes before the selection, since the table takes its row count from the source at this
        // point.
        table.setDataSource(this);
        // paintRowContent derives both text lines from this height: at 54 the title box is 21 high
        // and the artist box 19, while the table's default of 28 would leave 8 and 6.
        table.getTable().setRowHeight(54);
        table.onQueueSelection = [](const std::vector<int>&) {};
        table.onAddSelectionToPlaylist = [](const std::vector<int>&) {};
        addAndMakeVisible(table);
        juce::SparseSet<int> rows;
        // Ranges exclude their end, so row 2 is added as 2 to 3; rows 4 and 5 join into 4 to 6.
        for (int row : {2, 4, 5})
            rows.addRange({row, row + 1});
        table.selectRows(rows);
        table.setActiveRow(1);
    }

    void paint(juce::Graphics& g) override { g.fillAll(TC::AudioBrowser::PANEL_BG_SOLID); }
    void resized() override { table.setBounds(getLocalBounds()); }

private:
    int getNumRows() override { return 12; }

    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isActive,
                         bool) override
    {
        // The number of titles, the modulo below and getNumRows all have to agree on twelve.
        static const char* const titles[] = {"Morning Light", "Harbour Lines",  "Quiet Engines", "Paper Moons",
                                             "Slow River",    "Northern Glass", "Static Bloom",  "Low Tide",
                                             "Amber Hours",   "City of Bells",  "Long Way Home", "Afterglow"};
        // Active wins over selected: row 1 takes the accent colour, rows 2, 4 and 5 are fully
        // opaque, the rest slightly faded.
        g.setColour(isActive ? Theme::readableText(TC::Text::ACCENT)
                             : TC::Text::PRIMARY.withAlpha(isSelected ? 1.0f : 0.9f));
        g.setFont(juce::Font(14.0f, juce::Font::bold));
        g.drawText(titles[row % 12], 16, 8, width - 24, height / 2 - 6, juce::Justification::centredLeft, true);
        g.setColour(TC::Text::SECONDARY);
        g.setFont(juce::Font(12.0f));
        g.drawText("Corvane Ensemble", 16, height / 2, width - 24, height / 2 - 8, juce::Justification::centredLeft,
                   true);
    }

    void onRowMoved(int, int) override {}

    // The table keeps a plain pointer to this host as its data source; as a member it is destroyed
    // before the DataSource base it points to.
    DraggableTableComponent table{"songs", "SongItem:"};
};
} // namespace

/** The player panel's backdrop behind one of its cards, which are translucent. */
class Backdrop : public juce::Component
{
public:
    // The body has to use the member, as the parameter is empty after the move. The child must not
    // be null, and the unique_ptr, not the parent component, owns it.
    explicit Backdrop(std::unique_ptr<juce::Component> c) : child(std::move(c)) { addAndMakeVisible(*child); }
    void paint(juce::Graphics& g) override { g.fillAll(TC::AudioBrowser::PANEL_BG_SOLID); }
    void resized() override { child->setBounds(getLocalBounds()); }
    juce::Component& content() { return *child; }

private:
    std::unique_ptr<juce::Component> child;
};

// Wrap a view only once: contentOf and fillDemo remove a single layer, so a doubly wrapped view
// would match none of their casts.
std::unique_ptr<juce::Component> withBackdrop(std::unique_ptr<juce::Component> view)
{
    return std::make_unique<Backdrop>(std::move(view));
}

// The returned reference belongs to the host and is valid only as long as the host keeps its view.
juce::Component& contentOf(juce::Component& host)
{
    auto* backdrop = dynamic_cast<Backdrop*>(&host);
    return backdrop != nullptr ? backdrop->content() : host;
}

/** A square picture standing in for a track's embedded cover. */
juce::Image demoCover()
{
    juce::Image image(juce::Image::ARGB, 96, 96, true);
    juce::Graphics g(image);
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xFFFF6A3Du), 0.0f, 0.0f, juce::Colour(0xFF5B2BE0u), 96.0f, 96.0f, false));
    g.fillAll();
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    // Centred: 28 left, 40 wide and 28 right make up the 96 pixels.
    g.fillEllipse(28.0f, 28.0f, 40.0f, 40.0f);
    return image;
}

std::unique_ptr<juce::Component> createDraggableTable()
{
    return std::make_unique<TableHost>();
}
std::unique_ptr<juce::Component> createPlaylistCard()
{
    return std::make_unique<Backdrop>(std::make_unique<AudioPlaylistComponent>());
}

/** The record of what "another application" plays in the pictures: nothing until the demo
    data reports a track, and never the system's own. */
static NowPlayingBridgeState& previewNowPlaying()
{
    // Created on the first call and kept until the program ends, so it outlives the cards that
    // refer to it, and all of them see the same record.
    static NowPlayingBridgeState state(std::make_unique<UnavailableNowPlayingSource>());
    return state;
}

// Also used as the timestamp of the report in fillDemo, so no time has passed between report and
// clock and the 75 s position does not depend on when the picture is drawn.
constexpr double previewClockSeconds = 1.8e9;

std::unique_ptr<juce::Component> createTransportCard(AudioPlayerProcessor& processor, const ParameterModel& parameters)
{
    auto nowPlaying = std::make_unique<NowPlayingInfo>(previewNowPlaying(), [] { return previewClockSeconds; });
    return std::make_unique<Backdrop>(std::make_unique<AudioPlayerComponent>(
        processor, &parameters, PlayerController::getInstance(), std::move(nowPlaying)));
}

std::unique_ptr<juce::Component> createLibrary()
{
    auto library = std::make_unique<AudioLibraryComponent>();
    library->setExpanded(true);
    return std::make_unique<Backdrop>(std::move(library));
}

/** Songs of a few albums (no file behind them), one without an album. */
std::vector<AudioLibraryComponent::SongItem> demoSongs()
{
    // Makes 56 songs. Track numbers restart at 1 for each album, so titles repeat, and the album
    // name in the file name keeps the paths apart.
    const std::pair<const char*, int> albums[] = {{"Harbour Lines", 9},  {"Field Recordings", 5}, {"Quiet Engines", 11},
                                                  {"Northern Glass", 7}, {"Jazz Standards", 12},  {"", 2},
                                                  {"Amber Hours", 4},    {"City of Bells", 6}};
    std::vector<AudioLibraryComponent::SongItem> songs;
    for (const auto& [album, count] : albums)
        for (int i = 1; i <= count; ++i)
            songs.push_back(
                {juce::File("/demo/music").getChildFile(juce::String(album) + " " + juce::String(i) + ".flac"),
                 "Track " + juce::String(i),
                 {},
                 album,
                 {}});
    return songs;
}

// Views other than the library count as settled at once. Ask after fillDemo, which is what hands
// the library its folders.
bool isSettled(juce::Component& host)
{
    auto* backdrop = dynamic_cast<Backdrop*>(&host);
    auto* library = dynamic_cast<AudioLibraryComponent*>(backdrop != nullptr ? &backdrop->content() : &host);
    return library == nullptr || library->isScanIdle();
}

std::vector<PlaylistItem> demoTracks()
{
    struct Row
    {
        const char* title;
        const char* artist;
        double seconds;
    };
    // The last row holds the edge cases: an overlong title and a duration of zero.
    static const Row rows[] = {{"Morning Light", "Corvane Ensemble", 214.0},
                               {"Harbour Lines", "Mira Sol", 187.9},
                               {"Quiet Engines", "The Low Hours", 256.4},
                               {"Paper Moons", "Mira Sol", 199.0},
                               {"Northern Glass", "Aster & Vale", 301.2},
                               {"A Very Long Title That Does Not Fit Into The Row At All", "Corvane Ensemble", 0.0}};
    std::vector<PlaylistItem> items;
    for (const auto& row : rows)
    {
        PlaylistItem item;
        item.title = row.title;
        item.artist = row.artist;
        item.durationSeconds = row.seconds;
        item.file = juce::File("/demo/music").getChildFile(juce::String(row.title) + ".flac");
        items.push_back(item);
    }
    // Set after the loop so that only the first item has a picture; the other five show the state
    // without artwork.
    items.front().artwork = demoCover();
    return items;
}

void fillDemo(juce::Component& host)
{
    auto& view = dynamic_cast<Backdrop*>(&host) != nullptr ? static_cast<Backdrop&>(host).content() : host;
    if (auto* card = dynamic_cast<AudioPlaylistComponent*>(&view))
        card->setTracks(demoTracks(), "Evening Drive", 1, 2);
    if (auto* library = dynamic_cast<AudioLibraryComponent*>(&view))
    {
        // Unlike the other demo data, these files really are created on disk, 17 empty ones such
        // as "music/Jazz Standards/Track 1.flac".
        const auto music = PathConstants::getProductDirectory().getChildFile("music");
        const std::pair<const char*, int> folders[] = {{"Jazz Standards", 12}, {"Field Recordings", 5}};
        for (const auto& [name, count] : folders)
        {
            const auto folder = music.getChildFile(name);
            // create() also makes missing parent folders and leaves an existing file alone, so
            // filling twice gives the same set. The files come before addFolder so that they are
            // there when the folder is read.
            for (int i = 1; i <= count; ++i)
                folder.getChildFile("Track " + juce::String(i) + ".flac").create();
            library->addFolder(folder);
        }
    }
    if (auto* transport = dynamic_cast<AudioPlayerComponent*>(&view))
    {
        NowPlayingSource::Report report;
        report.title = "Harbour Lines";
        report.artist = "Mira Sol";
        report.duration = 240.0;
        report.elapsed = 75.0;
        report.timestamp = previewClockSeconds;
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(demoCover(), png);
        // juce::Base64 writes standard Base64, whereas MemoryBlock::toBase64Encoding uses a format
        // of JUCE's own.
        report.artwork = juce::Base64::toBase64(png.getData(), png.getDataSize());
        previewNowPlaying().handleReport(report);
        // Read back only after handleReport, so the card shows what the record holds rather than
        // the raw report.
        const auto held = previewNowPlaying().getHeld();
        NowPlayingInfo::Metadata shown;
        shown.title = held.title;
        shown.artist = held.artist;
        shown.duration = held.duration;
        shown.elapsed = held.elapsed;
        shown.artwork = held.artwork;
        transport->updateFromSystemMetadata(shown);
        transport->getFileInfoButton().setLines("FLAC 24-bit", LocaleForms::withUnit(96, LocaleForms::Unit::kilohertz));
        // Called directly because setting the same bounds again would not trigger a layout after
        // the texts have changed.
        transport->resized();
    }
}
} // namespace LibraryPreviews
