// The phone-style root panel with the product's Sound page host and pages: its start, the active device,
// the player expansion with a remembered module sheet, tab values outside the four, the drawer's
// shift of the stage, the listening-setup summary from the window's device, the audio-devices
// sheet and the drawer over it, the assistant sheet's drag filter, requests by panel id and mood
// slots, and a teardown in which no child reaches the panel.

#include "mobile/MobilePanel.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePreviewContent.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "chrome/MobileCarouselPanel.h"
#include "chrome/MobileDspTopPanel.h"
#include "chrome/MobileHeroPanel.h"
#include "chrome/MobileStagePanel.h"
#include "mobile/library/LibraryPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/DspPageSearch.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobileProfilesPage.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "processor/player/PlayerController.h"
#include "player/home/DspPagePlayerHome.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "common/PathConstants.h"
#include "net/ClientDeviceId.h"
#include "onboarding/SilentAudioDeviceType.h"
#include "onboarding/StandaloneWindowLink.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "assistant/panel/AIChatPanel.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"
#include "tests/ui/KitTestSupport.h"
#include "chrome/MobileClock.h"
#include "chrome/MobileHearingContentView.h"
#include "mobile/sync/SyncPanel.h"
#include "mobile/sound/MobileDspFilterGraphPanel.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/mobile/MobileLibraryView.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "player/mobile/MobileQueueView.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "player/mobile/MobilePlaylistView.h"
#include "ui/theme/ColorPanel.h"
#include "common/MobileDemoTargetIds.h"
#include "common/OutputVolumeHook.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "services/presets/MoodSlotCache.h"
#include "tests/support/LocalHttpServer.h"

using namespace tessaly::test;

namespace
{
/** The test's standalone window: the silent device type at 48 kHz and 512 samples. */
struct SilentWindowLink : StandaloneWindowLink
{
    explicit SilentWindowLink(bool withDevice = true)
    {
        if (!withDevice)
            return;
        SilentAudioDeviceType::installInto(manager);
        auto setup = manager.getAudioDeviceSetup();
        setup.sampleRate = 48000.0;
        setup.bufferSize = 512;
        manager.setAudioDeviceSetup(setup, true);
    }
    void addMuteInputListener(MuteInputListener*) override {}
    void removeMuteInputListener(MuteInputListener*) override {}
    bool isInputMuted() const override { return muted; }
    void setInputMuted(bool value) override { muted = value; }
    juce::AudioDeviceManager& getAudioDeviceManager() override { return manager; }
    void showAudioSettings(juce::Component&, juce::Component::SafePointer<juce::DialogWindow>&) override {}
    void closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>&) override {}
    void registerAudioSettingsTargets(TargetRegistry&, juce::DialogWindow*, const juce::StringArray&) override {}
    juce::AudioDeviceManager manager;
    bool muted = false;
};

struct MobilePanelTest : ShellRig
{
    ~MobilePanelTest() override { panel.reset(); }
    MobilePanel& build()
    {
        panel.reset();
        panel = std::make_unique<MobilePanel>(processor);
        panel->setBounds(0, 0, 390, 844);
        host = panel->getScrollPanel();
        return *panel;
    }
    bool expandedProperty() { return (bool) mainTree().state.getProperty("player_expanded", false); }
    int carouselPage() const { return host->getCarousel().getCurrentPage(); }
    bool sheetOpen() const { return host->getSheetHost().isSheetOpen(); }
    int sheetPage() const { return host->getSheetPageIndex(); }
    juce::Component* sheetGuest() const { return host->getSheetHost().getGuest(); }
    /** The Library sheet's page while it is the sheet's guest, else empty. */
    juce::String librarySheetPage() const
    {
        return sheetOpen() && sheetGuest() == &host->getLibrarySheet() ? host->getLibrarySheet().getCurrentPageId()
                                                                       : juce::String();
    }

    MobileScrollPanel* host = nullptr;
    std::unique_ptr<MobilePanel> panel;
};
} // namespace

TEST_F(MobilePanelTest, StartsOnHomeAndShowsTheActiveDevice)
{
    const struct
    {
        const char* name;
        bool ownUuid;
        juce::String shown;
        bool local;
    } cases[] = {
        {"", false, juce::SystemStats::getComputerName(), true},
        {"Desk", true, "Desk", true},
        {"Den", false, "Den", false},
    };
    for (const auto& c : cases)
    {
        mainTree().state.setProperty("selected_device_name", c.name, nullptr);
        mainTree().state.setProperty("selected_device_uuid", c.ownUuid ? ClientDeviceId::getOrCreate() : "other-uuid",
                                     nullptr);
        auto& p = build();
        EXPECT_EQ(p.getTopBar()->getActiveDeviceName(), c.shown) << c.name;
        EXPECT_EQ(p.getTopBar()->isActiveDeviceLocal(), c.local) << c.name;
        ASSERT_NE(host->getPlayerHomePage(), nullptr) << "the product's player home page";
        const auto& bindings = host->getPlayerHomePage()->getBindings();
        EXPECT_EQ(bindings.parameters, &processor.models().parameters) << "attached to the processor's models";
        EXPECT_TRUE(bindings.isAttached(PlayerHomeBindings::convolution));
        EXPECT_EQ(bindings.postDSPEQProcessor, processor.getPostDSPEQProcessor());
        EXPECT_EQ(host->getPlayerHomePage()->getActiveDeviceName(), c.shown);
        EXPECT_EQ(host->getPlayerHomePage()->isActiveDeviceLocal(), c.local);
        EXPECT_GT(host->getHeroPanel().getDeviceChanges(), 0) << "the hero shows the device too";
        EXPECT_EQ(p.getTopBar()->getActiveTab(), MobileTabBarComponent::Home);
        EXPECT_EQ(carouselPage(), 0);
        EXPECT_EQ(host->getCarousel().effectiveRange(), juce::Range<int>(0, 0));
        EXPECT_TRUE(p.getPreviewContent()->isCompactPreview());
        EXPECT_FALSE(p.getPreviewContent()->showsOwnTabBar());
    }
    EXPECT_TRUE(PathConstants::getProductDirectory().getChildFile("state/player_history.json").existsAsFile())
        << "the library screen made the state files";

    EXPECT_FALSE(panel->hasCheckedMoodPresets()) << "the check is posted";
    EXPECT_TRUE(pumpUntil([&] { return panel->hasCheckedMoodPresets(); }, 2000));
    build();
    panel.reset(); // destroyed before its posted jobs run: they do nothing
    pumpFor(20);
}

