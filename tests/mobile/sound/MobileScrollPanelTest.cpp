// The Sound page host on the real processor with its own placeholder pages: the nine cards and
// their insets, module and essentials sheets and what the page reports say while they are up,
// the Library sheet and the profile slots, the owner's guest, the player hooks, the state targets
// and the player processor it claims.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "chrome/MobileCarouselPanel.h"
#include "mobile/library/LibraryPanel.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileProfilesPage.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Gives the tests a host built on a real processor and a log of its page reports. Members are
// destroyed in reverse order of declaration, so the JUCE initialiser comes first and outlives the
// rest, and the processor is declared before the host that refers to it.
struct SoundHost : ::testing::Test
{
    SoundHost()
    {
        // English is loaded before the host is built, so texts the host reads while it is being
        // constructed are already there.
        LocaleManager::getInstance().initialize("en");
        host = std::make_unique<MobileScrollPanel>(processor);
        host->setBounds(0, 0, 390, 760);
        // Installed after construction and the first layout, so both logs start with what the test
        // itself causes. The two vectors grow together: entry n of the second says whether the
        // sheet was open at the moment of report n, which a check made after the call could not
        // tell.
        host->onPageChanged = [this](int page) {
            reports.push_back(page);
            sheetOpenAtReport.push_back(host->getSheetHost().isSheetOpen());
        };
    }

    ~SoundHost() override
    {
        // The host goes first, while the processor and the logs its callback writes to still
        // exist. The short pump then lets messages still queued run before JUCE shuts down. In a
        // test that has already reset the host this reset does nothing.
        host.reset();
        pumpFor(10);
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    std::unique_ptr<MobileScrollPanel> host;
    std::vector<int> reports;
    std::vector<bool> sheetOpenAtReport;
};
} // namespace

TEST_F(SoundHost, NineCardsWithTheirInsets)
{
    auto& carousel = host->getCarousel();
    ASSERT_EQ(carousel.getNumCards(), MobileScrollPanel::pageCount);
    EXPECT_EQ(carousel.getCurrentPage(), 0);
    EXPECT_EQ(host->getPageComponent(1), nullptr); // the library screen comes from the owner
    // These pages sit 15 pixels inside their card: the position is (15, 15), and the width is the
    // card's less 30, 15 for the left and 15 for the right.
    for (int page : {0, 2, 5, 7, 8})
    {
        auto* content = host->getPageComponent(page);
        ASSERT_NE(content, nullptr) << page;
        EXPECT_EQ(content->getPosition(), juce::Point<int>(15, 15)) << page;
        EXPECT_EQ(content->getWidth(), carousel.getCard(page)->getWidth() - 30) << page;
    }
    // These three pages start at the card's own corner, without the 15 pixel inset of the others.
    for (int page : {3, 4, 6})
    {
        auto* content = host->getPageComponent(page);
        ASSERT_NE(content, nullptr) << page;
        EXPECT_EQ(content->getPosition(), juce::Point<int>()) << page;
    }
    EXPECT_FALSE(host->getSheetHost().isVisible());
    EXPECT_FALSE(host->getLibrarySheet().isVisible());
    // -1 stands for no page in the sheet, so it cannot be mistaken for page 0.
    EXPECT_EQ(host->getSheetPageIndex(), -1);
}

