/*
 * Gives each target one fixed text and three ways to reach it: a named constant where the target
 * is known, an allIds array to walk one group, and everyId to walk them all. The arrays hold
 * pointers, so an entry is the very object its constant names. The strings are built as the
 * program starts, while the arrays are compile-time constants: the pointers exist before the
 * strings they lead to. A new identifier needs an entry and a larger count in its group's allIds,
 * and the same two in everyId.
 */
#pragma once

// Identifiers under which the advanced desktop editor and the panels it shares with the rest of
// the program register their targets. The first segment is the kind ("panel", "button",
// "control", "toggle", "state"), except "editor.main" and the learn panel's "learn." texts.
//
// Stems (names ending in Prefix) are never registered as they stand: presetCategoryPrefix and
// libraryTabPrefix end with a dot and take a category or tab text; colorFactoryPresetPrefix and
// colorUserSlotPrefix take the preset's or slot's number, counted from 1, in decimal.
//
// Unlike the other two catalogues these are per-file constants: every source file that includes
// this header holds its own copy, so identifiers must be compared by text, never by address.
//
// Every group also lists its identifiers in allIds; everyId lists the whole catalogue.

#include <juce_core/juce_core.h>

#include <array>

namespace LegacyDemoTargetIds::Panel
{
// The segment "editor" begins no other text here, so code that sorts identifiers by the part
// before the first dot has to treat this one by itself. It is entry 0 of the group's allIds and of
// everyId.
const juce::String editor{"editor.main"};
// The middle segment ties it to the Button group, where plusWidth to safetyNav all begin with
// "button.limiterSlot.". Renaming the segment in one place alone would break that pairing by text.
const juce::String limiterSlot{"panel.limiterSlot"};
// This text also starts the seven column texts further down, globalColumn to safetyColumn, so a
// startsWith test on it matches them as well. "control" is the second segment here; in the Control
// group it is the first.
const juce::String control{"panel.control"};
// navigationMaster and navigationPlayer begin with the same letters but without a dot after
// "navigation", so they are neighbours of this text, not children. A startsWith test without the
// dot would take all three for one.
const juce::String navigation{"panel.navigation"};
// Buttons from reset to inbox and Control::editorMode carry "bottomBar" as their middle segment.
// It differs from "bottomMenu" below, which has its own buttons and toggles.
const juce::String bottomBar{"panel.bottomBar"};
// The middle segment "bottomMenu" recurs in two other groups: the bottomMenu buttons and the two
// toggles bottomMenuBufferDefense and bottomMenuAnimation.
const juce::String bottomMenu{"panel.bottomMenu"};
// A child of "panel.bottomMenu" by its dot, yet a separate target: the menu and its popup are two
// entries in allIds, and equality with one never holds for the other.
const juce::String bottomMenuPopup{"panel.bottomMenu.popup"};
// "panel.optimizationData" starts with this whole text, so only an equality test, or a prefix test
// that includes the dot, keeps the two apart. The buttons resetGlitch and resetCpu use this
// segment.
const juce::String optimization{"panel.optimization"};
// The related texts in the other groups say "multiband", not "multibandEditor" (for example
// "button.multiband.tabSimple"), so the panel can't be found from them by swapping the first
// segment.
const juce::String multibandEditor{"panel.multibandEditor"};
// Both "panel.preset.presetList" and "panel.presetSettings" start with this text. With the dot
// added, "panel.preset." matches the list only; without it the settings panel matches too.
const juce::String preset{"panel.preset"};
// The last segment repeats the word: "presetList", not "list". A text put together from
// "panel.preset." and "list" would match nothing in the catalogue.
const juce::String presetList{"panel.preset.presetList"};
// Here "presetSettings" is one segment, but the button that closes it is
// "button.preset.settingsClose", filed under "preset". Button holds a constant of the same name as
// this one, so keep the group in front where both are in scope.
const juce::String presetSettings{"panel.presetSettings"};
// Not the player's library, which is audioPlayerLibrary below. The button group keeps the same
// distinction: "button.library." goes with this text and "button.audioLibrary." with the other.
const juce::String library{"panel.library"};
// No dot follows "adaptGain", so this is not one of the "panel.adaptGain." family (adaptGainTopBar
// to adaptGainAccelPlot), though the constants' names look alike.
const juce::String adaptGainIn{"panel.adaptGainIn"};
// The buttons graphsToggle to mobile lie under "button.windowButton.", sharing this segment. The
// constant stands for one panel, while those stand for its single buttons.
const juce::String windowButton{"panel.windowButton"};
const juce::String help{"panel.help"};
// The order of the words is turned round: "learn.panel", not "panel.learn". A filter on "panel."
// therefore misses this entry although it belongs to the Panel group; walk Panel::allIds to get
// it.
const juce::String learn{"learn.panel"};
// The texts from audioPlayerTopBar to audioPlayerVolumePopup are dotted children of this one. The
// Button group files some of the matching parts elsewhere: "audioNav", "audioPlaylist",
// "audioHistory" and "audioLibrary" are segments of their own there.
const juce::String audioPlayer{"panel.audioPlayer"};
const juce::String ai{"panel.ai"};
// The matching state is named "devicePanelVisible" and the tab "button.tab.device": three texts
// with the word "device", no two of which can be derived from each other by changing the kind.
const juce::String deviceOverlay{"panel.deviceOverlay"};
// "Drawer" is joined to the segment here, while the section below is under "panel.audioDevices.".
// The drawer's text is thus not a prefix of its neighbour's, and a walk from parent to child by
// text doesn't work.
const juce::String audioDevicesDrawer{"panel.audioDevicesDrawer"};
// Its parent segment "audioDevices" has no constant of its own in this group; only the drawer
// above comes close. Control::audioDevicesOutputVolume uses the same segment.
const juce::String audioDevicesOutputSection{"panel.audioDevices.outputSection"};
// One of four panels whose second segment begins with "nativeAudioSettings" and runs on without a
// dot: drawer, dialog, viewport and device selector. Only the output section has a dot there.
const juce::String nativeAudioSettingsDrawer{"panel.nativeAudioSettingsDrawer"};
// The dotted form "nativeAudioSettings." is the one the close button and the controls of the other
// groups use too, so a search for it finds this entry and those, but not the drawer or the dialog.
const juce::String nativeAudioSettingsOutputSection{"panel.nativeAudioSettings.outputSection"};
// A drawer and a dialog have separate texts, so code that asks for one is not answered by the
// other; a caller that accepts either form has to compare with both.
const juce::String nativeAudioSettingsDialog{"panel.nativeAudioSettingsDialog"};
// Flat, with no dot before "Viewport". The player's counterpart reads
// "panel.audioPlayer.audioSettingsViewport", so replacing a single segment doesn't lead from one
// to the other.
const juce::String nativeAudioSettingsViewport{"panel.nativeAudioSettingsViewport"};
// The selector as a whole. The single fields of the native settings are in the Control group, from
// nativeAudioSettingsMuteInput to nativeAudioSettingsBufferSize.
const juce::String nativeAudioSettingsDeviceSelector{"panel.nativeAudioSettingsDeviceSelector"};
// "macroDesktop" is also the segment of the knobs, the bipolar switches, the two numbered toggles
// and the button macroApply, which are spread over three other groups.
const juce::String macroDesktop{"panel.macroDesktop"};
// The parameter and selector buttons, macroAddParam to macroSelectorB, share this segment.
// State::macroGraphExpanded is written without a further dot: "state.macroGraphExpanded".
const juce::String macroGraph{"panel.macroGraph"};
// Other groups shorten the segment to "macroPreset", as in "button.macroPreset.assign" and
// "control.macroPreset.slotSelector". Look for that shorter form to find what goes with this
// panel.
const juce::String macroPresetSelector{"panel.macroPresetSelector"};
// The long word appears here only; the three buttons use "macroViz". Changing "panel" to "button"
// in this text gives the start of no existing identifier.
const juce::String macroVisualization{"panel.macroVisualization"};
// Parent text of the three variants that follow. In the Button group the same segment belongs to
// constants that start with "dre", such as dreTabSimple.
const juce::String driveReduction{"panel.driveReduction"};
// The variants cover simple, standard and enhanced. The tab buttons have a fourth, dreTabOnyr, for
// which this group has no panel text of its own, so tabs and variant panels don't map one to one.
const juce::String driveReductionSimple{"panel.driveReduction.simple"};
// The name shortens the word but the text spells it out: "standard". The same holds for dreTabStd
// and multibandTabStd, so a text typed after the constant's name would not match.
const juce::String driveReductionStd{"panel.driveReduction.standard"};
const juce::String driveReductionEnhanced{"panel.driveReduction.enhanced"};
// Shared with the buttons macroCurveCopy, macroCurvePaste and macroCurveLinear through the segment
// "macroCurve".
const juce::String macroCurve{"panel.macroCurve"};
// syncStatus to syncPresetComparison are dotted children of this text. The button that goes with
// the bottom bar, syncRefresh, is filed under "bottomBar" and not under "sync".
const juce::String sync{"panel.sync"};
// One of three texts that end in the word topBar: this one and those of adaptGainTopBar and
// audioPlayerTopBar. An endsWith test for it would find all of them.
const juce::String topBar{"panel.topBar"};
// Buttons, controls and a toggle share the segment "reserve": reserveRun, reserveZoom and
// reserveAutoView are examples from the three groups.
const juce::String reserve{"panel.reserve"};
// Container and row are siblings by their texts, with no dotted relation between them, so nothing
// in the identifiers tells which contains the other.
const juce::String meterContainer{"panel.meterContainer"};
// State::meterRowFromDrive begins with the same word but is a state entry; its text is
// "state.meterRowFromDrive" in one piece, so splitting at dots does not give "meterRow".
const juce::String meterRow{"panel.meterRow"};
// Two button families use the word: "button.waveform." for what goes with this segment, and the
// single "button.windowButton.waveform", which belongs to the window buttons.
const juce::String waveform{"panel.waveform"};
// Written as one segment, not "navigation.master". To gather the navigation panels, compare with
// the three constants, because a prefix with a dot matches neither this one nor the next.
const juce::String navigationMaster{"panel.navigationMaster"};
const juce::String navigationPlayer{"panel.navigationPlayer"};
// The tab buttons' texts are "button.tab." and a word. They name no bar, so the texts alone do not
// say whether a tab belongs to this bar or to verticalTabBar.
const juce::String servicesTabBar{"panel.servicesTabBar"};
const juce::String verticalTabBar{"panel.verticalTabBar"};
// The related words differ between groups: this says "graphButtonPopup", the button "graphsToggle"
// and the state "graphsPopupVisible". Use the constants, since none of the three texts can be made
// from another.
const juce::String graphButtonPopup{"panel.graphButtonPopup"};
// A broad segment: the controls and toggles whose constants start with "ht", "hc", "mbe" and "sos"
// have "convolution" as the middle part of their texts.
const juce::String convolution{"panel.convolution"};
// A dotted child here, and the state has the same shape:
// "state.convolution.profileBrowserVisible". The closing button joins the last words instead:
// "button.convolution.profileBrowserClose".
const juce::String convolutionProfileBrowser{"panel.convolution.profileBrowser"};
// Its two channel buttons and Control::filterGraphData carry the same segment. Post-DSP graph data
// is a separate control under "postDSPEQ".
const juce::String filterGraph{"panel.filterGraph"};
// Constants of the other groups shorten this to "cf" while their texts keep the full word, so
// search for "crossfeed." to find the parts and not for "cf".
const juce::String crossfeed{"panel.crossfeed"};
// Upper and lower case count when juce::String objects are compared with ==, and "DSPEQ" is easily
// typed otherwise. The spelling is the same in every group that uses the segment.
const juce::String postDSPEQ{"panel.postDSPEQ"};
// The place that hosts the graph is a target apart from the graph's contents, which have their own
// text in Control::postDSPEQGraphData.
const juce::String postDSPEQGraphHost{"panel.postDSPEQ.graphHost"};
// No text in the other groups has "mbeControls" as its segment. The constants beginning with "mbe"
// are under "convolution", so this panel can't be linked to them by text.
const juce::String mbeControls{"panel.mbeControls"};
// Button::account has the same name in another namespace and another text,
// "button.bottomBar.account". With both namespaces opened by using directives the bare name would
// be ambiguous and fail to compile.
const juce::String account{"panel.account"};
// Another name that exists twice: this panel and Button::color, the bottom bar's button. Buttons
// inside the segment "color" are colorClose to colorUserSlotPrefix.
const juce::String color{"panel.color"};
// Each of three other groups has an entry for this word: the button settingsGeneralClose, the
// control settingsGeneralResetLevel and the state settingsGeneralPanelVisible.
const juce::String settingsGeneral{"panel.settingsGeneral"};
// Not a child of "panel.optimization", whose text it merely continues. Its closing button is
// "button.optimizationData.close", apart from the two under "button.optimization.".
const juce::String optimizationData{"panel.optimizationData"};
// First of five texts under "panel.adaptGain.". The bare parent "panel.adaptGain" is not in the
// catalogue, so a lookup that climbs from child to parent by cutting at the last dot finds nothing
// here.
const juce::String adaptGainTopBar{"panel.adaptGain.topBar"};
const juce::String adaptGainStatus{"panel.adaptGain.status"};
const juce::String adaptGainRamp{"panel.adaptGain.ramp"};
// The dropdowns as one panel; the single settings are in the Control group, from adaptEvalInterval
// to adaptWeightCMomentary.
const juce::String adaptGainDropdowns{"panel.adaptGain.dropdowns"};
// The button that clears the related history spells the middle part differently:
// Button::adaptAccelReset has the text "button.adaptGain.accelHistoryReset".
const juce::String adaptGainAccelPlot{"panel.adaptGain.accelPlot"};
// These five sync children hold a dot after "sync", which is what keeps a test on "panel.sync."
// from matching "panel.sync" itself. Test both forms to cover the parent and its parts.
const juce::String syncStatus{"panel.sync.status"};
const juce::String syncActions{"panel.sync.actions"};
const juce::String syncResult{"panel.sync.result"};
// The two comparisons are separate targets and differ only in the word before "Comparison", so a
// test on the ending alone would confuse them.
const juce::String syncProfileComparison{"panel.sync.profileComparison"};
const juce::String syncPresetComparison{"panel.sync.presetComparison"};
// The player's top bar has its own text and isn't reached through Panel::topBar; the two share the
// ending but not the parent.
const juce::String audioPlayerTopBar{"panel.audioPlayer.topBar"};
// Its buttons are in the "button.audioLibrary." family (libraryClose to libraryBack), whose
// constants start with plain "library". Panel::library has the button libraryPanelClose instead.
const juce::String audioPlayerLibrary{"panel.audioPlayer.library"};
// The buttons for it are playlistAdd to playlistDelete, with the segment "audioPlaylist" in place
// of "audioPlayer.playlist".
const juce::String audioPlayerPlaylist{"panel.audioPlayer.playlist"};
// No other group has the word "transport". Play, previous, next and repeat are filed directly
// under "button.audioPlayer.".
const juce::String audioPlayerTransport{"panel.audioPlayer.transport"};
// Its buttons, historyAddToQueue to historyHistoryTab, use the segment "audioHistory" and include
// entries for the queue as well as the history.
const juce::String audioPlayerHistory{"panel.audioPlayer.history"};
// Two buttons have "home" in a player context, audioHomeNav and audioNavHome, and neither text is
// a variation of this one by its kind alone.
const juce::String audioPlayerHome{"panel.audioPlayer.home"};
const juce::String audioPlayerSearch{"panel.audioPlayer.search"};
// The two entries below begin with this entire text and no dot follows it in them, so a plain
// startsWith on it returns three panels.
const juce::String audioPlayerAudioSettings{"panel.audioPlayer.audioSettings"};
// The player's viewport and nativeAudioSettingsViewport are two targets. Code that scrolls a
// settings view has to know which of the two hosts it is in.
const juce::String audioPlayerAudioSettingsViewport{"panel.audioPlayer.audioSettingsViewport"};
// Like its native counterpart it names the selector as a whole; the fields are
// Control::audioPlayerAudioSettingsMuteInput to audioPlayerAudioSettingsBufferSize.
const juce::String audioPlayerAudioSettingsDeviceSelector{"panel.audioPlayer.audioSettingsDeviceSelector"};
// Three identifiers meet here by name: this popup, Button::audioVolumeBtn
// ("button.audioPlayer.volume") and Control::audioPlayerOutputVolume. They are of different kinds,
// so none stands in for another.
const juce::String audioPlayerVolumePopup{"panel.audioPlayer.volumePopup"};
// First of the seven columns below "panel.control". The constants drop the word "control", which
// is why globalColumn has to be looked up by "panel.control.globalColumn" and not by
// "panel.globalColumn".
const juce::String globalColumn{"panel.control.globalColumn"};
// The limiter slot's navigation buttons include none for this column or for multibandColumn:
// Button has globalNav, pass2Nav, autoNav and safetyNav only. A loop that expects a button for
// each column would come up short.
const juce::String pass1Column{"panel.control.pass1Column"};
const juce::String multibandColumn{"panel.control.multibandColumn"};
const juce::String pass2Column{"panel.control.pass2Column"};
// This text is the beginning of autoColumnMvp2's, so the two are told apart only by comparing to
// the end. The Control group has the same relation between autoPeakSmoother and
// autoPeakSmootherMvp2.
const juce::String autoColumn{"panel.control.autoColumn"};
const juce::String autoColumnMvp2{"panel.control.autoColumnMvp2"};
// Toggle::safety and the controls safetyAttack and safetyRelease go with the same word, but
// Control::softSafetyType is filed under "control.auto.".
const juce::String safetyColumn{"panel.control.safetyColumn"};
// The seven texts below it are dotted children. In other groups the segment "essentials" is
// followed by numbered or older-looking words such as "macroSlider1", so this family in particular
// is best reached by its constants.
const juce::String essentials{"panel.essentials"};
const juce::String essentialsIntro{"panel.essentials.intro"};
// "panel.essentials.graphExplainer" starts with this text, so a prefix test would give the
// explainer for the graph.
const juce::String essentialsGraph{"panel.essentials.graph"};
const juce::String essentialsGraphExplainer{"panel.essentials.graphExplainer"};
// One text for a card, with no number or name after it. It isn't marked as a stem either, so the
// text alone can't tell several cards apart.
const juce::String essentialsCard{"panel.essentials.card"};
// Again a text that the next one continues without a dot: "advanced" and "advancedModule" need a
// full comparison.
const juce::String essentialsAdvanced{"panel.essentials.advanced"};
const juce::String essentialsAdvancedModule{"panel.essentials.advancedModule"};
// The last panel, at index 93 in allIds and in everyId; Button::plusWidth follows it at index 94
// in everyId. The text field and the button that go with the word are Control::essentialsPrompt
// and Button::essentialsAsk.
const juce::String essentialsPromptBar{"panel.essentials.promptBar"};

// The count must follow the list by hand. One entry too many does not compile, but a count that is
// too large does: std::array fills the rest with null pointers, and a loop that dereferences each
// entry would then crash. The entries are in the order of the definitions above, so the
// definition's place gives the index, for example 16 for learn.
constexpr std::array<const juce::String*, 94> allIds{&editor,
                                                     &limiterSlot,
                                                     &control,
                                                     &navigation,
                                                     &bottomBar,
                                                     &bottomMenu,
                                                     &bottomMenuPopup,
                                                     &optimization,
                                                     &multibandEditor,
                                                     &preset,
                                                     &presetList,
                                                     &presetSettings,
                                                     &library,
                                                     &adaptGainIn,
                                                     &windowButton,
                                                     &help,
                                                     &learn,
                                                     &audioPlayer,
                                                     &ai,
                                                     &deviceOverlay,
                                                     &audioDevicesDrawer,
                                                     &audioDevicesOutputSection,
                                                     &nativeAudioSettingsDrawer,
                                                     &nativeAudioSettingsOutputSection,
                                                     &nativeAudioSettingsDialog,
                                                     &nativeAudioSettingsViewport,
                                                     &nativeAudioSettingsDeviceSelector,
                                                     &macroDesktop,
                                                     &macroGraph,
                                                     &macroPresetSelector,
                                                     &macroVisualization,
                                                     &driveReduction,
                                                     &driveReductionSimple,
                                                     &driveReductionStd,
                                                     &driveReductionEnhanced,
                                                     &macroCurve,
                                                     &sync,
                                                     &topBar,
                                                     &reserve,
                                                     &meterContainer,
                                                     &meterRow,
                                                     &waveform,
                                                     &navigationMaster,
                                                     &navigationPlayer,
                                                     &servicesTabBar,
                                                     &verticalTabBar,
                                                     &graphButtonPopup,
                                                     &convolution,
                                                     &convolutionProfileBrowser,
                                                     &filterGraph,
                                                     &crossfeed,
                                                     &postDSPEQ,
                                                     &postDSPEQGraphHost,
                                                     &mbeControls,
                                                     &account,
                                                     &color,
                                                     &settingsGeneral,
                                                     &optimizationData,
                                                     &adaptGainTopBar,
                                                     &adaptGainStatus,
                                                     &adaptGainRamp,
                                                     &adaptGainDropdowns,
                                                     &adaptGainAccelPlot,
                                                     &syncStatus,
                                                     &syncActions,
                                                     &syncResult,
                                                     &syncProfileComparison,
                                                     &syncPresetComparison,
                                                     &audioPlayerTopBar,
                                                     &audioPlayerLibrary,
                                                     &audioPlayerPlaylist,
                                                     &audioPlayerTransport,
                                                     &audioPlayerHistory,
                                                     &audioPlayerHome,
                                                     &audioPlayerSearch,
                                                     &audioPlayerAudioSettings,
                                                     &audioPlayerAudioSettingsViewport,
                                                     &audioPlayerAudioSettingsDeviceSelector,
                                                     &audioPlayerVolumePopup,
                                                     &globalColumn,
                                                     &pass1Column,
                                                     &multibandColumn,
                                                     &pass2Column,
                                                     &autoColumn,
                                                     &autoColumnMvp2,
                                                     &safetyColumn,
                                                     &essentials,
                                                     &essentialsIntro,
                                                     &essentialsGraph,
                                                     &essentialsGraphExplainer,
                                                     &essentialsCard,
                                                     &essentialsAdvanced,
                                                     &essentialsAdvancedModule,
                                                     &essentialsPromptBar};
} // namespace LegacyDemoTargetIds::Panel