TEST_F(MobilePanelTest, EachTabShowsItsCarouselPageAndTheSheetsPageTitlesTheTopBar)
{
    auto& p = build();
    const struct
    {
        MobileTabBarComponent::Tab tab;
        bool dots;
        std::function<bool(juce::Component*)> isPage;
    } tabs[] = {
        {MobileTabBarComponent::Home, false,
         [](juce::Component* c) { return dynamic_cast<DspPagePlayerHome*>(c) != nullptr; }},
        {MobileTabBarComponent::Library, false, [&p](juce::Component* c) { return c == p.getPlayerContentView(); }},
        {MobileTabBarComponent::Search, false,
         [](juce::Component* c) { return dynamic_cast<DspPageSearch*>(c) != nullptr; }},
        {MobileTabBarComponent::Sound, true,
         [](juce::Component* c) { return dynamic_cast<DspPageHome*>(c) != nullptr; }},
    };
    for (const auto& t : tabs)
    {
        p.getTabBarPanel()->getTabBar().setSelectedTab(t.tab);
        EXPECT_EQ(carouselPage(), (int) t.tab);
        EXPECT_EQ(host->getCarousel().effectiveRange(), juce::Range<int>((int) t.tab, (int) t.tab));
        EXPECT_EQ(host->getCarousel().isPageIndicatorVisible(), t.dots) << (int) t.tab;
        EXPECT_TRUE(host->isVisible()) << (int) t.tab;
        EXPECT_TRUE(t.isPage(host->getPageComponent((int) t.tab))) << "the product's page for tab " << (int) t.tab;
    }

    auto& strip = *p.getTopBar()->getSoundStrip();
    EXPECT_EQ(strip.getCardTitle(), "Personalized sound");
    host->openModuleSheet(1, false);
    EXPECT_EQ(strip.getCardTitle(), "Advanced hearing") << "the sheet's page titles the bar";
    host->closeSheetNow();
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(strip.getCardTitle(), "Personalized sound") << "back to the page under the sheet";
}

TEST_F(MobilePanelTest, ExpansionRemembersAModuleSheetAndSuspensionOnlyActsWhileExpanded)
{
    auto& p = build();
    p.suspendPlayerExpand();
    EXPECT_FALSE(p.isPlayerExpandSuspended()) << "suspending a collapsed player does nothing";
    p.restorePlayerExpand();
    EXPECT_FALSE(expandedProperty());

    const struct
    {
        const char* what;
        int collapseOnTab;
        bool reopens;
    } cases[] = {{"collapsed on Sound", MobileTabBarComponent::Sound, true},
                 {"collapsed on Home", MobileTabBarComponent::Home, false}};
    for (const auto& c : cases)
    {
        p.getTabBarPanel()->getTabBar().setSelectedTab(MobileTabBarComponent::Sound);
        host->openModuleSheet(2, false); // the module on carousel page 5
        ASSERT_TRUE(sheetOpen());
        ASSERT_EQ(sheetPage(), 5);
        p.setPlayerExpanded(true);
        EXPECT_EQ(p.getPendingModuleSheet(), 2) << c.what;
        EXPECT_FALSE(host->isVisible());
        EXPECT_FALSE(sheetOpen()) << "expanding closes the sheet at once";
        EXPECT_TRUE(p.getStage()->isPlayerExpanded());
        p.getTabBarPanel()->getTabBar().setSelectedTab(static_cast<MobileTabBarComponent::Tab>(c.collapseOnTab));
        if (c.collapseOnTab == MobileTabBarComponent::Sound)
        {
            EXPECT_EQ(p.getPendingModuleSheet(), 2) << "a switch to Sound keeps the pending module";
        }
        p.setPlayerExpanded(false);
        EXPECT_EQ(p.getPendingModuleSheet(), 0) << c.what;
        EXPECT_EQ(sheetOpen(), c.reopens) << c.what;
        if (c.reopens)
        {
            EXPECT_EQ(sheetPage(), 5);
        }
        EXPECT_TRUE(host->isVisible());
    }
}

TEST_F(MobilePanelTest, TabsOutsideTheFourHideThePreviewAndTheHostAndTheDrawerShiftsTheStage)
{
    auto& p = build();
    for (const int tab : {4, -1})
    {
        p.switchToTab(0);
        ASSERT_TRUE(p.getPreviewContent()->isVisible());
        p.switchToTab(tab);
        EXPECT_FALSE(p.getPreviewContent()->isVisible()) << tab;
        EXPECT_FALSE(host->isVisible()) << tab;
        EXPECT_FALSE(p.getDevicesView()->isVisible()) << tab;
    }
    p.switchToTab(0);
    p.getSlideDrawerHost()->setProgress(0.5f);
    EXPECT_EQ(p.getStage()->getX(), -169) << "travel 338, half open";
    p.getSlideDrawerHost()->setProgress(0.0f);
    EXPECT_EQ(p.getStage()->getX(), 0);
}

TEST_F(MobilePanelTest, ListeningSetupSummaryFromTheWindowsDevice)
{
    auto& p = build();
    auto& home = *host->getPlayerHomePage();
    p.refreshPlayerHomeReadinessSummaries();
    EXPECT_FALSE(home.isAudioDeviceSummarySet()) << "without a window the page keeps its fallbacks";
    {
        SilentWindowLink link;
        StandaloneWindowLink::Scoped installed(link);
        p.refreshPlayerHomeReadinessSummaries();
        EXPECT_EQ(home.getAudioDeviceDetails(), "48.0 kHz / 512 samples / input active");
        EXPECT_EQ(home.getAudioDeviceAction(), "Ready");
        link.muted = true;
        p.refreshPlayerHomeReadinessSummaries();
        EXPECT_EQ(home.getAudioDeviceDetails(), "48.0 kHz / 512 samples / input muted");
    }
    {
        SilentWindowLink noDevice(false);
        StandaloneWindowLink::Scoped installed(noDevice);
        p.refreshPlayerHomeReadinessSummaries();
        EXPECT_EQ(home.getAudioDeviceDetails(), "Audio output selected for local playback.");
        EXPECT_EQ(home.getAudioDeviceAction(), "Select");
    }
}

