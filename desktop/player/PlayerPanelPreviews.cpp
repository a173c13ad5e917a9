/*
 * Builds the player panel's parts, and the whole panel, as components that can be drawn without
 * real user data. Each create function returns either a host class from this code or a component
 * wrapped by LibraryPreviews::withBackdrop, and fillDemo and isSettled later recognise what they
 * were given by dynamic_cast. A host places its card or panel in resized, so it needs a size
 * before it shows anything useful. The panel host also replaces the slide timelines' clocks, so
 * its animations finish in one step instead of waiting for real time.
 */
#include "desktop/player/PlayerPanelPreviews.h"

#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "processor/player/PlaylistManager.h"
#include "processor/player/PlayerController.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/library/LibraryPreviews.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "onboarding/devices/AudioDevicesPanel.h"
#include "desktop/player/AudioPlayerTopBarComponent.h"
#include "desktop/player/PlayerFileInfoPanel.h"
#include "desktop/player/PlayerLibraryLists.h"
#include "desktop/player/PlayerPanelMetrics.h"
#include "desktop/player/PlayerNavigationComponent.h"
#include "desktop/player/PlayerVolumePopup.h"
#include "settings/SystemOutputVolumeSection.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace PlayerPanelPreviews
{
std::unique_ptr<juce::Component> createTopBar()
{
    auto bar = std::make_unique<AudioPlayerTopBarComponent>();
    // dontSendNotification lights the button without running its listeners, so drawing the bar
    // switches nothing on.
    bar->getPowerButton().setToggleState(true, juce::dontSendNotification);
    return LibraryPreviews::withBackdrop(std::move(bar));
}

/** The panel's backdrop with stripes for a floating card's glass to blur. */
class StripedBackdrop : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(TC::AudioBrowser::PANEL_BG_SOLID);
        // The cast picks the 8-bit overload of withAlpha: 0x30 is 48 of 255, about 19 % opaque. A
        // plain int would be ambiguous between the 8-bit and the float overload.
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x30));
        for (int y = 20; y < getHeight(); y += 40)
            g.fillRect(0, y, getWidth(), 12); // something behind the glass to blur
    }
};

/** The sheet over the panel's backdrop, its card centred and its glass taken from the backdrop. */
class SheetHost : public StripedBackdrop
{
public:
    SheetHost() { addAndMakeVisible(sheet); }
    void resized() override
    {
        sheet.setBounds(getLocalBounds());
        // The capture needs the final card rectangle, so it comes last. In an 800 x 600 area the
        // card lands at x = (800 - 312) / 2 = 244 and y = (600 - 172) / 2 = 214.
        const auto card = getLocalBounds().withSizeKeepingCentre(312, 172);
        sheet.setCardBounds(card);
        sheet.getGlassCard().captureBackgroundForArea(this, card);
    }
    PlayerFileInfoPanel sheet;
};

/** The volume popup over the backdrop: a 168-px card 8 px from the top, centred on the middle. */
class VolumePopupHost : public StripedBackdrop
{
public:
    explicit VolumePopupHost(ViewModels models)
    {
        popup.setOutputSection(
            std::make_unique<SystemOutputVolumeSection>(models, SystemOutputVolumeSection::Orientation::vertical));
        addAndMakeVisible(popup);
    }
    void resized() override
    {
        popup.setBounds(getLocalBounds());
        // The full card needs 288 px: 8 above it and 280 of its own. A 200-px area gives a card of
        // 192, and below 8 px the std::max in the next line keeps the height at 0 instead of
        // negative. 84 is half the card's width, which centres it.
        const int h = getHeight() < 288 ? getHeight() - 8 : 280;
        const juce::Rectangle<int> card{getWidth() / 2 - 84, 8, 168, std::max(h, 0)};
        popup.setCardBounds(card);
        popup.getGlassCard().captureBackgroundForArea(this, card);
    }
    AudioPlayerPanel::VolumePopup popup;
};

// The host is returned without LibraryPreviews' backdrop because it paints its own, and fillDemo
// looks for SheetHost on the outer component, not on the wrapped content.
std::unique_ptr<juce::Component> createFileInfoSheet()
{
    return std::make_unique<SheetHost>();
}

std::unique_ptr<juce::Component> createVolumePopup(ViewModels models)
{
    return std::make_unique<VolumePopupHost>(models);
}

std::unique_ptr<juce::Component> createNavigation()
{
    return LibraryPreviews::withBackdrop(std::make_unique<AudioPlayerPanel::NavigationComponent>());
}

std::unique_ptr<juce::Component> createLibraryLists()
{
    auto card = std::make_unique<AudioPlayerPanel::LibrarySearchComponent>();
    // The mode is set here because fillDemo reads it back with getMode to decide how the
    // demonstration songs are grouped.
    card->setMode(AudioPlayerPanel::MainView::Albums);
    return LibraryPreviews::withBackdrop(std::move(card));
}

