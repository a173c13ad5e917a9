# The layers of the product, lowest first. Each row names a layer, the library targets it builds,
# the source folders whose files belong to it (each folder on its own: a sub-folder needs a row
# entry of its own) and the layers it may use. A layer may use only layers listed above it, so the
# table itself is acyclic; CTest checks hold the tree to it:
#   SourceTree.LibrariesLinkOnlyDownTheLayers (tests/support/CheckLayerLinks.cmake): every library
#     links only libraries of its own layer or of the layers it uses, and the links form no cycle;
#   SourceTree.LibrariesUseOnlyWhatTheyLink (tests/support/CheckLayerSymbols.cmake): no library
#     refers to code of a product library it does not link;
#   SourceTree.IncludesFollowTheLayers (tests/support/CheckLayerIncludes.cmake): every
#     #include "area/..." of the product's sources names a header of its own layer or of one it uses.
#
# Where a new folder goes: add it to FOLDERS of the layer whose library compiles it (the folder then
# also goes into that library's DIRS in its area's CMakeLists.txt). A folder that no row lists fails
# the include check. A new library gets a row of its own, below every layer that will use it and
# above every layer it uses. Something a lower layer needs from a higher one (an editor, a service
# a dialog offers) is installed by the higher one at start-up: a factory or a callback set by a
# registration object (app/registration), never an include or a link upwards.
#
# Layers that must not see JUCE's user-interface modules are marked NO_GUI.

macro(tessaly_layer name)
  cmake_parse_arguments(_layer "NO_GUI" "" "LIBRARIES;FOLDERS;USES" ${ARGN})
  list(APPEND TESSALY_LAYERS ${name})
  set(TESSALY_LAYER_${name}_LIBRARIES ${_layer_LIBRARIES})
  set(TESSALY_LAYER_${name}_FOLDERS ${_layer_FOLDERS})
  set(TESSALY_LAYER_${name}_USES ${_layer_USES})
  set(TESSALY_LAYER_${name}_NO_GUI ${_layer_NO_GUI})
endmacro()

set(TESSALY_LAYERS)

# Kernels, shared constants and the DSP engine.
tessaly_layer(kernels LIBRARIES tessaly_kernels FOLDERS engine/kernels NO_GUI)
tessaly_layer(common LIBRARIES tessaly_common tessaly_binary_data FOLDERS common)
tessaly_layer(engine LIBRARIES tessaly_engine FOLDERS engine USES kernels common NO_GUI)

# What the processor core owns besides the engine: the migration registry, the hearing-test audio
# side and the music player engine.
tessaly_layer(migration_core LIBRARIES tessaly_migration_core FOLDERS migration USES common)
tessaly_layer(hearing_audio LIBRARIES tessaly_hearing_audio FOLDERS hearing/audio USES kernels common)
tessaly_layer(player LIBRARIES tessaly_player tessaly_player_standalone FOLDERS player player/standalone USES common)

# The processor core: the processor, its stage processors, chain, meters and the engine host.
tessaly_layer(processor LIBRARIES tessaly_processor
  FOLDERS processor processor/chain processor/metering processor/host
  USES kernels common engine migration_core hearing_audio player)

# The domain services.
tessaly_layer(net LIBRARIES tessaly_net FOLDERS net USES common)
tessaly_layer(presets LIBRARIES tessaly_presets FOLDERS presets USES kernels common engine processor net)
tessaly_layer(assistant_models LIBRARIES tessaly_assistant_models FOLDERS assistant/chat assistant/fitting
  USES common processor presets)
tessaly_layer(cloud LIBRARIES tessaly_cloud FOLDERS net/cloud USES common processor net presets assistant_models)
tessaly_layer(hearing_services LIBRARIES tessaly_hearing_services
  FOLDERS hearing/engine hearing/drive hearing/results hearing/setup hearing/profiles
  USES kernels common engine migration_core hearing_audio processor net presets cloud)
tessaly_layer(migrations LIBRARIES tessaly_migration FOLDERS migration/steps
  USES common migration_core processor net presets hearing_services)
tessaly_layer(account_models LIBRARIES tessaly_account_models FOLDERS account/inbox
  USES common migration_core net cloud migrations)

# The widget kit: theme, widgets, dialogs, backgrounds and the demonstration engine, on common only.
tessaly_layer(ui LIBRARIES tessaly_ui FOLDERS ui/theme ui/widgets ui/dialogs ui/backgrounds ui/demo USES common)

# The view libraries.
tessaly_layer(migration_views LIBRARIES tessaly_migration_views FOLDERS migration/dialog
  USES common migration_core ui)
tessaly_layer(player_views LIBRARIES tessaly_player_views FOLDERS player/views USES common player ui)
tessaly_layer(preset_views LIBRARIES tessaly_preset_views FOLDERS presets/views USES common processor presets ui)
tessaly_layer(account_views LIBRARIES tessaly_account
  FOLDERS account account/landing account/manual account/panel account/signin account/update
  USES common migration_core hearing_audio processor net presets cloud migrations account_models ui migration_views)
tessaly_layer(assistant_views LIBRARIES tessaly_assistant
  FOLDERS assistant/transcript assistant/panel assistant/overlay
  USES common hearing_audio processor net presets assistant_models cloud ui)
tessaly_layer(hearing_views LIBRARIES tessaly_hearing
  FOLDERS hearing/editor hearing/testscreen hearing/dialogs hearing/home hearing/resultsview hearing/setupviews
          hearing/browser hearing/graph hearing/spectrogram
  USES kernels common engine migration_core hearing_audio player processor net presets cloud hearing_services
       migrations account_models ui migration_views player_views)
tessaly_layer(onboarding LIBRARIES tessaly_onboarding FOLDERS onboarding onboarding/demonstration
  USES kernels common engine migration_core hearing_audio player processor net presets assistant_models cloud
       hearing_services migrations account_models ui migration_views player_views preset_views account_views
       assistant_views hearing_views)

# The top-level editor and the standalone shell, the deliverables and tools, and the registration
# objects that install the factories and services the lower layers ask for.
tessaly_layer(app LIBRARIES tessaly_app FOLDERS app app/editor app/standalone app/plugin app/snapshot app/tools
  USES kernels common engine migration_core hearing_audio player processor net presets assistant_models cloud
       hearing_services migrations account_models ui migration_views player_views preset_views account_views
       assistant_views hearing_views onboarding)
tessaly_layer(registration
  LIBRARIES tessaly_processor_services tessaly_editor_factories tessaly_preset_stepper_loading
  FOLDERS app/registration
  USES kernels common engine migration_core hearing_audio player processor net presets assistant_models cloud
       hearing_services migrations account_models ui migration_views player_views preset_views account_views
       assistant_views hearing_views onboarding app)
# The deliverables' shared code (juce_add_plugin's static library behind bin/Tessaly and
# bin/TessalyAAX.vst3).
tessaly_layer(deliverables LIBRARIES tessaly_plugin
  USES kernels common engine migration_core hearing_audio player processor net presets assistant_models cloud
       hearing_services migrations account_models ui migration_views player_views preset_views account_views
       assistant_views hearing_views onboarding app registration)
