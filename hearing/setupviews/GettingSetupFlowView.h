#pragma once
// The setup view of the hearing test, the step-by-step wizard before a test. It owns the state of
// one setup: the profile, the chosen device, and the progress of the three steps that its data
// side performs on the hearing-test state (the parameter tree of the hearing-test processor):
//  - creation: a test on the web service, or a local test file for a local (offline or scoped
//    anonymous) test; the test is then named by "currentTestId" (and "local_test_file");
//  - device submission: the chosen device recorded on the web service, or calibrated offline from
//    the embedded device tables or a stored frequency response into the calibration arrays;
//  - preparation: the web service's calibration of the test fetched (or the offline arrays taken)
//    and the test parameters seeded, so that the test screen can present its first tone.
// The submit button of the last step keeps the profile (on the web service, or in the offline
// profile file) and prepares the test; the view's onStartTest then opens the test screen.
//
// Every step runs its slow work on a thread of its own or on the hearing-test dispatcher and
// comes back to the message thread through a posted callback that holds a safe pointer to the
// view: once the view is gone, a returning step changes only the hearing-test state (which
// belongs to the processor and outlives the view), never the view.
//
// The view shows the same state in two ways: the slide wizard (the path card above ten slides:
// profile form, volume guidance, device search, frequency response, summary and submit) and the
// quick flow that the hearing-test editor starts (profile form with guided device matching,
// listening checklist, sound check; always the express path).
//
// The data side lives in the files GettingSetupFlowView<Step>.cpp; this file's .cpp holds the
// view's construction, its paths, the recent banner, the deep-link headphone and the catalogue
// hand-over; GettingSetupFlowViewQuickSetup.cpp the quick flow; SetupDemoTargets.cpp the targets.

#include "common/LocaleListener.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/setupviews/AudioSetupChecklistForm.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/setup/AutoEqService.h"
#include "hearing/setupviews/DeviceCataloguePreload.h"
#include "hearing/setupviews/FrequencyResponseCard.h"
#include "hearing/setupviews/PathSelectionCard.h"
#include "hearing/setupviews/ProfileForm.h"
#include "hearing/setupviews/SlideList.h"
#include "hearing/setupviews/TYSoundCheckPanel.h"
#include "hearing/setupviews/UnifiedDeviceSearch.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class TessalyProcessor;
class TargetRegistry;

class GettingSetupFlowView : public juce::Component, public LocaleListener
{
public:
    /** The chart of the chosen device's response over the whole view, opened from the checklist. */
    class FrequencyResponseOverlay : public juce::Component, public Theme::ThemeRefreshable
    {
    public:
        FrequencyResponseOverlay();
        ~FrequencyResponseOverlay() override;

        std::function<void()> onClose;
        LabelComponent titleLabel;
        ToggleIconButtonComponent closeButton;
        FrequencyResponseCard card;

        void updateTitleText();
        /** The panel's rectangle in an overlay of that size. */
        static juce::Rectangle<int> panelBounds(int width, int height);

