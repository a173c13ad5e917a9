# A two-layer table for the checks' own tests: high may use low, never the other way round.
include("${CMAKE_CURRENT_LIST_DIR}/../../../cmake/Layers.cmake")
set(TESSALY_LAYERS)
tessaly_layer(low LIBRARIES tessaly_low NO_GUI)
tessaly_folder(low low)
tessaly_layer(high LIBRARIES tessaly_high tessaly_high_too USES low)
tessaly_folder(high high)