TEST_F(MobilePanelTest, AudioDevicesSheetTogglesAndTheDrawerOverItLeavesThePlayerCollapsed)
{
    auto& p = build();
    auto& sheet = *p.getAudioDevicesPanel();
    p.setPlayerExpanded(true);
    p.showMobileAudioDevicesPanel();
    EXPECT_TRUE(sheet.isSheetShown());
    EXPECT_FALSE(expandedProperty()) << "the first press collapses the player";
    EXPECT_TRUE(p.isPlayerExpandSuspended());
    p.showMobileAudioDevicesPanel();
    EXPECT_TRUE(pumpUntil([&] { return expandedProperty(); }, 3000)) << "the second slides out and expands again";
    EXPECT_FALSE(sheet.isSheetShown());

    p.setPlayerExpanded(true);
    p.showMobileAudioDevicesPanel();
    ASSERT_FALSE(expandedProperty());
    p.showAccountDrawer(MobileAccountContentView::account);
    EXPECT_FALSE(sheet.isSheetShown()) << "hidden at once";
    EXPECT_TRUE(p.getSlideDrawerHost()->isDrawerOpen());
    pumpFor(50);
    EXPECT_FALSE(expandedProperty()) << "the player stays collapsed under the drawer";
    p.hideAccountDrawer();
    EXPECT_FALSE(expandedProperty()) << "the suspension was dropped";
}

TEST_F(MobilePanelTest, AssistantSheetChatDragsNeverMoveIt)
{
    auto& p = build();
    host->openModuleSheet(4, false);
    ASSERT_TRUE(sheetOpen());
    p.openMobileAIPanel();
    ASSERT_EQ(sheetGuest(), p.getAIOverlay()) << "the module page is replaced at once";
    EXPECT_EQ(sheetPage(), 3);
    host->closeSheetNow();
    ASSERT_FALSE(sheetOpen());

    p.setPlayerExpanded(true);
    p.openMobileAIPanel();
    ASSERT_EQ(sheetGuest(), p.getAIOverlay());
    EXPECT_FALSE(expandedProperty()) << "collapsed while the assistant is up";
    ASSERT_TRUE(pumpUntil([&] { return host->getSheetHost().getProgress() >= 1.0f; }, 3000));
    p.openMobileAIPanel();
    EXPECT_EQ(host->getSheetHost().getProgress(), 1.0f) << "already the guest: shown again without reopening";
    EXPECT_TRUE(p.isPlayerExpandSuspended());

    auto* chat = p.getAIOverlay()->getChatPanel();
    ASSERT_NE(chat, nullptr);
    juce::Component* inside = chat->getNumChildComponents() > 0 ? chat->getChildComponent(0) : chat;
    for (auto* on : {(juce::Component*) chat, inside})
        EXPECT_FALSE(host->getSheetHost().canStartDismissDrag(mouseAt(*on, {5, 5}))) << "a drag in the chat";
    EXPECT_TRUE(host->getSheetHost().canStartDismissDrag(mouseAt(*p.getAIOverlay(), {2, 2})))
        << "a drag on the sheet's header";

    host->closeSheetNow();
    EXPECT_EQ(p.getAIOverlay()->getParentComponent(), &p) << "taken back by the panel";
    EXPECT_TRUE(expandedProperty()) << "closing the assistant expands the player again";
}

TEST_F(MobilePanelTest, PanelIdsMoodSlotsAndDevicesToggle)
{
    auto& p = build();
    int hearingTests = 0;
    p.onOpenHearingTest = [&] { ++hearingTests; };
    const struct
    {
        const char* id;
        const char* librarySheet;
        int hearingTests;
    } requests[] = {{"panel.presets", "presets", 0},
                    {"panel.hearingProfiles", "profiles", 0},
                    {"panel.unknown", "profiles", 0},
                    {"panel.hearingTest", "profiles", 1}};
    for (const auto& r : requests)
    {
        processor.onOpenPanelRequested(r.id);
        EXPECT_EQ(librarySheetPage(), r.librarySheet) << r.id;
        EXPECT_EQ(hearingTests, r.hearingTests) << r.id;
    }

    for (const int slot : {0, 4})
    {
        std::optional<bool> answer;
        p.regenerateMoodSlot(slot, [&](bool ok) { answer = ok; });
        ASSERT_TRUE(answer.has_value()) << "answered at once for slot " << slot;
        EXPECT_FALSE(*answer);
    }

    p.getTopBar()->onDevicesToggled();
    EXPECT_TRUE(p.getDevicesView()->isVisible());
    EXPECT_TRUE(p.getTopBar()->isDevicesOverlayVisible());
    p.getTopBar()->onDevicesToggled();
    EXPECT_FALSE(p.getDevicesView()->isVisible());
    EXPECT_FALSE(p.getTopBar()->isDevicesOverlayVisible());
}

TEST_F(MobilePanelTest, TeardownLeavesNoChildACallbackIntoThePanel)
{
    auto& p = build();
    p.setPlayerExpanded(true);
    p.openMobileAIPanel();
    p.showAccountDrawer(MobileAccountContentView::settings);
    p.showMobileAudioDevicesPanel();
    EXPECT_TRUE((bool) processor.onOpenPanelRequested);
    panel.reset(); // with the assistant in the sheet, the drawer and the sheet on their way
    EXPECT_FALSE((bool) processor.onOpenPanelRequested) << "the processor's panel request is emptied";
    pumpFor(400); // timers and posted calls of the children find nothing to call
}

