/*
 * Gives the named targets of the two editors compile-time names, so that a misspelt constant fails
 * to build instead of becoming a text that matches no target. Each group has a namespace that
 * defines its strings and then an array of pointers to them; the strings must come first because
 * the array takes their addresses. A closing array joins the groups in the order in which they
 * appear, so code can walk the whole set without knowing the groups. There are no functions and no
 * changing state. A new identifier is entered by hand in three places: its definition, its group's
 * array and the closing array, each array with its count.
 */
#pragma once

// Identifiers under which the onboarding views and the hearing-test line's views register their
// panels, buttons, controls, dialogs and state values as named targets. Demonstration scripts, the
// tutorial manifest and every registry look-up name a target by the same text.
//
// Two branches: Tessaly (texts beginning "tessaly.") for the hearing-test editor and its views, and
// Onboarding (texts beginning "onboarding.") for the onboarding editor, its navigation, pathway,
// demonstration, overlays and dialogs. The family with its dot is the prefix by which a view's
// targets are removed from the registry when the editor leaves that view.
//
// Each constant is one object for the whole program (an inline variable), built from its own
// literal during static initialisation and never written afterwards. A constant's name groups it
// by role and does not always spell its text.
//
// The demonstration's audio player registers its controls under Onboarding::Demo::audioPlayer
// followed by ".playPauseBtn", ".restartBtn", ".loadBtn" and ".outputGain"; those texts are the
// same as Onboarding::Demo::audioPlayerPlayPauseBtn and its three siblings.
//
// Every namespace also lists its own identifiers in allIds; everyId lists the whole catalogue.

#include <juce_core/juce_core.h>

#include <array>

namespace OnboardingDemoTargetIds::Tessaly
{
// Both branches have a constant called editor, this one reading "tessaly.editor" and the other
// "onboarding.editor", so a caller that opens both namespaces with using-directives cannot write
// plain editor: the name is ambiguous and the build stops. The inline keyword matters as well. A
// plain const at namespace scope has internal linkage, so each source file would build its own
// copy, and the pointers in allIds would differ from file to file.
inline const juce::String editor{"tessaly.editor"};
// Letter case is part of an identifier: juce::String compares case-sensitively with ==, so
// "tessaly.topNav" and "tessaly.topnav" are two different texts. The literals keep to plain ASCII
// because the juce::String constructor that takes a char pointer expects ASCII.
inline const juce::String topNav{"tessaly.topNav"};
inline const juce::String topBar{"tessaly.topBar"};
// The segment "tessaly.audioSettings." spans two namespaces. The dialog, its viewport and its
// device selector are defined here, while the five single settings from muteInput to bufferSize
// are constants of Tessaly::Button. A prefix search for "tessaly.audioSettings." over everyId
// therefore yields eight entries, three from this group and five from that one. The text
// "tessaly.button.audioSettings" is not among them.
inline const juce::String audioSettingsDialog{"tessaly.audioSettings.dialog"};
inline const juce::String audioSettingsViewport{"tessaly.audioSettings.viewport"};
inline const juce::String audioSettingsDeviceSelector{"tessaly.audioSettings.deviceSelector"};
inline const juce::String panelRouter{"tessaly.panelRouter"};
inline const juce::String homeTests{"tessaly.homeTests"};
inline const juce::String resultsPanel{"tessaly.resultsPanel"};
inline const juce::String combinedFlow{"tessaly.combinedFlow"};
inline const juce::String testsList{"tessaly.testsList"};
// This text begins with the whole of "tessaly.testsList" but is not a dotted child of it. A prefix
// test with "tessaly.testsList" accepts both constants, so telling the two apart takes an exact
// comparison. Onboarding has a constant of the same name whose text is
// "onboarding.tessaly.testsListContent".
inline const juce::String testsListContent{"tessaly.testsListContent"};
inline const juce::String productTabBar{"tessaly.productTabBar"};
// The dot makes this a child of the bar: the prefix "tessaly.productTabBar." matches this text and
// not the bar's own, which ends before the dot. The tabs themselves are not children of the bar by
// text; they are Button::productTabHearingTests, productTabMarketing and productTabAccount, under
// "tessaly.button.".
inline const juce::String productTabBarSelected{"tessaly.productTabBar.selected"};

// The array can be constexpr although the strings cannot: the address of an object with static
// storage is known at compile time, while a juce::String is constructed at start-up. The pointers
// are therefore valid from the outset, but the texts behind them exist only after those
// constructors have run, so code that reads them during static initialisation has to be ordered
// after them. Holding pointers also means that an entry is the constant itself, not a second
// string with the same text. Strings of the nested namespaces are not included.
inline constexpr std::array<const juce::String*, 14> allIds{&editor,
                                                            &topNav,
                                                            &topBar,
                                                            &audioSettingsDialog,
                                                            &audioSettingsViewport,
                                                            &audioSettingsDeviceSelector,
                                                            &panelRouter,
                                                            &homeTests,
                                                            &resultsPanel,
                                                            &combinedFlow,
                                                            &testsList,
                                                            &testsListContent,
                                                            &productTabBar,
                                                            &productTabBarSelected};
} // namespace OnboardingDemoTargetIds::Tessaly

namespace OnboardingDemoTargetIds::Tessaly::Button
{
// Nineteen of the twenty-four texts in this group carry the segment "button."; the five from
// audioSettingsMuteInput to audioSettingsBufferSize do not. A filter on "tessaly.button." finds
// nineteen entries, so the way to reach the whole group is its allIds, not a prefix.
inline const juce::String openPlugin{"tessaly.button.openPlugin"};
inline const juce::String flow{"tessaly.button.flow"};
inline const juce::String anonymous{"tessaly.button.anonymous"};
inline const juce::String information{"tessaly.button.information"};
// The constant setup and the namespace Setup differ only in the case of one letter. This one is a
// single text, "tessaly.button.setup", whereas the texts of the namespace begin "tessaly.setup.",
// so a prefix search for the latter does not pick this one up.
inline const juce::String setup{"tessaly.button.setup"};
inline const juce::String hearingTest{"tessaly.button.hearingTest"};
// Three similar names lie close together: this one is "tessaly.button.results",
// Tessaly::resultsPanel is "tessaly.resultsPanel", and the constants of namespace Results begin
// "tessaly.results.". The trailing dot keeps them apart: "tessaly.results" without it also matches
// the panel.
inline const juce::String results{"tessaly.button.results"};
inline const juce::String demonstration{"tessaly.button.demonstration"};
// The ty in the name has no place in the text, which is "tessaly.button.audioSettings". A source
// search for the text finds this definition but not the uses of the constant, which go by its
// name. The text with the same last segment in the other branch is Onboarding::Nav::audioSettings,
// without the ty.
inline const juce::String tyAudioSettings{"tessaly.button.audioSettings"};
// From here to audioSettingsBufferSize the constants are in Button by scope, but their texts stand
// beside the dialog's, under "tessaly.audioSettings.". Exchanging the leading "tessaly" for
// "onboarding" gives the text of the constant of the same name in Onboarding::Nav:
// audioSettingsSampleRate is "tessaly.audioSettings.sampleRate" here and
// "onboarding.audioSettings.sampleRate" there. A change to one last segment breaks that
// correspondence unless the other is changed too.
inline const juce::String audioSettingsMuteInput{"tessaly.audioSettings.muteInput"};
inline const juce::String audioSettingsOutputDevice{"tessaly.audioSettings.outputDevice"};
inline const juce::String audioSettingsInputDevice{"tessaly.audioSettings.inputDevice"};
inline const juce::String audioSettingsSampleRate{"tessaly.audioSettings.sampleRate"};
inline const juce::String audioSettingsBufferSize{"tessaly.audioSettings.bufferSize"};
inline const juce::String testsAccordion{"tessaly.button.testsAccordion"};
inline const juce::String testsRefresh{"tessaly.button.testsRefresh"};
// "tessaly.button.flow" is the beginning of this text, yet the two are separate targets. Only a
// comparison of the full texts tells flow from flowAction; a prefix test for the shorter one
// accepts both.
inline const juce::String flowAction{"tessaly.button.flowAction"};
inline const juce::String compactNewTest{"tessaly.button.compactNewTest"};
// The compact texts cannot be worked out from the others by putting "compact" in front. openPlugin
// does give compactOpenPlugin, but anonymous corresponds in wording to compactAnon, shortened both
// in the name and in the text "tessaly.button.compactAnon". Use the constant rather than building
// the text.
inline const juce::String compactAnon{"tessaly.button.compactAnon"};
inline const juce::String compactOpenPlugin{"tessaly.button.compactOpenPlugin"};
inline const juce::String compactBack{"tessaly.button.compactBack"};
inline const juce::String productTabHearingTests{"tessaly.button.productTabHearingTests"};
inline const juce::String productTabMarketing{"tessaly.button.productTabMarketing"};
inline const juce::String productTabAccount{"tessaly.button.productTabAccount"};

// The length of a std::array comes from its template argument, not from the list. With 24 written
// and 25 entries the build fails. With 25 written and 24 entries it succeeds, and the last element
// is a null pointer, which a loop that dereferences each entry would then follow. So the number
// and the list change together.
inline constexpr std::array<const juce::String*, 24> allIds{&openPlugin,
                                                            &flow,
                                                            &anonymous,
                                                            &information,
                                                            &setup,
                                                            &hearingTest,
                                                            &results,
                                                            &demonstration,
                                                            &tyAudioSettings,
                                                            &audioSettingsMuteInput,
                                                            &audioSettingsOutputDevice,
                                                            &audioSettingsInputDevice,
                                                            &audioSettingsSampleRate,
                                                            &audioSettingsBufferSize,
                                                            &testsAccordion,
                                                            &testsRefresh,
                                                            &flowAction,
                                                            &compactNewTest,
                                                            &compactAnon,
                                                            &compactOpenPlugin,
                                                            &compactBack,
                                                            &productTabHearingTests,
                                                            &productTabMarketing,
                                                            &productTabAccount};
} // namespace OnboardingDemoTargetIds::Tessaly::Button

