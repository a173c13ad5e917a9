/*
 * Lays out and paints a panel that takes one of two forms: a scrolling grid of seven destination
 * cards, or one row of icon buttons with an optional status line. cardsMode selects the form, and
 * resized() hides the controls of the other one. Clicks end in callbacks set by the owner, such as
 * onQueue. Card buttons are placed by the scroll content while the card texts and icons are
 * painted here, and both take their geometry from gridFor(), which keeps them aligned.
 * refreshLocalizedText() looks up and measures the texts ahead of painting.
 */
#include "player/mobile/MobileLibraryLandingPanel.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

namespace
{
juce::String landingText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Both arguments go into the markup unescaped, so neither may contain a double quote. The fill is
// left to the caller because drawableOf() finds the colour to replace by its value.
juce::String materialIcon(const char* path, const char* fill)
{
    return juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill=")") + fill
           + "\" d=\"" + path + "\"/></svg>";
}

const char* const personPath =
    "M12 12c2.21 0 4-1.79 4-4s-1.79-4-4-4-4 1.79-4 4 1.79 4 4 4zm0 2c-2.67 0-8 1.34-8 4v2h16v-2c0-2.66-5.33-4-8-4z";
const char* const albumPath =
    "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 14.5c-2.49 0-4.5-2.01-4.5-4.5S9.51 "
    "7.5 12 7.5s4.5 2.01 4.5 4.5-2.01 4.5-4.5 4.5zm0-5.5c-.55 0-1 .45-1 1s.45 1 1 1 1-.45 1-1-.45-1-1-1z";
const char* const musicNotePath =
    "M12 3v10.55c-.59-.34-1.27-.55-2-.55-2.21 0-4 1.79-4 4s1.79 4 4 4 4-1.79 4-4V7h4V3h-6z";
const char* const playlistPlayPath = "M19 9H2v2h17V9zm0-4H2v2h17V5zM2 15h13v-2H2v2zm15-2v6l5-3-5-3z";
const char* const featuredPlayListPath =
    "M21 3H3c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h18c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2zm-9 8H3V9h9v2zm0-4H3V5h9v2z";
const char* const queueMusicPath =
    "M15 6H3v2h12V6zm0 4H3v2h12v-2zM3 16h8v-2H3v2zM17 6v8.18c-.31-.11-.65-.18-1-.18-1.66 0-3 "
    "1.34-3 3s1.34 3 3 3 3-1.34 3-3V8h3V6h-5z";
const char* const historyPath =
    "M13 3c-4.97 0-9 4.03-9 9H1l3.89 3.89.07.14L9 12H6c0-3.87 3.13-7 7-7s7 3.13 7 7-3.13 7-7 "
    "7c-1.93 0-3.68-.79-4.94-2.06l-1.42 1.42C8.27 19.99 10.51 21 13 21c4.97 0 9-4.03 9-9s-4.03-9-9-9zm-1 "
    "5v5l4.28 2.54.72-1.21-3.5-2.08V8H12z";
const char* const dashboardPath = "M3 13h8V3H3v10zm0 8h8v-6H3v6zm10 0h8V11h-8v10zm0-18v6h8V3h-8z";
const char* const viewCarouselPath = "M7 19h10V4H7v15zm-5-2h4V6H2v11zM18 6v11h4V6h-4z";
const char* const libraryMusicPath =
    "M20 2H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-2 5h-3v5.5c0 "
    "1.38-1.12 2.5-2.5 2.5S10 13.88 10 12.5s1.12-2.5 2.5-2.5c.57 0 1.08.19 1.5.51V5h4v2zM4 "
    "6H2v14c0 1.1.9 2 2 2h14v-2H4V6z";
const char* const autoAwesomePath =
    "M19 9l1.25-2.75L23 5l-2.75-1.25L19 1l-1.25 2.75L15 5l2.75 1.25L19 9zm-7.5.5L9 4 6.5 9.5 1 "
    "12l5.5 2.5L9 20l2.5-5.5L17 12l-5.5-2.5zM19 15l-1.25 2.75L15 19l2.75 1.25L19 23l1.25-2.75L23 "
    "19l-2.75-1.25L19 15z";
const char* const laptopPath =
    "M20 18c1.1 0 1.99-.9 1.99-2L22 6c0-1.1-.9-2-2-2H4c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2H0v2h24v-2h-4zM4 "
    "6h16v10H4V6z";
const char* const settingsRemotePath =
    "M15 9H9c-.55 0-1 .45-1 1v12c0 .55.45 1 1 1h6c.55 0 1-.45 1-1V10c0-.55-.45-1-1-1zm-3 "
    "6c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zM7.05 6.05l1.41 1.41C9.37 6.56 10.62 6 12 6s2.63.56 "
    "3.54 1.46l1.41-1.41C15.68 4.78 13.93 4 12 4s-3.68.78-4.95 2.05z";

