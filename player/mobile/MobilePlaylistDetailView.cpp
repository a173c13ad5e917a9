/*
 * Builds the playlist screen and keeps it matched to the controller, which holds the loaded
 * playlist, its selection and the shuffle mode. Callbacks set in the constructor turn clicks, row
 * moves and browser choices into operations on the controller or the saved playlists. The
 * controller's listener calls then lead back to refreshFromPlayerState, which copies the tracks,
 * prepares the row texts and updates labels, table and buttons. Rows are painted from those cached
 * copies, so tracks and rowTexts must be rebuilt together. Listener calls from other threads are
 * passed to the message thread before any widget is touched.
 */
#include "player/mobile/MobilePlaylistDetailView.h"
#include "common/Plurals.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "player/mobile/MobilePlaylistView.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "common/TextCase.h"

#include <algorithm>

namespace
{
// Returns the text for the language in force at the call. Widgets keep what they were given, so
// localeChanged has to set their texts again.
juce::String detailText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Alpha runs from 0 to 255, so 0x99 (153) is 60 percent and 0x66 (102) is 40 percent opaque. The
// base colour is read at each call, so callers that store the result must fetch it again after a
// theme change.
juce::Colour detailTextAt(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

// The path is inserted without escaping, so it must hold plain SVG path data without quotation
// marks, drawn for a box of 24 by 24 units.
juce::String iconSvg(const char* path)
{
    return juce::String(R"(<svg viewBox="0 0 24 24"><path fill="#fff" d=")") + path + "\"/></svg>";
}

const char* const playPath = "M8 5v14l11-7z";
const char* const shufflePath =
    "M10.59 9.17L5.41 4 4 5.41l5.17 5.17 1.42-1.41zM14.5 4l2.04 2.04L4 18.59 5.41 20 17.96 7.46 20 "
    "9.5V4h-5.5zm.33 9.41l-1.41 1.41 3.13 3.13L14.5 20H20v-5.5l-2.04 2.04-3.13-3.13z";

/** Cuts from a rectangle without ever giving a negative size. */
juce::Rectangle<int> cutTop(juce::Rectangle<int>& r, int amount)
{
    // The strip is returned and r keeps the remainder, so successive calls walk down the area.
    // Asking for 96 from a height of 40 returns all 40 and leaves r with no height.
    return r.removeFromTop(juce::jlimit(0, r.getHeight(), amount));
}
juce::Rectangle<int> cutLeft(juce::Rectangle<int>& r, int amount)
{
    // The same limit for the width: cutting 58 from a width of 30 returns 30.
    return r.removeFromLeft(juce::jlimit(0, r.getWidth(), amount));
}
juce::Rectangle<int> cutRight(juce::Rectangle<int>& r, int amount)
{
    // Takes the strip from the right edge, so what remains in r keeps its left position.
    return r.removeFromRight(juce::jlimit(0, r.getWidth(), amount));
}
// Insets all sides, limiting each axis to half its size. An inset of 10 on a rectangle 12 wide and
// 50 high takes 6 from each side and 10 from top and bottom, leaving 0 by 30.
juce::Rectangle<int> shrunk(juce::Rectangle<int> r, int amount)
{
    const int dx = std::min(amount, r.getWidth() / 2);
    const int dy = std::min(amount, r.getHeight() / 2);
    return r.reduced(dx, dy);
}
} // namespace

// ---- the row source and the tile ---------------------------------------------------------------------

class MobilePlaylistDetailView::TrackTableDataSource : public DraggableTableComponent::DataSource
{
public:
    // Keeps a reference to the view and reads its cached tracks directly, so it must not be used
    // once the view is gone. The view's destructor detaches it from the table for that reason.
    explicit TrackTableDataSource(MobilePlaylistDetailView& v) : view(v) {}

    int getNumRows() override { return (int) view.tracks.size(); }

    // Lays out a row from its size. At 320 by 50, w is 300 and h is 42: the number takes 26, the
    // playing mark 18 at x 292, and the title and detail lines start at x 36, each 256 wide and 21
    // high.
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isCurrentRow,
                         bool) override
    {
        // The table may ask for a row that has just gone. Both lists are tested because both are
        // indexed below.
        if (row < 0 || row >= (int) view.tracks.size() || row >= (int) view.rowTexts.size())
            return;
        static const juce::String playingStatusText(">");
        const float w = (float) std::max(width - 20, 0);
        const float h = (float) std::max(height - 8, 0);
        // Number and mark give way on very narrow rows, so the widths computed from them do not
        // become negative.
        const float numberWidth = std::min(w, 26.0f);
        const float rest = w - numberWidth;
        const float markerWidth = std::min(rest, 18.0f);
        const float half = std::floor(h / 2.0f);
        const auto& texts = view.rowTexts[(size_t) row];
        // The number and the playing mark keep their look as far as it reads on the row's shade.
        const auto shade = DraggableTableComponent::rowShade(row, isSelected);
        g.setColour(Theme::readableOnFill(detailTextAt(0x8c), shade));
        g.setFont(numberFont);
        g.drawText(texts.first, juce::Rectangle<float>(10.0f, 4.0f, numberWidth, h), juce::Justification::centred,
                   true);
        if (isCurrentRow)
        {
            g.setColour(Theme::readableOnFill(
                TemplateConstantsV2::Browser::POPUP_HIGHLIGHT.withAlpha((juce::uint8) 0xe6), shade));
            g.setFont(markerFont);
            g.drawText(playingStatusText, juce::Rectangle<float>(w - markerWidth + 10.0f, 4.0f, markerWidth, h),
                       juce::Justification::centred, true);
        }
        g.setColour(TemplateConstantsV2::Text::PRIMARY);
        g.setFont(titleFont);
        // The mark's width is taken off in every row, whether or not the mark is drawn, so the
        // title does not change length when a song starts playing.
        g.drawText(view.tracks[(size_t) row].title,
                   juce::Rectangle<float>(numberWidth + 10.0f, 4.0f, rest - markerWidth, half),
                   juce::Justification::centredLeft, true);
        g.setColour(detailTextAt(0x99));
        g.setFont(detailFont);
        g.drawText(texts.second, juce::Rectangle<float>(numberWidth + 10.0f, half + 4.0f, rest - markerWidth, h - half),
                   juce::Justification::centredLeft, true);
        if (isSelected)
        {
            // A faint outline, about 8 percent opaque (0x14 is 20 of 255), drawn one pixel inside
            // the row so that its line is not clipped at the edge.
            g.setColour(detailTextAt(0x14));
            g.drawRoundedRectangle(1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f, 15.0f, 1.0f);
        }
    }

    // The table only reports the move. moveRow computes the new order and passes it on to be
    // stored, and the rows change when the view refreshes.
    void onRowMoved(int from, int to) override { view.moveRow(from, to); }

private:
    MobilePlaylistDetailView& view;
    // Fonts are members, so they are built once and not for each painted row.
    juce::Font numberFont{12.0f};
    juce::Font markerFont{12.0f, juce::Font::bold};
    juce::Font titleFont{14.0f, juce::Font::bold};
    juce::Font detailFont{12.0f};
};

// Draws a gradient tile above five rising bars, all sized from the panel. At the laid-out 58 by
// 58, w and h are 38, the tile is 20.9 high, 5.1 remain for the bars and their baseline is at 42.
void MobilePlaylistDetailView::ArtworkPanel::paintContent(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const float w = (float) std::max(getWidth() - 20, 0);
    const float h = (float) std::max(getHeight() - 20, 0);
    const float artHeight = 0.55f * h;
    g.setGradientFill(juce::ColourGradient(Button::GLASS_ACTIVE_FILL_1.withAlpha((juce::uint8) 0xe6), 10.0f, 10.0f,
                                           Button::GLASS_ACTIVE_FILL_2.withAlpha((juce::uint8) 0xe6), w + 10.0f,
                                           artHeight + 10.0f, false));
    g.fillRoundedRectangle(10.0f, 10.0f, w, artHeight, 15.0f);
    // The 12 taken off are a gap of 6 between tile and bars and another 6 below the baseline. A
    // panel too small for that gives 0, so the bars vanish and do not turn negative.
    const float barSpace = std::max(h - artHeight - 12.0f, 0.0f);
    // The width is split into seven units and the bars use units 1 to 5, which leaves the outer
    // two as margins. Each bar fills 45 percent of its unit.
    const float unit = std::max(w - 4.0f, 0.0f) / 7.0f;
    const float barWidth = 0.45f * unit;
    const float baseline = artHeight + 10.0f + 6.0f + barSpace;
    // Heights are shares of the bar space and alphas rise alongside them, from 46 to 148 of 255.
    // Both arrays need an entry for each bar, read at k - 1.
    const float heights[] = {0.35f, 0.47f, 0.59f, 0.71f, 0.83f};
    const juce::uint8 alphas[] = {0x2e, 0x47, 0x61, 0x7a, 0x94};
    for (int k = 1; k <= 5; ++k)
    {
        const float barHeight = barSpace * heights[k - 1];
        g.setColour(detailTextAt(alphas[k - 1]));
        g.fillRoundedRectangle((float) k * unit + 12.0f, baseline - barHeight, barWidth, barHeight, barWidth / 2.0f);
    }
}

// ---- construction -------------------------------------------------------------------------------------

MobilePlaylistDetailView::MobilePlaylistDetailView(AudioPlayerProcessor& p)
    : MobilePlaylistDetailView(p, PlayerController::getInstance(), PlaylistManager::getInstance())
{
}

// Takes the controller and playlist store from the caller; the shorter constructor passes the
// shared instances. Both must outlive the view, because its destructor still calls the controller.
MobilePlaylistDetailView::MobilePlaylistDetailView(AudioPlayerProcessor& p, PlayerController& c, PlaylistManager& m)
    : processor(p), controller(c), playlists(m)
{
    // The view itself draws neither background nor border; the panels inside it carry the visible
    // look.
    transparentBackground = true;
    borderThickness = 0.0f;
    artworkPanel = std::make_unique<ArtworkPanel>();
    for (auto* panel : std::initializer_list<RoundedPanelBase*>{&trackListPanel, &quickButtonPanel, artworkPanel.get()})
        applyPanelLook(*panel);

    // Both registrations are undone in the destructor and need to stay paired with it.
    LocaleManager::getInstance().addLocaleListener(this);
    controller.addListener(this);

    addAndMakeVisible(trackListPanel);
    // Added hidden, unlike the track panel. setBrowserVisible at the end of the constructor
    // decides which of the two shows.
    addChildComponent(quickButtonPanel);
    trackListPanel.addAndMakeVisible(*artworkPanel);

    struct LabelSetup
    {
        juce::Label& label;
        juce::Component& parent;
        juce::Font font;
        juce::Justification justification;
        float minimumScale;
    };
    // One row per label: the label, the panel it belongs to, its font, its alignment and how far
    // its text may be squeezed. A scale of 0 leaves the label's default in place.
    const LabelSetup labels[] = {
        {artworkCaptionLabel, *artworkPanel, juce::Font(9.5f, juce::Font::bold), juce::Justification::centred, 0.55f},
        {artworkCountLabel, *artworkPanel, juce::Font(9.0f), juce::Justification::centred, 0.55f},
        {titleLabel, trackListPanel, juce::Font(16.0f, juce::Font::bold), juce::Justification::centredLeft, 0.7f},
        {subtitleLabel, trackListPanel, juce::Font(12.0f), juce::Justification::centredLeft, 0.55f},
        {emptyStateLabel, trackListPanel, juce::Font(14.0f), juce::Justification::centred, 0.0f},
    };
    for (const auto& setup : labels)
    {
        setup.label.setFont(setup.font);
        setup.label.setJustificationType(setup.justification);
        // Labels let clicks through, so the empty-state hint lying over the table does not block
        // it.
        setup.label.setInterceptsMouseClicks(false, false);
        if (setup.minimumScale > 0.0f)
            setup.label.setMinimumHorizontalScale(setup.minimumScale);
        // The empty-state label is added further down, after the table, because children added
        // later lie in front.
        if (&setup.label != &emptyStateLabel)
            setup.parent.addAndMakeVisible(setup.label);
    }
    // The artwork tile's two lines use its whole width.
    artworkCaptionLabel.setBorderSize({});
    artworkCountLabel.setBorderSize({});

    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    // Wraps an action so that the view is looked up at the moment of the click. If the view is
    // gone the action is skipped; otherwise it receives the live view.
    auto guarded = [safe](std::function<void(MobilePlaylistDetailView&)> action) {
        return [safe, action = std::move(action)] {
            if (auto* live = safe.getComponent())
                action(*live);
        };
    };

    playButton = std::make_unique<ToggleIconButtonComponent>();
    playButton->setStyle(ToggleIconButtonComponent::AccentDisc);
    playButton->setIconPadding(7.0f);
    playButton->setIconFromSvg(iconSvg(playPath));
    // Play is a plain command, so a click must not leave the button switched on. Shuffle below
    // does toggle, and refreshFromPlayerState sets it to the controller's mode.
    playButton->setClickingTogglesState(false);
    playButton->onClick = guarded([](auto& v) { v.requestPlay(); });
    shuffleButton = std::make_unique<ToggleIconButtonComponent>();
    shuffleButton->setIconPadding(7.0f);
    shuffleButton->setIconFromSvg(iconSvg(shufflePath));
    shuffleButton->setClickingTogglesState(true);
    shuffleButton->onClick = guarded([](auto& v) { v.requestShuffle(); });

    // Builds the text buttons for the action row and the quick slots alike. They start as plain
    // commands; the reorder button turns toggling back on for itself.
    auto makeAction = [](const char* key) {
        auto b = std::make_unique<HorizontalButton>(detailText(key));
        b->setFontSize(12.0f);
        b->setClickingTogglesState(false);
        return b;
    };
    addSongsButton = makeAction("playlist_btn_add_songs");
    addSongsButton->onClick = guarded([](auto& v) { v.addFilesToLoadedPlaylist(); });
    reorderButton = makeAction("playlist_btn_reorder");
    reorderButton->setStateTexts(detailText("playlist_btn_reorder"), detailText("playlist_btn_reorder_done"));
    reorderButton->setClickingTogglesState(true);
    // JUCE flips the toggle state before onClick runs, so the state read here is the new one: rows
    // can be dragged exactly while the button is on.
    reorderButton->onClick = guarded([](auto& v) {
        v.reorderButton->updateButtonText();
        v.trackTable->setDragEnabled(v.reorderButton->getToggleState());
    });
    sortButton = makeAction("playlist_btn_sort");
    sortButton->onClick = guarded([](auto& v) { v.showSortMenu(); });
    manageButton = makeAction("playlist_btn_manage");
    manageButton->onClick = guarded([](auto& v) { v.showManageMenu(); });
    for (auto* b : std::initializer_list<juce::Component*>{playButton.get(), shuffleButton.get(), addSongsButton.get(),
                                                           reorderButton.get(), sortButton.get(), manageButton.get()})
        trackListPanel.addAndMakeVisible(*b);

    trackDataSource = std::make_unique<TrackTableDataSource>(*this);
    trackTable = std::make_unique<DraggableTableComponent>("mobilePlaylistTracks", "MobilePlaylistTrack:");
    // The table receives a bare pointer while the view owns the source, so the source is created
    // first and detached again in the destructor.
    trackTable->setDataSource(trackDataSource.get());
    trackTable->getTable().setRowHeight(50);
    // Matches the reorder button, which starts switched off.
    trackTable->setDragEnabled(false);
    trackTable->setMultiSelectEnabled(false);
    trackTable->setSelectionBarEnabled(false);
    MobileScrollBarStyle::applyToViewport(*trackTable->getTable().getViewport());
    // The row callbacks need just the controller, so they capture it and not the view. A single
    // click moves the selection, and a double click starts that row.
    auto* player = &controller;
    trackTable->onRowClicked = [player](int row) { player->setLoadedPlaylistSelectionIndex(row); };
    trackTable->onRowDoubleClicked = [player](int row) { player->playLoadedPlaylistTrack(row, false); };
    trackListPanel.addAndMakeVisible(*trackTable);
    // Placed after the table so that the hint lies in front of it; refreshFromPlayerState shows it
    // only when there are no tracks.
    trackListPanel.addAndMakeVisible(emptyStateLabel);

    for (int i = 0; i < quickSlots; ++i)
    {
        quickButtons[(size_t) i] = makeAction("playlist_btn_empty_slot");
        // The slot number is captured by value, so each button keeps its own. Which playlist it
        // opens is looked up at the click through quickPlaylistIds.
        quickButtons[(size_t) i]->onClick = guarded([i](auto& v) { v.requestQuickButton(i); });
        quickButtonPanel.addAndMakeVisible(*quickButtons[(size_t) i]);
    }

    playlistBrowser = std::make_unique<MobilePlaylistView>(processor, controller, playlists);
    // This callback and the rename and delete ones receive a file, which guarded cannot pass on,
    // so they check the view themselves.
    playlistBrowser->onPlaylistSelected = [safe](const juce::File& f) {
        if (auto* live = safe.getComponent())
            live->loadPlaylistFromFile(f);
    };
    playlistBrowser->onCreatePlaylist = guarded([](auto& v) { v.requestCreatePlaylist(); });
    playlistBrowser->onRenamePlaylist = [safe](const juce::File& f) {
        if (auto* live = safe.getComponent())
            live->renameSavedPlaylist(f);
    };
    playlistBrowser->onDeletePlaylist = [safe](const juce::File& f) {
        if (auto* live = safe.getComponent())
            live->deleteSavedPlaylist(f);
    };
    addChildComponent(*playlistBrowser);

    // These calls need all widgets in place, so they come last. Texts and colours are set first,
    // then the player's state is shown, and setBrowserVisible finishes with the first layout.
    localeChanged();
    applyThemeColours();
    refreshFromPlayerState();
    refreshBrowserQuickButtons();
    setBrowserVisible(false);
}

MobilePlaylistDetailView::~MobilePlaylistDetailView()
{
    // Listeners go first so that no new notification reaches a view that is being taken apart. The
    // callbacks are cleared after that, before their widgets are destroyed.
    controller.removeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    for (auto* b : std::initializer_list<juce::Button*>{playButton.get(), shuffleButton.get(), addSongsButton.get(),
                                                        reorderButton.get(), sortButton.get(), manageButton.get()})
        b->onClick = nullptr;
    for (auto& b : quickButtons)
        b->onClick = nullptr;
    trackTable->onRowClicked = nullptr;
    trackTable->onRowDoubleClicked = nullptr;
    // Detaches the row source before either side is destroyed, so the table holds no pointer to a
    // source that has gone.
    trackTable->setDataSource(nullptr);
    playlistBrowser->onPlaylistSelected = nullptr;
    playlistBrowser->onCreatePlaylist = nullptr;
    playlistBrowser->onRenamePlaylist = nullptr;
    playlistBrowser->onDeletePlaylist = nullptr;
    activeInputDialog.reset();
    activeConfirmDialog.reset();
    // The table is destroyed here, ahead of the remaining members, while the row source and the
    // view's track lists still exist.
    trackTable.reset();
}

// Gives a panel the shared look: solid background, border of one pixel and mobile backing. The
// colours are copied into the panel, so applyThemeColours calls this again for all three panels.
void MobilePlaylistDetailView::applyPanelLook(RoundedPanelBase& panel)
{
    struct Access : RoundedPanelBase
    {
        static void set(RoundedPanelBase& p)
        {
            auto& a = static_cast<Access&>(p);
            a.backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID;
            a.borderColour = TemplateConstantsV2::AudioBrowser::WHITE_19;
            a.borderThickness = 1.0f;
            a.useMobileBacking = true;
            a.transparentBackground = false;
        }
    };
    Access::set(panel);
    panel.repaint();
}

// ---- look and texts -----------------------------------------------------------------------------------

void MobilePlaylistDetailView::applyThemeColours()
{
    // Labels store the colour they are given and do not follow the theme themselves, so all of
    // them are set again here. Secondary lines use the primary text colour at 60 percent and the
    // empty hint at 40 percent.
    artworkCaptionLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    artworkCountLabel.setColour(juce::Label::textColourId, detailTextAt(0x99));
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    subtitleLabel.setColour(juce::Label::textColourId, detailTextAt(0x99));
    emptyStateLabel.setColour(juce::Label::textColourId, detailTextAt(0x66));
    for (auto* panel : std::initializer_list<RoundedPanelBase*>{&trackListPanel, &quickButtonPanel, artworkPanel.get()})
        applyPanelLook(*panel);
}

void MobilePlaylistDetailView::refreshThemeColours()
{
    applyThemeColours();
    // This look is shared by the popup menus, so the new colours reach more than this view's two
    // menus. The background alpha 0x80 is 128 of 255, about half transparent.
    auto& look = OnyrPopupMenuLookAndFeel::getShared();
    using namespace TemplateConstantsV2;
    look.setColour(juce::PopupMenu::backgroundColourId, Dropdown::POPUP_BG.withAlpha((juce::uint8) 0x80));
    look.setColour(juce::PopupMenu::textColourId, Dropdown::TEXT);
    look.setColour(juce::PopupMenu::highlightedTextColourId, Dropdown::TEXT);
    look.setColour(juce::PopupMenu::highlightedBackgroundColourId, Dropdown::ITEM_HIGHLIGHT);
    playButton->refreshThemeColours();
    shuffleButton->refreshThemeColours();
    for (auto* b : {addSongsButton.get(), reorderButton.get(), sortButton.get(), manageButton.get()})
        b->refreshThemeColours();
    for (auto& b : quickButtons)
        b->refreshThemeColours();
    // The scroll bar style is applied again because the first call in the constructor set it with
    // the colours of that time.
    MobileScrollBarStyle::applyToViewport(*trackTable->getTable().getViewport());
    trackTable->refreshThemeColours();
    playlistBrowser->repaint();
    repaint();
}

void MobilePlaylistDetailView::localeChanged()
{
    // A call from another thread is posted to the message thread and ends here; the posted call
    // then enters this method again and does the work.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePlaylistDetailView& v) { v.localeChanged(); }, false))
        return;
    // Sets and repaints a button only when its text really differs.
    auto relabel = [](HorizontalButton& b, const char* key) {
        const auto text = detailText(key);
        if (b.getButtonText() != text)
        {
            b.setButtonText(text);
            b.repaint();
        }
    };
    relabel(*addSongsButton, "playlist_btn_add_songs");
    relabel(*sortButton, "playlist_btn_sort");
    relabel(*manageButton, "playlist_btn_manage");
    // The reorder button has one text for each toggle state, so both are replaced together.
    reorderButton->setStateTexts(detailText("playlist_btn_reorder"), detailText("playlist_btn_reorder_done"));
    // Title, track counts and empty slot texts are also translated, and they are built in the
    // refresh.
    refreshFromPlayerState();
}

// ---- following the player ------------------------------------------------------------------------------

void MobilePlaylistDetailView::refreshFromPlayerState()
{
    // The single place where the cached tracks are replaced. rowTexts is rebuilt in the same
    // order, one entry per track: a first track without an artist, stored as song.mp3, gives "1"
    // and "song.mp3".
    tracks = controller.getLoadedPlaylistTracks();
    rowTexts.clear();
    rowTexts.reserve(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i)
        rowTexts.emplace_back(juce::String((int) i + 1),
                              tracks[i].artist.isNotEmpty() ? tracks[i].artist : tracks[i].file.getFileName());
    const auto id = controller.getLoadedPlaylistId();
    const auto name = controller.getLoadedPlaylistName();
    const int n = (int) tracks.size();
    // A name wins if there is one. Without it, an unsaved list shows the view's general title and
    // a saved one the default playlist name.
    titleLabel.setText(name.isNotEmpty() ? name
                                         : detailText(id.isEmpty() ? "mobileplaylist_title" : "playlist_name_new"),
                       juce::dontSendNotification);
    // An empty list has its own wording, so the plural format is used only for one track or more.
    subtitleLabel.setText(n == 0 ? detailText("playlist_subtitle_empty") : Plurals::format("count_tracks", n),
                          juce::dontSendNotification);
    artworkCaptionLabel.setText(detailText("playlist_artwork_playlist"), juce::dontSendNotification);
    artworkCountLabel.setText(n == 0 ? detailText("playlist_artwork_empty")
                                     : TextCase::toUpperCase(Plurals::format("count_tracks", n)),
                              juce::dontSendNotification);
    emptyStateLabel.setText(detailText(id.isEmpty() ? "playlist_subtitle_empty" : "playlist_empty_state"),
                            juce::dontSendNotification);
    emptyStateLabel.setVisible(n == 0);

    if (trackTable != nullptr)
    {
        // The table learns the new row count first; selecting a row before that would act on the
        // old list.
        trackTable->refresh();
        const int s = controller.getLoadedPlaylistSelectionIndex();
        if (s < 0 || s >= n)
            trackTable->clearSelection();
        else
            trackTable->selectRow(s);
        // The playing track is matched by id, since it may belong to another list than the one
        // shown. If it is not found, current stays -1 and no row is marked; if it occurs twice,
        // the first row is.
        const auto currentId = controller.getCurrentTrack().id;
        int current = -1;
        if (currentId.isNotEmpty())
            for (int i = 0; i < n; ++i)
                if (tracks[(size_t) i].id == currentId)
                {
                    current = i;
                    break;
                }
        trackTable->setActiveRow(current);
        trackTable->getTable().repaint();
    }
    if (shuffleButton != nullptr)
        shuffleButton->setToggleState(controller.getShuffleMode() == PlayerController::ShuffleMode::on,
                                      juce::dontSendNotification);
    refreshBrowserQuickButtons();
    repaint();
}

void MobilePlaylistDetailView::refreshBrowserQuickButtons()
{
    // Sorts a copy with the most recently modified playlist first, leaving the manager's own order
    // alone. With two playlists, slots 0 and 1 are filled and the others are disabled.
    auto list = playlists.getPlaylists();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.modified > b.modified; });
    for (int i = 0; i < quickSlots; ++i)
    {
        // The id is cleared before anything else, so a slot that has lost its playlist cannot open
        // the former one.
        quickPlaylistIds[(size_t) i] = {};
        auto* button = quickButtons[(size_t) i].get();
        if (button == nullptr)
            continue;
        const bool filled = (int) list.size() > i;
        const auto text = filled ? list[(size_t) i].name : detailText("playlist_btn_empty_slot");
        if (filled)
            quickPlaylistIds[(size_t) i] = list[(size_t) i].id;
        if (button->getButtonText() != text)
        {
            button->setButtonText(text);
            button->repaint();
        }
        button->setEnabled(filled);
        // The tooltip repeats the name, which may be cut short on a narrow button.
        button->setTooltip(filled ? list[(size_t) i].name : juce::String());
    }
}