TEST_F(MobilePanelTest, EveryNavigationCallbackLeadsWhereItShould)
{
    struct Counts
    {
        int hearingTest = 0, onboarding = 0, learn = 0, cloudSync = 0;
    };
    using Check = std::function<void(MobilePanelTest&, const Counts&)>;
    const auto drawerOn = [](int subView) {
        return [subView](MobilePanelTest& t, const Counts&) {
            EXPECT_TRUE(t.panel->getSlideDrawerHost()->isDrawerOpen());
            EXPECT_EQ(t.panel->getAccountDrawerPanel()->getRequestedSubView(), subView);
        };
    };
    const auto soundSheet = [](int page) {
        return [page](MobilePanelTest& t, const Counts&) {
            EXPECT_EQ(t.panel->getTopBar()->getActiveTab(), MobileTabBarComponent::Sound);
            EXPECT_EQ(t.carouselPage(), 3);
            EXPECT_TRUE(t.sheetOpen());
            EXPECT_EQ(t.sheetPage(), page);
            EXPECT_EQ(t.panel->getTopBar()->getSoundStrip()->getCardTitle(), t.host->getSoundPageTitle(page))
                << "the top bar follows the sheet's page";
        };
    };
    const auto essentialsSheet = [](MobilePanelTest& t, const Counts&) {
        EXPECT_EQ(t.panel->getTopBar()->getActiveTab(), MobileTabBarComponent::Sound);
        EXPECT_TRUE(t.sheetOpen());
        EXPECT_EQ(t.sheetPage(), 3);
        EXPECT_EQ(t.sheetGuest(), t.host->getMainPanel());
    };
    const auto assistantSheet = [](MobilePanelTest& t, const Counts&) {
        EXPECT_TRUE(t.sheetOpen());
        EXPECT_EQ(t.sheetGuest(), t.panel->getAIOverlay());
    };
    const auto home = [](MobilePanelTest& t) -> DspPagePlayerHome& { return *t.host->getPlayerHomePage(); };
    const auto soundHome = [](MobilePanelTest& t) -> DspPageHome& { return *t.host->getSoundHomePage(); };
    const struct
    {
        const char* what;
        std::function<void(MobilePanelTest&)> raise;
        Check check;
    } cases[] = {
        {"hearing-test button", [](MobilePanelTest& t) { t.panel->getTopBar()->onHearingTestRequested(); },
         [](MobilePanelTest&, const Counts& n) { EXPECT_EQ(n.hearingTest, 1); }},
        {"setup button", [](MobilePanelTest& t) { t.panel->getTopBar()->onOnboardingRequested(); },
         [](MobilePanelTest&, const Counts& n) { EXPECT_EQ(n.onboarding, 1); }},
        {"learn button", [](MobilePanelTest& t) { t.panel->getTopBar()->onLearnRequested(); },
         [](MobilePanelTest&, const Counts& n) { EXPECT_EQ(n.learn, 1); }},
        {"account button", [](MobilePanelTest& t) { t.panel->getTopBar()->onAccountRequested(); }, drawerOn(0)},
        {"preset name", [](MobilePanelTest& t) { t.panel->getTopBar()->onPresetsRequested(); },
         [](MobilePanelTest& t, const Counts&) { EXPECT_EQ(t.librarySheetPage(), "presets"); }},
        {"profile slot P2", [](MobilePanelTest& t) { t.panel->getTopBar()->onProfileSlotRequested(1); },
         [](MobilePanelTest& t, const Counts&) {
             EXPECT_EQ(t.librarySheetPage(), "profiles");
             EXPECT_EQ(t.host->getProfilesPage()->getCurrentSlot(), 1);
         }},
        {"search text", [](MobilePanelTest& t) { t.panel->getTopBar()->onSearchQueryChanged("bach"); },
         [](MobilePanelTest& t, const Counts&) { EXPECT_EQ(t.host->getSearchPage()->getQueryState().query, "bach"); }},
        {"search dismissed",
         [](MobilePanelTest& t) {
             t.panel->getTopBar()->onSearchQueryChanged("bach");
             t.panel->getTopBar()->onSearchDismissed();
         },
         [](MobilePanelTest& t, const Counts&) {
             EXPECT_TRUE(t.host->getSearchPage()->getQueryState().query.isEmpty());
         }},
        {"hearing request", [](MobilePanelTest& t) { t.panel->getTopBar()->onHearingRequested(); },
         [](MobilePanelTest& t, const Counts&) {
             EXPECT_TRUE(t.panel->getHearingView()->isVisible());
             EXPECT_FALSE(t.panel->getPreviewContent()->isVisible());
             EXPECT_FALSE(t.host->isVisible());
         }},
        {"queue button", [](MobilePanelTest& t) { t.panel->getPreviewContent()->onQueueRequested(); },
         [](MobilePanelTest& t, const Counts&) {
             EXPECT_EQ(t.panel->getTabBarPanel()->getTabBar().getSelectedTab(), MobileTabBarComponent::Library);
             EXPECT_EQ(t.carouselPage(), 1);
             EXPECT_EQ(t.host->getPageComponent(1), t.panel->getPlayerContentView())
                 << "the library page shows the screen";
             EXPECT_EQ(t.panel->getPlayerContentView()->getCurrentSubView(), MobilePlayerContentView::SubView::Queue);
             EXPECT_TRUE(t.panel->getPlayerContentView()->getBackStack().empty());
         }},
        {"Sound home module row", [soundHome](MobilePanelTest& t) { soundHome(t).onOpenModuleSheet(4); },
         soundSheet(7)},
        {"Sound home essentials row", [soundHome](MobilePanelTest& t) { soundHome(t).onOpenHearingEssentials(); },
         essentialsSheet},
        {"Sound home learn card", [soundHome](MobilePanelTest& t) { soundHome(t).onOpenLearn(); },
         [](MobilePanelTest&, const Counts& n) { EXPECT_EQ(n.learn, 1); }},
        {"essentials factory-drive warning link",
         [](MobilePanelTest& t) { dynamic_cast<MobileDspMainPanel&>(*t.host->getMainPanel()).onWarningLinkClicked(); },
         drawerOn(1)},
        {"prompt strip assistant button", [](MobilePanelTest& t) { t.host->getPromptStrip()->onOpenAssistant(); },
         assistantSheet},
        {"prompt strip assistant button twice",
         [](MobilePanelTest& t) {
             t.host->getPromptStrip()->onOpenAssistant();
             t.host->getPromptStrip()->onOpenAssistant();
         },
         [](MobilePanelTest& t, const Counts&) {
             EXPECT_FALSE(t.sheetOpen());
             EXPECT_FALSE(t.panel->getAIOverlay()->isVisible());
         }},
        {"home hearing card", [home](MobilePanelTest& t) { home(t).onOpenHearingPersonalization(); }, essentialsSheet},
        {"home crossfeed card", [home](MobilePanelTest& t) { home(t).onOpenCrossfeed(); }, soundSheet(7)},
        {"home headphone card", [home](MobilePanelTest& t) { home(t).onOpenHeadphoneCorrection(); }, soundSheet(8)},
        {"home response graph", [home](MobilePanelTest& t) { home(t).onOpenResponseGraph(); }, soundSheet(6)},
        {"home adaptive-drive card", [home](MobilePanelTest& t) { home(t).onOpenAdaptiveDrive(); }, soundSheet(5)},
        {"home hearing-test card", [home](MobilePanelTest& t) { home(t).onOpenHearingTest(); },
         [](MobilePanelTest&, const Counts& n) { EXPECT_EQ(n.hearingTest, 1); }},
        {"home learn card", [home](MobilePanelTest& t) { home(t).onOpenLearn(); },
         [](MobilePanelTest&, const Counts& n) { EXPECT_EQ(n.learn, 1); }},
        {"home account card", [home](MobilePanelTest& t) { home(t).onOpenAccount(); }, drawerOn(0)},
        {"home assistant card", [home](MobilePanelTest& t) { home(t).onOpenAssistant((int) AIPanelMode::help); },
         [assistantSheet](MobilePanelTest& t, const Counts& n) {
             assistantSheet(t, n);
             EXPECT_EQ(t.panel->getAIOverlay()->getMode(), AIPanelMode::help);
         }},
        {"home listening-setup card", [home](MobilePanelTest& t) { home(t).onOpenAudioSettings(); },
         [](MobilePanelTest& t, const Counts&) { EXPECT_TRUE(t.panel->getAudioDevicesPanel()->isSheetShown()); }},
        {"home queue listening action", [](MobilePanelTest& t) { t.host->getPageSet().onListeningAction(3, {}); },
         [](MobilePanelTest& t, const Counts&) {
             EXPECT_EQ(t.panel->getTopBar()->getActiveTab(), MobileTabBarComponent::Library);
             EXPECT_EQ(t.carouselPage(), 1);
             EXPECT_EQ(t.panel->getPlayerContentView()->getCurrentSubView(), MobilePlayerContentView::SubView::Queue);
         }},
        {"sync request twice",
         [](MobilePanelTest& t) {
             t.panel->getTopBar()->onSyncRequested();
             EXPECT_TRUE(t.panel->getSyncPanel()->isPanelShown());
             t.panel->getTopBar()->onSyncRequested();
         },
         [](MobilePanelTest& t, const Counts& n) {
             EXPECT_FALSE(t.panel->getSyncPanel()->isPanelShown());
             EXPECT_EQ(n.cloudSync, 0) << "the panel's own sync screen serves it";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& p = build();
        Counts counts;
        p.onOpenHearingTest = [&] { ++counts.hearingTest; };
        p.onOpenOnboarding = [&] { ++counts.onboarding; };
        p.onOpenLearn = [&] { ++counts.learn; };
        p.onOpenCloudSync = [&] { ++counts.cloudSync; };
        c.raise(*this);
        c.check(*this, counts);
    }
}

namespace
{
/** The system output volume, as the audio-devices sheet's volume section sets it. */
struct RecordingVolume : OutputVolumeHook
{
    juce::String currentOutputDeviceName() override { return "Speakers"; }
    void setTargetDeviceName(const juce::String&) override {}
    State queryState() override { return {true, 0.5f, false}; }
    void setVolume(float volume) override { volumes.push_back(volume); }
    std::vector<float> volumes;
};
} // namespace

TEST_F(MobilePanelTest, StateTargetsAndTheRegistrationSequence)
{
    RecordingVolume volume;
    OutputVolumeHook::Scoped volumeInstalled(volume);
    auto& p = build();
    p.registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;
    EXPECT_EQ(registry.getComponent(Ids::Panel::mobile), &p);
    EXPECT_EQ(registry.getComponent(Ids::Panel::tabBar), p.getTabBarPanel()) << "the row's tab bar, not the preview's";
    EXPECT_TRUE(registry.hasTarget(Ids::Panel::topBar));
    EXPECT_TRUE(registry.hasTarget(Ids::Panel::preview));
    EXPECT_TRUE(registry.hasTarget(Ids::Control::editorMode));
    EXPECT_FALSE(registry.hasTarget(Ids::Button::previewCollapse)) << "collapsed while registering";
    const struct
    {
        const juce::String& id;
        juce::Component* anchor; // null: only that it is there
    } children[] = {
        {Ids::Panel::playerHome, host->getPlayerHomePage()},
        {Ids::Panel::search, host->getSearchPage()},
        {Ids::Panel::dspControls, host->getSoundHomePage()},
        {Ids::Panel::dspAdvancedPage, host->getPageSet().getPage(4)},
        {Ids::Panel::filterGraphPanel, host->getFilterGraphPanel()},
        {Ids::Panel::dspAdaptDrivePage, nullptr},
        {Ids::Panel::dspCrossfeedPage, nullptr},
        {Ids::Panel::postDSPEQPage, nullptr},
        {Ids::Panel::libraryLanding, &p.getPlayerContentView()->getLandingPanel()},
        {Ids::Panel::queue, p.getPlayerContentView()->getQueueView()},
        {Ids::Panel::library, p.getPlayerContentView()->getLibraryView()},
        {Ids::Panel::playlist, p.getPlayerContentView()->getPlaylistsView()},
        {Ids::Panel::playlistDetail, p.getPlayerContentView()->getPlaylistDetailView()},
        {Ids::Panel::audioDevicesOutputSection, p.getAudioDevicesPanel()->outputSection.get()},
        {Ids::Control::audioDevicesOutputVolume, nullptr},
        {Ids::Panel::audioSettingsPanel, p.getAudioDevicesPanel()->audioSettings.get()},
    };
    for (const auto& child : children)
    {
        EXPECT_TRUE(registry.hasTarget(child.id)) << child.id;
        if (child.anchor != nullptr)
        {
            EXPECT_EQ(registry.getComponent(child.id), child.anchor) << child.id;
        }
    }
    // The children's controls answer through the panel's registration.
    ASSERT_TRUE(registry.setValue(Ids::Control::searchScope, 7));
    EXPECT_EQ((int) registry.getValue(Ids::Control::searchScope), 3);
    ASSERT_TRUE(registry.setValue(Ids::Control::audioDevicesOutputVolume, 1.5));
    ASSERT_FALSE(volume.volumes.empty());
    EXPECT_FLOAT_EQ(volume.volumes.back(), 1.0f) << "clamped to 0..1 on its way to the system";

    host->setSwipePageRange(0, 3);
    const struct
    {
        double set;
        int page;
        bool sheetOpen;
        int readBack;
    } cases[] = {
        {6, 3, true, 6},   // the response-graph sheet over page 3
        {9, 3, false, 3},  // no such module: no sheet
        {-2, 0, false, 0}, // the open sheet closes at once, the carousel goes to its first page
    };
    for (const auto& c : cases)
    {
        host->openModuleSheet(1, false);
        if (c.set == 9)
            host->closeSheetNow();
        ASSERT_TRUE(registry.setValue(Ids::State::carouselPage, c.set));
        EXPECT_EQ(sheetOpen(), c.sheetOpen) << c.set;
        if (c.sheetOpen)
        {
            EXPECT_EQ(sheetPage(), 6);
            EXPECT_EQ(host->getPageComponent(6), nullptr) << "the page is lent from its card";
        }
        EXPECT_TRUE(pumpUntil([&] { return carouselPage() == c.page; }, 2000)) << c.set;
        EXPECT_EQ((int) registry.getValue(Ids::State::carouselPage), c.readBack) << c.set;
    }

    auto& sync = *p.getSyncPanel();
    registry.setValue(Ids::State::syncPanelVisible, 0.4);
    EXPECT_FALSE(sync.isPanelShown()) << "0.4 while hidden does nothing";
    registry.setValue(Ids::State::syncPanelVisible, 1.0);
    EXPECT_TRUE(sync.isPanelShown());
    registry.setValue(Ids::State::syncPanelVisible, 1.0);
    EXPECT_TRUE(sync.isPanelShown()) << "1 while shown does nothing";
    registry.setValue(Ids::State::aiPanelVisible, 0.0);
    EXPECT_FALSE(p.getAIOverlay()->isVisible()) << "0 while the assistant is away does nothing";
    registry.setValue(Ids::State::aiPanelVisible, 1.0);
    EXPECT_EQ(sheetGuest(), p.getAIOverlay());

    registry.setValue(Ids::State::playerExpanded, 1.0);
    EXPECT_TRUE(expandedProperty());
    EXPECT_EQ((double) registry.getValue(Ids::State::playerExpanded), 1.0);
    p.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(Ids::Button::previewCollapse)) << "registered while expanded";
    panel.reset(); // before the volume hook it uses
}

TEST_F(MobilePanelTest, ThemeEditorOnlyWhileTheDrawerIsOpenAndOverItsContent)
{
    auto& p = build();
    p.showColorPanelOverlay();
    EXPECT_EQ(p.getColorPanel(), nullptr) << "the drawer is closed";
    MobileClock::Manual clock;
    p.showAccountDrawer(MobileAccountContentView::settings);
    p.getSlideDrawerHost()->setProgress(1.0f);
    p.showColorPanelOverlay();
    ASSERT_NE(p.getColorPanel(), nullptr);
    EXPECT_TRUE(p.getColorPanel()->isVisible());
    EXPECT_TRUE(p.getColorPanel()->isCompactLayout());
    auto* content = p.getAccountDrawerPanel()->getContentView();
    EXPECT_EQ(p.getColorPanel()->getBounds(), p.getLocalArea(content->getParentComponent(), content->getBounds()));
    p.hideAccountDrawer();
    EXPECT_FALSE(p.getColorPanel()->isVisible()) << "every drawer close hides it";
}

namespace
{
/** The panel's assistant talking to the local server as a signed-in listener. */
struct PanelAssistantTest : MobilePanelTest
{
    PanelAssistantTest()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        TaskManager::getInstance().addRef();
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        HttpReply slow = HttpReply::json(200, R"({"intent":"help"})");
        slow.delayMs = 1500;
        server.on("POST", "/api/v1/ai/chat/route/", slow);
    }
    ~PanelAssistantTest() override
    {
        panel.reset();
        TaskManager::getInstance().release();
        TempSession::setToken({});
    }
    juce::StringArray chatLines() const
    {
        juce::StringArray out;
        const auto describe = [&out](const OnyrChat::ChatItem& item) {
            if (item.type != "text")
                return;
            const auto key = item.fields.text("locale_key");
            out.add(item.fields.text("sender") + ": "
                    + (key.isNotEmpty() ? LocaleManager::getInstance().getString(key) : item.fields.text("text")));
        };
        auto& queue = panel->getAIOverlay()->getChatPanel()->getQueue();
        for (const auto& item : queue.shownItems)
            describe(item);
        for (const auto& entry : queue.pending)
            describe(entry.item);
        return out;
    }
    LocalHttpServer server;
};
} // namespace

