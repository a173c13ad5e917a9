// The desktop player panel as it is built, laid out, slid in and out, switched between its main
// views and brought back from its stored state.

#include "tests/player/panel/PlayerPanelFixture.h"
#include "tests/ui/KitTestSupport.h"

#include "player/home/AudioHistoryComponent.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/library/AudioPlayerComponent.h"
#include "player/library/AudioPlaylistComponent.h"
#include "desktop/player/AudioPlayerTopBarComponent.h"
#include "desktop/player/PlayerFileInfoPanel.h"
#include "desktop/player/PlayerNavigationComponent.h"
#include "desktop/player/PlayerVolumePopup.h"
#include "onboarding/devices/AudioDevicesPanel.h"
#include "ui/demo/TargetRegistry.h"

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Drives a real panel built by the fixture and checks where its parts sit, which view shows and
// what is written to the state tree. A typical test calls makePanel, then showFully where the
// panel has to be open, then acts on it and reads the result from the panel, its children, the
// engine or the tree. The tests work on the fixture's panel, tree and player, so one that needs a
// fresh restore resets the panel and builds it again over the same tree. Where a test gives the
// engine's claim to a processor of its own, it clears the claim before that local goes out of
// scope.
class PanelLayoutTest : public PlayerPanelFixture
{
protected:
    // Calls the panel's mouse handlers directly, in panel coordinates, at the divider's vertical
    // centre. fromX has to lie on the divider, and a panel must already exist. The release happens
    // at the same place as the drag, so the drag alone sets the final width.
    void dragDivider(int fromX, int toX)
    {
        const float y = (float) panel->getDividerBounds().getCentreY();
        panel->mouseDown(mouseAt(*panel, {(float) fromX, y}));
        panel->mouseDrag(mouseAt(*panel, {(float) toX, y}));
        panel->mouseUp(mouseAt(*panel, {(float) toX, y}, {}));
    }

    /** Counts the writes of one state property. */
    struct PropertyWrites : juce::ValueTree::Listener
    {
        // JUCE registers listeners on the ValueTree handle, not on the shared data behind it. The
        // object therefore listens through its own member copy, which sees the same properties and
        // lives as long as the listener.
        PropertyWrites(juce::ValueTree t, const char* id) : tree(t), property(id) { tree.addListener(this); }
        ~PropertyWrites() override { tree.removeListener(this); }
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& changed) override
        {
            // JUCE calls this only when a value really changes, so writing the same value again is
            // not counted. The tree that changed is not compared, so a property of the same name
            // in a child tree would count too.
            count += changed == property ? 1 : 0;
        }
        juce::ValueTree tree;
        juce::Identifier property;
        int count = 0;
    };
};
} // namespace

TEST_F(PanelLayoutTest, BuiltHiddenWithTheDialogLayerOnTopAndTheOverlaysClosed)
{
    auto& p = makePanel();
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(p.isExpanded());
    // JUCE paints children in order, so the last child is the one in front.
    EXPECT_EQ(p.getChildComponent(p.getNumChildComponents() - 1), &p.getDialogOverlay());
    for (juce::Component* overlay :
         std::initializer_list<juce::Component*>{p.getVolumePopup(), p.getFileInfoPanel(), p.getAudioDevicesPanel()})
    {
        // An assertion that stops the test, because the next lines dereference the pointer.
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getParentComponent(), &p);
        EXPECT_FALSE(overlay->isVisible());
    }
    EXPECT_TRUE(p.getMetricsTimer().isTimerRunning());

    showFully();
    p.toggleVolumePopup();
    EXPECT_EQ(p.getChildComponent(p.getNumChildComponents() - 1), &p.getDialogOverlay())
        << "an opened overlay stays below the dialogs";
}

