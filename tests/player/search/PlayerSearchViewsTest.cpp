// The search views: the surface's layout in both modes (card beside or under the list, capped,
// hidden), the scope chips and their notices, the results list's rows, badges, clicks, bar
// artwork and modes, and the desktop page's query, rebuilds, content heights and pending rebuilds.

#include "player/search/AudioSearchComponent.h"
#include "tests/player/ControllerFixture.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Checks the player's search views on two levels: a bare surface or results list fed with the
// hand-made rows built here, and the whole desktop page fed by the controller's history. The
// surface tests set a size, a layout mode or rows and read back bounds, badges and card models
// straight away. The page tests change the history, the query or the language; a new query shows
// in the rows at once, while a history or language change arrives through the message loop. That
// is why the order of changing, pumping and reading matters in them.
std::vector<PlayerSearchResult> searchViewRows(int count, bool hintFirst = false)
{
    std::vector<PlayerSearchResult> rows;
    for (int i = 0; i < count; ++i)
    {
        PlayerSearchResult row;
        row.kind = PlayerSearchResultKind::HistoryTrack;
        row.action = PlayerSearchResultAction::PlayTrack;
        row.sourceLabel = "Recent";
        row.title = "Song " + juce::String(i);
        row.subtitle = "Artist";
        // Only row 0 can become the hint. Its title stays "Song 0", so a row's title still matches
        // its index, which the click test relies on.
        if (hintFirst && i == 0)
        {
            row.isHint = true;
            row.isSelectable = false;
        }
        rows.push_back(row);
    }
    return rows;
}

class SearchViewsTest : public ControllerFixture
{
protected:
    // Hands out bare pointers to the fixture's own controller and playlists, so a page built from
    // them must go before the fixture does.
    PlayerServices services() { return {controller.get(), &playlists}; }
};
} // namespace

TEST_F(SearchViewsTest, SurfacePlacesTheCardBesideOrUnderTheList)
{
    PlayerSearchSurface surface;
    surface.setLayoutMode(PlayerSearchSurface::Desktop);
    struct Case
    {
        int width;
        juce::Rectangle<int> list, card;
    };
    // Inset 18, scope bar 32, gap 12: the list starts at y 62 with 520 px left in 600.
    const Case cases[] = {
        {760, {18, 62, 480, 520}, {510, 62, 232, 118}},
        {756, {18, 62, 478, 520}, {508, 62, 230, 118}},
        {750, {18, 62, 714, 390}, {18, 464, 714, 118}},
        {2000, {18, 62, 1672, 520}, {1702, 62, 280, 118}},
    };
    for (const auto& c : cases)
    {
        // One surface goes through all the widths, so the cases also check the switch from side by
        // side to stacked and back. At 760 the inner width is 724 = 480 + 12 + 232. At 756 it is
        // 720 and the card still stands beside the list; at 750 it is 714 and the card moves
        // below, leaving the list 520 - 12 - 118 = 390 high. At 2000 the card stops at 280 and the
        // list takes 1964 - 12 - 280 = 1672.
        surface.setSize(c.width, 600);
        EXPECT_EQ(surface.getResultsList().getBounds(), c.list) << c.width;
        EXPECT_EQ(surface.getPlaceholderCard().getBounds(), c.card) << c.width;
        EXPECT_TRUE(surface.getPlaceholderCard().isVisible());
    }
    // Still the last case's size: 2000 less two insets of 18.
    EXPECT_EQ(surface.getScopeBar().getBounds(), juce::Rectangle<int>(18, 18, 1964, 32));

    // A plain field, so the new width on the next line is what triggers the layout. Without the
    // card the list takes the whole inner width, 760 - 36 = 724.
    surface.showPlaceholder = false;
    surface.setSize(760, 600);
    EXPECT_EQ(surface.getResultsList().getBounds(), juce::Rectangle<int>(18, 62, 724, 520));
    EXPECT_FALSE(surface.getPlaceholderCard().isVisible());

    // Compact: the card under the list, inset 15, bar 30, gaps 10.
    PlayerSearchSurface compact;
    // No layout mode is set, so compact is the default. The card ends 15 above the bottom: 600 -
    // 15 - 106 = 479. The list starts at 15 + 30 + 10 = 55 and ends 10 above the card, at 469.
    compact.setSize(390, 600);
    EXPECT_EQ(compact.getPlaceholderCard().getBounds(), juce::Rectangle<int>(15, 479, 360, 106));
    EXPECT_EQ(compact.getResultsList().getBounds(), juce::Rectangle<int>(15, 55, 360, 414));
}