// Ignores its arguments and reads everything from the controller again, so the view shows the
// state at the time of the refresh, even when the call had to be posted.
void MobilePlaylistDetailView::onTrackChanged(int, const PlayerController::Track*)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePlaylistDetailView& v) { v.refreshFromPlayerState(); }, false))
        return;
    refreshFromPlayerState();
}

void MobilePlaylistDetailView::onLoadedPlaylistChanged()
{
    // Goes through onTrackChanged to use the same thread check and full refresh; the shuffle
    // callback does likewise.
    onTrackChanged(0, nullptr);
}

void MobilePlaylistDetailView::onShuffleModeChanged(PlayerController::ShuffleMode)
{
    onTrackChanged(0, nullptr);
}

// ---- modes and layout ------------------------------------------------------------------------------------

void MobilePlaylistDetailView::setBrowserVisible(bool)
{
    browserVisible = false; // the browser stays closed in this system
    // The track panel is visible exactly when the browser and its quick buttons are not.
    trackListPanel.setVisible(!browserVisible);
    quickButtonPanel.setVisible(browserVisible);
    playlistBrowser->setVisible(browserVisible);
    if (browserVisible)
    {
        refreshBrowserQuickButtons();
        playlistBrowser->scanForPlaylists();
    }
    // resized chooses its layout by browserVisible, so it must run after the flag has been set.
    resized();
    repaint();
}