namespace LegacyDemoTargetIds::Button
{
// The Button group's entries start at index 94 of everyId, right after the 94 panels, so this
// constant is entry 0 here and entry 94 there.
const juce::String plusWidth{"button.limiterSlot.plusWidth"};
// Plus and minus are two targets, not one control with a direction, so a script that steps the
// width has to pick the right one.
const juce::String minusWidth{"button.limiterSlot.minusWidth"};
// The four Nav entries lie under "limiterSlot", while navC1 to navEssentials lie under
// "button.nav.". The ending "Nav" and the beginning "nav" mark two different families.
const juce::String globalNav{"button.limiterSlot.globalNav"};
// The text keeps the name's digits, "pass2Nav". There is no pass1 entry beside it, so the number
// can't be counted up or down to reach a neighbour.
const juce::String pass2Nav{"button.limiterSlot.pass2Nav"};
const juce::String autoNav{"button.limiterSlot.autoNav"};
// Last of the limiter slot's buttons. The switch for the same word is Toggle::safety, whose text
// is "toggle.control.safety" and so names the control panel, not the slot.
const juce::String safetyNav{"button.limiterSlot.safetyNav"};
// Eight buttons numbered from 1 to 8, each with a full constant. The name has a capital C and the
// text a small one, "button.nav.c1"; a text built from a number needs the small letter, since ==
// tells them apart.
const juce::String navC1{"button.nav.c1"};
const juce::String navC2{"button.nav.c2"};
const juce::String navC3{"button.nav.c3"};
const juce::String navC4{"button.nav.c4"};
const juce::String navC5{"button.nav.c5"};
const juce::String navC6{"button.nav.c6"};
const juce::String navC7{"button.nav.c7"};
// The highest number of the row. A ninth button would need a constant and entries in both arrays,
// because no stem is defined for this family as there is for the colour presets.
const juce::String navC8{"button.nav.c8"};
// From here the "button.nav." texts end in words instead of numbers, so code that reads a number
// after "c" has to stop before this one.
const juce::String navInspector{"button.nav.inspector"};
const juce::String navMacro{"button.nav.macro"};
// "button.nav.convolution" also starts with "button.nav.c", as does the crossfeed entry below. A
// filter on that prefix returns ten buttons, the eight numbered ones and these two.
const juce::String navConvolution{"button.nav.convolution"};
const juce::String navCrossfeed{"button.nav.crossfeed"};
// The segment before the name is "nav" here; the panel's own buttons are under
// "button.postDSPEQ.". This one belongs to the navigation family only.
const juce::String navPostDSPEQ{"button.nav.postDSPEQ"};
// Opening the view and working in it are separate families: this is under "nav", whereas
// essentialsAsk to essentialsStereoLRS are under "button.essentials.".
const juce::String navEssentials{"button.nav.essentials"};
// The prompt itself is Control::essentialsPrompt, of the kind "control", so entering a text and
// sending it involve identifiers from two groups.
const juce::String essentialsAsk{"button.essentials.ask"};
// One of several undo targets. productStateUndo ("button.topBar.productStateUndo") and colorUndo
// ("button.color.undo") are others, so the last word alone does not identify it.
const juce::String essentialsUndo{"button.essentials.undo"};
// Name and text disagree: the constant says Relaxed and the text "moodSmooth". Search logs and
// stored scripts for the text. It has no tie by text to Control::essentialsSmooth, which is
// "control.essentials.macroSlider4".
const juce::String essentialsMoodRelaxed{"button.essentials.moodSmooth"};
// The only one of the three mood choices whose name and text use the same word, so it should not
// be taken as the pattern for the two around it.
const juce::String essentialsMoodBalanced{"button.essentials.moodBalanced"};
// The text says "moodAggressive" where the constant says Energetic. Changing the text to fit the
// name would make every outside reference to the old text miss.
const juce::String essentialsMoodEnergetic{"button.essentials.moodAggressive"};
// It starts with "mood" like the three choices above but saves instead of choosing, so a loop over
// "button.essentials.mood" meets four entries and must leave this one out.
const juce::String essentialsMoodSave{"button.essentials.moodSave"};
// The text has "homePreset" where the constant has only Preset. Control::essentialsPreset uses the
// same word in "homePresetStepper".
const juce::String essentialsPresetModern{"button.essentials.homePresetModern"};
// The three stereo entries are separate buttons with the choice in their names, so the choice is
// made by picking the target and not by passing a value.
const juce::String essentialsStereoMS{"button.essentials.stereoMS"};
// LRC and LRS differ in the last letter only, in names and texts alike. A shortened or fuzzy match
// would not keep them apart.
const juce::String essentialsStereoLRC{"button.essentials.stereoLRC"};
const juce::String essentialsStereoLRS{"button.essentials.stereoLRS"};
// Plain reset stands for the bottom bar's button. The group has other resets with their own texts:
// waveformReset, audioReset, adaptReset, adaptAccelReset, resetGlitch and resetCpu.
const juce::String reset{"button.bottomBar.reset"};
const juce::String language{"button.bottomBar.language"};
// This is the button in the bottom bar, while Panel::account is the panel. The buttons within that
// panel have "account" as their middle segment, as accountClose does.
const juce::String account{"button.bottomBar.account"};
// As with account, the bar's button and the panel share a constant name across two namespaces.
// Write Button::color or Panel::color wherever both are visible.
const juce::String color{"button.bottomBar.color"};
const juce::String blackout{"button.bottomBar.blackout"};
// Filed under "bottomBar" although the word sync comes first in the name. The sync panel's closing
// button, syncClose, is under "button.sync.".
const juce::String syncRefresh{"button.bottomBar.syncRefresh"};
const juce::String migrate{"button.bottomBar.migrate"};
const juce::String inbox{"button.bottomBar.inbox"};
// A button by kind in spite of its name, as are presetDualToggle, graphsToggle and dreMathToggle.
// The group decides the kind, so this is not to be looked for in Toggle.
const juce::String bottomMenuToggle{"button.bottomMenu.toggle"};
// Toggle and arrow are two targets under the same menu, so pressing one can't be recorded or
// replayed under the text of the other.
const juce::String bottomMenuArrow{"button.bottomMenu.arrow"};
// Together with bottomMenuToggle this gives a closing target of its own, so a script that must end
// with the menu closed can name the button instead of counting how often it toggled.
const juce::String bottomMenuClose{"button.bottomMenu.close"};
// Another button for audio settings is audioSettings under "button.topBar.". The two have
// different parents, so a search for "audioSettings" at the end of a text finds both.
const juce::String bottomMenuAudioSettings{"button.bottomMenu.audioSettings"};
const juce::String bottomMenuSettings{"button.bottomMenu.settings"};
// The closing button takes the panel's segment as its own middle part, so "panel.settingsGeneral"
// and "button.settingsGeneral.close" can be matched. Other panels, such as the preset settings, do
// not follow this.
const juce::String settingsGeneralClose{"button.settingsGeneral.close"};
const juce::String optimizationDataClose{"button.optimizationData.close"};
// First of the buttons under "button.topBar.", which run to navRail without a break.
const juce::String bypass{"button.topBar.bypass"};
// The name and the text both end in Toggle, yet the first segment is "button". Code that chooses
// its handling by the first segment treats it as something to press and not as a two-state switch.
const juce::String presetDualToggle{"button.topBar.presetDualToggle"};
// Stepping through presets is under "topBar", while the actions on a preset are under
// "button.preset.". A filter on the latter therefore misses previous and next.
const juce::String presetPrevious{"button.topBar.presetPrevious"};
const juce::String presetNext{"button.topBar.presetNext"};
// Copy, undo, redo and the four slots share "productState" as the start of their last segment, so
// "button.topBar.productState" picks out the seven of them.
const juce::String productStateCopy{"button.topBar.productStateCopy"};
const juce::String productStateUndo{"button.topBar.productStateUndo"};
const juce::String productStateRedo{"button.topBar.productStateRedo"};
// The slots carry letters, A to D, in names and texts. They are complete constants, with no stem
// to which a letter could be added.
const juce::String productStateSlotA{"button.topBar.productStateSlotA"};
const juce::String productStateSlotB{"button.topBar.productStateSlotB"};
const juce::String productStateSlotC{"button.topBar.productStateSlotC"};
const juce::String productStateSlotD{"button.topBar.productStateSlotD"};
// Three audio settings views have closing buttons or entries of their own: this one opens nothing
// by its text alone, and nativeAudioSettingsClose and audioPlayerAudioSettingsClose name which
// view they belong to.
const juce::String audioSettings{"button.topBar.audioSettings"};
const juce::String navRail{"button.topBar.navRail"};
// The middle segment "nativeAudioSettings" is the same as in the five native field controls, so
// this button and those fields are found together by it.
const juce::String nativeAudioSettingsClose{"button.nativeAudioSettings.close"};
// It begins the windowButton family, which ends with mobile. Two words differ from the state that
// goes with the popup: "graphsToggle" here and "graphsPopupVisible" there.
const juce::String graphsToggle{"button.windowButton.graphsToggle"};
// The short names from vectorscope to loudness stand for window buttons. Six of them recur with
// the prefix postDSPEQ under "button.postDSPEQ.", so the short name is not enough to say which
// view is meant.
const juce::String vectorscope{"button.windowButton.vectorscope"};
const juce::String polarSample{"button.windowButton.polarSample"};
const juce::String polarLevel{"button.windowButton.polarLevel"};
const juce::String fft{"button.windowButton.fft"};
const juce::String spectrogram{"button.windowButton.spectrogram"};
// The constant has Window added and the text has not: "button.windowButton.waveform". The waveform
// panel's own buttons are the four that begin "button.waveform.".
const juce::String waveformWindow{"button.windowButton.waveform"};
// Metering, like waveformWindow and mobile, has no counterpart among the postDSPEQ buttons, so a
// mapping from one family to the other must allow for entries with no match.
const juce::String metering{"button.windowButton.metering"};
const juce::String loudness{"button.windowButton.loudness"};
const juce::String mobile{"button.windowButton.mobile"};
// The two optimization resets name what they clear in the last segment. Their parent is
// "optimization", not "optimizationData", which has just a closing button in this group.
const juce::String resetGlitch{"button.optimization.resetGlitch"};
const juce::String resetCpu{"button.optimization.resetCpu"};
// A button that starts something, beside reserveChannelMode, which by its name is about a mode.
// The adjustable values of the same segment are the controls reservePulseFreq, reserveZoom and
// reservePan.
const juce::String reserveRun{"button.reserve.run"};
const juce::String reserveChannelMode{"button.reserve.channelMode"};
// Raw input, output and gain reduction are three buttons, each with its own text;
// Toggle::waveformGraph and Toggle::waveformPause hold the segment's switches.
const juce::String waveformInputRaw{"button.waveform.inputRaw"};
const juce::String waveformOutput{"button.waveform.output"};
// GR is written out in the text as "gainReduction", so the short form finds nothing when searched
// for in identifiers.
const juce::String waveformGR{"button.waveform.gainReduction"};
const juce::String waveformReset{"button.waveform.reset"};
// The multiband tabs and the drive reduction tabs come in the same order of four, with the same
// last segments. Only the middle segment, "multiband" or "driveReduction", tells "tabSimple" of
// one from that of the other.
const juce::String multibandTabOnyr{"button.multiband.tabOnyr"};
const juce::String multibandTabSimple{"button.multiband.tabSimple"};
// The text ends in "tabStandard". A text formed from the name, "tabStd", is not in the catalogue.
const juce::String multibandTabStd{"button.multiband.tabStandard"};
const juce::String multibandTabEnhanced{"button.multiband.tabEnhanced"};
// The prefix dre of these five constants stands for the text segment "driveReduction", which is
// also the segment of the panel.
const juce::String dreMathToggle{"button.driveReduction.mathToggle"};
// The panels for this segment are named simple, standard and enhanced, so this tab is the one with
// no panel text to match.
const juce::String dreTabOnyr{"button.driveReduction.tabOnyr"};
const juce::String dreTabSimple{"button.driveReduction.tabSimple"};
const juce::String dreTabStd{"button.driveReduction.tabStandard"};
const juce::String dreTabEnhanced{"button.driveReduction.tabEnhanced"};
// Adding and deleting are under "macroGraph" like the six selectors, so the whole row up to
// macroSelectorB can be taken by one prefix.
const juce::String macroAddParam{"button.macroGraph.addParam"};
const juce::String macroDeleteParam{"button.macroGraph.deleteParam"};
// The numbers start at 1 here, but the macro knobs and bipolar switches start at 0. Code that goes
// from a number here to one there has to settle the shift itself.
const juce::String macroSelector1{"button.macroGraph.selector1"};
const juce::String macroSelector2{"button.macroGraph.selector2"};
const juce::String macroSelector3{"button.macroGraph.selector3"};
const juce::String macroSelector4{"button.macroGraph.selector4"};
// The lettered selectors have the same text up to the last character as the numbered ones,
// "button.macroGraph.selector". Code that reads the rest as a number must expect A and B.
const juce::String macroSelectorA{"button.macroGraph.selectorA"};
const juce::String macroSelectorB{"button.macroGraph.selectorB"};
// The three macroViz buttons go with the panel text "panel.macroVisualization", which spells the
// word in full.
const juce::String macroVizParty{"button.macroViz.party"};
// A power entry of the kind "button". Other entries named Power, such as postDSPEQPower and
// essentialsMacroPower, are in the Toggle group, and audioPower is a button again, so look at the
// group and not at the word.
const juce::String macroVizPower{"button.macroViz.power"};
const juce::String macroVizMode{"button.macroViz.mode"};
// The only button under "macroDesktop". What else has that segment is in Control and Toggle, apart
// from the panel itself.
const juce::String macroApply{"button.macroDesktop.apply"};
// Copy, paste and linear act under "macroCurve", a segment apart from "macroGraph", so the two
// button families stay separate under a prefix test.
const juce::String macroCurveCopy{"button.macroCurve.copy"};
const juce::String macroCurvePaste{"button.macroCurve.paste"};
const juce::String macroCurveLinear{"button.macroCurve.linear"};
// Assign and clear go with two selectors in the Control group, macroPresetSlot and
// macroPresetPreset, which share the segment "macroPreset".
const juce::String macroPresetAssign{"button.macroPreset.assign"};
const juce::String macroPresetClear{"button.macroPreset.clear"};
// Start of the "button.preset." family, which runs to presetCategoryPrefix. presetPrevious and
// presetNext stand apart under the top bar.
const juce::String presetClose{"button.preset.close"};
const juce::String presetOpen{"button.preset.open"};
// Save and resave are two targets, and "button.preset.save" is not a prefix of
// "button.preset.resave". An endsWith test on "save" would match both.
const juce::String presetSave{"button.preset.save"};
const juce::String presetLoad{"button.preset.load"};
// Differs from presetSave by the text "resave", so a script can state which of the two ways of
// storing it means.
const juce::String presetResave{"button.preset.resave"};
const juce::String presetDelete{"button.preset.delete"};
const juce::String presetToOnyr{"button.preset.toOnyr"};
// The three type filters share "type" at the start of their last segment. They are finished
// identifiers, unlike the categories, whose last part is added later.
const juce::String presetTypeAll{"button.preset.typeAll"};
const juce::String presetTypeFactory{"button.preset.typeFactory"};
const juce::String presetTypeUser{"button.preset.typeUser"};
// Panel::presetSettings bears the same name. This button's text splits the words,
// "button.preset.settings", while the panel's joins them.
const juce::String presetSettings{"button.preset.settings"};
// It begins with the text of presetSettings above, so a prefix test on "button.preset.settings"
// finds the button that opens and the one that closes.
const juce::String presetSettingsClose{"button.preset.settingsClose"};
// A category text of "abc" gives "button.preset.category.abc". The dot is already in the stem, so
// adding another would produce an empty segment. As an entry in allIds the bare stem matches no
// finished identifier by equality; test with startsWith.
const juce::String presetCategoryPrefix{"button.preset.category."};
// Close to Control::libraryTab, which is a finished text, "control.library.tab", with no dot at
// the end. This stem needs a tab's text behind it: "abc" gives "button.library.tab.abc".
const juce::String libraryTabPrefix{"button.library.tab."};
// This closes what goes with "library", whereas libraryClose below is "button.audioLibrary.close".
// The names are nearly alike and the targets are not the same.
const juce::String libraryPanelClose{"button.library.close"};
// First of the post-DSP equalizer's buttons. The importing, clearing, topology, phase and spacing
// entries are followed by six graph views and the layout button.
const juce::String postDSPEQImportCsv{"button.postDSPEQ.importCsv"};
const juce::String postDSPEQClear{"button.postDSPEQ.clear"};
const juce::String postDSPEQTopology{"button.postDSPEQ.topology"};
// A choice of phase as a button; the size of the same filter is a control,
// Control::postDSPEQFirSize. Settings of one filter are thus spread over two groups.
const juce::String postDSPEQFirPhase{"button.postDSPEQ.firPhase"};
// The convolution side has a similar setting with another word and another kind:
// Toggle::sosFreqSpacing, "toggle.convolution.sosFreqSpacing".
const juce::String postDSPEQSosSpacing{"button.postDSPEQ.sosSpacing"};
// From here to postDSPEQLoudness the last segments equal those of the window buttons, for example
// "vectorscope" in both. Compare the whole text, or the middle segment with it, to know the view.
const juce::String postDSPEQVectorscope{"button.postDSPEQ.vectorscope"};
const juce::String postDSPEQPolarSample{"button.postDSPEQ.polarSample"};
const juce::String postDSPEQPolarLevel{"button.postDSPEQ.polarLevel"};
const juce::String postDSPEQFft{"button.postDSPEQ.fft"};
const juce::String postDSPEQSpectrogram{"button.postDSPEQ.spectrogram"};
const juce::String postDSPEQLoudness{"button.postDSPEQ.loudness"};
// Not one of the graph views before it. The similarly named Control::graphLayoutNewInstance is a
// control with the text "control.graphLayoutNewInstance", without the segment "postDSPEQ".
const juce::String postDSPEQGraphLayout{"button.postDSPEQ.graphLayout"};
// The eight tabs share "button.tab." and end in one word each. They are complete texts; the stem
// libraryTabPrefix concerns other tabs.
const juce::String tabHearing{"button.tab.hearing"};
const juce::String tabAI{"button.tab.ai"};
const juce::String tabOnboard{"button.tab.onboard"};
// Three buttons concern sync and each has a different parent: this under "tab", syncRefresh under
// "bottomBar" and syncClose under "sync".
const juce::String tabSync{"button.tab.sync"};
const juce::String tabPlayer{"button.tab.player"};
const juce::String tabDevice{"button.tab.device"};
// The tab keeps the usual form "button.tab.learn" although the learn panel and its buttons begin
// with "learn.". A filter on "learn." therefore returns the panel and its contents but not the tab
// that leads there.
const juce::String tabLearn{"button.tab.learn"};
const juce::String tabManual{"button.tab.manual"};
// A single entry under "button.sync.", next to the tabs in the list but not one of them.
const juce::String syncClose{"button.sync.close"};
// These eleven texts, down to learnCardSecondary, begin with "learn." and not with "button.". They
// are nevertheless entries of the Button group, so take the kind from the array a text was found
// in and not from its first segment.
const juce::String learnDismiss{"learn.dismiss"};
// Play is under "learn."; the audio player's own is audioPlayPause, a single target for both play
// and pause. The two use different ideas of a button and can't share handling by name.
const juce::String learnPlay{"learn.play"};
const juce::String learnDelete{"learn.delete"};
// A setting by its name, yet listed with the buttons. Because its text lacks a kind, only its
// membership in Button::allIds shows how it is classed.
const juce::String learnPlaybackSpeed{"learn.playbackSpeed"};
// The learn tabs have no dot between the word and Tab, so they fall outside "button.tab." as well
// as any test for a segment "tab".
const juce::String learnWalkthroughsTab{"learn.walkthroughsTab"};
const juce::String learnTutorialsTab{"learn.tutorialsTab"};
// Pause, back and stop share "speech" at the start of their last segment; learnPlay is not in that
// row, so a prefix of "learn.speech" gives three entries.
const juce::String learnSpeechPause{"learn.speechPause"};
const juce::String learnSpeechBack{"learn.speechBack"};
const juce::String learnSpeechStop{"learn.speechStop"};
// Primary and secondary name the place on the card and not what the button does. The player
// library has the same pair in libraryPrimary and librarySecondary, under another parent.
const juce::String learnCardPrimary{"learn.cardPrimary"};
const juce::String learnCardSecondary{"learn.cardSecondary"};
// The constants from here to audioSearchNav say "audio" where the texts say "audioPlayer". Panel
// constants for the same segment use the full word, for example audioPlayerTopBar.
const juce::String audioPlayPause{"button.audioPlayer.playPause"};
// The text is shortened too, "prev", whereas the top bar's preset button uses the full
// "presetPrevious". Neither spelling can be inferred from the other.
const juce::String audioPrev{"button.audioPlayer.prev"};
const juce::String audioNext{"button.audioPlayer.next"};
const juce::String audioRepeat{"button.audioPlayer.repeat"};
// Several buttons have to do with the queue: this one, playlistAddAllToQueue, historyAddToQueue,
// historyClearQueue, historyQueueTab and libraryQueue. Their parents differ, so the word queue is
// no key.
const juce::String audioQueue{"button.audioPlayer.queue"};
// The ending Btn is in the name only; the text stops at "audioDevices". The drawer of that word is
// Panel::audioDevicesDrawer.
const juce::String audioDevicesBtn{"button.audioPlayer.audioDevices"};
// A button called volume beside a control that holds the value, Control::audioPlayerOutputVolume.
// To set a level, the control is the target with "control" in front.
const juce::String audioVolumeBtn{"button.audioPlayer.volume"};
// The last segment is "audioSettingsClose", joined like the player's other settings texts. The
// native view puts a dot there: "button.nativeAudioSettings.close".
const juce::String audioPlayerAudioSettingsClose{"button.audioPlayer.audioSettingsClose"};
const juce::String audioPower{"button.audioPlayer.power"};
// One of the player's own; the bottom bar's is the constant simply called reset. The ending
// "reset" is common to both texts.
const juce::String audioReset{"button.audioPlayer.reset"};
const juce::String audioDismiss{"button.audioPlayer.dismiss"};
// Easily mistaken for audioNavHome two lines down: the same words in another order. This one is
// "button.audioPlayer.homeNav" and the other "button.audioNav.home".
const juce::String audioHomeNav{"button.audioPlayer.homeNav"};
const juce::String audioSearchNav{"button.audioPlayer.searchNav"};
// Start of the "button.audioNav." row of six, home to playlists. Search has no entry in this row,
// only audioSearchNav under "audioPlayer".
const juce::String audioNavHome{"button.audioNav.home"};
const juce::String audioNavAlbums{"button.audioNav.albums"};
const juce::String audioNavArtists{"button.audioNav.artists"};
const juce::String audioNavTracks{"button.audioNav.tracks"};
// Folders have a navigation button but no panel text of their own in the Panel group, where the
// player's views are named library, playlist, history, home and search.
const juce::String audioNavFolders{"button.audioNav.folders"};
const juce::String audioNavPlaylists{"button.audioNav.playlists"};
// The eight playlist buttons use the segment "audioPlaylist", in the singular. The navigation
// entry above ends in "playlists", so the plural marks the list of lists.
const juce::String playlistAdd{"button.audioPlaylist.add"};
// An ending "save" occurs with presets, moods and colours too. For a playlist the whole text
// "button.audioPlaylist.save" is needed to avoid a match with those.
const juce::String playlistSave{"button.audioPlaylist.save"};
// Clear and delete are distinct targets for playlists, so a script that means to keep the list but
// empty it must not use playlistDelete by mistake.
const juce::String playlistClear{"button.audioPlaylist.clear"};
const juce::String playlistPlay{"button.audioPlaylist.play"};
const juce::String playlistShuffle{"button.audioPlaylist.shuffle"};
// The name says All, unlike historyAddToQueue and libraryQueue. The three texts differ in the last
// segment as well as in the parent.
const juce::String playlistAddAllToQueue{"button.audioPlaylist.addAllToQueue"};
const juce::String playlistEdit{"button.audioPlaylist.edit"};
const juce::String playlistDelete{"button.audioPlaylist.delete"};
// The history family covers two tabs, so its actions name their object: historyClearHistory and
// historyClearQueue are both in it and clear different things by name.
const juce::String historyAddToQueue{"button.audioHistory.addToQueue"};
const juce::String historyAddToPlaylist{"button.audioHistory.addToPlaylist"};
// The word appears twice in the constant because the first is the family and the second the
// object; the text has it as "button.audioHistory.clearHistory".
const juce::String historyClearHistory{"button.audioHistory.clearHistory"};
const juce::String historyClearQueue{"button.audioHistory.clearQueue"};
const juce::String historyClose{"button.audioHistory.close"};
// Tabs of the history panel carry their own middle segment, so neither this nor historyHistoryTab
// is found under "button.tab.".
const juce::String historyQueueTab{"button.audioHistory.queueTab"};
const juce::String historyHistoryTab{"button.audioHistory.historyTab"};
// The closing button of the player's library. For the other library the constant is
// libraryPanelClose, with "library" instead of "audioLibrary" in its text.
const juce::String libraryClose{"button.audioLibrary.close"};
// Primary and secondary are positions, so the texts stay the same whatever the two buttons are
// labelled; a test that expects a certain label can't rely on the identifier for it.
const juce::String libraryPrimary{"button.audioLibrary.primary"};
const juce::String librarySecondary{"button.audioLibrary.secondary"};
const juce::String libraryQueue{"button.audioLibrary.queue"};
// Back within the library. learnSpeechBack ends in the same word with a capital letter, and a
// comparison that ignores case by its ending would find both.
const juce::String libraryBack{"button.audioLibrary.back"};
// Left and right are complete identifiers, one for each channel, so there is no channel number to
// append.
const juce::String filterGraphLeftChannel{"button.filterGraph.leftChannel"};
const juce::String filterGraphRightChannel{"button.filterGraph.rightChannel"};
// The prefix ht and the digit are handled differently in the text: it says "profile0Browse",
// without "ht". The controls htSubProfile0 and htSubProfile1 keep "ht" in theirs.
const juce::String htProfile0Browse{"button.convolution.profile0Browse"};
// adaptReset is the general one. The next entry names its object, the acceleration history, in the
// text only: its constant shortens it to Accel.
const juce::String adaptReset{"button.adaptGain.reset"};
const juce::String adaptAccelReset{"button.adaptGain.accelHistoryReset"};
// Five buttons inside the account panel, from here to accountDeleteAccount. The button in the
// bottom bar that carries the same word is Button::account.
const juce::String accountClose{"button.account.close"};
const juce::String accountSignOut{"button.account.signOut"};
// Login has a small i in both name and text, while signing out is written as two words, "signOut".
// The pair is not formed alike, so neither text should be derived from the other.
const juce::String accountLogin{"button.account.login"};
const juce::String accountCheckForUpdates{"button.account.checkForUpdates"};
// The word account is in the text twice, as the parent and in the action:
// "button.account.deleteAccount". Leaving out the second gives a text that doesn't exist here.
const juce::String accountDeleteAccount{"button.account.deleteAccount"};
const juce::String colorClose{"button.color.close"};
// Undo, save and done are separate from close, so the panel can be left by two different targets,
// colorDone and colorClose.
const juce::String colorUndo{"button.color.undo"};
const juce::String colorSave{"button.color.save"};
const juce::String colorDone{"button.color.done"};
// A number goes straight after the stem, with no dot: preset 1 is "button.color.factoryPreset1".
// Preset 10 begins with that same text, so finished identifiers need an equality test; cut off the
// stem and read the number to get the preset.
const juce::String colorFactoryPresetPrefix{"button.color.factoryPreset"};
// Numbered like the factory presets, so the first slot is "button.color.userSlot1" and never
// "userSlot0". A loop over an array counted from 0 has to add 1 before it appends the number.
const juce::String colorUserSlotPrefix{"button.color.userSlot"};
// The last button, index 205 in this group's array and 299 in everyId. Its text keeps the
// browser's name in one segment with Close, in contrast to the panel's dotted
// "panel.convolution.profileBrowser".
const juce::String convolutionProfileBrowserClose{"button.convolution.profileBrowserClose"};

// Among the entries are four stems, presetCategoryPrefix, libraryTabPrefix,
// colorFactoryPresetPrefix and colorUserSlotPrefix. Code that looks up a target for each entry
// must skip them or expect no answer, and code that checks a finished text against this list must
// also try them as prefixes. An entry's index plus 94 is its index in everyId.
constexpr std::array<const juce::String*, 206> allIds{&plusWidth,
                                                      &minusWidth,
                                                      &globalNav,
                                                      &pass2Nav,
                                                      &autoNav,
                                                      &safetyNav,
                                                      &navC1,
                                                      &navC2,
                                                      &navC3,
                                                      &navC4,
                                                      &navC5,
                                                      &navC6,
                                                      &navC7,
                                                      &navC8,
                                                      &navInspector,
                                                      &navMacro,
                                                      &navConvolution,
                                                      &navCrossfeed,
                                                      &navPostDSPEQ,
                                                      &navEssentials,
                                                      &essentialsAsk,
                                                      &essentialsUndo,
                                                      &essentialsMoodRelaxed,
                                                      &essentialsMoodBalanced,
                                                      &essentialsMoodEnergetic,
                                                      &essentialsMoodSave,
                                                      &essentialsPresetModern,
                                                      &essentialsStereoMS,
                                                      &essentialsStereoLRC,
                                                      &essentialsStereoLRS,
                                                      &reset,
                                                      &language,
                                                      &account,
                                                      &color,
                                                      &blackout,
                                                      &syncRefresh,
                                                      &migrate,
                                                      &inbox,
                                                      &bottomMenuToggle,
                                                      &bottomMenuArrow,
                                                      &bottomMenuClose,
                                                      &bottomMenuAudioSettings,
                                                      &bottomMenuSettings,
                                                      &settingsGeneralClose,
                                                      &optimizationDataClose,
                                                      &bypass,
                                                      &presetDualToggle,
                                                      &presetPrevious,
                                                      &presetNext,
                                                      &productStateCopy,
                                                      &productStateUndo,
                                                      &productStateRedo,
                                                      &productStateSlotA,
                                                      &productStateSlotB,
                                                      &productStateSlotC,
                                                      &productStateSlotD,
                                                      &audioSettings,
                                                      &navRail,
                                                      &nativeAudioSettingsClose,
                                                      &graphsToggle,
                                                      &vectorscope,
                                                      &polarSample,
                                                      &polarLevel,
                                                      &fft,
                                                      &spectrogram,
                                                      &waveformWindow,
                                                      &metering,
                                                      &loudness,
                                                      &mobile,
                                                      &resetGlitch,
                                                      &resetCpu,
                                                      &reserveRun,
                                                      &reserveChannelMode,
                                                      &waveformInputRaw,
                                                      &waveformOutput,
                                                      &waveformGR,
                                                      &waveformReset,
                                                      &multibandTabOnyr,
                                                      &multibandTabSimple,
                                                      &multibandTabStd,
                                                      &multibandTabEnhanced,
                                                      &dreMathToggle,
                                                      &dreTabOnyr,
                                                      &dreTabSimple,
                                                      &dreTabStd,
                                                      &dreTabEnhanced,
                                                      &macroAddParam,
                                                      &macroDeleteParam,
                                                      &macroSelector1,
                                                      &macroSelector2,
                                                      &macroSelector3,
                                                      &macroSelector4,
                                                      &macroSelectorA,
                                                      &macroSelectorB,
                                                      &macroVizParty,
                                                      &macroVizPower,
                                                      &macroVizMode,
                                                      &macroApply,
                                                      &macroCurveCopy,
                                                      &macroCurvePaste,
                                                      &macroCurveLinear,
                                                      &macroPresetAssign,
                                                      &macroPresetClear,
                                                      &presetClose,
                                                      &presetOpen,
                                                      &presetSave,
                                                      &presetLoad,
                                                      &presetResave,
                                                      &presetDelete,
                                                      &presetToOnyr,
                                                      &presetTypeAll,
                                                      &presetTypeFactory,
                                                      &presetTypeUser,
                                                      &presetSettings,
                                                      &presetSettingsClose,
                                                      &presetCategoryPrefix,
                                                      &libraryTabPrefix,
                                                      &libraryPanelClose,
                                                      &postDSPEQImportCsv,
                                                      &postDSPEQClear,
                                                      &postDSPEQTopology,
                                                      &postDSPEQFirPhase,
                                                      &postDSPEQSosSpacing,
                                                      &postDSPEQVectorscope,
                                                      &postDSPEQPolarSample,
                                                      &postDSPEQPolarLevel,
                                                      &postDSPEQFft,
                                                      &postDSPEQSpectrogram,
                                                      &postDSPEQLoudness,
                                                      &postDSPEQGraphLayout,
                                                      &tabHearing,
                                                      &tabAI,
                                                      &tabOnboard,
                                                      &tabSync,
                                                      &tabPlayer,
                                                      &tabDevice,
                                                      &tabLearn,
                                                      &tabManual,
                                                      &syncClose,
                                                      &learnDismiss,
                                                      &learnPlay,
                                                      &learnDelete,
                                                      &learnPlaybackSpeed,
                                                      &learnWalkthroughsTab,
                                                      &learnTutorialsTab,
                                                      &learnSpeechPause,
                                                      &learnSpeechBack,
                                                      &learnSpeechStop,
                                                      &learnCardPrimary,
                                                      &learnCardSecondary,
                                                      &audioPlayPause,
                                                      &audioPrev,
                                                      &audioNext,
                                                      &audioRepeat,
                                                      &audioQueue,
                                                      &audioDevicesBtn,
                                                      &audioVolumeBtn,
                                                      &audioPlayerAudioSettingsClose,
                                                      &audioPower,
                                                      &audioReset,
                                                      &audioDismiss,
                                                      &audioHomeNav,
                                                      &audioSearchNav,
                                                      &audioNavHome,
                                                      &audioNavAlbums,
                                                      &audioNavArtists,
                                                      &audioNavTracks,
                                                      &audioNavFolders,
                                                      &audioNavPlaylists,
                                                      &playlistAdd,
                                                      &playlistSave,
                                                      &playlistClear,
                                                      &playlistPlay,
                                                      &playlistShuffle,
                                                      &playlistAddAllToQueue,
                                                      &playlistEdit,
                                                      &playlistDelete,
                                                      &historyAddToQueue,
                                                      &historyAddToPlaylist,
                                                      &historyClearHistory,
                                                      &historyClearQueue,
                                                      &historyClose,
                                                      &historyQueueTab,
                                                      &historyHistoryTab,
                                                      &libraryClose,
                                                      &libraryPrimary,
                                                      &librarySecondary,
                                                      &libraryQueue,
                                                      &libraryBack,
                                                      &filterGraphLeftChannel,
                                                      &filterGraphRightChannel,
                                                      &htProfile0Browse,
                                                      &adaptReset,
                                                      &adaptAccelReset,
                                                      &accountClose,
                                                      &accountSignOut,
                                                      &accountLogin,
                                                      &accountCheckForUpdates,
                                                      &accountDeleteAccount,
                                                      &colorClose,
                                                      &colorUndo,
                                                      &colorSave,
                                                      &colorDone,
                                                      &colorFactoryPresetPrefix,
                                                      &colorUserSlotPrefix,
                                                      &convolutionProfileBrowserClose};
} // namespace LegacyDemoTargetIds::Button

