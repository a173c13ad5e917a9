/*
 * Builds stand-alone pieces of the player panel for previews and fills them with demo content. A
 * create function returns a host component: some pieces sit in the backdrop shared with the
 * library previews, while the two floating cards get a striped host here that also feeds their
 * glass. The caller then passes that host to fillDemo, which finds out by dynamic_cast what it
 * holds. A new piece with demo content of its own therefore needs both a create function and a
 * branch there.
 */
#include "player/panel/PlayerPanelPreviews.h"

#include "common/TemplateConstantsV2.h"
#include "player/PlaylistManager.h"
#include "player/library/LibraryPreviews.h"
#include "player/panel/AudioPlayerTopBarComponent.h"
#include "player/panel/PlayerFileInfoPanel.h"
#include "player/panel/PlayerLibraryLists.h"
#include "player/panel/PlayerNavigationComponent.h"
#include "player/panel/PlayerVolumePopup.h"
#include "settings/SystemOutputVolumeSection.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace PlayerPanelPreviews
{
std::unique_ptr<juce::Component> createTopBar()
{
    auto bar = std::make_unique<AudioPlayerTopBarComponent>();
    // Shows the button as on without telling its listeners.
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
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x30));
        // Stripes 12 px tall start at 20, 60, 100 and so on down to the bottom edge.
        for (int y = 20; y < getHeight(); y += 40)
            g.fillRect(0, y, getWidth(), 12); // something behind the glass to blur
    }
};

/** The sheet over the panel's backdrop, its card centred and its glass taken from the backdrop. */
class SheetHost : public StripedBackdrop
{
public:
    SheetHost() { addAndMakeVisible(sheet); }
    // The sheet fills the host from its origin, so one card rectangle serves both the sheet's
    // layout and the capture in the host's coordinates. The capture comes last and is repeated on
    // a resize, because the card then lies over another part of the stripes.
    void resized() override
    {
        sheet.setBounds(getLocalBounds());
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
    explicit VolumePopupHost(juce::AudioProcessorValueTreeState& tree)
    {
        popup.setOutputSection(
            std::make_unique<SystemOutputVolumeSection>(tree, SystemOutputVolumeSection::Orientation::vertical));
        addAndMakeVisible(popup);
    }
    void resized() override
    {
        popup.setBounds(getLocalBounds());
        // The card is 280 px tall where the host has room for that and the 8 px above it, else it
        // runs to the host's bottom edge: a 400-px host gives 280, a 200-px host 192. Under 8 px
        // the result is negative and is clamped to 0 below.
        const int h = getHeight() < 288 ? getHeight() - 8 : 280;
        // 84 is half the card's width: in a host 400 px wide the card spans 116 to 284.
        const juce::Rectangle<int> card{getWidth() / 2 - 84, 8, 168, std::max(h, 0)};
        popup.setCardBounds(card);
        popup.getGlassCard().captureBackgroundForArea(this, card);
    }
    AudioPlayerPanel::VolumePopup popup;
};

std::unique_ptr<juce::Component> createFileInfoSheet()
{
    return std::make_unique<SheetHost>();
}

std::unique_ptr<juce::Component> createVolumePopup(juce::AudioProcessorValueTreeState& tree)
{
    return std::make_unique<VolumePopupHost>(tree);
}

std::unique_ptr<juce::Component> createNavigation()
{
    return LibraryPreviews::withBackdrop(std::make_unique<AudioPlayerPanel::NavigationComponent>());
}

std::unique_ptr<juce::Component> createLibraryLists()
{
    auto card = std::make_unique<AudioPlayerPanel::LibrarySearchComponent>();
    // fillDemo reads this mode back to choose the matching entries, so it has to be set before the
    // host is handed out.
    card->setMode(AudioPlayerPanel::MainView::Albums);
    return LibraryPreviews::withBackdrop(std::move(card));
}

// The sheet is recognised by its host, the navigation and the lists by the content inside theirs.
// A host that fits none of the casts gets just the library previews' shared demo data.
void fillDemo(juce::Component& host)
{
    LibraryPreviews::fillDemo(host);
    auto& view = LibraryPreviews::contentOf(host);
    if (auto* sheetHost = dynamic_cast<SheetHost*>(&host))
    {
        // In the order of the Cell values. The loop runs to numCells, so a cell added to that enum
        // needs a text here too.
        const char* const cells[] = {"File 96 kHz",          "FLAC 24-bit stereo",  "In 48 kHz",
                                     "Out 48 kHz",           "Buffer 512 (10.7 ms)", "Player 0.4 %",
                                     "DSP 3.1 %",            "Gain -1.5 dB",        "Built-in Audio",
                                     "Read-ahead 256 KB, 0 dropouts"};
        for (int i = 0; i < PlayerFileInfoPanel::numCells; ++i)
            sheetHost->sheet.setCellText((PlayerFileInfoPanel::Cell) i, cells[i]);
    }
    if (auto* navigation = dynamic_cast<AudioPlayerPanel::NavigationComponent*>(&view))
    {
        // This is the shared playlist manager, so the demo playlists stay in it after the preview.
        // The count is checked before each one is made: a second call adds none, and with two
        // playlists present just the first name is added.
        auto& playlists = PlaylistManager::getInstance();
        for (const auto* name : {"Evening Drive", "Focus Sessions", "Sunday Morning"})
            if (playlists.getNumPlaylists() < 3)
                playlists.createPlaylist(name);
        // Comes after the playlists are made so that the rows can include them and row 0 is there
        // to highlight.
        navigation->refreshRows();
        navigation->currentView = (int) AudioPlayerPanel::MainView::Playlist;
        navigation->highlightedPlaylistIndex = 0;
        // The two fields above are written directly, so the repaint has to be asked for here.
        navigation->getContent().repaint();
    }
    if (auto* lists = dynamic_cast<AudioPlayerPanel::LibrarySearchComponent*>(&view))
        lists->setEntries(AudioPlayerPanel::LibrarySearchComponent::entriesFor(lists->getMode(), LibraryPreviews::demoSongs()));
}
} // namespace PlayerPanelPreviews