// Follows one page from its card into the sheet and back. The module number is not the page
// number: module 2 shows page 5 and module 3 shows page 6, an offset of three.
TEST_F(SoundHost, ModuleSheetsLendTheirPageAndTheFirstPagesDropThem)
{
    // Taken before the sheet opens, because the host answers null for a page that is lent out. The
    // pointer is needed again at the end, to show that the same component came back and not a new
    // one.
    auto* drivePage = host->getPageComponent(5);
    host->openModuleSheet(2, false);
    EXPECT_TRUE(host->getSheetHost().isSheetOpen());
    EXPECT_EQ(host->getSheetHost().getGuest(), drivePage);
    EXPECT_EQ(host->getPageComponent(5), nullptr);
    EXPECT_EQ(host->getSheetPageIndex(), 5);
    EXPECT_EQ(reports.back(), 5);
    EXPECT_EQ(host->getSoundPageTitle(5), LocaleManager::getInstance().getString("mobileadaptdrive_title"));
    // The drive page has a title while page 2 gives an empty one, so a caller must be ready for a
    // page without a title.
    EXPECT_TRUE(host->getSoundPageTitle(2).isEmpty());

    // Opening it again changes nothing; among the Sound pages the sheet stays.
    reports.clear();
    host->openModuleSheet(2, true);
    EXPECT_TRUE(reports.empty());
    host->getCarousel().goToPage(4, false);
    EXPECT_TRUE(host->getSheetHost().isSheetOpen());

    // Pages 0 to 2 drop it at once, before the page is reported, and the page goes home.
    host->getCarousel().goToPage(1, false);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1);
    // Reads the value stored inside the callback. A sheet closed just after the report would pass
    // a plain isSheetOpen() check here, but it would leave true in this log.
    EXPECT_FALSE(sheetOpenAtReport.back());
    EXPECT_EQ(host->getPageComponent(5), drivePage);
    EXPECT_EQ(host->getSheetPageIndex(), -1);

    // The response graph has no height function: the content is the viewport's height.
    host->openModuleSheet(3, false);
    EXPECT_EQ(host->getSheetPageIndex(), 6);
    // 0 and 6 lie just outside the module numbers the tests open, 1 to 5. The log is cleared for
    // each of them, so a report from one cannot hide behind the other.
    for (int outside : {0, 6})
    {
        reports.clear();
        host->openModuleSheet(outside, false);
        EXPECT_TRUE(reports.empty()) << outside;
    }
}

// The carousel stands on page 4 and the essentials sheet shows page 3, two different numbers, so
// the report after a language change tells which of them the host used: 3 while the sheet is up, 4
// once it is closed.
TEST_F(SoundHost, ALanguageChangeReportsTheSheetPageWhileTheEssentialsPanelIsUp)
{
    host->getCarousel().goToPage(4, false);
    host->openMainPanelSheet(false);
    EXPECT_EQ(host->getSheetPageIndex(), 3);
    EXPECT_EQ(host->getSoundPageTitle(3),
              LocaleManager::getInstance().getString("mobile_module_hearing_essentials_title"));
    reports.clear();
    LocaleManager::getInstance().loadLocale("de");
    // The loop runs before the check, so the test holds whether the change is told within
    // loadLocale() or by a posted message.
    pumpFor(20);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 3);

    host->closeGuestSheet(host->getPageSet().getMainPanel(), false);
    // Page 3 has two titles, one as an open sheet and another as a carousel page. German is still
    // loaded here, so both sides of the comparison are German texts.
    EXPECT_EQ(host->getSoundPageTitle(3), LocaleManager::getInstance().getString("mobiledsp_top_personalized"));
    reports.clear();
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 4);
    EXPECT_FALSE(host->getPageSet().getMainPanel()->isVisible()); // parked again
    EXPECT_EQ(host->getPageSet().getMainPanel()->getParentComponent(), host.get());
}

