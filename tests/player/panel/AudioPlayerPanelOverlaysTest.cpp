// The desktop player panel's overlays and their buttons, its metrics on the transport card and the
// sheet, the search controller, the transport restart through the standalone window, and the
// demonstration targets.

#include "tests/player/panel/PlayerPanelFixture.h"
#include "tests/ui/KitTestSupport.h"

#include "common/OutputVolumeHook.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "onboarding/StandaloneWindowLink.h"
#include "player/library/AudioPlayerComponent.h"
#include "desktop/player/AudioPlayerTopBarComponent.h"
#include "desktop/player/PlayerFileInfoPanel.h"
#include "desktop/player/PlayerVolumePopup.h"
#include "player/search/AudioSearchComponent.h"
#include "settings/SystemOutputVolumeSection.h"
#include "onboarding/devices/AudioDevicesPanel.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomNotificationDialog.h"

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Opens the panel's overlays, search page and transport reset through toggles, callbacks, button
// clicks and demonstration targets, then checks what the panel's parts show and what reaches the
// engine or the outside world. Two fakes stand in for the system volume and the standalone window;
// they record calls and let a test choose the outcome. A fake is installed through its Scoped
// object before makePanel, and the panel is destroyed before the fake, because the panel reads it
// for as long as it lives.
class PanelOverlaysTest : public PlayerPanelFixture
{};

/** A system volume that records what it is told. */
struct PanelFakeVolume : OutputVolumeHook
{
    juce::String currentOutputDeviceName() override { return "Speakers"; }
    void setTargetDeviceName(const juce::String&) override {}
    // Reports the last volume set, so a value written through the panel can be read back through
    // it.
    State queryState() override { return {true, volume, false}; }
    // Stores the value as it comes, without limiting it. A value found within range was therefore
    // limited by the caller.
    void setVolume(float v) override
    {
        volume = v;
        ++sets;
    }
    // Starts away from 1.0, so the clamped value expected later cannot be there by chance.
    float volume = 0.5f;
    int sets = 0;
};

/** The standalone window as the panel sees it: a device manager on no device, and a restart that
    counts, may be under way already, and may fail. */
struct PanelFakeWindow : StandaloneWindowLink
{
    void addMuteInputListener(MuteInputListener*) override {}
    void removeMuteInputListener(MuteInputListener*) override {}
    bool isInputMuted() const override { return false; }
    void setInputMuted(bool) override {}
    juce::AudioDeviceManager& getAudioDeviceManager() override { return devices; }
    void showAudioSettings(juce::Component&, juce::Component::SafePointer<juce::DialogWindow>&) override {}
    void closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>&) override {}
    void registerAudioSettingsTargets(TargetRegistry&, juce::DialogWindow*, const juce::StringArray&) override {}
    // Counts the call before choosing the result, so failed attempts count as well. It neither
    // checks nor changes the restarting flag, which the caller has to ask about first.
    juce::Result restartAudioDevice() override
    {
        ++restarts;
        return error.isEmpty() ? juce::Result::ok() : juce::Result::fail(error);
    }
    bool isRestartingAudioDevice() const override { return restarting; }

    juce::AudioDeviceManager devices;
    int restarts = 0;
    bool restarting = false;
    juce::String error;
};
} // namespace

TEST_F(PanelOverlaysTest, CardsSitByTheirButtonsInsideTheMainViewArea)
{
    // The arguments are the area's width and height and the button's centre. The 168 px card is
    // centred on the button and kept 8 px from the sides: 500 - 84 = 416, while 40 - 84 is raised
    // to 8 and 590 - 84 = 506 is cut to 600 - 8 - 168 = 424. In the 250 px area the height shrinks
    // from 280 to 250 - 8 = 242 and the top stays at 8.
    EXPECT_EQ(AudioPlayerPanel::volumeCardBounds(600, 250, 40), juce::Rectangle<int>(8, 8, 168, 242));
    EXPECT_EQ(AudioPlayerPanel::volumeCardBounds(600, 250, 500), juce::Rectangle<int>(416, 8, 168, 242));
    EXPECT_EQ(AudioPlayerPanel::volumeCardBounds(600, 250, 590), juce::Rectangle<int>(424, 8, 168, 242));
    EXPECT_EQ(AudioPlayerPanel::volumeCardBounds(600, 500, 300), juce::Rectangle<int>(216, 212, 168, 280))
        << "a tall area puts the 280-px card 8 px above the bottom";
    // A button position of -1 means there is none, and the card goes to the right: 400 - 8 - 312 =
    // 80, with its top at 300 - 8 - 172 = 120. In the smaller area both sides shrink, to 300 - 16
    // = 284 and 150 - 8 = 142.
    EXPECT_EQ(AudioPlayerPanel::fileInfoCardBounds(400, 300, -1), juce::Rectangle<int>(80, 120, 312, 172));
    EXPECT_EQ(AudioPlayerPanel::fileInfoCardBounds(300, 150, 20), juce::Rectangle<int>(8, 8, 284, 142));
}

