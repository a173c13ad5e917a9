#pragma once
// The editor of the hearing-test processor: the home of the hearing test and the host of its
// setup, test and results views.
//
//  - Construction and layout (TessalyEditor.cpp, TessalyEditorLayout.cpp): top bar, navigation,
//    the home strip (information card, saved tests, results) laid out wide in a horizontally
//    scrolling viewport or compact as an accordion, and the flow panel that replaces the home while
//    a setup, test or results view runs.
//  - Navigation (TessalyEditorNavigation.cpp): the view state and its navigation buttons.
//  - Test lists (TessalyEditorTestLists.cpp): the saved tests as card records from the local test
//    files and the web service's list, newest first, handed to the list views and published in the
//    state's "Transient" child (user_tests_json, userTestsCount, userTestsLoaded).
//  - Rename and delete (TessalyEditorRenameDelete.cpp): a saved test renamed or deleted on the web
//    service or in its local file, with its profile CSVs.
//  - Resumes (TessalyEditorResume.cpp) and export (TessalyEditorExport.cpp).
//
// Message thread throughout; background work reaches the editor only through posted calls that
// check a safe pointer to it and its isAlive flag.

#include "common/Liveness.h"
#include "common/LocaleListener.h"
#include "common/ViewModels.h"
#include "hearing/home/HomeScrollView.h"
#include "hearing/testscreen/KeptProgressWatch.h"
#include "hearing/home/ReportItemCard.h"
#include "services/cloud/SavedTestChanges.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/backgrounds/HeroPainter.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace HearingTestWebClient
{
struct SavedTestList;
}
struct SavedTestRecord;

class TessalyProcessor;
class GettingSetupFlowView;
class CustomConfirmDialog;
class TargetRegistry;
class TopNavigationPanel;
class TYTopBarPanel;
class PanelRouter;
class HearingTestsPanel;
class HomeScrollView;
class ResultsPanel;
class CombinedFlowPanel;
class HearingTestFlowView;
class HowItWorksFlowView;
class AccordionHeaderButton;
class TYRoundedPanelBase;
class HomeViewportLookAndFeel;
class SampleDownloadDialog;
class HorizontalButton;
class MobileTopSafeArea;
class MobileBottomSafeArea;