// The two callbacks number their actions differently: 3 is the queue as a listening action but
// playlist detail as a search hit, and 4 is the landing in one and the library in the other.
// Listening actions leave the carousel on page 0 and ask the owner for its tab, while search hits
// move the carousel to page 1.
TEST_F(SoundHost, ListeningActionsAskForTheLibraryTabSearchHitsMoveTheCarousel)
{
    using SubView = MobilePlayerContentView::SubView;
    int tabRequests = 0;
    std::vector<bool> landing;
    host->onLibraryTabRequested = [&] { ++tabRequests; };
    // A local of the test, so it is destroyed before the fixture's host. That is why it is taken
    // away from the host again at the end of the test.
    MobilePlayerContentView screen(processor.models());
    host->setPlayerLibraryContentView(&screen);
    EXPECT_EQ(host->getPageComponent(1), &screen);
    host->setPlayerLibraryLandingVisibilityCallback([&](bool onLanding) { landing.push_back(onLanding); });
    EXPECT_EQ(landing, std::vector<bool>{true}) << "told the current state at once";

    auto& pages = host->getPageSet();
    const struct
    {
        int action;
        SubView shown;
    } listening[] = {{2, SubView::PlaylistDetail}, {3, SubView::Queue}, {4, SubView::Landing}};
    // The landing comes last on purpose: the earlier two actions leave it, so the log must hold a
    // false somewhere and a true at its end.
    for (const auto& c : listening)
    {
        pages.onListeningAction(c.action, {});
        EXPECT_EQ(screen.getCurrentSubView(), c.shown) << c.action;
    }
    EXPECT_EQ(tabRequests, 3);
    EXPECT_EQ(landing.back(), true);
    EXPECT_NE(std::find(landing.begin(), landing.end(), false), landing.end()) << "away from the landing was told";
    EXPECT_EQ(host->getCarousel().getCurrentPage(), 0);

    const struct
    {
        int action;
        SubView shown;
    } hits[] = {{3, SubView::PlaylistDetail}, {4, SubView::Library}, {5, SubView::Queue}};
    for (const auto& c : hits)
    {
        // Back to page 3 before each hit, so that page 1 is reached by this hit and is not left
        // over from the one before.
        host->getCarousel().goToPage(3, false);
        pages.onSearchHit(c.action, {}, {}, -1);
        EXPECT_EQ(host->getCarousel().getCurrentPage(), 1) << c.action;
        EXPECT_EQ(screen.getCurrentSubView(), c.shown) << c.action;
    }
    // Still the three requests of the listening actions: the search hits added none.
    EXPECT_EQ(tabRequests, 3);

    // A file that is not there is not played; an unknown action does nothing.
    pages.onListeningAction(1, home.home.getChildFile("missing.wav"));
    pages.onSearchHit(9, {}, {}, -1);
    EXPECT_EQ(tabRequests, 3);

    host->setPlayerLibraryContentView(nullptr);
    EXPECT_FALSE((bool) screen.onSubViewChanged) << "the screen no longer reports to the host";
}

// Covers how a search hit finds its playlist, what the player then records, and that a hit which
// finds nothing leaves player, screen and carousel as they were.
TEST_F(SoundHost, SearchActionTwoLoadsThePlaylistItNames)
{
    using SubView = MobilePlayerContentView::SubView;
    MobilePlayerContentView screen(processor.models());
    host->setPlayerLibraryContentView(&screen);
    auto& manager = PlaylistManager::getInstance();
    auto song = home.home.getChildFile("song.wav");
    // The content is no audio, yet the track counts as playable: the cases below expect one track
    // and selection 0 for this playlist. The file has to exist, not to decode.
    song.replaceWithText("not really audio");
    const auto empty = manager.createPlaylist("Nothing playable");
    ASSERT_TRUE(empty.has_value());
    const auto emptyId = empty->id;
    const auto full = manager.createPlaylistWithTracks("One song", {PlaylistItem::stored(song, "Song", "Band")});
    ASSERT_TRUE(full.has_value());
    const auto fullId = full->id;
    manager.loadPlaylistList();
    // The index is looked up in the manager's own list because the list's order is not something
    // the test sets. It stays -1 if the playlist is not listed, and the assertion then stops the
    // test before a wrong index is used.
    int fullIndex = -1;
    const auto listed = manager.getPlaylists();
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].id == fullId)
            fullIndex = static_cast<int>(i);
    ASSERT_GE(fullIndex, 0);

    // By identifier, by index when no identifier is given; a playlist without a playable track
    // is still recorded, with no selection.
    struct Case
    {
        juce::String id;
        int index;
        juce::String loaded;
        int selection;
        size_t tracks;
    };
    auto& pages = host->getPageSet();
    auto& player = PlayerController::getInstance();
    for (const auto& c :
         {Case{emptyId, -1, emptyId, -1, 0}, Case{{}, fullIndex, fullId, 0, 1}, Case{fullId, -1, fullId, 0, 1}})
    {
        SCOPED_TRACE(c.loaded);
        // The last two cases load the same playlist, once by index and once by identifier. Without
        // clearing the session the third would pass on what the second had left behind.
        player.clearLoadedPlaylistSession();
        screen.showLanding();
        host->getCarousel().goToPage(3, false);
        pages.onSearchHit(2, {}, c.id, c.index);
        EXPECT_EQ(player.getLoadedPlaylistId(), c.loaded);
        EXPECT_EQ(player.getLoadedPlaylistSelectionIndex(), c.selection);
        EXPECT_EQ(player.getLoadedPlaylistTracks().size(), c.tracks);
        EXPECT_EQ(screen.getCurrentSubView(), SubView::PlaylistDetail);
        EXPECT_EQ(host->getCarousel().getCurrentPage(), 1);
    }

    // A playlist that is not known changes nothing.
    player.clearLoadedPlaylistSession();
    screen.showLanding();
    host->getCarousel().goToPage(3, false);
    pages.onSearchHit(2, {}, "no-such-id", -1);
    // With no identifier given the index decides, and 999 lies far beyond the few playlists that
    // exist here.
    pages.onSearchHit(2, {}, {}, 999);
    EXPECT_EQ(player.getLoadedPlaylistId(), "");
    EXPECT_EQ(screen.getCurrentSubView(), SubView::Landing);
    EXPECT_EQ(host->getCarousel().getCurrentPage(), 3);
    // The manager is one instance for the whole process and outlives this fixture, so the test
    // takes its two playlists out again.
    manager.deletePlaylist(emptyId);
    manager.deletePlaylist(fullId);
}

