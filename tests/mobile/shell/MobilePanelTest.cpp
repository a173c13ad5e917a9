// The phone-style root panel on a carousel host of the test's own: its start, the active device,
// the player expansion with a remembered module sheet, tab values outside the four, the drawer's
// shift of the stage, the listening-setup summary from the window's device, the audio-devices
// sheet and the drawer over it, the assistant sheet's drag filter, requests by panel id and mood
// slots, and a teardown in which no child reaches the panel.

#include "mobile/MobilePanel.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePreviewContent.h"
#include "mobile/MobileScrollHost.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "mobile/chrome/MobileStagePanel.h"
#include "mobile/devices/MobileDevicesContentView.h"
#include "common/PathConstants.h"
#include "net/ClientDeviceId.h"
#include "onboarding/SilentAudioDeviceType.h"
#include "onboarding/StandaloneWindowLink.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "assistant/panel/AIChatPanel.h"
#include "settings/devices/MobileAudioDevicesPanel.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"
#include "tests/ui/KitTestSupport.h"
#include "mobile/chrome/MobileClock.h"
#include "mobile/chrome/MobileHearingContentView.h"
#include "mobile/sync/SyncPanel.h"
#include "player/mobile/MobileLibraryView.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "player/mobile/MobilePlaylistView.h"
#include "ui/theme/ColorPanel.h"
#include "common/MobileDemoTargetIds.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "net/cloud/MoodPresetGenerator.h"
#include "presets/MoodSlotCache.h"
#include "tests/support/LocalHttpServer.h"

using namespace tessaly::test;

namespace
{
/** A carousel host that records what the panel asks of it. */
struct RecordingScrollHost : MobileScrollHost
{
    juce::Component& getComponent() override { return component; }
    int getCurrentPage() const override { return page; }
    void goToPage(int p, bool) override
    {
        page = juce::jlimit(std::min(range.first, range.second) < 0 ? 0 : std::min(range.first, range.second),
                            std::max(range.first, range.second) < 0 ? 3 : std::max(range.first, range.second), p);
        if (onPageChanged)
            onPageChanged(p);
    }
    void setPageDotsShown(bool shown) override { dots = shown; }
    void setSwipePageRange(int first, int last) override { range = { first, last }; }
    juce::String getSoundPageTitle(int p) const override { return "Page " + juce::String(p); }
    void openModuleSheet(int module, bool animate) override
    {
        opened.push_back({ module, animate });
        if (module >= 1 && module <= 5)
        {
            sheetOpen = true;
            sheetPage = module + 3;
        }
    }
    void openMainPanelSheet(bool) override
    {
        sheetOpen = true;
        sheetPage = 3;
    }
    void openLibrarySheet(const juce::String& which, bool) override { librarySheets.add(which); }
    void showProfilePopupForSlot(int slot) override { profileSlots.push_back(slot); }
    bool isSheetOpen() const override { return sheetOpen; }
    int getSheetPage() const override { return sheetPage; }
    juce::Component* getSheetGuest() const override { return guest; }
    void closeSheetNow() override
    {
        sheetOpen = false;
        guest = nullptr;
        if (auto closed = std::exchange(guestClosed, {}))
            closed();
    }
    void closeGuestSheet(juce::Component& g, bool) override
    {
        if (sheetOpen && guest == &g)
            closeSheetNow();
    }
    void openGuestSheet(juce::Component& g, std::function<void()> closed, std::function<bool(const juce::MouseEvent&)> filter) override
    {
        sheetOpen = true;
        sheetPage = 3;
        guest = &g;
        guestClosed = std::move(closed);
        dragFilter = std::move(filter);
        ++guestOpens;
    }
    void setSheetFrames(juce::Component&, juce::Rectangle<int>, juce::Rectangle<int> f) override { frame = f; }
    void setPlayerExpanded(bool expanded) override
    {
        playerExpanded = expanded;
        if (expanded)
            sheetOpen = false;
    }
    void setPlayerLibraryContentView(MobilePlayerContentView*) override {}
    void setActiveDeviceName(const juce::String& name, bool local) override
    {
        deviceName = name;
        deviceLocal = local;
    }
    void setAudioDeviceSummary(const juce::String& d, const juce::String& detail, const juce::String& status) override
    {
        summary = { d, detail, status };
    }
    void setSearchQuery(const juce::String& q) override { query = q; }
    void registerDemoTargets(TargetRegistry&) override {}