namespace LegacyDemoTargetIds::Control
{
// The finished text of one control. Button::libraryTabPrefix looks alike but begins with "button"
// and ends with a dot. This is entry 0 here and entry 300 in everyId, after 94 panels and 206
// buttons.
const juce::String libraryTab{"control.library.tab"};
// The word global is a segment of its own in the five texts down to globalDrive. The column that
// goes with it is "panel.control.globalColumn", where the word is part of a longer segment.
const juce::String globalInputGain{"control.global.inputGain"};
const juce::String globalOutputGain{"control.global.outputGain"};
// Four more thresholds are in the group, three for pass 2 and adaptPeakThreshold. Only the full
// text or the constant says which one is meant.
const juce::String globalThreshold{"control.global.threshold"};
const juce::String globalChannelLink{"control.global.channelLink"};
// Not the same as essentialsDrive ("control.essentials.macroSlider1") or adaptMaxDrive. The word
// drive in a constant's name does not lead to one common control.
const juce::String globalDrive{"control.global.drive"};
// This and the next three have only two segments. Code that splits at dots and takes the third
// part as the control's name must allow for its absence.
const juce::String factoryDriveMode{"control.factoryDriveMode"};
// The words mood and macro appear here without a parent segment, so a search for the essentials
// family by "control.essentials." leaves this control out.
const juce::String moodMacroOverride{"control.moodMacroOverride"};
// Outside "control.crossfeed." although the word begins the text: "control.crossfeedSimplePin" has
// no dot after it. Gathering the crossfeed controls by the prefix with the dot does not include
// it.
const juce::String crossfeedSimplePin{"control.crossfeedSimplePin"};
// Again a control with no parent segment. Button::postDSPEQGraphLayout has a similar name but
// belongs to the "postDSPEQ" family.
const juce::String graphLayoutNewInstance{"control.graphLayoutNewInstance"};
// The pass 1 row has attack, release and type. Pass 2 has the same three and then thresholds, so a
// loop over both passes can only use the first three for each.
const juce::String pass1Attack{"control.pass1.attack"};
const juce::String pass1Release{"control.pass1.release"};
const juce::String pass1Type{"control.pass1.type"};
// The digit is part of the segment: "pass2", with no dot before it. Replacing "pass1" by "pass2"
// gives the right text for attack, release and type.
const juce::String pass2Attack{"control.pass2.attack"};
const juce::String pass2Release{"control.pass2.release"};
const juce::String pass2Type{"control.pass2.type"};
// The thresholds have four segments, with the limiter type in the third place:
// "control.pass2.onyr.threshold". They are the group's deepest texts, so code that expects three
// segments at most would cut off the last word.
const juce::String pass2OnyrThreshold{"control.pass2.onyr.threshold"};
// The type is spelled "standard" here in name and text alike, unlike the tab constants that
// shorten it to Std.
const juce::String pass2StandardThreshold{"control.pass2.standard.threshold"};
// No threshold has "simple" in the third place, although the multiband and drive reduction tabs
// have such a variant. A text made from a tab's variant name may therefore match no threshold.
const juce::String pass2EnhancedThreshold{"control.pass2.enhanced.threshold"};
// The two multiband values are under "control.multiband."; the switch is Toggle::multiband and has
// "control" as its second segment, "toggle.control.multiband".
const juce::String multibandToneBalance{"control.multiband.toneBalance"};
const juce::String multibandFreqResponse{"control.multiband.freqResponse"};
// Maximum comes before minimum in the list, so the order of two neighbouring entries is no guide
// to which bound is which.
const juce::String autoMaxGain{"control.auto.maxGain"};
const juce::String autoMinGain{"control.auto.minGain"};
// The text is a prefix of autoPeakSmootherMvp2's. The same holds for the RMS smoother and the
// limiter release, so a startsWith test would let the Mvp2 variant answer for the plain one.
const juce::String autoPeakSmoother{"control.auto.peakSmoother"};
const juce::String autoRmsSmoother{"control.auto.rmsSmoother"};
// cfLimiterRelease ends in the same segment, as do the two smoothers there. "control.auto." and
// "control.crossfeed." are what separates the two sets.
const juce::String autoLimiterRelease{"control.auto.limiterRelease"};
const juce::String autoCrestComp{"control.auto.crestComp"};
// A block size of the "auto" family. Audio buffer sizes are different controls,
// audioPlayerAudioSettingsBufferSize and nativeAudioSettingsBufferSize.
const juce::String autoBlockSize{"control.auto.blockSize"};
const juce::String autoOverlap{"control.auto.overlap"};
// The three Mvp2 entries stand under the same parent as the plain ones, "control.auto.", although
// the panels are two: autoColumn and autoColumnMvp2. The column can't be told from the middle
// segment.
const juce::String autoPeakSmootherMvp2{"control.auto.peakSmootherMvp2"};
const juce::String autoRmsSmootherMvp2{"control.auto.rmsSmootherMvp2"};
const juce::String autoLimiterReleaseMvp2{"control.auto.limiterReleaseMvp2"};
// From here to autoExploitAmount the names have no Mvp2 ending and no plain counterpart, so
// nothing in their texts ties them to one column or the other.
const juce::String autoRefMode{"control.auto.refMode"};
const juce::String autoDeadband{"control.auto.deadband"};
// The ending Ms is kept in the text, as in autoLookaheadMs, and gives the unit by name. Other
// times in the group, such as autoLimiterRelease, have no unit in theirs.
const juce::String autoHoldMs{"control.auto.holdMs"};
const juce::String autoLookaheadMs{"control.auto.lookaheadMs"};
// Bias and compensation of the crest are two controls, autoCrestBias and autoCrestComp, and their
// texts share "control.auto.crest".
const juce::String autoCrestBias{"control.auto.crestBias"};
const juce::String autoExploitAmount{"control.auto.exploitAmount"};
// The constant has no auto in front, but the text files it under "control.auto.". Whoever collects
// the safety controls by "control.safety." gets attack and release and not this one.
const juce::String softSafetyType{"control.auto.softSafetyType"};
// Pass 1, pass 2 and safety each have an attack and a release, so those last segments occur three
// times in the group and mean nothing without the middle one.
const juce::String safetyAttack{"control.safety.attack"};
const juce::String safetyRelease{"control.safety.release"};
// Under "bottomBar" together with that bar's buttons. It is a control by kind, so a filter on
// "button.bottomBar." doesn't show it.
const juce::String editorMode{"control.bottomBar.editorMode"};
// The first of the essentials controls, which go on to essentialsTogglesOpen. They mix values,
// cards to open and two switches, so the prefix "control.essentials." doesn't yield one sort of
// target.
const juce::String essentialsPrompt{"control.essentials.prompt"};
// The text is "macroSlider1", with a number in place of the meaning. The numbers in this family
// are Drive 1, Correction 2, Intensity 3 and Smooth 4; only the constants say what each slider is
// for.
const juce::String essentialsDrive{"control.essentials.macroSlider1"};
// Slider 2 by its text. Swapping this with essentialsDrive would still compile and still find a
// slider, just the wrong one, so use the constants and not the numbers.
const juce::String essentialsCorrection{"control.essentials.macroSlider2"};
// The stepper through the presets; the button for a single one is Button::essentialsPresetModern.
// Both texts contain "homePreset" but differ in kind.
const juce::String essentialsPreset{"control.essentials.homePresetStepper"};
// The entries that end in Open have the value's plain word in the text, as "driveOpen" does, while
// the values themselves are numbered "macroSlider". Adding "Open" to a slider's text therefore
// gives no valid identifier.
const juce::String essentialsMoodsOpen{"control.essentials.moodsOpen"};
const juce::String essentialsDriveOpen{"control.essentials.driveOpen"};
// It goes with essentialsCorrection by name only: "correctionOpen" against "macroSlider2".
const juce::String essentialsCorrectionOpen{"control.essentials.correctionOpen"};
const juce::String essentialsPresetOpen{"control.essentials.presetOpen"};
// Opening the advanced part is a control here, while what opens is a panel,
// Panel::essentialsAdvanced. The three entries inside it have "advanced" in their texts as well,
// as in "advancedSmoothOpen".
const juce::String essentialsAdvancedOpen{"control.essentials.advancedOpen"};
// Slider 4 stands before slider 3 in this list. A reader who counts the definitions, or a loop
// that numbers them as it goes, would give Smooth and Intensity each other's numbers.
const juce::String essentialsSmooth{"control.essentials.macroSlider4"};
// Slider 3, the one that comes last in the list but third by its text. The entry to open it is
// essentialsIntensityOpen.
const juce::String essentialsIntensity{"control.essentials.macroSlider3"};
// The card that holds the toggles by name, distinct from the toggles macroToggle1 and macroToggle2
// that follow and from essentialsTogglesOpen.
const juce::String essentialsAdvancedToggleCard{"control.essentials.macroToggleCard"};
// A control by its group and first segment although the text says "macroToggle1".
// Toggle::macroDesktopToggle1 ends in the same word, so the last segment alone points to two
// targets.
const juce::String essentialsMsWidth{"control.essentials.macroToggle1"};
// Second of the pair: the constant names the effect and the text only the number. The counterpart
// on the macro desktop is "toggle.macroDesktop.macroToggle2", in another group.
const juce::String essentialsLoud{"control.essentials.macroToggle2"};
// Constant and text differ by a word: the name leaves out "advanced" and the text has it,
// "advancedSmoothOpen". The same goes for the two entries after it.
const juce::String essentialsSmoothOpen{"control.essentials.advancedSmoothOpen"};
const juce::String essentialsIntensityOpen{"control.essentials.advancedIntensityOpen"};
const juce::String essentialsTogglesOpen{"control.essentials.advancedTogglesOpen"};
// The knobs count from 0 to 3, like the bipolar switches in the Toggle group, so knob 0 and
// bipolar0 bear the same number. The macro graph's selector buttons begin at 1.
const juce::String macroDesktopKnob0{"control.macroDesktop.macroKnob0"};
const juce::String macroDesktopKnob1{"control.macroDesktop.macroKnob1"};
const juce::String macroDesktopKnob2{"control.macroDesktop.macroKnob2"};
// The last knob is number 3 of four. A text with the number 4 is in use for selectors but not for
// knobs.
const juce::String macroDesktopKnob3{"control.macroDesktop.macroKnob3"};
// The constant says Slot and the text "slotSelector"; next to it "presetSelector" stands for
// macroPresetPreset. The buttons to assign and clear are under "button.macroPreset.".
const juce::String macroPresetSlot{"control.macroPreset.slotSelector"};
const juce::String macroPresetPreset{"control.macroPreset.presetSelector"};
// One control in the top bar, with a finished text. The category buttons of the preset panel are
// made from Button::presetCategoryPrefix and are a different family.
const juce::String presetCategory{"control.topBar.presetCategory"};
// Three output volumes exist, one each for the audio player, the audio devices and the native
// settings. They end alike in "outputVolume", so the middle segment says in which view the slider
// is.
const juce::String audioPlayerOutputVolume{"control.audioPlayer.outputVolume"};
const juce::String audioDevicesOutputVolume{"control.audioDevices.outputVolume"};
const juce::String nativeAudioSettingsOutputVolume{"control.nativeAudioSettings.outputVolume"};
// The player's five settings fields join "audioSettings" to the field:
// "control.audioPlayer.audioSettingsMuteInput". The native five have a dot instead and a small
// first letter, "control.nativeAudioSettings.muteInput", so one pattern can't build both sets.
const juce::String audioPlayerAudioSettingsMuteInput{"control.audioPlayer.audioSettingsMuteInput"};
// Output is listed before input in both sets, which lets the two runs of five be walked side by
// side in this order: mute, output, input, rate, buffer.
const juce::String audioPlayerAudioSettingsOutputDevice{"control.audioPlayer.audioSettingsOutputDevice"};
const juce::String audioPlayerAudioSettingsInputDevice{"control.audioPlayer.audioSettingsInputDevice"};
// The rate has a field in each view. Finding only one of the two texts on the screen is no sign of
// a missing target where just one view is open.
const juce::String audioPlayerAudioSettingsSampleRate{"control.audioPlayer.audioSettingsSampleRate"};
const juce::String audioPlayerAudioSettingsBufferSize{"control.audioPlayer.audioSettingsBufferSize"};
// Five native fields start here at the same distance of five entries from the player's, as long as
// neither run gets a new field without the other.
const juce::String nativeAudioSettingsMuteInput{"control.nativeAudioSettings.muteInput"};
const juce::String nativeAudioSettingsOutputDevice{"control.nativeAudioSettings.outputDevice"};
const juce::String nativeAudioSettingsInputDevice{"control.nativeAudioSettings.inputDevice"};
const juce::String nativeAudioSettingsSampleRate{"control.nativeAudioSettings.sampleRate"};
// Buffer size is the last of the native fields. The output volume of the same view is not next to
// them but before the player's fields, with the other volumes.
const juce::String nativeAudioSettingsBufferSize{"control.nativeAudioSettings.bufferSize"};
// The adjustable values of "reserve" follow the buttons reserveRun and reserveChannelMode in the
// Button group; Toggle::reserveAutoView completes the segment.
const juce::String reservePulseFreq{"control.reserve.pulseFreq"};
const juce::String reserveZoom{"control.reserve.zoom"};
const juce::String reservePan{"control.reserve.pan"};
// The only control under "waveform". The panel's remaining parts are buttons and toggles, so the
// prefix "control.waveform." finds a single entry.
const juce::String waveformYAxisRange{"control.waveform.yAxisRange"};
// There are two background styles: this one under "optimization" and colorBackgroundStyle under
// "color". The bare name belongs to this one, so check the text before using it for the colour
// panel.
const juce::String backgroundStyle{"control.optimization.backgroundStyle"};
// The post-DSP equalizer's own gain. Input, output, maximum and minimum gain are other controls
// under "global" and "auto".
const juce::String postDSPEQGain{"control.postDSPEQ.gain"};
const juce::String postDSPEQWetDry{"control.postDSPEQ.wetDry"};
// The convolution's filter size has the same last segment, "firSize", under the constant
// mbeFirSize. Here the prefix of the constant is that of the text.
const juce::String postDSPEQFirSize{"control.postDSPEQ.firSize"};
// Shares its last segment with sosOversample just below, whose text is
// "control.convolution.sosOversample". The bare name is the convolution's and the prefixed one the
// equalizer's.
const juce::String postDSPEQSosOversample{"control.postDSPEQ.sosOversample"};
// Data of the graph as a control; the panel around the graph is Panel::postDSPEQGraphHost.
// State::postDSPEQCurveBlob is the state entry with a related name.
const juce::String postDSPEQGraphData{"control.postDSPEQ.graphData"};
const juce::String sosOversample{"control.convolution.sosOversample"};
// The last segment is just "data", not "graphData" as for the post-DSP equalizer, because
// "filterGraph" is already the middle one.
const juce::String filterGraphData{"control.filterGraph.data"};
// The row from here to cfTargetLevel is thirteen controls, all under "control.crossfeed.". The
// crossfeed switches begin with cf as well but are in the Toggle group.
const juce::String cfFeedback{"control.crossfeed.feedback"};
// Wet and dry have one control between them. The equalizer has its own under
// "control.postDSPEQ.wetDry", so the ending occurs twice.
const juce::String cfWetDry{"control.crossfeed.wetDry"};
const juce::String cfBoost{"control.crossfeed.boost"};
const juce::String cfCutoff{"control.crossfeed.cutoff"};
const juce::String cfFocus{"control.crossfeed.focus"};
const juce::String cfWidth{"control.crossfeed.width"};
const juce::String cfHighShelf{"control.crossfeed.highShelf"};
// The three dynamics names peakSmoother, rmsSmoother and limiterRelease are repeated from the
// "auto" family with a different parent. A value copied by the last segment alone could land in
// the wrong one.
const juce::String cfPeakSmoother{"control.crossfeed.peakSmoother"};
const juce::String cfRmsSmoother{"control.crossfeed.rmsSmoother"};
const juce::String cfLimiterRelease{"control.crossfeed.limiterRelease"};
// Plain "input" and "output" as last segments. Compare "inputGain" and "outputGain" of the global
// family, which are longer and not interchangeable with these.
const juce::String cfInput{"control.crossfeed.input"};
const juce::String cfOutput{"control.crossfeed.output"};
// The end of the crossfeed row. The following entries have "convolution" as their middle segment,
// whatever the prefix of their constants.
const juce::String cfTargetLevel{"control.crossfeed.targetLevel"};
// The prefix ht stays in the text for this and the two sub-profiles, but hc is dropped from the
// text of the correction controls. Read the text and not the name when matching.
const juce::String htBlend{"control.convolution.htBlend"};
// Two sub-profiles, numbered 0 and 1. The profile button Button::htProfile0Browse has a 0 too but
// no second entry with a 1.
const juce::String htSubProfile0{"control.convolution.htSubProfile0"};
const juce::String htSubProfile1{"control.convolution.htSubProfile1"};
// Up and down are two controls, so the limits for raising and lowering can be addressed singly.
// The text has no hc: "control.convolution.globCorrUp".
const juce::String hcGlobCorrUp{"control.convolution.globCorrUp"};
const juce::String hcGlobCorrDown{"control.convolution.globCorrDown"};
// The ending Db is in the text too. hcMaxStereoCorr beside it gives no unit in its name, so none
// should be read into it from this one.
const juce::String hcMaxCorrDb{"control.convolution.maxCorrDb"};
const juce::String hcMaxStereoCorr{"control.convolution.maxStereoCorr"};
const juce::String hcGlobLrMono{"control.convolution.globLrMono"};
const juce::String hcSmooth{"control.convolution.smooth"};
// The constant is shorter than the text: "outlierThresholdDb" contains Threshold, and the name
// leaves it out.
const juce::String hcOutlierDb{"control.convolution.outlierThresholdDb"};
// Blend and angle for M/S are controls; the switch is Toggle::hcMsMode,
// "toggle.convolution.msMode".
const juce::String hcMsBlend{"control.convolution.msBlend"};
const juce::String hcMsAngle{"control.convolution.msAngle"};
// This one keeps mbe in its text, "mbeSelector", while the next three drop it: "firSize",
// "stereoMode" and "lowFreqMode". Putting "mbe" in front of those gives texts that aren't
// registered under this catalogue.
const juce::String mbeSelector{"control.convolution.mbeSelector"};
const juce::String mbeFirSize{"control.convolution.firSize"};
// The buttons essentialsStereoMS, essentialsStereoLRC and essentialsStereoLRS have stereo in their
// names as well, but they are single choices under "essentials" and not this control.
const juce::String mbeStereoMode{"control.convolution.stereoMode"};
const juce::String mbeLowFreqMode{"control.convolution.lowFreqMode"};
// Sixteen controls with "adaptGain" as the middle segment follow, under constants that start with
// adapt alone.
const juce::String adaptEvalInterval{"control.adaptGain.evalInterval"};
const juce::String adaptRampRate{"control.adaptGain.rampRate"};
// The text spells out "velocityFloor" where the constant has VelFloor, so a search by the short
// form finds the code but not the stored identifier.
const juce::String adaptVelFloor{"control.adaptGain.velocityFloor"};
const juce::String adaptMaxDrive{"control.adaptGain.maxDrive"};
// A threshold of the "adaptGain" family, with Peak in its name to tell it from globalThreshold and
// the pass 2 thresholds.
const juce::String adaptPeakThreshold{"control.adaptGain.peakThreshold"};
const juce::String adaptTargetPercent{"control.adaptGain.targetPercent"};
const juce::String adaptBend{"control.adaptGain.bend"};
// Evals and Db are two sides of the same engagement by their texts, "grEngagementEvals" and
// "grEngagementDb". The constants leave out the word Engagement.
const juce::String adaptGrEvals{"control.adaptGain.grEngagementEvals"};
const juce::String adaptGrDb{"control.adaptGain.grEngagementDb"};
// Baseline and shadow mode stand between the engagement entries and the weights. They have no
// counterpart in another family, so their last segments are enough to recognise them by eye.
const juce::String adaptBaseline{"control.adaptGain.baseline"};
const juce::String adaptShadowMode{"control.adaptGain.shadowMode"};
// The weights form an uneven table: A1 has only a momentary entry, while B and C each have one for
// RMS and one for momentary. A loop over letters and measures would ask for an A1 RMS text that
// isn't there.
const juce::String adaptWeightA1Momentary{"control.adaptGain.weightA1Momentary"};
const juce::String adaptWeightBRms{"control.adaptGain.weightBRms"};
const juce::String adaptWeightBMomentary{"control.adaptGain.weightBMomentary"};
const juce::String adaptWeightCRms{"control.adaptGain.weightCRms"};
// The last weight and the last of the sixteen. The letter stands in the middle of the segment,
// "weightCMomentary", so sorting by text groups the weights by letter and not by measure.
const juce::String adaptWeightCMomentary{"control.adaptGain.weightCMomentary"};
// The counterpart of backgroundStyle with "color" for its parent. The two are separate entries, so
// setting or reading one through its text does not address the other.
const juce::String colorBackgroundStyle{"control.color.backgroundStyle"};
// The last control, index 137 in this group and 437 in everyId. Its "resetLevel" is a control by
// kind and not one of the reset buttons.
const juce::String settingsGeneralResetLevel{"control.settingsGeneral.resetLevel"};

// In the order of the definitions, so index 10 is pass1Attack and everyId has it at 310, which is
// 300 more. A control inserted in the middle shifts all that follow in both arrays; code that
// stores an index instead of the text would then point to another control.
constexpr std::array<const juce::String*, 138> allIds{&libraryTab,
                                                      &globalInputGain,
                                                      &globalOutputGain,
                                                      &globalThreshold,
                                                      &globalChannelLink,
                                                      &globalDrive,
                                                      &factoryDriveMode,
                                                      &moodMacroOverride,
                                                      &crossfeedSimplePin,
                                                      &graphLayoutNewInstance,
                                                      &pass1Attack,
                                                      &pass1Release,
                                                      &pass1Type,
                                                      &pass2Attack,
                                                      &pass2Release,
                                                      &pass2Type,
                                                      &pass2OnyrThreshold,
                                                      &pass2StandardThreshold,
                                                      &pass2EnhancedThreshold,
                                                      &multibandToneBalance,
                                                      &multibandFreqResponse,
                                                      &autoMaxGain,
                                                      &autoMinGain,
                                                      &autoPeakSmoother,
                                                      &autoRmsSmoother,
                                                      &autoLimiterRelease,
                                                      &autoCrestComp,
                                                      &autoBlockSize,
                                                      &autoOverlap,
                                                      &autoPeakSmootherMvp2,
                                                      &autoRmsSmootherMvp2,
                                                      &autoLimiterReleaseMvp2,
                                                      &autoRefMode,
                                                      &autoDeadband,
                                                      &autoHoldMs,
                                                      &autoLookaheadMs,
                                                      &autoCrestBias,
                                                      &autoExploitAmount,
                                                      &softSafetyType,
                                                      &safetyAttack,
                                                      &safetyRelease,
                                                      &editorMode,
                                                      &essentialsPrompt,
                                                      &essentialsDrive,
                                                      &essentialsCorrection,
                                                      &essentialsPreset,
                                                      &essentialsMoodsOpen,
                                                      &essentialsDriveOpen,
                                                      &essentialsCorrectionOpen,
                                                      &essentialsPresetOpen,
                                                      &essentialsAdvancedOpen,
                                                      &essentialsSmooth,
                                                      &essentialsIntensity,
                                                      &essentialsAdvancedToggleCard,
                                                      &essentialsMsWidth,
                                                      &essentialsLoud,
                                                      &essentialsSmoothOpen,
                                                      &essentialsIntensityOpen,
                                                      &essentialsTogglesOpen,
                                                      &macroDesktopKnob0,
                                                      &macroDesktopKnob1,
                                                      &macroDesktopKnob2,
                                                      &macroDesktopKnob3,
                                                      &macroPresetSlot,
                                                      &macroPresetPreset,
                                                      &presetCategory,
                                                      &audioPlayerOutputVolume,
                                                      &audioDevicesOutputVolume,
                                                      &nativeAudioSettingsOutputVolume,
                                                      &audioPlayerAudioSettingsMuteInput,
                                                      &audioPlayerAudioSettingsOutputDevice,
                                                      &audioPlayerAudioSettingsInputDevice,
                                                      &audioPlayerAudioSettingsSampleRate,
                                                      &audioPlayerAudioSettingsBufferSize,
                                                      &nativeAudioSettingsMuteInput,
                                                      &nativeAudioSettingsOutputDevice,
                                                      &nativeAudioSettingsInputDevice,
                                                      &nativeAudioSettingsSampleRate,
                                                      &nativeAudioSettingsBufferSize,
                                                      &reservePulseFreq,
                                                      &reserveZoom,
                                                      &reservePan,
                                                      &waveformYAxisRange,
                                                      &backgroundStyle,
                                                      &postDSPEQGain,
                                                      &postDSPEQWetDry,
                                                      &postDSPEQFirSize,
                                                      &postDSPEQSosOversample,
                                                      &postDSPEQGraphData,
                                                      &sosOversample,
                                                      &filterGraphData,
                                                      &cfFeedback,
                                                      &cfWetDry,
                                                      &cfBoost,
                                                      &cfCutoff,
                                                      &cfFocus,
                                                      &cfWidth,
                                                      &cfHighShelf,
                                                      &cfPeakSmoother,
                                                      &cfRmsSmoother,
                                                      &cfLimiterRelease,
                                                      &cfInput,
                                                      &cfOutput,
                                                      &cfTargetLevel,
                                                      &htBlend,
                                                      &htSubProfile0,
                                                      &htSubProfile1,
                                                      &hcGlobCorrUp,
                                                      &hcGlobCorrDown,
                                                      &hcMaxCorrDb,
                                                      &hcMaxStereoCorr,
                                                      &hcGlobLrMono,
                                                      &hcSmooth,
                                                      &hcOutlierDb,
                                                      &hcMsBlend,
                                                      &hcMsAngle,
                                                      &mbeSelector,
                                                      &mbeFirSize,
                                                      &mbeStereoMode,
                                                      &mbeLowFreqMode,
                                                      &adaptEvalInterval,
                                                      &adaptRampRate,
                                                      &adaptVelFloor,
                                                      &adaptMaxDrive,
                                                      &adaptPeakThreshold,
                                                      &adaptTargetPercent,
                                                      &adaptBend,
                                                      &adaptGrEvals,
                                                      &adaptGrDb,
                                                      &adaptBaseline,
                                                      &adaptShadowMode,
                                                      &adaptWeightA1Momentary,
                                                      &adaptWeightBRms,
                                                      &adaptWeightBMomentary,
                                                      &adaptWeightCRms,
                                                      &adaptWeightCMomentary,
                                                      &colorBackgroundStyle,
                                                      &settingsGeneralResetLevel};
} // namespace LegacyDemoTargetIds::Control