// Read by card index, so the order has to match getCardButton() and the key table in
// refreshLocalizedText(): artists, albums, tracks, playlists, playlist detail, queue, history.
const char* const cardIconPaths[] = {personPath,           albumPath,      musicNotePath, playlistPlayPath,
                                     featuredPlayListPath, queueMusicPath, historyPath};

// Gives null when the text does not parse or yields no drawable; the painting code tests for null
// and then leaves the icon out. The replacement works on exact colour values, so from has to equal
// the fill written into the SVG.
std::unique_ptr<juce::Drawable> drawableOf(const juce::String& svg, juce::Colour from, juce::Colour to)
{
    auto xml = BoundedParse::parseXml(svg);
    if (xml == nullptr)
        return nullptr;
    auto drawable = juce::Drawable::createFromSVG(*xml);
    if (drawable != nullptr)
        drawable->replaceColour(from, to);
    return drawable;
}

// Walks up to the top of the component tree and answers false at the first disabled component. A
// null pointer answers true, since there is nothing to walk.
bool enabledWithParents(const juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}
} // namespace

// ---- construction -------------------------------------------------------------------------------------

MobileLibraryLandingPanel::MobileLibraryLandingPanel()
{
    borderThickness = 1.4f;
    useMobileBacking = true;
    // The content has to exist before the card buttons are made, because makeCardButton() adds
    // them to it.
    scrollContent = std::make_unique<MobileLibraryScrollContent>(*this);
    // Passing false leaves ownership with scrollContent, so the viewport does not delete the
    // content as well.
    cardViewport.setViewedComponent(scrollContent.get(), false);
    MobileScrollBarStyle::applyToViewport(cardViewport);
    cardViewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    // Added hidden; resized() shows it when cardsMode is set.
    addChildComponent(cardViewport);
    LocaleManager::getInstance().addLocaleListener(this);

    // The address of each callback is passed, not its present value, so the owner can assign or
    // replace onNowPlaying and the others after construction and a click still finds the current
    // one.
    topNowPlayingButton = makeTopButton(dashboardPath, &onNowPlaying);
    topQueueButton = makeTopButton(queueMusicPath, &onQueue);
    topLibraryButton = makeTopButton(libraryMusicPath, &onLibrary);
    topPlaylistsButton = makeTopButton(playlistPlayPath, &onPlaylists);
    topAiButton = makeTopButton(autoAwesomePath, &onAssistant);

    // Turns a pointer to a callback member into a card action. The member is read at the time of
    // the click, so a callback assigned later is used, and an unset one does nothing.
    auto call = [](std::function<void()> MobileLibraryLandingPanel::*callback) {
        return [callback](MobileLibraryLandingPanel& p) {
            if (p.*callback)
                (p.*callback)();
        };
    };
    artistsCardButton =
        makeCardButton("mobilelibrary_landing_artists_button", call(&MobileLibraryLandingPanel::onArtists));
    albumsCardButton =
        makeCardButton("mobilelibrary_landing_albums_button", call(&MobileLibraryLandingPanel::onAlbums));
    // Tracks has a fallback: with no onTracks set, the click goes to onLibrary.
    // registerDemoTargets() repeats this rule through its tracksFallback argument, so the two need
    // to change together.
    tracksCardButton = makeCardButton("mobilelibrary_landing_tracks_button", [](MobileLibraryLandingPanel& p) {
        if (p.onTracks)
            p.onTracks();
        else if (p.onLibrary)
            p.onLibrary();
    });
    foldersCardButton =
        makeCardButton("mobilelibrary_landing_folders_button", call(&MobileLibraryLandingPanel::onFolders));
    playlistsCardButton =
        makeCardButton("mobilelibrary_landing_playlists_button", call(&MobileLibraryLandingPanel::onPlaylists));
    // This card shares onNowPlaying with the first button of the top row; there is no separate
    // callback for the playlist detail here.
    playlistDetailCardButton =
        makeCardButton("mobilelibrary_landing_playlist_detail_button", call(&MobileLibraryLandingPanel::onNowPlaying));
    queueCardButton = makeCardButton("mobilelibrary_landing_queue_button", call(&MobileLibraryLandingPanel::onQueue));
    historyCardButton =
        makeCardButton("mobilelibrary_landing_history_button", call(&MobileLibraryLandingPanel::onHistory));
    // These three start disabled and half transparent. For artists and albums the disabled state
    // also reaches the painting, where paintLibraryNavigationContent() reads it and dims the whole
    // card.
    for (auto* b : {artistsCardButton.get(), albumsCardButton.get(), foldersCardButton.get()})
    {
        b->setEnabled(false);
        b->setAlpha(0.5f);
    }

    ensureLibraryCardSurfaces();
    applyViewModeToggles();

    using namespace TemplateConstantsV2;
    localStatusIcon = drawableOf(materialIcon(laptopPath, "#000000"), Transport::ICON_SVG_SOURCE, Text::PRIMARY);
    remoteStatusIcon =
        drawableOf(materialIcon(settingsRemotePath, "#000000"), Transport::ICON_SVG_SOURCE, Text::PRIMARY);
    for (int i = 0; i < cardCount; ++i)
        cardIcons[(size_t) i] =
            drawableOf(materialIcon(cardIconPaths[i], "#000000"), juce::Colours::black, Text::PRIMARY);

    // localeChanged() refreshes these texts too and adds the tooltips, but it may post itself to
    // the message thread and return. The direct call makes sure that the strings are filled when
    // the constructor ends.
    refreshLocalizedText();
    localeChanged();
}