namespace OnboardingDemoTargetIds::Tessaly::Card
{
inline const juce::String startTest{"tessaly.card.startTest"};
inline const juce::String deviceSetup{"tessaly.card.deviceSetup"};
inline const juce::String preTest{"tessaly.card.preTest"};
// Distinct from Button::testsRefresh, whose text is "tessaly.button.testsRefresh". The word
// refresh alone does not settle which target is meant; the segment before it does.
inline const juce::String refresh{"tessaly.card.refresh"};

// Unqualified names in this list are looked up in Card first, then in Tessaly, then in
// OnboardingDemoTargetIds. An entry such as &editor would thus compile here and take the address
// of Tessaly::editor. The compiler checks that an entry exists and that there are not too many of
// them, but not that it belongs to this group.
inline constexpr std::array<const juce::String*, 4> allIds{&startTest, &deviceSetup, &preTest, &refresh};
} // namespace OnboardingDemoTargetIds::Tessaly::Card

namespace OnboardingDemoTargetIds::Tessaly::Setup
{
// The setup texts form a tree of two levels. A parent such as "tessaly.setup.pathSelection" is
// itself a text, without a closing dot, and its controls add one more segment. Equality finds the
// parent alone; the prefix "tessaly.setup.pathSelection." finds the three controls after it and
// leaves the parent out. To cover both, a caller tests for both.
inline const juce::String pathSelection{"tessaly.setup.pathSelection"};
// The name leaves out the parent: the text is "tessaly.setup.pathSelection.calibratedBtn". It is
// not a child of calibratedSelection, in spite of the shared word; that is a parent of its own
// with two children, headphone and earbud. The same shortening applies to expressBtn and
// expressStartBtn.
inline const juce::String calibratedBtn{"tessaly.setup.pathSelection.calibratedBtn"};
inline const juce::String expressBtn{"tessaly.setup.pathSelection.expressBtn"};
inline const juce::String expressStartBtn{"tessaly.setup.pathSelection.expressStartBtn"};
inline const juce::String calibratedSelection{"tessaly.setup.calibratedSelection"};
inline const juce::String calibratedSelectionHeadphone{"tessaly.setup.calibratedSelection.headphone"};
inline const juce::String calibratedSelectionEarbud{"tessaly.setup.calibratedSelection.earbud"};
// Here the names follow the texts regularly. Take "checklist" off the constant's name, put the
// next letter in lower case and the last segment is left: checklistDndToggle gives "dndToggle",
// under "tessaly.setup.checklist.". Six children follow, two ending in Btn and four in Toggle.
inline const juce::String checklist{"tessaly.setup.checklist"};
inline const juce::String checklistContinueBtn{"tessaly.setup.checklist.continueBtn"};
inline const juce::String checklistFrequencyResponseBtn{"tessaly.setup.checklist.frequencyResponseBtn"};
inline const juce::String checklistVolumeToggle{"tessaly.setup.checklist.volumeToggle"};
inline const juce::String checklistListeningModeToggle{"tessaly.setup.checklist.listeningModeToggle"};
inline const juce::String checklistDndToggle{"tessaly.setup.checklist.dndToggle"};
inline const juce::String checklistQuietRoomToggle{"tessaly.setup.checklist.quietRoomToggle"};
// Parent of the thirteen texts that follow. Their constants shorten profileForm to profile, so
// profileAge reads "tessaly.setup.profileForm.age", and the last of the thirteen, createTestBtn,
// drops the word altogether. Searching the constants' names for "profileForm" finds the parent
// only, while searching the texts finds all fourteen.
inline const juce::String profileForm{"tessaly.setup.profileForm"};
inline const juce::String profileName{"tessaly.setup.profileForm.name"};
inline const juce::String profileEmail{"tessaly.setup.profileForm.email"};
inline const juce::String profileAge{"tessaly.setup.profileForm.age"};
inline const juce::String profileGender{"tessaly.setup.profileForm.gender"};
inline const juce::String profileHeadphone{"tessaly.setup.profileForm.headphone"};
inline const juce::String profileInterface{"tessaly.setup.profileForm.interface"};
inline const juce::String profileReferenceLevel{"tessaly.setup.profileForm.referenceLevel"};
inline const juce::String profileHardwiredOptionsBtn{"tessaly.setup.profileForm.hardwiredOptionsBtn"};
inline const juce::String profileCalibrationAdjustBtn{"tessaly.setup.profileForm.calibrationAdjustBtn"};
// A target separate from profileHardwiredOptionsBtn, not a second state of it: the texts end in
// "collapseHardwiredOptionsBtn" and "hardwiredOptionsBtn". A script that uses both has to name
// each by its own constant.
inline const juce::String profileCollapseHardwiredOptionsBtn{"tessaly.setup.profileForm.collapseHardwiredOptionsBtn"};
inline const juce::String profileUnlistedDeviceBtn{"tessaly.setup.profileForm.unlistedDeviceBtn"};
inline const juce::String profileResetDeviceSelectionBtn{"tessaly.setup.profileForm.resetDeviceSelectionBtn"};
// By its text this belongs to the profile form, "tessaly.setup.profileForm.createTestBtn",
// although the name does not say so. Two other constants sound alike and lie elsewhere:
// Card::startTest is "tessaly.card.startTest", and startBtn, at the end of this group, is
// "tessaly.setup.submitCard.startBtn".
inline const juce::String createTestBtn{"tessaly.setup.profileForm.createTestBtn"};
inline const juce::String communitySearch{"tessaly.setup.communitySearch"};
inline const juce::String communitySearchQuery{"tessaly.setup.communitySearch.query"};
// The three children of communitySearch are named in two ways. The query keeps the parent's full
// name, communitySearchQuery, whereas this constant stands for ".searchBtn" and the next one,
// communityClearBtn, for ".clearBtn". Taking "communitySearch" off this name would leave "Btn",
// which is not the last segment of the text.
inline const juce::String communitySearchBtn{"tessaly.setup.communitySearch.searchBtn"};
inline const juce::String communityClearBtn{"tessaly.setup.communitySearch.clearBtn"};
inline const juce::String deviceConfirm{"tessaly.setup.deviceConfirm"};
inline const juce::String deviceConfirmVolume{"tessaly.setup.deviceConfirm.volume"};
// The ending "submitBtn" occurs twice in this group, here and under deviceSearch, and "volume"
// likewise. The last segment does not identify a target on its own; the parent segment has to be
// part of any comparison.
inline const juce::String deviceConfirmSubmitBtn{"tessaly.setup.deviceConfirm.submitBtn"};
// volumeBluetooth and volumeOther hang directly under "tessaly.setup." with no parent of their
// own. The prefix "tessaly.setup.volume" finds exactly these two; deviceConfirmVolume,
// deviceSearchVolume and checklistVolumeToggle carry the word further along in their texts and are
// not matched.
inline const juce::String volumeBluetooth{"tessaly.setup.volumeBluetooth"};
inline const juce::String volumeOther{"tessaly.setup.volumeOther"};
inline const juce::String deviceSearch{"tessaly.setup.deviceSearch"};
inline const juce::String deviceSearchCalibratedDropdown{"tessaly.setup.deviceSearch.calibratedDropdown"};
// Close in wording to profileUnlistedDeviceBtn but another target: this one is
// "tessaly.setup.deviceSearch.notListedBtn", that one
// "tessaly.setup.profileForm.unlistedDeviceBtn". Both the parent and the last segment differ.
inline const juce::String deviceSearchNotListedBtn{"tessaly.setup.deviceSearch.notListedBtn"};
inline const juce::String deviceSearchVolume{"tessaly.setup.deviceSearch.volume"};
inline const juce::String deviceSearchSubmitBtn{"tessaly.setup.deviceSearch.submitBtn"};
// A text of the first level with no children. checklistFrequencyResponseBtn is a different target,
// the button within the checklist, and its text "tessaly.setup.checklist.frequencyResponseBtn"
// does not begin with this one.
inline const juce::String frequencyResponse{"tessaly.setup.frequencyResponse"};
inline const juce::String soundCheck{"tessaly.setup.soundCheck"};
inline const juce::String soundCheckPlayBtn{"tessaly.setup.soundCheck.playBtn"};
// As with "submitBtn", the ending "continueBtn" is shared by two parents, soundCheck and
// checklist. The constants carry the parent in their names, which keeps the two from being
// exchanged unnoticed.
inline const juce::String soundCheckContinueBtn{"tessaly.setup.soundCheck.continueBtn"};
inline const juce::String submitCard{"tessaly.setup.submitCard"};
// The only child of submitCard. Its name omits the parent, so inside this group startBtn means
// "tessaly.setup.submitCard.startBtn", while the start button on the path selection is
// expressStartBtn.
inline const juce::String startBtn{"tessaly.setup.submitCard.startBtn"};

// The entries stand in the order of the definitions, which allows the two to be compared side by
// side. By parent, the parents included, the count is 4 for pathSelection, 3 for
// calibratedSelection, 7 for checklist, 14 for profileForm, 4 for communitySearch, 3 for
// deviceConfirm, 2 volume texts, 5 for deviceSearch, 1 for frequencyResponse, 3 for soundCheck and
// 2 for submitCard: 48 together. An entry written twice in place of another would still make 48
// and compile.
inline constexpr std::array<const juce::String*, 48> allIds{&pathSelection,
                                                            &calibratedBtn,
                                                            &expressBtn,
                                                            &expressStartBtn,
                                                            &calibratedSelection,
                                                            &calibratedSelectionHeadphone,
                                                            &calibratedSelectionEarbud,
                                                            &checklist,
                                                            &checklistContinueBtn,
                                                            &checklistFrequencyResponseBtn,
                                                            &checklistVolumeToggle,
                                                            &checklistListeningModeToggle,
                                                            &checklistDndToggle,
                                                            &checklistQuietRoomToggle,
                                                            &profileForm,
                                                            &profileName,
                                                            &profileEmail,
                                                            &profileAge,
                                                            &profileGender,
                                                            &profileHeadphone,
                                                            &profileInterface,
                                                            &profileReferenceLevel,
                                                            &profileHardwiredOptionsBtn,
                                                            &profileCalibrationAdjustBtn,
                                                            &profileCollapseHardwiredOptionsBtn,
                                                            &profileUnlistedDeviceBtn,
                                                            &profileResetDeviceSelectionBtn,
                                                            &createTestBtn,
                                                            &communitySearch,
                                                            &communitySearchQuery,
                                                            &communitySearchBtn,
                                                            &communityClearBtn,
                                                            &deviceConfirm,
                                                            &deviceConfirmVolume,
                                                            &deviceConfirmSubmitBtn,
                                                            &volumeBluetooth,
                                                            &volumeOther,
                                                            &deviceSearch,
                                                            &deviceSearchCalibratedDropdown,
                                                            &deviceSearchNotListedBtn,
                                                            &deviceSearchVolume,
                                                            &deviceSearchSubmitBtn,
                                                            &frequencyResponse,
                                                            &soundCheck,
                                                            &soundCheckPlayBtn,
                                                            &soundCheckContinueBtn,
                                                            &submitCard,
                                                            &startBtn};
} // namespace OnboardingDemoTargetIds::Tessaly::Setup