TEST_F(PanelOverlaysTest, AtMostOneOverlayIsOpenAndHidingThePanelClosesThemAll)
{
    auto& p = makePanel();
    showFully();
    auto& card = *p.getPlayerComponent();
    auto& sheet = *p.getAudioDevicesPanel();

    // From here on each overlay is opened while another is still open, so every step also tests
    // that the earlier one closes and its button is released.
    p.toggleAudioDevicesPanel();
    EXPECT_TRUE(sheet.isSheetShown());
    EXPECT_TRUE(card.getAudioSettingsButton().getToggleState());

    p.toggleVolumePopup();
    EXPECT_TRUE(p.isVolumePopupOpen());
    EXPECT_TRUE(p.getVolumePopup()->isVisible());
    EXPECT_FALSE(sheet.isSheetShown());
    EXPECT_FALSE(sheet.isVisible()) << "closed at once, without its slide";
    EXPECT_FALSE(card.getAudioSettingsButton().getToggleState());
    EXPECT_TRUE(card.getVolumeButton().getToggleState());
    // The output section polls the system volume only while its popup is open; the check after the
    // next toggle sees it stop.
    EXPECT_TRUE(p.getVolumePopup()->getOutputSection()->isPollingActive());
    EXPECT_TRUE(p.getMainViewArea().contains(p.getVolumePopup()->getBounds()));

    p.toggleFileInfoPanel();
    EXPECT_TRUE(p.isFileInfoOpen());
    EXPECT_FALSE(p.isVolumePopupOpen());
    EXPECT_FALSE(card.getVolumeButton().getToggleState());
    EXPECT_FALSE(p.getVolumePopup()->getOutputSection()->isPollingActive());
    EXPECT_TRUE(card.getFileInfoButton().isActive());
    EXPECT_EQ(p.getFileInfoPanel()->getCell(PlayerFileInfoPanel::fileSampleRate).getText(), "File SR: --")
        << "the cells are current before the sheet shows";

    // Opened again so that hide() finds an open overlay. The clock is not advanced before the
    // checks, so the overlays must close when the slide-out starts, not when it ends.
    p.toggleVolumePopup();
    p.hide();
    for (const bool open : {p.isVolumePopupOpen(), p.isFileInfoOpen(), sheet.isSheetShown(),
                            card.getVolumeButton().getToggleState(), card.getFileInfoButton().isActive()})
        EXPECT_FALSE(open);
}

TEST_F(PanelOverlaysTest, MetricsReadWhatIsLoadedOnlyWhileThePanelShows)
{
    auto& p = makePanel();
    auto& summary = p.getPlayerComponent()->getFileInfoButton();
    auto& sheet = *p.getFileInfoPanel();
    // Runs the refresh directly instead of waiting for the timer, so each check sees exactly one
    // update.
    p.getMetricsTimer().timerCallback();
    EXPECT_TRUE(sheet.getCell(PlayerFileInfoPanel::type).getText().isEmpty()) << "hidden, the texts freeze";

    showFully();
    p.getMetricsTimer().timerCallback();
    EXPECT_EQ(summary.getLine1().getText(), "Audio");
    // A no-break space stands between number and unit. The wide literal carries it into
    // juce::String, whose plain char constructor expects ASCII.
    EXPECT_EQ(summary.getLine2().getText(), juce::String(L"--\u00a0kHz"));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::type).getText(), "Type: -- 0ch/0");
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::devices).getText(), "IO: -- -> --");

    // Loads straight into the player and past the queue, which shows that the metrics describe the
    // player's file. The same rate reads 44.1 kHz on the card and 44.1k on the sheet.
    ASSERT_TRUE(audioPlayer.loadAudioFile(songFile("Loaded", true)));
    p.getMetricsTimer().timerCallback();
    EXPECT_EQ(summary.getLine1().getText(), "WAV 24-bit");
    EXPECT_EQ(summary.getLine2().getText(), juce::String(L"44.1\u00a0kHz"));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::fileSampleRate).getText(), "File SR: 44.1k");
}