    juce::Component component;
    int page = 0;
    bool dots = false;
    std::pair<int, int> range { -1, -1 };
    std::vector<std::pair<int, bool>> opened;
    juce::StringArray librarySheets;
    std::vector<int> profileSlots;
    bool sheetOpen = false;
    int sheetPage = 3;
    juce::Component* guest = nullptr;
    std::function<void()> guestClosed;
    std::function<bool(const juce::MouseEvent&)> dragFilter;
    int guestOpens = 0;
    juce::Rectangle<int> frame;
    bool playerExpanded = false;
    juce::String deviceName;
    bool deviceLocal = true;
    juce::StringArray summary;
    juce::String query;
};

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
    MobilePanelTest()
    {
        MobileScrollHost::factory() = [this](juce::AudioProcessorValueTreeState&, ONYRLimiterAudioProcessor&) {
            auto made = std::make_unique<RecordingScrollHost>();
            host = made.get();
            return made;
        };
    }
    ~MobilePanelTest() override
    {
        panel.reset();
        MobileScrollHost::factory() = {};
    }
    MobilePanel& build()
    {
        panel = std::make_unique<MobilePanel>(mainTree(), processor);
        panel->setBounds(0, 0, 390, 844);
        return *panel;
    }
    bool expandedProperty() { return (bool) mainTree().state.getProperty("player_expanded", false); }

    RecordingScrollHost* host = nullptr;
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
        { "", false, juce::SystemStats::getComputerName(), true },
        { "Desk", true, "Desk", true },
        { "Den", false, "Den", false },
    };
    for (const auto& c : cases)
    {
        mainTree().state.setProperty("selected_device_name", c.name, nullptr);
        mainTree().state.setProperty("selected_device_uuid", c.ownUuid ? ClientDeviceId::getOrCreate() : "other-uuid", nullptr);
        auto& p = build();
        EXPECT_EQ(p.getTopBar()->getActiveDeviceName(), c.shown) << c.name;
        EXPECT_EQ(p.getTopBar()->isActiveDeviceLocal(), c.local) << c.name;
        EXPECT_EQ(host->deviceName, c.shown);
        EXPECT_EQ(host->deviceLocal, c.local);
        EXPECT_EQ(p.getTopBar()->getActiveTab(), MobileTabBarComponent::Home);
        EXPECT_EQ(host->page, 0);
        EXPECT_EQ(host->range, std::make_pair(0, 0));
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
    } cases[] = { { "collapsed on Sound", MobileTabBarComponent::Sound, true }, { "collapsed on Home", MobileTabBarComponent::Home, false } };
    for (const auto& c : cases)
    {
        p.getTabBarPanel()->getTabBar().setSelectedTab(MobileTabBarComponent::Sound);
        host->opened.clear();
        host->openModuleSheet(2, true); // the module on carousel page 5
        ASSERT_EQ(host->getSheetPage(), 5);
        host->opened.clear();
        p.setPlayerExpanded(true);
        EXPECT_EQ(p.getPendingModuleSheet(), 2) << c.what;
        EXPECT_FALSE(host->getComponent().isVisible());
        EXPECT_TRUE(p.getStage()->isPlayerExpanded());
        p.getTabBarPanel()->getTabBar().setSelectedTab(static_cast<MobileTabBarComponent::Tab>(c.collapseOnTab));
        if (c.collapseOnTab == MobileTabBarComponent::Sound)
        {
            EXPECT_EQ(p.getPendingModuleSheet(), 2) << "a switch to Sound keeps the pending module";
        }
        p.setPlayerExpanded(false);
        EXPECT_EQ(p.getPendingModuleSheet(), 0) << c.what;
        EXPECT_EQ((host->opened == std::vector<std::pair<int, bool>> { { 2, false } }), c.reopens) << c.what;
        EXPECT_TRUE(host->getComponent().isVisible());
    }
}