MobileLibraryLandingPanel::~MobileLibraryLandingPanel()
{
    // Clearing the handlers first means that a card button can no longer reach the panel while it
    // is being taken apart.
    for (auto* b :
         {artistsCardButton.get(), albumsCardButton.get(), tracksCardButton.get(), foldersCardButton.get(),
          playlistsCardButton.get(), playlistDetailCardButton.get(), queueCardButton.get(), historyCardButton.get()})
        b->onClick = nullptr;
    // The viewport holds a plain pointer to the content it does not own, so it lets go before
    // scrollContent is destroyed.
    cardViewport.setViewedComponent(nullptr, false);
    // The locale manager is shared and would otherwise keep a pointer to a panel that is gone.
    LocaleManager::getInstance().removeLocaleListener(this);
}

std::unique_ptr<ToggleIconButtonComponent> MobileLibraryLandingPanel::makeTopButton(const char* path,
                                                                                    std::function<void()>* callback)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    button->setIconFromSvg(materialIcon(path, "#fff"));
    // A click does not flip the button by itself. The lit state follows viewMode, through
    // applyViewModeToggles(), so it changes when the mode does and not when the owner ignores a
    // click.
    button->setClickingTogglesState(false);
    juce::WeakReference<MobileLibraryLandingPanel> weak(this);
    // callback points into this panel, so the weak reference is tested first; the order of the two
    // conditions keeps a late click from following a pointer into a destroyed panel.
    button->onClick = [weak, callback] {
        if (weak.get() != nullptr && *callback)
            (*callback)();
    };
    addAndMakeVisible(*button);
    return button;
}

std::unique_ptr<HorizontalButton>
MobileLibraryLandingPanel::makeCardButton(const char* key, std::function<void(MobileLibraryLandingPanel&)> action)
{
    auto button = std::make_unique<HorizontalButton>(landingText(key));
    button->setFontSize(11.0f);
    button->setClickingTogglesState(false);
    juce::WeakReference<MobileLibraryLandingPanel> weak(this);
    button->onClick = [weak, action = std::move(action)] {
        if (auto* live = weak.get())
            action(*live);
    };
    // Added hidden to the scrolling content, not to the panel. The layout of the content shows the
    // seven buttons that belong to cards; the folders button has no card and stays hidden.
    scrollContent->addChildComponent(*button);
    return button;
}

// Maps a view mode to its button. NowPlaying leaves the switch and shares the final return with
// any value outside the enumeration, so there is a button to return in each case. The assistant
// button has no mode and cannot be reached here.
ToggleIconButtonComponent& MobileLibraryLandingPanel::getTopButton(ViewMode mode) noexcept
{
    switch (mode)
    {
        case ViewMode::Queue: return *topQueueButton;
        case ViewMode::Library: return *topLibraryButton;
        case ViewMode::Playlists: return *topPlaylistsButton;
        case ViewMode::NowPlaying: break;
    }
    return *topNowPlayingButton;
}

HorizontalButton& MobileLibraryLandingPanel::getCardButton(int index) noexcept
{
    // This order defines the card index used by the icons, the texts, the surfaces and the
    // gradient caches. The folders button is left out because it has no card.
    HorizontalButton* inOrder[] = {artistsCardButton.get(),   albumsCardButton.get(),         tracksCardButton.get(),
                                   playlistsCardButton.get(), playlistDetailCardButton.get(), queueCardButton.get(),
                                   historyCardButton.get()};
    // An index outside the range is clamped: -1 gives the artists button and 20 gives the history
    // button.
    return *inOrder[juce::jlimit(0, cardCount - 1, index)];
}

// Adds only what is missing up to cardCount, so resized() can call it repeatedly without creating
// further surfaces or losing cached gradients.
void MobileLibraryLandingPanel::ensureLibraryCardSurfaces()
{
    if ((int) gradientCaches.size() < cardCount)
        gradientCaches.resize((size_t) cardCount);
    struct Surface : RoundedPanelBase
    {
        Surface()
        {
            cornerRadius = 15.0f;
            borderThickness = 1.4f;
            useMobileBacking = true;
            useThemeTintGradient = true;
            themeTintStartAlpha = 0.8f;
            themeTintEndAlpha = 0.3f;
            // The surfaces are backdrops, so mouse events pass through them to what lies behind.
            setInterceptsMouseClicks(false, false);
        }
    };
    while ((int) cardSurfaces.size() < cardCount)
    {
        cardSurfaces.push_back(std::make_unique<Surface>());
        scrollContent->addAndMakeVisible(*cardSurfaces.back());
    }
    // The buttons were added to the same parent before the surfaces, which would cover them if
    // they stayed in front.
    for (auto& surface : cardSurfaces)
        surface->toBack();
}

