# The golden writer shows a difference before it writes anything, and writes only when asked: on a
# copy of the golden files with one byte changed, a run without --write names the changed line with
# both texts and leaves the copy as it was; a run with --write prints the same difference first and
# then puts the golden bytes back.
#   cmake -DWRITER=<tessaly_session_golden_writer> -DGOLDEN=<golden folder> -DWORK=<scratch folder>
#         -P CheckWriter.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(name saved-test.json finished-test.json personal-preset.xml state.xml)
  configure_file("${GOLDEN}/${name}" "${WORK}/${name}" COPYONLY)
endforeach()
file(READ "${WORK}/saved-test.json" golden)
string(REPLACE "\"age\": 47," "\"age\": 48," changed "${golden}")
if(changed STREQUAL golden)
  message(FATAL_ERROR "the golden saved test holds no \"age\": 47 to change")
endif()
file(WRITE "${WORK}/saved-test.json" "${changed}")

execute_process(COMMAND "${WRITER}" "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "without --write the writer ended with ${status}, not 1:\n${out}${err}")
endif()
# The golden file's line ("-") is the copy's, with 48; the run's ("+") has 47.
foreach(expected "saved-test.json: differs" "line 7:" "-   \"age\": 48," "+   \"age\": 47,"
        "finished-test.json: unchanged" "nothing was written")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the writer did not say '${expected}':\n${out}${err}")
  endif()
endforeach()
file(READ "${WORK}/saved-test.json" after)
if(NOT after STREQUAL changed)
  message(FATAL_ERROR "the writer wrote without --write")
endif()

execute_process(COMMAND "${WRITER}" --write "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "line 7:" shown)
string(FIND "${out}" "wrote saved-test.json" wrote)
if(NOT status EQUAL 0 OR shown LESS 0 OR wrote LESS shown)
  message(FATAL_ERROR "with --write the writer did not show the difference and then write:\n${out}${err}")
endif()
file(READ "${WORK}/saved-test.json" after)
if(NOT after STREQUAL golden)
  message(FATAL_ERROR "with --write the writer did not put the golden bytes back")
endif()
file(REMOVE_RECURSE "${WORK}")