TEST_F(PanelOverlaysTest, TheSearchFieldDrivesTheSearchPage)
{
    auto& p = makePanel();
    showFully();
    auto& bar = *p.getTopBar();
    auto& page = *p.getSearchComponent();
    p.setMainView(AudioPlayerPanel::MainView::Tracks);

    // Calls the bar's callback as typing would, without going through the editor.
    bar.onSearchTextChanged("j");
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Search) << "the first keystroke shows the page";
    bar.onSearchTextChanged("ja");
    EXPECT_EQ(page.getQueryState().query, "ja");

    // Leaves the search page first, so clearing has to empty the query without moving to another
    // view.
    p.setMainView(AudioPlayerPanel::MainView::Albums);
    bar.onSearchCleared();
    EXPECT_TRUE(page.getQueryState().query.isEmpty());
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Albums) << "clearing keeps the view";

    // The magnifier hands the field's whole text on, spaces included; the page keeps its own
    // trimmed copy, and the field is left as it was.
    auto& controller = p.getSearchController();
    // The false suppresses the change message, so the text can reach the controller only through
    // the button click that follows.
    bar.getSearchBar().getEditor().setText("  jazz  ", false);
    p.setMainView(AudioPlayerPanel::MainView::Albums);
    click(bar.getSearchButton());
    EXPECT_EQ(controller.getQuery(), "  jazz  ");
    EXPECT_EQ(bar.getSearchBar().getEditor().getText(), "  jazz  ");
    EXPECT_EQ(page.getQueryState().query, "jazz");
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Search);
    bar.onSearchTextChanged(" bl");
    EXPECT_EQ(controller.getQuery(), " bl") << "typing is handed on untrimmed too";
    bar.onSearchCleared();
    EXPECT_TRUE(controller.getQuery().isEmpty());

    // Attaching moves the three callbacks from the old bar to the new one, so a bar that is no
    // longer attached cannot drive the page.
    AudioPlayerTopBarComponent second;
    p.getSearchController().attach(&second, &page);
    EXPECT_FALSE(bar.onSearchTextChanged || bar.onSearchCleared || bar.onSearchRequested)
        << "re-attaching empties the old bar";
    EXPECT_TRUE(second.onSearchTextChanged && second.onSearchCleared && second.onSearchRequested);
    // Hands the controller back to the panel's own bar, because the second bar is a local that is
    // destroyed before the fixture's panel.
    p.getSearchController().attach(p.getTopBar(), &page);
}

TEST_F(PanelOverlaysTest, SearchResultsOpenWhatTheyName)
{
    auto& p = makePanel();
    auto& page = *p.getSearchComponent();
    const auto queued = songs(3, "R");
    engine().replaceQueue(queued, 0, false);
    pumpFor(10);

    struct Case
    {
        int action;
        AudioPlayerPanel::MainView view;
    };
    // The action numbers are cast to the enum. Actions 3 and 2 both lead to the Playlist view, and
    // 2 comes last so that the check after the loop also covers it.
    for (const auto c : {Case{3, AudioPlayerPanel::MainView::Playlist}, Case{4, AudioPlayerPanel::MainView::Folders},
                         Case{5, AudioPlayerPanel::MainView::Queue}, Case{6, AudioPlayerPanel::MainView::History},
                         Case{2, AudioPlayerPanel::MainView::Playlist}})
    {
        // Starts each turn from Home, so an action that does nothing cannot pass on the view of
        // the turn before.
        p.setMainView(AudioPlayerPanel::MainView::Home);
        PlayerSearchResult result;
        result.action = (PlayerSearchResultAction) c.action;
        result.playlistIndex = 0;
        page.onResultSelected(result, 7);
        EXPECT_EQ(p.getMainView(), c.view) << c.action;
    }
    EXPECT_EQ(engine().getCurrentIndex(), 0) << "a playlist result does not start it";

    PlayerSearchResult track;
    track.action = PlayerSearchResultAction::PlayTrack;
    // The result names a file that is already third in the queue, so selecting it moves the
    // current index to 2.
    track.file = queued[2].file;
    page.onResultSelected(track, 0);
    EXPECT_EQ(engine().getCurrentIndex(), 2);
    engine().stop(Source::ui);

    // Copies the callback because the page that owns it goes with the panel. The copy then runs
    // with its controller already destroyed and must notice that.
    auto handler = page.onResultSelected;
    panel.reset();
    if (handler)
        handler(track, 0); // a page that outlives the controller: nothing happens
}