TEST_F(PanelAssistantTest, RequestsOfSpacesWhileBusyAndWithCloudOff)
{
    auto& p = build();
    auto& overlay = *p.getAIOverlay();
    overlay.setMode(AIPanelMode::help);
    p.sendAssistantRequest("   ");
    EXPECT_EQ(overlay.getMode(), AIPanelMode::autoRoute);
    EXPECT_EQ(sheetGuest(), &overlay) << "the assistant opens in the sheet";
    EXPECT_FALSE(overlay.isBusy());
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/ai/chat/route/").size(), 0u) << "spaces submit nothing";

    p.sendAssistantRequest("  more bass  ");
    EXPECT_TRUE(overlay.isBusy());
    EXPECT_TRUE(chatLines().contains("user: more bass"));
    p.sendAssistantRequest("less treble");
    EXPECT_EQ(overlay.getChatPanel()->getInputEditor().getText(), "less treble") << "back into the input";
    EXPECT_TRUE(chatLines().joinIntoString("\n").contains(
        LocaleManager::getInstance().getString("ai_panel_already_processing")));
    EXPECT_TRUE(server.waitForRequests(2, 3000));
    pumpUntil([&] { return !overlay.isBusy(); }, 5000);
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/ai/chat/route/").size(), 1u);

    mainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    p.sendAssistantRequest("warmer please");
    EXPECT_FALSE(overlay.isBusy()) << "with cloud off nothing is submitted";
    pumpFor(50);
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/ai/chat/route/").size(), 1u);
}

