# Runs the VST3 SDK's conformance validator on the built bundle (cmake -P).
#   VALIDATOR  the validator program      BUNDLE  the .vst3 bundle folder
#   EXTENDED   ON for its extended tests  HOME_DIR  a scratch home for the plug-in's files
# A missing bundle fails the test, and so does any failed validator test; a missing validator
# makes CTest report the test as skipped (its message is the test's skip pattern).
foreach(var VALIDATOR BUNDLE HOME_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${VALIDATOR}")
  message(FATAL_ERROR "The VST3 validator is missing: ${VALIDATOR} (set TESSALY_VST3_VALIDATOR)")
endif()
get_filename_component(bundle "${BUNDLE}" ABSOLUTE)
if(NOT IS_DIRECTORY "${bundle}")
  message(FATAL_ERROR "The plug-in bundle is missing: ${bundle}")
endif()

file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(arguments)
if(EXTENDED)
  list(APPEND arguments -e)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${HOME_DIR} TESSALY_API_BASE_URL=http://127.0.0.1:9/
          "${VALIDATOR}" ${arguments} "${bundle}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
string(REGEX MATCH "Result: [0-9]+ tests passed, [0-9]+ tests failed" summary "${output}")
if(NOT result EQUAL 0 OR NOT summary MATCHES " 0 tests failed")
  string(REGEX MATCHALL "[^\n]*(ERROR|Failed)[^\n]*" failures "${output}")
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "The validator reports failures (exit ${result}; ${summary}):\n${failures}")
endif()
message(STATUS "${summary}")
