/*
 * Gives each target text one constant, so code that registers a target and code that looks it up
 * share a spelling the compiler checks. The data has three layers: the strings, a pointer list for
 * each group, and one pointer list across the groups. The lists hold addresses, not copies, so an
 * edited text shows through them at once, but an added or removed constant must be entered by hand
 * in its group's list and in everyId, along with both array sizes. The pointers are compile-time
 * constants while the strings are built at start-up, so a pointer exists before its text can be
 * read.
 */
#pragma once

// Identifiers under which the phone-style layout's views (root panel, top bar, carousel and
// Sound pages, module sheets, library sheet, player, devices, settings and account drawer) register
// their targets. Texts are "simple." + kind + "." + element, the kind being the group in lower
// case; the exceptions are a few panel names, and the inbox card and bell, which live outside the
// "simple." family ("card.mobile.inbox", "button.mobile.inboxBell").
//
// Button::librarySheetTabPrefix and Button::librarySheetCategoryPrefix are stems ending in a dot:
// they are never registered as they stand; the library sheet appends a tab or category text.
//
// Each constant is one object for the whole program (an inline variable), built from its own
// literal during static initialisation and never written afterwards.
//
// Every group also lists its identifiers in allIds; everyId lists the whole catalogue.

#include <juce_core/juce_core.h>

#include <array>

namespace MobileDemoTargetIds::Panel
{
// Position 0 in both Panel::allIds and everyId. The panels open everyId, so a panel has the same
// position in both lists; in later groups the position shifts by the number of entries that come
// before the group.
inline const juce::String mobile{"simple.panel.mobile"};
// The word topBar comes back in Button (topBarBack, topBarDevices, topBarSync), but there the kind
// segment reads button, so none of those texts begins with this one.
inline const juce::String topBar{"simple.panel.topBar"};
inline const juce::String scrollHost{"simple.panel.scrollHost"};
inline const juce::String stage{"simple.panel.stage"};
inline const juce::String topSafe{"simple.panel.topSafe"};
inline const juce::String bottomSafe{"simple.panel.bottomSafe"};
// This text is also the beginning of the next two, playerHomeHero and playerHomeAudioSetup. A
// lookup must compare the whole text; a test for the beginning would take three panels for one.
inline const juce::String playerHome{"simple.panel.playerHome"};
inline const juce::String playerHomeHero{"simple.panel.playerHomeHero"};
inline const juce::String playerHomeAudioSetup{"simple.panel.playerHomeAudioSetup"};
// The names beginning with dsp are not one run: they stand at positions 9 to 11, 18 to 20 and 22.
// Code that wants them as a family has to go by name, not by a range of positions.
inline const juce::String dspTop{"simple.panel.dspTop"};
inline const juce::String dspMain{"simple.panel.dspMain"};
inline const juce::String dspControls{"simple.panel.dspControls"};
// The five sound names fill positions 12 to 16. Matching words elsewhere are
// Control::soundIntroOpen and Button::soundProfileP1 and soundProfileP2.
inline const juce::String soundIntro{"simple.panel.soundIntro"};
// Control::responseExpanded carries the word response without the sound prefix, so a search for
// soundResponse does not find it.
inline const juce::String soundResponse{"simple.panel.soundResponse"};
inline const juce::String soundModules{"simple.panel.soundModules"};
inline const juce::String soundLearn{"simple.panel.soundLearn"};
inline const juce::String soundProfiles{"simple.panel.soundProfiles"};
// The catalogue has a single text for the module sheet, although Button names five modules. The
// text alone therefore does not tell which module a sheet is showing.
inline const juce::String moduleSheet{"simple.panel.moduleSheet"};
inline const juce::String dspExpand{"simple.panel.dspExpand"};
// The ending Page does not mark a group: it is found on panels such as this one, and also on
// State::carouselPage and State::librarySheetPage. The kind segment is what separates them.
inline const juce::String dspAdvancedPage{"simple.panel.dspAdvancedPage"};
inline const juce::String dspCrossfeedPage{"simple.panel.dspCrossfeedPage"};
// Stands among the dsp pages without their prefix, at position 21 between dspCrossfeedPage and
// dspAdaptDrivePage. Selecting by the prefix "simple.panel.dsp" leaves it out.
inline const juce::String crossfeedControls{"simple.panel.crossfeedControls"};
// The spelling here is AdaptDrive, as in the adaptDrive buttons and controls, while the module
// button is spelled moduleAdaptiveDrive. A search for one spelling misses the other.
inline const juce::String dspAdaptDrivePage{"simple.panel.dspAdaptDrivePage"};
// Also the beginning of the three playerHome texts and of playerLibraryPage, so this one too needs
// a comparison of the whole text.
inline const juce::String player{"simple.panel.player"};
// Three panel names are close here: devices, deviceCardList and audioDevicesSheet.
// Button::devicesClose and Button::devicesRefresh share the plural spelling of this one.
inline const juce::String devices{"simple.panel.devices"};
inline const juce::String hearing{"simple.panel.hearing"};
// The constant's name and its text differ: the text ends in account, not accountView.
// Button::account ends in the same word, so the two texts differ in the kind segment alone, and
// unqualified use of both groups still has two distinct names.
inline const juce::String accountView{"simple.panel.account"};
// Button::previewCollapse uses the same word under the button kind; the two are separate targets.
inline const juce::String preview{"simple.panel.preview"};
inline const juce::String nowPlaying{"simple.panel.nowPlaying"};
// Three constants carry this word: this panel, Button::playerQueue and Button::queueClear. In the
// last two the word stands in different places, so neither a common beginning nor a common ending
// finds both.
inline const juce::String queue{"simple.panel.queue"};
// Four other panel texts begin with this one: libraryLanding, librarySheet, librarySheetPresets
// and librarySheetProfiles. playerLibraryPage does not, since its library part comes later and has
// a capital.
inline const juce::String library{"simple.panel.library"};
inline const juce::String libraryLanding{"simple.panel.libraryLanding"};
// The beginning of playlistDetail as well. The pair stays distinct only under comparison of the
// full text.
inline const juce::String playlist{"simple.panel.playlist"};
inline const juce::String playlistDetail{"simple.panel.playlistDetail"};
// The text is "simple.panel.settings", without the word Panel. Searching the sources for the
// element settingsPanel finds the constant but not its text.
inline const juce::String settingsPanel{"simple.panel.settings"};
// Here too the text drops the word Panel and ends in audioSettings, which makes it the beginning
// of audioSettingsViewport and audioSettingsDeviceSelector below.
inline const juce::String audioSettingsPanel{"simple.panel.audioSettings"};
// audioDevices and audioSettings are two separate families of names. This one has the sheet and
// its output section here and Control::audioDevicesOutputVolume among the controls.
inline const juce::String audioDevicesSheet{"simple.panel.audioDevicesSheet"};
inline const juce::String audioDevicesOutputSection{"simple.panel.audioDevicesOutputSection"};
inline const juce::String audioSettingsViewport{"simple.panel.audioSettingsViewport"};
inline const juce::String audioSettingsDeviceSelector{"simple.panel.audioSettingsDeviceSelector"};
// The native names repeat the viewport and device selector of the audioSettings family under their
// own texts, so the two sets can be registered side by side without clashing. The capital A in
// nativeAudioSettings means that a case-sensitive search for audioSettings does not find them.
inline const juce::String nativeAudioSettingsDialog{"simple.panel.nativeAudioSettingsDialog"};
inline const juce::String nativeAudioSettingsViewport{"simple.panel.nativeAudioSettingsViewport"};
inline const juce::String nativeAudioSettingsDeviceSelector{"simple.panel.nativeAudioSettingsDeviceSelector"};
// The library sheet is spread over four groups: three panels here, eleven entries in Button, five
// in Control and one in State. A rename of the family touches twenty constants, besides their rows
// in the lists.
inline const juce::String librarySheet{"simple.panel.librarySheet"};
inline const juce::String librarySheetPresets{"simple.panel.librarySheetPresets"};
inline const juce::String librarySheetProfiles{"simple.panel.librarySheetProfiles"};
inline const juce::String deviceCardList{"simple.panel.deviceCardList"};
// The texts in this family without a library prefix are this panel, Button::searchResult1 to
// searchResult4 and Control::searchScope. The search button, its dismiss button and the query
// carry librarySearch instead.
inline const juce::String search{"simple.panel.search"};
// Not to be mixed up with Button::playerLibrary or Button::tabLibrary; the three differ in kind or
// in the order of the words.
inline const juce::String playerLibraryPage{"simple.panel.playerLibraryPage"};
// The postDSPEQ names appear in four groups: this page, two buttons, one toggle and three
// controls. The capitals DSPEQ are part of each text, and a different capitalisation would be a
// different text.
inline const juce::String postDSPEQPage{"simple.panel.postDSPEQPage"};
// The popup has one constant in each of four groups: this panel, Button::profilePopupClose,
// Control::profilePopupSelection and State::profilePopupSlot.
inline const juce::String profilePopup{"simple.panel.profilePopup"};
// filterGraphPage and filterGraphPanel are two targets whose texts part only after
// "filterGraphPa", which makes them easy to swap when typing or completing a name.
inline const juce::String filterGraphPage{"simple.panel.filterGraphPage"};
inline const juce::String filterGraphPanel{"simple.panel.filterGraphPanel"};
// No other group has an entry with the word diagnostics, and the same is true of warmup in the
// next constant.
inline const juce::String diagnosticsPage{"simple.panel.diagnosticsPage"};
inline const juce::String warmupOverlay{"simple.panel.warmupOverlay"};
// Position 55, the last panel. A panel added after it takes position 56 in both lists and moves
// the first button in everyId from 56 to 57, so nothing should store these positions as lasting
// numbers.
inline const juce::String tabBar{"simple.panel.tabBar"};

// The size is written by hand and must equal the number of entries. One entry too many does not
// compile, but a size larger than the entries compiles and leaves null pointers at the end, which
// a loop that dereferences each pointer would hit. The addresses may stand in a constexpr array
// because the strings have static storage; the texts themselves cannot be read at compile time.
inline constexpr std::array<const juce::String*, 56> allIds{&mobile,
                                                            &topBar,
                                                            &scrollHost,
                                                            &stage,
                                                            &topSafe,
                                                            &bottomSafe,
                                                            &playerHome,
                                                            &playerHomeHero,
                                                            &playerHomeAudioSetup,
                                                            &dspTop,
                                                            &dspMain,
                                                            &dspControls,
                                                            &soundIntro,
                                                            &soundResponse,
                                                            &soundModules,
                                                            &soundLearn,
                                                            &soundProfiles,
                                                            &moduleSheet,
                                                            &dspExpand,
                                                            &dspAdvancedPage,
                                                            &dspCrossfeedPage,
                                                            &crossfeedControls,
                                                            &dspAdaptDrivePage,
                                                            &player,
                                                            &devices,
                                                            &hearing,
                                                            &accountView,
                                                            &preview,
                                                            &nowPlaying,
                                                            &queue,
                                                            &library,
                                                            &libraryLanding,
                                                            &playlist,
                                                            &playlistDetail,
                                                            &settingsPanel,
                                                            &audioSettingsPanel,
                                                            &audioDevicesSheet,
                                                            &audioDevicesOutputSection,
                                                            &audioSettingsViewport,
                                                            &audioSettingsDeviceSelector,
                                                            &nativeAudioSettingsDialog,
                                                            &nativeAudioSettingsViewport,
                                                            &nativeAudioSettingsDeviceSelector,
                                                            &librarySheet,
                                                            &librarySheetPresets,
                                                            &librarySheetProfiles,
                                                            &deviceCardList,
                                                            &search,
                                                            &playerLibraryPage,
                                                            &postDSPEQPage,
                                                            &profilePopup,
                                                            &filterGraphPage,
                                                            &filterGraphPanel,
                                                            &diagnosticsPage,
                                                            &warmupOverlay,
                                                            &tabBar};
} // namespace MobileDemoTargetIds::Panel