namespace OnboardingDemoTargetIds::Tessaly::Info
{
inline const juce::String howItWorks{"tessaly.info.howItWorks"};

// An array of one keeps this group in the same form as the others, so code that loops over an
// allIds or asks for its size() needs no special case for it. A second text here means raising the
// 1 and entering the address in everyId as well.
inline constexpr std::array<const juce::String*, 1> allIds{&howItWorks};
} // namespace OnboardingDemoTargetIds::Tessaly::Info

namespace OnboardingDemoTargetIds::Tessaly::Results
{
// The texts of this group are flat. "tessaly.results.view" is a sibling of the plot, the table and
// the buttons, not their parent, so the prefix "tessaly.results.view." matches none of them. The
// prefix "tessaly.results." covers all six.
inline const juce::String view{"tessaly.results.view"};
inline const juce::String scatterPlot{"tessaly.results.scatterPlot"};
inline const juce::String dbhlTable{"tessaly.results.dbhlTable"};
// The same name exists in Onboarding::PostDemo, with the text "onboarding.postDemo.returnHomeBtn",
// and the ending returns in Overlay::tessalyMarketingReturnHomeBtn. The namespace in front of the
// name decides which of them a caller gets.
inline const juce::String returnHomeBtn{"tessaly.results.returnHomeBtn"};
inline const juce::String exportOnyrBtn{"tessaly.results.exportOnyrBtn"};
inline const juce::String personalizeBtn{"tessaly.results.personalizeBtn"};

inline constexpr std::array<const juce::String*, 6> allIds{&view,          &scatterPlot,   &dbhlTable,
                                                           &returnHomeBtn, &exportOnyrBtn, &personalizeBtn};
} // namespace OnboardingDemoTargetIds::Tessaly::Results

namespace OnboardingDemoTargetIds::Tessaly::State
{
// State texts share one naming space with the texts of panels and buttons, so a new one has to
// differ from every other text in the catalogue and not merely from the other two here.
inline const juce::String testViewState{"tessaly.state.testViewState"};
// The text is "tessaly.demo.route", outside the "tessaly.state." segment of its two neighbours. A
// filter on "tessaly.state." finds testViewState and compactHomeSection and passes this one over;
// the family prefix "tessaly." covers all three, and so does this group's allIds.
inline const juce::String demoRoute{"tessaly.demo.route"};
inline const juce::String compactHomeSection{"tessaly.state.compactHomeSection"};

inline constexpr std::array<const juce::String*, 3> allIds{&testViewState, &demoRoute, &compactHomeSection};
} // namespace OnboardingDemoTargetIds::Tessaly::State

namespace OnboardingDemoTargetIds::Tessaly::Dialog
{
inline const juce::String sampleDownload{"tessaly.dialog.sampleDownload"};
// Download stands twice in the name because the first belongs to the parent, sampleDownload, and
// the second to the button: the text ends ".sampleDownload.downloadBtn". Onboarding::Dialog
// defines sampleDownload and its two buttons under the same names, with "onboarding" as the first
// segment, so the branch has to be visible where one of them is used.
inline const juce::String sampleDownloadDownloadBtn{"tessaly.dialog.sampleDownload.downloadBtn"};
inline const juce::String sampleDownloadLaterBtn{"tessaly.dialog.sampleDownload.laterBtn"};
// The one text of this dialog without a namesake in the other branch:
// Onboarding::Dialog::sampleDownloadDismiss does not compile. It ends in "dismiss" without Btn,
// the same ending that borrowReferenceProfileDismiss has there.
inline const juce::String sampleDownloadDismiss{"tessaly.dialog.sampleDownload.dismiss"};

inline constexpr std::array<const juce::String*, 4> allIds{&sampleDownload, &sampleDownloadDownloadBtn,
                                                           &sampleDownloadLaterBtn, &sampleDownloadDismiss};
} // namespace OnboardingDemoTargetIds::Tessaly::Dialog