TEST_F(SearchViewsTest, ScopeChipsLayOutAndReportOnlyNewScopes)
{
    PlayerSearchScopeBar bar;
    // 318 is exactly four chips of 75 and three gaps of 6, so each chip starts 81 after the one
    // before.
    bar.setSize(318, 30);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(bar.getChip(k).getBounds(), juce::Rectangle<int>(k * 81, 0, 75, 30)) << k;

    // A desktop chip is as wide as its text plus 24, but not under 67.2. The text is measured here
    // because its width depends on the fonts of the machine.
    const auto recentText = juce::Font(12.0f).getStringWidthFloat("Recent") + 24.0f;
    EXPECT_FLOAT_EQ(PlayerSearchScopeBar::getDesktopButtonWidth(PlayerSearchScope::Recent, 32.0f),
                    std::max(67.2f, recentText));

    PlayerSearchSurface surface;
    surface.setSize(390, 600);
    std::vector<std::string> reported;
    // The header title is recorded inside the callback, which shows that the list already carries
    // the new scope when the owner hears of it.
    surface.onScopeChanged = [&](PlayerSearchScope scope) {
        reported.push_back(std::to_string((int) scope) + ":" + surface.getResultsList().getHeaderTitle().toStdString());
    };
    // Setting the state from code selects the chip and the header but is not reported; only a
    // click that changes the scope is.
    surface.setQueryState({PlayerSearchScope::Folders, {}});
    EXPECT_TRUE(surface.getScopeBar().getChip(2).isSelected());
    EXPECT_FALSE(surface.getScopeBar().getChip(0).isSelected());
    EXPECT_EQ(surface.getResultsList().getHeaderTitle(), "Folders");
    EXPECT_TRUE(reported.empty());

    click(surface.getScopeBar().getChip(2));
    EXPECT_TRUE(reported.empty());
    click(surface.getScopeBar().getChip(1));
    EXPECT_EQ(reported, std::vector<std::string>{"1:Playlists"});
    EXPECT_EQ(surface.getQueryState().scope, PlayerSearchScope::Playlists);
}