TEST_F(MobilePanelTest, CallsFromAnotherThreadArePostedAndDroppedOnceThePanelIsGone)
{
    auto& p = build();
    std::thread([&] {
        p.switchToTab(MobileTabBarComponent::Sound);
        p.showActiveDevice("Attic", false);
        p.showAccountDrawer(MobileAccountContentView::settings);
    }).join();
    EXPECT_EQ(p.getTopBar()->getActiveTab(), MobileTabBarComponent::Home) << "nothing is applied on the calling thread";
    EXPECT_TRUE(pumpUntil([&] { return p.getSlideDrawerHost()->isDrawerOpen(); }, 2000));
    EXPECT_EQ(p.getTopBar()->getActiveDeviceName(), "Attic");
    EXPECT_FALSE(p.getTopBar()->isActiveDeviceLocal());
    EXPECT_EQ(p.getAccountDrawerPanel()->getRequestedSubView(), 1);

    std::thread([&] {
        p.switchToTab(MobileTabBarComponent::Library);
        p.showActiveDevice("Cellar", true);
        p.showMobileAudioDevicesPanel();
        p.hideMobileAudioDevicesPanel(true, true);
        p.showColorPanelOverlay();
    }).join();
    panel.reset();
    pumpFor(50); // the posted calls find no panel
}