namespace LegacyDemoTargetIds::Toggle
{
// The first five switches have "control" as their second segment, after the panel of that name. A
// test that looks for "control." anywhere in a text finds them next to the real Control entries;
// only the first segment gives the kind. This is entry 438 of everyId.
const juce::String pass2Enable{"toggle.control.pass2Enable"};
// A switch with the plain name multiband. The panel is multibandEditor and the values are
// Control::multibandToneBalance and Control::multibandFreqResponse.
const juce::String multiband{"toggle.control.multiband"};
// The word Toggle is in the text as well, "softOutToggle", so the whole reads "toggle" twice. The
// others in this row do without it.
const juce::String softOutToggle{"toggle.control.softOutToggle"};
// On or off for safety; its attack and release are under "control.safety." in the Control group,
// where this text's middle segment becomes the first.
const juce::String safety{"toggle.control.safety"};
const juce::String peakDetection{"toggle.control.peakDetection"};
// Two switches within the bottom menu. The menu's own opening button is Button::bottomMenuToggle,
// which despite its name is not in this group.
const juce::String bottomMenuBufferDefense{"toggle.bottomMenu.bufferDefense"};
const juce::String bottomMenuAnimation{"toggle.bottomMenu.animation"};
// Graph and pause have separate switches, so the display can be addressed apart from its running
// state by name.
const juce::String waveformGraph{"toggle.waveform.graph"};
const juce::String waveformPause{"toggle.waveform.pause"};
// The only switch of the "reserve" family. Zoom and pan, which by their names also concern the
// view, are controls.
const juce::String reserveAutoView{"toggle.reserve.autoView"};
// Numbered 0 to 3 like the macro knobs. The text is just "bipolar0", without "macro", whereas the
// knobs' texts say "macroKnob0".
const juce::String macroBipolar0{"toggle.macroDesktop.bipolar0"};
const juce::String macroBipolar1{"toggle.macroDesktop.bipolar1"};
const juce::String macroBipolar2{"toggle.macroDesktop.bipolar2"};
const juce::String macroBipolar3{"toggle.macroDesktop.bipolar3"};
// The numbering changes to 1 and 2 here, right after a row that starts at 0. Within one family,
// "macroDesktop", a number therefore means a position only together with the word before it.
const juce::String macroDesktopToggle1{"toggle.macroDesktop.macroToggle1"};
// The essentials view has a control with the same last segment, "macroToggle2", under
// "control.essentials.". The first two segments decide between them.
const juce::String macroDesktopToggle2{"toggle.macroDesktop.macroToggle2"};
// The prefix sos is kept in the text, with "convolution" as the parent. The related oversampling
// value is Control::sosOversample.
const juce::String sosFilters{"toggle.convolution.sosFilters"};
const juce::String sosFreqSpacing{"toggle.convolution.sosFreqSpacing"};
// The main switch of the crossfeed by its text "enabled". The next one, "filterEnabled", ends in
// the same word with a capital letter and concerns the filter only.
const juce::String cfEnabled{"toggle.crossfeed.enabled"};
// Not a child of the switch above by its text: both hang directly under "toggle.crossfeed.".
const juce::String cfFilterEnabled{"toggle.crossfeed.filterEnabled"};
const juce::String cfRegulate{"toggle.crossfeed.regulate"};
// A choice between two ways, given as a switch. The name does not say which way is on, so the
// state has to be read from the code that registers it and not from the identifier.
const juce::String cfApproach{"toggle.crossfeed.approach"};
const juce::String cfLegacyWarping{"toggle.crossfeed.legacyWarping"};
// Also a switch for a choice and not for on and off by its name. Six crossfeed switches end with
// this entry.
const juce::String cfInsertionPoint{"toggle.crossfeed.insertionPoint"};
// The constant has no hc prefix although it stands next to hcMsMode and shares the parent
// "convolution". A search for names that begin with hc does not find it.
const juce::String hearingCorrection{"toggle.convolution.hearingCorrection"};
// Bare name, convolution text: "toggle.convolution.profileMode". The profiles it is named after
// have their controls in htSubProfile0 and htSubProfile1.
const juce::String profileMode{"toggle.convolution.profileMode"};
const juce::String hcMsMode{"toggle.convolution.msMode"};
// The text drops mbe and reads "stdHq", with the shortened std kept. Elsewhere in the catalogue
// the shortened form is in the constant and "standard" in the text.
const juce::String mbeStdHq{"toggle.convolution.stdHq"};
// Three switches belong to "adaptGain": leveling, clamp mode and graph power. The shadow mode,
// also a mode by name, is a control.
const juce::String adaptLeveling{"toggle.adaptGain.leveling"};
const juce::String adaptClampMode{"toggle.adaptGain.clampMode"};
// The power of the graph by its name, so not the switch for the function itself, which has the
// text "toggle.adaptGain.leveling".
const juce::String adaptGraphPower{"toggle.adaptGain.graphPower"};
// The whole equalizer's switch by its text, "toggle.postDSPEQ.power", with no other switch under
// that parent in this group.
const juce::String postDSPEQPower{"toggle.postDSPEQ.power"};
// Macro and hearing have a switch each in the essentials view. The Control entries with
// "macroToggle" in their texts are others and stay in their own group.
const juce::String essentialsMacroPower{"toggle.essentials.macroPower"};
// The last switch, index 33 here and 471 in everyId, just before the states begin.
const juce::String essentialsHearingPower{"toggle.essentials.hearingPower"};

// Membership in this array marks a target as a switch; a name with Toggle in it does not, since
// Button and Control have such names too. Position in everyId is the index here plus 438, the sum
// of the 94 panels, 206 buttons and 138 controls.
constexpr std::array<const juce::String*, 34> allIds{&pass2Enable,
                                                     &multiband,
                                                     &softOutToggle,
                                                     &safety,
                                                     &peakDetection,
                                                     &bottomMenuBufferDefense,
                                                     &bottomMenuAnimation,
                                                     &waveformGraph,
                                                     &waveformPause,
                                                     &reserveAutoView,
                                                     &macroBipolar0,
                                                     &macroBipolar1,
                                                     &macroBipolar2,
                                                     &macroBipolar3,
                                                     &macroDesktopToggle1,
                                                     &macroDesktopToggle2,
                                                     &sosFilters,
                                                     &sosFreqSpacing,
                                                     &cfEnabled,
                                                     &cfFilterEnabled,
                                                     &cfRegulate,
                                                     &cfApproach,
                                                     &cfLegacyWarping,
                                                     &cfInsertionPoint,
                                                     &hearingCorrection,
                                                     &profileMode,
                                                     &hcMsMode,
                                                     &mbeStdHq,
                                                     &adaptLeveling,
                                                     &adaptClampMode,
                                                     &adaptGraphPower,
                                                     &postDSPEQPower,
                                                     &essentialsMacroPower,
                                                     &essentialsHearingPower};
} // namespace LegacyDemoTargetIds::Toggle