TEST_F(SearchViewsTest, ResultRowsGrowTheirPanelsAndReportSelectableClicks)
{
    PlayerSearchSurface surface;
    surface.setSize(390, 600);
    auto& list = surface.getResultsList();
    // Three rows, then one: the row surfaces and badges made for the longer list are kept and
    // hidden, not removed, so their number is not the number of results.
    surface.setResults(searchViewRows(3, true));
    surface.setResults(searchViewRows(1));
    ASSERT_EQ(list.getRowSurfaces().size(), 3u);
    ASSERT_EQ(list.getBadges().size(), 3u);
    EXPECT_TRUE(list.getRowSurfaces()[0]->isVisible());
    EXPECT_FALSE(list.getRowSurfaces()[1]->isVisible());
    EXPECT_FALSE(list.getBadges()[2]->isVisible());
    EXPECT_EQ(list.getBadges()[0]->getButtonText(), "Recent");

    // Back to three rows, so the hidden surfaces and badges are used again with new contents.
    surface.setResults(searchViewRows(3, true));
    std::vector<int> chosen;
    surface.onResultSelected = [&](const PlayerSearchResult& row, int index) {
        chosen.push_back(index);
        EXPECT_EQ(row.title, "Song " + juce::String(index));
    };
    // Calls the list's mouse handler directly with a point in the list's own coordinates, so the
    // list has to find the row from its row bounds.
    const auto clickAt = [&](float y) { list.mouseUp(mouseAt(list, {20.0f, y})); };
    const auto& rows = list.getRowBounds();
    clickAt(rows[0].getCentreY());       // the hint row
    clickAt(rows[1].getBottom() + 2.0f); // between rows
    clickAt(rows[2].getCentreY());
    // The reported index counts the hint row as well: the last of three rows is 2, although only
    // two can be selected.
    EXPECT_EQ(chosen, std::vector<int>{2});

    // Compact rows 58 high, 7 apart, under a 34-px header and an 8-px gap; the badge 74 wide.
    EXPECT_EQ(rows[1], juce::Rectangle<float>(0.0f, 107.0f, 360.0f, 58.0f));
    // The badge sits 9 in from the row's right edge and 9 below its top, 107 + 9 = 116.
    EXPECT_EQ(list.getBadges()[1]->getBounds(), juce::Rectangle<int>(360 - 9 - 74, 116, 74, 22));
    EXPECT_TRUE(list.getCardModels()[0].dimmed);
    EXPECT_FLOAT_EQ(list.getCardModels()[1].artworkSize, 38.0f);

    // The mode changes while the size stays the same, so the switch itself must lay out the rows
    // and restyle the badges that already exist.
    surface.setLayoutMode(PlayerSearchSurface::Desktop);
    EXPECT_FLOAT_EQ(list.getBadges()[0]->getFontSize(), 10.0f);
    EXPECT_EQ(list.getBadges()[0]->getWidth(), 82);
    EXPECT_FLOAT_EQ(list.getCardModels()[1].artworkSize, 40.0f);
    // Equal to the desktop badge's width, which keeps the eyebrow text clear of the badge.
    EXPECT_FLOAT_EQ(list.getCardModels()[1].eyebrowTrailingInset, 82.0f);
    EXPECT_FLOAT_EQ(list.getRowBounds()[0].getHeight(), 62.0f);

    // A list 40 px high: the header, a gap of 6, a first row of height 0.
    PlayerSearchResultsList shortList;
    // The rows are set before the size, because it is the resize that lays them out. The header
    // and gap use up 34 + 6 = 40, and the height left for a row stops at zero instead of going
    // negative.
    shortList.results = searchViewRows(2);
    shortList.setSize(300, 40);
    EXPECT_FLOAT_EQ(shortList.getRowBounds()[0].getY(), 40.0f);
    EXPECT_FLOAT_EQ(shortList.getRowBounds()[0].getHeight(), 0.0f);
}

TEST_F(SearchViewsTest, RowArtworkRepeatsEverySixRows)
{
    // Collects the four bar heights of one row, counted from 1, so that whole patterns can be
    // compared.
    const auto bars = [](int row) {
        std::vector<float> heights;
        for (int k = 1; k <= 4; ++k)
            heights.push_back(PlayerSearchResultsList::barFraction(row, k));
        return heights;
    };
    EXPECT_EQ(bars(0), bars(6));
    // Compares each pair among the first six rows, 15 in all, so no pattern comes back early.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_NE(bars(a), bars(b)) << a << " " << b;

    // The hint row's artwork is drawn dimmed: fainter than a normal row's.
    const auto corner = [](bool dimmed) {
        // Both images draw row 0, so the dimming is the one difference between the two pixels.
        // Only their order is checked, not exact alpha values.
        const auto image = paintInto(40, 40, [dimmed](juce::Graphics& g) {
            PlayerSearchResultsList::paintBarArtwork(g, {0, 0, 40, 40}, 0, dimmed);
        });
        return image.getPixelAt(20, 4).getAlpha();
    };
    EXPECT_LT(corner(true), corner(false));
}