TEST_F(PanelLayoutTest, WithoutATreeThereIsNoPopupNoSheetAndOnlyTheFirstFortyFourTargets)
{
    // The false leaves the panel without its state tree. The two toggles below then have nothing
    // to open and must simply return.
    auto& p = makePanel(false);
    EXPECT_EQ(p.getVolumePopup(), nullptr);
    EXPECT_EQ(p.getAudioDevicesPanel(), nullptr);
    showFully();
    p.toggleVolumePopup();
    p.toggleAudioDevicesPanel();
    EXPECT_FALSE(p.isVolumePopupOpen());

    // The registry gets parameters from the fixture's tree even though the panel has none, so a
    // target can be absent only because the panel did not register it. The registry keeps a
    // pointer to the model, which is why the model is declared first and destroyed last.
    const ParameterModel registryParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});

    TargetRegistry registry(&registryParameters);
    p.registerDemoTargets(registry);
    for (const auto* id : {"panel.audioPlayer", "button.audioPlayer.power", "button.audioNav.playlists",
                           "state.audioPlayer.mainView", "button.audioHistory.historyTab", "button.audioLibrary.back"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    for (const auto* id :
         {"panel.audioDevicesDrawer", "panel.audioDevices.outputSection", "control.audioDevices.outputVolume",
          "panel.audioPlayer.volumePopup", "control.audioPlayer.outputVolume"})
        EXPECT_FALSE(registry.hasTarget(id)) << id;
}

TEST_F(PanelLayoutTest, ClaimsItsPlayerWithoutForceWhenBuiltAndWithForceWhenShownOrPoweredOn)
{
    AudioPlayerProcessor other;
    // The third argument is the force flag. A forced claim gives the engine an owner before the
    // panel is built, so an unforced claim from the panel must leave it in place.
    engine().claimAudioProcessor(&other, &other, true);
    auto& p = makePanel();
    EXPECT_EQ(engine().getCurrentAudioProcessor(), &other) << "building does not take another owner's claim";

    showFully();
    EXPECT_EQ(engine().getCurrentAudioProcessor(), &audioPlayer);

    // The claim is taken away again so that a second claim by show() would be noticed.
    engine().claimAudioProcessor(&other, &other, true);
    p.show();
    EXPECT_EQ(engine().getCurrentAudioProcessor(), &other) << "show on a shown panel repeats no claim";

    p.setPlayerEnabled(true);
    EXPECT_EQ(engine().getCurrentAudioProcessor(), &audioPlayer);
    EXPECT_TRUE(engine().isPlayerEnabled());
    EXPECT_TRUE(p.getTopBar()->getPowerButton().getToggleState());

    // With the claim elsewhere, switching off changes the panel's own flag and its power button
    // but leaves the engine enabled.
    engine().claimAudioProcessor(&other, &other, true);
    p.setPlayerEnabled(false);
    EXPECT_TRUE(engine().isPlayerEnabled()) << "a player claimed elsewhere keeps running";
    EXPECT_FALSE(p.isPlayerEnabled());
    EXPECT_FALSE(p.getTopBar()->getPowerButton().getToggleState());
    // The engine must not keep a pointer to the local processor after the test returns.
    engine().claimAudioProcessor(nullptr, nullptr, true);
}

TEST_F(PanelLayoutTest, TheColumnsFollowTheWidthAndTheDividerDragIsSavedOnce)
{
    struct Case
    {
        int width, widest;
    };
    // The widest column agrees with the panel width less 360, held between 180 and 360: 650 gives
    // 290, 500 would give 140 and is raised to 180, and 1000 would give 640 and is cut to 360.
    for (const auto c : {Case{500, 180}, Case{650, 290}, Case{1000, 360}})
    {
        auto& p = makePanel(true, c.width, 700);
        showFully();
        // One pixel inside the divider, so that the press hits it. The 800 px of travel overshoots
        // in all three cases, so the limit decides the width and not the distance.
        const int start = p.getDividerBounds().getX() + 1;
        dragDivider(start, start + 800);
        EXPECT_EQ(p.getNavWidth(), c.widest) << c.width;
        EXPECT_EQ(p.getNavigation()->getWidth(), c.widest) << c.width;
        // An 8 px margin, the column and a 6 px divider gap: at width 650 the main view starts at
        // 8 + 290 + 6 = 304 and ends at 642.
        EXPECT_EQ(p.getMainViewArea().getX(), 8 + c.widest + 6) << c.width;
        EXPECT_EQ(p.getMainViewArea().getRight(), c.width - 8) << c.width;
        EXPECT_EQ(p.getPlayerComponent()->getBounds(), juce::Rectangle<int>(8, 700 - 8 - 80, c.width - 16, 80));
    }

    // Created after the loop so that its drags are not counted. The panel is still the last one,
    // 1000 px wide with a 360 px column, so the drag to 180 is a real change.
    PropertyWrites writes(tree.state, "player_panel_nav_width");
    const int start = panel->getDividerBounds().getX() + 1;
    dragDivider(start, -400);
    EXPECT_EQ(panel->getNavWidth(), 180);
    EXPECT_EQ(writes.count, 1) << "written once, when the drag ends";
    EXPECT_EQ((int) tree.state.getProperty("player_panel_nav_width"), 180);
}

TEST_F(PanelLayoutTest, SlidesInFromTheRightOnItsClockAndOutAgain)
{
    auto& p = makePanel();
    std::vector<bool> visibility;
    int shown = 0, hidden = 0;
    p.onVisibilityChanged = [&visibility](bool v) { visibility.push_back(v); };
    p.onShown = [&shown] { ++shown; };
    p.onHidden = [&hidden] { ++hidden; };

    p.hide();
    EXPECT_TRUE(visibility.empty()) << "hide on a hidden panel calls nothing";
    EXPECT_FALSE(p.isSliding());

    p.show();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.getX(), 1200) << "starts just outside the right edge";
    // Half of the 300 that the slide takes. The position is only required to lie between the two
    // ends, which leaves the easing curve free.
    advance(150);
    EXPECT_GT(p.getX(), 0);
    EXPECT_LT(p.getX(), 1200);
    advance(150);
    EXPECT_EQ(p.getX(), 0);
    EXPECT_FLOAT_EQ(p.getSlideProgress(), 1.0f);
    EXPECT_FALSE(p.isSliding());
    EXPECT_EQ(visibility, std::vector<bool>{true});
    EXPECT_EQ(shown, 1);

    p.hide();
    EXPECT_EQ(visibility.back(), false) << "told when the slide-out starts";
    advance(150);
    const int halfway = p.getX();
    EXPECT_GT(halfway, 0);
    p.show(); // during the slide-out: a new slide-in from the right edge
    EXPECT_EQ(p.getX(), 1200);
    EXPECT_TRUE(p.isSlidingIn());
    advance(300);
    p.hide();
    advance(300);
    EXPECT_FALSE(p.isVisible());
    // Two slide-outs were started, but the first was cut short by show(), so only the second
    // reaches its end and calls onHidden. onVisibilityChanged, by contrast, had already reported
    // false when the first one started.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(p.getNavigation()->isVisible()) << "closed, every child hides";
    EXPECT_FALSE(p.getPlayerComponent()->isVisible());
}