namespace OnboardingDemoTargetIds::Tessaly::Test
{
// Five Onboarding namespaces also have a constant called panel: Pathway, Demo, PostDemo, Explorer
// and Help. For a prefix test over this group the closing dot is needed: "tessaly.test." matches
// its texts only, whereas "tessaly.test" also matches "tessaly.testsList" and
// "tessaly.testsListContent" from the Tessaly namespace.
inline const juce::String panel{"tessaly.test.panel"};
inline const juce::String controlsBar{"tessaly.test.controlsBar"};
inline const juce::String spectrogram{"tessaly.test.spectrogram"};
// A child of the spectrogram, "tessaly.test.spectrogram.settingsBtn". Two other settings names in
// this group lead elsewhere: settingsToggle is a child of controlsBar, and settingsPanel with its
// controls has the segment "settings." to itself.
inline const juce::String spectrogramSettingsBtn{"tessaly.test.spectrogram.settingsBtn"};
inline const juce::String heardBtn{"tessaly.test.heardBtn"};
// There is no dot after successPartOne in this text, so it is a sibling of the successPartOne
// group and not one of its children. The prefix "tessaly.test.successPartOne." leaves it out, and
// the same prefix without the dot lets it in. successPartOneDevConcludeBtn, by contrast, does lie
// inside that group.
inline const juce::String successPartOneDebugBtn{"tessaly.test.successPartOneDebugBtn"};
// The five toggles from here to centerToggle are children of controlsBar, though their names do
// not mention it: saveExitToggle reads "tessaly.test.controlsBar.saveExitToggle". The prefix
// "tessaly.test.controlsBar." finds these five and not the bar itself.
inline const juce::String settingsToggle{"tessaly.test.controlsBar.settingsToggle"};
inline const juce::String skipPrevToggle{"tessaly.test.controlsBar.skipPrevToggle"};
inline const juce::String saveExitToggle{"tessaly.test.controlsBar.saveExitToggle"};
inline const juce::String auditionToggle{"tessaly.test.controlsBar.auditionToggle"};
inline const juce::String centerToggle{"tessaly.test.controlsBar.centerToggle"};
// No constant has the bare text "tessaly.test.settings"; the panel takes a last segment of its
// own, ".panel". The manualAudition and successPartOne texts are built in the same way.
// breakpointModal, restartDialog and errorDialog differ: there the parent text itself is the
// constant, and "tessaly.test.restartDialog.panel" does not exist.
inline const juce::String settingsPanel{"tessaly.test.settings.panel"};
// Leaving by the backdrop and leaving by the button are two targets, "backdropDismiss" and
// "dismissBtn". The pair occurs under settings, manualAudition and restartDialog, so the parent
// segment is needed to say which one is meant.
inline const juce::String settingsBackdropDismiss{"tessaly.test.settings.backdropDismiss"};
inline const juce::String settingsDismissBtn{"tessaly.test.settings.dismissBtn"};
// toneType, calibrationType, speed and display occur again under manualAudition with the same last
// segments. Exchanging "settings" for "manualAudition" turns "tessaly.test.settings.speed" into
// "tessaly.test.manualAudition.speed". They are eight separate targets, and reaching one says
// nothing about its namesake.
inline const juce::String settingsToneType{"tessaly.test.settings.toneType"};
inline const juce::String settingsCalibrationType{"tessaly.test.settings.calibrationType"};
inline const juce::String settingsSpeed{"tessaly.test.settings.speed"};
inline const juce::String settingsDisplay{"tessaly.test.settings.display"};
// Thirteen texts share the segment "manualAudition.", this panel among them. The prefix
// "tessaly.test.manualAudition." therefore includes the panel, unlike the prefix of a parent such
// as "tessaly.test.restartDialog.", which leaves the dialog out.
inline const juce::String manualAuditionPanel{"tessaly.test.manualAudition.panel"};
inline const juce::String manualAuditionBackdropDismiss{"tessaly.test.manualAudition.backdropDismiss"};
inline const juce::String manualAuditionPlayBtn{"tessaly.test.manualAudition.playBtn"};
inline const juce::String manualAuditionDismissBtn{"tessaly.test.manualAudition.dismissBtn"};
inline const juce::String manualAuditionToneType{"tessaly.test.manualAudition.toneType"};
inline const juce::String manualAuditionCalibrationType{"tessaly.test.manualAudition.calibrationType"};
inline const juce::String manualAuditionSpeed{"tessaly.test.manualAudition.speed"};
inline const juce::String manualAuditionDisplay{"tessaly.test.manualAudition.display"};
inline const juce::String manualAuditionEarToggle{"tessaly.test.manualAudition.earToggle"};
inline const juce::String manualAuditionFrequency{"tessaly.test.manualAudition.frequency"};
inline const juce::String manualAuditionTargetDb{"tessaly.test.manualAudition.targetDb"};
// The minus button, the plus button and manualAuditionTargetDb are three siblings on one level.
// The buttons are not children of the target value: their texts are "dbMinusBtn" and "dbPlusBtn"
// directly under "manualAudition.".
inline const juce::String manualAuditionDbMinusBtn{"tessaly.test.manualAudition.dbMinusBtn"};
inline const juce::String manualAuditionDbPlusBtn{"tessaly.test.manualAudition.dbPlusBtn"};
inline const juce::String successPartOnePanel{"tessaly.test.successPartOne.panel"};
// A resume button and a conclude button exist both here and under breakpointModal.
// "tessaly.test.successPartOne.resumeBtn" and "tessaly.test.breakpointModal.resumeBtn" differ only
// in the parent segment, so matching on the ending would mix up the two.
inline const juce::String successPartOneResumeBtn{"tessaly.test.successPartOne.resumeBtn"};
inline const juce::String successPartOneConcludeBtn{"tessaly.test.successPartOne.concludeBtn"};
inline const juce::String successPartOneBarkToggle{"tessaly.test.successPartOne.barkToggle"};
inline const juce::String successPartOneErbToggle{"tessaly.test.successPartOne.erbToggle"};
inline const juce::String successPartOneLowsToggle{"tessaly.test.successPartOne.lowsToggle"};
// Not the same target as successPartOneConcludeBtn: the last segments are "devConcludeBtn" and
// "concludeBtn". Because the comparison is case-sensitive, a test for the ending "concludeBtn"
// does not match this text, which has a capital C.
inline const juce::String successPartOneDevConcludeBtn{"tessaly.test.successPartOne.devConcludeBtn"};
inline const juce::String breakpointModal{"tessaly.test.breakpointModal"};
// This modal has four backdrop texts, top, bottom, left and right, where the settings, manual
// audition and restart groups have a single "backdropDismiss". Code that looks for
// "backdropDismiss" under each of these parents finds none here. The constants drop Modal from
// their names, but the texts keep it: "tessaly.test.breakpointModal.backdropTop".
inline const juce::String breakpointBackdropTop{"tessaly.test.breakpointModal.backdropTop"};
inline const juce::String breakpointBackdropBottom{"tessaly.test.breakpointModal.backdropBottom"};
inline const juce::String breakpointBackdropLeft{"tessaly.test.breakpointModal.backdropLeft"};
inline const juce::String breakpointBackdropRight{"tessaly.test.breakpointModal.backdropRight"};
inline const juce::String breakpointResumeBtn{"tessaly.test.breakpointModal.resumeBtn"};
inline const juce::String breakpointSaveExitBtn{"tessaly.test.breakpointModal.saveExitBtn"};
inline const juce::String breakpointConcludeBtn{"tessaly.test.breakpointModal.concludeBtn"};
// The parent of eight texts, whose constants shorten restartDialog to restart. Unlike the settings
// panel it is named by the parent text itself, without a last segment ".panel".
inline const juce::String restartDialog{"tessaly.test.restartDialog"};
inline const juce::String restartBackdropDismiss{"tessaly.test.restartDialog.backdropDismiss"};
inline const juce::String restartDismissBtn{"tessaly.test.restartDialog.dismissBtn"};
// confirmBtn and okBtn are different targets of the same dialog, as are cancelBtn, dismissBtn and
// backdropDismiss. Similar wording does not make them interchangeable: a look-up for
// "tessaly.test.restartDialog.okBtn" does not match the text defined here.
inline const juce::String restartConfirmBtn{"tessaly.test.restartDialog.confirmBtn"};
inline const juce::String restartCancelBtn{"tessaly.test.restartDialog.cancelBtn"};
inline const juce::String restartCurrentBtn{"tessaly.test.restartDialog.currentBtn"};
inline const juce::String restartPriorBtn{"tessaly.test.restartDialog.priorBtn"};
inline const juce::String restartCheckpointBtn{"tessaly.test.restartDialog.checkpointBtn"};
inline const juce::String restartOkBtn{"tessaly.test.restartDialog.okBtn"};
inline const juce::String errorDialog{"tessaly.test.errorDialog"};
// The text keeps the dialog's full name, "tessaly.test.errorDialog.closeBtn", while the constant
// shortens it to error. It ends in "closeBtn", not in "dismissBtn" as the restart dialog's button
// does.
inline const juce::String errorCloseBtn{"tessaly.test.errorDialog.closeBtn"};
inline const juce::String demoOverlay{"tessaly.test.demoOverlay"};

// The count by part: 6 for the panel, the bar, the spectrogram, its settings button, heardBtn and
// the debug button; 5 bar toggles; 7 for settings; 13 for manual audition; 7 for successPartOne; 8
// for the breakpoint modal; 9 for the restart dialog; 2 for the error dialog; and 1 overlay. That
// makes 58. When a part grows, this number and the total of everyId grow by the same amount.
inline constexpr std::array<const juce::String*, 58> allIds{&panel,
                                                            &controlsBar,
                                                            &spectrogram,
                                                            &spectrogramSettingsBtn,
                                                            &heardBtn,
                                                            &successPartOneDebugBtn,
                                                            &settingsToggle,
                                                            &skipPrevToggle,
                                                            &saveExitToggle,
                                                            &auditionToggle,
                                                            &centerToggle,
                                                            &settingsPanel,
                                                            &settingsBackdropDismiss,
                                                            &settingsDismissBtn,
                                                            &settingsToneType,
                                                            &settingsCalibrationType,
                                                            &settingsSpeed,
                                                            &settingsDisplay,
                                                            &manualAuditionPanel,
                                                            &manualAuditionBackdropDismiss,
                                                            &manualAuditionPlayBtn,
                                                            &manualAuditionDismissBtn,
                                                            &manualAuditionToneType,
                                                            &manualAuditionCalibrationType,
                                                            &manualAuditionSpeed,
                                                            &manualAuditionDisplay,
                                                            &manualAuditionEarToggle,
                                                            &manualAuditionFrequency,
                                                            &manualAuditionTargetDb,
                                                            &manualAuditionDbMinusBtn,
                                                            &manualAuditionDbPlusBtn,
                                                            &successPartOnePanel,
                                                            &successPartOneResumeBtn,
                                                            &successPartOneConcludeBtn,
                                                            &successPartOneBarkToggle,
                                                            &successPartOneErbToggle,
                                                            &successPartOneLowsToggle,
                                                            &successPartOneDevConcludeBtn,
                                                            &breakpointModal,
                                                            &breakpointBackdropTop,
                                                            &breakpointBackdropBottom,
                                                            &breakpointBackdropLeft,
                                                            &breakpointBackdropRight,
                                                            &breakpointResumeBtn,
                                                            &breakpointSaveExitBtn,
                                                            &breakpointConcludeBtn,
                                                            &restartDialog,
                                                            &restartBackdropDismiss,
                                                            &restartDismissBtn,
                                                            &restartConfirmBtn,
                                                            &restartCancelBtn,
                                                            &restartCurrentBtn,
                                                            &restartPriorBtn,
                                                            &restartCheckpointBtn,
                                                            &restartOkBtn,
                                                            &errorDialog,
                                                            &errorCloseBtn,
                                                            &demoOverlay};
} // namespace OnboardingDemoTargetIds::Tessaly::Test

