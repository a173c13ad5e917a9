# The layers of the product, lowest first, and the source folders of each.
#
#   tessaly_layer(<layer> LIBRARIES <library targets> USES <layers> [NO_GUI])
#     A layer may use the layers it names and everything those use, and only layers whose rows
#     stand above its own, so the table is acyclic by its order. NO_GUI: its sources may not include
#     JUCE's user-interface modules.
#   tessaly_folder(<folder> <layer>)
#     One line per source folder: the folder's files belong to that layer (a sub-folder needs a line
#     of its own). The layer is the one of the library whose DIRS in its area's CMakeLists.txt
#     compile the folder.
#
# A new folder of an existing library: one tessaly_folder line below that layer's row. A new
# library: one tessaly_layer row below the rows of every layer it uses (naming the lowest such set
# that covers its links) and above every layer that will use it, then its folders' lines. The checks
# say which line is missing:
#   SourceTree.LibrariesLinkOnlyDownTheLayers (tests/support/CheckLayerLinks.cmake): every library
#     has a row and links only libraries of its own layer or of layers it uses, every folder a
#     library compiles has its line, and the links form no cycle;
#   SourceTree.LibrariesUseOnlyWhatTheyLink (tests/support/CheckLayerSymbols.cmake): no library
#     refers to code of a product library it does not link;
#   SourceTree.IncludesFollowTheLayers (tests/support/CheckLayerIncludes.cmake): every
#     #include "area/..." of the product's sources names a header of its own layer or of one it uses.
#
# Something a lower layer needs from a higher one (an editor, a service a dialog offers) is installed
# by the higher one at start-up: a factory or a callback set by a registration object
# (app/registration), never an include or a link upwards.

macro(tessaly_layer name)
  cmake_parse_arguments(_layer "NO_GUI" "" "LIBRARIES;FOLDERS;USES" ${ARGN})
  set(_layer_closure)
  foreach(_used IN LISTS _layer_USES)
    list(APPEND _layer_closure ${_used} ${TESSALY_LAYER_${_used}_USES})
  endforeach()
  list(REMOVE_DUPLICATES _layer_closure)
  list(APPEND TESSALY_LAYERS ${name})
  set(TESSALY_LAYER_${name}_LIBRARIES ${_layer_LIBRARIES})
  set(TESSALY_LAYER_${name}_FOLDERS ${_layer_FOLDERS})
  set(TESSALY_LAYER_${name}_DECLARED_USES ${_layer_USES})
  set(TESSALY_LAYER_${name}_USES ${_layer_closure})
  set(TESSALY_LAYER_${name}_NO_GUI ${_layer_NO_GUI})
endmacro()
macro(tessaly_folder folder layer)
  list(APPEND TESSALY_LAYER_${layer}_FOLDERS ${folder})
endmacro()

set(TESSALY_LAYERS)

# The engine's parameter table (its one list of rows and the identifiers' named constants), kernels,
# shared constants and the DSP engine.
tessaly_layer(params LIBRARIES tessaly_params NO_GUI)
tessaly_folder(params params)
tessaly_layer(kernels LIBRARIES tessaly_kernels NO_GUI)
tessaly_folder(engine/kernels kernels)
tessaly_layer(common LIBRARIES tessaly_common tessaly_binary_data USES params)
tessaly_folder(common common)
tessaly_folder(common/media common)
tessaly_layer(session_bus LIBRARIES tessaly_session_bus NO_GUI)
tessaly_folder(common/linux session_bus)
tessaly_layer(engine LIBRARIES tessaly_engine USES kernels params NO_GUI)
tessaly_folder(engine engine)