TEST_F(PanelLayoutTest, QueueAndHistoryRememberTheViewBeforeThemAndOnlyPlaylistKeepsTheHighlight)
{
    auto& p = makePanel();
    showFully();
    p.setMainView(View::Tracks);
    EXPECT_TRUE(p.getLibraryComponent()->isVisible());
    EXPECT_EQ(p.getLibraryComponent()->getViewMode(), AudioLibraryComponent::ViewMode::Songs);
    // Queue and History share one component and differ in its selected tab, 0 for the queue and 1
    // for the history.
    p.setMainView(View::Queue);
    EXPECT_TRUE(p.getHistoryComponent()->isVisible());
    EXPECT_EQ(p.getHistoryComponent()->getSelectedTab(), 0);
    EXPECT_TRUE(p.getPlayerComponent()->getQueueButton().getToggleState());
    p.setMainView(View::History);
    EXPECT_EQ(p.getHistoryComponent()->getSelectedTab(), 1);
    EXPECT_FALSE(p.getPlayerComponent()->getQueueButton().getToggleState());
    // Going from Queue to History does not replace the remembered view, otherwise closing would
    // lead back to the queue.
    EXPECT_EQ(p.getViewBeforeQueueOrHistory(), View::Tracks);
    // triggerClick only posts a message, so the loop has to run before the view can change.
    p.getHistoryComponent()->closeButton.triggerClick();
    pumpFor(5);
    EXPECT_EQ(p.getMainView(), View::Tracks) << "back returns to the view before the first of the two";

    // Index -1 still opens the Playlist view, with no entry highlighted.
    p.loadPlaylistFromBrowser(-1, false);
    EXPECT_EQ(p.getMainView(), View::Playlist);
    EXPECT_EQ(p.getNavigation()->highlightedPlaylistIndex, -1);
    for (const auto keepsHighlight : {true, false})
    {
        // The navigation sets the highlight for a playlist it opened; only Playlist keeps it.
        p.loadPlaylistFromBrowser(2, false);
        ASSERT_EQ(p.getNavPlaylistIndex(), 2);
        p.setMainView(keepsHighlight ? View::Playlist : View::Folders);
        EXPECT_EQ(p.getNavPlaylistIndex(), keepsHighlight ? 2 : -1);
        EXPECT_EQ(p.getNavigation()->highlightedPlaylistIndex, keepsHighlight ? 2 : -1);
    }
    EXPECT_TRUE(p.getLibraryComponent()->isVisible());
    EXPECT_EQ(p.getLibraryComponent()->getViewMode(), AudioLibraryComponent::ViewMode::Folders);

    p.setMainView(View::Search);
    EXPECT_EQ((int) tree.state.getProperty("player_panel_main_view"), 0) << "search is stored as home";
}