        void paint(juce::Graphics& g) override;
        void resized() override;
        void refreshThemeColours() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FrequencyResponseOverlay)
    };

    /** test: the hearing test being set up, over a processor that outlives the view; may be absent.
        Without startCatalogueLoad the view starts no catalogue load (off-screen previews that
        bring their own lists). */
    explicit GettingSetupFlowView(std::optional<HearingTestModel> test, bool startCatalogueLoad = true);
    ~GettingSetupFlowView() override;

    void resized() override;
    /** Relabels the view's headers, titles and summary once, on a later turn of the message loop,
        however many changes arrive first (one pending relabel per view). */
    void localeChanged() override;

    // ---- Paths, the recent banner and the deep-link headphone (GettingSetupFlowView.cpp) --------

    /** 2 takes the express path (the test is created for the device fixed so far), 1 the slide
        wizard; any other value changes nothing. */
    void handlePathSelection(PathSelectionCard::PathChoice choice);
    /** The express path, then the checklist of the quick flow. */
    void performExpressPathToChecklist();
    /** Offers in the device search the latest own headphone added in the last 24 hours and never
        used nor dismissed. */
    void maybeShowRecentBanner();
    /** Applies pendingUserHeadphoneUuid once the own headphones are known: that headphone on the
        express path, or the "not found" dialog. */
    void resolvePendingUserHeadphone();

    // ---- Catalogue load (GettingSetupFlowView.cpp) ---------------------------------------------

    /** Starts the catalogue load on a thread of its own: offline (application offline or scoped
        anonymous test) or from the web service. Its result fills the lists on the message
        thread. */
    void fetchAutoEqPreload();
    void applyCataloguePreload(const AutoEqPreloadResult& result);
    void applyCataloguePreload(const OfflineCataloguePreloadResult& result);
    /** The future of the load the constructor started (ready once its result was posted). */
    std::shared_future<void> cataloguePreload;

    // ---- Quick setup flow and guided matching (GettingSetupFlowViewQuickSetup.cpp) -------------

    /** Builds the quick flow (profile form in quick mode, checklist, sound check); nothing without
        a processor. */
    void initialiseQuickSetupFlow();
    void layoutQuickSetupFlow(juce::Rectangle<int> bounds);
    /** Shows the panel of the step (0 form, 1 checklist, 2 sound check); leaving the sound check
        stops and unloads its clip. */
    void showQuickStep(int step);
    /** Opens the overlay, or refreshes the open one. */
    void showFrequencyResponseOverlay();
    /** Rebuilds the candidates of the guided matching from the form's headphone text. */
    void updateGuidedDeviceMatchesFromProfileForm();
    /** The sound check's Continue: the prepared test starts; a test still being prepared shows a
        notice and starts by itself once it is ready; a preparation that failed offers the test on
        this computer; a local test file that could not be made is told again (failLocalCreation). */
    void continueFromSoundCheck();
    /** The local test file could not be written at file: the error dialog names it, and once it
        closes the quick flow is back at its form, whose status (and the path card's express line)
        names the folder; the form's Continue tries again. Nothing waits for a preparation that
        cannot come. */
    void failLocalCreation(const juce::File& file);
    /** The folder that took no writes for a test file that could not be made where tests are kept
        (held as taking none, StoredFile, or probed so now); none when the write failed otherwise. */
    static juce::File folderRefusingTests(const juce::File& testFile);
    /** The message of its error dialog: the folder whole, and the command that mends it, where a folder
        took no writes (refusing; foreign: it belongs to another user; mend: the command); else the
        file whole. Its paths on lines that fit a dialog of that width. */
    static juce::String localCreationFailureMessage(const juce::File& testFile, const juce::File& refusing,
                                                    bool foreign, const juce::String& mend, int dialogWidth);
    static constexpr int localFailureDialogWidth = 560, localFailureDialogHeight = 320;
    /** The express path's creation, device submission or preparation failed: the path card shows
        cardText, and a listener waiting on the sound check is offered the local test at once.
        reason (the service's error, may be empty) is named in that offer. */
    void failExpressPreparation(const juce::String& cardText, const juce::String& reason);
    /** The dialog that names the failure and offers the test on this computer. */
    void offerLocalTest();
    /** Takes the express path again with a local test file, and starts the test once prepared. */
    void takeTestLocally();

    /** The demonstration targets of the path card, the visible panels and the wizard's cards
        (SetupDemoTargets.cpp). */
    void registerDemoTargets(TargetRegistry& registry);

    // ---- Embedded data (no view object needed; any thread) -------------------------------------

    /** Appends one row of cells per line of the text that is not empty once trimmed (the cells
        as PhonModelService::splitCSVLine gives them); rows is not cleared first. */
    static void parseCSV(const juce::String& text, juce::Array<juce::StringArray>& rows);

    /** The offline device index: the devices of the embedded "device_index_json" whose ids have
        calibration data in <product>/cal/fr_data_0.json to fr_data_5.json (ids from 1; "0" and
        names without digits select nothing), in resource order, and their non-empty manufacturers
        once each, sorted ignoring case. Both lists are cleared first and stay empty when no
        calibration file lists an id or the resource is missing or broken. */
    static void loadOfflineDeviceIndex(juce::StringArray& manufacturers,
                                       juce::Array<AutoEqService::DeviceIndexEntry>& entries);

    // ---- Test creation (GettingSetupFlowViewCreation.cpp) --------------------------------------

    /** Message thread. Gathers the profile (the form's fields, an empty name or e-mail taken from
        the stored account profile; on the express path without a completed form age 30 and gender
        "do not want to specify") and creates the test: a local test file on a thread of its own
        when the application is offline or a scoped anonymous test is active; on the express path
        the web-service test from the profile written into "Transient"."profile_json"; otherwise
        the account profile is updated and fetched back first. The outcome arrives later. */
    void performCreateHearingTest();

    /** Message thread; returns at once. Creates the web-service test from the stored profile on a
        thread of its own; the answer, posted back, names an id of 1 or more in the state
        ("currentTestId", "deviceOsId" 1; `calibrationType` enhanced under 50 years, else
        standard), or reports the failure (on the express path through failExpressPreparation). */
    void createHearingTestFromVTSProfile();

    // ---- Offline calibration (GettingSetupFlowViewCalibration.cpp) -----------------------------

    /** Message thread. Builds the calibration arrays ("maximum_outputs_original",
        "frequencies_decibels", "adjustment_factors") and installs them with selectedDeviceName
        and selectedDeviceSource into the state, then sets `calibrationDataLoaded` on and
        `frequencySelectionIndex` 0 (value only) and `currentDb` 55 (announced). With `apoDevice`
        at 0.5 or above from the chosen device's stored frequency response (apoDeviceOut set),
        otherwise from the embedded rows of the calibrated device named deviceName (ignoring
        case). On failure nothing in the state changes; errorOut (emptied first) may then hold the
        reason. Both out pointers may be null. */
    bool applyOfflineCalibrationToVTS(const juce::String& deviceName, juce::String* errorOut, bool* apoDeviceOut);

    /** The stored frequency response of the chosen own headphone (selectedDeviceEntry.uuid) or
        community device (selectedDeviceEntry.id); see findOfflineFrequencyResponse. */
    bool getOfflineFrequencyResponseForSelectedDevice(juce::var& response) const;

    /** Any thread. For a non-empty uuid: the own headphone's cached response file, when it is an
        object with "frequency" and "raw" (no community file is tried). Otherwise, for an id of 1 or
        more, the member named by the id of the first of <product>/cal/fr_data_0.json to
        fr_data_5.json whose top level is an object holding it as an object. */
    static bool findOfflineFrequencyResponse(const juce::String& userHeadphoneUuid, int catalogueId,
                                             juce::var& response);

    // ---- Device submission (GettingSetupFlowViewDevice.cpp) ------------------------------------

    /** Message thread; returns at once. Submits the chosen device for the current test on a thread
        of its own: for a local test (offline, scoped anonymous, or named by "local_test_file") the
        device is written into the local test file and calibrated offline; otherwise it is sent to
        the web service. The outcome (device submitted, or the reset or error dialog) arrives on
        the message thread. */
    void submitDeviceSelectionAsync(const juce::String& deviceName, const juce::String& deviceSource);

    /** Message thread. Undoes the device choice: the view's device fields, the device search, the
        calibration arrays and device identity of the state, and (local test) the device in the
        local test file. */
    void resetDeviceSelectionForRetry();

    /** Message thread. Fetches the web-service preparation of "currentTestId" on a thread of its
        own, stores its calibration arrays and shows them on the frequency-response card. */
    void fetchCalibrationDataForCard();

    // ---- Final setup (GettingSetupFlowViewFinalSetup.cpp) --------------------------------------

    /** Message thread; returns at once. Prepares the test of "currentTestId": a server test's
        calibration arrays are fetched on a thread of its own; a local test keeps its offline
        arrays. Then the test parameters are seeded and, on the express path, the path card shows
        "Ready to start test" (and, with expressErrorsSilenced, the test starts at once). */
    void performFinalTestSetup();

    /** Message thread. Replaces the view's error dialog with one titled "setup_error_title" over
        the view's top-level ancestor. */
    void showError(const juce::String& message);

    // ---- Submission (GettingSetupFlowViewSubmission.cpp) ---------------------------------------

    /** The submit button's action (message thread): reads the profile from the form, sets
        `isTestActive`, and one message-loop turn later keeps the profile (web service, or the
        offline profile file and the state), prepares the test (skipped once the express test is
        ready) and calls onStartTest. */
    void submitSetup();

    /** The summary function installed into updateSummaryCallback: the text of the submit card's
        summary label. */
    void showSummary(const juce::String& text);

    // ---- The view's own operations that the data side calls ------------------------------------

    /** The running summary (name, e-mail, age, gender, device, volume, status) handed to
        updateSummaryCallback. */
    void updateCurrentSummary();

    /** The confirmation summary (the values captured when the device was confirmed), only while
        selectionsLocked is set. */
    void updateFinalSummary();

    /** Enables the submit button once the test exists and the device is submitted; on the express
        path, once the test exists, submits the device, and once that succeeded prepares the test
        (each once). */
    void updateFinalSubmitButtonState();

    /** The error dialog whose close (while the view exists) resets the device choice. */
    void showDeviceResetDialog(const juce::String& title, const juce::String& message);

    // ---- State ---------------------------------------------------------------------------------

    /** Set by the creator: opens the test screen (which may destroy this view). */
    std::function<void()> onStartTest;
    juce::Array<AutoEqService::DeviceIndexEntry> deviceIndexEntries;
    const std::optional<HearingTestModel> hearingTest;
    TessalyProcessor* processor = nullptr;

    PathSelectionCard pathSelectionCard;
    SlideList slideList;

    bool quickSetupActive = false;
    /** 0 profile form, 1 checklist, 2 sound check. */
    int quickSetupStep = 0;
    std::unique_ptr<ProfileForm> quickProfileForm;
    std::unique_ptr<AudioSetupChecklistForm> quickChecklist;
    std::unique_ptr<TYSoundCheckPanel> quickSoundCheck;
    std::unique_ptr<FrequencyResponseOverlay> frequencyResponseOverlay;

    /** The form read for the test and the summary; not owned. */
    ProfileForm* activeProfileForm = nullptr;
    /** Not owned. */
    UnifiedDeviceSearch* unifiedSearch = nullptr;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    /** Not owned. */
    FrequencyResponseCard* frequencyResponseCard = nullptr;
    /** The submit button and summary label of the submit card; not owned. */
    HorizontalButton* finalSubmitButton = nullptr;
    LabelComponent* summaryLabel = nullptr;
    /** The section headers' labels and the titled slides; not owned. */
    LabelComponent* section1TitleLabel = nullptr;
    LabelComponent* section2TitleLabel = nullptr;
    LabelComponent* section3TitleLabel = nullptr;
    LabelComponent* section5TitleLabel = nullptr;
    SlideCard* detailsCard = nullptr;
    SlideCard* bluetoothVolumeCard = nullptr;
    SlideCard* otherVolumeCard = nullptr;
    SlideCard* selectDeviceCard = nullptr;
    SlideCard* frequencyResponseSlideCard = nullptr;
    SlideCard* submitCard = nullptr;
    std::function<void(const juce::String&)> updateSummaryCallback;

    juce::String selectedDeviceName;
    juce::String selectedDeviceSource;
    /** The chosen device's record: its id names a community device's calibration data, its uuid
        (empty for catalogue devices) the chosen own headphone. */
    AutoEqService::DeviceIndexEntry selectedDeviceEntry;
    juce::Array<UserHeadphoneService::Entry> userHeadphoneEntries;
    /** A headphone asked for by a deep link, waiting for the catalogue. */
    juce::String pendingUserHeadphoneUuid;
    /** The 1 kHz reference level in dB. */
    int referenceLevel = 112;
    /** The profile stored with a resumed local test (age below 1 when none). */
    int storedProfileAge = 0;
    juce::String storedProfileGender;

    juce::String confirmedName;
    juce::String confirmedEmail;
    int confirmedAge = 18;
    juce::String confirmedGender;
    juce::String confirmedDeviceText;
    int confirmedReferenceLevel = 112;
    bool selectionsLocked = false;
    /** The profile form was completed on the quick road (its Continue, or a typed device). */
    bool guidedEntryActive = false;

    bool testCreated = false;
    bool deviceSubmitted = false;
    bool expressPathSelected = false;
    bool expressDeviceSubmitStarted = false;
    bool finalSetupStarted = false;
    /** The editor asked for the express path directly: a failed creation shows the error dialog
        rather than the path card's line, and the prepared test starts at once. */
    bool expressErrorsSilenced = false;
    bool expressTestReady = false;
    /** The express path's creation, device submission or preparation failed; expressFailureReason
        names why (the card's text when the service gave no reason). */
    bool expressFailed = false;
    juce::String expressFailureReason;
    /** The listener chose to take the test on this computer after the service failed: the test is
        created as a local test file. */
    bool localTestChosen = false;
    /** Continue was pressed on the sound check before the test was prepared: it starts once it is. */
    bool startWhenPrepared = false;
    /** Where the last local test file was to be written when that failed; none once a new
        creation starts. */
    juce::File localCreationFailure;
    std::unique_ptr<TYCustomConfirmDialog> localTestOffer;
    /** The local test files this setup created, and whether it handed a test over to be run. A
        setup left before its test started removes the files it created that hold no progress:
        no test is kept that was never taken. */
    juce::Array<juce::File> createdLocalTestFiles;
    bool testStartRequested = false;
    /** The form's Continue fixed the device; the express path keeps it. */
    bool guidedSelectionApplied = false;
    /** A candidate (or the unlisted option) was chosen for pendingMatchQuery. */
    bool pendingMatchReady = false;
    bool unlistedDeviceChosen = false;
    ProfileForm::DeviceMatchCandidate pendingDeviceMatch;
    juce::String pendingMatchQuery;

    /** The clock the local test file's name, id and creation time are read from. */
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