TEST_F(PanelOverlaysTest, TheRestartReopensTheDeviceOnceAndSaysWhenItFails)
{
    PanelFakeWindow window;
    const StandaloneWindowLink::Scoped installed(window);
    auto& p = makePanel();
    showFully();

    p.getTopBar()->onResetTransport();
    EXPECT_EQ(window.restarts, 1);
    EXPECT_EQ(p.getNoticeDialog(), nullptr);

    // The panel has to ask whether a restart is under way before it calls, since the fake would
    // count the call either way.
    window.restarting = true;
    p.getTopBar()->onResetTransport();
    EXPECT_EQ(window.restarts, 1) << "a restart under way is not started again";

    window.restarting = false;
    window.error = "The device went away";
    p.getTopBar()->onResetTransport();
    // The failed attempt is counted too: one from the first call, none from the second, one from
    // this.
    EXPECT_EQ(window.restarts, 2);
    ASSERT_NE(p.getNoticeDialog(), nullptr);
    EXPECT_EQ(p.getNoticeDialog()->getMessage(), "The device went away");
    panel.reset(); // before the window it reads goes
}

// The reset button restarts the device, then resets the playback session of what is loaded or
// current: the session is reset even while a device restart is already under way, and without a
// playable source nothing happens after the device step.
TEST_F(PanelOverlaysTest, TheRestartResetsAPlayableSessionEvenDuringADeviceRestartAndStopsWithoutOne)
{
    PanelFakeWindow window;
    const StandaloneWindowLink::Scoped installed(window);
    auto& p = makePanel();
    showFully();
    // The rest depends on the engine driving the fixture's player, which it does once showing the
    // panel has claimed it.
    ASSERT_EQ(engine().getCurrentAudioProcessor(), &audioPlayer);
    RecordingListener heard;
    engine().addListener(&heard);
    auto& reset = p.getTopBar()->getResetTransportButton();

    // Nothing loaded, and the current track's file has gone since it was queued.
    const auto gone = songFile("Gone");
    engine().replaceQueue({Track(gone, "Gone", "Artist")}, 0, false);
    ASSERT_TRUE(gone.deleteFile());
    // Leaves a command source other than the panel's own. If it is still media_services after the
    // click, the panel sent the engine no command.
    engine().stop(Source::media_services);
    ASSERT_TRUE(audioPlayer.getLoadedURL().isEmpty());
    // Drops the states reported during the set-up, so only those caused by the click remain.
    heard.clear();
    click(reset);
    EXPECT_EQ(window.restarts, 1) << "the device still restarts";
    EXPECT_TRUE(heard.states().empty()) << "no session to reset";
    EXPECT_EQ(engine().getLastCommandSource(), "media_services");

    // A playing track: the session stops and plays again, told as the panel's own command.
    const auto tone = songFile("Tone", true);
    engine().replaceQueue({Track(tone, "Tone", "Artist")}, 0, true);
    ASSERT_TRUE(audioPlayer.isTransportPlaying());
    // The first turn restarts the device and the second finds a restart under way. The count goes
    // up in the first only, but the session is reset in both.
    for (const bool underWay : {false, true})
    {
        window.restarting = underWay;
        const int restarts = window.restarts;
        heard.clear();
        click(reset);
        EXPECT_EQ(window.restarts, restarts + (underWay ? 0 : 1)) << underWay;
        // Compares the whole list, so an additional or missing state change fails as well.
        EXPECT_EQ(heard.states(), (std::vector<std::string>{"state stopped", "state playing"})) << underWay;
        EXPECT_EQ(engine().getLastCommandSource(), "ui") << underWay;
        EXPECT_TRUE(audioPlayer.isTransportPlaying()) << underWay;
        EXPECT_EQ(audioPlayer.getLoadedURL(), juce::URL(tone)) << underWay;
    }
    engine().stop(Source::ui);
    // The listener is a local and has to be removed before it goes out of scope.
    engine().removeListener(&heard);
    panel.reset(); // before the window it reads goes
}