// ---- view mode and texts --------------------------------------------------------------------------------

void MobileLibraryLandingPanel::applyViewModeToggles()
{
    // Lights the button of the current mode and clears the rest; the assistant button stays unlit
    // because no mode belongs to it. Without dontSendNotification a change of state would be
    // reported like a click and could call back into the owner.
    topNowPlayingButton->setToggleState(viewMode == ViewMode::NowPlaying, juce::dontSendNotification);
    topQueueButton->setToggleState(viewMode == ViewMode::Queue, juce::dontSendNotification);
    topLibraryButton->setToggleState(viewMode == ViewMode::Library, juce::dontSendNotification);
    topPlaylistsButton->setToggleState(viewMode == ViewMode::Playlists, juce::dontSendNotification);
    topAiButton->setToggleState(false, juce::dontSendNotification);
}

void MobileLibraryLandingPanel::setViewMode(ViewMode mode)
{
    // On another thread the same call is posted to the message thread and this one ends, so the
    // mode and the buttons are touched only there.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [mode](MobileLibraryLandingPanel& p) { p.setViewMode(mode); }, false))
        return;
    // Setting the mode already held ends here without touching the buttons, which is why the
    // constructor calls applyViewModeToggles() itself for the initial mode.
    if (mode == viewMode)
        return;
    viewMode = mode;
    applyViewModeToggles();
    repaint();
}

void MobileLibraryLandingPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileLibraryLandingPanel& p) { p.localeChanged(); }, false))
        return;
    // One flag serves every panel of this class. It needs no lock, because the check above lets
    // only the message thread get this far.
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        topNowPlayingButton->setTooltip(landingText("tooltip_mobiletopbar_nowplaying"));
        topQueueButton->setTooltip(landingText("tooltip_mobiletopbar_queue"));
        topLibraryButton->setTooltip(landingText("tooltip_mobiletopbar_library"));
        topPlaylistsButton->setTooltip(landingText("tooltip_mobiletopbar_playlists"));
        topAiButton->setTooltip(landingText("tooltip_mobiletopbar_ai"));
        refreshLocalizedText();
        repaint();
    });
}

void MobileLibraryLandingPanel::refreshLocalizedText()
{
    const std::pair<HorizontalButton*, const char*> labels[] = {
        {artistsCardButton.get(), "mobilelibrary_landing_artists_button"},
        {albumsCardButton.get(), "mobilelibrary_landing_albums_button"},
        {tracksCardButton.get(), "mobilelibrary_landing_tracks_button"},
        {foldersCardButton.get(), "mobilelibrary_landing_folders_button"},
        {playlistsCardButton.get(), "mobilelibrary_landing_playlists_button"},
        {playlistDetailCardButton.get(), "mobilelibrary_landing_playlist_detail_button"},
        {queueCardButton.get(), "mobilelibrary_landing_queue_button"},
        {historyCardButton.get(), "mobilelibrary_landing_history_button"}};
    for (const auto& [button, key] : labels)
        if (button != nullptr)
        {
            const auto text = landingText(key);
            // Both toggle states get the same text, since the card buttons do not toggle.
            button->setStateTexts(text, text);
        }
    headerTitle = landingText("mobilelibrary_landing_title");
    headerSubtitle = landingText("mobilelibrary_landing_subtitle");
    // One row per card, in the order of getCardButton(), each holding the keys for eyebrow, title
    // and subtitle. A new card needs a row here, an icon path and a place in that method.
    const char* const keys[cardCount][3] = {
        {"mobilelibrary_landing_eyebrow_library", "mobilelibrary_landing_artists_title",
         "mobilelibrary_landing_artists_subtitle"},
        {"mobilelibrary_landing_eyebrow_library", "mobilelibrary_landing_albums_title",
         "mobilelibrary_landing_albums_subtitle"},
        {"mobilelibrary_landing_eyebrow_ready", "mobilelibrary_landing_tracks_title",
         "mobilelibrary_landing_tracks_subtitle"},
        {"mobilelibrary_landing_eyebrow_queue", "mobilelibrary_landing_playlists_title",
         "mobilelibrary_landing_playlists_subtitle"},
        {"mobilelibrary_landing_eyebrow_now_playing", "mobilelibrary_landing_playlist_detail_title",
         "mobilelibrary_landing_playlist_detail_subtitle"},
        {"mobilelibrary_landing_eyebrow_queue", "mobilelibrary_landing_queue_title",
         "mobilelibrary_landing_queue_subtitle"},
        {"mobilelibrary_landing_eyebrow_history", "mobilelibrary_landing_history_title",
         "mobilelibrary_landing_history_subtitle"}};
    cardStrings.resize((size_t) cardCount);
    for (int i = 0; i < cardCount; ++i)
        cardStrings[(size_t) i] = {landingText(keys[i][0]), landingText(keys[i][1]), landingText(keys[i][2])};
    remoteSuffixPadded = "  " + landingText("mobilehero_remote_suffix");
    // The full line, with its padded suffix, is what gets measured for centring. The trimmed
    // suffix is kept apart because paintOverChildren() draws it in its own font and colour.
    statusLine = statusIsLocal ? statusText : statusText + remoteSuffixPadded;
    remoteSuffix = statusIsLocal ? juce::String() : remoteSuffixPadded.trimStart();
    // These widths are cached for paintOverChildren(), so after a change to statusText or
    // statusIsLocal this method has to run again before the next paint, or the line is centred by
    // the old width.
    statusLineWidth = statusFont.getStringWidthFloat(statusLine);
    statusTextWidth = statusIsLocal ? 0.0f : statusFont.getStringWidthFloat(statusText);
    scrollContent->repaint();
}

