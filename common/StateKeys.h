#pragma once
// The state properties of the parameter trees that views and services read and write, each by its
// key: the tree that keeps it (the tree column of the parameter table) and its name in that tree's
// state. The names are the stored state's own: a key changes no byte of a saved state or preset.

#include "params/onyr_param_table.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** A property of one tree's state. */
struct StateKey
{
    int32_t tree = ONYR_TREE_MAIN;
    juce::Identifier name;
};

namespace StateKeys
{
/** Whether the listener's tests, profiles and presets sync with the web service (bool). */
inline const StateKey cloudSyncMode{ONYR_TREE_MAIN, "cloud_sync_mode"};
/** The local test file the personal sound is made from (a path). */
inline const StateKey personalSoundTestFile{ONYR_TREE_MAIN, "local_test_file"};
/** The preset in force: its name, its category and its file (a path); the category a list shows. */
inline const StateKey currentPresetName{ONYR_TREE_MAIN, "currentPresetName"};
inline const StateKey currentPresetCategory{ONYR_TREE_MAIN, "currentPresetCategory"};
inline const StateKey currentPresetFilePath{ONYR_TREE_MAIN, "currentPresetFilePath"};
/** The preset in force was edited since it was loaded (bool). */
inline const StateKey currentPresetDirty{ONYR_TREE_MAIN, "currentPresetDirty"};
inline const StateKey selectedPresetCategory{ONYR_TREE_MAIN, "selectedPresetCategory"};
/** The interface language's index, kept beside the parameter of the same name (0 English .. 6). */
inline const StateKey currentLanguage{ONYR_TREE_MAIN, "current_language"};
/** The phone-style layout's music player shown expanded (bool). */
inline const StateKey playerExpanded{ONYR_TREE_MAIN, "player_expanded"};
/** The synced device the phone-style layout shows as active: its id and its name. */
inline const StateKey selectedDeviceUuid{ONYR_TREE_MAIN, "selected_device_uuid"};
inline const StateKey selectedDeviceName{ONYR_TREE_MAIN, "selected_device_name"};
/** The last full profile sync: its error (empty after a success) and the time of its last success
    (milliseconds since the epoch). */
inline const StateKey profileSyncLastError{ONYR_TREE_MAIN, "profile_sync_last_error"};
inline const StateKey profileSyncLastSuccessMs{ONYR_TREE_MAIN, "profile_sync_last_success_ms"};
/** The volume slider shown even where the system's volume is not reachable (bool). */
inline const StateKey forceVolumeSlider{ONYR_TREE_MAIN, "force_volume_slider"};
/** The general settings' stored preferences: the audio device kept across starts (bool), the
    processing bypassed in an offline render (bool), the mood macro's override (0 pass through, 1
    force), the simple view's crossfeed pin (0 or 1) and the core engine (0 .. 3). */
inline const StateKey persistDeviceSelection{ONYR_TREE_MAIN, "persist_device_selection"};
inline const StateKey bypassOnOfflineRender{ONYR_TREE_MAIN, "bypass_on_offline_render"};
inline const StateKey moodMacroOverride{ONYR_TREE_MAIN, "mood_macro_override"};
inline const StateKey crossfeedSimplePin{ONYR_TREE_MAIN, "cf_simple_pin"};
inline const StateKey coreEngine{ONYR_TREE_MAIN, "core_engine"};
/** The assistant's mode (0 to 2). */
inline const StateKey aiAgentMode{ONYR_TREE_MAIN, "aiAgentMode"};
/** The hearing test the personal sound was made from (its id). */
inline const StateKey currentTestId{ONYR_TREE_MAIN, "currentTestId"};
/** The desktop editor's main page when it was last closed. */
inline const StateKey lastMainRoute{ONYR_TREE_MAIN, "ui_editor_last_main_route"};
/** The macro router's assignments (a blob). */
inline const StateKey macroRouterState{ONYR_TREE_MAIN, "macro_router_state"};

/** The names of the four macro knobs and two toggles, as the router and the views show them. */
inline const std::array<StateKey, 6> macroDisplayNames{
    StateKey{ONYR_TREE_MAIN, "macro_display_name_0"}, StateKey{ONYR_TREE_MAIN, "macro_display_name_1"},
    StateKey{ONYR_TREE_MAIN, "macro_display_name_2"}, StateKey{ONYR_TREE_MAIN, "macro_display_name_3"},
    StateKey{ONYR_TREE_MAIN, "macro_display_name_4"}, StateKey{ONYR_TREE_MAIN, "macro_display_name_5"}};

/** The desktop music player as it was left: the playing and the selected row of its playlist, the
    position in the track (seconds), the panel collapsed (bool), the navigation column's width and
    its selected playlist, and the main view (0 home .. 8). */
inline const StateKey playerPlaylistIndex{ONYR_TREE_MAIN, "player_playlist_index"};
inline const StateKey playerSelectedIndex{ONYR_TREE_MAIN, "player_selected_index"};
inline const StateKey playerPositionSeconds{ONYR_TREE_MAIN, "player_position_seconds"};
inline const StateKey playerPanelCollapsed{ONYR_TREE_MAIN, "player_panel_collapsed"};
inline const StateKey playerPanelNavWidth{ONYR_TREE_MAIN, "player_panel_nav_width"};
inline const StateKey playerPanelNavPlaylistIndex{ONYR_TREE_MAIN, "player_panel_nav_playlist_index"};
inline const StateKey playerPanelMainView{ONYR_TREE_MAIN, "player_panel_main_view"};
/** Where the phone-style preset stepper stands: the chosen entry and the number of entries. */
inline const StateKey presetStepperIndex{ONYR_TREE_MAIN, "mobilePresetStepperIndex"};
inline const StateKey presetStepperCount{ONYR_TREE_MAIN, "mobilePresetStepperCount"};
/** The preset category the phone-style preset list shows (its master id). */
inline const StateKey mobilePresetCategory{ONYR_TREE_MAIN, "mobile_library_preset_category"};

/** The colour theme's seeds as every editor stores them in its state: the four colours
    ("#RRGGBB"), the three amounts (doubles) and the sunlight panel backing (bool). */
inline const StateKey themeSeedBackgroundBase{ONYR_TREE_MAIN, "theme_seed_background_base"};
inline const StateKey themeSeedPanelTint{ONYR_TREE_MAIN, "theme_seed_panel_tint"};
inline const StateKey themeSeedAccentPrimary{ONYR_TREE_MAIN, "theme_seed_accent_primary"};
inline const StateKey themeSeedAccentSecondary{ONYR_TREE_MAIN, "theme_seed_accent_secondary"};
inline const StateKey themeSeedPastelAmount{ONYR_TREE_MAIN, "theme_seed_pastel_amount"};
inline const StateKey themeSeedSunlightBasePastel{ONYR_TREE_MAIN, "theme_seed_sunlight_base_pastel"};
inline const StateKey themeSeedSunlightStackedPastel{ONYR_TREE_MAIN, "theme_seed_sunlight_stacked_pastel"};
inline const StateKey themeSeedSunlightPanelBacking{ONYR_TREE_MAIN, "theme_seed_sunlight_panel_backing"};

/** The desktop post-DSP EQ panel's graphs shown in their expanded layout (bool). */
inline const StateKey postEqGraphExpanded{ONYR_TREE_POST_DSP, "postdsp_graph_host_expanded"};
/** The post-DSP EQ's correction curve (a blob). */
inline const StateKey postEqCurveBlob{ONYR_TREE_POST_DSP, "postdsp_curve_blob"};
} // namespace StateKeys