TEST_F(MobilePanelTest, TabsOutsideTheFourHideThePreviewAndTheHostAndTheDrawerShiftsTheStage)
{
    auto& p = build();
    for (const int tab : { 4, -1 })
    {
        p.switchToTab(0);
        ASSERT_TRUE(p.getPreviewContent()->isVisible());
        p.switchToTab(tab);
        EXPECT_FALSE(p.getPreviewContent()->isVisible()) << tab;
        EXPECT_FALSE(host->getComponent().isVisible()) << tab;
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
    p.refreshPlayerHomeReadinessSummaries();
    EXPECT_EQ(host->summary, juce::StringArray({ "", "", "" })) << "without a window the page keeps its fallbacks";
    {
        SilentWindowLink link;
        StandaloneWindowLink::Scoped installed(link);
        p.refreshPlayerHomeReadinessSummaries();
        EXPECT_EQ(host->summary[1], "48.0 kHz / 512 samples / input active");
        EXPECT_EQ(host->summary[2], "Ready");
        link.muted = true;
        p.refreshPlayerHomeReadinessSummaries();
        EXPECT_EQ(host->summary[1], "48.0 kHz / 512 samples / input muted");
    }
    {
        SilentWindowLink noDevice(false);
        StandaloneWindowLink::Scoped installed(noDevice);
        p.refreshPlayerHomeReadinessSummaries();
        EXPECT_EQ(host->summary[1], "Audio output selected for local playback.");
        EXPECT_EQ(host->summary[2], "Select");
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
    p.setPlayerExpanded(true);
    host->openModuleSheet(4, false);
    ASSERT_TRUE(host->sheetOpen);
    p.openMobileAIPanel();
    ASSERT_EQ(host->guest, p.getAIOverlay()) << "the module page is replaced at once";
    EXPECT_EQ(host->sheetPage, 3);
    EXPECT_FALSE(expandedProperty());
    p.openMobileAIPanel();
    EXPECT_EQ(host->guestOpens, 1) << "already the guest: shown again without reopening";

    auto* chat = p.getAIOverlay()->getChatPanel();
    ASSERT_NE(chat, nullptr);
    juce::Component* inside = chat->getNumChildComponents() > 0 ? chat->getChildComponent(0) : chat;
    for (auto* on : { (juce::Component*) chat, inside })
        EXPECT_FALSE(host->dragFilter(mouseAt(*on, { 5, 5 }))) << "a drag in the chat";
    EXPECT_TRUE(host->dragFilter(mouseAt(*p.getAIOverlay(), { 2, 2 }))) << "a drag on the sheet's header";

    host->closeSheetNow();
    EXPECT_TRUE(expandedProperty()) << "closing the assistant expands the player again";
}

TEST_F(MobilePanelTest, PanelIdsMoodSlotsAndDevicesToggle)
{
    auto& p = build();
    int hearingTests = 0;
    p.onOpenHearingTest = [&] { ++hearingTests; };
    for (const char* id : { "panel.presets", "panel.hearingProfiles", "panel.unknown", "panel.hearingTest" })
        processor.onOpenPanelRequested(id);
    EXPECT_EQ(host->librarySheets, juce::StringArray({ "presets", "profiles" }));
    EXPECT_EQ(hearingTests, 1);

    for (const int slot : { 0, 4 })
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
    using Check = std::function<void(MobilePanel&, RecordingScrollHost&, const Counts&)>;
    const struct
    {
        const char* what;
        std::function<void(MobilePanel&, RecordingScrollHost&)> raise;
        Check check;
    } cases[] = {
        { "hearing-test button", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onHearingTestRequested(); },
          [](MobilePanel&, RecordingScrollHost&, const Counts& n) { EXPECT_EQ(n.hearingTest, 1); } },
        { "setup button", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onOnboardingRequested(); },
          [](MobilePanel&, RecordingScrollHost&, const Counts& n) { EXPECT_EQ(n.onboarding, 1); } },
        { "learn button", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onLearnRequested(); },
          [](MobilePanel&, RecordingScrollHost&, const Counts& n) { EXPECT_EQ(n.learn, 1); } },
        { "home learn card", [](MobilePanel&, RecordingScrollHost& h) { h.homeNavigation.learn(); },
          [](MobilePanel&, RecordingScrollHost&, const Counts& n) { EXPECT_EQ(n.learn, 1); } },
        { "account button", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onAccountRequested(); },
          [](MobilePanel& p, RecordingScrollHost&, const Counts&) {
              EXPECT_TRUE(p.getSlideDrawerHost()->isDrawerOpen());
              EXPECT_EQ(p.getAccountDrawerPanel()->getRequestedSubView(), 0);
          } },
        { "factory-drive warning link", [](MobilePanel&, RecordingScrollHost& h) { h.onSettingsRequested(); },
          [](MobilePanel& p, RecordingScrollHost&, const Counts&) {
              EXPECT_TRUE(p.getSlideDrawerHost()->isDrawerOpen());
              EXPECT_EQ(p.getAccountDrawerPanel()->getRequestedSubView(), 1);
          } },
        { "preset name", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onPresetsRequested(); },
          [](MobilePanel&, RecordingScrollHost& h, const Counts&) { EXPECT_EQ(h.librarySheets, juce::StringArray("presets")); } },
        { "profile slot P2", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onProfileSlotRequested(1); },
          [](MobilePanel&, RecordingScrollHost& h, const Counts&) { EXPECT_EQ(h.profileSlots, std::vector<int> { 1 }); } },
        { "search text", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onSearchQueryChanged("bach"); },
          [](MobilePanel&, RecordingScrollHost& h, const Counts&) { EXPECT_EQ(h.query, "bach"); } },
        { "search dismissed",
          [](MobilePanel& p, RecordingScrollHost&) {
              p.getTopBar()->onSearchQueryChanged("bach");
              p.getTopBar()->onSearchDismissed();
          },
          [](MobilePanel&, RecordingScrollHost& h, const Counts&) { EXPECT_TRUE(h.query.isEmpty()); } },
        { "hearing request", [](MobilePanel& p, RecordingScrollHost&) { p.getTopBar()->onHearingRequested(); },
          [](MobilePanel& p, RecordingScrollHost& h, const Counts&) {
              EXPECT_TRUE(p.getHearingView()->isVisible());
              EXPECT_FALSE(p.getPreviewContent()->isVisible());
              EXPECT_FALSE(h.getComponent().isVisible());
          } },
        { "queue button", [](MobilePanel& p, RecordingScrollHost&) { p.getPreviewContent()->onQueueRequested(); },
          [](MobilePanel& p, RecordingScrollHost& h, const Counts&) {
              EXPECT_EQ(p.getTabBarPanel()->getTabBar().getSelectedTab(), MobileTabBarComponent::Library);
              EXPECT_EQ(h.page, 1);
              EXPECT_EQ(p.getPlayerContentView()->getCurrentSubView(), MobilePlayerContentView::SubView::Queue);
              EXPECT_TRUE(p.getPlayerContentView()->getBackStack().empty());
          } },
        { "Sound home module row", [](MobilePanel&, RecordingScrollHost& h) { h.onOpenModule(4); },
          [](MobilePanel& p, RecordingScrollHost& h, const Counts&) {
              EXPECT_EQ(p.getTopBar()->getActiveTab(), MobileTabBarComponent::Sound);
              EXPECT_EQ(h.page, 3);
              EXPECT_TRUE(h.dots);
              EXPECT_EQ(h.opened, (std::vector<std::pair<int, bool>> { { 4, true } }));
          } },
        { "home crossfeed card", [](MobilePanel&, RecordingScrollHost& h) { h.homeNavigation.crossfeed(); },
          [](MobilePanel&, RecordingScrollHost& h, const Counts&) {
              EXPECT_EQ(h.opened, (std::vector<std::pair<int, bool>> { { 4, false } }));
          } },
        { "home hearing card", [](MobilePanel&, RecordingScrollHost& h) { h.homeNavigation.hearingPersonalization(); },
          [](MobilePanel&, RecordingScrollHost& h, const Counts&) {
              EXPECT_TRUE(h.sheetOpen);
              EXPECT_EQ(h.sheetPage, 3) << "the main page in the sheet";
          } },
        { "listening action", [](MobilePanel&, RecordingScrollHost& h) { h.onLibraryTabRequested(); },
          [](MobilePanel& p, RecordingScrollHost&, const Counts&) {
              EXPECT_EQ(p.getTopBar()->getActiveTab(), MobileTabBarComponent::Library);
          } },
        { "sync request twice",
          [](MobilePanel& p, RecordingScrollHost&) {
              p.getTopBar()->onSyncRequested();
              EXPECT_TRUE(p.getSyncPanel()->isPanelShown());
              p.getTopBar()->onSyncRequested();
          },
          [](MobilePanel& p, RecordingScrollHost&, const Counts& n) {
              EXPECT_FALSE(p.getSyncPanel()->isPanelShown());
              EXPECT_EQ(n.cloudSync, 0) << "the panel's own sync screen serves it";
          } },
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
        host->opened.clear();
        c.raise(p, *host);
        c.check(p, *host, counts);
    }
}