namespace LegacyDemoTargetIds::State
{
// States describe the view and are addressed like any target, under the first segment "state".
// This is entry 472 of everyId.
const juce::String activeView{"state.activeView"};
// Two segments are the usual form in this group. The exceptions are
// convolutionProfileBrowserVisible and audioPlayerMainView, which have a parent segment between.
const juce::String layoutSize{"state.layoutSize"};
// The preset in use as a state. The buttons and controls that have to do with choosing one are
// under "button.topBar.", "button.preset." and "control.topBar.".
const juce::String currentPreset{"state.currentPreset"};
// A state with the meter row's name in it, but joined on: no dot separates it from FromDrive, so
// it isn't a child of the meter row by text.
const juce::String meterRowFromDrive{"state.meterRowFromDrive"};
// The popup is named Panel::graphButtonPopup and the button graphsToggle; a test that opens the
// popup and then checks for it needs these three constants and can't derive one from another.
const juce::String graphsPopupVisible{"state.graphsPopupVisible"};
// The flags ending in PanelVisible have the panel's word first and the ending joined to it. A text
// made from the word "ai" and that ending is correct, but the rule fails for the browser and the
// graphs popup, which say only Visible.
const juce::String aiPanelVisible{"state.aiPanelVisible"};
// Whether it shows is read here, while the panel itself is Panel::color and the button that goes
// with it Button::color. All three texts differ after the first segment.
const juce::String colorPanelVisible{"state.colorPanelVisible"};
// Of the settings family this is the only entry with "Panel" in the text,
// "settingsGeneralPanelVisible", as against "panel.settingsGeneral".
const juce::String settingsGeneralPanelVisible{"state.settingsGeneralPanelVisible"};
const juce::String optimizationDataPanelVisible{"state.optimizationDataPanelVisible"};
// This flag has a dot after "convolution", so code that strips "state." and "PanelVisible" to get
// a panel's word must treat it separately, for its ending is only "Visible".
const juce::String convolutionProfileBrowserVisible{"state.convolution.profileBrowserVisible"};
// Whether the sync panel shows. Its status and result texts are panels, so "status" is to be
// sought in Panel::syncStatus and not among the states.
const juce::String syncPanelVisible{"state.syncPanelVisible"};
// Named after the tab word "device" and not after Panel::deviceOverlay, so the text of the overlay
// doesn't contain this flag's name.
const juce::String devicePanelVisible{"state.devicePanelVisible"};
// The word is "player" alone, as in "button.tab.player", while the next entry and the panels say
// "audioPlayer".
const juce::String playerPanelVisible{"state.playerPanelVisible"};
// Which main view the player has, as against whether the player is shown, which is the flag above.
// One is "state.audioPlayer.mainView" and the other "state.playerPanelVisible", so a prefix
// doesn't gather both.
const juce::String audioPlayerMainView{"state.audioPlayer.mainView"};
// Expanded, not visible: an ending that occurs once in the group. Code that collects flags by the
// ending "Visible" passes over it.
const juce::String macroGraphExpanded{"state.macroGraphExpanded"};
// Shown or not, which is apart from switched on or not: that is Toggle::cfEnabled,
// "toggle.crossfeed.enabled".
const juce::String crossfeedPanelVisible{"state.crossfeedPanelVisible"};
// As with the crossfeed, the panel's flag and the function's switch, Toggle::postDSPEQPower, are
// independent entries.
const juce::String postDSPEQPanelVisible{"state.postDSPEQPanelVisible"};
// The name says Blob, so it stands for a packed value and not for a flag like its neighbours. Code
// that reads every state as true or false has to leave it out, as it does the view and preset
// entries.
const juce::String postDSPEQCurveBlob{"state.postDSPEQCurveBlob"};
// The very last identifier of the catalogue, index 18 here and 490 in everyId. A state added after
// it becomes the new end of both arrays.
const juce::String essentialsPanelVisible{"state.essentialsPanelVisible"};

// The entries are not of one type: flags ending in Visible stand beside a view, a size and a
// preset. A loop over this array can fetch each target the same way but can't treat all values
// alike.
constexpr std::array<const juce::String*, 19> allIds{&activeView,
                                                     &layoutSize,
                                                     &currentPreset,
                                                     &meterRowFromDrive,
                                                     &graphsPopupVisible,
                                                     &aiPanelVisible,
                                                     &colorPanelVisible,
                                                     &settingsGeneralPanelVisible,
                                                     &optimizationDataPanelVisible,
                                                     &convolutionProfileBrowserVisible,
                                                     &syncPanelVisible,
                                                     &devicePanelVisible,
                                                     &playerPanelVisible,
                                                     &audioPlayerMainView,
                                                     &macroGraphExpanded,
                                                     &crossfeedPanelVisible,
                                                     &postDSPEQPanelVisible,
                                                     &postDSPEQCurveBlob,
                                                     &essentialsPanelVisible};
} // namespace LegacyDemoTargetIds::State