// Cuts the area into strips from the top down. A view of 360 by 600 gives an inner area of 340 by
// 580: 96 for the header, a gap of 8 and 476 for the table. The header splits into 58 for the
// artwork row, 8 of gap and 30 for the action buttons.
void MobilePlaylistDetailView::resized()
{
    if (!browserVisible)
    {
        trackListPanel.setBounds(getLocalBounds());
        auto inner = shrunk(trackListPanel.getLocalBounds(), 10);
        const int innerWidth = inner.getWidth();
        auto header = cutTop(inner, 96);
        cutTop(inner, 8);
        const auto tableArea = inner;
        auto top = cutTop(header, 58);
        artworkPanel->setBounds(cutLeft(top, 58));
        // The 80 hold two buttons of 36 with a gap of 8. With an inner width of 340, the artwork's
        // 58 and these 80 leave 202 for the text, or 178 after the margins of 12.
        auto controls = cutRight(top, 80);
        auto text = top;
        cutRight(text, 12);
        cutLeft(text, 12);
        titleLabel.setBounds(cutTop(text, 30));
        subtitleLabel.setBounds(text); // the rest of the column: a long hint wraps onto a second line
        auto playArea = cutLeft(controls, 36);
        // Centred in its strip and limited to 36 on both sides, so the disc stays round in the
        // taller row.
        playButton->setBounds(
            playArea.withSizeKeepingCentre(std::min(36, playArea.getWidth()), std::min(36, playArea.getHeight())));
        cutLeft(controls, 8);
        auto shuffleArea = cutLeft(controls, 36);
        shuffleButton->setBounds(shuffleArea.withSizeKeepingCentre(std::min(36, shuffleArea.getWidth()),
                                                                   std::min(36, shuffleArea.getHeight())));
        cutTop(header, 8);
        auto actions = cutTop(header, 30);
        // The 18 are three gaps of 6. For a width of 340 each button gets 80, and the last one
        // takes what is left, 82, so rounding leaves no empty edge on the right.
        const int each = std::max(0, (innerWidth - 18) / 4);
        HorizontalButton* row[] = {addSongsButton.get(), reorderButton.get(), sortButton.get(), manageButton.get()};
        for (int i = 0; i < 4; ++i)
        {
            row[i]->setBounds(i == 3 ? actions : cutLeft(actions, each));
            if (i < 3)
                cutLeft(actions, 6);
        }
        // The labels are children of the artwork panel, so they are placed in its own coordinates
        // and not in those of the track panel.
        auto tile = shrunk(artworkPanel->getLocalBounds(), 6);
        artworkCaptionLabel.setBounds(cutTop(tile, 18));
        artworkCountLabel.setBounds(cutTop(tile, 14));
        trackTable->setBounds(tableArea);
        emptyStateLabel.setBounds(shrunk(tableArea, 18));
        return;
    }
    auto area = getLocalBounds();
    // Layout for the open browser: the quick buttons take up to 112 at the top, and the browser
    // gets the rest between margins of 15.
    quickButtonPanel.setBounds(cutTop(area, std::min(getHeight(), 112)));
    cutTop(area, 15);
    cutRight(area, 0);
    area.removeFromBottom(std::min(area.getHeight(), 15));
    playlistBrowser->setBounds(area);
    auto inner = quickButtonPanel.getLocalBounds();
    inner = inner.withTrimmedLeft(std::min(15, inner.getWidth())).withTrimmedRight(std::min(15, inner.getWidth() / 2));
    inner = shrunk(inner.withTrimmedTop(0), 0);
    inner.removeFromTop(std::min(12, inner.getHeight()));
    inner.removeFromBottom(std::min(12, inner.getHeight()));
    // Two rows with a gap of 8. A panel 112 high loses 12 at top and bottom, leaving 88, so each
    // row is 40 high.
    const int rowHeight = std::max(0, (inner.getHeight() - 8) / 2);
    auto first = cutTop(inner, rowHeight);
    cutTop(inner, 8);
    auto second = inner;
    const int buttonWidth = std::max(0, (inner.getWidth() - 12) / 3);
    for (int r = 0; r < 2; ++r)
    {
        auto line = r == 0 ? first : second;
        for (int c = 0; c < 3; ++c)
        {
            // The grid fills row by row: row 1, column 2 is slot 5. quickButtons must therefore
            // hold at least six buttons.
            quickButtons[(size_t) (r * 3 + c)]->setBounds(cutLeft(line, buttonWidth));
            cutLeft(line, 6);
        }
    }
}