TEST_F(SearchViewsTest, PageFollowsItsQueryAndThePlayer)
{
    controller->setHistory({track("Rock One"), track("Jazz Two")});
    AudioSearchComponent page(services());
    page.setSize(760, 600);
    auto& list = page.getSurface().getResultsList();
    EXPECT_EQ(list.results.size(), 2u);

    // The query is trimmed before it is stored and matches without regard to case. The rows are
    // read without pumping, so this rebuild must happen inside the call.
    page.setSearchQuery("  rock ");
    EXPECT_EQ(page.getQueryState().query, "rock");
    ASSERT_EQ(list.results.size(), 1u);
    EXPECT_EQ(list.results[0].title, "Rock One");

    // An equal query does not rebuild: a history change shows only once its posted rebuild runs.
    controller->setHistory({track("Rock One"), track("Rock Three")});
    page.setSearchQuery("rock");
    EXPECT_EQ(list.results.size(), 1u);
    pumpFor(50);
    EXPECT_EQ(list.results.size(), 2u);

    page.setSearchQuery("");
    EXPECT_EQ(list.results.size(), 2u);

    // The scope's chip rebuilds for the new scope and tells the owner afterwards.
    std::vector<int> scopes;
    page.onScopeChanged = [&](PlayerSearchScope scope) {
        scopes.push_back((int) scope);
        // Read inside the callback: the rows must already belong to the new scope, whose list
        // starts with a hint.
        EXPECT_TRUE(page.getSurface().getResultsList().results[0].isHint);
    };
    click(page.getSurface().getScopeBar().getChip(1));
    EXPECT_EQ(scopes, std::vector<int>{1});
}

TEST_F(SearchViewsTest, ContentHeightCountsTheCardWhereItStands)
{
    struct Case
    {
        int rows;
        float surfaceWidth;
        int expected;
    };
    const Case cases[] = {
        {1, 760.0f, 198},  // max(108, 118) + 80
        {0, 760.0f, 198},  // no rows counts as one
        {12, 760.0f, 958}, // 878 + 80
        {12, 740.0f, 958 + 12 + 118},
        {1, 740.0f, 108 + 80 + 12 + 118},
    };
    // The 80 is everything around the list: insets 18 + 18, bar 32 and gap 12. One row needs 108
    // and each further row 70 more, so twelve need 108 + 11 * 70 = 878. A card beside the list
    // only sets a minimum of 118; a stacked one adds 12 + 118, so one row at 740 gives 108 + 80 +
    // 130 = 318.
    for (const auto& c : cases)
        EXPECT_EQ(AudioSearchComponent::contentHeightFor(c.rows, true, c.surfaceWidth), c.expected)
            << c.rows << " at " << c.surfaceWidth;
    // With no card its minimum of 118 falls away too: 108 + 80.
    EXPECT_EQ(AudioSearchComponent::contentHeightFor(1, false, 760.0f), 188);

    std::vector<PlayerController::Track> history;
    for (int i = 0; i < 12; ++i)
        history.push_back(track("Song " + juce::String(i)));
    controller->setHistory(history);
    AudioSearchComponent page(services());
    page.setSize(800, 600);
    EXPECT_EQ(page.getSurface().getHeight(), 958);
    EXPECT_TRUE(page.getViewport().canScrollVertically());

    // Narrow: the stacked card is counted, so the last row stays reachable above it.
    page.setSize(600, 600);
    auto& surface = page.getSurface();
    const auto lastRow = surface.getResultsList().getRowBounds().back();
    // A last row at its full height shows that the page's height sum and the surface's layout
    // agree. If the sum were too small, the rows at the end would be squeezed.
    EXPECT_FLOAT_EQ(lastRow.getHeight(), 62.0f);
    EXPECT_LE(surface.getResultsList().getY() + (int) lastRow.getBottom(), surface.getPlaceholderCard().getY());
}

TEST_F(SearchViewsTest, PendingRebuildsDoNothingOnceThePageIsGone)
{
    // Held by pointer so that the page can be destroyed in the middle of the test, with rebuilds
    // still waiting in the message queue.
    auto page = std::make_unique<AudioSearchComponent>(services());
    for (int i = 0; i < 5; ++i)
        controller->setHistory({track("Song " + juce::String(i))});
    std::thread other([&] { page->setSearchQuery("song"); });
    // The join must come before the reset: the other thread uses the page until its call returns.
    other.join();
    page.reset();
    pumpFor(50); // the posted calls find no page
    // There is nothing left to compare; getting here without a crash is the result.
    SUCCEED();
}