namespace MobileDemoTargetIds::Button
{
// Position 0 in this group's list and 56 in everyId, after the 56 panels. Adding 56 turns any
// position in Button::allIds into the one in everyId.
inline const juce::String audioSettingsClose{"simple.button.audioSettingsClose"};
// Position 1 here and 57 in everyId. Control::settingsOfflineRenderBypass also carries the word
// bypass but is a different target in a different group.
inline const juce::String bypass{"simple.button.bypass"};
// Five module buttons follow one another at positions 2 to 6. Their common beginning
// "simple.button.module" is shared by moduleSheetClose right after them, so filtering on that
// beginning gives six texts, not five.
inline const juce::String moduleHearingEssentials{"simple.button.moduleHearingEssentials"};
inline const juce::String moduleAdvancedHearing{"simple.button.moduleAdvancedHearing"};
// Spelled AdaptiveDrive here, where the other constants of this name family have adaptDrive or
// AdaptDrive.
inline const juce::String moduleAdaptiveDrive{"simple.button.moduleAdaptiveDrive"};
inline const juce::String moduleCrossfeed{"simple.button.moduleCrossfeed"};
inline const juce::String moduleCorrectiveEQ{"simple.button.moduleCorrectiveEQ"};
// Closes the module run by position but names the sheet, not a module; its counterparts are
// Panel::moduleSheet and State::moduleSheetOpen.
inline const juce::String moduleSheetClose{"simple.button.moduleSheetClose"};
// Filed as a button, while Toggle::postDSPEQEnabled, with a final d, is filed as a toggle. The
// group has to be looked up for each target and cannot be worked out from the word Enable.
inline const juce::String crossfeedEnable{"simple.button.crossfeedEnable"};
// The three crossfeed presets have a fixed constant each. A further preset needs its own constant
// and a row in both lists, which takes the sizes from 99 to 100 and from 230 to 231.
inline const juce::String crossfeedPresetNatural{"simple.button.crossfeedPresetNatural"};
inline const juce::String crossfeedPresetLumbrel{"simple.button.crossfeedPresetLumbrel"};
// The word Old belongs to the text too, so renaming the constant alone would leave the target's
// text as it was.
inline const juce::String crossfeedPresetDefaultOld{"simple.button.crossfeedPresetDefaultOld"};
// The three adaptDrive buttons go with four values and one Open entry in Control that share the
// prefix adaptDrive.
inline const juce::String adaptDriveEnable{"simple.button.adaptDriveEnable"};
inline const juce::String adaptDriveCommit{"simple.button.adaptDriveCommit"};
inline const juce::String adaptDriveReset{"simple.button.adaptDriveReset"};
// AI is in capitals here and in playerHomeAskAI but in small letters in State::aiPanelVisible.
// Comparison of juce::String values with == minds the case, so the spelling must be copied
// exactly.
inline const juce::String dspAI{"simple.button.dspAI"};
// The last words Smooth, Balanced and Aggressive return in the three moodSaveTo constants below. A
// fourth mood in the same pattern needs two constants, which takes this group from 99 to 101 and
// everyId from 230 to 232.
inline const juce::String moodSmooth{"simple.button.moodSmooth"};
inline const juce::String moodBalanced{"simple.button.moodBalanced"};
inline const juce::String moodAggressive{"simple.button.moodAggressive"};
// Also the beginning of the three moodSaveTo texts, so a test for the beginning
// "simple.button.moodSave" matches four buttons.
inline const juce::String moodSave{"simple.button.moodSave"};
// The destination is part of the text, so each save button is a target of its own and no extra
// argument is needed to tell them apart.
inline const juce::String moodSaveToSmooth{"simple.button.moodSaveToSmooth"};
inline const juce::String moodSaveToBalanced{"simple.button.moodSaveToBalanced"};
inline const juce::String moodSaveToAggressive{"simple.button.moodSaveToAggressive"};
// Eight playerHome buttons begin here, at positions 23 to 30. They share the element prefix of
// Panel::playerHome but not the start of its text, since the kind segment comes first.
inline const juce::String playerHomeAskAI{"simple.button.playerHomeAskAI"};
// One of three learn entries, with Button::learn and Panel::soundLearn. Each has its own text, so
// a lookup for one does not reach the others.
inline const juce::String playerHomeLearn{"simple.button.playerHomeLearn"};
inline const juce::String playerHomeCurrentSound{"simple.button.playerHomeCurrentSound"};
// This name keeps its capital T inside the text; texts compared with == have to repeat it.
inline const juce::String playerHomeTessaly{"simple.button.playerHomeTessaly"};
inline const juce::String playerHomeHearing{"simple.button.playerHomeHearing"};
inline const juce::String playerHomeCrossfeed{"simple.button.playerHomeCrossfeed"};
inline const juce::String playerHomeHeadphoneEQ{"simple.button.playerHomeHeadphoneEQ"};
// Play and pause share one target, so the text does not say which of the two a press would bring
// about.
inline const juce::String playerHomePlayPause{"simple.button.playerHomePlayPause"};
// The run from here to playerLibrary has the prefix player without Home. A filter on
// "simple.button.player" takes in these five, the eight playerHome buttons above and the four
// further player buttons from playerPower on.
inline const juce::String playerNowPlaying{"simple.button.playerNowPlaying"};
inline const juce::String playerAudioDevices{"simple.button.playerAudioDevices"};
inline const juce::String playerAdd{"simple.button.playerAdd"};
// Here the word queue follows player, while queueClear below begins with it. Sorting by text
// therefore sets the two apart.
inline const juce::String playerQueue{"simple.button.playerQueue"};
inline const juce::String playerLibrary{"simple.button.playerLibrary"};
// Two of the three top bar buttons stand here, at positions 36 and 37; topBarSync follows much
// later, at position 70.
inline const juce::String topBarBack{"simple.button.topBarBack"};
inline const juce::String topBarDevices{"simple.button.topBarDevices"};
// The beginning of librarySearchDismiss too, which stands at position 94, while this one is at
// position 38.
inline const juce::String librarySearch{"simple.button.librarySearch"};
// libraryFilter, libraryMore and libraryAddFiles use the bare library prefix. The librarySheet
// buttons further down begin with the same letters, so the bare prefix does not single out one
// view.
inline const juce::String libraryFilter{"simple.button.libraryFilter"};
inline const juce::String libraryMore{"simple.button.libraryMore"};
// The hearing names are divided among the groups: this button, Button::tabHearing and
// Button::playerHomeHearing, Panel::hearing, and Toggle::hearingPower.
inline const juce::String hearingTest{"simple.button.hearingTest"};
inline const juce::String onboarding{"simple.button.onboarding"};
inline const juce::String learn{"simple.button.learn"};
// Shares its last segment with Panel::accountView, whose text is "simple.panel.account". Code that
// cuts off the kind and keeps the element would merge the two.
inline const juce::String account{"simple.button.account"};
// Listed among the buttons although its text begins with card, which is no group's name. Code that
// finds the group from the text has to treat it apart: the second segment here is mobile, where
// the usual form has the kind.
inline const juce::String mobileInboxCard{"card.mobile.inbox"};
// The kind word button is the first segment here rather than the second. A filter on the beginning
// "simple." drops this text and the one above, at positions 101 and 102 of everyId.
inline const juce::String mobileInboxBell{"button.mobile.inboxBell"};
// Ends in the same word as Panel::settingsPanel, and is the beginning of settingsManual,
// settingsColorTheme and settingsBlackout. Neither the element alone nor a test for the beginning
// identifies it.
inline const juce::String settings{"simple.button.settings"};
// Starts with the text of Button::account, one more reason to compare complete texts.
inline const juce::String accountDrawerBack{"simple.button.accountDrawerBack"};
inline const juce::String previewCollapse{"simple.button.previewCollapse"};
// Four tab buttons begin here. They are complete texts, unlike librarySheetTabPrefix below, which
// needs an ending before it names a target.
inline const juce::String tabPlayer{"simple.button.tabPlayer"};
inline const juce::String tabLibrary{"simple.button.tabLibrary"};
inline const juce::String tabDevices{"simple.button.tabDevices"};
inline const juce::String tabHearing{"simple.button.tabHearing"};
// The player's power entry is a button, while the hearing one is Toggle::hearingPower. A caller
// that chooses its action by kind must not assume the same kind for both.
inline const juce::String playerPower{"simple.button.playerPower"};
inline const juce::String playerTracks{"simple.button.playerTracks"};
// playerPlaylists and playerPlaylistDetail differ from the letter after playerPlaylist onward, so
// neither is the beginning of the other.
inline const juce::String playerPlaylists{"simple.button.playerPlaylists"};
// Easily confused with the playlistDetail buttons below, which have no player prefix; this one
// does not match a filter on "simple.button.playlist".
inline const juce::String playerPlaylistDetail{"simple.button.playerPlaylistDetail"};
inline const juce::String queueClear{"simple.button.queueClear"};
inline const juce::String libraryAddFiles{"simple.button.libraryAddFiles"};
// Together with the six playlistDetail buttons it makes seven texts beginning with
// "simple.button.playlist", at positions 60 to 66.
inline const juce::String playlistNew{"simple.button.playlistNew"};
// The six buttons of the detail view run from here to playlistDetailManage. Their panel is
// Panel::playlistDetail, found by the same element prefix under the other kind.
inline const juce::String playlistDetailPlay{"simple.button.playlistDetailPlay"};
inline const juce::String playlistDetailShuffle{"simple.button.playlistDetailShuffle"};
inline const juce::String playlistDetailAddSongs{"simple.button.playlistDetailAddSongs"};
inline const juce::String playlistDetailReorder{"simple.button.playlistDetailReorder"};
inline const juce::String playlistDetailSort{"simple.button.playlistDetailSort"};
inline const juce::String playlistDetailManage{"simple.button.playlistDetailManage"};
// The settings entries are split by kind: three buttons here and eight controls in Control, from
// settingsLanguage to settingsThemeMode. A view that lists its settings targets has to take both
// groups.
inline const juce::String settingsManual{"simple.button.settingsManual"};
// The theme appears twice under different words: settingsColorTheme as a button and
// Control::settingsThemeMode as a control.
inline const juce::String settingsColorTheme{"simple.button.settingsColorTheme"};
inline const juce::String settingsBlackout{"simple.button.settingsBlackout"};
// Apart from the other two top bar buttons in position, though it has the same prefix.
// State::syncPanelVisible is the state entry with the word sync.
inline const juce::String topBarSync{"simple.button.topBarSync"};
// Both devices buttons use the plural of Panel::devices; the top bar and the tab have their own
// devices buttons with different texts.
inline const juce::String devicesClose{"simple.button.devicesClose"};
inline const juce::String devicesRefresh{"simple.button.devicesRefresh"};
// The bare word presets. Panel::librarySheetPresets ends in the same word with a capital, so a
// case-sensitive search for one does not give the other.
inline const juce::String presets{"simple.button.presets"};
// Begins with home, not playerHome, and so is not part of the playerHome run.
// Control::homePresetStepper follows the same spelling.
inline const juce::String homePresetModern{"simple.button.homePresetModern"};
inline const juce::String stereoMS{"simple.button.stereoMS"};
// stereoLRC and stereoLRS differ in their last letter alone, so a slip in typing gives another
// valid constant and still compiles.
inline const juce::String stereoLRC{"simple.button.stereoLRC"};
inline const juce::String stereoLRS{"simple.button.stereoLRS"};
// Import and Clear are the two postDSPEQ entries filed as buttons; the enabling entry is in Toggle
// and the three values are in Control.
inline const juce::String postDSPEQImport{"simple.button.postDSPEQImport"};
inline const juce::String postDSPEQClear{"simple.button.postDSPEQClear"};
inline const juce::String profilePopupClose{"simple.button.profilePopupClose"};
// P1 and P2 are written into the constants, so there are exactly two profile targets here; the
// digits count from 1.
inline const juce::String soundProfileP1{"simple.button.soundProfileP1"};
inline const juce::String soundProfileP2{"simple.button.soundProfileP2"};
// The librarySheet buttons take up positions 83 to 93, and two of these, 84 and 85, are stems
// rather than full texts.
inline const juce::String librarySheetClose{"simple.button.librarySheetClose"};
// Add the tab's text to get a full identifier: with an ending of abc the result is
// "simple.button.librarySheetTab.abc". The final dot must stay, because it keeps the ending a
// segment of its own. Adding with + makes a new juce::String and leaves this constant as it was.
inline const juce::String librarySheetTabPrefix{"simple.button.librarySheetTab."};
// Works as the tab stem does, with a category text at the end. A finished text has four segments
// where the fixed buttons have three, so code that splits at dots should be ready for both
// lengths.
inline const juce::String librarySheetCategoryPrefix{"simple.button.librarySheetCategory."};
// Factory and Mine are fixed texts and do not come from either stem: after librarySheet they go on
// with a word, not with Tab or Category and a dot.
inline const juce::String librarySheetFactory{"simple.button.librarySheetFactory"};
inline const juce::String librarySheetMine{"simple.button.librarySheetMine"};
// The button of the sheet's search; the text being searched for has its own entry,
// Control::librarySheetSearchQuery. Button::librarySearch is a different target without Sheet.
inline const juce::String librarySheetSearch{"simple.button.librarySheetSearch"};
// Save and Resave are separate targets. A search that ignores case and looks for save inside the
// text matches both, and the mood buttons as well.
inline const juce::String librarySheetSave{"simple.button.librarySheetSave"};
inline const juce::String librarySheetResave{"simple.button.librarySheetResave"};
inline const juce::String librarySheetDelete{"simple.button.librarySheetDelete"};
// Slots 1 and 2 have constants of their own. The number is a part of the text, so code going from
// a slot index that starts at 0 has to add 1 before choosing.
inline const juce::String librarySheetSlot1{"simple.button.librarySheetSlot1"};
inline const juce::String librarySheetSlot2{"simple.button.librarySheetSlot2"};
// Shares the prefix of librarySearch, not of librarySheet, although it stands right after the
// sheet's buttons.
inline const juce::String librarySearchDismiss{"simple.button.librarySearchDismiss"};
// Four result rows have a fixed identifier, at positions 95 to 98. A fifth result has no constant
// to use; adding one makes the size here 100, the size of everyId 231, and the first toggle's
// position 156 instead of 155.
inline const juce::String searchResult1{"simple.button.searchResult1"};
inline const juce::String searchResult2{"simple.button.searchResult2"};
inline const juce::String searchResult3{"simple.button.searchResult3"};
inline const juce::String searchResult4{"simple.button.searchResult4"};

// The two stems at positions 84 and 85 are in this list, so a loop that expects each entry to be a
// registered target has to skip them or allow for not finding them. Like the panel list, the array
// needs its size of 99 kept equal to the entries, or null pointers fill the end.
inline constexpr std::array<const juce::String*, 99> allIds{&audioSettingsClose,
                                                            &bypass,
                                                            &moduleHearingEssentials,
                                                            &moduleAdvancedHearing,
                                                            &moduleAdaptiveDrive,
                                                            &moduleCrossfeed,
                                                            &moduleCorrectiveEQ,
                                                            &moduleSheetClose,
                                                            &crossfeedEnable,
                                                            &crossfeedPresetNatural,
                                                            &crossfeedPresetLumbrel,
                                                            &crossfeedPresetDefaultOld,
                                                            &adaptDriveEnable,
                                                            &adaptDriveCommit,
                                                            &adaptDriveReset,
                                                            &dspAI,
                                                            &moodSmooth,
                                                            &moodBalanced,
                                                            &moodAggressive,
                                                            &moodSave,
                                                            &moodSaveToSmooth,
                                                            &moodSaveToBalanced,
                                                            &moodSaveToAggressive,
                                                            &playerHomeAskAI,
                                                            &playerHomeLearn,
                                                            &playerHomeCurrentSound,
                                                            &playerHomeTessaly,
                                                            &playerHomeHearing,
                                                            &playerHomeCrossfeed,
                                                            &playerHomeHeadphoneEQ,
                                                            &playerHomePlayPause,
                                                            &playerNowPlaying,
                                                            &playerAudioDevices,
                                                            &playerAdd,
                                                            &playerQueue,
                                                            &playerLibrary,
                                                            &topBarBack,
                                                            &topBarDevices,
                                                            &librarySearch,
                                                            &libraryFilter,
                                                            &libraryMore,
                                                            &hearingTest,
                                                            &onboarding,
                                                            &learn,
                                                            &account,
                                                            &mobileInboxCard,
                                                            &mobileInboxBell,
                                                            &settings,
                                                            &accountDrawerBack,
                                                            &previewCollapse,
                                                            &tabPlayer,
                                                            &tabLibrary,
                                                            &tabDevices,
                                                            &tabHearing,
                                                            &playerPower,
                                                            &playerTracks,
                                                            &playerPlaylists,
                                                            &playerPlaylistDetail,
                                                            &queueClear,
                                                            &libraryAddFiles,
                                                            &playlistNew,
                                                            &playlistDetailPlay,
                                                            &playlistDetailShuffle,
                                                            &playlistDetailAddSongs,
                                                            &playlistDetailReorder,
                                                            &playlistDetailSort,
                                                            &playlistDetailManage,
                                                            &settingsManual,
                                                            &settingsColorTheme,
                                                            &settingsBlackout,
                                                            &topBarSync,
                                                            &devicesClose,
                                                            &devicesRefresh,
                                                            &presets,
                                                            &homePresetModern,
                                                            &stereoMS,
                                                            &stereoLRC,
                                                            &stereoLRS,
                                                            &postDSPEQImport,
                                                            &postDSPEQClear,
                                                            &profilePopupClose,
                                                            &soundProfileP1,
                                                            &soundProfileP2,
                                                            &librarySheetClose,
                                                            &librarySheetTabPrefix,
                                                            &librarySheetCategoryPrefix,
                                                            &librarySheetFactory,
                                                            &librarySheetMine,
                                                            &librarySheetSearch,
                                                            &librarySheetSave,
                                                            &librarySheetResave,
                                                            &librarySheetDelete,
                                                            &librarySheetSlot1,
                                                            &librarySheetSlot2,
                                                            &librarySearchDismiss,
                                                            &searchResult1,
                                                            &searchResult2,
                                                            &searchResult3,
                                                            &searchResult4};
} // namespace MobileDemoTargetIds::Button