namespace OnboardingDemoTargetIds::Onboarding
{
inline const juce::String editor{"onboarding.editor"};
inline const juce::String navigation{"onboarding.navigation"};
// The compact top bar is a text of the branch itself, "onboarding.compactTopBar", and lies outside
// namespace Compact, whose texts begin "onboarding.compact.". With the dot the prefix leaves the
// bar out; without it the bar is matched as well.
inline const juce::String compactTopBar{"onboarding.compactTopBar"};
// The word tessaly inside the text does not make this part of the other branch. The family is
// decided by the beginning, so a prefix test for "tessaly." rejects "onboarding.tessalyPanel". A
// test that looked for the word anywhere in the text would mix the families.
inline const juce::String tessalyPanel{"onboarding.tessalyPanel"};
// Together with the two constants below and the five audioSettings ones in Nav, this repeats the
// audio settings texts of the other branch with "onboarding" in front. Each family has its own
// eight, so dropping the texts of one prefix leaves those of the other alone.
inline const juce::String audioSettingsDialog{"onboarding.audioSettings.dialog"};
inline const juce::String audioSettingsViewport{"onboarding.audioSettings.viewport"};
inline const juce::String audioSettingsDeviceSelector{"onboarding.audioSettings.deviceSelector"};
// The text has one segment more than the constant's name suggests:
// "onboarding.tessaly.testsListContent". Exchanging the family, which works for the audio
// settings, does not work here, since "tessaly.testsListContent" would become
// "onboarding.testsListContent", a text that is not in the catalogue.
inline const juce::String testsListContent{"onboarding.tessaly.testsListContent"};

// Covers the eight strings defined directly in this namespace and none from the nested ones. The
// branch as a whole has 85 texts in eleven groups; they are reached through the eleven allIds, or
// by taking from everyId the entries that begin with "onboarding.".
inline constexpr std::array<const juce::String*, 8> allIds{&editor,
                                                           &navigation,
                                                           &compactTopBar,
                                                           &tessalyPanel,
                                                           &audioSettingsDialog,
                                                           &audioSettingsViewport,
                                                           &audioSettingsDeviceSelector,
                                                           &testsListContent};
} // namespace OnboardingDemoTargetIds::Onboarding

namespace OnboardingDemoTargetIds::Onboarding::State
{
// All four texts of this group lie under "onboarding.state.", so here the prefix and allIds give
// the same set. That does not hold for the State group of the other branch, where demoRoute falls
// outside the prefix.
inline const juce::String phase{"onboarding.state.phase"};
inline const juce::String demoStep{"onboarding.state.demoStep"};
// The constants overlay and dialog are single state texts, "onboarding.state.overlay" and
// "onboarding.state.dialog". The namespaces Overlay and Dialog, spelt with a capital, hold the
// targets under "onboarding.overlay." and "onboarding.dialog.". The case of one letter separates a
// text from a whole group.
inline const juce::String overlay{"onboarding.state.overlay"};
inline const juce::String dialog{"onboarding.state.dialog"};

inline constexpr std::array<const juce::String*, 4> allIds{&phase, &demoStep, &overlay, &dialog};
} // namespace OnboardingDemoTargetIds::Onboarding::State

namespace OnboardingDemoTargetIds::Onboarding::Nav
{
inline const juce::String openFullEditor{"onboarding.nav.openFullEditor"};
inline const juce::String restartOnboarding{"onboarding.nav.restartOnboarding"};
// This is "onboarding.nav.audioSettings", a text separate from the dialog's
// "onboarding.audioSettings.dialog". The prefix "onboarding.audioSettings." does not match it,
// because "nav." comes in between.
inline const juce::String audioSettings{"onboarding.nav.audioSettings"};
// The Help group has its own texts under "onboarding.help."; this one is only the navigation
// entry, "onboarding.nav.audioHelp". A script that uses the entry and then the panel needs both
// constants, this one and Help::panel.
inline const juce::String audioHelp{"onboarding.nav.audioHelp"};
inline const juce::String account{"onboarding.nav.account"};
inline const juce::String stepIndicator{"onboarding.nav.stepIndicator"};
inline const juce::String tessalyLearnMore{"onboarding.nav.tessalyLearnMore"};
// The same constant name occurs in Overlay, where it reads "onboarding.overlay.tessalyAccount". It
// also differs from account above, "onboarding.nav.account". Qualifying the name with Nav or
// Overlay is what selects the target.
inline const juce::String tessalyAccount{"onboarding.nav.tessalyAccount"};
// As in Tessaly::Button, the five audio settings are in this group by scope but not by text: they
// begin "onboarding.audioSettings." and not "onboarding.nav.". The prefix "onboarding.nav." finds
// the eight constants above, and this group's allIds holds those and these five, thirteen in all.
inline const juce::String audioSettingsMuteInput{"onboarding.audioSettings.muteInput"};
inline const juce::String audioSettingsOutputDevice{"onboarding.audioSettings.outputDevice"};
inline const juce::String audioSettingsInputDevice{"onboarding.audioSettings.inputDevice"};
inline const juce::String audioSettingsSampleRate{"onboarding.audioSettings.sampleRate"};
inline const juce::String audioSettingsBufferSize{"onboarding.audioSettings.bufferSize"};

inline constexpr std::array<const juce::String*, 13> allIds{&openFullEditor,
                                                            &restartOnboarding,
                                                            &audioSettings,
                                                            &audioHelp,
                                                            &account,
                                                            &stepIndicator,
                                                            &tessalyLearnMore,
                                                            &tessalyAccount,
                                                            &audioSettingsMuteInput,
                                                            &audioSettingsOutputDevice,
                                                            &audioSettingsInputDevice,
                                                            &audioSettingsSampleRate,
                                                            &audioSettingsBufferSize};
} // namespace OnboardingDemoTargetIds::Onboarding::Nav

namespace OnboardingDemoTargetIds::Onboarding::Compact
{
inline const juce::String hamburger{"onboarding.compact.hamburger"};
// Corresponds in wording to Tessaly::Button::compactBack, but the compact part is placed
// differently: here it is a segment, "onboarding.compact.back", and there it belongs to the last
// segment, "tessaly.button.compactBack". Exchanging the family prefix does not lead from one to
// the other.
inline const juce::String back{"onboarding.compact.back"};
inline const juce::String supportAI{"onboarding.compact.supportAI"};

inline constexpr std::array<const juce::String*, 3> allIds{&hamburger, &back, &supportAI};
} // namespace OnboardingDemoTargetIds::Onboarding::Compact

namespace OnboardingDemoTargetIds::Onboarding::Pathway
{
inline const juce::String panel{"onboarding.pathway.panel"};
inline const juce::String accuracyBtn{"onboarding.pathway.accuracyBtn"};
inline const juce::String quickValueBtn{"onboarding.pathway.quickValueBtn"};
// A button of the pathway panel, "onboarding.pathway.explorerBtn". The Explorer group, under
// "onboarding.explorer.", is a separate set with a panel of its own, and the text of this button
// does not fall under its prefix.
inline const juce::String explorerBtn{"onboarding.pathway.explorerBtn"};
inline const juce::String continueHomeBtn{"onboarding.pathway.continueHomeBtn"};
// The other branch has "tessaly.button.anonymous" and "tessaly.button.compactAnon". The three
// share a word but neither the family nor the last segment, so each has to be addressed by its own
// constant.
inline const juce::String anonymousToggle{"onboarding.pathway.anonymousToggle"};
inline const juce::String signInBtn{"onboarding.pathway.signInBtn"};

inline constexpr std::array<const juce::String*, 7> allIds{
    &panel, &accuracyBtn, &quickValueBtn, &explorerBtn, &continueHomeBtn, &anonymousToggle, &signInBtn};
} // namespace OnboardingDemoTargetIds::Onboarding::Pathway