TEST_F(SearchViewsTest, ALanguageChangeRebuildsTheRowsWithTheHeader)
{
    AudioSearchComponent page(services());
    page.setSize(760, 600);
    auto& list = page.getSurface().getResultsList();
    ASSERT_EQ(list.results.size(), 1u);
    EXPECT_EQ(list.results[0].title, "Search imported songs");
    EXPECT_EQ(list.getHeaderTitle(), "Songs");

    // The rebuild that follows a language change is posted, so the rows and header are read only
    // after pumping.
    LocaleManager::getInstance().initialize("de");
    pumpFor(50);
    EXPECT_EQ(list.getHeaderTitle(), LocaleManager::getInstance().getString("dsppage_search_chip_songs"));
    EXPECT_EQ(list.results[0].title, LocaleManager::getInstance().getString("dsppage_search_imported_songs"));
    // Guards the comparison above: if the lookup gave the English text for German too, rows that
    // were not rebuilt would pass it.
    EXPECT_NE(list.results[0].title, "Search imported songs");
    EXPECT_EQ(list.getBadges()[0]->getButtonText(),
              LocaleManager::getInstance().getString("dsppage_search_badge_local"));
    // The locale manager is shared by the whole program, so later tests need English back. The
    // page is still alive and gets this change as well.
    LocaleManager::getInstance().initialize("en");
    pumpFor(20);
}

TEST_F(SearchViewsTest, TheLocalSongsHintFitsItsPhoneRowInEveryLanguage)
{
    // The songs hint in the phone's 390-px search surface: its badge, title and subtitle are whole, the title
    // and subtitle drawn no smaller than their floors.
    const char* const languages[] = {"en", "ru", "jp", "pt", "de", "es", "fr"};
    const char* const titles[][2] = {{"dsppage_search_imported_songs", "dsppage_search_filename_title_artist_hint"},
                                     {"dsppage_search_no_local_songs", "dsppage_search_try_title_artist_filename"}};
    auto& locale = LocaleManager::getInstance();
    for (const auto* language : languages)
    {
        locale.initialize(language);
        for (const auto& keys : titles)
        {
            SCOPED_TRACE(juce::String(language) + " " + keys[0]);
            PlayerSearchSurface surface;
            surface.setSize(390, 600);
            auto& list = surface.getResultsList();
            // Starts from a hint row so that the card is laid out as a hint, then replaces its
            // three texts with the translated ones.
            auto rows = searchViewRows(1, true);
            rows[0].sourceLabel = locale.getString("dsppage_search_badge_local");
            rows[0].title = locale.getString(keys[0]);
            rows[0].subtitle = locale.getString(keys[1]);
            surface.setResults(rows);
            ASSERT_EQ(list.getBadges().size(), 1u);
            const auto& badge = *list.getBadges()[0];
            EXPECT_LE(juce::Font(badge.getFontSize(), juce::Font::bold).getStringWidthFloat(badge.getButtonText()),
                      badge.getTextRoom());

            const auto& model = list.getCardModels()[0];
            // Uses the card's own layout function with the model the list built, so the widths
            // below are those of the real row.
            const auto l = PlayerHomeCard::layout(list.getRowBounds()[0], model);
            // The fitted size stops at a floor, so a text that is still too long there comes back
            // too wide. That is why the width is measured again.
            const float title = HorizontalButton::fittingFontSize(model.title, l.title.getWidth(), 16.0f);
            EXPECT_LE(juce::Font(title, juce::Font::bold).getStringWidthFloat(model.title), l.title.getWidth());
            const float subtitle =
                HorizontalButton::fittingFontSize(model.subtitle, l.subtitle.getWidth(), 14.0f, juce::Font::plain);
            EXPECT_LE(juce::Font(subtitle).getStringWidthFloat(model.subtitle), l.subtitle.getWidth());
            // The title's column must end where the badge begins, or a long title would run under
            // it.
            EXPECT_LE(l.title.getRight(), (float) badge.getX());
        }
    }
    locale.initialize("en");
}