// The owner's close callback has to run once for each time its guest is opened, whether another
// guest, a close call or the host's destruction ends it. The guest is declared before these calls
// and is still alive when the host is reset.
TEST_F(SoundHost, TheOwnersGuestIsReleasedOnceAlsoOnDestruction)
{
    juce::Component guest;
    int closed = 0;
    int asked = 0;
    host->openOwnerGuest(
        &guest, true, false, [&] { ++closed; }, [&](const juce::MouseEvent&) { return ++asked < 0; });
    EXPECT_EQ(host->getSheetHost().getGuest(), &guest);
    EXPECT_EQ(host->getSheetPageIndex(), 3) << "shown like a page";
    ASSERT_TRUE((bool) host->getSheetHost().canStartDismissDrag) << "the owner's drag filter decides";
    host->openModuleSheet(1, false); // another guest pushes it out at once
    EXPECT_EQ(closed, 1);
    // While page 4 is lent to the sheet its component reads null, so the current guest, the module
    // page, is what gets closed. The owner's guest had left before that, and its callback must not
    // run a second time.
    host->closeGuestSheet(host->getPageComponent(4) == nullptr ? host->getSheetHost().getGuest() : nullptr, false);
    EXPECT_EQ(closed, 1);

    host->openOwnerGuest(&guest, false, false, [&] { ++closed; });
    // The second opening is ended by destruction, which brings the count from 1 to 2. The reset
    // happens inside the test, while the counter the callback refers to still exists.
    host.reset();
    EXPECT_EQ(closed, 2);
}

TEST_F(SoundHost, TheLibrarySheetAndTheProfileSlots)
{
    ASSERT_NE(host->getProfilesPage(), nullptr);
    ASSERT_EQ(host->getLibrarySheet().getPages().size(), 2u);
    // A slot number that is too high is pulled back to the last slot: 5 is read back as 1.
    host->showProfilePopupForSlot(5);
    EXPECT_TRUE(host->getSheetHost().isSheetOpen());
    EXPECT_EQ(host->getSheetHost().getGuest(), &host->getLibrarySheet());
    EXPECT_EQ(host->getLibrarySheet().getCurrentPageId(), "profiles");
    EXPECT_EQ(host->getProfilesPage()->getCurrentSlot(), 1);
    host->showProfilePopupForSlot(0); // re-targets the open page
    EXPECT_EQ(host->getProfilesPage()->getCurrentSlot(), 0);

    host->openLibrarySheet("presets", false); // only switches the tab
    EXPECT_EQ(host->getLibrarySheet().getCurrentPageId(), "presets");
    // An unknown page id is ignored, so the sheet keeps the tab it was showing.
    host->openLibrarySheet("nothing", false);
    EXPECT_EQ(host->getLibrarySheet().getCurrentPageId(), "presets");

    // The close callback slides the sheet out only while the Library sheet is its guest.
    host->openModuleSheet(4, false);
    host->getLibrarySheet().onCloseRequested();
    EXPECT_TRUE(host->getSheetHost().isSheetOpen());
    EXPECT_FALSE(host->getLibrarySheet().isVisible());
}