namespace OnboardingDemoTargetIds::Onboarding::Demo
{
inline const juce::String panel{"onboarding.demo.panel"};
inline const juce::String instructionCard{"onboarding.demo.instructionCard"};
inline const juce::String masterToggle{"onboarding.demo.masterToggle"};
inline const juce::String abToggle{"onboarding.demo.abToggle"};
// This text serves both as a target and as the base to which the player adds its suffixes. It must
// not end in a dot, because the suffixes bring their own: "onboarding.demo.audioPlayer" with
// ".loadBtn" gives "onboarding.demo.audioPlayer.loadBtn", the same as audioPlayerLoadBtn.
inline const juce::String audioPlayer{"onboarding.demo.audioPlayer"};
// The four child texts are written out in full and not assembled from audioPlayer. If the base
// text is changed, these four literals have to be changed with it; otherwise the player registers
// texts under the new base while these constants still hold the old ones, and the compiler has
// nothing to object to.
inline const juce::String audioPlayerPlayPauseBtn{"onboarding.demo.audioPlayer.playPauseBtn"};
inline const juce::String audioPlayerRestartBtn{"onboarding.demo.audioPlayer.restartBtn"};
inline const juce::String audioPlayerLoadBtn{"onboarding.demo.audioPlayer.loadBtn"};
// Ends in "outputGain" without Btn, unlike the three above it. A filter on the ending "Btn" finds
// three of the player's four children; the prefix "onboarding.demo.audioPlayer." finds all four
// and leaves out the player itself.
inline const juce::String audioPlayerOutputGain{"onboarding.demo.audioPlayer.outputGain"};
inline const juce::String filterResponse{"onboarding.demo.filterResponse"};
inline const juce::String statusCard{"onboarding.demo.statusCard"};
inline const juce::String aiChat{"onboarding.demo.aiChat"};
// prevArrow and nextArrow are children of the demo segment, as panel is, and not of panel. The
// texts in this group have three segments except for the four of the audio player, which have
// four.
inline const juce::String prevArrow{"onboarding.demo.prevArrow"};
inline const juce::String nextArrow{"onboarding.demo.nextArrow"};

// Holds the player's four full texts as well as the base, so a check of a registered player
// control against this list succeeds without joining base and suffix first. A further player
// control would need a literal above, an entry here with the count raised to 15, and an entry in
// everyId.
inline constexpr std::array<const juce::String*, 14> allIds{&panel,
                                                            &instructionCard,
                                                            &masterToggle,
                                                            &abToggle,
                                                            &audioPlayer,
                                                            &audioPlayerPlayPauseBtn,
                                                            &audioPlayerRestartBtn,
                                                            &audioPlayerLoadBtn,
                                                            &audioPlayerOutputGain,
                                                            &filterResponse,
                                                            &statusCard,
                                                            &aiChat,
                                                            &prevArrow,
                                                            &nextArrow};
} // namespace OnboardingDemoTargetIds::Onboarding::Demo

namespace OnboardingDemoTargetIds::Onboarding::PostDemo
{
inline const juce::String panel{"onboarding.postDemo.panel"};
// simpleBtn and advancedBtn exist both here and in Explorer, under "onboarding.postDemo." and
// "onboarding.explorer.". Four targets stand behind two names, so the namespace must be written
// with them; opening both namespaces with using-directives makes the plain names ambiguous.
inline const juce::String simpleBtn{"onboarding.postDemo.simpleBtn"};
inline const juce::String advancedBtn{"onboarding.postDemo.advancedBtn"};
inline const juce::String exportBtn{"onboarding.postDemo.exportBtn"};
inline const juce::String returnHomeBtn{"onboarding.postDemo.returnHomeBtn"};

// The count does not depend on how the entries are spread over the lines: five addresses are given
// for five places. The same holds for the other short lists that put several entries on one line.
inline constexpr std::array<const juce::String*, 5> allIds{&panel, &simpleBtn, &advancedBtn, &exportBtn,
                                                           &returnHomeBtn};
} // namespace OnboardingDemoTargetIds::Onboarding::PostDemo

namespace OnboardingDemoTargetIds::Onboarding::Explorer
{
// The texts of this group match three of the five in PostDemo apart from the middle segment:
// panel, simpleBtn and advancedBtn. Exporting and returning home have constants in PostDemo only.
inline const juce::String panel{"onboarding.explorer.panel"};
inline const juce::String simpleBtn{"onboarding.explorer.simpleBtn"};
inline const juce::String advancedBtn{"onboarding.explorer.advancedBtn"};

inline constexpr std::array<const juce::String*, 3> allIds{&panel, &simpleBtn, &advancedBtn};
} // namespace OnboardingDemoTargetIds::Onboarding::Explorer

namespace OnboardingDemoTargetIds::Onboarding::Help
{
inline const juce::String panel{"onboarding.help.panel"};
inline const juce::String closeBtn{"onboarding.help.closeBtn"};
// The three sections are siblings of the panel and the close button,
// "onboarding.help.standaloneSection" and so on. The prefix "onboarding.help.panel." matches none
// of them, while "onboarding.help." covers the whole group.
inline const juce::String standaloneSection{"onboarding.help.standaloneSection"};
inline const juce::String dawSection{"onboarding.help.dawSection"};
inline const juce::String volumeSection{"onboarding.help.volumeSection"};

inline constexpr std::array<const juce::String*, 5> allIds{&panel, &closeBtn, &standaloneSection, &dawSection,
                                                           &volumeSection};
} // namespace OnboardingDemoTargetIds::Onboarding::Help

namespace OnboardingDemoTargetIds::Onboarding::Overlay
{
inline const juce::String accountPanel{"onboarding.overlay.accountPanel"};
// This text is the beginning of seven others in the group, from tessalyMarketingPanel to
// tessalyMarketingWindowsBtn, although none of them is a dotted child of it. A prefix test with it
// returns eight entries, so finding this target alone takes an exact comparison.
inline const juce::String tessalyMarketing{"onboarding.overlay.tessalyMarketing"};
inline const juce::String tessalyAccount{"onboarding.overlay.tessalyAccount"};
// The close button's text names neither the marketing nor the account overlay: it is plainly
// "onboarding.overlay.tessalyCloseBtn". Nothing in the text tells which of them it closes.
inline const juce::String tessalyCloseBtn{"onboarding.overlay.tessalyCloseBtn"};
inline const juce::String tessalyMarketingPanel{"onboarding.overlay.tessalyMarketingPanel"};
// The two tessalyProductAccount texts do not begin with "onboarding.overlay.tessalyAccount",
// because Product comes in between. A prefix search for that text finds tessalyAccount only.
inline const juce::String tessalyProductAccountTopBar{"onboarding.overlay.tessalyProductAccountTopBar"};
inline const juce::String tessalyProductAccountView{"onboarding.overlay.tessalyProductAccountView"};
inline const juce::String tessalyMarketingReturnHomeBtn{"onboarding.overlay.tessalyMarketingReturnHomeBtn"};
inline const juce::String tessalyMarketingOnyrAiBtn{"onboarding.overlay.tessalyMarketingOnyrAiBtn"};
// Each platform has a button of its own, four in all: Ios, Android, Mac and Windows. The platform
// stands in the middle of the last segment, between tessalyMarketing and Btn, so a text can be
// told from the others only by comparing it whole.
inline const juce::String tessalyMarketingIosBtn{"onboarding.overlay.tessalyMarketingIosBtn"};
inline const juce::String tessalyMarketingAndroidBtn{"onboarding.overlay.tessalyMarketingAndroidBtn"};
inline const juce::String tessalyMarketingMacBtn{"onboarding.overlay.tessalyMarketingMacBtn"};
inline const juce::String tessalyMarketingWindowsBtn{"onboarding.overlay.tessalyMarketingWindowsBtn"};

// By the beginning of the last segment the thirteen divide into accountPanel, eight that begin
// tessalyMarketing, two that begin tessalyProductAccount, tessalyAccount and tessalyCloseBtn: 1 +
// 8 + 2 + 1 + 1. The list keeps the order of the definitions, in which these sets are interleaved.
inline constexpr std::array<const juce::String*, 13> allIds{&accountPanel,
                                                            &tessalyMarketing,
                                                            &tessalyAccount,
                                                            &tessalyCloseBtn,
                                                            &tessalyMarketingPanel,
                                                            &tessalyProductAccountTopBar,
                                                            &tessalyProductAccountView,
                                                            &tessalyMarketingReturnHomeBtn,
                                                            &tessalyMarketingOnyrAiBtn,
                                                            &tessalyMarketingIosBtn,
                                                            &tessalyMarketingAndroidBtn,
                                                            &tessalyMarketingMacBtn,
                                                            &tessalyMarketingWindowsBtn};
} // namespace OnboardingDemoTargetIds::Onboarding::Overlay

