# Checks what the built plug-in links (cmake -P): none of the standalone application's holder,
# device manager or sound server devices, and not the sound server's client library, which a
# plug-in never calls (its host owns the device). They come in whole with any object of the
# application library that names one of them, and then every host that loads the bundle loads
# libpulse too.
#   LIBRARY  the bundle's shared object      NM, READELF  binutils' programs
if(NOT LIBRARY OR NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "The plug-in's library is missing: ${LIBRARY}")
elseif(NOT NM OR NOT READELF)
  message(FATAL_ERROR "NM and READELF must name binutils' nm and readelf")
endif()

execute_process(COMMAND "${READELF}" --dynamic --wide "${LIBRARY}" RESULT_VARIABLE result OUTPUT_VARIABLE dynamic
  ERROR_VARIABLE dynamic)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}:\n${dynamic}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*libpulse[^\n]*" needed "${dynamic}")
execute_process(COMMAND "${NM}" --demangle "${LIBRARY}" RESULT_VARIABLE result OUTPUT_VARIABLE symbols
  ERROR_VARIABLE errors)
set(found)
foreach(name CustomStandalonePluginHolder:: NamedChannelsDeviceManager:: SoundServerDevice)
  string(FIND "${symbols}" "${name}" at)
  if(at GREATER -1)
    string(SUBSTRING "${symbols}" ${at} 120 around)
    list(APPEND found "${around} ...")
  endif()
endforeach()
if(needed OR found)
  list(JOIN needed "\n" needed)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "The plug-in links the standalone's device code:\n${needed}\n${found}")
endif()
if(NOT result EQUAL 0 OR symbols STREQUAL "")
  # A stripped library keeps only its dynamic section to look at.
  message(STATUS "No symbol table in ${LIBRARY} (${errors}); its dynamic section needs no libpulse")
else()
  message(STATUS "The plug-in links none of the standalone's device code")
endif()