TEST_F(SoundHost, StateTargetsOpenAndCloseTheSheets)
{
    TargetRegistry registry(&processor.models().parameters);
    host->registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;

    // The target accepts true and yet opens nothing, since the value does not say which module is
    // meant. It is useful for closing, as the false further down shows.
    EXPECT_TRUE(registry.setValue(Ids::State::moduleSheetOpen, true));
    EXPECT_FALSE(host->getSheetHost().isSheetOpen());
    // Spaces around the page id are trimmed, and the id is read back without them.
    EXPECT_TRUE(registry.setValue(Ids::State::librarySheetPage, "  profiles "));
    EXPECT_EQ(registry.getValue(Ids::State::librarySheetPage).toString(), "profiles");
    EXPECT_EQ((int) registry.getValue(Ids::State::profilePopupSlot), 0);
    EXPECT_TRUE(registry.setValue(Ids::State::profilePopupSlot, 5));
    EXPECT_EQ((int) registry.getValue(Ids::State::profilePopupSlot), 1);
    EXPECT_TRUE(registry.setValue(Ids::State::librarySheetPage, ""));
    EXPECT_FALSE(host->getSheetHost().isSheetOpen());

    host->openModuleSheet(2, false);
    EXPECT_TRUE(registry.setValue(Ids::State::librarySheetPage, ""));
    EXPECT_TRUE(registry.setValue(Ids::State::profilePopupSlot, -1));
    EXPECT_TRUE(host->getSheetHost().isSheetOpen()); // neither closes a module sheet
    // The slot target reads -1 when the profile page is not up, which here is while a module sheet
    // is open.
    EXPECT_EQ((int) registry.getValue(Ids::State::profilePopupSlot), -1);
    EXPECT_TRUE(registry.setValue(Ids::State::moduleSheetOpen, false));
    EXPECT_FALSE(host->getSheetHost().isSheetOpen());

    EXPECT_TRUE(registry.setValue(Ids::State::essentialsSheetOpen, true));
    EXPECT_EQ(host->getCarousel().getCurrentPage(), 3);
    EXPECT_EQ((int) registry.getValue(Ids::State::essentialsSheetOpen), 1);
    // No message loop has run since the target was set, so the sheet is fully out within the call.
    EXPECT_EQ(host->getSheetHost().getProgress(), 1.0f);
}

TEST_F(SoundHost, TheClaimedPlayerProcessorIsReleased)
{
    auto& player = PlayerController::getInstance();
    ASSERT_NE(host->getClaimedPlayerProcessor(), nullptr);
    EXPECT_EQ(player.getCurrentAudioProcessor(), host->getClaimedPlayerProcessor());
    host.reset();
    // The host is gone and can no longer be asked for the processor it claimed, so the check is
    // made against the processor's own music player.
    EXPECT_NE(player.getCurrentAudioProcessor(), processor.getMusicPlayer());
}

TEST_F(SoundHost, ExpandingThePlayerStopsSwipingAndDropsTheSheet)
{
    host->openModuleSheet(5, true);
    host->setPlayerExpanded(true);
    EXPECT_TRUE(host->isPlayerExpanded());
    // No messages are pumped after expanding, so the sheet is dropped within the call and its
    // progress is already 0. Page 8, which module 5 had borrowed, is back in its card as well.
    EXPECT_FALSE(host->getSheetHost().isSheetOpen());
    EXPECT_EQ(host->getSheetHost().getProgress(), 0.0f);
    EXPECT_NE(host->getPageComponent(8), nullptr);
}