namespace OnboardingDemoTargetIds::Onboarding::Dialog
{
// Namesake of Tessaly::Dialog::sampleDownload, with the other family in front. Because the first
// segments differ, dropping the texts that begin "tessaly." does not touch this one, even though
// the rest of the text is identical.
inline const juce::String sampleDownload{"onboarding.dialog.sampleDownload"};
inline const juce::String sampleDownloadDownloadBtn{"onboarding.dialog.sampleDownload.downloadBtn"};
inline const juce::String sampleDownloadLaterBtn{"onboarding.dialog.sampleDownload.laterBtn"};
inline const juce::String borrowReferenceProfile{"onboarding.dialog.borrowReferenceProfile"};
// The one child of borrowReferenceProfile, ending in "dismiss" without Btn. A search for dialog
// buttons by the ending "Btn" therefore finds nothing under this dialog.
inline const juce::String borrowReferenceProfileDismiss{"onboarding.dialog.borrowReferenceProfile.dismiss"};
// The word Dialog is in the constant's name but not in its text, which is
// "onboarding.dialog.confirm"; the segment before it already says dialog. The children continue
// from the text, so confirmDialogOkBtn is "onboarding.dialog.confirm.okBtn". A text put together
// from the name, "onboarding.dialog.confirmDialog", would match nothing in the catalogue.
inline const juce::String confirmDialog{"onboarding.dialog.confirm"};
inline const juce::String confirmDialogOkBtn{"onboarding.dialog.confirm.okBtn"};
inline const juce::String confirmDialogCancelBtn{"onboarding.dialog.confirm.cancelBtn"};
// Shortened like confirmDialog: the text is "onboarding.dialog.notification". It has a single
// button, ending in "closeBtn", where the confirmation has "okBtn" and "cancelBtn", so a script
// cannot answer both dialogs with the same last segment.
inline const juce::String notificationDialog{"onboarding.dialog.notification"};
inline const juce::String notificationDialogCloseBtn{"onboarding.dialog.notification.closeBtn"};

inline constexpr std::array<const juce::String*, 10> allIds{&sampleDownload,
                                                            &sampleDownloadDownloadBtn,
                                                            &sampleDownloadLaterBtn,
                                                            &borrowReferenceProfile,
                                                            &borrowReferenceProfileDismiss,
                                                            &confirmDialog,
                                                            &confirmDialogOkBtn,
                                                            &confirmDialogCancelBtn,
                                                            &notificationDialog,
                                                            &notificationDialogCloseBtn};
} // namespace OnboardingDemoTargetIds::Onboarding::Dialog