namespace
{
/** "id:text:enabled:ticked" for each item of a menu, "# header" for section headers. */
juce::StringArray shellMenuItems(const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            out.add("# " + item.text);
        else
            out.add(juce::String(item.itemID) + ":" + item.text + ":" + (item.isEnabled ? "on" : "off") + ":"
                    + (item.isTicked ? "ticked" : "-"));
    }
    return out;
}
} // namespace

TEST_F(MobilePanelTest, SortAndPlaylistMenusFollowTheLibraryView)
{
    using SubView = MobilePlayerContentView::SubView;
    auto& p = build();
    auto& library = *p.getPlayerContentView();
    EXPECT_EQ(p.makeLibrarySortMenu().getNumItems(), 0) << "no menu on the landing page";

    library.createSubViewsIfNeeded();
    library.navigateToSubView(SubView::Library, true);
    EXPECT_EQ(shellMenuItems(p.makeLibrarySortMenu()),
              juce::StringArray({"# Sort Tracks", "1:Date Added:on:ticked", "2:Alphabetical:on:-", "3:Album:off:-",
                                 "4:Artist:off:-"}));
    p.applyLibrarySortChoice(2);
    EXPECT_EQ(library.getLibraryView()->getSortMode(), MobileLibraryView::SortMode::byTitle);
    p.applyLibrarySortChoice(4);
    EXPECT_EQ(library.getLibraryView()->getSortMode(), MobileLibraryView::SortMode::byTitle)
        << "a disabled item does nothing";
    EXPECT_EQ(shellMenuItems(p.makeLibrarySortMenu())[2], "2:Alphabetical:on:ticked");

    library.navigateToSubView(SubView::Playlists, true);
    library.getPlaylistsView()->setSortMode(2);
    EXPECT_EQ(shellMenuItems(p.makeLibrarySortMenu()),
              juce::StringArray(
                  {"# Sort Playlists", "1:Date Added:on:-", "2:Date Modified:on:-", "3:Alphabetical:on:ticked"}));
    p.applyLibrarySortChoice(1);
    EXPECT_EQ(library.getPlaylistsView()->getSortMode(), 0);

    auto& playlists = *library.getPlaylistsView();
    ASSERT_FALSE(playlists.hasTargetPlaylist());
    EXPECT_EQ(shellMenuItems(p.makePlaylistOptionsMenu()),
              juce::StringArray({"# Playlist Options", "1:Create Playlist:on:-", "2:Rename Selected:off:-",
                                 "3:Delete Selected:off:-"}));
    int creates = 0, renames = 0, deletes = 0;
    playlists.onCreatePlaylist = [&] { ++creates; };
    playlists.onRenamePlaylist = [&](const juce::File&) { ++renames; };
    playlists.onDeletePlaylist = [&](const juce::File&) { ++deletes; };
    for (const int id : {2, 3, 1})
        p.applyPlaylistOption(id);
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(renames + deletes, 0) << "nothing without a playlist file to act on";

    // The loaded playlist is the target; once its file is deleted the two requests do nothing.
    auto& player = PlayerController::getInstance();
    const auto loaded = home.home.getChildFile("Road trip.json");
    ASSERT_TRUE(loaded.replaceWithText("{}"));
    player.setLoadedPlaylistSession("road-trip", "Road trip", loaded, {}, -1);
    ASSERT_TRUE(playlists.hasTargetPlaylist());
    EXPECT_EQ(shellMenuItems(p.makePlaylistOptionsMenu())[2], "2:Rename Selected:on:-");
    p.applyPlaylistOption(2);
    EXPECT_EQ(renames, 1);
    ASSERT_TRUE(loaded.deleteFile());
    for (const int id : {2, 3})
        p.applyPlaylistOption(id);
    EXPECT_EQ(renames, 1) << "nothing for a deleted file";
    EXPECT_EQ(deletes, 0) << "nothing for a deleted file";
    player.clearLoadedPlaylistSession();
}