// ---- layout ------------------------------------------------------------------------------------------------

MobileLibraryLandingPanel::Grid MobileLibraryLandingPanel::gridFor(int contentWidth, int gridHeight)
{
    // Splits the width into one or two columns, with a margin of 18 at each side and gaps of 8. A
    // content width of 300 leaves 264, which gives two columns of (264 - 8) / 2 = 128; a width of
    // 299 leaves 263 and gives a single column of 263.
    Grid grid;
    const int w = std::max(contentWidth - 36, 0);
    grid.columns = w >= 264 ? 2 : 1;
    grid.columnWidth = (w - 8 * (grid.columns - 1)) / grid.columns;
    // Seven cards fill seven rows in one column, or four rows in two columns with the last place
    // empty.
    grid.rows = grid.columns == 1 ? 7 : 4;
    // The clamp makes any gridHeight acceptable, even zero or less. When the height is too small
    // the rows keep minimumRowHeight and the grid runs past the space given, so the caller has to
    // provide enough height or accept the overrun.
    grid.rowHeight = juce::jlimit(minimumRowHeight, maximumRowHeight, (gridHeight - 8 * (grid.rows - 1)) / grid.rows);
    return grid;
}

int MobileLibraryLandingPanel::contentHeightFor(int contentWidth)
{
    // The number of rows depends on the width alone, so a grid height of 0 is enough to ask for
    // it.
    const int rows = gridFor(contentWidth, 0).rows;
    // The 72 is the top margin of 18 plus the header band of 54, and the last 18 is the bottom
    // margin. Four rows need 72 + 416 + 24 + 18 = 530, seven need 72 + 728 + 48 + 18 = 866. From a
    // height of 530, gridFor() works back to (530 - 36 - 54 - 24) / 4 = 104 per row before its
    // clamp.
    return (int) std::ceil(72.0 + rows * 104.0 + (rows - 1) * 8.0 + 18.0);
}

void MobileLibraryLandingPanel::resized()
{
    // The form is chosen afresh on each call, so a change of cardsMode takes effect only once
    // resized() has run.
    cardViewport.setVisible(cardsMode);
    const int w = getWidth(), h = getHeight();
    if (cardsMode)
    {
        ensureLibraryCardSurfaces();
        cardViewport.setBounds(0, 0, w, h);
        const int visible = cardViewport.getMaximumVisibleWidth();
        // A visible width of zero falls back to the width of the panel, so the content is not laid
        // out for nothing.
        const int contentWidth = visible > 0 ? visible : w;
        // The content is at least as high as the panel, so spare height goes into the rows up to
        // maximumRowHeight. When the cards need more than the panel offers, the content is taller
        // than the viewport and scrolls.
        scrollContent->setSize(contentWidth, std::max(h, contentHeightFor(contentWidth)));
        for (auto* b : {foldersCardButton.get()})
        {
            b->setVisible(false);
            b->setBounds({});
        }
        for (auto* b : {topNowPlayingButton.get(), topQueueButton.get(), topLibraryButton.get(),
                        topPlaylistsButton.get(), topAiButton.get()})
        {
            b->setVisible(false);
            b->setBounds({});
        }
        return;
    }
    for (auto& surface : cardSurfaces)
    {
        surface->setVisible(false);
        surface->setBounds({});
    }
    for (int i = 0; i < cardCount; ++i)
        getCardButton(i).setVisible(false);
    // Hidden separately, because getCardButton() does not include the folders button.
    foldersCardButton->setVisible(false);
    // The icon is set on each layout of the row, so a change of alternateNowPlayingIcon shows
    // after the next resized().
    topNowPlayingButton->setIconFromSvg(
        materialIcon(alternateNowPlayingIcon ? viewCarouselPath : dashboardPath, "#fff"));
    for (auto* b : {topNowPlayingButton.get(), topQueueButton.get(), topLibraryButton.get(), topPlaylistsButton.get()})
        b->setVisible(true);
    topAiButton->setVisible(aiButtonShown);
    juce::FlexBox row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::spaceAround;
    // This list sets the order on screen: now playing, playlists, library, queue, then the
    // assistant if shown. With spaceAround, five buttons of 36 in a width of 300 leave 120 to
    // share, which gives 12 at each end and 24 between neighbours.
    for (auto* b : {topNowPlayingButton.get(), topPlaylistsButton.get(), topLibraryButton.get(), topQueueButton.get()})
        row.items.add(juce::FlexItem(*b).withWidth(36.0f).withHeight(36.0f));
    if (aiButtonShown)
        row.items.add(juce::FlexItem(*topAiButton).withWidth(36.0f).withHeight(36.0f));
    row.performLayout(juce::Rectangle<int>(0, 0, w, h));
}