namespace MobileDemoTargetIds::Toggle
{
// Position 155 in everyId, after 56 panels and 99 buttons. The text ends in Enabled with a d,
// unlike the two buttons that end in Enable.
inline const juce::String postDSPEQEnabled{"simple.toggle.postDSPEQEnabled"};
// Has the word Power in common with Button::playerPower but another kind, so the two texts already
// differ in their second segment.
inline const juce::String hearingPower{"simple.toggle.hearingPower"};

// A switch is not sure to be in this list: Control holds macroToggle1 and macroToggle2, and Button
// holds crossfeedEnable and adaptDriveEnable. Walking this array gives the two entries of the
// toggle kind and nothing else.
inline constexpr std::array<const juce::String*, 2> allIds{&postDSPEQEnabled, &hearingPower};
} // namespace MobileDemoTargetIds::Toggle

namespace MobileDemoTargetIds::Control
{
// Position 157 in everyId, after the panels, buttons and toggles (56 + 99 + 2). The texts in this
// catalogue are plain ASCII, which juce::String expects of a const char* literal; a new text
// should stay within it.
inline const juce::String audioDevicesOutputVolume{"simple.control.audioDevicesOutputVolume"};
// Five audio settings controls begin here, and the five native ones near the end repeat their
// endings in the same order. The distance is 54 positions: this one is at 1 and
// nativeAudioSettingsMuteInput at 55.
inline const juce::String audioSettingsMuteInput{"simple.control.audioSettingsMuteInput"};
// Output comes before input in this run and in the native one. Code that relies on the order must
// not expect the input device first.
inline const juce::String audioSettingsOutputDevice{"simple.control.audioSettingsOutputDevice"};
inline const juce::String audioSettingsInputDevice{"simple.control.audioSettingsInputDevice"};
inline const juce::String audioSettingsSampleRate{"simple.control.audioSettingsSampleRate"};
inline const juce::String audioSettingsBufferSize{"simple.control.audioSettingsBufferSize"};
// Six crossfeed values stand at positions 6 to 11. crossfeedAdvancedOpen has the same prefix but
// stands at position 21, so a filter on the prefix gives seven entries, not six.
inline const juce::String crossfeedFeedback{"simple.control.crossfeedFeedback"};
inline const juce::String crossfeedMix{"simple.control.crossfeedMix"};
inline const juce::String crossfeedBoost{"simple.control.crossfeedBoost"};
inline const juce::String crossfeedFocus{"simple.control.crossfeedFocus"};
inline const juce::String crossfeedCutoff{"simple.control.crossfeedCutoff"};
inline const juce::String crossfeedWidth{"simple.control.crossfeedWidth"};
// Four adaptDrive values stand at positions 12 to 15. The ending Percent is part of the identifier
// and does not itself limit or convert a value.
inline const juce::String adaptDriveTargetPercent{"simple.control.adaptDriveTargetPercent"};
inline const juce::String adaptDriveBend{"simple.control.adaptDriveBend"};
inline const juce::String adaptDriveGrCount{"simple.control.adaptDriveGrCount"};
// The letters Db are written with a small b in the text, and a comparison with another
// capitalisation fails.
inline const juce::String adaptDriveMaxDb{"simple.control.adaptDriveMaxDb"};
// A control with no companion of the same prefix in the other groups.
inline const juce::String editorMode{"simple.control.editorMode"};
// There are two preset steppers, this one and presetStepper at the end of the group. The shorter
// name is not the beginning of this text, but a search for presetStepper that ignores case finds
// both.
inline const juce::String homePresetStepper{"simple.control.homePresetStepper"};
// Ten controls end in Open and stand for separate targets, while State has moduleSheetOpen and
// essentialsSheetOpen. The ending therefore does not tell whether to look in Control or State.
inline const juce::String soundIntroOpen{"simple.control.soundIntroOpen"};
// The same holds for the ending Expanded: this one is a control and State::playerExpanded is a
// state.
inline const juce::String responseExpanded{"simple.control.responseExpanded"};
// Here Advanced stands in the middle of the name. The three constants that begin with advanced,
// from advancedSmoothOpen on, are a different family.
inline const juce::String adaptDriveAdvancedOpen{"simple.control.adaptDriveAdvancedOpen"};
inline const juce::String crossfeedAdvancedOpen{"simple.control.crossfeedAdvancedOpen"};
// Four essentials entries begin here, each with its own text, so opening one can be recorded
// without touching the others. The sheet itself has State::essentialsSheetOpen.
inline const juce::String essentialsMoodsOpen{"simple.control.essentialsMoodsOpen"};
inline const juce::String essentialsDriveOpen{"simple.control.essentialsDriveOpen"};
inline const juce::String essentialsCorrectionOpen{"simple.control.essentialsCorrectionOpen"};
inline const juce::String essentialsPresetOpen{"simple.control.essentialsPresetOpen"};
// Smooth, Intensity and Toggles each have their own entry. The prefix is advanced without dsp,
// unlike Panel::dspAdvancedPage.
inline const juce::String advancedSmoothOpen{"simple.control.advancedSmoothOpen"};
inline const juce::String advancedIntensityOpen{"simple.control.advancedIntensityOpen"};
inline const juce::String advancedTogglesOpen{"simple.control.advancedTogglesOpen"};
// The three filterGraph controls go with the two panels filterGraphPage and filterGraphPanel.
inline const juce::String filterGraphDataSelector{"simple.control.filterGraphDataSelector"};
// Left and right are separate targets, so the two channels can be addressed independently of each
// other.
inline const juce::String filterGraphLeftChannel{"simple.control.filterGraphLeftChannel"};
inline const juce::String filterGraphRightChannel{"simple.control.filterGraphRightChannel"};
// The query and the button that goes by the same words are two targets: this one ends in Query and
// has the control kind. librarySheetSearchQuery differs from it by the word Sheet.
inline const juce::String librarySearchQuery{"simple.control.librarySearchQuery"};
inline const juce::String searchScope{"simple.control.searchScope"};
// Selection here and Slot in State::profilePopupSlot are two different entries for the same popup.
inline const juce::String profilePopupSelection{"simple.control.profilePopupSelection"};
// Not the same as the stem Button::librarySheetTabPrefix: this text has the control kind and no
// dot at the end, and is complete as it stands. The next constant relates to the category stem in
// the same way.
inline const juce::String librarySheetTab{"simple.control.librarySheetTab"};
inline const juce::String librarySheetCategory{"simple.control.librarySheetCategory"};
// Written Eq with a small q, while the postDSPEQ, moduleCorrectiveEQ and playerHomeHeadphoneEQ
// texts have EQ in capitals.
inline const juce::String librarySheetEqGroup{"simple.control.librarySheetEqGroup"};
inline const juce::String librarySheetSearchQuery{"simple.control.librarySheetSearchQuery"};
// One entry for the selection, however many rows the sheet shows; the rows themselves have no
// fixed constants here.
inline const juce::String librarySheetSelection{"simple.control.librarySheetSelection"};
// The numbers count from 1, while MacroDefaultNames counts from 0. Passing the digit 1 to
// getDefaultDisplayName gives "CORRECTION", the second name, so take 1 away before using a
// slider's digit as an index there.
inline const juce::String macroSlider1{"simple.control.macroSlider1"};
inline const juce::String macroSlider2{"simple.control.macroSlider2"};
inline const juce::String macroSlider3{"simple.control.macroSlider3"};
inline const juce::String macroSlider4{"simple.control.macroSlider4"};
// Begins with macroToggle like the two numbered entries after it, but ends in a word. Code that
// reads a number from the end of the text must leave this one out.
inline const juce::String macroToggleCard{"simple.control.macroToggleCard"};
// The toggles restart at 1, while MacroDefaultNames places its two toggles at 4 and 5. The digit 1
// would give a knob's name there; an offset of 3 leads from the toggle digit to that index.
inline const juce::String macroToggle1{"simple.control.macroToggle1"};
inline const juce::String macroToggle2{"simple.control.macroToggle2"};
// Eight settings controls run from here to settingsThemeMode, at positions 47 to 54; the three
// settings buttons are in Button.
inline const juce::String settingsLanguage{"simple.control.settingsLanguage"};
inline const juce::String settingsStepSize{"simple.control.settingsStepSize"};
inline const juce::String settingsPersistDevice{"simple.control.settingsPersistDevice"};
inline const juce::String settingsForceVolumeSlider{"simple.control.settingsForceVolumeSlider"};
inline const juce::String settingsOfflineRenderBypass{"simple.control.settingsOfflineRenderBypass"};
// Begins with settings, not with crossfeed, so a filter on the crossfeed prefix passes it by.
inline const juce::String settingsCrossfeedSimplePin{"simple.control.settingsCrossfeedSimplePin"};
// Carries the words Mood and Macro but neither prefix: filters on mood or macro at the start of
// the element do not reach it.
inline const juce::String settingsMoodMacro{"simple.control.settingsMoodMacro"};
inline const juce::String settingsThemeMode{"simple.control.settingsThemeMode"};
// The native family has its own texts for the same five endings as the audioSettings run. A
// handler that covers both families has to compare against two constants for each value.
inline const juce::String nativeAudioSettingsMuteInput{"simple.control.nativeAudioSettingsMuteInput"};
inline const juce::String nativeAudioSettingsOutputDevice{"simple.control.nativeAudioSettingsOutputDevice"};
inline const juce::String nativeAudioSettingsInputDevice{"simple.control.nativeAudioSettingsInputDevice"};
inline const juce::String nativeAudioSettingsSampleRate{"simple.control.nativeAudioSettingsSampleRate"};
inline const juce::String nativeAudioSettingsBufferSize{"simple.control.nativeAudioSettingsBufferSize"};
// The three postDSPEQ values are found here; whether the unit is on has its own entry in Toggle.
inline const juce::String postDSPEQWetDry{"simple.control.postDSPEQWetDry"};
inline const juce::String postDSPEQGain{"simple.control.postDSPEQGain"};
inline const juce::String postDSPEQGraphMode{"simple.control.postDSPEQGraphMode"};
// Position 63 here and 220 in everyId, the last entry before the states. A control added after it
// moves the nine states up by one.
inline const juce::String presetStepper{"simple.control.presetStepper"};

// Kept in the order of declaration, which makes it possible to check list and constants side by
// side. The compiler does not compare them: an entry listed twice in place of another still gives
// 64 and compiles, and one target is then lost to code that walks the list.
inline constexpr std::array<const juce::String*, 64> allIds{&audioDevicesOutputVolume,
                                                            &audioSettingsMuteInput,
                                                            &audioSettingsOutputDevice,
                                                            &audioSettingsInputDevice,
                                                            &audioSettingsSampleRate,
                                                            &audioSettingsBufferSize,
                                                            &crossfeedFeedback,
                                                            &crossfeedMix,
                                                            &crossfeedBoost,
                                                            &crossfeedFocus,
                                                            &crossfeedCutoff,
                                                            &crossfeedWidth,
                                                            &adaptDriveTargetPercent,
                                                            &adaptDriveBend,
                                                            &adaptDriveGrCount,
                                                            &adaptDriveMaxDb,
                                                            &editorMode,
                                                            &homePresetStepper,
                                                            &soundIntroOpen,
                                                            &responseExpanded,
                                                            &adaptDriveAdvancedOpen,
                                                            &crossfeedAdvancedOpen,
                                                            &essentialsMoodsOpen,
                                                            &essentialsDriveOpen,
                                                            &essentialsCorrectionOpen,
                                                            &essentialsPresetOpen,
                                                            &advancedSmoothOpen,
                                                            &advancedIntensityOpen,
                                                            &advancedTogglesOpen,
                                                            &filterGraphDataSelector,
                                                            &filterGraphLeftChannel,
                                                            &filterGraphRightChannel,
                                                            &librarySearchQuery,
                                                            &searchScope,
                                                            &profilePopupSelection,
                                                            &librarySheetTab,
                                                            &librarySheetCategory,
                                                            &librarySheetEqGroup,
                                                            &librarySheetSearchQuery,
                                                            &librarySheetSelection,
                                                            &macroSlider1,
                                                            &macroSlider2,
                                                            &macroSlider3,
                                                            &macroSlider4,
                                                            &macroToggleCard,
                                                            &macroToggle1,
                                                            &macroToggle2,
                                                            &settingsLanguage,
                                                            &settingsStepSize,
                                                            &settingsPersistDevice,
                                                            &settingsForceVolumeSlider,
                                                            &settingsOfflineRenderBypass,
                                                            &settingsCrossfeedSimplePin,
                                                            &settingsMoodMacro,
                                                            &settingsThemeMode,
                                                            &nativeAudioSettingsMuteInput,
                                                            &nativeAudioSettingsOutputDevice,
                                                            &nativeAudioSettingsInputDevice,
                                                            &nativeAudioSettingsSampleRate,
                                                            &nativeAudioSettingsBufferSize,
                                                            &postDSPEQWetDry,
                                                            &postDSPEQGain,
                                                            &postDSPEQGraphMode,
                                                            &presetStepper};
} // namespace MobileDemoTargetIds::Control