TEST_F(PanelOverlaysTest, TheMainViewTargetTakesNumbersAndWords)
{
    auto& p = makePanel();
    showFully();
    const ParameterModel registryParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
    TargetRegistry registry(&registryParameters);
    p.registerDemoTargets(registry);
    const auto id = "state.audioPlayer.mainView";

    struct Case
    {
        juce::var value;
        AudioPlayerPanel::MainView view;
    };
    p.setMainView(AudioPlayerPanel::MainView::Home);
    // The order matters, because an ignored value is recognised by the view staying as the
    // previous case left it. Words are trimmed and matched without regard to case, and 3.9 is cut
    // to 3, which is Albums. Then 10, -1, an unknown word and an empty value, which is not taken
    // as 0, all leave Albums in place. Finally true counts as 1, which is Playlists.
    for (const auto& c :
         {Case{" Playlists ", AudioPlayerPanel::MainView::Playlists}, Case{3.9, AudioPlayerPanel::MainView::Albums},
          Case{10, AudioPlayerPanel::MainView::Albums}, Case{-1, AudioPlayerPanel::MainView::Albums},
          Case{"library", AudioPlayerPanel::MainView::Albums}, Case{juce::var(), AudioPlayerPanel::MainView::Albums},
          Case{"QUEUE", AudioPlayerPanel::MainView::Queue}, Case{true, AudioPlayerPanel::MainView::Playlists}})
    {
        registry.setValue(id, c.value);
        EXPECT_EQ(p.getMainView(), c.view) << c.value.toString();
    }
    EXPECT_EQ((int) registry.getValue(id), 1);
}

TEST_F(PanelOverlaysTest, ButtonTargetsActAndTheVolumeControlsReachTheSystemVolume)
{
    PanelFakeVolume volume;
    const OutputVolumeHook::Scoped hook(volume);
    auto& p = makePanel();
    showFully();
    const ParameterModel registryParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
    TargetRegistry registry(&registryParameters);
    p.registerDemoTargets(registry);

    // Compares with the state found at the start, so the test does not depend on whether the
    // player begins switched on.
    const bool before = p.isPlayerEnabled();
    registry.trigger("button.audioPlayer.power");
    // The power click arrives as a message, so the loop has to run before the state is read.
    pumpFor(5);
    EXPECT_NE(p.isPlayerEnabled(), before);
    registry.trigger("button.audioPlayer.power");
    pumpFor(5);
    EXPECT_EQ(p.isPlayerEnabled(), before) << "power twice returns";

    // Tracks is opened first so that closing the queue has a view to return to.
    registry.trigger("button.audioNav.tracks");
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Tracks);
    registry.trigger("button.audioPlayer.queue");
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Queue);
    registry.trigger("button.audioHistory.close");
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Tracks);
    // Calling an empty std::function throws, so the target must check the callback before using
    // it.
    p.getPlayerComponent()->onPlayPauseClicked = nullptr;
    registry.trigger("button.audioPlayer.playPause"); // an empty callback: nothing

    // Both controls lead to the same system volume. In the second turn it is already at 1.0, yet
    // the count must rise again, so an unchanged value is still passed on.
    for (const auto* control : {"control.audioPlayer.outputVolume", "control.audioDevices.outputVolume"})
    {
        const int sets = volume.sets;
        registry.setValue(control, 1.7);
        pumpFor(5);
        EXPECT_EQ(volume.sets, sets + 1) << control;
        EXPECT_FLOAT_EQ(volume.volume, 1.0f) << control << ": clamped";
        EXPECT_DOUBLE_EQ((double) registry.getValue(control), 1.0) << control;
    }
    panel.reset(); // before the volume it reads goes
}