void MobileLibraryScrollContent::resized()
{
    const int h = getHeight();
    const int height = std::max(h - 36, 0);
    // The band is the header that paintLibraryNavigationContent() draws: 26 for the title, 18 for
    // the subtitle and a gap of 10. Both places have to keep the same total, or the buttons drift
    // away from the painted cards.
    const int band = std::min(height, 54);
    const auto grid = MobileLibraryLandingPanel::gridFor(getWidth(), height - band);
    for (int i = 0; i < MobileLibraryLandingPanel::cardCount; ++i)
    {
        // With two columns of 128 and rows of 104, card 5 falls in column 1 and row 2, so x is 18
        // + 136 = 154 and y is 18 + 54 + 2 * 112 = 296.
        const float x = 18.0f + (float) ((i % grid.columns) * (grid.columnWidth + 8));
        const float y = 18.0f + (float) band + (float) ((i / grid.columns) * (grid.rowHeight + 8));
        if (i < (int) panel.cardSurfaces.size())
        {
            auto& surface = *panel.cardSurfaces[(size_t) i];
            surface.setVisible(true);
            surface.setBounds(juce::roundToInt(x), juce::roundToInt(y), grid.columnWidth, grid.rowHeight);
            surface.toBack();
        }
        auto& button = panel.getCardButton(i);
        // The button sits at the foot of the card, 10 in from the edges and at most 28 high. In a
        // row of 104, b is 84 and bh is 28, so it reaches from 66 to 94 below the top of the card.
        const float b = (float) std::max(grid.rowHeight - 20, 0);
        const float bh = std::min(b, 28.0f);
        button.setVisible(true);
        button.setBounds(juce::roundToInt(x + 10.0f), juce::roundToInt(y + 10.0f + b - bh),
                         juce::roundToInt(std::max((float) grid.columnWidth - 20.0f, 0.0f)), juce::roundToInt(bh));
        // Passing false raises the button without taking the keyboard focus.
        button.toFront(false);
    }
}

// ---- painting -----------------------------------------------------------------------------------------------

void MobileLibraryScrollContent::paintOverChildren(juce::Graphics& g)
{
    // Painted after the children, because the card surfaces are children too and would cover the
    // texts and icons.
    panel.paintLibraryNavigationContent(g, getLocalBounds().toFloat());
}

void MobileLibraryLandingPanel::paintLibraryNavigationContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace TemplateConstantsV2;
    const float w = std::max(area.getWidth() - 36.0f, 0.0f);
    const float h = std::max(area.getHeight() - 36.0f, 0.0f);
    // Each height is taken from what the earlier ones left. In a very low area the title keeps its
    // space longest, and the subtitle, the gap and the grid shrink to zero instead of going
    // negative.
    const float th = std::min(h, 26.0f);
    const float sh = std::min(h - th, 18.0f);
    g.setColour(Text::PRIMARY);
    g.setFont(headerTitleFont);
    g.drawText(headerTitle, juce::Rectangle<float>(18.0f, 18.0f, w, th), juce::Justification::centredLeft, true);
    g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0x94));
    g.setFont(headerSubtitleFont);
    g.drawText(headerSubtitle, juce::Rectangle<float>(18.0f, 18.0f + th, w, sh), juce::Justification::centredLeft,
               true);
    const float r = h - th - sh;
    const float gap = std::min(r, 10.0f);
    // The same width and remaining height as in MobileLibraryScrollContent::resized(), so both
    // calls return the same grid.
    const auto grid = gridFor((int) area.getWidth(), (int) (r - gap));
    for (int i = 0; i < cardCount; ++i)
    {
        const juce::Rectangle<float> card(18.0f + (float) ((i % grid.columns) * (grid.columnWidth + 8)),
                                          18.0f + th + sh + gap + (float) ((i / grid.columns) * (grid.rowHeight + 8)),
                                          (float) grid.columnWidth, (float) grid.rowHeight);
        const auto texts = i < (int) cardStrings.size() ? cardStrings[(size_t) i] : LibraryCardStrings{};
        // A card dims when its button or any component above it is disabled, so disabling the
        // whole panel dims all the cards.
        const bool active = enabledWithParents(&getCardButton(i));
        drawLibraryDestinationCard(g, card, texts.eyebrow, texts.title, texts.subtitle, cardIcons[(size_t) i].get(),
                                   active, i);
    }
}