TEST_F(MobilePanelTest, StateTargetsAndTheRegistrationSequence)
{
    auto& p = build();
    p.registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;
    EXPECT_EQ(registry.getComponent(Ids::Panel::mobile), &p);
    EXPECT_EQ(registry.getComponent(Ids::Panel::tabBar), p.getTabBarPanel()) << "the row's tab bar, not the preview's";
    EXPECT_TRUE(registry.hasTarget(Ids::Panel::topBar));
    EXPECT_TRUE(registry.hasTarget(Ids::Panel::preview));
    EXPECT_TRUE(registry.hasTarget(Ids::Control::editorMode));
    EXPECT_FALSE(registry.hasTarget(Ids::Button::previewCollapse)) << "collapsed while registering";

    host->range = { 0, 3 };
    const struct
    {
        double set;
        int page;
        std::vector<std::pair<int, bool>> opened;
        bool sheetOpen;
        int readBack;
    } cases[] = {
        { 6, 3, { { 3, true } }, true, 6 },
        { 9, 3, { { 6, true } }, false, 3 },
        { -2, 0, {}, false, 0 },
    };
    for (const auto& c : cases)
    {
        host->openModuleSheet(1, false);
        host->opened.clear();
        if (c.set == 9)
            host->sheetOpen = false;
        ASSERT_TRUE(registry.setValue(Ids::State::carouselPage, c.set));
        EXPECT_EQ(host->page, c.page) << c.set;
        EXPECT_EQ(host->opened, c.opened) << c.set;
        EXPECT_EQ(host->sheetOpen, c.sheetOpen) << c.set;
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
    EXPECT_EQ(host->guestOpens, 0) << "0 while the assistant is away does nothing";

    registry.setValue(Ids::State::playerExpanded, 1.0);
    EXPECT_TRUE(expandedProperty());
    EXPECT_EQ((double) registry.getValue(Ids::State::playerExpanded), 1.0);
    p.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(Ids::Button::previewCollapse)) << "registered while expanded";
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
    EXPECT_EQ(host->guest, &overlay) << "the assistant opens in the sheet";
    EXPECT_FALSE(overlay.isBusy());
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/ai/chat/route/").size(), 0u) << "spaces submit nothing";

    p.sendAssistantRequest("  more bass  ");
    EXPECT_TRUE(overlay.isBusy());
    EXPECT_TRUE(chatLines().contains("user: more bass"));
    p.sendAssistantRequest("less treble");
    EXPECT_EQ(overlay.getChatPanel()->getInputEditor().getText(), "less treble") << "back into the input";
    EXPECT_TRUE(chatLines().joinIntoString("\n").contains(LocaleManager::getInstance().getString("ai_panel_already_processing")));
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
              juce::StringArray({ "# Sort Tracks", "1:Date Added:on:ticked", "2:Alphabetical:on:-", "3:Album:off:-", "4:Artist:off:-" }));
    p.applyLibrarySortChoice(2);
    EXPECT_EQ(library.getLibraryView()->getSortMode(), MobileLibraryView::SortMode::byTitle);
    p.applyLibrarySortChoice(4);
    EXPECT_EQ(library.getLibraryView()->getSortMode(), MobileLibraryView::SortMode::byTitle) << "a disabled item does nothing";
    EXPECT_EQ(shellMenuItems(p.makeLibrarySortMenu())[2], "2:Alphabetical:on:ticked");

    library.navigateToSubView(SubView::Playlists, true);
    library.getPlaylistsView()->setSortMode(2);
    EXPECT_EQ(shellMenuItems(p.makeLibrarySortMenu()),
              juce::StringArray({ "# Sort Playlists", "1:Date Added:on:-", "2:Date Modified:on:-", "3:Alphabetical:on:ticked" }));
    p.applyLibrarySortChoice(1);
    EXPECT_EQ(library.getPlaylistsView()->getSortMode(), 0);

    auto& playlists = *library.getPlaylistsView();
    ASSERT_FALSE(playlists.hasTargetPlaylist());
    EXPECT_EQ(shellMenuItems(p.makePlaylistOptionsMenu()),
              juce::StringArray({ "# Playlist Options", "1:Create Playlist:on:-", "2:Rename Selected:off:-", "3:Delete Selected:off:-" }));
    int creates = 0, renames = 0, deletes = 0;
    playlists.onCreatePlaylist = [&] { ++creates; };
    playlists.onRenamePlaylist = [&](const juce::File&) { ++renames; };
    playlists.onDeletePlaylist = [&](const juce::File&) { ++deletes; };
    for (const int id : { 2, 3, 1 })
        p.applyPlaylistOption(id);
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(renames + deletes, 0) << "nothing without a playlist file to act on";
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
        { "stored, cloud on, a selected device", false, true, "dev-7", "/api/v1/devices/by-uuid/dev-7/mood-presets" },
        { "stored, cloud on, no selected device", false, true, "", "/api/v1/devices/by-uuid/" + ownId + "/mood-presets" },
        { "stored, cloud off", false, false, "dev-7", "" },
        { "needed, cloud on", true, true, "", "/api/v1/devices/by-uuid/" + ownId + "/mood-slots" },
        { "needed, cloud off", true, false, "", "" },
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
        if (c.needed && !c.cloud)
        {
            EXPECT_TRUE(pumpUntil([&] { return moods.getNumberOfChildFiles(juce::File::findFiles, "*.xml") > 0; }, 3000))
                << "made locally";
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
    } steps[] = { { SubView::Library, Mode::SearchFilter, true }, { SubView::Playlists, Mode::SearchFilterMore, true } };
    for (const auto& s : steps)
    {
        library.navigateToSubView(s.view, true);
        EXPECT_EQ(strip.getActionMode(), s.mode) << (int) s.view;
        EXPECT_EQ(strip.isBackButtonVisible(), s.back) << (int) s.view;
    }
    p.getTopBar()->onLibraryBack();
    EXPECT_EQ(library.getCurrentSubView(), SubView::Library);
    EXPECT_EQ(strip.getActionMode(), Mode::SearchFilter);
    EXPECT_EQ(host->page, 1);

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