namespace OnboardingDemoTargetIds
{
// The group lists one after another: the nine Tessaly groups make 14 + 24 + 4 + 48 + 1 + 6 + 3 + 4
// + 58 = 162 and the eleven Onboarding groups 8 + 4 + 13 + 3 + 7 + 14 + 5 + 3 + 5 + 13 + 10 = 85,
// together 247. The list is written out, not computed from the allIds arrays, so an addition to a
// group does not reach it by itself. Positions follow from the order: Onboarding begins at index
// 162, and an entry inserted earlier shifts all later ones. A count set too high leaves null
// pointers at the end.
inline constexpr std::array<const juce::String*, 247> everyId{&Tessaly::editor,
                                                              &Tessaly::topNav,
                                                              &Tessaly::topBar,
                                                              &Tessaly::audioSettingsDialog,
                                                              &Tessaly::audioSettingsViewport,
                                                              &Tessaly::audioSettingsDeviceSelector,
                                                              &Tessaly::panelRouter,
                                                              &Tessaly::homeTests,
                                                              &Tessaly::resultsPanel,
                                                              &Tessaly::combinedFlow,
                                                              &Tessaly::testsList,
                                                              &Tessaly::testsListContent,
                                                              &Tessaly::productTabBar,
                                                              &Tessaly::productTabBarSelected,
                                                              &Tessaly::Button::openPlugin,
                                                              &Tessaly::Button::flow,
                                                              &Tessaly::Button::anonymous,
                                                              &Tessaly::Button::information,
                                                              &Tessaly::Button::setup,
                                                              &Tessaly::Button::hearingTest,
                                                              &Tessaly::Button::results,
                                                              &Tessaly::Button::demonstration,
                                                              &Tessaly::Button::tyAudioSettings,
                                                              &Tessaly::Button::audioSettingsMuteInput,
                                                              &Tessaly::Button::audioSettingsOutputDevice,
                                                              &Tessaly::Button::audioSettingsInputDevice,
                                                              &Tessaly::Button::audioSettingsSampleRate,
                                                              &Tessaly::Button::audioSettingsBufferSize,
                                                              &Tessaly::Button::testsAccordion,
                                                              &Tessaly::Button::testsRefresh,
                                                              &Tessaly::Button::flowAction,
                                                              &Tessaly::Button::compactNewTest,
                                                              &Tessaly::Button::compactAnon,
                                                              &Tessaly::Button::compactOpenPlugin,
                                                              &Tessaly::Button::compactBack,
                                                              &Tessaly::Button::productTabHearingTests,
                                                              &Tessaly::Button::productTabMarketing,
                                                              &Tessaly::Button::productTabAccount,
                                                              &Tessaly::Card::startTest,
                                                              &Tessaly::Card::deviceSetup,
                                                              &Tessaly::Card::preTest,
                                                              &Tessaly::Card::refresh,
                                                              &Tessaly::Setup::pathSelection,
                                                              &Tessaly::Setup::calibratedBtn,
                                                              &Tessaly::Setup::expressBtn,
                                                              &Tessaly::Setup::expressStartBtn,
                                                              &Tessaly::Setup::calibratedSelection,
                                                              &Tessaly::Setup::calibratedSelectionHeadphone,
                                                              &Tessaly::Setup::calibratedSelectionEarbud,
                                                              &Tessaly::Setup::checklist,
                                                              &Tessaly::Setup::checklistContinueBtn,
                                                              &Tessaly::Setup::checklistFrequencyResponseBtn,
                                                              &Tessaly::Setup::checklistVolumeToggle,
                                                              &Tessaly::Setup::checklistListeningModeToggle,
                                                              &Tessaly::Setup::checklistDndToggle,
                                                              &Tessaly::Setup::checklistQuietRoomToggle,
                                                              &Tessaly::Setup::profileForm,
                                                              &Tessaly::Setup::profileName,
                                                              &Tessaly::Setup::profileEmail,
                                                              &Tessaly::Setup::profileAge,
                                                              &Tessaly::Setup::profileGender,
                                                              &Tessaly::Setup::profileHeadphone,
                                                              &Tessaly::Setup::profileInterface,
                                                              &Tessaly::Setup::profileReferenceLevel,
                                                              &Tessaly::Setup::profileHardwiredOptionsBtn,
                                                              &Tessaly::Setup::profileCalibrationAdjustBtn,
                                                              &Tessaly::Setup::profileCollapseHardwiredOptionsBtn,
                                                              &Tessaly::Setup::profileUnlistedDeviceBtn,
                                                              &Tessaly::Setup::profileResetDeviceSelectionBtn,
                                                              &Tessaly::Setup::createTestBtn,
                                                              &Tessaly::Setup::communitySearch,
                                                              &Tessaly::Setup::communitySearchQuery,
                                                              &Tessaly::Setup::communitySearchBtn,
                                                              &Tessaly::Setup::communityClearBtn,
                                                              &Tessaly::Setup::deviceConfirm,
                                                              &Tessaly::Setup::deviceConfirmVolume,
                                                              &Tessaly::Setup::deviceConfirmSubmitBtn,
                                                              &Tessaly::Setup::volumeBluetooth,
                                                              &Tessaly::Setup::volumeOther,
                                                              &Tessaly::Setup::deviceSearch,
                                                              &Tessaly::Setup::deviceSearchCalibratedDropdown,
                                                              &Tessaly::Setup::deviceSearchNotListedBtn,
                                                              &Tessaly::Setup::deviceSearchVolume,
                                                              &Tessaly::Setup::deviceSearchSubmitBtn,
                                                              &Tessaly::Setup::frequencyResponse,
                                                              &Tessaly::Setup::soundCheck,
                                                              &Tessaly::Setup::soundCheckPlayBtn,
                                                              &Tessaly::Setup::soundCheckContinueBtn,
                                                              &Tessaly::Setup::submitCard,
                                                              &Tessaly::Setup::startBtn,
                                                              &Tessaly::Info::howItWorks,
                                                              &Tessaly::Results::view,
                                                              &Tessaly::Results::scatterPlot,
                                                              &Tessaly::Results::dbhlTable,
                                                              &Tessaly::Results::returnHomeBtn,
                                                              &Tessaly::Results::exportOnyrBtn,
                                                              &Tessaly::Results::personalizeBtn,
                                                              &Tessaly::State::testViewState,
                                                              &Tessaly::State::demoRoute,
                                                              &Tessaly::State::compactHomeSection,
                                                              &Tessaly::Dialog::sampleDownload,
                                                              &Tessaly::Dialog::sampleDownloadDownloadBtn,
                                                              &Tessaly::Dialog::sampleDownloadLaterBtn,
                                                              &Tessaly::Dialog::sampleDownloadDismiss,
                                                              &Tessaly::Test::panel,
                                                              &Tessaly::Test::controlsBar,
                                                              &Tessaly::Test::spectrogram,
                                                              &Tessaly::Test::spectrogramSettingsBtn,
                                                              &Tessaly::Test::heardBtn,
                                                              &Tessaly::Test::successPartOneDebugBtn,
                                                              &Tessaly::Test::settingsToggle,
                                                              &Tessaly::Test::skipPrevToggle,
                                                              &Tessaly::Test::saveExitToggle,
                                                              &Tessaly::Test::auditionToggle,
                                                              &Tessaly::Test::centerToggle,
                                                              &Tessaly::Test::settingsPanel,
                                                              &Tessaly::Test::settingsBackdropDismiss,
                                                              &Tessaly::Test::settingsDismissBtn,
                                                              &Tessaly::Test::settingsToneType,
                                                              &Tessaly::Test::settingsCalibrationType,
                                                              &Tessaly::Test::settingsSpeed,
                                                              &Tessaly::Test::settingsDisplay,
                                                              &Tessaly::Test::manualAuditionPanel,
                                                              &Tessaly::Test::manualAuditionBackdropDismiss,
                                                              &Tessaly::Test::manualAuditionPlayBtn,
                                                              &Tessaly::Test::manualAuditionDismissBtn,
                                                              &Tessaly::Test::manualAuditionToneType,
                                                              &Tessaly::Test::manualAuditionCalibrationType,
                                                              &Tessaly::Test::manualAuditionSpeed,
                                                              &Tessaly::Test::manualAuditionDisplay,
                                                              &Tessaly::Test::manualAuditionEarToggle,
                                                              &Tessaly::Test::manualAuditionFrequency,
                                                              &Tessaly::Test::manualAuditionTargetDb,
                                                              &Tessaly::Test::manualAuditionDbMinusBtn,
                                                              &Tessaly::Test::manualAuditionDbPlusBtn,
                                                              &Tessaly::Test::successPartOnePanel,
                                                              &Tessaly::Test::successPartOneResumeBtn,
                                                              &Tessaly::Test::successPartOneConcludeBtn,
                                                              &Tessaly::Test::successPartOneBarkToggle,
                                                              &Tessaly::Test::successPartOneErbToggle,
                                                              &Tessaly::Test::successPartOneLowsToggle,
                                                              &Tessaly::Test::successPartOneDevConcludeBtn,
                                                              &Tessaly::Test::breakpointModal,
                                                              &Tessaly::Test::breakpointBackdropTop,
                                                              &Tessaly::Test::breakpointBackdropBottom,
                                                              &Tessaly::Test::breakpointBackdropLeft,
                                                              &Tessaly::Test::breakpointBackdropRight,
                                                              &Tessaly::Test::breakpointResumeBtn,
                                                              &Tessaly::Test::breakpointSaveExitBtn,
                                                              &Tessaly::Test::breakpointConcludeBtn,
                                                              &Tessaly::Test::restartDialog,
                                                              &Tessaly::Test::restartBackdropDismiss,
                                                              &Tessaly::Test::restartDismissBtn,
                                                              &Tessaly::Test::restartConfirmBtn,
                                                              &Tessaly::Test::restartCancelBtn,
                                                              &Tessaly::Test::restartCurrentBtn,
                                                              &Tessaly::Test::restartPriorBtn,
                                                              &Tessaly::Test::restartCheckpointBtn,
                                                              &Tessaly::Test::restartOkBtn,
                                                              &Tessaly::Test::errorDialog,
                                                              &Tessaly::Test::errorCloseBtn,
                                                              &Tessaly::Test::demoOverlay,
                                                              &Onboarding::editor,
                                                              &Onboarding::navigation,
                                                              &Onboarding::compactTopBar,
                                                              &Onboarding::tessalyPanel,
                                                              &Onboarding::audioSettingsDialog,
                                                              &Onboarding::audioSettingsViewport,
                                                              &Onboarding::audioSettingsDeviceSelector,
                                                              &Onboarding::testsListContent,
                                                              &Onboarding::State::phase,
                                                              &Onboarding::State::demoStep,
                                                              &Onboarding::State::overlay,
                                                              &Onboarding::State::dialog,
                                                              &Onboarding::Nav::openFullEditor,
                                                              &Onboarding::Nav::restartOnboarding,
                                                              &Onboarding::Nav::audioSettings,
                                                              &Onboarding::Nav::audioHelp,
                                                              &Onboarding::Nav::account,
                                                              &Onboarding::Nav::stepIndicator,
                                                              &Onboarding::Nav::tessalyLearnMore,
                                                              &Onboarding::Nav::tessalyAccount,
                                                              &Onboarding::Nav::audioSettingsMuteInput,
                                                              &Onboarding::Nav::audioSettingsOutputDevice,
                                                              &Onboarding::Nav::audioSettingsInputDevice,
                                                              &Onboarding::Nav::audioSettingsSampleRate,
                                                              &Onboarding::Nav::audioSettingsBufferSize,
                                                              &Onboarding::Compact::hamburger,
                                                              &Onboarding::Compact::back,
                                                              &Onboarding::Compact::supportAI,
                                                              &Onboarding::Pathway::panel,
                                                              &Onboarding::Pathway::accuracyBtn,
                                                              &Onboarding::Pathway::quickValueBtn,
                                                              &Onboarding::Pathway::explorerBtn,
                                                              &Onboarding::Pathway::continueHomeBtn,
                                                              &Onboarding::Pathway::anonymousToggle,
                                                              &Onboarding::Pathway::signInBtn,
                                                              &Onboarding::Demo::panel,
                                                              &Onboarding::Demo::instructionCard,
                                                              &Onboarding::Demo::masterToggle,
                                                              &Onboarding::Demo::abToggle,
                                                              &Onboarding::Demo::audioPlayer,
                                                              &Onboarding::Demo::audioPlayerPlayPauseBtn,
                                                              &Onboarding::Demo::audioPlayerRestartBtn,
                                                              &Onboarding::Demo::audioPlayerLoadBtn,
                                                              &Onboarding::Demo::audioPlayerOutputGain,
                                                              &Onboarding::Demo::filterResponse,
                                                              &Onboarding::Demo::statusCard,
                                                              &Onboarding::Demo::aiChat,
                                                              &Onboarding::Demo::prevArrow,
                                                              &Onboarding::Demo::nextArrow,
                                                              &Onboarding::PostDemo::panel,
                                                              &Onboarding::PostDemo::simpleBtn,
                                                              &Onboarding::PostDemo::advancedBtn,
                                                              &Onboarding::PostDemo::exportBtn,
                                                              &Onboarding::PostDemo::returnHomeBtn,
                                                              &Onboarding::Explorer::panel,
                                                              &Onboarding::Explorer::simpleBtn,
                                                              &Onboarding::Explorer::advancedBtn,
                                                              &Onboarding::Help::panel,
                                                              &Onboarding::Help::closeBtn,
                                                              &Onboarding::Help::standaloneSection,
                                                              &Onboarding::Help::dawSection,
                                                              &Onboarding::Help::volumeSection,
                                                              &Onboarding::Overlay::accountPanel,
                                                              &Onboarding::Overlay::tessalyMarketing,
                                                              &Onboarding::Overlay::tessalyAccount,
                                                              &Onboarding::Overlay::tessalyCloseBtn,
                                                              &Onboarding::Overlay::tessalyMarketingPanel,
                                                              &Onboarding::Overlay::tessalyProductAccountTopBar,
                                                              &Onboarding::Overlay::tessalyProductAccountView,
                                                              &Onboarding::Overlay::tessalyMarketingReturnHomeBtn,
                                                              &Onboarding::Overlay::tessalyMarketingOnyrAiBtn,
                                                              &Onboarding::Overlay::tessalyMarketingIosBtn,
                                                              &Onboarding::Overlay::tessalyMarketingAndroidBtn,
                                                              &Onboarding::Overlay::tessalyMarketingMacBtn,
                                                              &Onboarding::Overlay::tessalyMarketingWindowsBtn,
                                                              &Onboarding::Dialog::sampleDownload,
                                                              &Onboarding::Dialog::sampleDownloadDownloadBtn,
                                                              &Onboarding::Dialog::sampleDownloadLaterBtn,
                                                              &Onboarding::Dialog::borrowReferenceProfile,
                                                              &Onboarding::Dialog::borrowReferenceProfileDismiss,
                                                              &Onboarding::Dialog::confirmDialog,
                                                              &Onboarding::Dialog::confirmDialogOkBtn,
                                                              &Onboarding::Dialog::confirmDialogCancelBtn,
                                                              &Onboarding::Dialog::notificationDialog,
                                                              &Onboarding::Dialog::notificationDialogCloseBtn};
} // namespace OnboardingDemoTargetIds