void MobileLibraryLandingPanel::drawLibraryDestinationCard(juce::Graphics& g, juce::Rectangle<float> area,
                                                           const juce::String& eyebrow, const juce::String& title,
                                                           const juce::String& subtitle, juce::Drawable* icon,
                                                           bool active, int index)
{
    using namespace TemplateConstantsV2;
    // A card of 128 by 104 has 108 by 84 inside its padding. Reserving 31 at the foot for the
    // button leaves th at 53, and the tile on the left becomes 42 wide and 45 high.
    const float iw = std::max(area.getWidth() - 20.0f, 0.0f);
    const float ih = std::max(area.getHeight() - 20.0f, 0.0f);
    const float th = ih - std::min(ih, 31.0f);
    const float aw = std::min(iw, 42.0f);
    const float ah = std::max(th - 8.0f, 0.0f);
    const float tx = area.getX() + 10.0f, ty = area.getY() + 14.0f;
    if (aw > 2.0f && ah > 2.0f && index >= 0 && index < (int) gradientCaches.size())
    {
        const auto c1 = CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8)(active ? 0xa3 : 0x47));
        const auto c2 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8)(active ? 0xc7 : 0x57));
        // Each card has its own cached gradient, which is rebuilt only when the tile moves,
        // changes size or changes colour. The active state is already part of c1 and c2, so
        // enabling or disabling a card renews the gradient as well. A new input to the gradient
        // has to join this comparison, or the old picture stays.
        auto& cache = gradientCaches[(size_t) index];
        if (cache.gradient == nullptr || cache.x != tx || cache.y != ty || cache.width != aw || cache.height != ah
            || cache.first != c1 || cache.second != c2)
        {
            cache.x = tx;
            cache.y = ty;
            cache.width = aw;
            cache.height = ah;
            cache.first = c1;
            cache.second = c2;
            cache.gradient = std::make_unique<juce::ColourGradient>(c1, tx, ty, c2, tx + aw, ty + ah, false);
            ++gradientRebuilds;
        }
        g.setGradientFill(*cache.gradient);
        g.fillRoundedRectangle(tx, ty, aw, ah, std::min({aw / 2.0f, ah / 2.0f, 8.0f}));
        // A faint ellipse lightens the upper right of the tile. At 42 by 45, s is about 5, and the
        // ellipse measures about 32 by 35, starting 14 to the right of the tile's left edge and 3
        // above its top.
        const float s = 0.12f * aw;
        if (aw - 2.0f * s > 1.0f && ah - 2.0f * s > 1.0f)
        {
            g.setColour(Text::PRIMARY.withAlpha((juce::uint8)(active ? 0x29 : 0x14)));
            g.fillEllipse(tx + s + 0.22f * aw, ty + s - 0.18f * ah, aw - 2.0f * s, ah - 2.0f * s);
        }
        if (icon != nullptr)
        {
            // Leaves 24 percent free on each side, so the icon fits into the middle 52 percent of
            // the tile.
            const juce::Rectangle<float> box(tx + 0.24f * aw, ty + 0.24f * ah, aw - 0.48f * aw, ah - 0.48f * ah);
            if (box.getWidth() > 2.0f && box.getHeight() > 2.0f)
                icon->drawWithin(g, box, juce::RectanglePlacement::centred, active ? 0.82f : 0.34f);
        }
    }
    // The gap gives way before the text width can turn negative: with iw at 45, aw is 42, the gap
    // is 3 and the width is 0. With iw at 108 the text gets 108 - 42 - 8 = 58.
    const float gap = std::min(iw - aw, 8.0f);
    const float x = area.getX() + 10.0f + aw + gap;
    const float width = iw - aw - gap;
    const float top = area.getY() + 10.0f;
    const float k = active ? 1.0f : 0.58f;
    // The eyebrow and the title take the rows their fonts need, so that the note below them has
    // room for its two lines.
    const float e = std::min(th, 14.0f);
    // With th at 53, the eyebrow takes 14 and the title 18, which leaves 21 for the subtitle.
    const float t = std::min(th - e, 18.0f);
    // The eyebrow and the note dim with the card, but only as far as they still read on it.
    const auto dimmed = [](float alpha) {
        return Theme::readableOnFill(Text::PRIMARY.withMultipliedAlpha(alpha), juce::Colours::transparentBlack);
    };
    // On an inactive card the two factors multiply to about 0.34 (0.58 * 0.58), which is the
    // strength requested before the readability step adjusts it.
    g.setColour(dimmed(k * 0.58f));
    g.setFont(eyebrowFont);
    g.drawText(eyebrow, juce::Rectangle<float>(x, top, width, e), juce::Justification::centredLeft, true);
    g.setColour(Text::PRIMARY.withMultipliedAlpha(k * 0.95f));
    // A title too wide for the card is set smaller, down to the kit's floor, before it is shortened.
    g.setFont(cardTitleFont.withHeight(
        HorizontalButton::fittingFontSize(title, width, cardTitleFont.getHeight(), cardTitleFont.getStyleFlags())));
    g.drawText(title, juce::Rectangle<float>(x, top + e, width, t), juce::Justification::centredLeft, true);
    g.setColour(dimmed(k * 0.54f));
    TextFit::draw(g, subtitle, juce::Rectangle<float>(x, top + e + t, width, th - e - t), cardSubtitleFont,
                  juce::Justification::centredLeft, 2, this);
}