namespace
{
/** The panel over a striped backdrop, slid fully in on a clock of its own. */
class PanelHost : public juce::Component
{
public:
    PanelHost(ONYRLimiterAudioProcessor& processor, PanelPicture shown)
        : picture(shown), panel(processor.models().players.music(), processor.models().view(), &processor)
    {
        // The lambda reads the clock member through this. The member is declared before the panel,
        // so it is initialised before the panel and outlives it; keep that order.
        panel.getSlideTimeline().setClock([this] { return clock; });
        if (auto* sheet = panel.getAudioDevicesPanel())
            sheet->getSlideTimeline().setClock([this] { return clock; });
        // Added without being made visible: the first resized with a real size opens it through
        // show.
        addChildComponent(panel);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(TC::CorePalette::DARK_BG);
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x18));
        for (int y = 30; y < getHeight(); y += 60)
            g.fillRect(0, y, getWidth(), 18);
    }

    void resized() override
    {
        panel.setBounds(getLocalBounds());
        // Opens the panel once, at the first non-empty size; later calls only pass the bounds on.
        if (!panel.isExpanded() && !getLocalBounds().isEmpty())
        {
            panel.show();
            // Moving the private clock on by 400 and calling the timer callback by hand brings the
            // slide to its end at once, with no message loop running in between.
            clock += 400;
            panel.timerCallback();
            applyPicture();
        }
    }

    /** The view and overlay of the picture, again after the demo data came in. */
    void applyPicture()
    {
        using V = AudioPlayerPanel::MainView;
        // The default covers songs, volume, fileInfo and devices: the overlays are all shown above
        // the song list.
        switch (picture)
        {
            case PanelPicture::queue: panel.setMainView(V::Queue); break;
            case PanelPicture::playlist: panel.setMainView(V::Playlist); break;
            case PanelPicture::home: panel.setMainView(V::Home); break;
            default: panel.setMainView(V::Tracks); break;
        }
        // The panel offers toggles, and this method runs both from resized and from fillPanel.
        // Without the is-open tests the second run would close the overlay the first one opened.
        if (picture == PanelPicture::volume && !panel.isVolumePopupOpen())
            panel.toggleVolumePopup();
        if (picture == PanelPicture::fileInfo && !panel.isFileInfoOpen())
            panel.toggleFileInfoPanel();
        if (auto* sheet = panel.getAudioDevicesPanel(); sheet != nullptr && picture == PanelPicture::devices)
        {
            if (!sheet->isSheetShown())
                panel.toggleAudioDevicesPanel();
            // The sheet has its own timeline on the same clock, so it is brought to its end in the
            // same way as the panel. The callback is skipped once the sheet has stopped sliding.
            clock += 400;
            if (sheet->isSliding())
                sheet->timerCallback();
        }
        // Lays the panel out again now that the view and its overlays have changed; the host's own
        // size may not have changed at all.
        panel.resized();
    }

    PanelPicture picture;
    juce::int64 clock = 1000000;
    AudioPlayerPanel panel;
};

/** A short tone as a 16-bit WAV file, for the demonstration library, playlists and queue. */
juce::File demoSong(const juce::File& folder, const juce::String& title, double seconds)
{
    // A file that exists is returned as it is, so repeated fills don't write it again; its length
    // is not compared with the requested one. If the stream can't be opened, the path is still
    // returned.
    auto file = folder.getChildFile(title + ".wav");
    if (file.existsAsFile())
        return file;
    (void) PathConstants::createFolder(folder);
    // Two channels at 8 kHz: 1.25 s gives 10000 samples. A phase step of 0.05 per sample is a tone
    // of about 64 Hz, and the peak of 0.1 is -20 dBFS.
    juce::AudioBuffer<float> buffer(2, (int) (8000.0 * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample(ch, i, 0.1f * std::sin((float) i * 0.05f));
    juce::WavAudioFormat wav;
    if (auto stream = file.createOutputStream())
    {
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 8000.0, 2, 16, {}, 0));
        if (writer != nullptr)
        {
            // A writer that was created owns the stream and deletes it, so the unique_ptr must let
            // go here. When creation fails the stream stays with the unique_ptr, which is why the
            // release waits for the null test.
            stream.release();
            writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
        }
    }
    return file;
}