class TessalyEditor : public juce::AudioProcessorEditor,
                      public CompactLayoutProvider,
                      public juce::Timer,
                      public LocaleListener,
                      public juce::AsyncUpdater
{
public:
    /** host: the host's parameter and state models (the editor keeps what they name); null when
        the processor creates the editor. */
    TessalyEditor(TessalyProcessor& processor, const ViewModels* host);
    ~TessalyEditor() override;

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void localeChanged() override;
    /** The answer of the first ancestor that lays out compactly; false when there is none. */
    bool isCompactMode() const override;

    // ---- navigation --------------------------------------------------------------------------------

    /** Applies viewState to the navigation buttons. */
    void updateTestViewStateUI();
    /** Scrolls the wide home down to the results section when it lies below the visible part
        (animated over 500 ms). */
    void startScrollToResults();
    /** The vertical view position of the wide home that shows the results section. */
    int resultsScrollTarget() const;

    /** The wide home's sections side by side or wrapped, by the content width: three columns
        (information, test list, results) from this width on, two (information and test list,
        the results below them) from twoHomeColumnsFrom, else one above the other. The home then
        scrolls vertically only, and never wider than its viewport. */
    static constexpr int threeHomeColumnsFrom = 1060;
    static constexpr int twoHomeColumnsFrom = 600;
    /** The height a wrapped section keeps at least (a shorter view scrolls instead). */
    static constexpr int minimumHomeSectionHeight = 420;
    static int homeColumnsFor(int contentWidth);
    /** The compact accordion's other section opens. */
    void toggleCompactSection();
    void handleNavigationToInformation();
    void handleNavigationToSetup();
    void handleNavigationToTest();
    void handleNavigationToResults();
    /** The take-new-test button: leaves the compact results, or opens a new test flow, or returns home. */
    void handleTakeNewTest();
    /** A test without an account: the setup opens in the scoped anonymous mode. */
    void handleAnonymousTest();
    /** Closes the flow views and shows the home with a fresh saved-test list (fetched as a
        background job; the message thread never waits for it). */
    void completeReturnToHome();
    /** The audio-settings dialog opens: a running test pauses. */
    void pauseActiveTest();
    /** The results view for one test (with its export) or, from the navigation, for the last one. */
    void handleNavigationToResultsWithTestId(const juce::String& testId);
    /** The reminder to restore the listening volume, once per test view opened. */
    void showPostTestVolumeReminderIfNeeded();
    /** The test session's test is active (false without a session). */
    bool isActiveTestState() const;
    /** The e-mail address of the anonymous listener's stand-in profile. */
    static inline const juce::String anonymousProfileEmail{"anonymous@tessaly.invalid"};

    // ---- demonstration routes ------------------------------------------------------------------------

    /** Runs the route of that name ("home"; "setup", "setuplanding"; "test", "hearingtest",
        "hearingtesttwo", "testtwo"; "results", "result"); any other name does nothing. */
    void applyDemoRoute(const juce::String& route);
    /** A script's route name as applyDemoRoute takes it: trimmed, lower case, without "_", "-",
        spaces, "." and "/". */
    static juce::String normaliseRouteName(const juce::String& name);
    /** The routes leave viewState at 2 for setup, test and results; the test state is not reset
        and no host callback is called. */
    void showDemoHomeRoute();
    void showDemoSetupRoute();
    void showDemoTestRoute();
    void showDemoResultsRoute();

    // ---- demonstration targets (TessalyEditorDemo.cpp) ------------------------------------------

    /** Registers the editor's targets afresh with the state of this moment: the editor, its three
        states, the navigation row, the top bar, the home surface, the flow panel, the views and
        dialogs shown now and the compact buttons. Keeps the registry for views opened later. */
    void registerDemoTargets(TargetRegistry& registry);
    /** Applies the route at once on the message thread; from another thread it is posted there
        (and dropped when the editor is gone by then). */
    void setDemoRoute(const juce::String& route);

    // ---- saved-test actions ------------------------------------------------------------------------

    /** Shows a saved test's results in the results section ("local_test_file" set for a local test). */
    void openSavedResults(int testId, const juce::String& name, const juce::String& profileCsvFilename);
    /** The results section's personalise action: the test becomes the current one and, inside
        the onboarding, the host moves on to the personalisation. */
    void recordChosenTest(int testId);
    /** The card's Begin Test: the session begins the prepared test (its preparation released, the
        test active, a preserved frequency selection dropped), and the test view opens. */
    void beginPreparedTest(int testId);
    /** The start-up check: for a signed-in listener the profile, the saved-test list and the
        offer of missing optional sample sets. The window's title bar is the application shell's. */
    void runStartupSampleCheck();
    /** The delayed start-up step: the idle timer half a second later. */
    void runDelayedStartup();
    /** The optional sample sets are worth offering: both base sets installed, an optional one
        missing, and neither Later pressed nor the offer made elsewhere in this run. */
    static bool sampleOfferDue();

    // ---- test lists ------------------------------------------------------------------------------

    /** The records of every local test file, in folder order (the folder is created when missing). */
    std::vector<ReportItemCard::Props> getOfflineTestItems();
    /** Builds, orders, shows and publishes the local list. */
    void fetchOfflineUserTests();
    /** The first local test file whose id equals the argument; an empty File when none does. */
    juce::File findOfflineTestFileById(int id);
    /** The merged list: local records and, with a token, the web service's list fetched on the
        hearing-test dispatcher (dropped there, or ended on its way, once the editor has gone);
        only one fetch at a time. afterChange: the tests have changed since a fetch on its way was
        asked for, which then runs again once it has answered. cards: whether the cards whose record
        is unchanged stay as they stand (a change made elsewhere) or every card is made again.
        Returns at once. */
    void fetchUserTestsAsync(bool afterChange = false, HomeScrollView::Cards cards = HomeScrollView::Cards::anew);
    /** The refresh button: the merged list again (nothing while a rename is being saved). */
    void handleRefresh()
    {
        if (!renameInProgress)
            fetchUserTestsAsync();
    }
    /** The list completion: the local records as they are now and the objects of a 2xx array
        answer, shown and published ("user_tests_json" is the parsed answer, the text null when
        there was none); the list views say when the answer was no list. An answer asked under
        another session than the one signed in now, or before a change, is dropped and the list
        asked for again. */
    void applyListAnswer(const HearingTestWebClient::SavedTestList& list);
    /** Fetches the account profile into "Transient"."profile_json"; the result is not used. */
    void fetchAndSaveProfileToVTS();
    /** The list views the saved tests show in (the visible one and the router's). */
    std::vector<HomeScrollView*> listViews() const;

    /** The saves kept on this computer for the web service (UnsentSaves) in the list: a listed
        test of a kept save says that it waits to be sent; a kept save whose test is not listed
        is a card of its own (one a test, the latest). The names of the kept saves it showed;
        withheld says whether it left out kept saves of a signed-in account the service has not
        named yet. */
    static juce::StringArray addKeptSaves(std::vector<ReportItemCard::Props>& records, bool& withheld);
    /** Records sorted by sort key, newest first (code-point order of the texts). */
    static void sortNewestFirst(std::vector<ReportItemCard::Props>& records);
    /** The card of one saved test, a local test file's or an element of the web service's list
        ("Untitled Test" for one of the service's without a name). */
    static ReportItemCard::Props cardOf(const SavedTestRecord& test);

    // ---- rename and delete -------------------------------------------------------------------------

    /** Renames a saved test locally or on the web service; done(true) on success. A second rename
        while one runs is refused (done(false) at once). */
    void handleRenameTest(int testId, const juce::String& newName, const juce::String& profileCsvFilename,
                          std::function<void(bool)> done);
    /** Deletes a saved test (the card has asked already) locally or on the web service, with its
        profile CSVs. */
    void handleDeleteTest(int testId, const juce::String& profileCsvFilename);
    /** Deletes the profile CSV a web-service test names, inside the local profile folder only:
        false when the name is empty, not a plain leaf name or no such regular file is there. */
    static bool deleteProfileCsvFiles(const juce::String& profileCsvFilename);
    /** The profile CSVs on this computer that deleteProfileCsvFiles removes for that name;
        syncedCsvs: the synced profiles as syncedProfileCsvs listed them (listed anew without). */
    static juce::Array<juce::File> profileCsvFilesOf(const juce::String& profileCsvFilename,
                                                     const juce::Array<juce::File>* syncedCsvs = nullptr);
    /** The CSVs of the synced profile folder (none without the folder). */
    static juce::Array<juce::File> syncedProfileCsvs();
    /** Moves the synced profile CSVs tagged with the service id of `profileCsvFilename` to
        "<title> [id=srv-<id>].csv"; false without a digits-only id or when a move failed (a failed
        move, or one onto a name that is taken, leaves its file where it was). */
    static bool renameSyncedProfileCsvs(const juce::String& profileCsvFilename, const juce::String& title);
    /** The local rename: the test file rewritten under the new name (through a temporary file; the
        old file stays when the write fails) and its tagged local profile CSV moved. */
    bool renameLocalTest(int testId, const juce::String& title);
    /** The local profile folder (shared folder / lib / profile). */
    static juce::File profileFolder();

    // ---- resumes ---------------------------------------------------------------------------------

    /** A test counts as local while the application is offline or when a local test file (not a
        folder) has its id; otherwise it is the web service's. */
    bool isLocalTest(int testId);
    /** Takes the test for this window before it is prepared; false, with the card told that it is
        open in another window, when another window takes it. */
    bool takeSavedTest(int testId, bool local, const std::function<void(const juce::String&)>& onStatus);
    /** The card's Resume: a local test prepared inline, a web-service test by the session's
        preparation (HearingTestSession::resumeFromService). */
    void resumeSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                         std::function<void()> onReady);
    /** The card's Extend: a completed web-service test reopened on the service, then prepared like
        a resume (onStatus "Reopening test...", onReopened, the preparation's texts, onReady). A
        local test, or any test while offline, gets only onError. */
    void extendSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                         std::function<void()> onReopened, std::function<void()> onReady,
                         std::function<void(const juce::String&)> onError);
    /** Prepares a local test for continuing (blocking while it reads the file and builds the
        calibration); every status and error text goes to onStatus at once, onReady is posted once
        after a successful preparation. */
    void offlinePrepareInlineResume(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReady);
    /** The session's preparation of a web-service test, reporting to the card while the editor is
        there. */
    void startServerResume(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                           std::function<void()> onReady);
    /** Asks, before a resumed test goes on, whether to go on without the answers kept here that
        the service refused (answer(true)), or to start afresh: a new test (answer(false)). */
    void askToGoOnWithoutAnswers(const ResumeSetupCore::MissingAnswers& missing, std::function<void(bool)> answer);
    static constexpr int resumeMissingExtraHeight = 20;
    /** The question itself, in the parent (also drawn by the snapshot tool). */
    static std::unique_ptr<CustomConfirmDialog> showMissingAnswers(juce::Component* parent,
                                                                   const ResumeSetupCore::MissingAnswers& missing,
                                                                   std::function<void(bool)> answered);

    // ---- export ----------------------------------------------------------------------------------

    /** Asks for confirmation, then exports the test's hearing-profile CSV; a test whose CSV is
        there already gets the notice of where it is at once. */
    void exportTestToOnyr(const juce::String& testId);
    /** The export folder of the current kind of test, created when missing. */
    juce::File getCSVDirectory();
    /** The export after the confirmation, into the folder the confirmation showed. */
    void continueExportAfterConfirmation(const juce::String& testId, const juce::File& folder);
    /** A full path, with the user's home folder at its start shown as "~". */
    static juce::String shownPath(const juce::File& file);
    /** Shows the wait of export run while it asks the web service for the named test (its close
        button cancels the run). */
    void showExportWait(const juce::String& displayName, int run);

    // ---- members (declaration order is construction order) -----------------------------------------

    std::function<void()> onOpenPlugin;
    std::function<void()> onSetupStarted;
    std::function<void()> onTestStarted;
    std::function<void()> onResultsShown;
    /** The editor came back to its home page (completeReturnToHome); the host unlocks what the
        setup or the test had locked. */
    std::function<void()> onReturnedHome;
    /** Embedded only: the personalisation (demonstration) step was asked for. */
    std::function<void()> onContinueWithTest;
    TargetRegistry* demoTargetRegistry = nullptr;
    TessalyProcessor& processor;
    /** Runs inside a plug-in host: no audio-settings text button, the test view never forced compact. */
    const bool pluginDeliverable;
    /** The host's models: its language, its cloud-sync choice and its spectrogram settings. */
    const std::optional<ViewModels> hostState;
    /** The test of the hearing-test processor: its session, its stored state and its setup. */
    const HearingTestModel hearingTest;
    HeroBackground::Painter heroPainter;
    std::unique_ptr<TopNavigationPanel> topNavigation;
    std::unique_ptr<TYTopBarPanel> topBar;
    std::unique_ptr<PanelRouter> routerPanel;
    std::unique_ptr<HearingTestsPanel> hearingTestsPanel;
    std::unique_ptr<ResultsPanel> resultsPanel;
    std::unique_ptr<CombinedFlowPanel> flowPanel;
    HearingTestFlowView* activeTestView = nullptr;
    std::unique_ptr<juce::Viewport> homeViewport;
    std::unique_ptr<HowItWorksFlowView> howItWorksView;
    std::unique_ptr<AccordionHeaderButton> howItWorksHeader;
    std::unique_ptr<TYRoundedPanelBase> informationCard;
    std::unique_ptr<TYRoundedPanelBase> homeStrip;
    std::unique_ptr<HomeViewportLookAndFeel> homeViewportLookAndFeel;
    std::unique_ptr<SampleDownloadDialog> sampleDownloadDialog;
    std::atomic<bool> isAlive{true};
    /** Watched by the work queued for the editor that nobody else waits for (its list fetches). */
    Liveness liveness;
    std::atomic<bool> listRefreshInProgress{false};
    /** The token the list last asked with (empty: nobody signed in). */
    juce::String listedToken;
    bool listedSetAside = false; // the list was read while the sign-in was set aside for its renewal
    /** What the list was made of when it was last read (SavedTestChanges::lookNow, taken before
        it was read): a change told by the watch that this list holds already (this window's own
        delete or rename, listed at once) is not listed again. */
    std::vector<std::string> listedSources;
    /** A fetch was asked for under another session, or after a change of the tests, while one was
        on its way: it runs next, in place of that one's answer. */
    bool listAgain = false;
    /** What the list on its way does with the cards shown before, and what the one asked meanwhile
        does (anew when any asked so). */
    HomeScrollView::Cards listCards = HomeScrollView::Cards::anew;
    /** The list on its way was asked again by the back-off after one that failed
        (ListWatch::AskAgain): it tells the results of a test gone only where that is owed. */
    bool listAskedAgain = false;
    HomeScrollView::Cards listAgainCards = HomeScrollView::Cards::anew;
    /** What the list holds changes with who is signed in (TempSession::signInChanges), with what
        the listener's home holds of the saved tests, whichever window or instance of the program
        changed it (SavedTestChanges::Watch: the tests kept here, the saves kept unsent, the stamp
        of the account's tests), and with the service's naming of the signed-in account while kept
        saves are withheld for it: each lists the tests again. */
    struct ListWatch : juce::ChangeListener, juce::Timer
    {
        explicit ListWatch(TessalyEditor& e);
        ~ListWatch() override;
        void changeListenerCallback(juce::ChangeBroadcaster* source) override;
        /** The home's saved tests changed (told by the watch): the list again, unless a rename is
            on its way (its end lists again). */
        void testsChanged();
        /** While the list withholds kept saves for an account the service has not named yet: lists
            again once it has. */
        void timerCallback() override;
        /** Whether the list now withholds kept saves (false: nothing to look at). */
        void watchKept(bool withheld);
        /** A list asked with token did not come (the service failed it): it is asked again
            later, each time later than the last, until a whole list comes or nobody is signed in,
            whatever the sign-in and the editors did meanwhile. owesTelling: it was the list of a
            change made elsewhere, so the results on screen of a test it deleted are told by the
            next whole list of the same account. */
        void listFailed(const juce::String& token, bool owesTelling);
        /** A whole list came, or nobody is signed in: nothing more is asked until something
            changes. */
        void listCame();
        /** Whether a whole list asked with token owes the telling of a list of a change made
            elsewhere that failed: the same account's (ended with it; another account's list ends
            it untold, as an unnamed one does). */
        bool tellingOwedTo(const juce::String& token);
        static constexpr int askAgainFirstMs = 1000;
        static constexpr int askAgainLastMs = 30000;
        struct AskAgain : juce::Timer
        {
            explicit AskAgain(ListWatch& w) : watch(w) {}
            void timerCallback() override;
            ListWatch& watch;
            int nextMs = askAgainFirstMs;
        };
        TessalyEditor& editor;
        bool keptWithheld = false;
        /** The token of the failed list of a change made elsewhere whose telling is owed (empty:
            none is). */
        juce::String owedTelling;
        /** The back-off is asking for the list now (AskAgain). */
        bool askingAgain = false;
        AskAgain askAgain{*this};
        SavedTestChanges::Watch sharedHome;
    };
    std::unique_ptr<ListWatch> listWatch;
    /** A saved test was deleted or renamed here: this editor's list again at once (the others, and
        this one again, hear of it from the watch). */
    void listAfterChange();
    /** The list without a test just deleted (a local one, or the account's), at once: the
        answer of the list asked after the delete brings the rest. */
    void showWithout(int testId, bool local);
    /** The home's results section leaves the results of a test this window deleted (its delete's
        notice says so): nothing is left to export or personalise from. */
    void leaveResultsOf(int testId);
    /** The saved tests the list views show, newest first; the export finds a test's name and CSV here. */
    std::vector<ReportItemCard::Props> savedTestItems;
    int selectedNavigationStep = -1;
    bool newTestFlowOpen = false;
    /** 1 home, 2 setup (also while the information view shows), 3 test, 4 results. */
    int viewState = 1;
    juce::String currentDemoRoute{"home"};
    bool renameInProgress = false;
    bool flowPanelShown = false;
    std::unique_ptr<juce::Drawable> logoDrawable;
    std::unique_ptr<juce::Label> legalNoticeLabel;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    /** Says, over the home a save-and-leave led to, that the test's save waits here to be sent; it
        goes once the save has been sent. */
    std::unique_ptr<TYCustomErrorDialog> keptProgressBox;
    KeptProgressWatch keptProgressWatch;
    std::unique_ptr<CustomConfirmDialog> confirmDialog;
    std::unique_ptr<juce::Component> notificationDialog;
    /** "This test was deleted" over the results of a test that the list no longer holds. */
    std::unique_ptr<juce::Component> resultsGoneNotice;
    /** "This test was deleted" where the listener's own delete found the test already gone. */
    std::unique_ptr<juce::Component> deletedMeanwhileNotice;
    bool volumeReminderShown = false;
    bool scrollAnimationPending = false;
    int scrollAnimationPhase = 0;
    bool preferCalibratedPath = true;
    bool pendingExpressPathSelection = false;
    bool pendingExpressChecklist = false;
    juce::String pendingUserHeadphoneId;
    bool embeddedInOnboarding = false;
    bool compactResultsShown = false;
    /** The home's results section shows a test kept on this computer (not an account's), or one
        of the account signed in with this token when it was opened. */
    bool homeResultsLocal = false;
    juce::String homeResultsToken;
    /** Compact home accordion: 0 the information card is open, 1 the test list. */
    int compactOpenSection = 0;
    std::unique_ptr<HorizontalButton> compactNavTakeNewTestButton;
    std::unique_ptr<HorizontalButton> compactNavTestAnonymouslyButton;
    std::unique_ptr<HorizontalButton> compactNavOpenPluginButton;
    std::unique_ptr<HorizontalButton> compactNavReturnHomeButton;
    std::unique_ptr<MobileTopSafeArea> topSafeArea;
    std::unique_ptr<MobileBottomSafeArea> bottomSafeArea;
    double scrollAnimationStartMs = 0.0;
    double scrollStartY = 0.0;
    double scrollTargetY = 0.0;
    bool relabelQueued = false;
    /** The clock of the scroll animation (milliseconds); tests replace it. */
    std::function<double()> nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    /** A new flow view's targets, when a registry was given. */
    template <typename View>
    void registerViewTargets(View& view)
    {
        if (demoTargetRegistry != nullptr)
            view.registerDemoTargets(*demoTargetRegistry);
    }
    void buildChildren();
    /** The host's one-shot request for the next setup, applied to its new view: a headphone to
        preselect, else the express checklist, else the express path, else (embedded) the path
        chosen by preferCalibratedPath. The applied request is cleared. */
    void applyOneShotSetupRequest(GettingSetupFlowView& view);
    /** Opens a flow view in the flow panel: the view state, the navigation and the host callback. */
    void openFlowView(int state, int step, std::function<void()>* hostCallback, bool fill,
                      std::unique_ptr<juce::Component> view);
    void showResultsView(const juce::String& testId, bool withExport);
    /** The results views' and the test view's way out. */
    void leaveFlowView();
    void wireCallbacks();
    void clearCallbacks();
    void layoutCompactHome(int m, int contentY, int contentW, int contentH);
    void layoutWideHome(int m, int contentY, int contentW, int contentH);
    void layoutLogoAndNotice(bool compact);
    void relabel();
    /** Moves a home section to `parent` when it is elsewhere and sets its transparent flag. */
    void adoptSection(juce::Component& section, juce::Component& parent, bool transparent);
    /** The list views say that their first answer is on its way: the start-up check asks for
        it (and finds out whether anyone is signed in) just after the editor is made. */
    void showListWaiting();
    /** The results shown are of a test a whole list no longer holds (deleted in another window or
        elsewhere): said so, and its OK leaves them for the home. Those in the flow are judged by the
        list of a change made elsewhere (ofAChange) only; the home's results section by any list of
        its test's account (accountListed: the records hold the account's list, not only the tests
        kept here), and its results behind the flow, or of another sign-in's account, go without a
        word. */
    void tellShownResultsGone(const std::vector<ReportItemCard::Props>& records, bool accountListed, bool ofAChange);
    /** The home's results section shows no test any more; the compact window goes back to its home. */
    void leaveHomeResults();
    /** The cards, with the saves kept unsent (addKeptSaves), become the list, and every list view
        shows it. */
    void showCards(std::vector<ReportItemCard::Props> records,
                   HomeScrollView::Cards cards = HomeScrollView::Cards::anew);
    /** Sets the three "Transient" members of a publication. */
    void publish(const juce::String& userTestsJson, int count);
    /** The editor's error dialog over its top-level component. */
    void showError(const juce::String& message);
    /** keptProgressBox for the test's save kept unsent, watched until it has gone. */
    void showProgressKept(int testId);
    /** "Test Deleted", naming the hearing profile only where the test had one. */
    void showDeletionNotice(bool withProfile);
    /** "This test was deleted … nothing left to delete": the delete found the test gone already. */
    void showDeletedMeanwhileNotice();
    /** The flow panel's back button, the take-new-test toggle and the navigation after a change of
        the list. */
    void refreshViews();
    /** The export's error, notice and success dialog over the top-most ancestor. */
    void showExportDialog(const juce::String& title, const juce::String& message);
    void showExportFailure(const juce::String& displayName);

    /** What an export of a test is called and whether its CSV is there already. */
    struct ExportState
    {
        juce::String displayName, csvName, serverFileName, storedProfileId;
        juce::File localFile, exportFolder;
        juce::var localRoot;
        bool serverKind = false, exported = false;
    };
    /** The names of the test's export from the saved list or its local file, and whether its CSV
        is there already. */
    ExportState exportStateFor(const juce::String& testId);
    /** Whether its CSV is there already, for the names the state holds. */
    void settleExportState(ExportState& state);
    /** After the names: the notice when exported, else the thresholds (from the web service off
        the message thread) and the file. run is the export's number (exportRun). */
    void exportWithState(const juce::String& testId, const ExportState& state, int run);
    /** Writes the CSV of the thresholds, reveals it and confirms; the alert when it cannot. */
    void writeExport(const ExportState& state, const juce::String& csvText);
    /** Removes the wait while it is shown. */
    void endExportWait();
    /** Counts the exports started; an answer of an earlier (or cancelled) export is dropped. */
    int exportRun = 0;
    bool exportWaitShown = false;
    /** The notice that the test was exported, naming the folder of its file. */
    void showAlreadyExported(const ExportState& state);

    JUCE_DECLARE_WEAK_REFERENCEABLE(TessalyEditor)
};