# What the processor core owns besides the engine, in folders of processor/: the migration registry,
# the hearing-test audio side and the music player engine.
tessaly_layer(migration_core LIBRARIES tessaly_migration_core USES common)
tessaly_folder(processor/migration migration_core)
tessaly_layer(hearing_audio LIBRARIES tessaly_hearing_audio USES kernels common)
tessaly_folder(processor/hearingtest hearing_audio)
tessaly_layer(player LIBRARIES tessaly_player tessaly_player_standalone USES common session_bus)
tessaly_folder(processor/player player)
tessaly_folder(processor/player/linux player)
tessaly_folder(processor/player/standalone player)
tessaly_folder(processor/player/standalone/linux player)

# The processor core: the processor, its stage processors, chain, meters and the engine host.
tessaly_layer(processor LIBRARIES tessaly_processor USES engine migration_core hearing_audio player)
tessaly_folder(processor processor)
tessaly_folder(processor/chain processor)
tessaly_folder(processor/metering processor)
tessaly_folder(processor/host processor)

# The domain services: the transport and session (net/), and one folder per domain under services/.
tessaly_layer(net LIBRARIES tessaly_net USES common session_bus)
tessaly_folder(net net)
tessaly_folder(net/linux net)
tessaly_layer(presets LIBRARIES tessaly_presets USES processor net)
tessaly_folder(services/presets presets)
tessaly_layer(assistant_models LIBRARIES tessaly_assistant_models USES presets)
tessaly_folder(services/assistant/chat assistant_models)
tessaly_folder(services/assistant/fitting assistant_models)
tessaly_layer(cloud LIBRARIES tessaly_cloud USES assistant_models)
tessaly_folder(services/cloud cloud)
tessaly_layer(hearing_services LIBRARIES tessaly_hearing_services USES cloud)
tessaly_folder(services/hearing/engine hearing_services)
tessaly_folder(services/hearing/drive hearing_services)
tessaly_folder(services/hearing/results hearing_services)
tessaly_folder(services/hearing/setup hearing_services)
tessaly_folder(services/hearing/profiles hearing_services)
tessaly_folder(services/hearing/web hearing_services)
tessaly_layer(migrations LIBRARIES tessaly_migration USES hearing_services)
tessaly_folder(services/migration migrations)
tessaly_layer(account_models LIBRARIES tessaly_account_models USES migrations)
tessaly_folder(services/inbox account_models)

# The widget kit: theme, widgets, dialogs, backgrounds and the demonstration engine, on common only.
tessaly_layer(ui LIBRARIES tessaly_ui USES common)
tessaly_folder(ui/theme ui)
tessaly_folder(ui/widgets ui)
tessaly_folder(ui/dialogs ui)
tessaly_folder(ui/backgrounds ui)
tessaly_folder(ui/demo ui)