namespace MobileDemoTargetIds::State
{
// Position 221 in everyId, after 157 entries and 64 controls. The word simple occurs twice in the
// text; the first is the family and the second belongs to the element, so a replacement of simple
// across the text would change both.
inline const juce::String simpleBaseline{"simple.state.simpleBaseline"};
// One entry for the page as a whole, not one for each page.
inline const juce::String carouselPage{"simple.state.carouselPage"};
// Ends in Visible, as does syncPanelVisible. Both contain the word Panel but belong to the state
// kind, and Panel has no constant for either.
inline const juce::String aiPanelVisible{"simple.state.aiPanelVisible"};
inline const juce::String syncPanelVisible{"simple.state.syncPanelVisible"};
// Panel::player is the view's own target; this text is a separate one for its expanded state.
inline const juce::String playerExpanded{"simple.state.playerExpanded"};
// There are two sheet entries, this one and essentialsSheetOpen, under separate texts. Reading one
// gives no answer about the other.
inline const juce::String moduleSheetOpen{"simple.state.moduleSheetOpen"};
inline const juce::String essentialsSheetOpen{"simple.state.essentialsSheetOpen"};
// A single entry holds the slot, in contrast to Button::librarySheetSlot1 and librarySheetSlot2,
// where the slot number is written into the text.
inline const juce::String profilePopupSlot{"simple.state.profilePopupSlot"};
// Position 8 here and 229 in everyId, its last entry. It is a state and not a panel, in spite of
// the ending Page.
inline const juce::String librarySheetPage{"simple.state.librarySheetPage"};

// The shortest check for a new state: the constant above, a row here with the size raised to 10,
// and a row at the end of everyId with its size raised to 231. Leaving out the last step gives a
// target that this list knows and everyId does not.
inline constexpr std::array<const juce::String*, 9> allIds{&simpleBaseline,      &carouselPage,     &aiPanelVisible,
                                                           &syncPanelVisible,    &playerExpanded,   &moduleSheetOpen,
                                                           &essentialsSheetOpen, &profilePopupSlot, &librarySheetPage};
} // namespace MobileDemoTargetIds::State