void MobileLibraryLandingPanel::paintOverChildren(juce::Graphics& g)
{
    // The status line belongs to the button row only; the card grid does not show it, and an empty
    // status draws nothing, not even the icon.
    if (cardsMode || statusText.isEmpty())
        return;
    using namespace TemplateConstantsV2;
    const float w = (float) getWidth(), h = (float) getHeight();
    const float lineHeight = std::min(h, 14.0f);
    const float lineTop = h - lineHeight;
    // Centres the icon and the text as one group, where 13 is the icon's 10 plus a space of 3. For
    // a panel 300 wide and a line of 87, the group starts at 150 - 50 = 100 and the text at 113.
    const float groupLeft = w / 2.0f - (statusLineWidth + 13.0f) / 2.0f;
    if (auto* icon = statusIsLocal ? localStatusIcon.get() : remoteStatusIcon.get())
        icon->drawWithin(g, {groupLeft, lineTop + lineHeight / 2.0f - 5.0f, 10.0f, 10.0f},
                         juce::RectanglePlacement::centred, 0.7f);
    g.setFont(statusFont);
    g.setColour(statusIsLocal ? MobileUI::PINK_GRAD_1 : Text::ACCENT);
    g.drawText(statusText, juce::Rectangle<float>(groupLeft + 13.0f, lineTop, statusLineWidth, lineHeight),
               juce::Justification::centredLeft, true);
    // The suffix starts where the measured status text ends, and its box is limited to the rest of
    // the measured line.
    if (!statusIsLocal && remoteSuffix.isNotEmpty())
    {
        g.setFont(statusSuffixFont);
        g.setColour(Text::ACCENT.withAlpha((juce::uint8) 0xa6));
        g.drawText(remoteSuffix,
                   juce::Rectangle<float>(groupLeft + 13.0f + statusTextWidth, lineTop,
                                          std::max(statusLineWidth - statusTextWidth, 0.0f), lineHeight),
                   juce::Justification::centredLeft, true);
    }
}

// ---- demonstration targets --------------------------------------------------------------------------------------

void MobileLibraryLandingPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    juce::WeakReference<MobileLibraryLandingPanel> weak(this);
    // Builds the action for a target. It holds the panel weakly, so an action kept by the registry
    // after the panel is destroyed does nothing. The owner's callback is called directly and not
    // through the button's onClick, so the fallback for tracks has to be spelled out here.
    auto action = [weak](std::function<void()> MobileLibraryLandingPanel::*callback, bool tracksFallback) {
        return [weak, callback, tracksFallback] {
            auto* live = weak.get();
            if (live == nullptr)
                return;
            if (live->*callback)
                (live->*callback)();
            else if (tracksFallback && live->onLibrary)
                live->onLibrary();
        };
    };
    registerButton(registry, MobileDemoTargetIds::Button::playerNowPlaying, topNowPlayingButton.get(),
                   action(&MobileLibraryLandingPanel::onNowPlaying, false),
                   "Open the current playlist or now-playing view from the mobile player navigation row.");
    // The identifier speaks of adding, but the target is the playlists button and its action opens
    // the playlists.
    registerButton(registry, MobileDemoTargetIds::Button::playerAdd, topPlaylistsButton.get(),
                   action(&MobileLibraryLandingPanel::onPlaylists, false),
                   "Open playlists from the mobile player navigation row.");
    registerButton(registry, MobileDemoTargetIds::Button::playerQueue, topQueueButton.get(),
                   action(&MobileLibraryLandingPanel::onQueue, false),
                   "Open the queue from the mobile player navigation row.");
    registerButton(registry, MobileDemoTargetIds::Button::playerLibrary, topLibraryButton.get(),
                   action(&MobileLibraryLandingPanel::onLibrary, false),
                   "Open the library from the mobile player navigation row.");
    // The one target that passes true: without onTracks it opens the library, just as a click on
    // the tracks card does.
    registerButton(registry, MobileDemoTargetIds::Button::playerTracks, tracksCardButton.get(),
                   action(&MobileLibraryLandingPanel::onTracks, true),
                   "Open the tracks section from the mobile library landing page.");
    registerButton(registry, MobileDemoTargetIds::Button::playerPlaylists, playlistsCardButton.get(),
                   action(&MobileLibraryLandingPanel::onPlaylists, false),
                   "Open playlists from the mobile library landing page.");
    registerButton(registry, MobileDemoTargetIds::Button::playerPlaylistDetail, playlistDetailCardButton.get(),
                   action(&MobileLibraryLandingPanel::onNowPlaying, false),
                   "Open the current playlist detail from the mobile library landing page.");
}