// Nothing to draw here, as the panels and their children cover the visible area.
void MobilePlaylistDetailView::paintContent(juce::Graphics&) {}

void MobilePlaylistDetailView::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    registerPanel(registry, MobileDemoTargetIds::Panel::playlistDetail, this,
                  "Mobile playlist detail view for playback, sorting, editing, and managing the active playlist.");
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    struct Entry
    {
        const juce::String& id;
        juce::Button* button;
        const char* description;
    };
    // Pairs each id with its button and description, so that the loop below registers all six in
    // the same way.
    const Entry entries[] = {
        {MobileDemoTargetIds::Button::playlistDetailPlay, playButton.get(), "Play the current mobile playlist."},
        {MobileDemoTargetIds::Button::playlistDetailShuffle, shuffleButton.get(),
         "Shuffle playback for the current mobile playlist."},
        {MobileDemoTargetIds::Button::playlistDetailAddSongs, addSongsButton.get(),
         "Add songs to the current mobile playlist."},
        {MobileDemoTargetIds::Button::playlistDetailReorder, reorderButton.get(),
         "Toggle reordering mode for the current mobile playlist."},
        {MobileDemoTargetIds::Button::playlistDetailSort, sortButton.get(),
         "Open sort options for the current mobile playlist."},
        {MobileDemoTargetIds::Button::playlistDetailManage, manageButton.get(),
         "Open management actions for the current mobile playlist."},
    };
    for (const auto& e : entries)
    {
        if (e.button == nullptr)
            continue;
        // The registered action may run much later, so it checks the button as well as the view
        // before using either.
        juce::Component::SafePointer<juce::Button> button(e.button);
        registerButton(
            registry, e.id, e.button,
            [safe, button] {
                if (safe.getComponent() != nullptr && button.getComponent() != nullptr)
                    button->triggerClick();
            },
            e.description);
    }
}