private:
    class StartContainer;
    class TitleContainer;

    /** The text of a localisation key in the current language. */
    static juce::String localised(const char* key);

    /** What the offline calibration needs of the view's choices: the device chosen, its response
        and level, and the listener's age and gender (the form's, else the stored profile's). */
    HearingTestSetup::OfflineDevice offlineDevice(const juce::String& calibratedName) const;

    /** The stored account profile ("Transient"."profile_json") when it parses to an object; void
        otherwise. */
    juce::var storedProfile() const;

    /** The test stays on this machine: the application is offline, a scoped anonymous test is
        active, or the state names a local test file. */
    bool isLocalTest() const;

    // Posted steps of the data side; each runs on the message thread with the view alive.
    void completeCreation();
    void completeServerCreation(int id, int age, const juce::String& error);
    void completeLocalCreation(const juce::File& file, bool written, int localId);
    void completeLocalDeviceSubmission(const juce::String& deviceName, const juce::String& deviceSource, int level,
                                       const juce::var& frequencyResponse);
    void completeServerDeviceSubmission(bool succeeded, const juce::String& error);
    void announceDeviceSubmitted(bool updateCard);
    void failDeviceCalibration(bool calibratedDevice, const juce::String& builderError);
    void announceExpressReady();
    void failPreparation(const juce::String& error);
    /** The error dialog of a local test file that could not be written (localCreationFailure);
        its closing leads the quick flow back to the form. */
    void showLocalCreationFailure();
    /** Replaces errorDialog with a dialog over the top-level ancestor, brought to the front, focused
        and kept on top. */
    void showErrorDialog(const juce::String& title, const juce::String& message, std::function<void()> onClose = {},
                         int width = -1, int height = -1);
    /** Runs after the submit click, one message-loop turn later. */
    void continueSubmission(const juce::String& fullName, const juce::String& email, int age,
                            const juce::String& gender);

    /** Adds a section header holding the key's text; returns its label. */
    LabelComponent* addSectionHeader(const char* key);
    /** Adds a titled slide holding the content (or, without one, the body key's text). */
    SlideCard* addTitledSlide(const char* titleKey, std::unique_ptr<juce::Component> content, const char* bodyKey);
    void relabel();
    /** Leaves the form of the quick flow: fixes the device and takes the express path. */
    void leaveQuickProfileForm();
    /** The device confirmation of the search's submit button. */
    void confirmSearchDevice();
    /** What both loads hand over: the calibrated names, the community rows (null when they did
        not arrive) and the own headphones (loaded or not). */
    void applyCatalogueLists(const juce::StringArray& calibratedNames,
                             const juce::Array<AutoEqService::DeviceIndexEntry>* devices,
                             const juce::Array<UserHeadphoneService::Entry>& ownHeadphones, bool ownHeadphonesLoaded);
    /** The own-headphone records into a form's list and drop-down. */
    void fillOwnHeadphones(ProfileForm& form);
    /** The profile forms of the view: the slide form and the quick form when it exists. */
    juce::Array<ProfileForm*> profileForms() const;

    /** The content of the submit slide. */
    StartContainer* submitContainer = nullptr;
    /** A relabel is posted and has not run yet. */
    bool localeRefreshPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GettingSetupFlowView)
};