namespace MobileDemoTargetIds
{
// Joins the five group lists in the order Panel, Button, Toggle, Control, State: 56 + 99 + 2 + 64
// + 9 = 230. The blocks start at 0, 56, 155, 157 and 221. The entries are written out again
// instead of being copied from the lists, so the two levels agree only as long as both are edited.
// The pointers lead to the same objects as in the group lists. Read the texts once start-up has
// built them; a global in another source file may rely on this when it is defined after including
// this header.
inline constexpr std::array<const juce::String*, 230> everyId{&Panel::mobile,
                                                              &Panel::topBar,
                                                              &Panel::scrollHost,
                                                              &Panel::stage,
                                                              &Panel::topSafe,
                                                              &Panel::bottomSafe,
                                                              &Panel::playerHome,
                                                              &Panel::playerHomeHero,
                                                              &Panel::playerHomeAudioSetup,
                                                              &Panel::dspTop,
                                                              &Panel::dspMain,
                                                              &Panel::dspControls,
                                                              &Panel::soundIntro,
                                                              &Panel::soundResponse,
                                                              &Panel::soundModules,
                                                              &Panel::soundLearn,
                                                              &Panel::soundProfiles,
                                                              &Panel::moduleSheet,
                                                              &Panel::dspExpand,
                                                              &Panel::dspAdvancedPage,
                                                              &Panel::dspCrossfeedPage,
                                                              &Panel::crossfeedControls,
                                                              &Panel::dspAdaptDrivePage,
                                                              &Panel::player,
                                                              &Panel::devices,
                                                              &Panel::hearing,
                                                              &Panel::accountView,
                                                              &Panel::preview,
                                                              &Panel::nowPlaying,
                                                              &Panel::queue,
                                                              &Panel::library,
                                                              &Panel::libraryLanding,
                                                              &Panel::playlist,
                                                              &Panel::playlistDetail,
                                                              &Panel::settingsPanel,
                                                              &Panel::audioSettingsPanel,
                                                              &Panel::audioDevicesSheet,
                                                              &Panel::audioDevicesOutputSection,
                                                              &Panel::audioSettingsViewport,
                                                              &Panel::audioSettingsDeviceSelector,
                                                              &Panel::nativeAudioSettingsDialog,
                                                              &Panel::nativeAudioSettingsViewport,
                                                              &Panel::nativeAudioSettingsDeviceSelector,
                                                              &Panel::librarySheet,
                                                              &Panel::librarySheetPresets,
                                                              &Panel::librarySheetProfiles,
                                                              &Panel::deviceCardList,
                                                              &Panel::search,
                                                              &Panel::playerLibraryPage,
                                                              &Panel::postDSPEQPage,
                                                              &Panel::profilePopup,
                                                              &Panel::filterGraphPage,
                                                              &Panel::filterGraphPanel,
                                                              &Panel::diagnosticsPage,
                                                              &Panel::warmupOverlay,
                                                              &Panel::tabBar,
                                                              &Button::audioSettingsClose,
                                                              &Button::bypass,
                                                              &Button::moduleHearingEssentials,
                                                              &Button::moduleAdvancedHearing,
                                                              &Button::moduleAdaptiveDrive,
                                                              &Button::moduleCrossfeed,
                                                              &Button::moduleCorrectiveEQ,
                                                              &Button::moduleSheetClose,
                                                              &Button::crossfeedEnable,
                                                              &Button::crossfeedPresetNatural,
                                                              &Button::crossfeedPresetLumbrel,
                                                              &Button::crossfeedPresetDefaultOld,
                                                              &Button::adaptDriveEnable,
                                                              &Button::adaptDriveCommit,
                                                              &Button::adaptDriveReset,
                                                              &Button::dspAI,
                                                              &Button::moodSmooth,
                                                              &Button::moodBalanced,
                                                              &Button::moodAggressive,
                                                              &Button::moodSave,
                                                              &Button::moodSaveToSmooth,
                                                              &Button::moodSaveToBalanced,
                                                              &Button::moodSaveToAggressive,
                                                              &Button::playerHomeAskAI,
                                                              &Button::playerHomeLearn,
                                                              &Button::playerHomeCurrentSound,
                                                              &Button::playerHomeTessaly,
                                                              &Button::playerHomeHearing,
                                                              &Button::playerHomeCrossfeed,
                                                              &Button::playerHomeHeadphoneEQ,
                                                              &Button::playerHomePlayPause,
                                                              &Button::playerNowPlaying,
                                                              &Button::playerAudioDevices,
                                                              &Button::playerAdd,
                                                              &Button::playerQueue,
                                                              &Button::playerLibrary,
                                                              &Button::topBarBack,
                                                              &Button::topBarDevices,
                                                              &Button::librarySearch,
                                                              &Button::libraryFilter,
                                                              &Button::libraryMore,
                                                              &Button::hearingTest,
                                                              &Button::onboarding,
                                                              &Button::learn,
                                                              &Button::account,
                                                              &Button::mobileInboxCard,
                                                              &Button::mobileInboxBell,
                                                              &Button::settings,
                                                              &Button::accountDrawerBack,
                                                              &Button::previewCollapse,
                                                              &Button::tabPlayer,
                                                              &Button::tabLibrary,
                                                              &Button::tabDevices,
                                                              &Button::tabHearing,
                                                              &Button::playerPower,
                                                              &Button::playerTracks,
                                                              &Button::playerPlaylists,
                                                              &Button::playerPlaylistDetail,
                                                              &Button::queueClear,
                                                              &Button::libraryAddFiles,
                                                              &Button::playlistNew,
                                                              &Button::playlistDetailPlay,
                                                              &Button::playlistDetailShuffle,
                                                              &Button::playlistDetailAddSongs,
                                                              &Button::playlistDetailReorder,
                                                              &Button::playlistDetailSort,
                                                              &Button::playlistDetailManage,
                                                              &Button::settingsManual,
                                                              &Button::settingsColorTheme,
                                                              &Button::settingsBlackout,
                                                              &Button::topBarSync,
                                                              &Button::devicesClose,
                                                              &Button::devicesRefresh,
                                                              &Button::presets,
                                                              &Button::homePresetModern,
                                                              &Button::stereoMS,
                                                              &Button::stereoLRC,
                                                              &Button::stereoLRS,
                                                              &Button::postDSPEQImport,
                                                              &Button::postDSPEQClear,
                                                              &Button::profilePopupClose,
                                                              &Button::soundProfileP1,
                                                              &Button::soundProfileP2,
                                                              &Button::librarySheetClose,
                                                              &Button::librarySheetTabPrefix,
                                                              &Button::librarySheetCategoryPrefix,
                                                              &Button::librarySheetFactory,
                                                              &Button::librarySheetMine,
                                                              &Button::librarySheetSearch,
                                                              &Button::librarySheetSave,
                                                              &Button::librarySheetResave,
                                                              &Button::librarySheetDelete,
                                                              &Button::librarySheetSlot1,
                                                              &Button::librarySheetSlot2,
                                                              &Button::librarySearchDismiss,
                                                              &Button::searchResult1,
                                                              &Button::searchResult2,
                                                              &Button::searchResult3,
                                                              &Button::searchResult4,
                                                              &Toggle::postDSPEQEnabled,
                                                              &Toggle::hearingPower,
                                                              &Control::audioDevicesOutputVolume,
                                                              &Control::audioSettingsMuteInput,
                                                              &Control::audioSettingsOutputDevice,
                                                              &Control::audioSettingsInputDevice,
                                                              &Control::audioSettingsSampleRate,
                                                              &Control::audioSettingsBufferSize,
                                                              &Control::crossfeedFeedback,
                                                              &Control::crossfeedMix,
                                                              &Control::crossfeedBoost,
                                                              &Control::crossfeedFocus,
                                                              &Control::crossfeedCutoff,
                                                              &Control::crossfeedWidth,
                                                              &Control::adaptDriveTargetPercent,
                                                              &Control::adaptDriveBend,
                                                              &Control::adaptDriveGrCount,
                                                              &Control::adaptDriveMaxDb,
                                                              &Control::editorMode,
                                                              &Control::homePresetStepper,
                                                              &Control::soundIntroOpen,
                                                              &Control::responseExpanded,
                                                              &Control::adaptDriveAdvancedOpen,
                                                              &Control::crossfeedAdvancedOpen,
                                                              &Control::essentialsMoodsOpen,
                                                              &Control::essentialsDriveOpen,
                                                              &Control::essentialsCorrectionOpen,
                                                              &Control::essentialsPresetOpen,
                                                              &Control::advancedSmoothOpen,
                                                              &Control::advancedIntensityOpen,
                                                              &Control::advancedTogglesOpen,
                                                              &Control::filterGraphDataSelector,
                                                              &Control::filterGraphLeftChannel,
                                                              &Control::filterGraphRightChannel,
                                                              &Control::librarySearchQuery,
                                                              &Control::searchScope,
                                                              &Control::profilePopupSelection,
                                                              &Control::librarySheetTab,
                                                              &Control::librarySheetCategory,
                                                              &Control::librarySheetEqGroup,
                                                              &Control::librarySheetSearchQuery,
                                                              &Control::librarySheetSelection,
                                                              &Control::macroSlider1,
                                                              &Control::macroSlider2,
                                                              &Control::macroSlider3,
                                                              &Control::macroSlider4,
                                                              &Control::macroToggleCard,
                                                              &Control::macroToggle1,
                                                              &Control::macroToggle2,
                                                              &Control::settingsLanguage,
                                                              &Control::settingsStepSize,
                                                              &Control::settingsPersistDevice,
                                                              &Control::settingsForceVolumeSlider,
                                                              &Control::settingsOfflineRenderBypass,
                                                              &Control::settingsCrossfeedSimplePin,
                                                              &Control::settingsMoodMacro,
                                                              &Control::settingsThemeMode,
                                                              &Control::nativeAudioSettingsMuteInput,
                                                              &Control::nativeAudioSettingsOutputDevice,
                                                              &Control::nativeAudioSettingsInputDevice,
                                                              &Control::nativeAudioSettingsSampleRate,
                                                              &Control::nativeAudioSettingsBufferSize,
                                                              &Control::postDSPEQWetDry,
                                                              &Control::postDSPEQGain,
                                                              &Control::postDSPEQGraphMode,
                                                              &Control::presetStepper,
                                                              &State::simpleBaseline,
                                                              &State::carouselPage,
                                                              &State::aiPanelVisible,
                                                              &State::syncPanelVisible,
                                                              &State::playerExpanded,
                                                              &State::moduleSheetOpen,
                                                              &State::essentialsSheetOpen,
                                                              &State::profilePopupSlot,
                                                              &State::librarySheetPage};
} // namespace MobileDemoTargetIds