TEST_F(PanelLayoutTest, AFirstStartQueuesTheDemoTrackUnplayedOnHome)
{
    // The file has to exist before makePanel, since building the panel is what queues it. Its
    // content is not audio, which does not matter because nothing is played.
    const auto demo = PathConstants::getDemoAudioDirectory().getChildFile("Corvane_Escape.wav");
    demo.getParentDirectory().createDirectory();
    demo.replaceWithText("x");
    auto& p = makePanel();
    const auto queue = engine().getQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().file, demo);
    EXPECT_EQ(queue.front().title, "Escape");
    EXPECT_EQ(queue.front().artist, "Corvane");
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_EQ(p.getMainView(), View::Home);
    // The column width when the tree holds none.
    EXPECT_EQ(p.getNavWidth(), 240);
}

TEST_F(PanelLayoutTest, StoredViewsAndWidthsComeBackWithinTheirLimits)
{
    struct Case
    {
        int stored;
        View view;
        int width, restoredWidth;
    };
    // Stored views 9 and 12 both come back as Home. Widths 100 and 500 are held to 180 and 360,
    // while 200 and 240 pass unchanged.
    for (const auto c :
         {Case{9, View::Home, 100, 180}, Case{8, View::History, 500, 360}, Case{7, View::Queue, 240, 240},
          Case{6, View::Folders, 200, 200}, Case{12, View::Home, 240, 240}})
    {
        // The old panel goes first, so the values written next are read by a new panel as it is
        // built.
        panel.reset();
        tree.state.setProperty("player_panel_main_view", c.stored, nullptr);
        tree.state.setProperty("player_panel_nav_width", c.width, nullptr);
        auto& p = makePanel();
        EXPECT_EQ(p.getMainView(), c.view) << c.stored;
        EXPECT_EQ(p.getNavWidth(), c.restoredWidth) << c.width;
        // Restoring the view must also select the matching tab or library mode, since several
        // views share a component.
        if (c.view == View::History || c.view == View::Queue)
        {
            EXPECT_EQ(p.getHistoryComponent()->getSelectedTab(), c.view == View::History ? 1 : 0);
        }
        if (c.view == View::Folders)
        {
            EXPECT_EQ(p.getLibraryComponent()->getViewMode(), AudioLibraryComponent::ViewMode::Folders);
        }
    }
}

TEST_F(PanelLayoutTest, TheSameFileInAnotherLetterCaseIsNotReloaded)
{
    const auto song = songFile("Song", true);
    const auto other = songFile("Other", true);
    engine().replaceQueue({Track(song, "Song", "A")}, 0, false);
    AudioPlayerProcessor claimed; // holds the claim, so only the panel's restore loads into its player
    engine().claimAudioProcessor(&claimed, &claimed, true);
    pumpFor(10);
    for (const auto sameFile : {true, false})
    {
        panel.reset();
        // The first turn loads the queued song under its upper-case path, which is to stay as it
        // is. The second loads a different file, which must give way to the queued song.
        const auto loaded = sameFile ? juce::File(song.getFullPathName().toUpperCase()) : other;
        audioPlayer.setLoadedURL(juce::URL(loaded));
        makePanel();
        EXPECT_EQ(audioPlayer.getLoadedURL().getLocalFile(), sameFile ? loaded : song) << sameFile;
        EXPECT_EQ(panel->getPlayerComponent()->getTrackTitle(), "Song");
    }
    panel.reset();
    // Clears the claim while the local processor still exists.
    engine().claimAudioProcessor(nullptr, nullptr, true);
}