// Fills the shared player and playlist singletons first, then has the panel take their state over
// with the sync calls, and applies the picture last so that it acts on the filled panel.
void fillPanel(PanelHost& host)
{
    auto& panel = host.panel;
    const auto music = PathConstants::getProductDirectory().getChildFile("music").getChildFile("Evening Records");
    static const char* const titles[] = {"Morning Light",  "Harbour Lines", "Quiet Engines", "Paper Moons",
                                         "Northern Glass", "Slow River",    "Amber Hours",   "City of Bells",
                                         "Low Tide",       "Afterglow"};
    std::vector<PlayerController::Track> tracks;
    int n = 0;
    // The lengths grow by a quarter second per song, from 1.0 s to 3.25 s for the tenth.
    for (const auto* title : titles)
        tracks.emplace_back(demoSong(music, title, 1.0 + 0.25 * (n++)), title, "Corvane Ensemble");

    auto& lists = PlaylistManager::getInstance();
    // Playlists are only made when there are none, so a second panel in the same product folder
    // doesn't add them again. The folder test below does the same for the library.
    if (lists.getNumPlaylists() == 0)
    {
        std::vector<PlaylistItem> drive;
        for (size_t i = 0; i < 6; ++i)
            drive.emplace_back(tracks[i].file, tracks[i].title, tracks[i].artist);
        lists.createPlaylistWithTracks("Evening Drive", drive);
        lists.createPlaylist("Focus Sessions");
        lists.createPlaylist("Sunday Morning");
        lists.loadPlaylistList();
        lists.notifyPlaylistsChanged();
    }
    if (auto* library = panel.getLibraryComponent(); library != nullptr && library->getLibraryFolders().empty())
        library->addFolder(music);

    auto& player = PlayerController::getInstance();
    panel.setPlayerEnabled(true);
    panel.loadPlaylistFromBrowser(0, false);
    player.replaceQueue(tracks, 2, false);
    player.setHistory({tracks[1], tracks[0], tracks[5], tracks[7]});
    panel.syncQueueFromController();
    panel.syncHistoryFromController();
    panel.syncTrackFromController();
    panel.syncLoadedPlaylistFromController();
    host.applyPicture();
}
} // namespace

std::unique_ptr<juce::Component> createPlayerPanel(ONYRLimiterAudioProcessor& processor, PanelPicture picture)
{
    return std::make_unique<PanelHost>(processor, picture);
}

// Meant to be asked repeatedly until it is true. For a whole panel both the library's scan and the
// search lists must have caught up; a part the panel doesn't have counts as settled.
bool isSettled(juce::Component& view)
{
    if (auto* host = dynamic_cast<PanelHost*>(&view))
    {
        auto* library = host->panel.getLibraryComponent();
        auto* lists = host->panel.getLibrarySearch();
        return (library == nullptr || library->isScanIdle()) && (lists == nullptr || lists->isUpToDate());
    }
    return LibraryPreviews::isSettled(view);
}

void fillDemo(juce::Component& host)
{
    if (auto* panelHost = dynamic_cast<PanelHost*>(&host))
    {
        // The whole panel takes its own path and returns early, since it was never wrapped by
        // LibraryPreviews and has no inner content to look up.
        fillPanel(*panelHost);
        return;
    }
    LibraryPreviews::fillDemo(host);
    auto& view = LibraryPreviews::contentOf(host);
    if (auto* sheetHost = dynamic_cast<SheetHost*>(&host))
    {
        // A 24-bit FLAC file at 96 kHz played through a 48 kHz device, as the metrics line writes it.
        PlayerPanelMetrics::MetricsSources sources;
        auto& player = sources.player;
        player.fileSampleRate = 96000.0;
        player.formatName = "FLAC";
        player.channelCount = 2;
        player.bitsPerSample = 24;
        player.readAheadSize = AudioPlayerProcessor::readAheadSizeForRate(96000.0);
        player.preparedSampleRate = 48000.0;
        player.preparedBlockSize = 512;
        // 512 samples at 48 kHz last 512 / 48000 s = 10.67 ms, so the block time agrees with the
        // size and rate set above it.
        player.blockTimeMs = 10.67;
        player.loadPercent = 0.4;
        sources.inputDeviceName = sources.outputDeviceName = "Built-in Audio";
        sources.inputRate = sources.outputRate = sources.dspRate = 48000.0;
        sources.inputBufferSize = sources.outputBufferSize = sources.dspBlockSize = 512;
        sources.dspBlockMs = 10.67;
        sources.dspLoadPercent = 3.1;
        sources.driveGain = -1.5f;
        const auto cells = PlayerPanelMetrics::cellTexts(sources);
        for (int i = 0; i < PlayerFileInfoPanel::numCells; ++i)
            sheetHost->sheet.setCellText((PlayerFileInfoPanel::Cell) i, cells[(size_t) i]);
    }
    if (auto* navigation = dynamic_cast<AudioPlayerPanel::NavigationComponent*>(&view))
    {
        auto& playlists = PlaylistManager::getInstance();
        // Counts playlists instead of comparing names: with one already saved, the first two names
        // are added and the third is skipped.
        for (const auto* name : {"Evening Drive", "Focus Sessions", "Sunday Morning"})
            if (playlists.getNumPlaylists() < 3)
                playlists.createPlaylist(name);
        navigation->refreshRows();
        navigation->currentView = (int) AudioPlayerPanel::MainView::Playlist;
        navigation->highlightedPlaylistIndex = 0;
        // The two fields above are plain assignments that draw nothing by themselves, so the
        // content is repainted explicitly.
        navigation->getContent().repaint();
    }
    if (auto* lists = dynamic_cast<AudioPlayerPanel::LibrarySearchComponent*>(&view))
        lists->setEntries(
            AudioPlayerPanel::LibrarySearchComponent::entriesFor(lists->getMode(), LibraryPreviews::demoSongs()));
}
} // namespace PlayerPanelPreviews