# The view libraries.
tessaly_layer(migration_views LIBRARIES tessaly_migration_views USES migration_core ui)
tessaly_folder(migration/dialog migration_views)
tessaly_layer(player_views LIBRARIES tessaly_player_views USES player ui)
tessaly_folder(player/views player_views)
tessaly_layer(preset_views LIBRARIES tessaly_preset_views USES presets ui)
tessaly_folder(presets/views preset_views)
tessaly_layer(preset_browser LIBRARIES tessaly_presets_browser USES account_models preset_views)
tessaly_folder(presets/browser preset_browser)
tessaly_layer(account_views LIBRARIES tessaly_account USES account_models migration_views)
tessaly_folder(account account_views)
tessaly_folder(account/landing account_views)
tessaly_folder(account/manual account_views)
tessaly_folder(account/panel account_views)
tessaly_folder(account/signin account_views)
tessaly_folder(account/update account_views)
tessaly_layer(assistant_views LIBRARIES tessaly_assistant USES cloud ui)
tessaly_folder(assistant/transcript assistant_views)
tessaly_folder(assistant/panel assistant_views)
tessaly_folder(assistant/overlay assistant_views)
tessaly_layer(hearing_views LIBRARIES tessaly_hearing USES account_models migration_views player_views)
tessaly_folder(hearing/editor hearing_views)
tessaly_folder(hearing/testscreen hearing_views)
tessaly_folder(hearing/dialogs hearing_views)
tessaly_folder(hearing/home hearing_views)
tessaly_folder(hearing/resultsview hearing_views)
tessaly_folder(hearing/setupviews hearing_views)
tessaly_folder(hearing/browser hearing_views)
tessaly_folder(hearing/graph hearing_views)
tessaly_folder(hearing/spectrogram hearing_views)
tessaly_layer(mobile_library LIBRARIES tessaly_mobile_library USES ui)
tessaly_folder(mobile/library mobile_library)
tessaly_layer(mobile_sync LIBRARIES tessaly_mobile_sync USES account_views)
tessaly_folder(mobile/sync mobile_sync)
tessaly_layer(mobile_devices LIBRARIES tessaly_mobile_devices USES account_views)
tessaly_folder(mobile/devices mobile_devices)
tessaly_layer(settings LIBRARIES tessaly_settings tessaly_settings_standalone USES account_views)
tessaly_folder(settings settings)
tessaly_folder(settings/standalone settings)
tessaly_layer(mobile_chrome LIBRARIES tessaly_mobile_chrome USES settings)
tessaly_folder(chrome mobile_chrome)
tessaly_layer(player_panel LIBRARIES tessaly_player_panel USES mobile_chrome hearing_views)
tessaly_folder(player/library player_panel)
tessaly_layer(player_home LIBRARIES tessaly_player_home USES player_panel)
tessaly_folder(player/home player_home)
tessaly_folder(player/search player_home)
tessaly_layer(mobile_pages LIBRARIES tessaly_mobile_pages USES player_home)
tessaly_folder(mobile/pages mobile_pages)
tessaly_layer(player_mobile LIBRARIES tessaly_player_mobile USES player_panel)
tessaly_folder(player/mobile player_mobile)
tessaly_layer(mobile_sound LIBRARIES tessaly_mobile_sound USES preset_browser mobile_library player_home player_mobile)
tessaly_folder(mobile/sound mobile_sound)
tessaly_layer(onboarding LIBRARIES tessaly_onboarding USES preset_views account_views assistant_views hearing_views mobile_chrome player_home)
tessaly_folder(onboarding onboarding)
tessaly_folder(onboarding/demonstration onboarding)
tessaly_layer(settings_devices LIBRARIES tessaly_settings_devices USES onboarding)
tessaly_folder(onboarding/devices settings_devices)
# The desktop player panel and its building blocks: it composes the home and history pages and the
# audio-devices sheet, so it stands above both.
tessaly_layer(player_desktop LIBRARIES tessaly_player_desktop USES settings_devices)
tessaly_folder(desktop/player player_desktop)
tessaly_layer(mobile_shell LIBRARIES tessaly_mobile_shell USES settings_devices mobile_sound mobile_pages mobile_devices mobile_sync)
tessaly_folder(mobile mobile_shell)
tessaly_layer(desktop LIBRARIES tessaly_desktop USES settings_devices mobile_sync mobile_library mobile_pages player_desktop)
tessaly_folder(desktop desktop)

# The top-level editor and the standalone shell, the deliverables and tools, and the registration
# objects that install the factories and services the lower layers ask for.
tessaly_layer(app LIBRARIES tessaly_app USES desktop settings_devices preset_browser mobile_library mobile_sync mobile_devices mobile_sound mobile_pages player_panel player_mobile mobile_shell player_desktop)
tessaly_folder(app app)
tessaly_folder(app/editor app)
tessaly_folder(app/standalone app)
tessaly_folder(app/snapshot app)
tessaly_folder(app/tools app)
tessaly_layer(registration
  LIBRARIES tessaly_processor_services tessaly_editor_factories tessaly_preset_stepper_loading tessaly_mobile_sound_pages
  USES app)
tessaly_folder(app/registration registration)
# The deliverables' shared code (juce_add_plugin's static library behind bin/Tessaly and
# bin/TessalyAAX.vst3).
tessaly_layer(deliverables LIBRARIES tessaly_plugin USES registration)
tessaly_folder(app/plugin deliverables)