namespace LegacyDemoTargetIds
{
// The groups follow one another as Panel, Button, Control, Toggle and State, each in its own
// array's order: 94 + 206 + 138 + 34 + 19 = 491. Nothing here is taken from the allIds arrays, so
// an identifier added to a group alone is absent from this list, and the compiler says nothing.
// The qualified names are needed because names such as account and color exist in two groups. Too
// large a count leaves null pointers at the end.
constexpr std::array<const juce::String*, 491> everyId{&Panel::editor,
                                                       &Panel::limiterSlot,
                                                       &Panel::control,
                                                       &Panel::navigation,
                                                       &Panel::bottomBar,
                                                       &Panel::bottomMenu,
                                                       &Panel::bottomMenuPopup,
                                                       &Panel::optimization,
                                                       &Panel::multibandEditor,
                                                       &Panel::preset,
                                                       &Panel::presetList,
                                                       &Panel::presetSettings,
                                                       &Panel::library,
                                                       &Panel::adaptGainIn,
                                                       &Panel::windowButton,
                                                       &Panel::help,
                                                       &Panel::learn,
                                                       &Panel::audioPlayer,
                                                       &Panel::ai,
                                                       &Panel::deviceOverlay,
                                                       &Panel::audioDevicesDrawer,
                                                       &Panel::audioDevicesOutputSection,
                                                       &Panel::nativeAudioSettingsDrawer,
                                                       &Panel::nativeAudioSettingsOutputSection,
                                                       &Panel::nativeAudioSettingsDialog,
                                                       &Panel::nativeAudioSettingsViewport,
                                                       &Panel::nativeAudioSettingsDeviceSelector,
                                                       &Panel::macroDesktop,
                                                       &Panel::macroGraph,
                                                       &Panel::macroPresetSelector,
                                                       &Panel::macroVisualization,
                                                       &Panel::driveReduction,
                                                       &Panel::driveReductionSimple,
                                                       &Panel::driveReductionStd,
                                                       &Panel::driveReductionEnhanced,
                                                       &Panel::macroCurve,
                                                       &Panel::sync,
                                                       &Panel::topBar,
                                                       &Panel::reserve,
                                                       &Panel::meterContainer,
                                                       &Panel::meterRow,
                                                       &Panel::waveform,
                                                       &Panel::navigationMaster,
                                                       &Panel::navigationPlayer,
                                                       &Panel::servicesTabBar,
                                                       &Panel::verticalTabBar,
                                                       &Panel::graphButtonPopup,
                                                       &Panel::convolution,
                                                       &Panel::convolutionProfileBrowser,
                                                       &Panel::filterGraph,
                                                       &Panel::crossfeed,
                                                       &Panel::postDSPEQ,
                                                       &Panel::postDSPEQGraphHost,
                                                       &Panel::mbeControls,
                                                       &Panel::account,
                                                       &Panel::color,
                                                       &Panel::settingsGeneral,
                                                       &Panel::optimizationData,
                                                       &Panel::adaptGainTopBar,
                                                       &Panel::adaptGainStatus,
                                                       &Panel::adaptGainRamp,
                                                       &Panel::adaptGainDropdowns,
                                                       &Panel::adaptGainAccelPlot,
                                                       &Panel::syncStatus,
                                                       &Panel::syncActions,
                                                       &Panel::syncResult,
                                                       &Panel::syncProfileComparison,
                                                       &Panel::syncPresetComparison,
                                                       &Panel::audioPlayerTopBar,
                                                       &Panel::audioPlayerLibrary,
                                                       &Panel::audioPlayerPlaylist,
                                                       &Panel::audioPlayerTransport,
                                                       &Panel::audioPlayerHistory,
                                                       &Panel::audioPlayerHome,
                                                       &Panel::audioPlayerSearch,
                                                       &Panel::audioPlayerAudioSettings,
                                                       &Panel::audioPlayerAudioSettingsViewport,
                                                       &Panel::audioPlayerAudioSettingsDeviceSelector,
                                                       &Panel::audioPlayerVolumePopup,
                                                       &Panel::globalColumn,
                                                       &Panel::pass1Column,
                                                       &Panel::multibandColumn,
                                                       &Panel::pass2Column,
                                                       &Panel::autoColumn,
                                                       &Panel::autoColumnMvp2,
                                                       &Panel::safetyColumn,
                                                       &Panel::essentials,
                                                       &Panel::essentialsIntro,
                                                       &Panel::essentialsGraph,
                                                       &Panel::essentialsGraphExplainer,
                                                       &Panel::essentialsCard,
                                                       &Panel::essentialsAdvanced,
                                                       &Panel::essentialsAdvancedModule,
                                                       &Panel::essentialsPromptBar,
                                                       &Button::plusWidth,
                                                       &Button::minusWidth,
                                                       &Button::globalNav,
                                                       &Button::pass2Nav,
                                                       &Button::autoNav,
                                                       &Button::safetyNav,
                                                       &Button::navC1,
                                                       &Button::navC2,
                                                       &Button::navC3,
                                                       &Button::navC4,
                                                       &Button::navC5,
                                                       &Button::navC6,
                                                       &Button::navC7,
                                                       &Button::navC8,
                                                       &Button::navInspector,
                                                       &Button::navMacro,
                                                       &Button::navConvolution,
                                                       &Button::navCrossfeed,
                                                       &Button::navPostDSPEQ,
                                                       &Button::navEssentials,
                                                       &Button::essentialsAsk,
                                                       &Button::essentialsUndo,
                                                       &Button::essentialsMoodRelaxed,
                                                       &Button::essentialsMoodBalanced,
                                                       &Button::essentialsMoodEnergetic,
                                                       &Button::essentialsMoodSave,
                                                       &Button::essentialsPresetModern,
                                                       &Button::essentialsStereoMS,
                                                       &Button::essentialsStereoLRC,
                                                       &Button::essentialsStereoLRS,
                                                       &Button::reset,
                                                       &Button::language,
                                                       &Button::account,
                                                       &Button::color,
                                                       &Button::blackout,
                                                       &Button::syncRefresh,
                                                       &Button::migrate,
                                                       &Button::inbox,
                                                       &Button::bottomMenuToggle,
                                                       &Button::bottomMenuArrow,
                                                       &Button::bottomMenuClose,
                                                       &Button::bottomMenuAudioSettings,
                                                       &Button::bottomMenuSettings,
                                                       &Button::settingsGeneralClose,
                                                       &Button::optimizationDataClose,
                                                       &Button::bypass,
                                                       &Button::presetDualToggle,
                                                       &Button::presetPrevious,
                                                       &Button::presetNext,
                                                       &Button::productStateCopy,
                                                       &Button::productStateUndo,
                                                       &Button::productStateRedo,
                                                       &Button::productStateSlotA,
                                                       &Button::productStateSlotB,
                                                       &Button::productStateSlotC,
                                                       &Button::productStateSlotD,
                                                       &Button::audioSettings,
                                                       &Button::navRail,
                                                       &Button::nativeAudioSettingsClose,
                                                       &Button::graphsToggle,
                                                       &Button::vectorscope,
                                                       &Button::polarSample,
                                                       &Button::polarLevel,
                                                       &Button::fft,
                                                       &Button::spectrogram,
                                                       &Button::waveformWindow,
                                                       &Button::metering,
                                                       &Button::loudness,
                                                       &Button::mobile,
                                                       &Button::resetGlitch,
                                                       &Button::resetCpu,
                                                       &Button::reserveRun,
                                                       &Button::reserveChannelMode,
                                                       &Button::waveformInputRaw,
                                                       &Button::waveformOutput,
                                                       &Button::waveformGR,
                                                       &Button::waveformReset,
                                                       &Button::multibandTabOnyr,
                                                       &Button::multibandTabSimple,
                                                       &Button::multibandTabStd,
                                                       &Button::multibandTabEnhanced,
                                                       &Button::dreMathToggle,
                                                       &Button::dreTabOnyr,
                                                       &Button::dreTabSimple,
                                                       &Button::dreTabStd,
                                                       &Button::dreTabEnhanced,
                                                       &Button::macroAddParam,
                                                       &Button::macroDeleteParam,
                                                       &Button::macroSelector1,
                                                       &Button::macroSelector2,
                                                       &Button::macroSelector3,
                                                       &Button::macroSelector4,
                                                       &Button::macroSelectorA,
                                                       &Button::macroSelectorB,
                                                       &Button::macroVizParty,
                                                       &Button::macroVizPower,
                                                       &Button::macroVizMode,
                                                       &Button::macroApply,
                                                       &Button::macroCurveCopy,
                                                       &Button::macroCurvePaste,
                                                       &Button::macroCurveLinear,
                                                       &Button::macroPresetAssign,
                                                       &Button::macroPresetClear,
                                                       &Button::presetClose,
                                                       &Button::presetOpen,
                                                       &Button::presetSave,
                                                       &Button::presetLoad,
                                                       &Button::presetResave,
                                                       &Button::presetDelete,
                                                       &Button::presetToOnyr,
                                                       &Button::presetTypeAll,
                                                       &Button::presetTypeFactory,
                                                       &Button::presetTypeUser,
                                                       &Button::presetSettings,
                                                       &Button::presetSettingsClose,
                                                       &Button::presetCategoryPrefix,
                                                       &Button::libraryTabPrefix,
                                                       &Button::libraryPanelClose,
                                                       &Button::postDSPEQImportCsv,
                                                       &Button::postDSPEQClear,
                                                       &Button::postDSPEQTopology,
                                                       &Button::postDSPEQFirPhase,
                                                       &Button::postDSPEQSosSpacing,
                                                       &Button::postDSPEQVectorscope,
                                                       &Button::postDSPEQPolarSample,
                                                       &Button::postDSPEQPolarLevel,
                                                       &Button::postDSPEQFft,
                                                       &Button::postDSPEQSpectrogram,
                                                       &Button::postDSPEQLoudness,
                                                       &Button::postDSPEQGraphLayout,
                                                       &Button::tabHearing,
                                                       &Button::tabAI,
                                                       &Button::tabOnboard,
                                                       &Button::tabSync,
                                                       &Button::tabPlayer,
                                                       &Button::tabDevice,
                                                       &Button::tabLearn,
                                                       &Button::tabManual,
                                                       &Button::syncClose,
                                                       &Button::learnDismiss,
                                                       &Button::learnPlay,
                                                       &Button::learnDelete,
                                                       &Button::learnPlaybackSpeed,
                                                       &Button::learnWalkthroughsTab,
                                                       &Button::learnTutorialsTab,
                                                       &Button::learnSpeechPause,
                                                       &Button::learnSpeechBack,
                                                       &Button::learnSpeechStop,
                                                       &Button::learnCardPrimary,
                                                       &Button::learnCardSecondary,
                                                       &Button::audioPlayPause,
                                                       &Button::audioPrev,
                                                       &Button::audioNext,
                                                       &Button::audioRepeat,
                                                       &Button::audioQueue,
                                                       &Button::audioDevicesBtn,
                                                       &Button::audioVolumeBtn,
                                                       &Button::audioPlayerAudioSettingsClose,
                                                       &Button::audioPower,
                                                       &Button::audioReset,
                                                       &Button::audioDismiss,
                                                       &Button::audioHomeNav,
                                                       &Button::audioSearchNav,
                                                       &Button::audioNavHome,
                                                       &Button::audioNavAlbums,
                                                       &Button::audioNavArtists,
                                                       &Button::audioNavTracks,
                                                       &Button::audioNavFolders,
                                                       &Button::audioNavPlaylists,
                                                       &Button::playlistAdd,
                                                       &Button::playlistSave,
                                                       &Button::playlistClear,
                                                       &Button::playlistPlay,
                                                       &Button::playlistShuffle,
                                                       &Button::playlistAddAllToQueue,
                                                       &Button::playlistEdit,
                                                       &Button::playlistDelete,
                                                       &Button::historyAddToQueue,
                                                       &Button::historyAddToPlaylist,
                                                       &Button::historyClearHistory,
                                                       &Button::historyClearQueue,
                                                       &Button::historyClose,
                                                       &Button::historyQueueTab,
                                                       &Button::historyHistoryTab,
                                                       &Button::libraryClose,
                                                       &Button::libraryPrimary,
                                                       &Button::librarySecondary,
                                                       &Button::libraryQueue,
                                                       &Button::libraryBack,
                                                       &Button::filterGraphLeftChannel,
                                                       &Button::filterGraphRightChannel,
                                                       &Button::htProfile0Browse,
                                                       &Button::adaptReset,
                                                       &Button::adaptAccelReset,
                                                       &Button::accountClose,
                                                       &Button::accountSignOut,
                                                       &Button::accountLogin,
                                                       &Button::accountCheckForUpdates,
                                                       &Button::accountDeleteAccount,
                                                       &Button::colorClose,
                                                       &Button::colorUndo,
                                                       &Button::colorSave,
                                                       &Button::colorDone,
                                                       &Button::colorFactoryPresetPrefix,
                                                       &Button::colorUserSlotPrefix,
                                                       &Button::convolutionProfileBrowserClose,
                                                       &Control::libraryTab,
                                                       &Control::globalInputGain,
                                                       &Control::globalOutputGain,
                                                       &Control::globalThreshold,
                                                       &Control::globalChannelLink,
                                                       &Control::globalDrive,
                                                       &Control::factoryDriveMode,
                                                       &Control::moodMacroOverride,
                                                       &Control::crossfeedSimplePin,
                                                       &Control::graphLayoutNewInstance,
                                                       &Control::pass1Attack,
                                                       &Control::pass1Release,
                                                       &Control::pass1Type,
                                                       &Control::pass2Attack,
                                                       &Control::pass2Release,
                                                       &Control::pass2Type,
                                                       &Control::pass2OnyrThreshold,
                                                       &Control::pass2StandardThreshold,
                                                       &Control::pass2EnhancedThreshold,
                                                       &Control::multibandToneBalance,
                                                       &Control::multibandFreqResponse,
                                                       &Control::autoMaxGain,
                                                       &Control::autoMinGain,
                                                       &Control::autoPeakSmoother,
                                                       &Control::autoRmsSmoother,
                                                       &Control::autoLimiterRelease,
                                                       &Control::autoCrestComp,
                                                       &Control::autoBlockSize,
                                                       &Control::autoOverlap,
                                                       &Control::autoPeakSmootherMvp2,
                                                       &Control::autoRmsSmootherMvp2,
                                                       &Control::autoLimiterReleaseMvp2,
                                                       &Control::autoRefMode,
                                                       &Control::autoDeadband,
                                                       &Control::autoHoldMs,
                                                       &Control::autoLookaheadMs,
                                                       &Control::autoCrestBias,
                                                       &Control::autoExploitAmount,
                                                       &Control::softSafetyType,
                                                       &Control::safetyAttack,
                                                       &Control::safetyRelease,
                                                       &Control::editorMode,
                                                       &Control::essentialsPrompt,
                                                       &Control::essentialsDrive,
                                                       &Control::essentialsCorrection,
                                                       &Control::essentialsPreset,
                                                       &Control::essentialsMoodsOpen,
                                                       &Control::essentialsDriveOpen,
                                                       &Control::essentialsCorrectionOpen,
                                                       &Control::essentialsPresetOpen,
                                                       &Control::essentialsAdvancedOpen,
                                                       &Control::essentialsSmooth,
                                                       &Control::essentialsIntensity,
                                                       &Control::essentialsAdvancedToggleCard,
                                                       &Control::essentialsMsWidth,
                                                       &Control::essentialsLoud,
                                                       &Control::essentialsSmoothOpen,
                                                       &Control::essentialsIntensityOpen,
                                                       &Control::essentialsTogglesOpen,
                                                       &Control::macroDesktopKnob0,
                                                       &Control::macroDesktopKnob1,
                                                       &Control::macroDesktopKnob2,
                                                       &Control::macroDesktopKnob3,
                                                       &Control::macroPresetSlot,
                                                       &Control::macroPresetPreset,
                                                       &Control::presetCategory,
                                                       &Control::audioPlayerOutputVolume,
                                                       &Control::audioDevicesOutputVolume,
                                                       &Control::nativeAudioSettingsOutputVolume,
                                                       &Control::audioPlayerAudioSettingsMuteInput,
                                                       &Control::audioPlayerAudioSettingsOutputDevice,
                                                       &Control::audioPlayerAudioSettingsInputDevice,
                                                       &Control::audioPlayerAudioSettingsSampleRate,
                                                       &Control::audioPlayerAudioSettingsBufferSize,
                                                       &Control::nativeAudioSettingsMuteInput,
                                                       &Control::nativeAudioSettingsOutputDevice,
                                                       &Control::nativeAudioSettingsInputDevice,
                                                       &Control::nativeAudioSettingsSampleRate,
                                                       &Control::nativeAudioSettingsBufferSize,
                                                       &Control::reservePulseFreq,
                                                       &Control::reserveZoom,
                                                       &Control::reservePan,
                                                       &Control::waveformYAxisRange,
                                                       &Control::backgroundStyle,
                                                       &Control::postDSPEQGain,
                                                       &Control::postDSPEQWetDry,
                                                       &Control::postDSPEQFirSize,
                                                       &Control::postDSPEQSosOversample,
                                                       &Control::postDSPEQGraphData,
                                                       &Control::sosOversample,
                                                       &Control::filterGraphData,
                                                       &Control::cfFeedback,
                                                       &Control::cfWetDry,
                                                       &Control::cfBoost,
                                                       &Control::cfCutoff,
                                                       &Control::cfFocus,
                                                       &Control::cfWidth,
                                                       &Control::cfHighShelf,
                                                       &Control::cfPeakSmoother,
                                                       &Control::cfRmsSmoother,
                                                       &Control::cfLimiterRelease,
                                                       &Control::cfInput,
                                                       &Control::cfOutput,
                                                       &Control::cfTargetLevel,
                                                       &Control::htBlend,
                                                       &Control::htSubProfile0,
                                                       &Control::htSubProfile1,
                                                       &Control::hcGlobCorrUp,
                                                       &Control::hcGlobCorrDown,
                                                       &Control::hcMaxCorrDb,
                                                       &Control::hcMaxStereoCorr,
                                                       &Control::hcGlobLrMono,
                                                       &Control::hcSmooth,
                                                       &Control::hcOutlierDb,
                                                       &Control::hcMsBlend,
                                                       &Control::hcMsAngle,
                                                       &Control::mbeSelector,
                                                       &Control::mbeFirSize,
                                                       &Control::mbeStereoMode,
                                                       &Control::mbeLowFreqMode,
                                                       &Control::adaptEvalInterval,
                                                       &Control::adaptRampRate,
                                                       &Control::adaptVelFloor,
                                                       &Control::adaptMaxDrive,
                                                       &Control::adaptPeakThreshold,
                                                       &Control::adaptTargetPercent,
                                                       &Control::adaptBend,
                                                       &Control::adaptGrEvals,
                                                       &Control::adaptGrDb,
                                                       &Control::adaptBaseline,
                                                       &Control::adaptShadowMode,
                                                       &Control::adaptWeightA1Momentary,
                                                       &Control::adaptWeightBRms,
                                                       &Control::adaptWeightBMomentary,
                                                       &Control::adaptWeightCRms,
                                                       &Control::adaptWeightCMomentary,
                                                       &Control::colorBackgroundStyle,
                                                       &Control::settingsGeneralResetLevel,
                                                       &Toggle::pass2Enable,
                                                       &Toggle::multiband,
                                                       &Toggle::softOutToggle,
                                                       &Toggle::safety,
                                                       &Toggle::peakDetection,
                                                       &Toggle::bottomMenuBufferDefense,
                                                       &Toggle::bottomMenuAnimation,
                                                       &Toggle::waveformGraph,
                                                       &Toggle::waveformPause,
                                                       &Toggle::reserveAutoView,
                                                       &Toggle::macroBipolar0,
                                                       &Toggle::macroBipolar1,
                                                       &Toggle::macroBipolar2,
                                                       &Toggle::macroBipolar3,
                                                       &Toggle::macroDesktopToggle1,
                                                       &Toggle::macroDesktopToggle2,
                                                       &Toggle::sosFilters,
                                                       &Toggle::sosFreqSpacing,
                                                       &Toggle::cfEnabled,
                                                       &Toggle::cfFilterEnabled,
                                                       &Toggle::cfRegulate,
                                                       &Toggle::cfApproach,
                                                       &Toggle::cfLegacyWarping,
                                                       &Toggle::cfInsertionPoint,
                                                       &Toggle::hearingCorrection,
                                                       &Toggle::profileMode,
                                                       &Toggle::hcMsMode,
                                                       &Toggle::mbeStdHq,
                                                       &Toggle::adaptLeveling,
                                                       &Toggle::adaptClampMode,
                                                       &Toggle::adaptGraphPower,
                                                       &Toggle::postDSPEQPower,
                                                       &Toggle::essentialsMacroPower,
                                                       &Toggle::essentialsHearingPower,
                                                       &State::activeView,
                                                       &State::layoutSize,
                                                       &State::currentPreset,
                                                       &State::meterRowFromDrive,
                                                       &State::graphsPopupVisible,
                                                       &State::aiPanelVisible,
                                                       &State::colorPanelVisible,
                                                       &State::settingsGeneralPanelVisible,
                                                       &State::optimizationDataPanelVisible,
                                                       &State::convolutionProfileBrowserVisible,
                                                       &State::syncPanelVisible,
                                                       &State::devicePanelVisible,
                                                       &State::playerPanelVisible,
                                                       &State::audioPlayerMainView,
                                                       &State::macroGraphExpanded,
                                                       &State::crossfeedPanelVisible,
                                                       &State::postDSPEQPanelVisible,
                                                       &State::postDSPEQCurveBlob,
                                                       &State::essentialsPanelVisible};
} // namespace LegacyDemoTargetIds