TEST_F(PanelAssistantTest, TheMoodPresetCheckRunsOnceAndAsksTheServiceOnlyWhenItShould)
{
    server.on("GET", "/api/v1/devices/by-uuid/" + ClientDeviceId::getOrCreate().toStdString() + "/mood-slots",
              HttpReply::json(200, "[]"));
    server.onPrefix("GET", "/api/v1/devices/by-uuid/", HttpReply::json(200, "[]"));
    const auto ownId = ClientDeviceId::getOrCreate().toStdString();
    const struct
    {
        const char* what;
        bool needed;
        bool cloud;
        const char* selectedUuid;
        std::string expectedPath; // empty: no request at all
    } cases[] = {
        {"stored, cloud on, a selected device", false, true, "dev-7", "/api/v1/devices/by-uuid/dev-7/mood-presets"},
        {"stored, cloud on, no selected device", false, true, "", "/api/v1/devices/by-uuid/" + ownId + "/mood-presets"},
        {"stored, cloud off", false, false, "dev-7", ""},
        {"needed, cloud on", true, true, "", "/api/v1/devices/by-uuid/" + ownId + "/mood-slots"},
        {"needed, cloud off", true, false, "", ""},
    };
    const auto moods = PathConstants::getSharedMobileUserDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.needed)
        {
            MoodSlotCache::getCacheFile().deleteFile();
            moods.deleteRecursively();
        }
        else
        {
            MoodSlotCache::setSlot(1, "preset-1", "Calm");
            moods.createDirectory();
            moods.getChildFile("Calm [id=preset-1].xml").replaceWithText("<QUOZ_FULL_PRESET/>");
        }
        ASSERT_EQ(MoodPresetGenerator::needsGeneration(), c.needed);
        mainTree().state.setProperty("cloud_sync_mode", c.cloud, nullptr);
        mainTree().state.setProperty("selected_device_uuid", c.selectedUuid, nullptr);
        server.clearRequests();
        auto& p = build();
        ASSERT_TRUE(pumpUntil([&] { return p.hasCheckedMoodPresets(); }, 2000));
        if (c.expectedPath.empty())
        {
            pumpFor(200);
            int moodRequests = 0;
            for (const auto& request : server.requests())
                moodRequests += juce::String(request.path).contains("/mood-") ? 1 : 0;
            EXPECT_EQ(moodRequests, 0) << "nothing asked of the service about moods";
        }
        else
        {
            EXPECT_TRUE(pumpUntil([&] { return server.requestsTo("GET", c.expectedPath).size() == 1; }, 3000));
        }
        if (c.needed)
        {
            EXPECT_TRUE(
                pumpUntil([&] { return moods.getNumberOfChildFiles(juce::File::findFiles, "*.xml") == 3; }, 3000))
                << "the three moods are generated";
            EXPECT_FALSE(MoodPresetGenerator::needsGeneration());
        }
        if (c.needed && c.cloud)
        {
            EXPECT_TRUE(
                pumpUntil([&] { return server.requestsTo("POST", "/api/v1/presets/create").size() == 3; }, 3000))
                << "and each is saved to the service";
        }
        panel.reset();
        pumpFor(20);
    }
}

TEST_F(MobilePanelTest, LibraryStripFollowsTheLibraryScreenAndFiltersWithTrimmedText)
{
    using SubView = MobilePlayerContentView::SubView;
    using Mode = MobileTopBarHomeSearchComponent::ActionMode;
    auto& p = build();
    p.getTabBarPanel()->getTabBar().setSelectedTab(MobileTabBarComponent::Library);
    auto& library = *p.getPlayerContentView();
    auto& strip = *p.getTopBar()->getLibraryStrip();
    library.createSubViewsIfNeeded();
    const struct
    {
        SubView view;
        Mode mode;
        bool back;
    } steps[] = {{SubView::Library, Mode::SearchFilter, true}, {SubView::Playlists, Mode::SearchFilterMore, true}};
    for (const auto& s : steps)
    {
        library.navigateToSubView(s.view, true);
        EXPECT_EQ(strip.getActionMode(), s.mode) << (int) s.view;
        EXPECT_EQ(strip.isBackButtonVisible(), s.back) << (int) s.view;
    }
    p.getTopBar()->onLibraryBack();
    EXPECT_EQ(library.getCurrentSubView(), SubView::Library);
    EXPECT_EQ(strip.getActionMode(), Mode::SearchFilter);
    EXPECT_EQ(carouselPage(), 1);

    p.getTopBar()->onLibrarySearchChanged("  ravel  ");
    EXPECT_EQ(library.getLibraryView()->getSearchQuery(), "ravel");
    p.getTopBar()->onLibrarySearchChanged("   ");
    EXPECT_TRUE(library.getLibraryView()->getSearchQuery().isEmpty()) << "spaces filter with the empty text";
    p.getTopBar()->onLibrarySearchChanged("satie");
    p.getTopBar()->onLibrarySearchDismissed();
    EXPECT_TRUE(library.getLibraryView()->getSearchQuery().isEmpty());

    p.getTabBarPanel()->getTabBar().setSelectedTab(MobileTabBarComponent::Home);
    p.getTabBarPanel()->getTabBar().setSelectedTab(MobileTabBarComponent::Library);
    EXPECT_EQ(library.getCurrentSubView(), SubView::Landing) << "the Library tab starts on the landing page";
    EXPECT_EQ(strip.getActionMode(), Mode::None);
    EXPECT_FALSE(strip.isBackButtonVisible());
}
